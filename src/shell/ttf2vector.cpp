/*
 * Turns one character into closed contours of integer line strokes, and those strokes into a
 * fillable path. GetCharacterGlyphs takes the font's outline path at 1024 pixels and feeds it
 * piece by piece to an OutlineStrokes builder, which appends to the TStrokeCollection it was given
 * by reference. The builder needs Start before LineTo or QuadTo and Finish after the last piece,
 * since both closing and contour numbering happen there. GetCharacterRegion runs the same
 * conversion, then scales each contour into the requested box.
 */
#include "shell/ttf2vector.h"

#include <QRawFont>
#include <QString>
#include <algorithm>
#include <cmath>

// ---- TStrokeCollection

int TStrokeCollection::NumGlyphs() const {
  // Relies on strokes being added with rising contour numbers: a last stroke tagged 2 means three
  // contours.
  return strokes_.empty() ? 0 : strokes_.back().GlyphNumber + 1;
}

int TStrokeCollection::StartOfGlyph(int glyphNumber) const {
  if (glyphNumber < 0 || glyphNumber >= NumGlyphs()) return -1;
  for (int i = 0; i < Count(); ++i)
    if (Stroke(i).GlyphNumber == glyphNumber) return i;
  return Count();
}

// Counts by subtracting start indexes, which needs a contour's strokes to lie together. With 20
// strokes and contours starting at 0 and 12, contour 0 has 12 strokes and contour 1, the last, has
// 20 - 12 = 8.
int TStrokeCollection::GlyphNumStrokes(int glyphNumber) const {
  const int start = StartOfGlyph(glyphNumber);
  if (start < 0) return -1;
  if (glyphNumber + 1 < NumGlyphs()) return StartOfGlyph(glyphNumber + 1) - start;
  return Count() - start;
}

void TStrokeCollection::GetFontStroke(int index, TFontStroke& result) const {
  if (index < 0 || index >= Count()) return;
  result = Stroke(index);
}

void TStrokeCollection::EnumStrokes(const TEnumStrokesCallback& callback) const {
  if (!callback) return;
  for (int i = 0; i < Count(); ++i)
    if (!callback(i, Stroke(i))) return;
}

QRect TStrokeCollection::GetBounds() const {
  QRect r;
  if (strokes_.empty()) {
    // Not the same as a default QRect, whose right and bottom are -1: here all four edges read 0.
    r.setCoords(0, 0, 0, 0);
    return r;
  }
  int left = strokes_[0].Pt1.x(), right = left, top = strokes_[0].Pt1.y(), bottom = top;
  for (const TFontStroke& s : strokes_) {
    for (const QPoint& p : {s.Pt1, s.Pt2}) {
      left = std::min(left, p.x());
      right = std::max(right, p.x());
      top = std::min(top, p.y());
      bottom = std::max(bottom, p.y());
    }
  }
  r.setCoords(left, top, right, bottom);
  return r;
}

