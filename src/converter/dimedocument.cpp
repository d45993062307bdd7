// The only unit that includes the DXF library's headers.
#include "converter/dimedocument.h"

#include <dime/Input.h>
#include <dime/Layer.h>
#include <dime/Model.h>
#include <dime/Output.h>
#include <dime/State.h>
#include <dime/entities/Arc.h>
#include <dime/entities/Block.h>
#include <dime/entities/Circle.h>
#include <dime/entities/Entity.h>
#include <dime/entities/Insert.h>
#include <dime/entities/Line.h>
#include <dime/entities/Polyline.h>
#include <dime/entities/Spline.h>
#include <dime/entities/Text.h>
#include <dime/entities/Vertex.h>
#include <dime/records/Record.h>
#include <dime/sections/BlocksSection.h>
#include <dime/sections/EntitiesSection.h>
#include <dime/sections/HeaderSection.h>
#include <dime/sections/TablesSection.h>
#include <dime/tables/LayerTable.h>
#include <dime/tables/Table.h>
#include <dime/util/Linear.h>

#include <stdio.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "cad/cadbase.h"
#include "cad/codepages.h"
#include "foundation/atomicfile.h"

namespace {

constexpr double kPi = 3.141592653589793;

const dimeEntity* Ent(void* e) { return static_cast<const dimeEntity*>(e); }

DxfKind KindOf(const char* name) {
  if (!name) return DxfKind::Other;
  if (std::strcmp(name, "POLYLINE") == 0) return DxfKind::Polyline;
  if (std::strcmp(name, "TEXT") == 0) return DxfKind::Text;
  if (std::strcmp(name, "LINE") == 0) return DxfKind::Line;
  if (std::strcmp(name, "CIRCLE") == 0) return DxfKind::Circle;
  if (std::strcmp(name, "ARC") == 0) return DxfKind::Arc;
  if (std::strcmp(name, "SPLINE") == 0) return DxfKind::Spline;
  return DxfKind::Other;
}

// The library reads a number beyond its single precision as the greatest one it holds: such a
// value stands for a number out of range, and is given as an infinity of its sign.
double Value(float v) {
  if (std::fabs(v) >= std::numeric_limits<float>::max()) return v < 0 ? -HUGE_VAL : HUGE_VAL;
  return v;
}

// A computed value in the library's single precision; beyond it an infinity of its sign.
double Single(double v) {
  if (std::isnan(v)) return v;
  if (std::fabs(v) > std::numeric_limits<float>::max()) return v < 0 ? -HUGE_VAL : HUGE_VAL;
  return static_cast<float>(v);
}

// The counter-clockwise turn from angle start to angle end, in (0, 360]: one angle for both is
// the whole circle, as the reading scripts draw it.
double SpanDegrees(double start, double end) {
  const double span = std::fmod(end - start, 360.0);
  return span > 0 ? span : span + 360;
}

}  // namespace

// ---- placement by the inserts the entity was reached through ----

void DxfEntityView::Place(float x, float y, double& ox, double& oy) const {
  if (!matrix_) {
    ox = Value(x);
    oy = Value(y);
    return;
  }
  // Placed values keep the library's single precision.
  const double* m = matrix_;
  const double vx = Value(x), vy = Value(y);
  ox = Single(m[0] * vx + m[1] * vy + m[3]);
  oy = Single(m[4] * vx + m[5] * vy + m[7]);
}

void DxfEntityView::PlaceDirection(double angle, double& out) const {
  if (!matrix_) {
    out = angle;
    return;
  }
  double c = std::cos(angle), s = std::sin(angle);
  double x = matrix_[0] * c + matrix_[1] * s;
  double y = matrix_[4] * c + matrix_[5] * s;
  out = (x == 0 && y == 0) ? angle : static_cast<float>(std::atan2(y, x));
}

double DxfEntityView::ScaleX() const { return matrix_ ? std::hypot(matrix_[0], matrix_[4]) : 1.0; }
double DxfEntityView::ScaleY() const { return matrix_ ? std::hypot(matrix_[1], matrix_[5]) : 1.0; }
bool DxfEntityView::Mirrored() const {
  return matrix_ && matrix_[0] * matrix_[5] - matrix_[1] * matrix_[4] < 0;
}

// ---- values ----

const char* DxfEntityView::Name() const { return Ent(entity_)->getEntityName(); }
int DxfEntityView::Color() const { return Ent(entity_)->getColorNumber(); }

int DxfEntityView::TrueColor() const {
  // The library keeps group 420 as a record of its own, read as text.
  const dimeRecord* r = const_cast<dimeEntity*>(Ent(entity_))->findRecord(420);
  if (!r) return -1;
  dimeParam p;
  r->getValue(p);
  long long v = 0;
  switch (r->typeId()) {
    case dimeBase::dimeStringRecordType: {
      if (!p.string_data) return -1;
      char* end = nullptr;
      v = std::strtoll(p.string_data, &end, 10);
      if (end == p.string_data) return -1;
      break;
    }
    case dimeBase::dimeInt32RecordType: v = p.int32_data; break;
    case dimeBase::dimeInt16RecordType: v = p.int16_data; break;
    default: return -1;
  }
  // As the project's own reader takes it: a number of the int range, its low three bytes.
  return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX) & 0xFFFFFF);
}
std::string DxfEntityView::LayerName() const {
  const char* name = Ent(entity_)->getLayerName();
  std::string layer = name && *name ? name : "0";
  if (layer == "0" && referenceLayer_ && *referenceLayer_) layer = referenceLayer_;
  return DecodeDxfText(layer, codePage_, utf8_);
}

