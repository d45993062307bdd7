#include "files/dxf.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

#include "cad/database.h"
#include "core/dxfunits.h"
#include "foundation/atomicfile.h"
#include "foundation/mathcommon.h"
#include "model/abstractroot.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/point.h"
#include "model/systemabs.h"

int ImportGroupId = 0;

namespace {

constexpr double kPi = 3.141592653589793;
// Entities one import may walk, inserted ones counted at every insertion.
constexpr long kMaxImportSteps = 2000000;
constexpr int kMaxInsertDepth = 32;
constexpr long kMaxInsertCopies = 10000;

std::array<DxfRgb, 256> BuildPalette() {
  std::array<DxfRgb, 256> p{};
  const DxfRgb first[10] = {{255, 255, 255}, {255, 0, 0},   {255, 255, 0}, {0, 255, 0},   {0, 255, 255},
                            {0, 0, 255},     {255, 0, 255}, {0, 0, 0},     {128, 128, 128}, {192, 192, 192}};
  for (int i = 0; i < 10; ++i) p[static_cast<std::size_t>(i)] = first[i];
  // Component fractions in quarters around the colour wheel.
  const int hues[24][3] = {{4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
                           {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4},
                           {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1}};
  const double levels[5] = {1.0, 0.65, 0.5, 0.3, 0.15};
  for (int h = 0; h < 24; ++h)
    for (int s = 0; s < 5; ++s)
      for (int pale = 0; pale < 2; ++pale) {
        int c[3];
        for (int k = 0; k < 3; ++k) {
          const double f = hues[h][k] / 4.0;
          c[k] = static_cast<int>(255 * levels[s] * (pale ? 0.5 + 0.5 * f : f));
        }
        const int index = 10 + 10 * h + 2 * s + pale;
        if (index % 40 == 10)
          for (int& v : c)
            if (v == 0) v = 1;
        p[static_cast<std::size_t>(index)] = {c[0], c[1], c[2]};
      }
  const int greys[6] = {84, 118, 152, 186, 220, 252};
  for (int i = 0; i < 6; ++i) p[static_cast<std::size_t>(250 + i)] = {greys[i], greys[i], greys[i]};
  return p;
}

void Count(std::vector<std::pair<std::string, int>>& list, const std::string& name) {
  for (auto& [n, count] : list)
    if (n == name) {
      ++count;
      return;
    }
  list.emplace_back(name, 1);
}

// The DXF colour number an imported object takes; a true colour as the file holds it.
int ImportedColour(const OdDbEntity& entity) {
  // A negative number (no entity colour in DXF) counts as by layer, as a missing one does.
  const OdCmEntityColor& c = entity.color;
  if (entity.colorNumberRead() < 0 || c.isByLayer()) return 256;
  if (c.isByBlock()) return 0;
  if (c.isByColor()) return kDxfTrueColour + static_cast<int>(c.rgb());
  return entity.colorIndex();
}

// Arcs, circles and texts lie in the plane of their extrusion direction: one seen from above
// or below lies in the drawing's plane; one in any other plane would be drawn as a projection
// that is neither its shape nor its place: it is left out and named.
bool InDrawingPlane(DxfImportState& state, const OdDbEntity& entity, const CadVector3d& normal) {
  if (extrusionSense(normal) != 0) return true;
  Count(state.notImported, entity.dxfName() + " out of the drawing plane");
  return false;
}

// The number of the entity's DXF layer in this import; an entity on layer "0" inside an inserted
// block is on the layer of the reference.
std::uint32_t LayerOf(DxfImportState& state, const OdDbEntity& entity) {
  const void* layer = entity.layerId.object();
  if (layer != state.lastLayer || state.layers.empty()) {
    auto [at, added] = state.layers.try_emplace(layer, 0);
    if (added && entity.layer() != "0") at->second = static_cast<std::uint32_t>(state.layers.size());
    state.lastLayer = layer;
    state.lastLayerNumber = at->second;
  }
  return state.lastLayerNumber == 0 && !state.insertLayers.empty() ? state.insertLayers.back()
                                                                   : state.lastLayerNumber;
}

ObjectClass* NewImported(DxfImportState& state, int kind, const OdDbEntity& entity) {
  ObjectClass* o = CurrentDrawing()->NewObject(kind);
  o->SetGroup(ImportGroupId);
  o->color = DxfColourToColor(ImportedColour(entity));
  state.made.push_back({o, ImportedOutline::kNotHeld, LayerOf(state, entity)});
  return o;
}

struct Placed {
  double x, y;
};

Placed Place(const DxfImportState& state, const CadMatrix3d& m, const CadPoint3d& p) {
  const CadPoint3d w = m.apply(p);
  return {w.x / state.scale, w.y / state.scale};
}

// Geometry whose numbers overflow on the way (a centre and radius near the largest double, a
// placement or scale that carries a point beyond it) is left out and counted: a drawing holds
// no infinity and no NaN.
bool OutOfRange(DxfImportState& state, const OdDbEntity& entity, const std::vector<Placed>& points) {
  for (const Placed& p : points)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      Count(state.notImported, entity.dxfName() + " out of range");
      return true;
    }
  return false;
}

// A poly object of the points, every point 'L' but the last, which is 'O': held back until the
// join.
void AddOpenPoly(DxfImportState& state, const OdDbEntity& entity, const std::vector<Placed>& points) {
  if (points.empty() || OutOfRange(state, entity, points)) return;
  PendingOutlines& held = state.held;
  held.outlines.push_back({ImportedColour(entity), ImportGroupId, static_cast<std::uint32_t>(held.points.size()),
                           static_cast<std::uint32_t>(points.size())});
  for (const Placed& p : points) held.points.push_back({p.x, p.y});
  state.made.push_back({nullptr, static_cast<std::uint32_t>(held.outlines.size() - 1), LayerOf(state, entity)});
}

bool IsIdentity(const CadMatrix3d& m) {
  const CadMatrix3d id;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (m.m[r][c] != id.m[r][c]) return false;
  return true;
}

CadMatrix3d Translation(const CadVector3d& v) {
  CadMatrix3d t;
  t.m[0][3] = v.x;
  t.m[1][3] = v.y;
  t.m[2][3] = v.z;
  return t;
}

bool WalkBlock(DxfImportState& state, const OdDbBlockTableRecord& block, const CadMatrix3d& transform) {
  for (const OdDbEntity* e : block.entities())
    if (e && !e->isErased() && !ImportEntity(state, *e, transform)) return false;
  return true;
}

bool ImportInsert(DxfImportState& state, const OdDbBlockReference& insert, const CadMatrix3d& transform) {
  auto* block = OdDbBlockTableRecord::cast(insert.blockTableRecord.openObject());
  // A reference to no block, to a layout, to a block that inserts itself, or nested beyond
  // reason draws nothing.
  bool drawn = block && !block->isLayout() && state.blocks.size() < kMaxInsertDepth;
  for (const void* b : state.blocks)
    if (b == block) drawn = false;
  if (!drawn) {
    Count(state.notImported, insert.dxfName());
    return true;
  }
  std::vector<const OdDbBlockTableRecord*> contents{block};
  if (auto shared = state.sameName.find(block); shared != state.sameName.end()) contents = shared->second;
  long columns = 1, rows = 1;
  double columnSpacing = 0, rowSpacing = 0;
  if (auto* m = OdDbMInsertBlock::cast(&insert)) {
    columns = std::max(1, m->columns);
    rows = std::max(1, m->rows);
    if (columns * rows > kMaxInsertCopies) columns = rows = 1;
    columnSpacing = m->columnSpacing;
    rowSpacing = m->rowSpacing;
  }
  const CadMatrix3d place = insert.blockTransform();
  if (contents.size() > 1) {
    const CadMatrix3d m = transform * place;
    std::vector<double> key{static_cast<double>(columns), static_cast<double>(rows), columnSpacing, rowSpacing};
    for (const auto& row : m.m) key.insert(key.end(), std::begin(row), std::end(row));
    if (!state.placedShared.emplace(contents.front(), std::move(key)).second) return true;
  }
  const bool outermost = state.blocks.empty();
  state.insertLayers.push_back(LayerOf(state, insert));
  state.blocks.push_back(block);
  const CadMatrix3d plane = CadMatrix3d::planeToWorld(insert.normal);
  const double c = std::cos(insert.rotation), s = std::sin(insert.rotation);
  bool ok = true;
  for (long row = 0; row < rows && ok; ++row)
    for (long column = 0; column < columns && ok; ++column) {
      const double dx = column * columnSpacing, dy = row * rowSpacing;
      const CadPoint3d offset = plane.apply({dx * c - dy * s, dx * s + dy * c, 0});
      for (const OdDbBlockTableRecord* part : contents) {
        if (!ok) break;
        // Every copy of every definition is a group of its own.
        if (outermost) ImportGroupId = CurrentDrawing()->NewGroupId();
        ok = WalkBlock(state, *part, transform * Translation(offset.asVector()) * place);
        if (outermost) ImportGroupId = 0;
      }
    }
  state.blocks.pop_back();
  state.insertLayers.pop_back();
  return ok;
}

// Blocks whose name (letter case aside) several definitions share, each with all of them.
void FindSharedBlockNames(DxfImportState& state, const OdDbDatabase& db) {
  std::unordered_map<std::string, std::vector<const OdDbBlockTableRecord*>> byName;
  for (const OdDbSymbolTableRecord* r : db.getBlockTable()->records()) {
    auto* b = OdDbBlockTableRecord::cast(r);
    if (!b || b->isErased() || b->isLayout()) continue;
    std::string name = b->getName();
    for (char& ch : name)
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
    byName[name].push_back(b);
  }
  for (const auto& [name, blocks] : byName)
    if (blocks.size() > 1)
      for (const OdDbBlockTableRecord* b : blocks) state.sameName[b] = blocks;
}

}  // namespace