namespace {

// Round half to even, as the outline's points are stored.
int RoundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

// ---- OutlineStrokes

void OutlineStrokes::Start(QPointF s) {
  if (started_) Close();
  started_ = true;
  start_ = current_ = s;
}

// Moves the current point even when Add drops the stroke, so the next piece starts in the right
// place.
void OutlineStrokes::LineTo(QPointF q) {
  Add(current_, q);
  current_ = q;
}

// Evaluates the curve as a polynomial in t and joins successive points with strokes. At precision
// 8 the step is 0.125, giving up to eight strokes.
void OutlineStrokes::QuadTo(QPointF b, QPointF c) {
  const QPointF p0 = current_;
  const double d = 1.0 / precision_;
  QPointF previous = p0;
  // t = d, 2d, ... counted rather than summed, so that the last step always lands on t = 1.
  for (int k = 1;; ++k) {
    double t = k * d;
    // Snapping to exactly 1 within half a step absorbs the rounding error of k * d, and the
    // equality test that ends the loop depends on it.
    if (t > 1 - d / 2) t = 1;
    const QPointF pt = p0 + t * t * (p0 - 2 * b + c) + t * (2 * b - 2 * p0);
    Add(previous, pt);
    previous = pt;
    if (t == 1) break;
  }
  current_ = previous;
}

void OutlineStrokes::Finish() {
  if (started_) Close();
  started_ = false;
}

// The number goes up after the closing stroke, so that stroke still belongs to the contour it
// closes. An outline already back at its start gets no extra stroke, because Add drops it.
void OutlineStrokes::Close() {
  Add(current_, start_);
  ++contour_;
}

void OutlineStrokes::Add(QPointF a, QPointF b) {
  // The comparison is made before rounding, on the exact points.
  if (a == b) return;
  out_.Add(TFontStroke{contour_, QPoint(RoundEven(a.x()), RoundEven(a.y())),
                       QPoint(RoundEven(b.x()), RoundEven(b.y()))});
}

// ---- TTTFToVectorConverter

TTTFToVectorConverter::TTTFToVectorConverter() : font_(QStringLiteral("Arial")) {
  font_.setPointSize(28);
}

void TTTFToVectorConverter::SetPrecision(int precision) {
  if (precision >= 1 && precision <= 100) precision_ = precision;
}

std::unique_ptr<TStrokeCollection> TTTFToVectorConverter::GetCharacterGlyphs(int charCode) {
  // Cleared first, so an early return leaves zeros and not the values of the previous character.
  metrics_ = GlyphMetrics();
  // The size is changed on a copy; font_ keeps the size its owner set.
  QFont sized(font_);
  sized.setPixelSize(OutlineSize);
  const QRawFont raw = QRawFont::fromFont(sized);
  if (!raw.isValid() || charCode < 0 || charCode > 0x10FFFF) return nullptr;
  const char32_t code = static_cast<char32_t>(charCode);
  const QString text = QString::fromUcs4(&code, 1);
  const QList<quint32> glyphs = raw.glyphIndexesForString(text);
  if (glyphs.size() != 1) return nullptr;
  const quint32 glyph = glyphs[0];
  // Glyph 0 stands for a character the font does not have.
  metrics_.found = glyph != 0;
  const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
  if (!advances.isEmpty()) {
    metrics_.cellIncX = advances[0].x();
    metrics_.cellIncY = advances[0].y();
  }
  const QRectF box = raw.boundingRect(glyph);
  metrics_.blackBoxX = box.width();
  metrics_.blackBoxY = box.height();

  const QPainterPath path = raw.pathForGlyph(glyph);
  // A blank such as a space leaves here, with its advance already stored in the metrics.
  if (path.isEmpty()) return nullptr;

  // Qt keeps the outline's quadratic pieces as cubics (p0, c1, c2, p3); the quadratic's control
  // point is (3 c1 - p0) / 2. The outline's y grows downward: flip it.
  auto flip = [](QPointF p) { return QPointF(p.x(), -p.y()); };
  auto strokes = std::make_unique<TStrokeCollection>();
  OutlineStrokes builder(*strokes, precision_);
  QPointF current;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    const QPointF p(e.x, e.y);
    if (e.type == QPainterPath::MoveToElement) {
      builder.Start(flip(p));
      current = p;
    } else if (e.type == QPainterPath::LineToElement) {
      builder.LineTo(flip(p));
      current = p;
    } else if (e.type == QPainterPath::CurveToElement && i + 2 < path.elementCount()) {
      // A cubic takes three elements: c1 at i, c2 at i + 1 and the end at i + 2. c2 is not needed
      // to recover the control point. With p0 = 0 and c1 = 20, the control is (60 - 0) / 2 = 30.
      const QPainterPath::Element e2 = path.elementAt(i + 2);
      const QPointF end(e2.x, e2.y);
      const QPointF control = (3 * p - current) / 2;
      builder.QuadTo(flip(control), flip(end));
      current = end;
      i += 2;
    }
  }
  builder.Finish();
  if (strokes->Count() == 0) return nullptr;
  return strokes;
}

QPainterPath TTTFToVectorConverter::GetCharacterRegion(int charCode, int sizeX, int sizeY, int ofsX,
                                                       int ofsY) {
  QPainterPath region;
  region.setFillRule(Qt::WindingFill);
  const std::unique_ptr<TStrokeCollection> strokes = GetCharacterGlyphs(charCode);
  if (!strokes) return region;
  const QRect b = strokes->GetBounds();
  // The + 1 counts both edge units and keeps the divisor from being 0 for a flat outline. With
  // left 100, right 611 and sizeX 64 the scale is 64 / 512 = 0.125, and the right edge lands at
  // 63.875, rounded to 64.
  const double sx = static_cast<double>(sizeX) / (b.right() - b.left() + 1);
  const double sy = static_cast<double>(sizeY) / (b.bottom() - b.top() + 1);
  for (int g = 0; g < strokes->NumGlyphs(); ++g) {
    const int start = strokes->StartOfGlyph(g);
    const int n = strokes->GlyphNumStrokes(g);
    QPolygonF contour;
    for (int i = start; i < start + n; ++i) {
      // The first points suffice, as each stroke starts where the one before ended. Measuring y
      // down from the bottom field, the largest y, turns the character back to y down.
      const QPoint p = strokes->Stroke(i).Pt1;
      contour << QPointF(ofsX + RoundEven((p.x() - b.left()) * sx), ofsY + RoundEven((b.bottom() - p.y()) * sy));
    }
    if (!contour.isEmpty()) {
      region.addPolygon(contour);
      region.closeSubpath();
    }
  }
  return region;
}

int AnsiToUnicode(unsigned char c) {
  // Windows-1252 differs from Latin-1 in 0x80..0x9F only; its five unassigned bytes stay as
  // they are.
  static const unsigned short high[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  // The range test also keeps the index within 0..31: 0x80 reads entry 0, while 0xE9 is returned
  // unchanged.
  return c >= 0x80 && c < 0xA0 ? high[c - 0x80] : c;
}