static dimePolyline* Poly(void* e) { return static_cast<dimePolyline*>(e); }
static const dimeText* Txt(void* e) { return static_cast<const dimeText*>(e); }
static const dimeLine* Ln(void* e) { return static_cast<const dimeLine*>(e); }
static const dimeCircle* Circ(void* e) { return static_cast<const dimeCircle*>(e); }
static const dimeArc* Arc(void* e) { return static_cast<const dimeArc*>(e); }
static const dimeSpline* Spl(void* e) { return static_cast<const dimeSpline*>(e); }

int DxfEntityView::PolyCount() const { return Poly(entity_)->getNumCoordVertices(); }

double DxfEntityView::PolyX(int i) const {
  const dimeVertex* v = Poly(entity_)->getCoordVertex(i);
  double x, y;
  Place(v->getCoords()[0], v->getCoords()[1], x, y);
  return x;
}

double DxfEntityView::PolyY(int i) const {
  const dimeVertex* v = Poly(entity_)->getCoordVertex(i);
  double x, y;
  Place(v->getCoords()[0], v->getCoords()[1], x, y);
  return y;
}

bool DxfEntityView::HasTextString() const { return Txt(entity_)->getTextString() != nullptr; }
std::string DxfEntityView::TextString() const {
  const char* s = Txt(entity_)->getTextString();
  return s ? DecodeDxfText(s, codePage_, utf8_) : std::string();
}

double DxfEntityView::TextX() const {
  dimeVec3f o;
  Txt(entity_)->getOrigin(o);
  double x, y;
  Place(o[0], o[1], x, y);
  return x;
}

double DxfEntityView::TextY() const {
  dimeVec3f o;
  Txt(entity_)->getOrigin(o);
  double x, y;
  Place(o[0], o[1], x, y);
  return y;
}

double DxfEntityView::TextHeight() const { return Value(Txt(entity_)->getHeight()) * ScaleY(); }
double DxfEntityView::TextWidth() const { return Value(Txt(entity_)->getWidth()) * ScaleX(); }

double DxfEntityView::TextAngle() const {
  double a = Txt(entity_)->getRotation() * kPi / 180;
  double out;
  PlaceDirection(a, out);
  return out;
}

double DxfEntityView::LineX(int i) const {
  const dimeVec3f& v = Ln(entity_)->getCoords(i);
  double x, y;
  Place(v[0], v[1], x, y);
  return x;
}

double DxfEntityView::LineY(int i) const {
  const dimeVec3f& v = Ln(entity_)->getCoords(i);
  double x, y;
  Place(v[0], v[1], x, y);
  return y;
}

double DxfEntityView::CircleX() const {
  const dimeVec3f& c = Circ(entity_)->getCenter();
  double x, y;
  Place(c[0], c[1], x, y);
  return x;
}

double DxfEntityView::CircleY() const {
  const dimeVec3f& c = Circ(entity_)->getCenter();
  double x, y;
  Place(c[0], c[1], x, y);
  return y;
}

double DxfEntityView::CircleRadius() const { return Value(Circ(entity_)->getRadius()) * ScaleX(); }

double DxfEntityView::ArcX() const {
  dimeVec3f c;
  Arc(entity_)->getCenter(c);
  double x, y;
  Place(c[0], c[1], x, y);
  return x;
}

double DxfEntityView::ArcY() const {
  dimeVec3f c;
  Arc(entity_)->getCenter(c);
  double x, y;
  Place(c[0], c[1], x, y);
  return y;
}

double DxfEntityView::ArcRadius() const { return Value(Arc(entity_)->getRadius()) * ScaleX(); }

// Placed arc angles: each end's direction goes through the placement; a mirrored placement
// turns the arc's sense, so its ends trade places.
static double PlacedDegrees(const DxfEntityView& v, double degrees, const double* m) {
  if (!m) return degrees;
  double a = degrees * kPi / 180;
  double c = std::cos(a), s = std::sin(a);
  double x = m[0] * c + m[1] * s, y = m[4] * c + m[5] * s;
  if (x == 0 && y == 0) return degrees;
  double d = std::atan2(y, x) * 180 / kPi;
  if (d < 0) d += 360;
  (void)v;
  return static_cast<float>(d);
}

// The placed end of an arc whose placed start is start. An arc of a span keeps one: where its
// placed ends round to one angle, the end is the next angle after the start.
static double PlacedArcEnd(const DxfEntityView& v, const dimeArc* arc, bool mirrored, const double* m, double start) {
  const float a = arc->getStartAngle(), b = arc->getEndAngle();
  const double end = PlacedDegrees(v, mirrored ? a : b, m);
  if (m && SpanDegrees(a, b) < 180 && SpanDegrees(start, end) >= 360)
    return std::nextafter(static_cast<float>(start), std::numeric_limits<float>::infinity());
  return end;
}

double DxfEntityView::ArcStart() const {
  float a = Mirrored() ? Arc(entity_)->getEndAngle() : Arc(entity_)->getStartAngle();
  return PlacedDegrees(*this, a, matrix_);
}

double DxfEntityView::ArcEnd() const {
  return PlacedArcEnd(*this, Arc(entity_), Mirrored(), matrix_, ArcStart());
}