const DxfRgb& DxfPalette(int index) {
  static const std::array<DxfRgb, 256> palette = BuildPalette();
  return palette[static_cast<std::size_t>(std::clamp(index, 0, 255))];
}

int NearestDxfColour(const ColorType& colour) {
  const int r = colour.UseLayer() ? 0 : colour.red, g = colour.UseLayer() ? 0 : colour.green,
            b = colour.UseLayer() ? 0 : colour.blue;
  int best = 262144, bestIndex = 0;
  for (int i = 0; i < 256; ++i) {
    const DxfRgb& p = DxfPalette(i);
    const int d = (p.red - r) * (p.red - r) + (p.green - g) * (p.green - g) + (p.blue - b) * (p.blue - b);
    if (d < best) {
      best = d;
      bestIndex = i;
    }
  }
  return bestIndex;
}

ColorType DxfColourToColor(int number) {
  if (number >= kDxfTrueColour && number <= kDxfTrueColour + 0xFFFFFF)
    return ColorType((number >> 16) & 0xFF, (number >> 8) & 0xFF, number & 0xFF);
  if (number < 1 || number > 255) return ColorType(255, 255, 255, true);
  const DxfRgb& p = DxfPalette(number);
  return ColorType(p.red, p.green, p.blue);
}


// ---- import

