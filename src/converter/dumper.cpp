/*
 * Turns the drawing calls of an entity into an indented text listing on standard output.
 * dumpEntityGeometry hands a draw object to the entity's worldDraw, and the geometry and traits
 * methods print the name of the call they receive, followed by its arguments. Values pass through
 * the toString overloads, which fix the spelling of numbers, ids, colours and enum values, and
 * reach stdout through listingLine and writeLine. The dumpers keep no record of earlier calls: the
 * indent h_ is read but not changed here, so lines appear in call order and pushes and pops do not
 * shift the depth.
 */
#include "converter/dumper.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "foundation/ansistring.h"

namespace {

// Source of the indent. Its length is also the deepest indent that listingLine can give, so the
// cap of 60 there and this size have to change together.
const std::string kBlanks(60, ' ');
// Thirty pairs of dot and blank, 60 characters in all. listingLine cuts its piece at the position
// where the label ends, not from the start, so the dots of successive lines stand under each other
// whatever the label lengths.
const std::string kLeader = [] {
  std::string s;
  for (int i = 0; i < 30; ++i) s += ". ";
  return s;
}();

// A coordinate of a point text: values near zero print as zero (never as "-0.0").
double Coord(double v) { return (v >= -0.051 && v <= 0.051) ? 0.0 : v; }

const char* Pick(int v, std::initializer_list<std::pair<int, const char*>> table) {
  for (const auto& [k, text] : table)
    if (k == v) return text;
  return "???";
}

}  // namespace

// Builds one line without its line break: two blanks per indent level, the label, then a dotted
// leader up to the column where the value starts. With indent 1, label "center" and column 20 the
// label ends at 8, so 12 leader characters follow and the value begins at position 20. An empty
// value gives the label alone, with no leader, which is how headings are made.
std::string listingLine(int indent, const std::string& label, const std::string& value, int column) {
  // A negative indent counts as none. The product is taken in size_t and capped, so indent 40
  // gives 60 blanks, not 80.
  std::size_t blanks = indent <= 0 ? 0 : std::min<std::size_t>(2 * static_cast<std::size_t>(indent), 60);
  std::string line = kBlanks.substr(0, blanks) + label;
  if (value.empty()) return line;
  // Signed on purpose: a label longer than the column has to give a negative gap, where unsigned
  // subtraction would wrap to a huge one.
  long gap = static_cast<long>(column) - static_cast<long>(line.size());
  if (gap > 0) {
    // substr throws when its start lies beyond the end of the string, so the leader is only cut
    // for a line shorter than it.
    if (line.size() < kLeader.size()) line += kLeader.substr(line.size(), static_cast<std::size_t>(gap));
  } else {
    // The label already reaches the column: one blank keeps the value apart from it, and the value
    // starts further right than on other lines.
    line += ' ';
  }
  return line + value;
}

// The line goes out by its length in a single fwrite and is not used as a format, so percent signs
// or zero bytes in a text are written as they are.
void writeLine(int indent, const std::string& label, const std::string& value, int column) {
  std::string line = listingLine(indent, label, value, column) + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
}

// ---------------------------------------------------------------------------- value texts

std::string toString(double v) {
  // Without this, a small negative such as -0.00004 would be formatted as "-0.0000" and trimmed to
  // "-0.0". The window reaches just past half of the last printed digit.
  if (v >= -0.000051 && v <= 0.000051) v = 0.0;
  // Infinity and NaN fail this comparison as well, so they take the exponent form below and skip
  // the trimming of zeros.
  if (std::fabs(v) < 1000000.0) {
    // Four decimals, then trailing zeros are dropped down to one digit after the point: 2.5 goes
    // from "2.5000" to "2.5", and 3 from "3.0000" to "3.0".
    std::string s = AnsiString::Format("%.4f", v).str();
    while (s.size() >= 2 && s.back() == '0' && s[s.size() - 2] != '.') s.pop_back();
    return s;
  }
  // Large values change to exponent form with four decimals and keep their zeros: 1234567 gives
  // "1.2346E+06".
  return AnsiString::Format("%.4E", v).str();
}

// The angle is held in radians and printed in degrees with a "d" behind it, so half of pi reads
// "90.0d". Wrapping a number in CadAngle is what selects this form; a bare double prints
// unconverted.
std::string toString(CadAngle a) { return toString(a.radians * 180.0 / M_PI) + "d"; }
std::string toString(int v) { return AnsiString::Format("%d", v).str(); }
std::string toString(std::int64_t v) { return AnsiString::Format("%" PRId64, v).str(); }
// The # flag puts "0x" before any value but zero: 34 gives "0x22", while 0 gives a plain "0".
std::string toString(CadHex v) { return AnsiString::Format("%#x", v.value).str(); }
std::string toString(bool v) { return v ? "true" : "false"; }
// An empty text becomes a pair of quotes because listingLine treats an empty value as no value and
// would print the label alone.
std::string toString(const std::string& text) { return text.empty() ? "\"\"" : text; }
std::string toString(const char* text) { return toString(std::string(text ? text : "")); }