int DxfEntityView::SplineFlags() const { return Spl(entity_)->getFlags(); }
int DxfEntityView::SplineDegree() const { return Spl(entity_)->getDegree(); }
double DxfEntityView::SplineKnotTolerance() const { return Spl(entity_)->getKnotTolerance(); }
double DxfEntityView::SplineControlTolerance() const { return Spl(entity_)->getControlPointTolerance(); }
double DxfEntityView::SplineFitTolerance() const { return Spl(entity_)->getFitPointTolerance(); }
int DxfEntityView::SplineKnotCount() const { return Spl(entity_)->getNumKnots(); }
double DxfEntityView::SplineKnot(int i) const { return Spl(entity_)->getKnotValue(i); }
int DxfEntityView::SplineControlCount() const { return Spl(entity_)->getNumControlPoints(); }

double DxfEntityView::SplineControlX(int i) const {
  const dimeVec3f& v = Spl(entity_)->getControlPoint(i);
  double x, y;
  Place(v[0], v[1], x, y);
  return x;
}

double DxfEntityView::SplineControlY(int i) const {
  const dimeVec3f& v = Spl(entity_)->getControlPoint(i);
  double x, y;
  Place(v[0], v[1], x, y);
  return y;
}

bool DxfEntityView::SplineHasWeight() const {
  const dimeSpline* s = Spl(entity_);
  if (!s->hasWeights()) return false;
  for (int i = 0; i < s->getNumControlPoints(); ++i)
    if (s->getWeight(i) != 1.0f) return true;
  return false;
}

double DxfEntityView::SplineWeight(int i) const {
  const dimeSpline* s = Spl(entity_);
  return s->hasWeights() ? s->getWeight(i) : 1.0;
}

// ---- the document ----

namespace {

// A 4x4 row-major placement in double precision.
struct Placement {
  double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  Placement operator*(const Placement& o) const {
    Placement r;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        double v = 0;
        for (int k = 0; k < 4; ++k) v += m[i * 4 + k] * o.m[k * 4 + j];
        r.m[i * 4 + j] = v;
      }
    return r;
  }
  bool IsIdentity() const {
    static const Placement id;
    return std::equal(std::begin(m), std::end(m), std::begin(id.m));
  }
};

// The plane of an extrusion direction (the arbitrary-axis rule) to the world.
Placement PlaneOf(double nx, double ny, double nz) {
  double n[3] = {nx, ny, nz};
  double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (!(len > 0) || !std::isfinite(len)) {
    n[0] = n[1] = 0;
    n[2] = len = 1;
  }
  for (double& v : n) v /= len;
  double ax[3];
  if (std::fabs(n[0]) < 1.0 / 64 && std::fabs(n[1]) < 1.0 / 64) {
    ax[0] = n[2], ax[1] = 0, ax[2] = -n[0];  // (0, 1, 0) x n
  } else {
    ax[0] = -n[1], ax[1] = n[0], ax[2] = 0;  // (0, 0, 1) x n
  }
  const double al = std::sqrt(ax[0] * ax[0] + ax[1] * ax[1] + ax[2] * ax[2]);
  for (double& v : ax) v /= al;
  const double ay[3] = {n[1] * ax[2] - n[2] * ax[1], n[2] * ax[0] - n[0] * ax[2], n[0] * ax[1] - n[1] * ax[0]};
  Placement plane;
  for (int r = 0; r < 3; ++r) {
    plane.m[r * 4 + 0] = ax[r];
    plane.m[r * 4 + 1] = ay[r];
    plane.m[r * 4 + 2] = n[r];
  }
  return plane;
}

float InsertFloat(const dimeInsert* insert, int code, float missing) {
  dimeParam p;
  return insert->getRecord(code, p) ? p.double_data : missing;
}

int InsertInt(const dimeInsert* insert, int code) {
  dimeParam p;
  return insert->getRecord(code, p) ? p.int16_data : 1;
}

// The copy of an insert at a row and column: its block's base point moved to the origin,
// scaled, turned, moved to the insertion point plus the row and column offsets, and set in
// the plane of the insert's extrusion direction (the arbitrary-axis rule), as the library
// places them. An x or y value that the library clamped to its single precision stays out of
// range, so that what the copy places is left out.
Placement InsertPlacement(const dimeInsert* insert, const dimeBlock* block, int row, int column) {
  const dimeVec3f& atf = insert->getInsertionPoint();
  const dimeVec3f& scalef = insert->getScale();
  const dimeVec3f& basef = block->getBasePoint();
  const double at[3] = {Value(atf[0]), Value(atf[1]), atf[2]};
  const double scale[3] = {Value(scalef[0]), Value(scalef[1]), scalef[2]};
  const double base[3] = {Value(basef[0]), Value(basef[1]), basef[2]};
  const double angle = static_cast<double>(insert->getRotAngle()) * kPi / 180;
  const Placement plane =
      PlaneOf(InsertFloat(insert, 210, 0), InsertFloat(insert, 220, 0), InsertFloat(insert, 230, 1));
  Placement move;
  move.m[3] = at[0] + (column ? column * Value(InsertFloat(insert, 44, 0)) : 0);
  move.m[7] = at[1] + (row ? row * Value(InsertFloat(insert, 45, 0)) : 0);
  move.m[11] = at[2];
  Placement turn;
  turn.m[0] = std::cos(angle);
  turn.m[1] = -std::sin(angle);
  turn.m[4] = std::sin(angle);
  turn.m[5] = std::cos(angle);
  Placement size;
  size.m[0] = scale[0];
  size.m[5] = scale[1];
  size.m[10] = scale[2];
  Placement origin;
  origin.m[3] = -base[0];
  origin.m[7] = -base[1];
  origin.m[11] = -base[2];
  return plane * move * turn * size * origin;
}

