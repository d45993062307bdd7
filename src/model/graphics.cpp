/*
 * Keeps the view, pen and colour state of a drawing surface and builds the grid, page tiles,
 * yardage, marker area and snap mark from its line, pixel and cross calls. World y grows upward
 * and device y downward; WorldToDevice and DeviceToWorld convert through the current view's origin
 * and scale. Zooming and panning pass through the two range functions, which keep the scale above
 * 0 and the origin finite, and first save the old view so that SwapWithPrevious can bring it back.
 * The decorations read CurrentDrawing() and set the pen themselves, leaving it changed for
 * whatever is drawn next.
 */
#include "model/graphics.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "foundation/curves.h"
#include "model/drawing.h"
#include "model/extents.h"
#include "model/object.h"
#include "model/point.h"

namespace {

// The one surface handed out by Screen(). SetScreen(nullptr) deletes it, and the destructor clears
// this pointer when the surface is deleted elsewhere.
AbstractGraphics* screenGraphics = nullptr;

// Truncation toward zero into an int, clamped (NaN gives 0).
int TruncateToInt(double v) {
  // Converting NaN or a value outside int's range is undefined in C++, so these cases are settled
  // before the cast.
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

bool SameRGB(const ColorType& a, const ColorType& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Grid rounding on the floating remainder.
double RoundUp(double v, double g) {
  // fmod takes the sign of v, hence the two branches. With g = 3, 7 goes to 9 and -7 to -6; a
  // positive multiple moves on a full step, 6 to 9.
  const double r = std::fmod(v, g);
  return v >= 0 ? v + g - r : v - r;
}
double RoundDown(double v, double g) {
  // With g = 3, 7 goes to 6 and -7 to -9; a negative multiple moves down a full step, -6 to -9.
  const double r = std::fmod(v, g);
  return v >= 0 ? v - r : v - (r + g);
}

// Whole numbers above this are not all doubles one apart: page numbers that far cannot be
// stepped through.
constexpr double WholeNumberLimit = 4503599627370496.0;  // 2^52

}  // namespace

double ViewScaleInRange(double scale, double fallback) {
  // Written as a negated comparison so that NaN also takes the fallback; an infinite scale is
  // clamped to the upper end.
  if (!(scale > 0)) return fallback;
  return std::clamp(scale, MinViewZoom * InitialViewScale, MaxViewZoom * InitialViewScale);
}

double ViewOriginInRange(double origin, double fallback) {
  // Only NaN needs the fallback, as clamp would pass it through; infinities end up at the limits.
  if (std::isnan(origin)) return fallback;
  return std::clamp(origin, -MaxViewOrigin, MaxViewOrigin);
}

int AbstractGraphics::highlightWidth = 2;

// ---- view changes

void GraphicsTabData::KeepPrevious() {
  // Has to run before the origin or scale changes, or the saved view would already be the new one.
  previousOriginX = originX;
  previousOriginY = originY;
  previousScale = scale;
}

void GraphicsTabData::SwapWithPrevious() {
  // Exchanging rather than copying means that a second call returns to the view before the first.
  std::swap(originX, previousOriginX);
  std::swap(originY, previousOriginY);
  std::swap(scale, previousScale);
}

void GraphicsTabData::SetOrigin(double x, double y) {
  originX = ViewOriginInRange(x, originX);
  originY = ViewOriginInRange(y, originY);
}

void GraphicsTabData::SetScale(double s) { scale = ViewScaleInRange(s, scale); }

// A factor that is not above 0 is no zoom; a scale beyond the range is clamped to its end.
void GraphicsTabData::ZoomAbout(AbstractGraphics& graphics, double f, double x, double y) {
  if (!(f > 0)) return;
  KeepPrevious();
  // The scale is set before the view size is read, so that a size depending on the scale is the
  // one after the zoom when (x, y) is centred.
  scale = ViewScaleInRange(scale * f, scale);
  SetOrigin(x - graphics.ViewWidth() / 2, y - graphics.ViewHeight() / 2);
}

void GraphicsTabData::SetZoom(AbstractGraphics& graphics, double f) {
  if (!(f > 0)) return;
  const double left = graphics.ViewLeft(), right = graphics.ViewRight();
  const double top = graphics.ViewTop(), bottom = graphics.ViewBottom();
  const double cx = (left + right) / 2, cy = (top + bottom) / 2;
  // The size in pixels does not change with the zoom, so it is taken at the old scale and divided
  // by the new one. A view 10 wide at scale 50 has 500 pixels; at scale 100 half of it is 500 /
  // 200 = 2.5, and the origin goes that far left of the centre.
  const double w = graphics.ViewWidth() * scale, h = graphics.ViewHeight() * scale;  // pixels
  KeepPrevious();
  scale = ViewScaleInRange(f * InitialViewScale, scale);
  SetOrigin(cx - w / (2 * scale), cy - h / (2 * scale));
}

void GraphicsTabData::ZoomAtPoint(double f, double x, double y) {
  if (!(f > 0)) return;
  KeepPrevious();
  const double newScale = ViewScaleInRange(scale * f, scale);
  f = newScale / scale;  // the factor the range allows
  // Keeps (x, y) at the same place on the surface. With origin 0, x = 4 and f = 2 the new origin
  // is 2, and (4 - 2) * 2 equals the former (4 - 0) * 1. The origin must be worked out with the
  // clamped factor, or the point would drift at the ends of the range.
  SetOrigin(x - (x - originX) / f, y - (y - originY) / f);
  scale = newScale;
}

void GraphicsTabData::ZoomAtCentre(AbstractGraphics& graphics, double f) {
  if (!(f > 0)) return;
  // The centre is read before the view changes; the rest is ZoomAtPoint with the centre as the
  // fixed point.
  const double cx = (graphics.ViewLeft() + graphics.ViewRight()) / 2;
  const double cy = (graphics.ViewTop() + graphics.ViewBottom()) / 2;
  KeepPrevious();
  const double newScale = ViewScaleInRange(scale * f, scale);
  f = newScale / scale;
  SetOrigin(cx - (cx - originX) / f, cy - (cy - originY) / f);
  scale = newScale;
}

void GraphicsTabData::Pan(AbstractGraphics& graphics, int a, int b) {
  KeepPrevious();
  // A step is a sixth of the view, so a = 6 moves it by a full width. A positive a or b moves the
  // origin right or up, and the picture the other way.
  SetOrigin(originX + graphics.ViewWidth() * a / 6, originY + graphics.ViewHeight() * b / 6);
}

void GraphicsTabData::ZoomToFit(AbstractGraphics& graphics,
                                const std::vector<ObjectClass*>& objects, double left,
                                double right, double top, double bottom) {
  if (objects.empty()) return;
  auto extentOf = [](ObjectClass* o) -> const ObjectExtent& {
    if (!o->extentValid) o->ComputeExtent();
    return o->extent;
  };
  // Four zeros stand for no starting box, and the first object supplies one. Any other box passed
  // in is kept and only grown by the objects.
  if (left == 0 && right == 0 && top == 0 && bottom == 0) {
    const ObjectExtent& e = extentOf(objects.front());
    left = e.left;
    right = e.right;
    top = e.top;
    bottom = e.bottom;
  }
  for (ObjectClass* o : objects) {
    const ObjectExtent& e = extentOf(o);
    left = std::min(left, e.left);
    right = std::max(right, e.right);
    top = std::max(top, e.top);
    bottom = std::min(bottom, e.bottom);
  }
  const double width = right - left, height = top - bottom;
  // A selection without width or height gives no usable factor, so the view stays as it is.
  if (NearlyEqual(width, 0) || NearlyEqual(height, 0)) return;
  // The smaller factor lets both directions fit, and 1.1 leaves a margin. A 5 by 2 box in a 10 by
  // 10 view gives 10 / 5.5 = 1.8 and 10 / 2.2 = 4.5, so 1.8 is used.
  const double f = std::min(std::fabs(graphics.ViewWidth() / (1.1 * width)),
                            std::fabs(graphics.ViewHeight() / (1.1 * height)));
  if (f > 0) ZoomAbout(graphics, f, (left + right) / 2, (top + bottom) / 2);
}

// ---- life cycle and the screen

AbstractGraphics::AbstractGraphics() : views(1) {}

AbstractGraphics::~AbstractGraphics() {
  if (screenGraphics == this) screenGraphics = nullptr;
}

AbstractGraphics* AbstractGraphics::Screen() { return screenGraphics; }

void AbstractGraphics::SetScreen(AbstractGraphics* graphics) {
  if (!graphics) {
    AbstractGraphics* old = screenGraphics;
    // Cleared before the delete, so that Screen() already returns null while the surface is being
    // destroyed.
    screenGraphics = nullptr;
    delete old;
    return;
  }
  // Setting another surface only moves the pointer; the earlier one is not deleted here.
  screenGraphics = graphics;
}

// ---- base bodies

std::unique_ptr<PictureLibraryType> AbstractGraphics::CreatePicture(const AnsiString& name) {
  auto picture = std::make_unique<PictureLibraryType>();
  picture->name = name;
  return picture;
}
void AbstractGraphics::ShowMaterialUsage(double) {}
void AbstractGraphics::ShowStatusText(const AnsiString&) {}
void AbstractGraphics::BackgroundChanged(bool) {}
int AbstractGraphics::FractionMode() { return 0; }
double AbstractGraphics::DisplayToInches(double value) { return value; }
double AbstractGraphics::InchesToDisplay(double value) { return value; }
int AbstractGraphics::ArrowLabelMode() { return 1; }
bool AbstractGraphics::ShowArrowOption1() { return true; }
bool AbstractGraphics::ShowArrowOption2() { return true; }
bool AbstractGraphics::ShowArrowOption3() { return true; }
double AbstractGraphics::ViewLeft() { return 0; }
double AbstractGraphics::ViewRight() { return 1; }
double AbstractGraphics::ViewTop() { return 1; }
double AbstractGraphics::ViewBottom() { return 0; }
double AbstractGraphics::GridSpacing() { return 1; }
int AbstractGraphics::Units() { return 0; }
// With this answer the snap mark methods return before drawing or changing anything.
bool AbstractGraphics::SnapIsOff() { return true; }
bool AbstractGraphics::OutputSuspended() { return false; }

void AbstractGraphics::WorldToDevice(double x, double y, int& dx, int& dy) {
  const GraphicsTabData& v = View();
  // Adding 0.5 before truncating rounds positive results to the nearest pixel. With origin 0,
  // scale 100 and a device height of 400, (1.5, 1) lands on (150, 300).
  dx = TruncateToInt((x - v.originX) * v.scale + 0.5);
  dy = TruncateToInt(deviceHeight - (y - v.originY) * v.scale + 0.5);
}

void AbstractGraphics::DeviceToWorld(int dx, int dy, double& x, double& y) {
  const GraphicsTabData& v = View();
  x = dx / v.scale + v.originX;
  y = (deviceHeight - dy) / v.scale + v.originY;
}

// ---- style and colours

void AbstractGraphics::SetXorMode(int mode) {
  // Values other than 0 and 1 leave the mode as it was.
  if (mode == 1) xorMode = true;
  if (mode == 0) xorMode = false;
}

void AbstractGraphics::SetLineStyle(int style) {
  if (style >= 0 && style <= 4) {
    lineStyle = style;
  } else if (style == HighlightLineStyle) {
    // A highlight is a solid line with a wide pen. The width stays until SetPenWidth is called
    // again; unknown styles change nothing.
    lineStyle = 0;
    penWidth = highlightWidth;
  }
}

ColorType AbstractGraphics::ForegroundColour() const {
  return whiteBackground ? ColorType(0, 0, 0) : ColorType::FromPalette(PaletteWhite);
}

ColorType AbstractGraphics::HighlightColour() { return ColorType::FromPalette(PaletteGreen); }

ColorType AbstractGraphics::SnapMarkColour() const {
  return ColorType::FromPalette(whiteBackground ? PaletteBrown : PaletteYellow);
}

ColorType AbstractGraphics::ArrowColour() const { return SnapMarkColour(); }

ColorType AbstractGraphics::DisplayColour(const ColorType& c) const {
  // Only the colour that would vanish against the background is swapped, white on white or black
  // on black; others pass unchanged.
  const ColorType white = ColorType::FromPalette(PaletteWhite), black(0, 0, 0);
  if (whiteBackground && SameRGB(c, white)) return black;
  if (!whiteBackground && SameRGB(c, black)) return white;
  return c;
}

bool AbstractGraphics::ColourIsWhite() const {
  return SameRGB(colour, ColorType::FromPalette(PaletteWhite));
}

void AbstractGraphics::SetWhiteBackground(bool white) {
  if (white == whiteBackground) return;
  // Set before BackgroundChanged runs, so colours asked for during that call already suit the new
  // background.
  whiteBackground = white;
  BackgroundChanged(white);
}

// ---- objects and decorations

std::vector<ObjectClass*> AbstractGraphics::VisibleObjects(int viewIndex) {
  std::vector<ObjectClass*> list;
  for (ObjectClass* o = CurrentDrawing()->firstObject; o; o = o->next) {
    // A filter replaces the usual visibility test altogether instead of narrowing it. The list
    // keeps the drawing's order, and the objects stay owned by the drawing.
    const bool shown = drawFilter ? drawFilter(o, viewIndex) : DrawingIfc().IsObjectShown(o);
    if (shown) list.push_back(o);
  }
  return list;
}

void AbstractGraphics::DrawGrid() {
  if (!CurrentDrawing()->GetGrid()) return;
  const double g = GridSpacing();
  if (!(g > 0) || !std::isfinite(g)) return;
  // Going one spacing outward before rounding covers the view's edges. A view from 0.3 to 5.2 with
  // g = 1 gives left = 0 and right = 6.
  double left = RoundUp(ViewLeft() - g, g);
  double right = RoundDown(ViewRight() + g, g);
  double top = RoundDown(ViewTop() + g, g);
  double bottom = RoundUp(ViewBottom() - g, g);
  // The extra half spacing keeps rounding errors from dropping the last column or row: a span of
  // 6.5 floors to 6, giving the 7 columns 0 to 6.
  right += g / 2;
  top += g / 2;
  constexpr double MaxGridPoints = 10000;
  const double spanX = (right - left) / g, spanY = (top - bottom) / g;
  // The negated test also stops on NaN. Together with the next one it keeps the column and row
  // counts well within int.
  if (!(std::fabs(spanX * spanY) <= MaxGridPoints)) return;
  // Each span by itself too: one of no width passes the product whatever the other.
  if (!(std::fabs(spanX) <= MaxGridPoints) || !(std::fabs(spanY) <= MaxGridPoints)) return;
  // Far from the origin a spacing below the coordinates' resolution would stack every point
  // of a row on one: no grid there.
  const double far = std::max({std::fabs(left), std::fabs(right), std::fabs(top), std::fabs(bottom)});
  if (far + g == far) return;
  const ColorType foreground = ForegroundColour();
  const int columns = static_cast<int>(std::floor(spanX)) + 1;
  const int rows = static_cast<int>(std::floor(spanY)) + 1;
  // Positions come from the index rather than from repeated addition, so rounding errors do not
  // build up across the grid.
  for (int i = 0; i < columns; ++i)
    for (int j = 0; j < rows; ++j) SetPixel(left + i * g, bottom + j * g, foreground);
}

void AbstractGraphics::DrawPageTiles() {
  if (!HasPrinter()) return;
  const double pw = PageWidth(), ph = PageHeight();
  if (!(pw > 0) || !(ph > 0)) return;  // no page size: no tiles (and no division by 0)
  const GraphicsTabData& v = View();
  // Numbers the pages from the one holding the left edge to the first boundary at or past the
  // right edge. With origin 3, view width 20 and page width 8, c0 = 0 and c1 = 3, which draws
  // lines at 0, 8 and 16.
  const double c0 = std::floor(v.originX / pw), c1 = std::ceil((ViewWidth() + v.originX) / pw);
  const double r0 = std::floor(v.originY / ph), r1 = std::ceil((ViewHeight() + v.originY) / ph);
  // One infinite or NaN term makes the sum non-finite, so a single test covers all four.
  if (!std::isfinite(c0 + c1 + r0 + r1)) return;
  // Page numbers past whole-number steps cannot be walked, and more tile lines than the surface
  // has pixels would only fill it: no tiles then.
  if (std::max({std::fabs(c0), std::fabs(c1), std::fabs(r0), std::fabs(r1)}) > WholeNumberLimit) return;
  const double columns = c1 - c0, rows = r1 - r0;
  if (columns > ViewWidth() * v.scale + 1 || rows > ViewHeight() * v.scale + 1) return;
  SetColour(ColorType::FromPalette(PaletteBlue));
  SetLineStyle(4);
  SetPenWidth(1);
  for (double c = c0; c < c1; ++c) Line(c * pw, r0 * ph, c * pw, r1 * ph);
  for (double r = r0; r < r1; ++r) Line(c0 * pw, r * ph, c1 * pw, r * ph);
}

void AbstractGraphics::DrawYardage(double dx, double dy) {
  DrawingData& drawing = *CurrentDrawing();
  if (!drawing.firstObject) return;
  const DrawingExtent e = Extents(drawing);
  const double yard = drawing.boltWidth;
  const double n = e.bolts;
  const double left = e.left + dx, top = e.top + dy, bottom = e.bottom + dy;
  SetColour(ColorType::FromPalette(PaletteLightRed));
  SetPenWidth(1);
  SetLineStyle(4);
  Line(left, bottom, left + n * yard, bottom);
  Line(left, top, left + n * yard, top);
  // Bolt lines closer than a device pixel cannot be told apart: every k-th is drawn then, and
  // the last one, so that a tiny bolt width draws a band and not billions of lines.
  constexpr double MaxBoltLines = 100000;
  const double pixels = std::fabs(yard) * View().scale;
  // At 0.4 pixels per bolt, 1 / 0.4 = 2.5 gives k = 3, so drawn lines are at least a pixel apart.
  // A width of 0 pixels keeps k at 1, which avoids the division.
  double k = pixels >= 1 || !(pixels > 0) ? 1 : std::ceil(1 / pixels);
  // Caps the number of lines whatever the zoom: a million bolts need k of at least 10.
  k = std::max(k, std::ceil(n / MaxBoltLines));
  for (double i = 0; i <= n; i += k) Line(left + i * yard, top, left + i * yard, bottom);
  // With n = 10 and k = 3 the loop draws 0, 3, 6 and 9, and this adds 10.
  if (n > 0 && std::fmod(n, k) != 0) Line(left + n * yard, top, left + n * yard, bottom);
}

void AbstractGraphics::DrawMarkerArea() {
  const double w = CurrentDrawing()->markerArea.height;
  const double right = ViewRight();
  // Three sides only: the area is open to the right and runs to the edge of the view.
  auto band = [&] {
    Line(right, w, 0, w);
    Line(0, w, 0, 0);
    Line(0, 0, right, 0);
  };
  SetXorMode(0);
  SetLineStyle(0);
  SetColour(ColorType::FromPalette(PaletteDarkGray));
  // The wide gray band goes first, so that the thin red one drawn over it keeps a gray border.
  SetPenWidth(3);
  band();
  SetXorMode(0);
  SetPenWidth(1);
  SetLineStyle(0);
  SetColour(ColorType::FromPalette(PaletteLightRed));
  band();
  SetColour(ColorType::FromPalette(PaletteGreen));
  double used = 0;
  // Called for the used length alone, without messages; it also refreshes markerArea.length.
  CheckMarkerPieces(false, nullptr, nullptr, nullptr, &used);
  if (!NearlyEqual(used, 0)) Line(used, w, used, 0);
}

bool AbstractGraphics::CheckMarkerPieces(bool show, double* usage, int* insideCount,
                                         int* outsideCount, double* usedLength) {
  DrawingData& drawing = *CurrentDrawing();
  MarkerAreaClass& marker = drawing.markerArea;
  const double w = marker.height;
  marker.length = 0;
  int inside = 0, outside = 0;
  double area = 0;
  bool partial = false;
  for (ObjectClass* o = drawing.firstObject; o; o = o->next) {
    if (o->kind != ObjectMarker || !DrawingIfc().IsObjectShown(o)) continue;
    bool in = false, out = false;
    // Sorts a point as inside, outside or neither. One beyond an edge by no more than CutTolerance
    // sets no flag, so a piece touching the border is not reported as crossing it.
    auto test = [&](double x, double y) {
      if (x >= 0 && y >= 0 && y <= w) {
        in = true;
        // The used length is the largest x of the inside points, including those of pieces that
        // are partly out.
        marker.length = std::max(marker.length, x);
      } else if (-x > CutTolerance || -y > CutTolerance || y - w > CutTolerance) {
        out = true;
      }
    };
    for (PointClass* p = o->firstPoint; p; p = p->next) {
      if (p->kind == PointLine || p->kind == PointOpen) {
        test(p->x, p->y);
      } else if (p->kind == PointXarc) {
        const PointClass* k = o->NextPoint(p);
        const PointClass* e = o->NextPoint(k);
        const PointXY S{p->x, p->y}, K{k->x, k->y}, E{e->x, e->y};
        // Tests points along the curve, because it may bulge out of the area while its ends lie
        // inside.
        for (int i = 0, n = CurveSteps(); i < n; ++i) {
          const PointXY q = CurveStepPoint(S, K, E, i);
          test(q.x, q.y);
        }
      }
    }
    // A crossing piece enters neither count and adds no area, though it makes the whole check
    // fail.
    if (in && out) {
      partial = true;
    } else if (in) {
      ++inside;
      area += std::fabs(o->Area());
    } else if (out) {
      ++outside;
    }
  }
  // Without a width or a used length the division below would be by 0, so the usage is reported as
  // 0.
  const bool none = w == 0 || marker.length == 0;
  // The share of the used rectangle in percent: an area of 900 on a width of 45 and a length of 40
  // gives 90000 / 1800 = 50.
  const double result = none ? 0 : area * 100 / (w * marker.length);
  if (usage) *usage = result;
  if (insideCount) *insideCount = inside;
  if (outsideCount) *outsideCount = outside;
  if (usedLength) *usedLength = none ? 0 : marker.length;
  if (show) {
    if (partial) {
      ShowStatusText("Piece partially out of marker area");
    } else {
      ShowMaterialUsage(result);
    }
  }
  // Pieces wholly outside do not make this false; callers learn of them through outsideCount.
  return !partial;
}

void AbstractGraphics::DrawMirrorAxis(PointClass& first, PointClass& second) {
  const GraphicsTabData& v = View();
  const double left = v.originX, right = v.originX + ViewWidth();
  const double bottom = v.originY, top = v.originY + ViewHeight();
  struct Side {
    double x1, y1, x2, y2;
    bool alongX;
  };
  const Side sides[4] = {{left, top, right, top, true},
                         {left, bottom, right, bottom, true},
                         {left, bottom, left, top, false},
                         {right, bottom, right, top, false}};
  // Copied first, because the loop overwrites first and second while later sides still need the
  // original axis.
  const double ax = first.x, ay = first.y, bx = second.x, by = second.y;
  int found = 0;
  for (const Side& s : sides) {
    double x = 0, y = 0;
    if (!LineIntersection(ax, ay, bx, by, s.x1, s.y1, s.x2, s.y2, 0, x, y)) continue;
    // Strictly between, so an intersection exactly at a corner is not counted, which keeps one
    // corner from serving as both ends.
    const bool inside =
        s.alongX ? IsStrictlyBetween(s.x1, s.x2, x) : IsStrictlyBetween(s.y1, s.y2, y);
    if (!inside) continue;
    // The points themselves are moved to where the axis meets the view's sides, in the order top,
    // bottom, left, right. With fewer than two hits the points not reached keep their coordinates.
    PointClass& target = found == 0 ? first : second;
    target.x = x;
    target.y = y;
    if (++found == 2) break;
  }
}

// ---- snap mark

void AbstractGraphics::DrawSnapCross(double x, double y) {
  if (SnapIsOff()) return;
  // In xor mode a second identical cross erases the first. The mode stays on afterwards, so solid
  // drawing that follows has to switch it off, as DrawMarkerArea does.
  SetXorMode(1);
  SetPenWidth(1);
  CrossMark(x, y, 5);
}

void AbstractGraphics::ShowSnapMark() {
  if (SnapIsOff()) return;
  snapMarkShown = true;
  // Position and colour are remembered because erasing needs the very same cross, even if the
  // snapped point or the background has changed since.
  snapMarkX = snappedX;
  snapMarkY = snappedY;
  snapMarkColour = SnapMarkColour();
  SetColour(snapMarkColour);
  DrawSnapCross(snapMarkX, snapMarkY);
}

void AbstractGraphics::HideSnapMark() {
  // The flag guards against a second call, which would draw the cross again instead of removing
  // it.
  if (!snapMarkShown || SnapIsOff()) return;
  SetColour(snapMarkColour);
  DrawSnapCross(snapMarkX, snapMarkY);
  snapMarkShown = false;
}

void AbstractGraphics::RedrawSnapMark() {
  // Brings the mark back on a surface that has been cleared; over a cross still visible it would
  // erase it. The flag is left alone.
  if (!snapMarkShown || SnapIsOff()) return;
  SetColour(snapMarkColour);
  DrawSnapCross(snapMarkX, snapMarkY);
}

void AbstractGraphics::CopySettings(const AbstractGraphics& other) {
  // Takes over positions, pen, colours and dimension sizes. The views, xorMode and snapMarkShown
  // are not copied, so a copied mark position does not count as a mark drawn here.
  snapMarkX = other.snapMarkX;
  snapMarkY = other.snapMarkY;
  mouseX = other.mouseX;
  mouseY = other.mouseY;
  snappedX = other.snappedX;
  snappedY = other.snappedY;
  dotWidth = other.dotWidth;
  fill = other.fill;
  lineStyle = other.lineStyle;
  penWidth = other.penWidth;
  colour = other.colour;
  dimTextSize = other.dimTextSize;
  dimLineOffset = other.dimLineOffset;
  extensionOvershoot = other.extensionOvershoot;
  dimArrowSize = other.dimArrowSize;
  whiteBackground = other.whiteBackground;
  pageFactor = other.pageFactor;
}