bool ImportEntity(DxfImportState& state, const OdDbEntity& entity, const CadMatrix3d& m) {
  if (entity.isErased()) return true;
  if (++state.steps > kMaxImportSteps) {
    state.tooMany = true;
    return false;
  }
  if (auto* line = OdDbLine::cast(&entity)) {
    AddOpenPoly(state, entity, {Place(state, m, line->startPoint), Place(state, m, line->endPoint)});
  } else if (auto* circle = OdDbCircle::cast(&entity)) {
    if (!InDrawingPlane(state, entity, circle->normal())) return true;
    // Four quarter arcs: start 'X', corner 'C'.
    const CadPoint3d c = circle->center;
    const double r = circle->radius;
    const CadMatrix3d plane = CadMatrix3d::planeToWorld(circle->normal());
    const CadPoint3d centre = wcsToOcs(c, circle->normal());
    const double offsets[8][2] = {{r, 0}, {r, r}, {0, r}, {-r, r}, {-r, 0}, {-r, -r}, {0, -r}, {r, -r}};
    std::vector<Placed> points;
    for (int i = 0; i < 8; ++i)
      points.push_back(Place(state, m, plane.apply({centre.x + offsets[i][0], centre.y + offsets[i][1], centre.z})));
    if (OutOfRange(state, entity, points)) return true;
    ObjectClass* o = NewImported(state, ObjectPoly, entity);
    for (int i = 0; i < 8; ++i) o->AddPoint(points[i].x, points[i].y, i % 2 == 0 ? PointXarc : PointCorner);
  } else if (auto* arc = OdDbArc::cast(&entity)) {
    if (!InDrawingPlane(state, entity, arc->normal())) return true;
    // The angles as read, each in 0..360 (an end may be its start plus 360: a whole circle).
    const double a0 = arc->startAngle * 180 / kPi;
    double a1 = arc->endAngle * 180 / kPi;
    if (a1 < a0) a1 += 360;
    std::vector<Placed> points;
    for (int i = 0; i < 20; ++i) points.push_back(Place(state, m, arc->pointAtAngle((a0 + i * (a1 - a0) / 20) * kPi / 180)));
    points.push_back(Place(state, m, arc->pointAtAngle(a1 * kPi / 180)));
    AddOpenPoly(state, entity, points);
  } else if (auto* text = OdDbText::cast(&entity); text && entity.dxfName() == "TEXT") {
    if (!InDrawingPlane(state, entity, text->normal())) return true;
    // The position is in world coordinates; the rotation turns the text in the plane of its
    // extrusion direction (seen from below, (0, 0, -1), the text runs the other way in x).
    const CadPoint3d at = text->position;
    double angle = text->rotation, height = text->height;
    if (text->normal() != CadVector3d::kZAxis()) {
      const CadPoint3d d = CadMatrix3d::planeToWorld(text->normal()).apply({std::cos(angle), std::sin(angle), 0});
      if (d.x != 0 || d.y != 0) angle = std::atan2(d.y, d.x);
    }
    if (!IsIdentity(m)) {
      const CadPoint3d base = m.apply(at);
      const CadVector3d dir = m.apply(at + CadVector3d(std::cos(angle), std::sin(angle))) - base;
      const CadVector3d up = m.apply(at + CadVector3d(-std::sin(angle) * height, std::cos(angle) * height)) - base;
      angle = std::atan2(dir.y, dir.x);
      height = up.length();
    }
    const Placed p = Place(state, m, at);
    if (OutOfRange(state, entity, {p, {height / state.scale, 0}})) return true;
    ObjectClass* o = NewImported(state, ObjectText, entity);
    o->SetText(AnsiString(text->textString));  // UTF-8, as the drawing's texts
    o->SetAngle(std::isfinite(angle) ? angle : 0);
    o->size = height / state.scale;
    o->width = height / state.scale;
    o->AddPoint(p.x, p.y, PointOpen);
  } else if (auto* spline = OdDbSpline::cast(&entity)) {
    if (!spline->isValidCurve()) {
      Count(state.notImported, "SPLINE");
      return true;
    }
    // The B-spline on its own knots and weights at 11 parameters, both ends included.
    const double t0 = spline->startParam(), t1 = spline->endParam();
    std::vector<Placed> points;
    for (int k = 0; k <= 10; ++k) {
      const double t = k == 10 ? t1 : t0 + k * (t1 - t0) / 10;
      points.push_back(Place(state, m, spline->evaluate(t)));
    }
    AddOpenPoly(state, entity, points);
  } else if (OdDb2dPolyline::cast(&entity) || OdDb3dPolyline::cast(&entity)) {
    auto* poly = static_cast<const OdDbPolylineBase*>(&entity);
    auto* poly2d = OdDb2dPolyline::cast(&entity);
    std::vector<Placed> points;
    for (const OdDbVertex* v : poly->vertices()) {
      if (!v || v->isErased() || (v->vertexFlags & 16)) continue;  // spline frame points are off the curve
      points.push_back(Place(state, m, poly2d ? poly2d->vertexPosition(v) : v->position));
    }
    if (points.empty() || OutOfRange(state, entity, points)) return true;
    const bool repeated = points.size() > 1 && points.back().x == points.front().x && points.back().y == points.front().y;
    if (repeated) points.pop_back();
    ObjectClass* o = NewImported(state, ObjectPoly, entity);
    const bool closed = repeated || poly->isClosed();
    for (std::size_t i = 0; i < points.size(); ++i)
      o->AddPoint(points[i].x, points[i].y, i + 1 < points.size() || closed ? PointLine : PointOpen);
  } else if (auto* insert = OdDbBlockReference::cast(&entity)) {
    return ImportInsert(state, *insert, m);
  } else {
    Count(state.notImported, entity.dxfName());
  }
  return true;
}