bool IsInsert(const dimeEntity* e) { return std::strcmp(e->getEntityName(), "INSERT") == 0; }

}  // namespace

struct DimeDocument::Impl {
  dimeModel model;
  int codePage = 1252;  // of the file's texts, as its header names them
  bool utf8 = false;
  const std::function<bool(const DxfEntityView&)>* callback = nullptr;
  bool stopped = false;
  // Inserts that block definitions hold: not placed where they are defined.
  std::unordered_set<const dimeEntity*> definitionInserts;
  // The ENDBLK entity of each block, as the walk of the definitions hands them over.
  std::unordered_map<const dimeBlock*, dimeEntity*> blockEnds;
  const dimeBlock* definition = nullptr;  // the block whose definition is being walked
  std::vector<std::string> selfInserting;  // blocks of references left out, in order met
  std::size_t selfInsertingCount = 0;
  // Arcs, circles and texts left out for an extrusion out of the drawing's plane, by kind.
  std::map<std::string, std::size_t> outOfPlane;
  std::size_t notFiniteArcs = 0;  // arcs taken out of the library's copy of the file
};

DimeDocument::DimeDocument() : impl_(std::make_unique<Impl>()) {}
DimeDocument::~DimeDocument() = default;

std::size_t DimeDocument::SelfInsertingReferences() const { return impl_->selfInsertingCount; }
const std::vector<std::string>& DimeDocument::SelfInsertingBlocks() const { return impl_->selfInserting; }
const std::map<std::string, std::size_t>& DimeDocument::OutOfPlane() const { return impl_->outOfPlane; }
std::size_t DimeDocument::NotFiniteArcs() const { return impl_->notFiniteArcs; }

namespace {

// ---- what the library is given to read ----

std::string_view Trimmed(std::string_view v) {
  while (!v.empty() && static_cast<unsigned char>(v.front()) <= ' ') v.remove_prefix(1);
  while (!v.empty() && static_cast<unsigned char>(v.back()) <= ' ') v.remove_suffix(1);
  return v;
}

bool Number(std::string_view v, double& out) {
  v = Trimmed(v);
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  auto r = std::from_chars(v.data(), v.data() + v.size(), out);
  return r.ec == std::errc() && r.ptr == v.data() + v.size() && std::isfinite(out);
}

// One group of the file: its code and where its lines lie.
struct Group {
  int code;
  std::size_t start, valueStart, valueEnd, end;
};

// A change of the text: [start, end) becomes `text`.
struct Edit {
  std::size_t start, end;
  std::string text;
};

// The library's light-weight polyline reader counts the vertices read in 16 bits: past 32,767
// it writes before its arrays (and it makes room for as many as group 90 says, however many).
constexpr long long kLibraryVertices = 32767;

bool IsVertexGroup(int code) {
  return code == 10 || code == 20 || code == 30 || code == 40 || code == 41 || code == 42 || code == 91;
}

// The changes that let the library read the file as ezdxf does, where it would not by itself:
// - an LWPOLYLINE with more vertices than the library counts (or than its group 90 says) goes
//   to it without its vertices, which the scripts never read of a light-weight polyline;
// - the angles of an ARC, taken in double precision as ezdxf takes them (normalizeArcDegrees),
//   before the library keeps them in single precision, which holds none beyond 3.4e38 and
//   turns the direction of a large one by degrees (123456789.123 is 123456792 in it), and
//   holds no span of less than its step at the start angle;
// - an ARC with an angle that is no finite number ("inf", "nan", "1e999") is taken out, and
//   counted in `notFinite`.
// Empty when the file needs none, or when its groups cannot be told apart (the library then
// reads it as it stands).
std::vector<Edit> LibraryEdits(std::string_view text, std::size_t& notFinite) {
  std::vector<Edit> edits;
  std::string_view type;
  std::size_t typeStart = 0;  // where the entity being scanned begins
  std::vector<Group> entity;  // groups of the entity being scanned (ARC and LWPOLYLINE only)
  auto finish = [&]() {
    if (type == "ARC" && std::any_of(entity.begin(), entity.end(), [&](const Group& g) {
          return (g.code == 50 || g.code == 51) &&
                 isNonFiniteNumber(text.substr(g.valueStart, g.valueEnd - g.valueStart));
        })) {
      edits.push_back({typeStart, entity.back().end, ""});
      ++notFinite;
    } else if (type == "ARC") {
      const Group *start = nullptr, *end = nullptr;
      double a0 = 0, a1 = 0;
      for (const Group& g : entity) {
        const std::string_view v = text.substr(g.valueStart, g.valueEnd - g.valueStart);
        if (g.code == 50 && Number(v, a0)) start = &g;
        if (g.code == 51 && Number(v, a1)) end = &g;
      }
      const double raw0 = a0, raw1 = a1;
      normalizeArcDegrees(a0, a1);
      // An arc of a span too small for single precision would have both ends at one angle there,
      // which reads as the whole circle: its end becomes the next angle after its start.
      if (start && end && SpanDegrees(a0, a1) < 180 &&
          SpanDegrees(static_cast<float>(a0), static_cast<float>(a1)) >= 360) {
        a0 = static_cast<float>(a0);
        a1 = std::nextafter(static_cast<float>(a0), std::numeric_limits<float>::infinity());
      }
      char buffer[32];
      for (const auto& [g, raw, value] : {std::tuple{start, raw0, a0}, std::tuple{end, raw1, a1}})
        if (g && value != raw) {
          const int n = std::snprintf(buffer, sizeof buffer, "%.17g", value);
          edits.push_back({g->valueStart, g->valueEnd, std::string(buffer, static_cast<std::size_t>(n))});
        }
    } else if (type == "LWPOLYLINE") {
      long long declared = 0, vertices = 0;
      for (const Group& g : entity) {
        if (g.code == 10) ++vertices;
        double v = 0;
        if (g.code == 90 && Number(text.substr(g.valueStart, g.valueEnd - g.valueStart), v))
          declared = std::max(declared, static_cast<long long>(std::clamp(v, -1e18, 1e18)));
      }
      if (declared > kLibraryVertices || vertices > std::max(declared, 0LL)) {
        for (const Group& g : entity)
          if (g.code == 90)
            edits.push_back({g.valueStart, g.valueEnd, "0"});
          else if (IsVertexGroup(g.code))
            edits.push_back({g.start, g.end, ""});
      }
    }
    entity.clear();
  };
  std::size_t pos = 0;
  while (pos < text.size()) {
    Group g{};
    g.start = pos;
    std::size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) break;
    const std::string_view code = Trimmed(text.substr(pos, eol - pos));
    auto r = std::from_chars(code.data(), code.data() + code.size(), g.code);
    if (r.ec != std::errc() || r.ptr != code.data() + code.size()) return {};
    g.valueStart = eol + 1;
    eol = text.find('\n', g.valueStart);
    g.end = eol == std::string_view::npos ? text.size() : eol + 1;
    g.valueEnd = eol == std::string_view::npos ? text.size() : eol;
    if (g.valueEnd > g.valueStart && text[g.valueEnd - 1] == '\r') --g.valueEnd;
    pos = g.end;
    if (g.code == 0) {
      finish();
      type = Trimmed(text.substr(g.valueStart, g.valueEnd - g.valueStart));
      typeStart = g.start;
    } else if (type == "ARC" || type == "LWPOLYLINE") {
      entity.push_back(g);
    }
  }
  finish();
  std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.start < b.start; });
  return edits;
}

