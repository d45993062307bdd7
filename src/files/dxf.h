// DXF exchange through the CAD layer: the holder that builds the export model of the current
// drawing (R12: the apparel layer table, entities on layer "0") and reads DXF files into it,
// the file back end that turns drawn lines, polygons and texts into entities, and the colour
// mapping between the drawing's colours and the DXF palette. Lengths are multiplied by the
// DXF scale (DXF units per inch) on export and divided by it on import.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cad/cadbase.h"
#include "core/saving.h"
#include "foundation/ansistring.h"
#include "foundation/mathcommon.h"
#include "model/graphics.h"

class OdDbBlockTableRecord;
class OdDbDatabase;
class OdDbEntity;
class ObjectClass;
class DXFHolder;

// RGB of the 256 DXF colour numbers.
struct DxfRgb {
  int red = 0, green = 0, blue = 0;
};
const DxfRgb& DxfPalette(int index);  // index 0..255
// The nearest palette entry (lowest index on a tie); a use-layer colour counts as black.
int NearestDxfColour(const ColorType& colour);
// A true colour (group 420) among the DXF colour numbers of an import: this plus 0xRRGGBB.
constexpr int kDxfTrueColour = 1 << 24;
// 1..255: the palette colour; kDxfTrueColour + 0xRRGGBB: that colour as the file holds it; 0,
// 256 (by layer), negative or any other number: the use-layer colour (RGB 255, 255, 255).
ColorType DxfColourToColor(int number);

// The group id import gives the objects it makes (0: none); a holder resets it.
extern int ImportGroupId;

// Draws into the holder's export model.
class DXFgraphic : public SaveGraphics {
 public:
  explicit DXFgraphic(DXFHolder& holder) : holder_(holder) {}
  void DrawObjectText(ObjectClass* object, int mode) override;
  bool ShowArrowOption1() override { return false; }
  bool ShowArrowOption2() override { return false; }
  bool ShowArrowOption3() override { return false; }
  // The editor's units, so dimension texts come out in them.
  int Units() override;
  // A two-vertex open POLYLINE in the colour being drawn.
  void Line(double x1, double y1, double x2, double y2) override;
  // A closed POLYLINE of the points and the first point again.
  void Polygon(int count, const PointXY* points) override;
  // A line between device points, converted by the screen's view.
  virtual void DeviceLine(int x1, int y1, int x2, int y2);

 private:
  DXFHolder& holder_;
};

// A plain open outline (its points 'L' but the last, which is 'O') that an import holds back
// from the drawing until the join: most such outlines of a big file are joined away, and held
// back they cost a fraction of an object. Its points are those of [first, first + count).
struct PendingOutline {
  int colour = 256;  // DXF colour number, or a true colour (DxfColourToColor)
  int groupId = 0;
  std::uint32_t first = 0, count = 0;
};
struct PendingOutlines {
  std::vector<PendingOutline> outlines;
  std::vector<PointXY> points;
};

// One outline of an import in the order made: an object, or a held-back outline (object null,
// `pending` its index).
// `layer` tells the outline's DXF layer (0 for layer "0"): only outlines of one layer are joined.
struct ImportedOutline {
  static constexpr std::uint32_t kNotHeld = 0xFFFFFFFFu;
  ObjectClass* object = nullptr;
  std::uint32_t pending = kNotHeld;
  std::uint32_t layer = 0;
};

// What one import walks: the entities of model and paper space with inserted blocks placed by
// their transforms. Everything made is kept in `made` for the join; the objects among it are
// in the drawing already, after `before` (the drawing's last object when the walk began).
struct DxfImportState {
  double scale = 1;
  std::vector<ImportedOutline> made;
  PendingOutlines held;
  ObjectClass* before = nullptr;
  std::vector<std::pair<std::string, int>> notImported;  // entity name, count
  std::vector<const void*> blocks;  // blocks being inserted (against cycles)
  // The DXF layers met, numbered from 1 (layer "0" is 0); the layer each block being inserted
  // is inserted on, which its entities on layer "0" take.
  std::unordered_map<const void*, std::uint32_t> layers;
  std::vector<std::uint32_t> insertLayers;
  const void* lastLayer = nullptr;
  std::uint32_t lastLayerNumber = 0;
  // Blocks whose name several definitions share (files that should not, but do: apparel
  // exports give every piece a block of one name): each such block with all of them. A
  // reference to one draws them all, and a reference that repeats an earlier one to the same
  // name exactly (same place, turn, scale and grid) draws nothing more.
  std::unordered_map<const void*, std::vector<const OdDbBlockTableRecord*>> sameName;
  std::set<std::pair<const void*, std::vector<double>>> placedShared;
  long steps = 0;                   // entities walked, inserted ones included
  bool tooMany = false;
};