// ---- holder

DXFHolder::DXFHolder() {
  if (AbstractGraphics* screen = AbstractGraphics::Screen()) {
    hadScreen_ = true;
    savedWhite_ = screen->whiteBackground;
    screen->SetWhiteBackground(true);
  }
  DrawingData* drawing = CurrentDrawing();
  savedVertices_ = drawing->showVertices != 0;
  drawing->showVertices = 0;
  DrawingIfc().ShowVertices(false, true);
  ImportGroupId = 0;
  scale_ = ValidDxfScale(SystemIfc().DxfScale);
}

DXFHolder::~DXFHolder() {
  CurrentDrawing()->showVertices = savedVertices_ ? 1 : 0;
  DrawingIfc().ShowVertices(savedVertices_, true);
  if (hadScreen_)
    if (AbstractGraphics* screen = AbstractGraphics::Screen()) screen->SetWhiteBackground(savedWhite_);
}

void DXFHolder::AddLayer(const std::string& name, int index, int colour, int flags) {
  OdDbLayerTable* table = model_->getLayerTable();
  const int zero = table->has("0") ? 1 : 0;  // the database's own layer "0" comes first
  for (int i = static_cast<int>(table->records().size()) - zero; i <= index; ++i) {
    auto layer = std::make_unique<OdDbLayerTableRecord>();
    const bool requested = i == index;
    layer->setName(requested ? name : "LAYER" + std::to_string(i));
    const int c = requested ? colour : 16;
    layer->color = OdCmEntityColor::fromIndex(std::abs(c) < 1 ? 7 : std::abs(c));
    layer->isOff = c < 0;
    layer->flags = requested ? flags : 64;
    table->add(std::move(layer));
  }
}