// The file's text for the library: a memory file holding the text with the edits, or -1 when
// the file needs none (or cannot be read here: the library then reads the file itself).
int LibraryCopy(const std::string& path, std::size_t& notFinite) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (!in) return -1;
  const std::string text = std::move(buffer).str();
  const std::vector<Edit> edits = LibraryEdits(text, notFinite);
  if (edits.empty()) return -1;
  std::string copy;
  copy.reserve(text.size());
  std::size_t at = 0;
  for (const Edit& e : edits) {
    copy.append(text, at, e.start - at);
    copy += e.text;
    at = e.end;
  }
  copy.append(text, at, std::string::npos);
  const int fd = memfd_create("dxf", MFD_CLOEXEC);
  if (fd < 0) return -1;
  std::size_t written = 0;
  while (written < copy.size()) {
    const ssize_t n = ::write(fd, copy.data() + written, copy.size() - written);
    if (n <= 0) {
      ::close(fd);
      return -1;
    }
    written += static_cast<std::size_t>(n);
  }
  if (::lseek(fd, 0, SEEK_SET) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

bool DimeDocument::Read(const std::string& path, const DxfTextForm& texts, std::string& error) {
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
    error = "cannot open the DXF file " + path;
    return false;
  }
  impl_ = std::make_unique<Impl>();
  const int copy = LibraryCopy(path, impl_->notFiniteArcs);
  struct Closer {
    int fd;
    ~Closer() {
      if (fd >= 0) ::close(fd);
    }
  } closer{copy};
  dimeInput in;
  if (!(copy >= 0 ? in.setFilePointer(copy) : in.setFile(path.c_str()))) {
    error = "cannot open the DXF file " + path;
    return false;
  }
  if (!impl_->model.read(&in)) {
    error = "cannot read the DXF file " + path;
    return false;
  }
  impl_->codePage = texts.codePage;
  impl_->utf8 = texts.utf8;
  if (auto* blocks = static_cast<dimeBlocksSection*>(impl_->model.findSection("BLOCKS")))
    for (int b = 0; b < blocks->getNumBlocks(); ++b)
      if (dimeBlock* block = blocks->getBlock(b))
        for (int i = 0; i < block->getNumEntities(); ++i)
          if (dimeEntity* e = block->getEntity(i); e && IsInsert(e)) impl_->definitionInserts.insert(e);
  return true;
}

struct DimeWalker {
  // One copy of an insert's block being handed over, and where the walk is in it.
  struct Frame {
    const dimeInsert* insert;
    const dimeBlock* block;
    Placement outer;  // the placement the insert itself is under
    Placement at;     // the present copy's
    int rows, columns, row = 0, column = 0;
    int next = -1;  // the block's entity to hand over next; -1: the BLOCK itself
  };

  static bool Visit(const dimeState* const state, dimeEntity* entity, void* data);
  static bool VisitAttribute(const dimeState* const state, dimeEntity* entity, void* data);
  static bool Hand(DimeDocument::Impl& impl, dimeEntity* entity, const Placement* placement,
                   const dimeInsert* insert);
  static bool Expand(DimeDocument::Impl& impl, const dimeInsert* top);
  static bool Attributes(DimeDocument::Impl& impl, const dimeInsert* insert, const Placement& outer);
};

namespace {

// The library hands an insert's attributes over when it walks the insert; the walk is a
// protected member, reached through a class of our own.
struct EntityAccess : dimeEntity {
  using Walk = bool (dimeEntity::*)(const dimeState* const, dimeCallback, void*);
  static Walk WalkOf() { return &EntityAccess::traverse; }
};

}  // namespace

