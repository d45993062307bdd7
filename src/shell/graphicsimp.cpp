/*
 * Draws the core's figures on the current canvas, an image or a printer's page, and answers its
 * questions about units, view and page. World calls such as Line and Polygon convert their points
 * to device coordinates; the drawing then goes through BeginPen, which derives colour, raster
 * operation and painter from the current style, and ends with EndPen and Changed. Figures drawn in
 * XOR mode also pass through NoteXor, which keeps those still on the screen so that
 * RedrawXorFigures can put them back. xorMutex_ guards these kept figures and their owner.
 */
#include "shell/graphicsimp.h"

#include <QPainterPath>
#include <QPrinter>
#include <algorithm>
#include <climits>
#include <cmath>

#include "model/drawing.h"
#include "model/point.h"
#include "model/snap.h"
#include "model/systemabs.h"
#include "shell/fonts.h"

namespace {

// More XOR figures than this are not kept.
constexpr std::size_t kMaxXorFigures = 200000;

// A device coordinate moved by d, kept in the int range (a far world point converts to the
// range's end).
int Moved(int a, long long d) {
  // The sum is taken in 64 bits before it is clamped: INT_MAX moved by 6 stays INT_MAX instead of
  // turning negative.
  return static_cast<int>(std::clamp<long long>(a + d, INT_MIN, INT_MAX));
}

}  // namespace

int ColourNameToRGB(const AnsiString& name) {
  const ColorType c(name);
  return PackRGB(c.red, c.green, c.blue);
}

Qt::PenStyle PenStyleOf(int lineStyle) {
  switch (lineStyle) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
  }
}

Qt::BrushStyle BrushStyleOf(int fillIndex) {
  switch (fillIndex) {
    case 1: return Qt::SolidPattern;
    case 2: return Qt::BDiagPattern;
    case 3: return Qt::CrossPattern;
    case 4: return Qt::DiagCrossPattern;
    case 5: return Qt::FDiagPattern;
    case 6: return Qt::HorPattern;
    case 7: return Qt::VerPattern;
    default: return Qt::NoBrush;  // "NONE", "PICTURE"
  }
}

// ---- pen

void GraphicsImp::BeginPen() {
  // Cleared before the canvas is tested, so a drawing without a canvas cannot use the painter or
  // the fast path of the previous one.
  painter_ = nullptr;
  fastLines_ = false;
  filled_ = false;
  if (!canvas_) return;
  savedCopyMode_ = canvas_->copyMode;
  const bool image = canvas_->Image() != nullptr;
  // Printers have no raster operations: XOR draws as copy there.
  const bool inverting = xorMode && image;
  // On white, black needs the inverted form: not (black xor white) is black, and the second
  // drawing gives white again. Plain XOR with black would change nothing there.
  op_ = !inverting ? RasterOp::Copy : whiteBackground ? RasterOp::NotXor : RasterOp::Xor;
  // White on the white background is drawn black, black on the black one white.
  const ColorType shown = DisplayColour(colour);
  const int r = shown.red, g = shown.green, b = shown.blue;
  // Packed as 0xRRGGBB for the raster routines: red 255, green 128, blue 0 gives 0xFF8000.
  rgb_ = static_cast<std::uint32_t>((r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF));
  // XOR figures are drawn as outlines even when a fill is chosen.
  brushStyle_ = xorMode ? Qt::NoBrush : BrushStyleOf(fill.Index());
  filled_ = brushStyle_ != Qt::NoBrush;
  // The raster line takes neither a width nor a dash pattern, so thick or dashed lines are left to
  // the painter. This is settled before the painter is fetched, so thin solid lines on an image
  // work without one.
  fastLines_ = image && penWidth <= 1 && lineStyle == 0;

  painter_ = canvas_->Painter();
  if (!painter_) return;
  brushColour_ = QColor(r & 0xFF, g & 0xFF, b & 0xFF);
  QPen pen(brushColour_);
  pen.setStyle(PenStyleOf(lineStyle));
  pen.setWidth(std::max(penWidth, 1));
  // A cosmetic pen keeps its width in device pixels whatever transform the painter has.
  pen.setCosmetic(true);
  pen.setCapStyle(Qt::FlatCap);
  // A printer writes every change of pen or state into the page: only changes are passed on.
  // The brush is left to the shapes that fill (SelectBrush).
  if (painter_->pen() != pen) painter_->setPen(pen);
  if (painter_->backgroundMode() != Qt::TransparentMode) painter_->setBackgroundMode(Qt::TransparentMode);
  if (painter_->testRenderHint(QPainter::Antialiasing)) painter_->setRenderHint(QPainter::Antialiasing, false);
  const QPainter::CompositionMode mode = op_ == RasterOp::NotXor ? QPainter::RasterOp_NotSourceXorDestination
                                         : op_ == RasterOp::Xor  ? QPainter::RasterOp_SourceXorDestination
                                                                 : QPainter::CompositionMode_SourceOver;
  if (painter_->compositionMode() != mode) painter_->setCompositionMode(mode);
}

