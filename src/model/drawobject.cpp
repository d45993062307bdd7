// Object drawing: outlines with notches and arcs, dots, texts in the stroked font, dimensions,
// symbol insertions, plaid points, point marks and grading arrows with their labels, all down
// to the back end's Line, Polygon, Dot, SetPixel, CrossMark and PlusMark.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "foundation/codepage.h"
#include "foundation/curves.h"
#include "foundation/files.h"
#include "foundation/lengths.h"
#include "model/drawing.h"
#include "model/graphics.h"
#include "model/object.h"
#include "model/point.h"

namespace {

// DrawObject is the hub: it settles exclusive-or mode, fill, colour and pen from the object's
// state, then branches by base kind into outline, text, dimension or insertion drawing, and ends
// with plaid points and point marks. Insertions and highlighted points call DrawObject again, so a
// depth counter and a special mark mode bound the recursion. Outlines are first turned into point
// lists, and OutlinePointCount must predict the lengths of those lists because partial drawing
// indexes into them. Scratch buffers, the pen state and the notch-done bits on points outlive a
// single call, so the order of state changes matters.
constexpr unsigned SelectedBits = DrawPicked | DrawPickedSecond | DrawPickedThird;

bool IsSelected(const DrawFlags& f) { return (f.drawState & SelectedBits) != 0; }

// Compares the three components alone, so other state of the colours, such as a use-layer marking,
// plays no part.
bool SameRGB(const ColorType& a, const ColorType& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

PointXY XY(const PointClass& p) { return {p.x, p.y}; }

// Callers also pass a negative r to step against angle, as DrawDimension does for extension lines
// that reach to both sides.
PointXY Moved(const PointXY& p, double r, double angle) {
  PointXY out;
  PolarXY(p.x, p.y, r, angle, out.x, out.y);
  return out;
}

double Angle(const PointXY& from, const PointXY& to) {
  return LineAngle(from.x, from.y, to.x, to.y);
}

// Rotates about the origin; callers add the text or glyph position afterwards.
PointXY Rotated(double x, double y, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return {x * c - y * s, x * s + y * c};
}

// A 7-bit two's complement value.
int Signed7(std::uint8_t b) {
  // The top bit is masked off because the stroke data uses it as a flag. 0x3F gives 63, 0x40 gives
  // -64 and 0x7F gives -1.
  const int v = b & 0x7F;
  return v >= 0x40 ? v - 0x80 : v;
}

// The fixed notation of 4 significant digits with 2 decimals (the general format with 4 digits
// when the integer part is longer).
AnsiString FixedText(double v) {
  if (!std::isfinite(v)) return AnsiString(FloatToStrGeneral(v, 4));
  if (v != 0 && std::fabs(v) >= 1e4) return AnsiString(FloatToStrGeneral(v, 4));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3e", v);  // rounded to 4 significant digits
  // Reading the rounded text back limits the precision before the two decimals are printed: 123.46
  // becomes 1.235e+02 and so prints as 123.50.
  const double rounded = std::strtod(buf, nullptr);
  // Zero is replaced by a plain 0.0 so that a negative zero does not print with a minus sign.
  std::snprintf(buf, sizeof buf, "%.2f", rounded == 0 ? 0.0 : rounded);
  return AnsiString(buf);
}

// Nesting of symbol insertions being drawn (a block showing itself would never end).
int insertionDepth = 0;
// At this depth DrawObject leaves a further insertion's block out instead of recursing, which ends
// the drawing of a block that contains itself.
constexpr int MaxInsertionDepth = 32;

}  // namespace

// ---- objects

void AbstractGraphics::DrawObject(ObjectClass& object) {
  // Draws in exclusive-or mode with the object's own colour, so on a back end that honours the
  // mode a second identical call takes the drawing off again.
  DrawObject(&object, object.color, 1, nullptr, 0, 0);
}

// Passing the use-layer colour makes DrawObject resolve the colour per object: the object's own
// one first, then its layer's. Mode 0 paints normally, though selected objects still switch
// themselves to exclusive-or.
void AbstractGraphics::DrawAllObjects() {
  for (ObjectClass* o : VisibleObjects(currentView))
    DrawObject(o, ColorType::FromPalette(PaletteUseLayer), 0, nullptr, 0, 0);
}

// The order of calls is the stacking order: yardage, page tiles and marker area lie beneath the
// objects, while the grid and the snap mark come after them.
void PaintDrawing(AbstractGraphics& g, bool hasSnapMode) {
  if (g.OutputSuspended()) return;
  DrawingData& drawing = *CurrentDrawing();
  if (drawing.showYardage) g.DrawYardage(0, 0);
  if (drawing.showPrintArea) g.DrawPageTiles();
  if (drawing.GetMarkerArea()) g.DrawMarkerArea();
  g.DrawAllObjects();
  if (drawing.GetGrid()) g.DrawGrid();
  if (hasSnapMode) g.RedrawSnapMark();
}

// Draws one object, or with point given only the stretch of outline that starts at that point.
// xorArg 0 paints normally, 1 uses exclusive-or. A nonzero force overrides both the skipping of
// texts and the visibility test. With no object, or one without points, the call just resets the
// pen to style 0, width 1 and exclusive-or.
void AbstractGraphics::DrawObject(ObjectClass* object, const ColorType& givenColour, int xorArg,
                                  PointClass* point, int skipTexts, int force) {
  if (OutputSuspended()) return;
  if (object) {
    highlightWidth = object->BaseKind() == ObjectPoly ? object->GetLineWidth() + 1 : 2;
  }
  SetLineStyle(0);
  SetPenWidth(1);
  SetXorMode(1);
  if (!object || !object->firstPoint) return;
  if (!force && skipTexts == 1 && object->kind == ObjectText) return;
  // A corner has no outline points of its own; its arc belongs to the point before it, so that
  // point is drawn instead.
  if (point && point->kind == PointCorner) point = object->PrevPoint(point);
  if (!force && !DrawingIfc().IsObjectShown(object)) return;
  DrawingData& drawing = *CurrentDrawing();

  int xorMode = xorArg;
  // Selection wins over the caller's mode: a selected object is always drawn in exclusive-or with
  // the highlight style and without a fill.
  const bool selected = IsSelected(*object);
  if (selected) {
    xorMode = 1;
    SetLineStyle(HighlightLineStyle);
  }
  picture = object->picture;
  // The fill is the object's own (none in exclusive-or mode): a fill left by the object drawn
  // before must not fill this one's texts, dots or arrowheads.
  if (xorMode == 0) {
    SetXorMode(0);
    SetFill(object->pattern);
  } else {
    if (xorMode == 1) SetXorMode(1);
    SetFill(PatternType("NONE"));
  }

  // The colour is looked up in three steps: the given one, the object's, the layer's. The next
  // step is taken only while the colour found says to use the layer.
  ColorType c = givenColour;
  if (c.UseLayer()) {
    c = object->color;
    if (c.UseLayer()) {
      c = drawing.Layer(object->layer).color;
      // A pure white or black layer colour is swapped for the foreground colour, since it could
      // vanish against the background. A colour set on the object itself is not swapped.
      if (SameRGB(c, ColorType::FromPalette(PaletteWhite)) || SameRGB(c, ColorType(0, 0, 0)))
        c = ForegroundColour();
    }
  }
  SetColour(c);

  const bool outline = object->BaseKind() == ObjectPoly;
  if (outline) {
    if (selected) {
      SetLineStyle(HighlightLineStyle);
    } else {
      SetLineStyle(object->GetLineStyle());
      SetPenWidth(object->GetLineWidth());
    }
  } else {
    SetLineStyle(0);
    SetPenWidth(1);
  }
  // Needed for kinds other than poly lines, whose branch above has just put the style back to 0.
  if (selected) SetLineStyle(HighlightLineStyle);

  switch (object->BaseKind()) {
    case ObjectDimension: {
      // A dimension needs three points: the two measured ones and a third that places the
      // dimension line. With fewer nothing is drawn. The empty text makes DrawDimension measure
      // the length itself.
      const PointClass* p1 = object->firstPoint;
      const PointClass* p2 = p1->next;
      const PointClass* p3 = p2 ? p2->next : nullptr;
      if (p3) {
        DrawDimension(p1->x, p1->y, p2->x, p2->y, p3->x, p3->y, "",
                      static_cast<char>(object->dimType), xorMode);
      }
      break;
    }
    case ObjectInsertion:
      if (drawing.SymbolOf(object) && insertionDepth < MaxInsertionDepth) {
        // Vertex marks are switched off while the block is drawn, both in the interface and in the
        // drawing, because the parts pass through DrawObject and DrawPointMarks too. Both must be
        // restored afterwards, or the user's setting would be lost.
        const std::uint8_t vertices = drawing.showVertices;
        DrawingIfc().ShowVertices(false, true);
        drawing.showVertices = 0;
        ++insertionDepth;
        DrawInsertion(object, xorMode, skipTexts);
        --insertionDepth;
        drawing.showVertices = vertices;
        DrawingIfc().ShowVertices(vertices != 0, true);
      }
      break;
    case ObjectPoly:
      // A poly line with a single point has no segment to draw and appears as a dot.
      if (object->firstPoint == object->lastPoint) {
        SetXorMode(xorMode);
        Dot(object->firstPoint);
      } else {
        DrawOutline(object, point, c, xorMode);
      }
      break;
    case ObjectText:
      // A selected text is drawn in mode 1, which DrawText shows as a box instead of glyphs.
      if (object->PointCount() == 1) DrawObjectText(object, selected ? 1 : xorMode);
      break;
    default:
      break;
  }

  if (drawing.GetShowPlaid()) {
    const PointClass* current = object->GetCurrentPlaid();
    for (const auto& plaid : object->plaidPoints) {
      // Mode, style and colour are set again for each plaid point because the drawing above and
      // the previous mark may have changed them.
      SetXorMode(xorMode);
      if (selected) SetLineStyle(HighlightLineStyle);
      SetColour(ColorType::FromPalette(plaid.get() == current ? PaletteRed : PaletteYellow));
      PlusMark(plaid->x, plaid->y, 3, 0);
    }
  }

  if (point) {
    // Mode -1 tells DrawPointMarks not to highlight the outline again. Without it a point with
    // DrawMode20 would call DrawObject, which would call back here without end.
    DrawPointMarks(point, object, -1);
    if (point->kind == PointXarc) DrawPointMarks(object->NextPoint(point), object, -1);
    if (point->kind == PointCorner) DrawPointMarks(object->PrevPoint(point), object, -1);
  } else {
    // Points without marks, names or arrows only leave XOR on and the plain mark colour: with
    // vertices hidden such an outline is settled at once.
    bool plain = !drawing.GetShowVertices();
    const bool names = drawing.GetShowPointNames();
    constexpr unsigned marking = DrawMarked | SelectedBits | DrawMode20;
    for (const PointClass* p = object->firstPoint; plain && p; p = p->next) {
      if ((p->drawState & marking) || p->arrow || (names && p->HasName())) plain = false;
    }
    if (plain) {
      // DrawPointMarks does nothing for a hidden object, which can get this far with force. The
      // shortcut therefore leaves the state alone in that case as well.
      if (DrawingIfc().IsObjectShown(object)) {
        SetXorMode(1);
        SetColour(ColorType::FromPalette(PaletteLightCyan));
      }
      return;
    }
    for (PointClass* p = object->firstPoint; p; p = p->next)
      DrawPointMarks(p, object, selected ? 1 : 0);
  }
}

// Draws the block's objects one after another from a temporary copy, until InsertionObject finds
// no object at the index. A part that is itself an insertion recurses through DrawObject.
void AbstractGraphics::DrawInsertion(ObjectClass* object, int xorMode, int skipTexts) {
  const DrawingData& drawing = *CurrentDrawing();
  for (int i = 0;; ++i) {
    ObjectClass part(ObjectPoly);
    if (!drawing.InsertionObject(object, &part, i)) break;
    // The parts take the selection of the insertion, not their own, so the whole symbol highlights
    // as one object.
    part.drawState = (part.drawState & ~SelectedBits) | (object->drawState & SelectedBits);
    // Parts coloured by layer thus take the colour of the insertion's layer; a part with its own
    // colour keeps it.
    part.layer = object->layer;
    DrawObject(&part, ColorType::FromPalette(PaletteUseLayer), xorMode, nullptr, skipTexts, 0);
  }
}

// ---- outlines

void AbstractGraphics::OutlinePointCount(const PointClass& p, int& n, int& m) {
  // n counts the notch points before the last one, and m the rest. A single notch gives three
  // points, so n is 2 and m is 1; an arc start with that notch has m of CurveSteps() + 1. The
  // numbers must stay in step with PointOutline, since DrawOutline uses them as indexes.
  n = 0;
  m = 0;
  const int kind = p.kind;
  if (kind != PointLine && kind != PointOpen && kind != PointXarc) return;
  switch (p.GetNotchType()) {
    case NotchSingle: case NotchTab: n = 2; break;
    case NotchDouble: n = 5; break;
    case NotchDoubleTab: n = 3; break;
    case NotchButton: n = 6; break;
    default: break;
  }
  if (kind == PointXarc) {
    m = CurveSteps() + (n > 0 ? 1 : 0);
  } else {
    m = 1;
  }
}

namespace {

// The notch opening beside p towards `other` (its previous or next point).
PointXY NotchBaseTowards(const PointClass& p, const PointClass* other) {
  // With a notch scale of 1, q is 0.25: double and tab notches open 0.1667 to each side of the
  // point and double tabs 0.25. Other types have no opening and start at the point itself.
  const double q = CurrentDrawing()->notchScale / 4;
  double r = 0;
  switch (p.GetNotchType()) {
    case NotchDouble: case NotchTab: r = 2 * q / 3; break;
    case NotchDoubleTab: r = q; break;
    default: return XY(p);
  }
  if (!other) return XY(p);
  // Along the segment by its fraction: exact on axis-parallel edges.
  const double dx = other->x - p.x, dy = other->y - p.y;
  const double d = std::sqrt(dx * dx + dy * dy);
  // A neighbour at the same place gives no direction and would divide by zero, so the point itself
  // is used.
  if (d == 0) return XY(p);
  return {p.x + dx * (r / d), p.y + dy * (r / d)};
}

// These are the types for which NotchBaseTowards moves away from the point; a change there must be
// matched here.
bool OpensArc(int notchType) {
  return notchType == NotchDouble || notchType == NotchTab || notchType == NotchDoubleTab;
}

// The arc start, corner, end: its curve steps, kept out of the notch openings at its ends.
void ArcStepPoints(const PointClass& start, const PointClass& corner, const PointClass& end,
                   std::vector<PointXY>& out) {
  PointXY base{};
  const PointClass* from = nullptr;
  if (OpensArc(start.GetNotchType())) {
    base = NotchBaseTowards(start, &corner);
    from = &start;
  } else if (OpensArc(end.GetNotchType())) {
    base = NotchBaseTowards(end, &corner);
    from = &end;
  }
  // The radius around the notched end inside which curve steps would run through the opening.
  const double reach = from ? Distance(from->x, from->y, base.x, base.y) : 0;
  const PointXY S = XY(start), K = XY(corner), E = XY(end);
  for (int i = 0, n = CurveSteps(); i < n; ++i) {
    PointXY q = CurveStepPoint(S, K, E, i);
    // Steps inside the opening are moved to its edge, not dropped. The arc thus still adds exactly
    // CurveSteps() points, the number OutlinePointCount reports.
    if (from && Distance(q.x, q.y, from->x, from->y) < reach) q = base;
    out.push_back(q);
  }
}

// OutlinePoints of p with its neighbours given (the object's list is singly linked).
void PointOutline(const ObjectClass& object, const PointClass& p, const PointClass* prev,
                  const PointClass* next, std::vector<PointXY>& out) {
  const int kind = p.kind;
  // Corners and other kinds add nothing: a corner is used up by the arc that starts before it.
  if (kind != PointLine && kind != PointOpen && kind != PointXarc) return;
  const int type = p.GetNotchType();
  if (type >= NotchSingle && type <= NotchButton) {
    const double N = CurrentDrawing()->notchScale;
    const double q = N / 4;
    const double a1 = prev ? p.AngleTo(*prev) : 0;
    const double a2 = next ? p.AngleTo(*next) : 0;
    // Picks the bisector on a fixed side of the direction of travel. With prev at angle Pi and
    // next at 0, b is Pi/2; with the two exchanged it is Pi/2 + Pi, the opposite side. The notch
    // therefore follows the drawing direction, and notchDir below selects between the two sides.
    double b = a1 > a2 ? (a1 + a2) / 2 : (a1 + a2) / 2 + Pi;
    const PointXY at = XY(p);
    const PointXY base1 = NotchBaseTowards(p, prev);
    const PointXY base2 = NotchBaseTowards(p, next);
    switch (type) {
      case NotchSingle:
      case NotchTab: {
        // The same notchDir means opposite sides for a single notch and a tab. For a single notch
        // both bases are the point itself, so the shape is a stroke out and back; a tab becomes an
        // open V.
        const bool flag = type == NotchTab ? p.notchDir != 0 : p.notchDir == 0;
        const PointXY tip = Moved(at, q, flag ? b + Pi : b);
        out.insert(out.end(), {base1, tip, base2});
        break;
      }
      case NotchDouble: {
        if (p.notchDir == 0) b += Pi;
        const PointXY t1 = Moved(base1, q, b);
        // The second stroke reuses the offset of the first, which keeps the two parallel and
        // equally long even where the outline bends.
        const PointXY t2{base2.x + (t1.x - base1.x), base2.y + (t1.y - base1.y)};
        out.insert(out.end(), {base1, t1, base1, base2, t2, base2});
        break;
      }
      case NotchDoubleTab: {
        if (p.notchDir != 0) b += Pi;
        // With N of 1 the flat top lies 0.1667 off the point and reaches 0.15 to each side,
        // against 0.25 at the base, so the sides slope inwards.
        const PointXY c = Moved(at, 2 * q / 3, b);
        const double d = Angle(base1, base2);
        const PointXY t1 = Moved(c, 0.15 * N, d - Pi);
        const PointXY t2 = Moved(c, 0.15 * N, d);
        out.insert(out.end(), {base1, t1, t2, base2});
        break;
      }
      default: {  // buttonhole: an X through p
        // Both strokes pass through the point and return to it, so the outline goes on from there.
        const double bp = b + Pi / 4, bm = b - Pi / 4;
        out.insert(out.end(), {at, Moved(at, q, bp), Moved(at, q, bp + Pi), at, Moved(at, q, bm),
                               Moved(at, q, bm + Pi), at});
        break;
      }
    }
  }
  if (kind == PointXarc) {
    // An arc takes three points in a row: this one, its corner in next, and the end after that. If
    // the end is missing, just the notch points are added.
    const PointClass* end = next ? object.NextPoint(next) : nullptr;
    // A notch already ends at the edge of its opening, so the point itself is added only when it
    // has no notch.
    if (end) ArcStepPoints(p, *next, *end, out);
  } else if (type == NotchNone) {
    out.push_back(XY(p));
  }
}

}  // namespace

// Side 1 means towards the previous point, any other value towards the next.
PointXY AbstractGraphics::NotchBase(const ObjectClass& object, const PointClass& p, int side) {
  return NotchBaseTowards(p, side == 1 ? object.PrevPoint(&p) : object.NextPoint(&p));
}

void AbstractGraphics::OutlinePoints(const ObjectClass& object, const PointClass& p,
                                     std::vector<PointXY>& out) {
  // Looks the neighbours up for a single point. The loop in DrawOutline passes them along instead,
  // which avoids a search for every point.
  PointOutline(object, p, object.PrevPoint(&p), object.NextPoint(&p), out);
}

void AbstractGraphics::ArcPoints(const ObjectClass& object, const PointClass& start,
                                 std::vector<PointXY>& out) {
  const PointClass* corner = object.NextPoint(&start);
  const PointClass* end = corner ? object.NextPoint(corner) : nullptr;
  if (corner && end) ArcStepPoints(start, *corner, *end, out);
}

// Without a point the whole outline is drawn and the notch-done bits are cleared. With a point
// just the stretch from it to the next vertex is drawn, including the notches at both ends unless
// an earlier call has drawn them.
void AbstractGraphics::DrawOutline(ObjectClass* object, PointClass* point, const ColorType&,
                                   int xorMode) {
  if (!point) {
    std::vector<PointXY>& points = outlineBuffer;
    points.clear();
    bool open = false;
    // The first point gets the last one as its predecessor, and below the last gets the first as
    // its successor, so notches at the seam are angled like any other.
    const PointClass* prev = object->lastPoint;
    for (PointClass* p = object->firstPoint; p; prev = p, p = p->next) {
      PointOutline(*object, *p, prev, p->next ? p->next : object->firstPoint, points);
      if (p->drawState & DrawNotchDone) p->drawState &= ~DrawNotchDone;  // no needless store
      if (p->kind == PointOpen) open = true;
    }
    if (points.empty()) return;
    // One open point is enough to make the whole outline a chain of lines without fill and without
    // a closing segment.
    if (!open) {
      SetFill(xorMode ? PatternType("NONE") : object->pattern);
      Polygon(static_cast<int>(points.size()), points.data());
    } else {
      for (std::size_t i = 0; i + 1 < points.size(); ++i)
        Line(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
    }
    return;
  }

  std::vector<PointXY> points;
  // The previous vertex only supplies the points that shift the indexes below; no line from it is
  // drawn.
  PointClass* prev = object->PrevVertex(point);
  PointClass* next = object->NextVertex(point);
  if (!prev || !next) return;
  SetXorMode(1);
  OutlinePoints(*object, *prev, points);
  int n = 0, m = 0;
  OutlinePointCount(*prev, n, m);
  const int a = n + m;
  int np = 0, mp = 0, nn = 0, mn = 0;
  OutlinePointCount(*point, np, mp);
  OutlinePointCount(*next, nn, mn);
  OutlinePoints(*object, *point, points);
  OutlinePoints(*object, *next, points);
  // In exclusive-or mode a notch drawn twice would vanish, so finished notches are left out. With
  // a plain prev and next and a single notch on point, a is 1, np is 2 and mp is 1: lines run from
  // index 1 to 4, or from 3 to 4 when the notch is done.
  const int s = (point->drawState & DrawNotchDone) ? a + np : a;
  int e = (next->drawState & DrawNotchDone) ? a + np + mp : a + np + mp + nn;
  // The counts assume complete arcs; an arc without its end yields fewer points, and the limit
  // keeps i + 1 inside the list.
  e = std::min(e, static_cast<int>(points.size()) - 1);
  for (int i = std::max(s, 0); i < e; ++i) {
    const PointXY& u = points[static_cast<std::size_t>(i)];
    const PointXY& v = points[static_cast<std::size_t>(i + 1)];
    Line(u.x, u.y, v.x, v.y);
  }
  // The next partial draw of a neighbouring point relies on these bits; they stay set until a full
  // draw clears them.
  point->drawState |= DrawNotchDone;
  next->drawState |= DrawNotchDone;
}

// ---- point marks and grading arrows

void AbstractGraphics::DrawPointMarks(PointClass* p, ObjectClass* object, int mode) {
  if (!p || !object || !DrawingIfc().IsObjectShown(object)) return;
  const DrawingData& drawing = *CurrentDrawing();
  const bool noHighlight = mode == -1;
  if (noHighlight) mode = 0;
  SetXorMode(1);
  const int markIndex = (p->drawState & DrawPicked)         ? PaletteLightRed
                        : (p->drawState & DrawPickedSecond) ? PaletteLightGreen
                                                            : PaletteLightCyan;
  const ColorType mark = ColorType::FromPalette(markIndex);
  SetColour(mark);
  if ((p->drawState & DrawMarked) && !(p->drawState & DrawMode10)) {
    CrossMark(p->x, p->y, p->kind == 'I' ? 7 : 5);
  } else if (drawing.GetShowVertices()) {
    if (p->kind == 'I') {
      CrossMark(p->x, p->y, 6);
    } else if (p->kind == PointCorner) {
      // The corner's green is temporary: the names and arrows that follow need the mark colour
      // back.
      const ColorType kept = colour;
      SetColour(ColorType::FromPalette(PaletteGreen));
      CrossMark(p->x, p->y, 4);
      SetColour(kept);
    } else {
      CrossMark(p->x, p->y, 4);
    }
  }
  if (IsSelected(*p)) mode = 1;
  const double s = dimTextSize;
  if (drawing.GetShowPointNames() && p->HasName())
    DrawText(p->x + 0.2, p->y, 0, s, s, mode, DimensionFont, p->GetName());
  if (const ArrowPointClass* arrow = p->Arrow()) {
    const int layer = drawing.currentLayer;
    if (!(p->drawState & DrawMode10)) SetColour(ArrowColour());
    if (IsSelected(*p)) mode = 1;
    if (ShowArrowOption1())
      DrawArrowOrMark(p->x, p->y, arrow->GetX(layer), arrow->GetY(layer), 1.0, 1);
    if (ShowArrowOption2())
      DrawText(p->x + 0.8, p->y, 0, s, s, mode, DimensionFont, arrow->GetName());
    // The label is a pair such as "(a,b)". Passing true keeps values that would otherwise be
    // blanked, so neither half goes missing.
    if (ShowArrowOption3()) {
      const AnsiString label = "(" + GradingArrowLabel(*arrow, layer, true) + "," +
                               GradingArrowSecondLabel(*arrow, layer, true) + ")";
      DrawText(p->x + 0.8, p->y - 0.8, 0, s, s, mode, DimensionFont, label);
    }
  }
  if ((p->drawState & DrawMode20) && !noHighlight) {
    const int width = object->GetLineWidth();
    // DrawObject reads the width from the object, so it is raised for the duration of the call and
    // must be put back.
    object->SetLineWidth(width + 1);
    DrawObject(object, mark, 1, p, 0, 0);
    object->SetLineWidth(width);
  }
}

void AbstractGraphics::DrawArrowOrMark(double x, double y, double dx, double dy, double size,
                                       int type) {
  const double ex = x + dx, ey = y + dy;
  // An offset of practically zero has no direction for an arrow, so a fixed mark is drawn instead.
  if (Distance(x, y, ex, ey) < 0.0001 && type == 1) type = 2;
  if (type == 1) {
    DrawArrow(x, y, ex, ey, size, 1);
  } else if (type == 2) {
    // With size 1, h is 0.6: a stem up to 0.6, then two level lines at 0.6 and 1.8 joined by
    // crossing diagonals, 1.2 wide. The offsets dx and dy play no part here.
    const double h = 0.6 * size;
    Line(x, y, x, y + h);
    Line(x - h, y + 3 * h, x + h, y + 3 * h);
    Line(x - h, y + h, x + h, y + h);
    Line(x - h, y + 3 * h, x + h, y + h);
    Line(x - h, y + h, x + h, y + 3 * h);
  }
}

void AbstractGraphics::DrawArrow(double x1, double y1, double x2, double y2, double length,
                                 int style) {
  // Without a length there is no direction, and not even the heads are drawn.
  if (x1 == x2 && y1 == y2) return;
  Line(x1, y1, x2, y2);
  const double a = LineAngle(x1, y1, x2, y2);
  const PointXY p1{x1, y1}, p2{x2, y2};
  // Style 2 adds a head at the start too; the barbs lie 30 degrees to either side of the shaft.
  if (style == 2) {
    for (double side : {Pi / 6, -Pi / 6}) {
      const PointXY h = Moved(p1, length, a + side);
      Line(x1, y1, h.x, h.y);
    }
  }
  for (double side : {Pi / 6, -Pi / 6}) {
    const PointXY h = Moved(p2, length, a + Pi + side);
    Line(x2, y2, h.x, h.y);
  }
}

namespace {

// The offsets of an arrow in display units, walked by size layer from the base.
struct ArrowValues {
  AbstractGraphics& g;
  const ArrowPointClass& arrow;

  double X(int layer) { return g.InchesToDisplay(arrow.GetX(layer)); }
  double Y(int layer) { return g.InchesToDisplay(arrow.GetY(layer)); }
  // One layer nearer to the base size, on either side of it. For the base itself it gives the
  // layer above, so the walks must stop at the base before asking.
  static int Neighbour(int layer) { return layer > BaseSizeLayer ? layer - 1 : layer + 1; }
  double CumulativeX(int layer) {
    double sum = 0;
    // The base layer's own offset is left out: two layers above the base the sum is that layer's X
    // plus the X of the one between, and at the base it is 0.
    for (int l = layer; l != BaseSizeLayer; l = Neighbour(l)) sum += X(l);
    return sum;
  }
  double CumulativeY(int layer) {
    double sum = 0;
    for (int l = layer; l != BaseSizeLayer; l = Neighbour(l)) sum += Y(l);
    return sum;
  }
  double StepX(int layer) {
    return layer == BaseSizeLayer ? 0 : CumulativeX(layer) - CumulativeX(Neighbour(layer));
  }
  double StepY(int layer) {
    return layer == BaseSizeLayer ? 0 : CumulativeY(layer) - CumulativeY(Neighbour(layer));
  }
  double Length(int layer) { return std::hypot(X(layer), Y(layer)); }
  // Degrees in [0, 360).
  double Degrees(int layer) {
    const double x = X(layer), y = Y(layer);
    const double a = (x == 0 && y == 0) ? 0 : NormalizeAngle(std::atan2(y, x));
    return a * 180 / Pi;
  }
  // Blanked in mode 2 where the layer steps as its neighbour does.
  bool SameStep(int layer) {
    // The base is never blanked. The layers next to it are compared with the base's step of 0, so
    // they are blanked when they do not move.
    if (layer == BaseSizeLayer) return false;
    const int n = Neighbour(layer);
    return NearlyEqual(StepX(layer), StepX(n)) && NearlyEqual(StepY(layer), StepY(n));
  }
};

AnsiString DegreesText(double degrees) {
  AnsiString text = AnsiString::Format("%.0f", RoundToPrecision(degrees));
  return TextBeforeDot(text);
}

// Layers outside the 24 size layers read as the nearest one (the walks stay finite).
int SizeLayer(int layer) { return std::clamp(layer, 0, ArrowPointClass::SizeLayers - 1); }

}  // namespace

// First half of the label, by mode: 0 length, 2 step from the neighbouring layer, 3 sum from the
// base, 4 length beyond the base layer's, otherwise the X offset. Unless always is set, modes 0
// and 1 are blank where the arrow has no break, and mode 2 where the step repeats.
AnsiString AbstractGraphics::GradingArrowLabel(const ArrowPointClass& arrow, int layer,
                                               bool always) {
  layer = SizeLayer(layer);
  ArrowValues v{*this, arrow};
  const int mode = ArrowLabelMode();
  if (!always && (mode == 0 || mode == 1) && !arrow.HasBreak(layer)) return AnsiString();
  if (!always && mode == 2 && v.SameStep(layer)) return AnsiString();
  switch (mode) {
    case 0: return FormatArrowValue(v.Length(layer));
    case 2: return FormatArrowValue(v.StepX(layer));
    case 3: return FormatArrowValue(v.CumulativeX(layer));
    case 4: return FormatArrowValue(v.Length(layer) - v.Length(BaseSizeLayer));
    default: return FormatArrowValue(v.X(layer));
  }
}

// Pairs with GradingArrowLabel and follows the same modes, with angles in modes 0 and 4 and Y
// values otherwise. A blank is one space here, not an empty text.
AnsiString AbstractGraphics::GradingArrowSecondLabel(const ArrowPointClass& arrow, int layer,
                                                     bool always) {
  layer = SizeLayer(layer);
  ArrowValues v{*this, arrow};
  const int mode = ArrowLabelMode();
  if (!always && (mode == 0 || mode == 1) && !arrow.HasBreak(layer)) return AnsiString(" ");
  if (!always && mode == 2 && v.SameStep(layer)) return AnsiString(" ");
  switch (mode) {
    case 0: return DegreesText(v.Degrees(layer));
    case 2: return FormatArrowValue(v.StepY(layer));
    case 3: return FormatArrowValue(v.CumulativeY(layer));
    case 4: {
      // The turn from the base layer is brought into 0 to 360: 10 degrees against a base of 350
      // gives -340, which becomes 20.
      double d = std::fmod(v.Degrees(layer) - v.Degrees(BaseSizeLayer), 360.0);
      if (d < 0) d += 360;
      return DegreesText(d);
    }
    default: return FormatArrowValue(v.Y(layer));
  }
}

AnsiString AbstractGraphics::FormatArrowValue(double value) {
  const int mode = FractionMode();
  if (mode >= 1 && mode <= 5) {
    int feet = 0, inches = 0, num = 0, den = 0;
    // The split works on the magnitude, and the sign is passed to the formatter separately.
    SplitFeetInches(std::fabs(value), feet, inches, num, den, FractionDenominator());
    return FormatFeetInches(feet, inches, num, den, value < 0);
  }
  // Mode 6 shows ten times the value; ParseLength divides by ten to undo it.
  if (mode == 6) return FixedText(value * 10);
  return FixedText(value);
}

// Mode 1 takes the default of halves; modes 2 to 5 go down to 32nds.
int AbstractGraphics::FractionDenominator() {
  switch (FractionMode()) {
    case 2: return 4;
    case 3: return 8;
    case 4: return 16;
    case 5: return 32;
    case 6: return 10;
    case 7: return 1;
    default: return 2;
  }
}

double AbstractGraphics::ParseLength(const AnsiString& text) {
  const double v = ParseFeetInches(text);
  return FractionMode() == 6 ? v / 10 : v;
}

// ---- texts

void AbstractGraphics::DrawObjectText(ObjectClass* object, int mode) {
  if (!object || !object->firstPoint) return;
  // Zero size or width would give glyphs without extent, so such texts are not drawn.
  if (object->text.IsEmpty() || object->size == 0 || object->width == 0) return;
  DrawText(object->firstPoint->x, object->firstPoint->y, object->angle, object->size,
           object->width, mode, object->font, object->text);
}

void AbstractGraphics::DrawTextF(double x, double y, double angle, double height, double width,
                                 int mode, const FontTypeClass& font, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // Measuring uses up an argument list, so it works on a copy and the original stays fresh for the
  // second pass.
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text;
  if (n > 0) {
    // One extra character makes room for the terminator, which is cut off again afterwards.
    text.resize(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<std::size_t>(n));
  }
  va_end(args);
  DrawText(x, y, angle, height, width, mode, font, AnsiString(std::move(text)));
}

// Mode 0 paints the glyphs, mode 3 draws them in exclusive-or, and any other mode draws just the
// text's box in exclusive-or.
void AbstractGraphics::DrawText(double x, double y, double angle, double height, double width,
                                int mode, const FontTypeClass& font, const AnsiString& text) {
  if (text.IsEmpty()) return;
  if (mode == 0 || mode == 3) {
    SetXorMode(mode == 3 ? 1 : 0);
    SetLineStyle(0);
    const double c = std::cos(angle), s = std::sin(angle);
    double pos = 0;
    const std::string& t = text.str();
    // NextTextCharacter moves i on, since a character may take more than one byte. pos is the
    // distance along the baseline, so a turned text advances in its own direction.
    for (std::size_t i = 0; i < t.size();)
      pos += DrawTextCharacter(NextTextCharacter(t, i), x + pos * c, y + pos * s, angle, height, width, font);
    return;
  }
  PointXY start, baseEnd, topEnd, topStart;
  if (!TextBox(text, angle, height, width, font, start, baseEnd, topEnd, topStart)) return;
  SetXorMode(1);
  SetLineStyle(HighlightLineStyle);
  const PointXY corners[5] = {baseEnd, topEnd, topStart, start, baseEnd};
  for (int i = 0; i < 4; ++i) {
    Line(x + corners[i].x, y + corners[i].y, x + corners[i + 1].x, y + corners[i + 1].y);
  }
}

// The corners are relative to the text's origin. On false, when there is no measurer, they are
// left unset and must not be used.
bool AbstractGraphics::TextBox(const AnsiString& text, double angle, double height, double width,
                               const FontTypeClass& font, PointXY& start, PointXY& baseEnd,
                               PointXY& topEnd, PointXY& topStart) {
  FontSizeClass* measurer = TheFontSize;
  if (!measurer) return false;
  const double h = measurer->TextHeight(height);
  // The glyphs' advances scale with the width, as they are drawn.
  const double w = measurer->TextWidth(text, std::fabs(width), font);
  start = Rotated(0, 0, angle);
  baseEnd = Rotated(w, 0, angle);
  topEnd = Rotated(w, h, angle);
  topStart = Rotated(0, h, angle);
  return true;
}

double AbstractGraphics::DrawTextCharacter(char32_t c, double x, double y, double angle, double height,
                                           double width, const FontTypeClass& font) {
  FontSizeClass* measurer = TheFontSize;
  const double size = std::fabs(height);
  // Outlines are requested at the text height and then stretched sideways: height 2 with width 1
  // gives 0.5. A height of 0 gives 0 instead of a division by zero.
  const double xScale = size != 0 ? std::fabs(width) / size : 0;
  double advance = 0;
  // Sources are tried in order: the TrueType outline if the font asks for it, the stroked font,
  // then a fallback outline. If none has the character, nothing is drawn and the text does not
  // advance.
  if (font.trueType && measurer && measurer->GlyphOutline(c, size, font, glyphBuffer, advance))
    return DrawGlyphOutline(glyphBuffer, advance, x, y, angle, xScale);
  const BorlandFont* f = SvBorlandFont;
  if (f && f->capHeight != 0 && f->StrokeGlyphOf(c))
    return DrawStrokeChar(c, x, y, angle, height, width, 1.0 / f->capHeight);
  if (measurer && measurer->FallbackOutline(c, size, glyphBuffer, advance))
    return DrawGlyphOutline(glyphBuffer, advance, x, y, angle, xScale);
  return 0;
}

double AbstractGraphics::DrawGlyphOutline(const std::vector<PointXY>& segments, double advance, double x,
                                          double y, double angle, double xScale) {
  const double c = std::cos(angle), s = std::sin(angle);
  // Points come in pairs, one pair per line, so nothing joins one segment to the next.
  for (std::size_t k = 0; k + 1 < segments.size(); k += 2) {
    const double ax = segments[k].x * xScale, ay = segments[k].y;
    const double bx = segments[k + 1].x * xScale, by = segments[k + 1].y;
    Line(x + ax * c - ay * s, y + ax * s + ay * c, x + bx * c - by * s, y + bx * s + by * c);
  }
  return advance * xScale;
}

double AbstractGraphics::DrawStrokeChar(char32_t c, double x, double y, double angle,
                                        double height, double width, double scale) {
  const BorlandFont* f = SvBorlandFont;
  if (!f) return 0;
  const BorlandFont::Glyph* glyph = f->GlyphOf(StrokeFontCode(c));
  if (!glyph) return 0;
  // With scale at one over the cap height, a glyph of cap height comes out exactly as high as the
  // text size.
  const double sx = std::fabs(width) * scale, sy = std::fabs(height) * scale;
  PointXY pen{x, y};
  const std::vector<std::uint8_t>& s = glyph->strokes;
  for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
    // The top bits of a byte pair are the operation: both set draws a line, only the first moves
    // the pen, neither ends the glyph.
    const bool op1 = (s[i] & 0x80) != 0, op2 = (s[i + 1] & 0x80) != 0;
    if (!op1 && !op2) break;  // end of the glyph
    if (!op1) continue;       // (0, 1): skipped
    // Coordinates count from the character's origin, not from the pen: 0x8A, 0x05 moves the pen to
    // (10, 5) in font units.
    const PointXY d = Rotated(Signed7(s[i]) * sx, Signed7(s[i + 1]) * sy, angle);
    const PointXY to{x + d.x, y + d.y};
    if (op2) Line(pen.x, pen.y, to.x, to.y);
    pen = to;
  }
  return glyph->width * scale * std::fabs(width);
}

// ---- dimensions

void AbstractGraphics::DrawDimension(double x1, double y1, double x2, double y2, double x3,
                                     double y3, const char* text, char type, int xorMode) {
  PointXY p1{x1, y1}, p2{x2, y2};
  const PointXY p3{x3, y3};
  // Ordering the points from left to right keeps the angle of the dimension line, and with it the
  // text, from turning upside down.
  if (p2.x < p1.x) std::swap(p1, p2);
  const double s = dimTextSize, g = dimLineOffset, k = extensionOvershoot;
  PointXY e1a, e1b, e2a, e2b, start, end;
  if (type == 'H') {
    // Each extension line has its own direction because the dimension line may lie above one point
    // and below the other.
    const double u1 = p3.y < p1.y ? -Pi / 2 : Pi / 2;
    const double u2 = p3.y < p2.y ? -Pi / 2 : Pi / 2;
    start = {p1.x, p3.y};
    end = {p2.x, p3.y};
    e1a = Moved(p1, s * g, u1);
    e1b = Moved(start, s * k, u1);
    e2a = Moved(p2, s * g, u2);
    e2b = Moved(end, s * k, u2);
  } else if (type == 'V') {
    const double u1 = p3.x < p1.x ? Pi : 0;
    const double u2 = p3.x < p2.x ? Pi : 0;
    start = {p3.x, p1.y};
    end = {p3.x, p2.y};
    e1a = Moved(p1, s * g, u1);
    e1b = Moved(start, s * k, u1);
    e2a = Moved(p2, s * g, u2);
    e2b = Moved(end, s * k, u2);
  } else {
    const double a = Angle(p1, p2);
    double u = a - Pi / 2;
    if (IsLeftTurn(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y)) u += Pi;
    // The distance of the third point from the line through the first two. For (0,0), (4,0) and
    // (1,2) it is 2, which puts the dimension line from (0,2) to (4,2).
    const double d =
        std::fabs(std::sin(Angle(p1, p3) - a) * Distance(p1.x, p1.y, p3.x, p3.y));
    // When the dimension line is closer than the overshoot, the extension lines run through the
    // points by the overshoot to both sides.
    if (s * k > d) {
      e1a = Moved(p1, -s * k, u);
      e1b = Moved(p1, s * k, u);
      e2a = Moved(p2, -s * k, u);
      e2b = Moved(p2, s * k, u);
    } else {
      e1a = Moved(p1, s * g, u);
      e1b = Moved(p1, s * k + d, u);
      e2a = Moved(p2, s * g, u);
      e2b = Moved(p2, s * k + d, u);
    }
    start = Moved(p1, d, u);
    end = Moved(p2, d, u);
  }
  AnsiString label(text ? text : "");
  if (label.IsEmpty()) {
    // A given text replaces the measured length. A length of zero leaves the label empty.
    const double length = AxisDistance(p1.x, p1.y, p2.x, p2.y, type);
    if (length != 0) label = FormatLength(length);
  }
  Line(e1a.x, e1a.y, e1b.x, e1b.y);
  Line(e2a.x, e2a.y, e2b.x, e2b.y);
  DrawDimensionLine(start, end, label, xorMode);
}

void AbstractGraphics::DrawDimensionLine(PointXY p1, PointXY p2, const AnsiString& text,
                                         int xorMode) {
  FontSizeClass* measurer = TheFontSize;
  if (!measurer) return;
  const double s = dimTextSize;
  const double a = Angle(p1, p2);
  const double L = Distance(p1.x, p1.y, p2.x, p2.y);
  // The text's width plus half a text size of space at either end.
  const double T = s + measurer->TextWidth(text, s, DimensionFont);
  const double head = dimArrowSize * s;
  PointXY anchor;
  // With a text size of 1 and a text 3 wide, T is 4. A line of 10 leaves 3 on either side for the
  // arrows, but a line of 5 is below the 6 required, so arrows and text move outside.
  if (2 * s + T > L) {
    // The negative distance steps outwards, two text sizes beyond the end. The text then starts
    // past this point, on the line's extension.
    const PointXY q2 = Moved(p2, -2 * s, a + Pi);
    const PointXY q1 = Moved(p1, -2 * s, a);
    DrawArrow(q2.x, q2.y, p2.x, p2.y, head, 1);
    DrawArrow(q1.x, q1.y, p1.x, p1.y, head, 1);
    anchor = Moved(Moved(q2, -(10.0 / 21) * s, a + Pi / 2), s / 2, a);
  } else {
    const double gap = (L - T) / 2;
    const PointXY i2 = Moved(p2, gap, a + Pi);
    const PointXY i1 = Moved(p1, gap, a);
    DrawArrow(p2.x, p2.y, i2.x, i2.y, head, 1);
    DrawArrow(p1.x, p1.y, i1.x, i1.y, head, 1);
    anchor = Moved(Moved(i1, -(10.0 / 21) * s, a + Pi / 2), s / 2, a);
  }
  // In exclusive-or mode the label appears as its box.
  DrawText(anchor.x, anchor.y, a, s, s, xorMode ? 1 : 0, DimensionFont, text);
}

// The length comes in inches and is converted for metres and centimetres. The plain formats pad to
// six characters, so 5.5 becomes " 5.500" with a leading space.
AnsiString AbstractGraphics::FormatLength(double length) {
  switch (Units()) {
    case 1: return AnsiString::Format("%6.3lf\"", length);
    case 2: {
      int feet = 0, inches = 0, num = 0, den = 0;
      SplitFeetInches(length, feet, inches, num, den, 32);
      return FormatFeetInches(feet, inches, num, den, false);
    }
    case 3: return AnsiString::Format("%6.3lf m", length / InchesPerMetre);
    case 4: return AnsiString::Format("%6.2lf cm", length * 100 / InchesPerMetre);
    default: return AnsiString::Format("%6.3lf", length);
  }
}