bool DimeWalker::Hand(DimeDocument::Impl& impl, dimeEntity* entity, const Placement* placement,
                      const dimeInsert* insert) {
  if (impl.stopped) return false;
  if (!entity || entity->isDeleted()) return true;
  DxfEntityView view;
  view.entity_ = entity;
  view.kind_ = KindOf(entity->getEntityName());
  view.codePage_ = impl.codePage;
  view.utf8_ = impl.utf8;
  view.placed_ = insert != nullptr;
  if (insert) view.referenceLayer_ = insert->getLayerName();
  // Arcs, circles and texts lie in the plane of their extrusion direction: seen from below
  // (0, 0, -1) they are mirrored into the drawing's plane, as the arbitrary-axis rule places
  // them; in any other plane they are left out and named, never half placed.
  Placement own;
  if (view.kind_ == DxfKind::Arc || view.kind_ == DxfKind::Circle || view.kind_ == DxfKind::Text) {
    const dimeVec3f& n = static_cast<const dimeExtrusionEntity*>(entity)->getExtrusionDir();
    const int sense = extrusionSense(CadVector3d(n[0], n[1], n[2]));
    if (sense == 0) {
      ++impl.outOfPlane[entity->getEntityName()];
      return true;
    }
    if (sense < 0) {
      own = PlaneOf(0, 0, -1);
      if (placement) own = *placement * own;
      placement = &own;
    }
  }
  double m[16];
  if (placement && !placement->IsIdentity()) {
    double largest = 0;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) largest = std::max(largest, std::fabs(placement->m[r * 4 + c]));
    std::copy(std::begin(placement->m), std::end(placement->m), m);
    // A turn by 90 degrees leaves a cosine of about 6e-17 (4e-8 in the library's single
    // precision) where 0 belongs. Entries of the linear part that small count as 0.
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        if (std::fabs(m[r * 4 + c]) < 1e-6 * largest) m[r * 4 + c] = 0;
    view.matrix_ = m;
  }
  if (!(*impl.callback)(view)) {
    impl.stopped = true;
    return false;
  }
  return true;
}

bool DimeWalker::Visit(const dimeState* const state, dimeEntity* entity, void* data) {
  auto& impl = *static_cast<DimeDocument::Impl*>(data);
  if (impl.stopped) return false;
  if (!entity) return true;
  const dimeInsert* insert = state ? state->getCurrentInsert() : nullptr;
  const char* name = entity->getEntityName();
  if (!insert) {
    // Definitions come first, each from its BLOCK to its ENDBLK.
    if (std::strcmp(name, "BLOCK") == 0) {
      impl.definition = static_cast<const dimeBlock*>(entity);
    } else if (std::strcmp(name, "ENDBLK") == 0) {
      if (impl.definition) impl.blockEnds.emplace(impl.definition, entity);
      impl.definition = nullptr;
    } else if (IsInsert(entity)) {
      // An insert of the drawing is placed here, its block's entities handed over for every
      // copy; one in a definition is placed where the definition is inserted.
      if (impl.definitionInserts.count(entity) || entity->isDeleted()) return true;
      return Expand(impl, static_cast<const dimeInsert*>(entity));
    }
    return Hand(impl, entity, nullptr, nullptr);
  }
  // An insert's attributes, which the library hands over after the insert.
  Placement placement;
  const dimeMatrix& dm = state->getMatrix();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) placement.m[r * 4 + c] = dm[r][c];
  return Hand(impl, entity, &placement, insert);
}

bool DimeWalker::VisitAttribute(const dimeState* const state, dimeEntity* entity, void* data) {
  if (state && state->getCurrentInsert()) return Visit(state, entity, data);
  return true;  // the insert itself
}

bool DimeWalker::Attributes(DimeDocument::Impl& impl, const dimeInsert* insert, const Placement& outer) {
  dimeState state(false, false);
  dimeMatrix m;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] = static_cast<float>(outer.m[r * 4 + c]);
  state.setMatrix(m);
  auto* e = const_cast<dimeInsert*>(insert);
  (e->*EntityAccess::WalkOf())(&state, VisitAttribute, &impl);
  return !impl.stopped;
}

// The copies of the insert's block, nested inserts followed with a list of frames (not the
// call stack): each copy hands over the BLOCK, the block's entities and its ENDBLK, then the
// insert's attributes follow. A reference to a block that the path to it passes through
// already would repeat without end: it is left out and counted.
bool DimeWalker::Expand(DimeDocument::Impl& impl, const dimeInsert* top) {
  std::vector<Frame> frames;
  std::unordered_map<const dimeBlock*, int> onPath;
  auto push = [&](const dimeInsert* insert, const Placement& outer) {
    const dimeBlock* block = insert->getBlock();
    if (!block) return;
    if (onPath[block] > 0) {
      ++impl.selfInsertingCount;
      const char* name = block->getName();
      std::string text = name ? name : "";
      if (std::find(impl.selfInserting.begin(), impl.selfInserting.end(), text) == impl.selfInserting.end())
        impl.selfInserting.push_back(text);
      return;
    }
    ++onPath[block];
    Frame f{insert, block, outer, outer, std::max(1, InsertInt(insert, 71)), std::max(1, InsertInt(insert, 70))};
    frames.push_back(f);
  };
  push(top, Placement());
  while (!frames.empty() && !impl.stopped) {
    Frame& f = frames.back();
    auto* block = const_cast<dimeBlock*>(f.block);
    if (f.next < 0) {
      f.at = f.outer * InsertPlacement(f.insert, f.block, f.row, f.column);
      f.next = 0;
      if (!Hand(impl, block, &f.at, f.insert)) break;
      continue;
    }
    if (f.next < block->getNumEntities()) {
      dimeEntity* e = block->getEntity(f.next++);
      if (!e || e->isDeleted()) continue;
      if (IsInsert(e)) {
        const Placement outer = f.at;  // f goes stale when the list grows
        push(static_cast<const dimeInsert*>(e), outer);
        continue;
      }
      if (!Hand(impl, e, &f.at, f.insert)) break;
      continue;
    }
    auto end = impl.blockEnds.find(f.block);
    if (end != impl.blockEnds.end() && !Hand(impl, end->second, &f.at, f.insert)) break;
    f.next = -1;
    if (++f.column < f.columns) continue;
    f.column = 0;
    if (++f.row < f.rows) continue;
    const Frame done = f;
    frames.pop_back();
    --onPath[done.block];
    // The library hands the attributes of an insert of the drawing over itself.
    if (!frames.empty() && !Attributes(impl, done.insert, done.outer)) break;
  }
  return !impl.stopped;
}