// Needs the fill state set by BeginPen. It matters for unfilled shapes too: it takes away the
// brush an earlier shape left, which would otherwise fill this one.
void GraphicsImp::SelectBrush() {
  if (!painter_) return;
  // A printer makes a fill pattern of every brush it is given, so the painter's brush is
  // replaced only when the fill or its colour changes: once a page for each fill in use.
  const Qt::BrushStyle style = filled_ ? brushStyle_ : Qt::NoBrush;
  const QBrush& current = painter_->brush();
  if (current.style() == style && (style == Qt::NoBrush || current.color() == brushColour_)) return;
  painter_->setBrush(style == Qt::NoBrush ? QBrush(Qt::NoBrush) : QBrush(brushColour_, style));
}

// Closes what BeginPen opened: the canvas gets back the copy mode saved there, and the borrowed
// painter is dropped.
void GraphicsImp::EndPen() {
  if (canvas_) canvas_->copyMode = savedCopyMode_;
  painter_ = nullptr;
}

// Gives direct access to the pixels of a 32-bit image; for another format, or with no image, it
// returns false and leaves the target untouched.
bool GraphicsImp::ImageTarget(RasterTarget& target) {
  QImage* image = canvas_ ? canvas_->Image() : nullptr;
  if (!image || (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32))
    return false;
  target.bits = reinterpret_cast<std::uint32_t*>(image->bits());
  // The stride counts pixels, not bytes: a line of 400 bytes gives 100.
  target.stride = static_cast<int>(image->bytesPerLine() / 4);
  target.width = image->width();
  target.height = image->height();
  return target.bits != nullptr;
}

// Valid between BeginPen and the end of that drawing, since fastLines_ reflects the style BeginPen
// saw.
bool GraphicsImp::FastTarget(RasterTarget& target) { return fastLines_ && ImageTarget(target); }

void GraphicsImp::Changed() {
  if (canvas_ && canvas_->changed) canvas_->changed();
}

// ---- device drawing

void GraphicsImp::DeviceCircle(int x, int y, int radius) {
  if (!canvas_) return;
  BeginPen();
  RasterTarget target;
  // The single pixel needs an image but no thin solid pen, so ImageTarget is asked here and not
  // FastTarget.
  if (radius <= 0) {
    // A dot of no size is one pixel.
    if (ImageTarget(target)) RasterPixel(target, x, y, rgb_, op_);
    else if (painter_) painter_->drawPoint(x, y);
  } else if (painter_) {
    // A circle whose box misses the surface draws nothing; its box is taken in floating point,
    // where a far centre or a huge radius cannot overflow.
    const long long r = radius, cx = x, cy = y;
    if (cx + r >= 0 && cy + r >= 0 && cx - r <= SurfaceWidth() && cy - r <= SurfaceHeight()) {
      SelectBrush();
      painter_->drawEllipse(QPointF(x, y), radius, radius);
    }
  }
  EndPen();
  Changed();
}

void GraphicsImp::DeviceLine(int x1, int y1, int x2, int y2) {
  if (!canvas_) return;
  BeginPen();
  RasterTarget target;
  if (FastTarget(target)) RasterLine(target, x1, y1, x2, y2, rgb_, op_);
  else if (painter_) painter_->drawLine(x1, y1, x2, y2);
  EndPen();
  Changed();
}