void DXFHolder::AddPolyline(const std::vector<PointXY>& points, bool closed, int colour) {
  auto poly = std::make_unique<OdDb2dPolyline>();
  poly->setDatabaseDefaults(model_.get());
  poly->color = OdCmEntityColor::fromIndex(colour);
  if (closed) poly->makeClosed();
  for (const PointXY& p : points) {
    auto v = std::make_unique<OdDb2dVertex>();
    v->setDatabaseDefaults(model_.get());
    v->position = {p.x * scale_, p.y * scale_, 0};
    poly->appendVertex(std::move(v));
  }
  model_->modelSpace()->appendOdDbEntity(std::move(poly));
}

void DXFHolder::AddText(const ObjectClass& object, int colour) {
  if (!object.firstPoint) return;
  auto text = std::make_unique<OdDbText>();
  text->setDatabaseDefaults(model_.get());
  text->color = OdCmEntityColor::fromIndex(colour);
  text->position = {object.firstPoint->x * scale_, object.firstPoint->y * scale_, 0};
  text->textString = object.text.str();  // the writer puts it in the header's code page
  text->height = object.size * scale_;
  text->rotation = object.angle;
  model_->modelSpace()->appendOdDbEntity(std::move(text));
}

void DXFHolder::BuildExport() {
  model_ = std::make_unique<OdDbDatabase>();
  static const char* const named[] = {
      "BoundaryLineLayer",       "TurnPointLayer",     "CurvePointLayer",
      "VSlitNotchLayer",         "GradeReferenceLineLayer", "MirrorLineLayer",
      "GrainLineLayer",          "InternalLineLayer",  "StripeReferenceLineLayerLayer",
      "PlaidReferenceLineLayerLayer", "InternalCutoutLayer", "ReservedLayer",
      "DrillHoleLayer",          "SewLineLayer",       "AnnotationTextLayer"};
  for (int i = 1; i <= 15; ++i) AddLayer(named[i - 1], i, -1, 64);
  static const char* const notches[] = {"TNotchLayer", "CastleNotchLayer", "CheckNotchLayer", "UNotchLayer",
                                        "QualityValidationCurveLayer"};
  for (int i = 80; i <= 84; ++i) AddLayer(notches[i - 80], i, -1, 64);
  DXFgraphic graphic(*this);
  for (ObjectClass* o = CurrentDrawing()->firstObject; o; o = o->next)
    if (o->IsShown()) graphic.DrawObject(o, o->color, 0, nullptr, 0, 0);
}

std::string DXFHolder::Text() {
  BuildExport();
  std::ostringstream out;
  model_->writeDxf(out, CadVersion::kR12, 16, {"TABLES", "HEADER", "ENTITIES", "BLOCKS"});
  return out.str();
}

bool DXFHolder::Write(const AnsiString& fileName, std::string* error) {
  return WriteFileAtomically(fileName, AnsiString(Text()), false, error);
}