void DimeDocument::Walk(const std::function<bool(const DxfEntityView&)>& callback) {
  impl_->callback = &callback;
  impl_->stopped = false;
  impl_->definition = nullptr;
  // Inserts are not exploded by the library: a definition is walked once, and the walk
  // places the inserts of the drawing itself (see Expand).
  impl_->model.traverseEntities(DimeWalker::Visit, impl_.get(), true, false, false);
  impl_->callback = nullptr;
}

// ---- the model of the writing side ----

struct DimeModelHolder::Impl {
  struct Layer {
    std::string key;  // the name in upper case
    const dimeLayer* layer;
  };

  std::unique_ptr<dimeModel> model;
  dimeTablesSection* tables = nullptr;
  dimeTable* layerTable = nullptr;
  std::vector<Layer> layers;
  // Entities in no section, owned here until a section takes them or the model goes.
  std::vector<dimeEntity*> orphans;
  dimePolyline* current = nullptr;  // an orphan until finished
  dimeText* lastText = nullptr;
  std::vector<std::pair<double, double>> pending;
  // Entities made in this model; the id of issued[i] is base + i.
  std::vector<dimeEntity*> issued;
  std::uint64_t base = 0;

  ~Impl() { Drop(); }

  void Drop() {
    for (dimeEntity* e : orphans) delete e;
    orphans.clear();
    model.reset();
    tables = nullptr;
    layerTable = nullptr;
    layers.clear();
    current = nullptr;
    lastText = nullptr;
    pending.clear();
    base += issued.size();
    issued.clear();
  }

  std::uint64_t Issue(dimeEntity* e) {
    issued.push_back(e);
    return base + issued.size() - 1;
  }

  dimeEntitiesSection* Entities() const {
    return static_cast<dimeEntitiesSection*>(model->findSection("ENTITIES"));
  }

  // Into ENTITIES when the model has it; else kept as an orphan.
  void Place(dimeEntity* e) {
    if (dimeEntitiesSection* s = Entities())
      s->insertEntity(e);
    else
      orphans.push_back(e);
  }

  void Adopt(dimeEntity* e) {
    auto it = std::find(orphans.rbegin(), orphans.rend(), e);
    if (it != orphans.rend()) orphans.erase(std::next(it).base());
  }

  const Layer* FindLayer(const std::string& key) const {
    for (const Layer& l : layers)
      if (l.key == key) return &l;
    return nullptr;
  }
};

namespace {

std::string UpperKey(const std::string& name) {
  std::string key = name;
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
}

dimeVec3f Point(double x, double y) { return dimeVec3f(static_cast<float>(x), static_cast<float>(y), 0.0f); }

// Gives the polyline its vertices at the points, in order.
void SetVertices(dimePolyline* polyline, const std::vector<std::pair<double, double>>& points) {
  if (points.empty()) return;
  std::vector<dimeVertex*> vertices;
  vertices.reserve(points.size());
  for (const auto& [x, y] : points) {
    auto* v = new dimeVertex;
    v->setCoords(Point(x, y));
    vertices.push_back(v);
  }
  polyline->setCoordVertices(vertices.data(), static_cast<int>(vertices.size()));
}

// A stdio stream whose bytes go to an AtomicFile, so the library's writer can write to it.
ssize_t CookieWrite(void* cookie, const char* data, size_t size) {
  return static_cast<AtomicFile*>(cookie)->Write(data, size) ? static_cast<ssize_t>(size) : -1;
}

}  // namespace

DimeModelHolder::DimeModelHolder() : impl_(std::make_unique<Impl>()) {}
DimeModelHolder::~DimeModelHolder() = default;

void DimeModelHolder::resetDimeModel() {
  impl_->Drop();
  impl_->model = std::make_unique<dimeModel>();
  impl_->model->init();
}

bool DimeModelHolder::HasModel() const { return impl_->model != nullptr; }