void GraphicsImp::NewPage() {
  if (!canvas_) return;
  // The printer gives a new page the brush in use (and again at each new clip): none, so that
  // a page makes a fill pattern only when something on it fills.
  if (QPainter* painter = canvas_->Painter(); painter && painter->brush().style() != Qt::NoBrush) {
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(QPainterPath());  // hands the change to the printer now
  }
  canvas_->NewPage();
}
void GraphicsImp::BeginDoc() {
  if (canvas_) canvas_->BeginDoc();
}
void GraphicsImp::EndDoc() {
  if (canvas_) canvas_->EndDoc();
}

// ---- answers from the core

void GraphicsImp::ShowMaterialUsage(double percent) {
  if (TheSystem) TheSystem->ShowPromptF("%.1f%% of material is used", percent);
}

void GraphicsImp::ShowStatusText(const AnsiString& text) {
  // ShowPrompt translates the text; it is never used as a format.
  if (TheSystem) TheSystem->ShowPrompt(text);
}

void GraphicsImp::BackgroundChanged(bool white) {
  if (TheSystem) TheSystem->SetWhiteBackground(white);
}

double GraphicsImp::DisplayToInches(double value) {
  return TheSystem ? TheSystem->ToInternalUnits(value, 0) : value;
}

double GraphicsImp::InchesToDisplay(double value) {
  return TheSystem ? TheSystem->ToDisplayUnits(value, 0) : value;
}

// ArrowFlags holds one option in each of its three low bits: 5 shows options 1 and 3 and hides 2.
// Without a system all three are shown.
bool GraphicsImp::ShowArrowOption1() { return TheSystem ? (TheSystem->ArrowFlags & 1) != 0 : true; }
bool GraphicsImp::ShowArrowOption2() { return TheSystem ? (TheSystem->ArrowFlags & 2) != 0 : true; }
bool GraphicsImp::ShowArrowOption3() { return TheSystem ? (TheSystem->ArrowFlags & 4) != 0 : true; }
int GraphicsImp::FractionMode() { return TheSystem ? TheSystem->ArrowEditUnits : 0; }
int GraphicsImp::ArrowLabelMode() { return TheSystem ? TheSystem->ArrowEditMode : 1; }

int GraphicsImp::SurfaceWidth() const {
  // Without a canvas the stored device size stands in, so the view's edges can still be worked
  // out.
  return canvas_ ? canvas_->Width() : static_cast<int>(deviceWidth);
}
int GraphicsImp::SurfaceHeight() const {
  return canvas_ ? canvas_->Height() : static_cast<int>(deviceHeight);
}

// The view's edges are not stored: they are converted from two opposite corners of the surface
// when asked for, so they follow a change of canvas.
double GraphicsImp::ViewLeft() {
  double x, y;
  DeviceToWorld(0, 0, x, y);
  return x;
}
double GraphicsImp::ViewRight() {
  double x, y;
  DeviceToWorld(SurfaceWidth(), SurfaceHeight(), x, y);
  return x;
}
double GraphicsImp::ViewTop() {
  double x, y;
  DeviceToWorld(0, 0, x, y);
  return y;
}
double GraphicsImp::ViewBottom() {
  double x, y;
  DeviceToWorld(SurfaceWidth(), SurfaceHeight(), x, y);
  return y;
}

double GraphicsImp::GridSpacing() {
  const double spacing = CurrentDrawing()->gridScale;
  // The drawing keeps its grid scale in display units; without a system it is returned
  // unconverted.
  return TheSystem ? TheSystem->ToInternalUnits(spacing, 0) : spacing;
}

int GraphicsImp::Units() { return TheSystem ? TheSystem->Units : 0; }

bool GraphicsImp::SnapIsOff() { return !TheSystem || !TheSystem->Snap || TheSystem->Snap->IsOff(); }

bool GraphicsImp::OutputSuspended() { return TheSystem && TheSystem->MacroLoading; }

// ---- XOR figures of the screen

