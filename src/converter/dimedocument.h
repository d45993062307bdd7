// The DXF library behind a small interface of our own: read a file into a model, walk its
// entities (inserts exploded), and read an entity's values as the scripts see them; and the
// model that the writing side fills and writes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Kinds of entity that the scripts can read beyond their colour.
enum class DxfKind { Other, Polyline, Text, Line, Circle, Arc, Spline };

// One entity as the walk hands it over, with the placement of the inserts it was reached
// through (identity outside inserts). Only valid during the walk callback.
class DxfEntityView {
 public:
  const char* Name() const;  // the DXF entity type, e.g. "LINE"
  DxfKind Kind() const { return kind_; }
  int Color() const;  // group 62; 256 when the entity gives none
  int TrueColor() const;  // group 420 as 0xRRGGBB; -1 when the entity gives none
  // Group 8 as UTF-8 (decoded as the file's header says, escapes too); "0" when the entity
  // gives none. Contents of a block reference on layer "0" take the reference's layer.
  std::string LayerName() const;
  // True when the walk hands the entity over as part of a block reference's contents.
  bool Placed() const { return placed_; }

  int PolyCount() const;
  double PolyX(int i) const;  // index within 0..PolyCount()-1
  double PolyY(int i) const;

  bool HasTextString() const;
  std::string TextString() const;  // as UTF-8, decoded as LayerName
  double TextX() const;
  double TextY() const;
  double TextHeight() const;
  double TextWidth() const;
  double TextAngle() const;  // radians

  double LineX(int i) const;  // i 0 start, 1 end
  double LineY(int i) const;

  double CircleX() const;
  double CircleY() const;
  double CircleRadius() const;

  double ArcX() const;
  double ArcY() const;
  double ArcRadius() const;
  double ArcStart() const;  // degrees
  double ArcEnd() const;

  int SplineFlags() const;
  int SplineDegree() const;
  double SplineKnotTolerance() const;
  double SplineControlTolerance() const;
  double SplineFitTolerance() const;
  int SplineKnotCount() const;
  double SplineKnot(int i) const;
  int SplineControlCount() const;
  double SplineControlX(int i) const;
  double SplineControlY(int i) const;
  bool SplineHasWeight() const;
  double SplineWeight(int i) const;

 private:
  friend struct DimeWalker;
  void* entity_ = nullptr;
  DxfKind kind_ = DxfKind::Other;
  const double* matrix_ = nullptr;  // 4x4 row-major; null for identity
  bool placed_ = false;             // handed over through a block reference
  const char* referenceLayer_ = nullptr;  // layer of that reference
  int codePage_ = 1252;                   // of the file's texts
  bool utf8_ = false;
  void Place(float x, float y, double& ox, double& oy) const;
  void PlaceDirection(double angle, double& out) const;  // radians in, radians out
  double ScaleX() const;
  double ScaleY() const;
  bool Mirrored() const;
};

// How a file keeps its texts (DecodeDxfText): 8-bit in a code page, or UTF-8.
struct DxfTextForm {
  int codePage = 1252;
  bool utf8 = false;
};

class DimeDocument {
 public:
  DimeDocument();
  ~DimeDocument();
  DimeDocument(const DimeDocument&) = delete;
  DimeDocument& operator=(const DimeDocument&) = delete;

  // Reads the file, whose texts are in the given form; false with a message when it cannot be
  // opened or read.
  bool Read(const std::string& path, const DxfTextForm& texts, std::string& error);
  // Hands every entity to the callback: the blocks' entities first, block by block (the
  // inserts they hold are not handed over there), then those of the ENTITIES section, inserts
  // exploded (for each row and column the BLOCK, the block's entities, nested inserts
  // exploded alike, and its ENDBLK; then the insert's attributes), polylines whole. A false
  // result stops the walk. Time and memory grow with what is handed over, at any depth.
  void Walk(const std::function<bool(const DxfEntityView&)>& callback);
  // References the walk left out because their block is one that the way to them passes
  // through already (a block that inserts itself, directly or through others), and the names
  // of those blocks, each once.
  std::size_t SelfInsertingReferences() const;
  const std::vector<std::string>& SelfInsertingBlocks() const;
  // Arcs, circles and texts the walk left out, by kind, because their extrusion direction puts
  // them in a plane other than the drawing's (seen from above or from below).
  const std::map<std::string, std::size_t>& OutOfPlane() const;
  // Arcs left out because an angle of theirs is no finite number ("inf", "nan", "1e999").
  std::size_t NotFiniteArcs() const;

 private:
  friend struct DimeWalker;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The DXF model that the writing side builds: sections, a layer table with its layers, lines,
// polylines and texts, written as DXF at the end. Callers check the preconditions that each
// operation names; the holder itself never dereferences what is missing.
class DimeModelHolder {
 public:
  // Highest layer number a caller may ask for; beyond it the dense numbering would make
  // millions of filler layers.
  static constexpr int kMaxLayerNumber = 32767;

  DimeModelHolder();
  ~DimeModelHolder();
  DimeModelHolder(const DimeModelHolder&) = delete;
  DimeModelHolder& operator=(const DimeModelHolder&) = delete;

  // A new, empty model; whatever the holder built before is dropped.
  void resetDimeModel();
  bool HasModel() const;
  // Writes the model as text DXF to a temporary file beside path, renamed over path only when
  // everything was written. The model is gone afterwards whatever happened. False with a
  // message naming the path on failure. beforeReplace, when given, runs once the file is
  // written and the model gone; false from it leaves path as it was (false, no message).
  bool writeDimeModel(const std::string& path, std::string& error,
                      const std::function<bool()>& beforeReplace = nullptr);

  // Appends the sections HEADER, ENTITIES and BLOCKS, each unless the model has one already.
  void writeSectionHeaders();
  // Appends a TABLES section holding a LAYER table, unless made already.
  void initLayer();
  bool HasLayerTable() const;

  // Layers in order of registration, numbered from 0.
  int LayerCount() const;
  // Makes the layers from LayerCount() up to number: fillers "LAYER<n>" (colour 16) below it,
  // name (colour -1) at it; each with line type CONTINUOUS and flags 64. A name the model has
  // already (letter case aside) is reused: no new record, and the count does not grow. Needs
  // the layer table.
  void addDimeLayer(const std::string& name, int number);

  // Entities; each returns the id of the entity made. An entity lands in the ENTITIES section
  // when the model has one, else it belongs to no section and is not written.
  // TEXT on the layer of that number (made as "Layer<n>" when missing; needs the layer table
  // then); height and rotation (degrees) as given.
  std::uint64_t addDimeText(const std::string& text, int layer, double rotation, double height);
  // A POLYLINE of two vertices.
  std::uint64_t addDimePolyline(double x1, double y1, double x2, double y2);
  // A POLYLINE in no section yet; it becomes the current polyline.
  std::uint64_t addDimePoly();
  void addPolyVertex(double x, double y);
  bool HasCurrentPolyline() const;
  // Gives the current polyline the pending vertices and appends it to ENTITIES; the pending
  // vertices are emptied and the polyline is current no more. Needs a current polyline.
  void finishDimePolyline();
  bool HasLastText() const;
  // Insertion point of the last text made. Needs a last text.
  void setTextOrigin(double x, double y);

  // Entities of the present model by id; ids are never reused, so those of a model that is
  // gone are unknown.
  bool HasEntity(std::uint64_t id) const;
  int EntityColor(std::uint64_t id) const;
  // Gives the entity the colour number (group 62; 256 BYLAYER).
  void SetEntityColor(std::uint64_t id, int number);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