bool DimeModelHolder::writeDimeModel(const std::string& path, std::string& error,
                                     const std::function<bool()>& beforeReplace) {
  Impl& m = *impl_;
  if (!m.model) {
    error = "no DXF model to write to " + path;
    return false;
  }
  AtomicFile file;
  bool ok = file.Open(AnsiString(path));
  if (ok) {
    cookie_io_functions_t io{};
    io.write = CookieWrite;
    FILE* fp = fopencookie(&file, "w", io);
    ok = fp != nullptr;
    if (fp) {
      {
        dimeOutput out;
        ok = out.setFileHandle(fp) && m.model->write(&out);
      }
      ok = std::fflush(fp) == 0 && !std::ferror(fp) && ok;
      ok = std::fclose(fp) == 0 && ok;
    }
  }
  m.Drop();
  if (ok && beforeReplace && !beforeReplace()) {
    file.Discard();
    return false;
  }
  ok = ok && file.Commit();
  if (!ok) {
    error = file.Error();
    if (error.empty()) error = "Cannot write file " + path;
    file.Discard();
  }
  return ok;
}

void DimeModelHolder::writeSectionHeaders() {
  dimeModel& model = *impl_->model;
  if (!model.findSection("HEADER")) {
    // The version the library writes, and the code page of its texts (EncodeDxfText).
    auto* header = new dimeHeaderSection(nullptr);
    const int code[] = {1, 3};
    dimeParam value;
    value.string_data = "AC1009";
    header->setVariable("$ACADVER", &code[0], &value, 1);
    value.string_data = "ANSI_1252";
    header->setVariable("$DWGCODEPAGE", &code[1], &value, 1);
    model.insertSection(header);
  }
  if (!model.findSection("ENTITIES")) model.insertSection(new dimeEntitiesSection(nullptr));
  if (!model.findSection("BLOCKS")) model.insertSection(new dimeBlocksSection(nullptr));
}

void DimeModelHolder::initLayer() {
  Impl& m = *impl_;
  if (m.layerTable) return;
  m.tables = new dimeTablesSection(nullptr);
  m.model->insertSection(m.tables);
  m.layerTable = new dimeTable(nullptr);
  m.layerTable->setTableName("LAYER");
  m.tables->insertTable(m.layerTable);
}

bool DimeModelHolder::HasLayerTable() const { return impl_->layerTable != nullptr; }

int DimeModelHolder::LayerCount() const { return static_cast<int>(impl_->layers.size()); }

void DimeModelHolder::addDimeLayer(const std::string& name, int number) {
  Impl& m = *impl_;
  for (int n = LayerCount(); n <= number; ++n) {
    bool named = n == number;
    std::string layerName = named ? name : "LAYER" + std::to_string(n);
    std::string key = UpperKey(layerName);
    if (m.FindLayer(key)) continue;  // reused: the count stays
    auto* record = new dimeLayerTable;
    record->setLayerName(layerName.c_str(), nullptr);
    // A negative colour number would mark the layer off.
    record->setColorNumber(static_cast<int16>(named ? 7 : 16));
    dimeParam p;
    p.string_data = "CONTINUOUS";
    record->setRecord(6, p);
    p.int16_data = 64;
    record->setRecord(70, p);
    record->registerLayer(m.model.get());
    m.layerTable->insertTableEntry(record);
    m.layers.push_back({key, m.model->getLayer(layerName.c_str())});
  }
}

std::uint64_t DimeModelHolder::addDimeText(const std::string& text, int layer, double rotation, double height) {
  Impl& m = *impl_;
  std::string fallback = "Layer" + std::to_string(layer);
  if (layer >= LayerCount()) addDimeLayer(fallback, layer);
  // A reused name can leave the numbering short of the number: the layer of the name then.
  const Impl::Layer* target = layer < LayerCount() ? &m.layers[static_cast<std::size_t>(layer)]
                                                   : m.FindLayer(UpperKey(fallback));
  auto* t = new dimeText;
  t->setTextString(text.c_str());
  t->setHeight(static_cast<float>(height));
  t->setRotation(static_cast<float>(rotation));
  if (target) t->setLayer(target->layer);
  m.Place(t);
  m.lastText = t;
  return m.Issue(t);
}

std::uint64_t DimeModelHolder::addDimePolyline(double x1, double y1, double x2, double y2) {
  Impl& m = *impl_;
  auto* p = new dimePolyline;
  SetVertices(p, {{x1, y1}, {x2, y2}});
  m.Place(p);
  return m.Issue(p);
}

std::uint64_t DimeModelHolder::addDimePoly() {
  Impl& m = *impl_;
  auto* p = new dimePolyline;
  m.orphans.push_back(p);
  m.current = p;
  return m.Issue(p);
}

void DimeModelHolder::addPolyVertex(double x, double y) { impl_->pending.emplace_back(x, y); }

bool DimeModelHolder::HasCurrentPolyline() const { return impl_->current != nullptr; }

void DimeModelHolder::finishDimePolyline() {
  Impl& m = *impl_;
  dimePolyline* p = m.current;
  m.current = nullptr;
  SetVertices(p, m.pending);
  m.pending.clear();
  if (dimeEntitiesSection* s = m.Entities()) {
    m.Adopt(p);
    s->insertEntity(p);
  }
}

bool DimeModelHolder::HasLastText() const { return impl_->lastText != nullptr; }

void DimeModelHolder::setTextOrigin(double x, double y) { impl_->lastText->setOrigin(Point(x, y)); }

bool DimeModelHolder::HasEntity(std::uint64_t id) const {
  return id >= impl_->base && id - impl_->base < impl_->issued.size();
}

int DimeModelHolder::EntityColor(std::uint64_t id) const {
  return impl_->issued[static_cast<std::size_t>(id - impl_->base)]->getColorNumber();
}

void DimeModelHolder::SetEntityColor(std::uint64_t id, int number) {
  impl_->issued[static_cast<std::size_t>(id - impl_->base)]->setColorNumber(static_cast<int16>(number));
}