void GraphicsImp::NoteXor(XorFigure::Kind kind, std::vector<double> values) {
  // Figures being replayed are already in the set; noting them again would take them out.
  if (!keepXor_ || replayingXor_ || !xorMode || !TheSystem) return;
  // Selections mark their objects themselves, and a repaint shows them marked: while one is
  // active nothing is kept.
  const void* command = TheSystem->ActiveSelection ? nullptr : TheSystem->CurrentCommand();
  std::lock_guard<std::mutex> lock(xorMutex_);
  // Kept figures belong to one command. The first figure noted under another command, or during a
  // selection, where the command is null, drops the earlier ones.
  if (command != xorOwner_) {
    xorFigures_.clear();
    xorOwner_ = command;
  }
  if (!command) return;
  XorFigure figure{kind, std::move(values), colour, penWidth, lineStyle};
  // Drawing the same figure twice in XOR restores the screen, so the set holds what was drawn an
  // odd number of times: a line noted three times goes in, out and in again.
  if (xorFigures_.erase(figure) > 0) {
    // Drawn again: off the screen.
  } else if (xorFigures_.size() < kMaxXorFigures) {
    xorFigures_.insert(std::move(figure));
  } else {
    // A preview this large is not kept: a repaint shows the drawing as it is.
    xorFigures_.clear();
    // With no owner, the next figure starts a new set even under the same command.
    xorOwner_ = nullptr;
  }
}

std::size_t GraphicsImp::XorFigureHash::operator()(const XorFigure& f) const {
  std::size_t h = std::hash<int>()(f.kind);
  auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  // Coordinates are hashed without rounding, so a figure must be erased with the same values it
  // was drawn with.
  for (double v : f.values) mix(std::hash<double>()(v));
  mix(std::hash<int>()(f.colour.ToInt()));
  // The style takes the low four bits: width 2 with style 3 gives 35.
  mix(std::hash<int>()(f.penWidth * 16 + f.lineStyle));
  return h;
}

// Returns null when no figure is left, even if a command is still noted as the owner.
const void* GraphicsImp::XorFiguresOwner() const {
  std::lock_guard<std::mutex> lock(xorMutex_);
  return xorFigures_.empty() ? nullptr : xorOwner_;
}

void GraphicsImp::ForgetXorFigures() {
  std::lock_guard<std::mutex> lock(xorMutex_);
  xorFigures_.clear();
  xorOwner_ = nullptr;
}

void GraphicsImp::RedrawXorFigures() {
  std::vector<XorFigure> figures;
  {
    std::lock_guard<std::mutex> lock(xorMutex_);
    // Copied under the lock and drawn after it is released, so a long redraw does not hold up a
    // thread that notes figures. The set keeps no drawing order, which does not matter: XOR gives
    // the same pixels in any order.
    figures.assign(xorFigures_.begin(), xorFigures_.end());
  }
  // Copies the DrawStyle part of this object. The loop overwrites colour, width, line style and
  // XOR mode, and the last statement puts them back.
  const DrawStyle kept = *this;
  replayingXor_ = true;
  for (const XorFigure& f : figures) {
    colour = f.colour;
    penWidth = f.penWidth;
    lineStyle = f.lineStyle;
    xorMode = true;
    // The meaning of the values depends on the kind and must match what the drawing method passes
    // to NoteXor: four coordinates for a line, x and y pairs for a polygon, a position followed by
    // sizes for the marks.
    const std::vector<double>& v = f.values;
    switch (f.kind) {
      case XorFigure::Line: Line(v[0], v[1], v[2], v[3]); break;
      case XorFigure::Polygon: {
        std::vector<PointXY> points;
        for (std::size_t i = 0; i + 1 < v.size(); i += 2) points.push_back(PointXY{v[i], v[i + 1]});
        Polygon(static_cast<int>(points.size()), points.data());
        break;
      }
      case XorFigure::Cross: CrossMark(v[0], v[1], static_cast<int>(v[2])); break;
      case XorFigure::Plus: PlusMark(v[0], v[1], static_cast<int>(v[2]), static_cast<int>(v[3])); break;
      case XorFigure::Dot: {
        PointClass point;
        point.x = v[0];
        point.y = v[1];
        const double width = dotWidth;
        // Dot reads its size from this field and not from an argument, so the kept size is lent to
        // it for one call.
        dotWidth = v[2];
        Dot(&point);
        dotWidth = width;
        break;
      }
    }
  }
  replayingXor_ = false;
  static_cast<DrawStyle&>(*this) = kept;
}