// Points carry one decimal where single numbers carry up to four, and they have no exponent form:
// (1.24, 0.03) prints as "[1.2 0.0]", and 2000000 stays "2000000.0".
std::string toString(const CadPoint2d& p) { return AnsiString::Format("[%.1f %.1f]", Coord(p.x), Coord(p.y)).str(); }
std::string toString(const CadPoint3d& p) {
  return AnsiString::Format("[%.1f %.1f %.1f]", Coord(p.x), Coord(p.y), Coord(p.z)).str();
}
// Vectors share the point format, so a component of a direction within 0.051 of zero is listed as
// 0.0 and small tilts of a normal do not show.
std::string toString(const CadVector3d& v) { return toString(CadPoint3d(v.x, v.y, v.z)); }
std::string toString(const std::array<double, 4>& r) {
  return AnsiString::Format("[%.1f %.1f %.1f %.1f]", Coord(r[0]), Coord(r[1]), Coord(r[2]), Coord(r[3])).str();
}

// A null class gives "<>", which draw() relies on when there is no entity to name.
std::string toString(const OdRxClass* cls) { return "<" + (cls ? cls->name() : std::string()) + ">"; }
std::string toString(const OdDbHandle& h) {
  std::string v(1, '[');
  v += h.ascii();
  v += ']';
  return v;
}

// Names the object behind an id. Null and erased ids are settled before anything is opened. After
// that the object's kind decides: records, multiline styles and materials give their own name, a
// place holder gives the key it is filed under, and any other object gives its class name in angle
// brackets.
std::string toString(const OdDbObjectId& id) {
  if (id.isNull()) return "Null";
  if (id.isErased()) return "Erased";
  OdDbObject* o = id.safeOpenObject();
  if (auto* rec = OdDbSymbolTableRecord::cast(o)) return rec->getName();
  if (auto* style = OdDbMlineStyle::cast(o)) return style->name;
  if (OdDbPlaceHolder::cast(o)) {
    // The key under which the plot style name dictionary holds the place holder.
    if (OdDbDatabase* db = o->database())
      if (auto* dict = OdDbDictionary::cast(db->getPlotStyleNameDictionaryId().openObject()))
        for (const auto& e : dict->entries())
          if (e.id == id) return e.key;
    // A place holder that no dictionary entry refers to has no name to show. The empty text makes
    // listingLine print the label without leader or value.
    return "";
  }
  if (auto* material = OdDbMaterial::cast(o)) return material->name;
  return toString(o->isA());
}

// The same meaning can arrive as a colour method or as a special ACI index, and both give one
// word: a ByLayer colour and ACI 256 both print "ByLayer". The named cases must therefore be
// tested before the general "ACI n" form.
std::string toString(const OdCmEntityColor& c) {
  const auto m = c.colorMethod();
  const bool aci = m == OdCmEntityColor::kByACI;
  // The index is asked for only when the colour is kept as an ACI number. Otherwise -1 stands in,
  // which matches none of the special indexes below.
  const int index = aci ? c.colorIndex() : -1;
  if (m == OdCmEntityColor::kByLayer || (aci && index == 256)) return "ByLayer";
  if (m == OdCmEntityColor::kByBlock || (aci && index == 0)) return "ByBlock";
  if (m == OdCmEntityColor::kForeground || (aci && index == 7)) return "Foreground";
  if (m == OdCmEntityColor::kNone || (aci && index == 257)) return "None";
  // Narrowed to 16 bits with sign before printing, so an index of 65535 would appear as "ACI -1".
  if (aci) return AnsiString::Format("ACI %d", static_cast<int>(static_cast<std::int16_t>(index))).str();
  if (m == OdCmEntityColor::kByColor)
    return AnsiString::Format("ByColor r%d:g%d:b%d", c.red(), c.green(), c.blue()).str();
  return "???";
}

// Alpha counts only for method 2. Its two ends have names of their own, 0 "Clear" and 255 "Solid";
// anything between is given as a number, such as "ByAlpha 128".
std::string toString(const OdCmTransparency& t) {
  switch (t.method) {
    case 0: return "ByLayer";
    case 1: return "ByBlock";
    case 2:
      if (t.alpha == 0) return "Clear";
      if (t.alpha == 255) return "Solid";
      return AnsiString::Format("ByAlpha %d", t.alpha).str();
    default: return "???";
  }
}