// Adds the objects of one entity (in world coordinates after transform) to the current drawing.
// Returns false only when the walk must stop (the entity budget is spent).
bool ImportEntity(DxfImportState& state, const OdDbEntity& entity, const CadMatrix3d& transform);

// Joins the open outlines among the objects whose ends meet (Reverse where needed), in list
// order; joined objects leave the drawing and the list. Only outlines of one layer are joined,
// and never two whose pieces at the meeting ends run through the same points (a duplicate).
void JoinOpenOutlines(std::vector<ObjectClass*>& objects);
// The same over an import's outlines, held-back ones among them: those that remain become
// objects (in no list: the caller links them; `pending` still tells them), and the list holds
// what remains, in order.
void JoinOpenOutlines(std::vector<ImportedOutline>& items, PendingOutlines* held);
// Puts the held-back outlines of the list into the drawing at their places among its objects,
// which follow `before` in the drawing in the list's order (at the start when before is null);
// makes their objects where they have none yet.
void LinkHeldOutlines(std::vector<ImportedOutline>& made, const PendingOutlines& held, ObjectClass* before);
// The object of a held-back outline (with its points when withPoints), in no list.
ObjectClass* MakeHeldOutline(const PendingOutlines& held, std::uint32_t index, bool withPoints = true);

class DXFHolder {
 public:
  // Shows the screen on a white background and hides the drawing's vertices until destroyed;
  // resets ImportGroupId.
  DXFHolder();
  ~DXFHolder();
  DXFHolder(const DXFHolder&) = delete;
  DXFHolder& operator=(const DXFHolder&) = delete;

  // The R12 DXF text of the current drawing: sections TABLES (with the 85 layers), HEADER,
  // ENTITIES and BLOCKS.
  std::string Text();
  // Writes Text() through a temporary file renamed at the end; false with the reason.
  bool Write(const AnsiString& fileName, std::string* error = nullptr);

  // Reads a DXF file into the current drawing and joins the open outlines it brought. False
  // when the file cannot be read or parsed (Error() names the file and the reason); objects
  // made before a failure stay.
  bool Read(const AnsiString& fileName);
  bool ReadText(std::string_view data, const std::string& fileName);
  const std::string& Error() const { return error_; }
  // Entities not imported with their counts, "LWPOLYLINE 12, ELLIPSE 3"; those whose geometry
  // is out of range (not finite once placed and scaled) as "ARC out of range 1"; empty when
  // none.
  std::string NotImported() const;
  // Objects the last read added.
  int ImportedCount() const { return imported_; }

  // Export model building.
  void AddLayer(const std::string& name, int index, int colour, int flags);
  // An open or closed POLYLINE of the points, in a colour number.
  void AddPolyline(const std::vector<PointXY>& points, bool closed, int colour);
  void AddText(const ObjectClass& object, int colour);
  OdDbDatabase& Model() { return *model_; }

 private:
  void BuildExport();
  // Imports the drawing; the database is let go before the join.
  bool Walk(std::unique_ptr<OdDbDatabase> db);

  std::unique_ptr<OdDbDatabase> model_;
  bool savedVertices_ = false;
  bool savedWhite_ = true;
  bool hadScreen_ = false;
  double scale_ = 1;
  std::string error_;
  std::vector<std::pair<std::string, int>> notImported_;
  int imported_ = 0;
};

// The save road's DXF writer.
class DxfFileWriter : public DrawingFileWriter {
 public:
  bool Write(DrawingData& drawing, const SaveView& view, AtomicFile& out, std::string& error) override;
};