// ---- world drawing

void GraphicsImp::Line(double x1, double y1, double x2, double y2) {
  // Noted in world coordinates, before the conversion, so a replay after the view has moved lands
  // in the right place.
  NoteXor(XorFigure::Line, {x1, y1, x2, y2});
  int a, b, c, d;
  WorldToDevice(x1, y1, a, b);
  WorldToDevice(x2, y2, c, d);
  DeviceLine(a, b, c, d);
}

// Sets the pixel outright, even in XOR mode, and keeps no figure. The colour asked for is returned
// whether or not there is a canvas.
ColorType GraphicsImp::SetPixel(double x, double y, const ColorType& c) {
  const int value = c.ToInt();
  if (canvas_) {
    int dx, dy;
    WorldToDevice(x, y, dx, dy);
    // The packed colour has red in its lowest byte, the image has it in the third: 0x0000FF
    // becomes 0xFF0000. The mask below drops the alpha that QColor adds.
    const QColor qc(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
    RasterTarget target;
    if (ImageTarget(target)) {
      RasterPixel(target, dx, dy, qc.rgb() & 0xFFFFFFu, RasterOp::Copy);
    } else if (QPainter* p = canvas_->Painter()) {
      p->setCompositionMode(QPainter::CompositionMode_SourceOver);
      p->setPen(QPen(qc, 1));
      p->drawPoint(dx, dy);
    }
    Changed();
  }
  return ColorType::FromPacked(value);
}

ColorType GraphicsImp::GetPixel(double x, double y) {
  // Black is the answer for a point off the image and for a canvas that has no image.
  int value = 0;
  if (canvas_ && canvas_->Image()) {
    int dx, dy;
    WorldToDevice(x, y, dx, dy);
    const QImage& image = *canvas_->Image();
    if (image.valid(dx, dy)) {
      const QRgb p = image.pixel(dx, dy);
      value = PackRGB(qRed(p), qGreen(p), qBlue(p));
    }
  }
  return ColorType::FromPacked(value);
}

void GraphicsImp::Polygon(int count, const PointXY* points) {
  if (!canvas_ || count <= 0 || !points) return;
  // The points are copied into a list only when XOR mode could make NoteXor keep them.
  if (xorMode) {
    std::vector<double> values;
    for (int i = 0; i < count; ++i) values.insert(values.end(), {points[i].x, points[i].y});
    NoteXor(XorFigure::Polygon, std::move(values));
  }
  // Device points without repeats, the first again at the end.
  devicePoints_.clear();
  int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
  // Runs one step past the last point to close the outline: three points are visited as 0, 1, 2,
  // 0. Repeats are judged after conversion, so detail finer than a pixel falls away.
  for (int i = 0; i <= count; ++i) {
    const PointXY& p = points[i == count ? 0 : i];
    int dx, dy;
    WorldToDevice(p.x, p.y, dx, dy);
    const QPoint q(dx, dy);
    if (!devicePoints_.empty() && devicePoints_.back() == q) continue;
    devicePoints_.push_back(q);
    left = std::min(left, dx);
    right = std::max(right, dx);
    top = std::min(top, dy);
    bottom = std::max(bottom, dy);
  }
  // Nothing of it on the surface.
  const int margin = std::max(penWidth, 1);
  // The margin keeps a wide outline that reaches in from outside: with pen width 5, a right edge
  // at -4 is still drawn and one at -6 is not. Returning here is possible because BeginPen has not
  // run yet; the XOR figure has been noted all the same, so it can appear after the view moves.
  if (right < -margin || bottom < -margin || left > SurfaceWidth() + margin ||
      top > SurfaceHeight() + margin)
    return;
  BeginPen();
  RasterTarget target;
  // The raster path draws lines alone, so a filled polygon goes to the painter even when its
  // outline is thin and solid.
  if (!filled_ && FastTarget(target)) {
    for (std::size_t i = 0; i + 1 < devicePoints_.size(); ++i)
      RasterLine(target, devicePoints_[i].x(), devicePoints_[i].y(), devicePoints_[i + 1].x(),
                 devicePoints_[i + 1].y(), rgb_, op_);
  } else if (painter_) {
    SelectBrush();
    painter_->drawPolygon(devicePoints_.data(), static_cast<int>(devicePoints_.size()));
  }
  EndPen();
  Changed();
}

void GraphicsImp::Dot(const PointClass* point) {
  if (!point) return;
  NoteXor(XorFigure::Dot, {point->x, point->y, dotWidth});
  // A minimum size applies to the drawing only; the figure was noted with the raw width, and a
  // replay applies the minimum again.
  const double d = std::max(dotWidth, 0.01);
  int ax, ay, bx, by;
  WorldToDevice(d, 0, ax, ay);
  WorldToDevice(0, 0, bx, by);
  // Subtracting the converted origin leaves the length alone: (107, 50) against (100, 50) gives
  // 157 - 150 = 7. The sums are taken in 64 bits because far points convert to the ends of the int
  // range.
  const long long span = (static_cast<long long>(ax) + ay) - (static_cast<long long>(bx) + by);
  const int radius = static_cast<int>(std::clamp<long long>(span, INT_MIN, INT_MAX));
  int x, y;
  WorldToDevice(point->x, point->y, x, y);
  DeviceDot(x, y, radius);
}

double GraphicsImp::TrueTypeText(char c, double x, double y, double angle, double size,
                                 const FontTypeClass& font) {
  std::vector<PointXY> segments;
  double advance = 0;
  // Returns an advance of 0 when the font is not a resolved TrueType font or lacks the character,
  // with nothing drawn.
  if (!FontSizeImp().GlyphOutline(AnsiToUnicode(static_cast<unsigned char>(c)), size, font, segments, advance))
    return 0;
  return DrawGlyphOutline(segments, advance, x, y, angle, 1);
}

void GraphicsImp::CrossMark(double x, double y, int h) {
  // The snap cross is drawn again by every repaint and keeps track of itself.
  const bool snapCross = h == 5 && x == snapMarkX && y == snapMarkY && colour.ToInt() == snapMarkColour.ToInt();
  if (!snapCross) NoteXor(XorFigure::Cross, {x, y, static_cast<double>(h)});
  int a, b;
  WorldToDevice(x, y, a, b);
  const int keptStyle = lineStyle, keptWidth = penWidth;
  lineStyle = 0;
  // With h 5 at (100, 100) the strokes run from (95, 95) to (106, 106) and from (95, 105) to (106,
  // 94). The 1LL makes the offset 64 bits wide before Moved clamps the result.
  DeviceLine(Moved(a, -h), Moved(b, -h), Moved(a, h + 1LL), Moved(b, h + 1LL));
  DeviceLine(Moved(a, -h), Moved(b, h), Moved(a, h + 1LL), Moved(b, -h - 1LL));
  lineStyle = keptStyle;
  penWidth = keptWidth;
}

void GraphicsImp::PlusMark(double x, double y, int h, int style) {
  NoteXor(XorFigure::Plus, {x, y, static_cast<double>(h), static_cast<double>(style)});
  int a, b;
  WorldToDevice(x, y, a, b);
  // The width is set aside across SetLineStyle, so the caller finds it unchanged.
  const int keptWidth = penWidth;
  SetLineStyle(style);
  DeviceLine(a, Moved(b, -h), a, Moved(b, h + 1LL));
  DeviceLine(Moved(a, -h), b, Moved(a, h + 1LL), b);
  penWidth = keptWidth;
}

double GraphicsImp::PageWidth() {
  QPrinter& printer = ShellPrinter();
  const int dpi = printer.resolution();
  if (dpi <= 0) return 0;
  // The printable width in pixels divided by the resolution gives inches: 2400 pixels at 300 dpi
  // are 8, then multiplied by pageFactor. The rectangle's width is floating point, so fractions
  // are kept.
  return printer.pageRect(QPrinter::DevicePixel).width() / dpi * pageFactor;
}

double GraphicsImp::PageHeight() {
  QPrinter& printer = ShellPrinter();
  const int dpi = printer.resolution();
  // A printer that reports no resolution gives a height of 0 instead of a division by zero.
  if (dpi <= 0) return 0;
  return printer.pageRect(QPrinter::DevicePixel).height() / dpi * pageFactor;
}

bool GraphicsImp::HasPrinter() { return ShellHasPrinter(); }