// The three negative values are settings rather than widths and are named one by one. Widths are
// padded to three digits, so 5 gives "kLnWt005" and 25 gives "kLnWt025".
std::string toString(OdDbLineWeight w) {
  const int v = static_cast<int>(w);
  if (v == -3) return "kLnWtByLwDefault";
  if (v == -2) return "kLnWtByBlock";
  if (v == -1) return "kLnWtByLayer";
  static const int kWeights[] = {0, 5, 9, 13, 15, 18, 20, 25, 30, 35, 40, 50, 53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
  for (int k : kWeights)
    if (k == v) return AnsiString::Format("kLnWt%03d", v).str();
  return "???";
}

std::string toString(OdGiArcType t) {
  return Pick(t, {{0, "kOdGiArcSimple"}, {1, "kOdGiArcSector"}, {2, "kOdGiArcChord"}});
}
std::string toString(OdGiFillType t) { return Pick(t, {{1, "kOdGiFillAlways"}, {2, "kOdGiFillNever"}}); }
std::string toString(OdGiOrientationType t) {
  return Pick(t, {{-1, "kOdGiCounterClockwise"}, {0, "kOdGiNoOrientation"}, {1, "kOdGiClockwise"}});
}
std::string toString(OdGiVisibility v) { return Pick(v, {{0, "kOdGiInvisible"}, {1, "kOdGiVisible"}}); }
std::string toString(OdDbPolyline::SegType t) {
  return Pick(t, {{0, "kLine"}, {1, "kArc"}, {2, "kCoincident"}, {3, "kPoint"}, {4, "kEmpty"}});
}
std::string toString(PlotStyleNameType t) {
  return Pick(static_cast<int>(t), {{0, "kPlotStyleNameByLayer"},
                                    {1, "kPlotStyleNameByBlock"},
                                    {2, "kPlotStyleNameIsDictDefault"},
                                    {3, "kPlotStyleNameById"}});
}
// The numbering jumps from 4 to 50, so the values are paired with their names explicitly and
// cannot serve as an index into a list.
std::string toString(MapperProjection p) {
  return Pick(static_cast<int>(p), {{0, "kInheritProjection"},
                                    {1, "kPlanar"},
                                    {2, "kBox"},
                                    {3, "kCylinder"},
                                    {4, "kSphere"},
                                    {50, "kDgnParametric"},
                                    {51, "kDgnPlanar"},
                                    {52, "kDgnCylinder"},
                                    {53, "kDgnCylinderCapped"},
                                    {54, "kDgnSphere"}});
}
std::string toString(MapperTiling t) {
  return Pick(static_cast<int>(t), {{0, "kInheritTiling"}, {1, "kTile"}, {2, "kCrop"}, {3, "kClamp"}, {4, "kMirror"}});
}
std::string toString(MapperAutoTransform t) {
  return Pick(static_cast<int>(t), {{0, "kInheritAutoTransform"}, {1, "kNone"}, {2, "kObject"}, {4, "kModel"}});
}
std::string toString(ShadowFlags f) {
  return Pick(static_cast<int>(f), {{0, "kShadowsCastAndReceive"},
                                    {1, "kShadowsDoesNotCast"},
                                    {2, "kShadowsDoesNotReceive"},
                                    {3, "kShadowsIgnore"}});
}
std::string toString(SelectionFlags f) {
  return Pick(static_cast<int>(f), {{0, "kNoSelectionFlags"}, {1, "kSelectionIgnore"}});
}

// Builds numbered labels such as "Vertex 3". The format has to take exactly one int, because it
// goes to snprintf unchecked; a result longer than 255 characters is cut, not overrun.
std::string toString(const char* format, int v) {
  char buf[256];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}
std::string toString(const char* format, std::int64_t v) {
  // The label formats take one %d: print the number in its place.
  std::string f(format);
  // For "Vertex %d" and 12 the mark is found at 7, so the result is the first seven characters,
  // "12", and whatever follows position 9. A format without the mark is returned unchanged, and
  // only the first mark is replaced.
  std::size_t at = f.find("%d");
  if (at == std::string::npos) return f;
  return f.substr(0, at) + toString(v) + f.substr(at + 2);
}

// ---------------------------------------------------------------------------- geometry

namespace {

// Picks one matrix row in the shape the four-number toString takes, which prints one decimal.
// setMapper uses it; dumpMatrix formats its entries itself to keep more digits.
std::array<double, 4> Row(const CadMatrix3d& m, int r) { return {m.m[r][0], m.m[r][1], m.m[r][2], m.m[r][3]}; }

}  // namespace

void OdGiWorldGeometryDumper::dumpMatrix(int indent, const std::string& label, const CadMatrix3d& m) const {
  for (int r = 0; r < 4; ++r) {
    std::string v = "[";
    for (int c = 0; c < 4; ++c) {
      if (c) v += ' ';
      v += toString(m.m[r][c]);
    }
    writeLine(indent, r == 0 ? std::string() : label, v + "]");
  }
}

// Both overloads print the same heading, and the lines under it show which one was called: a
// matrix here, a normal in the other.
void OdGiWorldGeometryDumper::pushModelTransform(const CadMatrix3d& xfm) {
  writeLine(h_, "pushModelTransform()");
  dumpMatrix(h_ + 1, "xfm", xfm);
}

void OdGiWorldGeometryDumper::pushModelTransform(const CadVector3d& normal) {
  writeLine(h_, "pushModelTransform()");
  writeLine(h_ + 1, "normal", toString(normal));
}

void OdGiWorldGeometryDumper::popModelTransform() { writeLine(h_, "popModelTransform()"); }

void OdGiWorldGeometryDumper::circle(const CadPoint3d& first, const CadPoint3d& second, const CadPoint3d& third) {
  writeLine(h_, "circle()");
  writeLine(h_ + 1, "firstPoint", toString(first));
  writeLine(h_ + 1, "secondPoint", toString(second));
  writeLine(h_ + 1, "thirdPoint", toString(third));
}

void OdGiWorldGeometryDumper::circle(const CadPoint3d& center, double radius, const CadVector3d& normal) {
  writeLine(h_, "circle()");
  writeLine(h_ + 1, "center", toString(center));
  writeLine(h_ + 1, "radius", toString(radius));
  writeLine(h_ + 1, "normal", toString(normal));
}

// The arc type is accepted but not listed in this three-point form; the form with centre and
// radius does list it.
void OdGiWorldGeometryDumper::circularArc(const CadPoint3d& first, const CadPoint3d& second, const CadPoint3d& third,
                                          OdGiArcType) {
  writeLine(h_, "circularArc()");
  writeLine(h_ + 1, "firstPoint", toString(first));
  writeLine(h_ + 1, "secondPoint", toString(second));
  writeLine(h_ + 1, "thirdPoint", toString(third));
}

void OdGiWorldGeometryDumper::circularArc(const CadPoint3d& center, double radius, const CadVector3d& normal,
                                          const CadVector3d& startVector, double sweepAngle, OdGiArcType arcType) {
  writeLine(h_, "circularArc()");
  writeLine(h_ + 1, "center", toString(center));
  writeLine(h_ + 1, "radius", toString(radius));
  writeLine(h_ + 1, "normal", toString(normal));
  writeLine(h_ + 1, "startVector", toString(startVector));
  // Passed as a bare double, so the sweep is listed as the number received: pi shows as "3.1416",
  // without conversion to degrees or a "d".
  writeLine(h_ + 1, "sweepAngle", toString(sweepAngle));
  writeLine(h_ + 1, "arcType", toString(arcType));
}

// The normal is optional and its line is left out when the pointer is null. With null points only
// the vertex lines are missing, whatever n says; otherwise the array must hold n points.
void OdGiWorldGeometryDumper::polyline(int n, const CadPoint3d* points, const CadVector3d* normal,
                                       std::int64_t baseSubEntMarker) {
  writeLine(h_, "polyline()");
  if (normal) writeLine(h_ + 1, "normal", toString(*normal));
  writeLine(h_ + 1, "lBaseSubEntMarker", toString(baseSubEntMarker));
  for (int i = 0; points && i < n; ++i) writeLine(h_ + 1, toString("vertexList[%d]", i), toString(points[i]));
}

void OdGiWorldGeometryDumper::polygon(int n, const CadPoint3d* points) {
  writeLine(h_, "polygon()");
  for (int i = 0; points && i < n; ++i) writeLine(h_ + 1, toString("vertexList[%d]", i), toString(points[i]));
}

void OdGiWorldGeometryDumper::pline(const OdDbPolyline& pl, unsigned fromIndex, unsigned numSegs) {
  writeLine(h_, "pline()");
  // The unsigned arguments are widened to 64 bits to select the int64 overload, which keeps values
  // above 2147483647 positive.
  writeLine(h_ + 1, "fromIndex", toString(static_cast<std::int64_t>(fromIndex)));
  writeLine(h_ + 1, "numSegs", toString(static_cast<std::int64_t>(numSegs)));
  const bool hasWidth = pl.hasWidth();
  writeLine(h_ + 1, "Closed", toString(pl.isClosed()));
  writeLine(h_ + 1, "Has Width", toString(hasWidth));
  // One width for the whole polyline is listed only when the vertices have none of their own;
  // otherwise start and end widths follow at each vertex.
  if (!hasWidth) writeLine(h_ + 1, "ConstantWidth", toString(pl.constantWidth()));
  writeLine(h_ + 1, "Elevation", toString(pl.elevation));
  writeLine(h_ + 1, "Normal", toString(pl.normal()));
  writeLine(h_ + 1, "Thickness", toString(pl.thickness()));
  // The vertices from fromIndex on, never past the last one.
  const unsigned total = pl.numVerts();
  // Zero segments stands for no limit, so the listing then runs to the last vertex.
  const unsigned count = numSegs ? numSegs : total;
  // The distance from fromIndex is compared, not fromIndex + count, because that unsigned sum
  // could wrap. With 5 vertices, fromIndex 3 and numSegs 4, vertices 3 and 4 are listed; a
  // fromIndex of 5 or more lists none.
  for (unsigned k = fromIndex; k < total && k - fromIndex < count; ++k) {
    writeLine(h_ + 1, toString("Vertex %d", static_cast<std::int64_t>(k)));
    const OdDbPolyline::SegType type = pl.segType(k);
    writeLine(h_ + 2, "Segment Type", toString(type));
    writeLine(h_ + 2, "Point", toString(pl.getPointAt2d(k)));
    if (hasWidth) {
      double startWidth = 0, endWidth = 0;
      pl.getWidthsAt(k, startWidth, endWidth);
      writeLine(h_ + 2, "Start Width", toString(startWidth));
      writeLine(h_ + 2, "End Width", toString(endWidth));
    }
    const double bulge = pl.getBulgeAt(k);
    writeLine(h_ + 2, "Bulge", toString(bulge));
    // A bulge is the tangent of a quarter of the arc's included angle, hence four times its
    // arctangent. A bulge of 1 gives "180.0d", and a negative bulge gives a negative angle.
    if (type == OdDbPolyline::kArc) writeLine(h_ + 2, "Bulge Angle", toString(CadAngle{4 * std::atan(bulge)}));
  }
}

void OdGiWorldGeometryDumper::mesh(int rows, int columns, const CadPoint3d* vertices, const OdGiEdgeData* edgeData,
                                   const OdGiFaceData* faceData, const OdGiVertexData* vertexData) {
  writeLine(h_, "mesh()");
  writeLine(h_ + 1, "numRows", toString(rows));
  writeLine(h_ + 1, "numColumns", toString(columns));
  // An empty or negative dimension makes all the counts below zero. Without the test, 0 rows by 0
  // columns would give (-1) * (-1) = 1 face, and face data would be read for a mesh that has none.
  const int n = rows > 0 && columns > 0 ? rows * columns : 0;
  for (int i = 0; vertices && i < n; ++i) writeLine(h_ + 1, toString("Vertex %d", i), toString(vertices[i]));
  dumpVertexData(vertexData, n);
  // Faces are the cells between neighbouring rows and columns, and edges run along rows and then
  // along columns. A mesh of 3 rows and 4 columns has 12 vertices, 2 * 3 = 6 faces and 3 * 3 + 2 *
  // 4 = 17 edges, and the optional arrays must be that long.
  dumpFaceData(faceData, n ? (rows - 1) * (columns - 1) : 0);
  dumpEdgeData(edgeData, n ? (columns - 1) * rows + (rows - 1) * columns : 0);
}

// The face list is a run of entries, each a count followed by that many vertex indexes; a negative
// count marks a hole. The list 4 0 1 2 3 -3 4 5 6 of size 9 prints "Face 0" with {0 1 2 3} and
// "Hole 0" with {4 5 6}, and leaves 1 face and 7 edges for the data dumps at the end.
void OdGiWorldGeometryDumper::shell(int numVertices, const CadPoint3d* vertices, int faceListSize,
                                    const std::int32_t* faceList, const OdGiEdgeData* edgeData,
                                    const OdGiFaceData* faceData, const OdGiVertexData* vertexData) {
  writeLine(h_, "shell()");
  writeLine(h_ + 1, "numVertices", toString(numVertices));
  writeLine(h_ + 1, "faceListSize", toString(faceListSize));
  for (int i = 0; vertices && i < numVertices; ++i) writeLine(h_ + 1, toString("Vertex %d", i), toString(vertices[i]));
  int faces = 0, holes = 0;
  long edges = 0;
  for (int i = 0; faceList && i < faceListSize;) {
    const std::int32_t n = faceList[i];
    // Widened before the sign is turned: the most negative 32-bit count has no positive
    // counterpart in 32 bits.
    const long count = n < 0 ? -static_cast<long>(n) : n;
    // An entry whose indexes run past the stated size ends the list.
    if (count > faceListSize - i - 1) break;
    std::string v = "{";
    for (long k = 0; k < count; ++k) {
      if (k) v += ' ';
      v += toString(static_cast<int>(faceList[i + 1 + k]));
    }
    v += "}";
    if (n < 0)
      writeLine(h_ + 1, toString("Hole %d", holes++), v);
    else
      writeLine(h_ + 1, toString("Face %d", faces++), v);
    // A closed contour has as many edges as vertices, and those of holes count too.
    edges += count;
    // Steps over the count and its indexes. Even an entry with count 0 moves on by one, so the
    // loop cannot stand still.
    i += static_cast<int>(count) + 1;
  }
  dumpVertexData(vertexData, numVertices);
  // Only entries with a positive count were added to faces, so face data is indexed without the
  // holes, while edge data covers both.
  dumpFaceData(faceData, faces);
  dumpEdgeData(edgeData, static_cast<int>(edges));
}

void OdGiWorldGeometryDumper::text(const CadPoint3d& position, const CadVector3d& normal, const CadVector3d& direction,
                                   const char* msg, int length, bool raw, const OdGiTextStyle* style) {
  std::string s;
  // Copying stops at length or at the first zero byte, whichever comes first, so msg need not be
  // terminated when length is exact. A null msg gives an empty text, listed as two quotes.
  for (int i = 0; msg && i < length && msg[i] != '\0'; ++i) s += msg[i];
  writeLine(h_, "text()");
  writeLine(h_ + 1, "position", toString(position));
  writeLine(h_ + 1, "normal", toString(normal));
  writeLine(h_ + 1, "direction", toString(direction));
  writeLine(h_ + 1, "msg", toString(s));
  writeLine(h_ + 1, "length", toString(length));
  writeLine(h_ + 1, "raw", toString(raw));
  writeLine(h_ + 1, "Text Style");
  // Without a style the heading above stands alone.
  if (!style) return;
  writeLine(h_ + 2, "Typeface", toString(style->typeface));
  writeLine(h_ + 2, "Character Set", toString(style->charset));
  writeLine(h_ + 2, "Bold", toString(style->bold));
  writeLine(h_ + 2, "Italic", toString(style->italic));
  writeLine(h_ + 2, "Font Pitch and Family", toString(CadHex{static_cast<std::uint32_t>(style->pitchAndFamily)}));
}

void OdGiWorldGeometryDumper::text(const CadPoint3d& position, const CadVector3d& normal, const CadVector3d& direction,
                                   double height, double width, double oblique, const std::string& msg) {
  writeLine(h_, "text()");
  writeLine(h_ + 1, "position", toString(position));
  writeLine(h_ + 1, "normal", toString(normal));
  writeLine(h_ + 1, "direction", toString(direction));
  writeLine(h_ + 1, "height", toString(height));
  writeLine(h_ + 1, "width", toString(width));
  // The slant arrives in radians and is listed in degrees, unlike the plain numbers around it.
  writeLine(h_ + 1, "oblique", toString(CadAngle{oblique}));
  writeLine(h_ + 1, "msg", toString(msg));
}

void OdGiWorldGeometryDumper::xline(const CadPoint3d& first, const CadPoint3d& second) {
  writeLine(h_, "xline()");
  writeLine(h_ + 1, "firstPoint", toString(first));
  writeLine(h_ + 1, "secondPoint", toString(second));
}

void OdGiWorldGeometryDumper::ray(const CadPoint3d& base, const CadPoint3d& through) {
  writeLine(h_, "ray()");
  writeLine(h_ + 1, "basePoint", toString(base));
  writeLine(h_ + 1, "throughPoint", toString(through));
}

// Each list is preceded by its own size and walked by that size, so differing numbers of points,
// knots and weights do no harm here. Weights are listed for rational curves only, even if a plain
// curve carries some.
void OdGiWorldGeometryDumper::nurbs(const OdGiNurbsCurve& c) {
  writeLine(h_, "nurbs()");
  writeLine(h_ + 1, "Degree", toString(c.degree));
  writeLine(h_ + 1, "Rational", toString(c.rational));
  writeLine(h_ + 1, "Periodic", toString(c.periodic));
  writeLine(h_ + 1, "Number of control points", toString(static_cast<int>(c.controlPoints.size())));
  for (std::size_t i = 0; i < c.controlPoints.size(); ++i)
    writeLine(h_ + 1, toString("Control Point %d", static_cast<int>(i)), toString(c.controlPoints[i]));
  writeLine(h_ + 1, "Number of Knots", toString(static_cast<int>(c.knots.size())));
  for (std::size_t i = 0; i < c.knots.size(); ++i)
    writeLine(h_ + 1, toString("Knot %d", static_cast<int>(i)), toString(c.knots[i]));
  if (c.rational) {
    writeLine(h_ + 1, "Number of Weights", toString(static_cast<int>(c.weights.size())));
    for (std::size_t i = 0; i < c.weights.size(); ++i)
      writeLine(h_ + 1, toString("Weight %d", static_cast<int>(i)), toString(c.weights[i]));
  }
}

void OdGiWorldGeometryDumper::ellipArc(const OdGiEllipArc& a, const CadPoint3d* endPointOverrides, OdGiArcType) {
  writeLine(h_, "ellipArc()");
  writeLine(h_, "Center", toString(a.center));
  writeLine(h_, "Major Axis", toString(a.majorAxis));
  writeLine(h_, "Minor Axis", toString(a.minorAxis));
  writeLine(h_, "Major Radius", toString(a.majorRadius));
  writeLine(h_, "Minor Radius", toString(a.minorRadius));
  writeLine(h_, "Start Angle", toString(CadAngle{a.startAngle}));
  writeLine(h_, "End Angle", toString(CadAngle{a.endAngle}));
  writeLine(h_, "Normal", toString(a.normal));
  // Overrides are a pair, start then end, and replace the arc's own end points in the listing.
  // Without them, each point of the arc is listed only if its flag says it is set.
  if (endPointOverrides) {
    writeLine(h_ + 1, "Start Point Override", toString(endPointOverrides[0]));
    writeLine(h_ + 1, "End Point Override", toString(endPointOverrides[1]));
  } else {
    if (a.hasStartPoint) writeLine(h_ + 1, "Start Point", toString(a.startPoint));
    if (a.hasEndPoint) writeLine(h_ + 1, "End Point", toString(a.endPoint));
  }
}

// Names the class of the nested drawable and does not descend into it. A null drawable, or one
// without an entity, is listed as "<>".
void OdGiWorldGeometryDumper::draw(const OdGiDrawable* drawable) {
  const OdRxClass* cls = drawable && drawable->entity ? drawable->entity->isA() : nullptr;
  writeLine(h_, "draw()", toString(cls));
}

void OdGiWorldGeometryDumper::pushClipBoundary(const OdGiClipBoundary& b) {
  writeLine(h_, "pushClipBoundary()");
  writeLine(h_ + 1, "Normal", toString(b.normal));
  writeLine(h_ + 1, "Origin", toString(b.point));
  writeLine(h_ + 1, "Clip Boundary");
  for (std::size_t i = 0; i < b.points.size(); ++i)
    writeLine(h_ + 2, toString("Point %d", static_cast<int>(i)), toString(b.points[i]));
  dumpMatrix(h_ + 1, "Model Space to Clip Space", b.xToClipSpace);
  dumpMatrix(h_ + 1, "Block Space to Clip Space", b.inverseBlockRefXForm);
  // Both distances are listed whether or not their clipping is enabled; the flags further down
  // tell if they apply.
  writeLine(h_ + 1, "Front Clip Distance", toString(b.frontClipZ));
  writeLine(h_ + 1, "Back Clip Distance", toString(b.backClipZ));
  writeLine(h_ + 1, "Front Clip Enabled", toString(b.clippingFront));
  writeLine(h_ + 1, "DrawBoundary", toString(b.drawBoundary));
  writeLine(h_ + 1, "Back Clip Enabled", toString(b.clippingBack));
}

void OdGiWorldGeometryDumper::popClipBoundary() { writeLine(h_, "popClipBoundary()"); }

// The array parameter is only a pointer to the compiler, so the caller has to supply two points
// and a null is not checked.
void OdGiWorldGeometryDumper::worldLine(const CadPoint3d points[2]) {
  writeLine(h_, "worldLine()");
  writeLine(h_ + 1, "points[0]", toString(points[0]));
  writeLine(h_ + 1, "points[1]", toString(points[1]));
}

// Only the placement is listed. The pixels are an unnamed parameter and leave no trace in the
// output.
void OdGiWorldGeometryDumper::image(const OdGiImageBGRA32&, const CadPoint3d& origin, const CadVector3d& u,
                                    const CadVector3d& v) {
  writeLine(h_, "image()");
  writeLine(h_ + 1, "origin", toString(origin));
  writeLine(h_ + 1, "uVec", toString(u));
  writeLine(h_ + 1, "vVec", toString(v));
}

void OdGiWorldGeometryDumper::edge(int numCurves) {
  writeLine(h_, "edge()");
  writeLine(h_ + 1, "numCurves", toString(numCurves));
}

// Five parallel arrays share the length n, and a null one is skipped. Output is grouped by array,
// not by point: all positions first, then all colours, and so on, with the index in the label to
// match them up.
void OdGiWorldGeometryDumper::polypoint(int n, const CadPoint3d* points, const OdCmEntityColor* colors,
                                        const OdCmTransparency* transparency, const CadVector3d* normals,
                                        const std::int64_t* subEntMarkers, int pointSize) {
  writeLine(h_, "polypoint()");
  for (int i = 0; points && i < n; ++i) writeLine(h_ + 1, toString("vertexList[%d]", i), toString(points[i]));
  for (int i = 0; colors && i < n; ++i) writeLine(h_ + 1, toString("pColors[%d]", i), toString(colors[i]));
  for (int i = 0; transparency && i < n; ++i)
    writeLine(h_ + 1, toString("pTransparency[%d]", i), toString(transparency[i]));
  for (int i = 0; normals && i < n; ++i) writeLine(h_ + 1, toString("pNormals[%d]", i), toString(normals[i]));
  for (int i = 0; subEntMarkers && i < n; ++i)
    writeLine(h_ + 1, toString("pSubEntMarkers[%d]", i), toString(subEntMarkers[i]));
  writeLine(h_ + 1, "nPointSize", toString(pointSize));
}

void OdGiWorldGeometryDumper::rowOfDots(int n, const CadPoint3d& start, const CadVector3d& dirToNext) {
  writeLine(h_, "rowOfDots()");
  writeLine(h_ + 1, "numPoints", toString(n));
  writeLine(h_ + 1, "startPoint", toString(start));
  writeLine(h_ + 1, "dirToNext", toString(dirToNext));
}

void OdGiWorldGeometryDumper::setExtents(const CadPoint3d* newExtents) {
  writeLine(h_, "setExtents()");
  // A null pointer leaves the bare heading. Otherwise two points are read, the minimum first.
  if (!newExtents) return;
  writeLine(h_ + 1, "Min Extents", toString(newExtents[0]));
  writeLine(h_ + 1, "Max Extents", toString(newExtents[1]));
}

void OdGiWorldGeometryDumper::startAttributesSegment() { writeLine(h_, "startAttributesSegment()"); }

// The count comes from the caller, since the data holds plain pointers without lengths; each array
// present must have that many elements. A vertex gets its numbered line even when no array has
// anything to say about it.
void OdGiWorldGeometryDumper::dumpVertexData(const OdGiVertexData* d, int count) const {
  if (!d) return;
  writeLine(h_ + 1, "Additional Vertex Data");
  writeLine(h_ + 2, "Orientation", toString(d->orientation));
  for (int i = 0; i < count; ++i) {
    writeLine(h_ + 2, toString("Vertex %d", i));
    if (d->normals) writeLine(h_ + 3, "Normal", toString(d->normals[i]));
    if (d->trueColors) writeLine(h_ + 3, "TrueColor", toString(d->trueColors[i]));
  }
}

void OdGiWorldGeometryDumper::dumpFaceData(const OdGiFaceData* d, int count) const {
  if (!d) return;
  writeLine(h_ + 1, "Additional Face Data");
  for (int i = 0; i < count; ++i) {
    writeLine(h_ + 2, toString("Face %d", i));
    // The cast selects the int overload, so the colour is listed as an index and not by a name
    // such as "ByLayer".
    if (d->colors) writeLine(h_ + 3, "Color", toString(static_cast<int>(d->colors[i])));
    if (d->layerIds) writeLine(h_ + 3, "Layer", toString(d->layerIds[i]));
    if (d->normals) writeLine(h_ + 3, "Normal", toString(d->normals[i]));
    if (d->trueColors) writeLine(h_ + 3, "TrueColor", toString(d->trueColors[i]));
    if (d->visibility) writeLine(h_ + 3, "Visibility", toString(static_cast<OdGiVisibility>(d->visibility[i])));
  }
}

// Works like the face data, with edges numbered in one sequence across the whole mesh or shell.
// Visibility is stored as a raw number and cast to its enum so that toString can name it.
void OdGiWorldGeometryDumper::dumpEdgeData(const OdGiEdgeData* d, int count) const {
  if (!d) return;
  writeLine(h_ + 1, "Additional Edge Data");
  for (int i = 0; i < count; ++i) {
    writeLine(h_ + 2, toString("Edge %d", i));
    if (d->colors) writeLine(h_ + 3, "Color", toString(static_cast<int>(d->colors[i])));
    if (d->layerIds) writeLine(h_ + 3, "Layer", toString(d->layerIds[i]));
    if (d->trueColors) writeLine(h_ + 3, "TrueColor", toString(d->trueColors[i]));
    if (d->visibility) writeLine(h_ + 3, "Visibility", toString(static_cast<OdGiVisibility>(d->visibility[i])));
  }
}

// ---------------------------------------------------------------------------- traits

void OdGiSubEntityTraitsDumper::header(const char* name) const { writeLine(h_, std::string(name) + "()"); }

// Lists the bare index, so 256 appears as "256"; setTrueColor goes through the colour toString and
// would print "ByLayer" for it.
void OdGiSubEntityTraitsDumper::setColor(int colorIndex) {
  header("setColor");
  writeLine(h_ + 1, "Color Index", toString(colorIndex));
}
void OdGiSubEntityTraitsDumper::setTrueColor(const OdCmEntityColor& color) {
  header("setTrueColor");
  writeLine(h_ + 1, "TrueColor", toString(color));
}
// The id is resolved by toString, so the listing shows the layer's name, or "Null" or "Erased"
// when there is nothing to open.
void OdGiSubEntityTraitsDumper::setLayer(OdDbObjectId layer) {
  header("setLayer");
  writeLine(h_ + 1, "Layer", toString(layer));
}
void OdGiSubEntityTraitsDumper::setLineType(OdDbObjectId linetype) {
  header("setLineType");
  writeLine(h_ + 1, "Linetype", toString(linetype));
}
void OdGiSubEntityTraitsDumper::setSelectionMarker(std::int64_t marker) {
  header("setSelectionMarker");
  writeLine(h_ + 1, "markerId", toString(marker));
}
void OdGiSubEntityTraitsDumper::setFillType(OdGiFillType fill) {
  header("setFillType");
  writeLine(h_ + 1, "fillType", toString(fill));
}
// The weight comes in as a plain int; the cast selects the overload that prints the symbolic name,
// so 25 is listed as "kLnWt025".
void OdGiSubEntityTraitsDumper::setLineWeight(int weight) {
  header("setLineWeight");
  writeLine(h_ + 1, "lineWeight", toString(static_cast<OdDbLineWeight>(weight)));
}
void OdGiSubEntityTraitsDumper::setLineTypeScale(double scale) {
  header("setLineTypeScale");
  writeLine(h_ + 1, "lineTypeScale", toString(scale));
}
void OdGiSubEntityTraitsDumper::setThickness(double thickness) {
  header("setThickness");
  writeLine(h_ + 1, "thickness", toString(thickness));
}
void OdGiSubEntityTraitsDumper::setPlotStyleName(int type, OdDbObjectId id) {
  header("setPlotStyleName");
  writeLine(h_ + 1, "plotStyleNameType", toString(static_cast<PlotStyleNameType>(type)));
  // Type 3 is kPlotStyleNameById, the one case in which the id is listed; for the others it is
  // ignored.
  if (type == 3) writeLine(h_ + 1, "Plot Style Name", toString(id));
}
void OdGiSubEntityTraitsDumper::setMaterial(OdDbObjectId material) {
  header("setMaterial");
  writeLine(h_ + 1, "setMaterial", toString(material));
}
// A null mapper is an ordinary call that switches mapping off: "mapperEnabled" is then false and
// nothing else is listed.
void OdGiSubEntityTraitsDumper::setMapper(const OdGiMapper* mapper) {
  header("setMapper");
  writeLine(h_ + 1, "mapperEnabled", toString(mapper != nullptr));
  if (!mapper) return;
  writeLine(h_ + 2, "projection", toString(static_cast<MapperProjection>(mapper->projection)));
  writeLine(h_ + 2, "uTiling", toString(static_cast<MapperTiling>(mapper->uTiling)));
  writeLine(h_ + 2, "vTiling", toString(static_cast<MapperTiling>(mapper->vTiling)));
  writeLine(h_ + 2, "autoTransform", toString(static_cast<MapperAutoTransform>(mapper->autoTransform)));
  // Each matrix row gets the same label and one decimal per entry, coarser than dumpMatrix.
  for (int r = 0; r < 4; ++r) writeLine(h_ + 2, "transform", toString(Row(mapper->transform, r)));
}
void OdGiSubEntityTraitsDumper::setVisualStyle(OdDbObjectId style) {
  header("setVisualStyle");
  writeLine(h_ + 1, "setVisualStyle", toString(style));
}
void OdGiSubEntityTraitsDumper::setTransparency(const OdCmTransparency& t) {
  header("setTransparency");
  writeLine(h_ + 1, "setTransparency", toString(t));
}
void OdGiSubEntityTraitsDumper::setDrawFlags(std::uint32_t flags) {
  header("setDrawFlags");
  // Formatted here and not through CadHex: digits are upper case and zero keeps its prefix, giving
  // "0x0".
  writeLine(h_ + 1, "setDrawFlags", AnsiString::Format("0x%X", flags).str());
}
void OdGiSubEntityTraitsDumper::setSelectionGeom(bool on) {
  header("setSelectionGeom");
  writeLine(h_ + 1, "setSelectionGeom", toString(on));
}
void OdGiSubEntityTraitsDumper::setShadowFlags(int flags) {
  header("setShadowFlags");
  writeLine(h_ + 1, "setShadowFlags", toString(static_cast<ShadowFlags>(flags)));
}
void OdGiSubEntityTraitsDumper::setSectionable(bool on) {
  header("setSectionable");
  writeLine(h_ + 1, "setSectionable", toString(on));
}
void OdGiSubEntityTraitsDumper::setSelectionFlags(int flags) {
  header("setSelectionFlags");
  writeLine(h_ + 1, "setSelectionFlags", toString(static_cast<SelectionFlags>(flags)));
}

// Runs one entity's drawing code against the dumpers, one level deeper than the caller's indent.
// The context is tied to the entity's database and must be set before worldDraw is called. Both
// objects live on the stack, the context declared first so that it outlives the draw object
// pointing to it; neither may be kept after the call.
void dumpEntityGeometry(const OdDbEntity& entity, int indent) {
  OdGiContextDumper context(entity.database());
  OdGiWorldDrawDumper wd(indent + 1);
  wd.setContext(&context);
  entity.worldDraw(&wd);
}