std::string DXFHolder::NotImported() const {
  std::string text;
  for (const auto& [name, count] : notImported_) {
    if (!text.empty()) text += ", ";
    text += name + " " + std::to_string(count);
  }
  return text;
}

bool DXFHolder::Walk(std::unique_ptr<OdDbDatabase> db) {
  DxfImportState state;
  state.scale = scale_;
  state.before = CurrentDrawing()->lastObject;
  FindSharedBlockNames(state, *db);
  // Room for what the spaces hold (inserted blocks may add more): big files are mostly lines,
  // and the lists never have to be copied while the database is still there.
  std::size_t entities = 0;
  for (OdDbBlockTableRecord* space : {db->modelSpace(), db->paperSpace()})
    if (space) entities += space->entities().size();
  state.made.reserve(entities);
  state.held.outlines.reserve(entities);
  state.held.points.reserve(2 * entities);
  const CadMatrix3d identity;
  bool ok = true;
  for (OdDbBlockTableRecord* space : {db->modelSpace(), db->paperSpace()})
    if (ok && space) ok = WalkBlock(state, *space, identity);
  db.reset();
  state.sameName.clear();
  state.placedShared.clear();
  ImportGroupId = 0;
  notImported_ = state.notImported;
  imported_ = static_cast<int>(state.made.size());
  if (state.tooMany) {
    LinkHeldOutlines(state.made, state.held, state.before);
    error_ = "too many entities once its blocks are inserted";
    return false;
  }
  JoinOpenOutlines(state.made, &state.held);
  LinkHeldOutlines(state.made, state.held, state.before);
  return ok;
}

bool DXFHolder::Read(const AnsiString& fileName) {
  error_.clear();
  notImported_.clear();
  imported_ = 0;
  std::unique_ptr<OdDbDatabase> db;
  try {
    db = OdDbDatabase::readFile(fileName.str());
  } catch (const std::exception& e) {
    error_ = fileName.str() + ": " + e.what();
    return false;
  }
  if (!db || !Walk(std::move(db))) {
    if (error_.empty()) error_ = "cannot be read";
    error_ = fileName.str() + ": " + error_;
    return false;
  }
  return true;
}

bool DXFHolder::ReadText(std::string_view data, const std::string& fileName) {
  error_.clear();
  notImported_.clear();
  imported_ = 0;
  std::unique_ptr<OdDbDatabase> db;
  try {
    db = OdDbDatabase::readDxf(data, fileName);
  } catch (const std::exception& e) {
    error_ = fileName + ": " + e.what();
    return false;
  }
  if (!db || !Walk(std::move(db))) {
    if (error_.empty()) error_ = "cannot be read";
    error_ = fileName + ": " + error_;
    return false;
  }
  return true;
}

// ---- file back end

void DXFgraphic::DrawObjectText(ObjectClass* object, int) {
  if (object) holder_.AddText(*object, NearestDxfColour(colour));
}

int DXFgraphic::Units() { return std::clamp(SystemIfc().GetUnits(), 0, 4); }

void DXFgraphic::Line(double x1, double y1, double x2, double y2) {
  holder_.AddPolyline({{x1, y1}, {x2, y2}}, false, NearestDxfColour(colour));
}

void DXFgraphic::Polygon(int count, const PointXY* points) {
  if (count <= 0 || !points) return;
  std::vector<PointXY> ring(points, points + count);
  ring.push_back(points[0]);
  holder_.AddPolyline(ring, true, NearestDxfColour(colour));
}

void DXFgraphic::DeviceLine(int x1, int y1, int x2, int y2) {
  double wx1 = 0, wy1 = 0, wx2 = 0, wy2 = 0;
  DeviceToWorld(x1, y1, wx1, wy1);
  DeviceToWorld(x2, y2, wx2, wy2);
  Line(wx1, wy1, wx2, wy2);
}

bool DxfFileWriter::Write(DrawingData& drawing, const SaveView&, AtomicFile& out, std::string& error) {
  DrawingData* const current = CurrentDrawing();
  if (&drawing != current) SetCurrentDrawing(&drawing);
  std::string text;
  {
    DXFHolder holder;
    text = holder.Text();
  }
  if (&drawing != current) SetCurrentDrawing(current);
  if (!out.Write(text.data(), text.size())) {
    error = out.Error();
    return false;
  }
  return true;
}
