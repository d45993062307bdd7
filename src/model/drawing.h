// One drawing: its 24 layers, the current attributes that new objects take, its groups, symbol
// blocks, objects and marker area, its display switches and drawing-wide settings.
//
// The drawing owns its objects, symbol blocks and marker area and shares its groups.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "model/abstractroot.h"
#include "model/colors.h"
#include "model/group.h"
#include "model/layer.h"
#include "model/marker.h"
#include "model/symbol.h"

class InsertDataType;
class ObjectClass;
class PointClass;

class DrawingData {
 public:
  DrawingData();
  ~DrawingData();
  DrawingData(const DrawingData&) = delete;
  DrawingData& operator=(const DrawingData&) = delete;

  // The defaults of notch scale, notes, yardage, object list (emptied without deleting), the
  // current attributes, changed and the display switches.
  void Reset();
  // Deep copy: blocks, objects that have points (with their group ids), groups, layers, marker
  // area and settings. The snapshot label stays empty.
  std::unique_ptr<DrawingData> Clone() const;

  // ---- objects
  ObjectClass* NewObject(int kind);
  // A poly line with that name and the preview look.
  ObjectClass* NewPreviewObject(const AnsiString& objectName);
  // Takes the object out of the list without deleting it; nothing when it is not in it.
  void UnlinkObject(ObjectClass* object);
  // Moves (or links) the object directly in front of anchor; at the end when anchor is none or
  // not in the list. The drawing takes ownership of an object that was in no list.
  void InsertObjectBefore(ObjectClass* object, ObjectClass* anchor);
  void DeleteAllObjects();
  // Deletes every insertion and every symbol block; sets changed.
  void Clear();
  // The second point of every two-point poly line or marker piece becomes open.
  void OpenTwoPointPolys();
  // Appends a copy of the object whose points sit at the offset corners of the source's at
  // the drawing's offset distance.
  ObjectClass* NewOffsetObject(const ObjectClass* object);
  // Appends to the list every object with no equal object in the other drawing.
  void CollectNewObjects(const DrawingData& other, InsertDataType& list) const;
  bool HasObject(const ObjectClass* object) const;
  int ObjectCount() const;

  // ---- symbol blocks
  SymbolClass* FindSymbol(const AnsiString& blockName) const;
  SymbolClass* SymbolOf(const ObjectClass* insertion) const;
  // Some insertion of the drawing's object list shows the block.
  bool IsSymbolUsed(const SymbolClass* block) const;
  // A block of that name from the objects, with (baseX, baseY) as its origin; replaces a block
  // of the same name. Insertions among the objects are expanded into plain objects.
  void DefineSymbol(const InsertDataType& objects, const AnsiString& blockName, double baseX,
                    double baseY);
  // Fills target with the index-th object of the insertion's block as the insertion shows it;
  // false (target untouched) when there is no such block or object.
  bool InsertionObject(const ObjectClass* insertion, ObjectClass* target, int index) const;
  // Appends one object per object of the insertion's block; the insertion stays.
  void ExplodeInsertion(const ObjectClass* insertion);

  // ---- grading arrows
  // Grading arrows of a rotated copy: for the points (then plaid points) of copy and source in
  // pairs, RotateArrow.
  void RotateArrows(ObjectClass* copy, ObjectClass* source, double angle, const PointClass& centre);
  // Places copyPoint at sourcePoint rotated by angle about centre, rotates the arrow offsets,
  // and for texts and insertions sets the copy's angle.
  void RotateArrow(ObjectClass* copyObject, PointClass* copyPoint, ObjectClass* sourceObject,
                   PointClass* sourcePoint, double angle, const PointClass& centre);

  // ---- layers
  // Layer record n; -1 (and any number outside 0..23) gives layer 0.
  layerlist& Layer(int n) { return layers[LayerIndex(n)]; }
  const layerlist& Layer(int n) const { return layers[LayerIndex(n)]; }
  // Number of the first layer of that name, -1 when none.
  int FindLayer(const AnsiString& layerName) const;
  // True for -1, else the layer's on field.
  bool IsLayerOn(int n) const;
  bool IsObjectLayerOn(const ObjectClass* object) const;
  int LayerCutRatio(int n) const { return Layer(n).cutRatio; }
  int ObjectCutRatio(const ObjectClass* object) const;
  // Sets the lock of layer n and carries it to the layers of every member of a group that has
  // a member on a layer whose lock changed, so no group spans locked and unlocked layers.
  void SetLayerLock(int n, bool locked);
  void ToggleLayerLock(int n) { SetLayerLock(n, Layer(n).locked == 0); }

  // ---- groups (a group's members are the objects carrying its id)
  // Smallest id from 1 that no listed group has; a new unnamed group of it goes to the front.
  int NewGroupId();
  AnsiString GroupName(int id) const;
  void SetGroupName(int id, const AnsiString& groupName);
  GroupClass* FindGroup(int id) const;
  // The n-th (from 1) member in object-list order; none when no group of that id is listed.
  ObjectClass* GroupMember(int id, int n) const;
  // Every member in object-list order (GroupMember 1, 2, ... in one walk).
  std::vector<ObjectClass*> GroupMembers(int id) const;
  bool GroupHasMembers(int id) const;
  // The group walk: the listed groups that have members, in list order, an id listed more than
  // once counting only where it is first listed, so that the walk visits every group once.
  // The first group of the walk (0 when none); the one after the group of id (0 at the end).
  int FirstGroupId() const;
  int NextGroupId(int id) const;
  // Position of the object counting the members of the walk's groups group after group; 0 when
  // it is in no listed group.
  int GroupedIndex(const ObjectClass* object) const;
  // The whole walk at once, for writers that visit every group: the ids as FirstGroupId and
  // NextGroupId give them, the members of each (as GroupMember counts them) and the
  // GroupedIndex of every member; one pass over the objects and one over the groups.
  struct GroupWalk {
    std::vector<int> ids;
    std::unordered_map<int, std::vector<ObjectClass*>> members;
    std::unordered_map<const ObjectClass*, int> index;
  };
  GroupWalk WalkGroups() const;
  // The action for every object carrying the id, in list order; nothing for 0.
  void ForEachGroupMember(int id, const std::function<void(ObjectClass*)>& action) const;
  void PurgeEmptyGroups();
  void Ungroup(ObjectClass* object);

  // ---- current settings and display switches
  void SetPattern(const PatternType& fill) { currentPattern = fill; }
  bool GetShowVertices() const { return showVertices != 0; }
  void ToggleShowVertices();
  bool GetOffsetLines() const { return offsetLines != 0; }
  void ToggleOffsetLines();
  bool GetMarkerArea() const { return showMarkerArea != 0; }
  void ToggleMarkerArea();
  bool GetShowPlaid() const { return showPlaid != 0; }
  void TogglePlaid();
  bool GetShowPointNames() const { return showPointNames != 0; }
  void TogglePointNames();
  bool GetGrid() const { return showGrid != 0; }
  void ToggleGrid();
  void ToggleYardage();
  // The current colour and what is shown: all that a command changing no object may change.
  struct Settings {
    ColorType color;
    std::uint8_t grid, pointNames, plaid, markerArea, vertices, printArea, yardage;
  };
  Settings CurrentSettings() const;
  // Takes each setting that differs between before and after as it is after.
  void TakeChangedSettings(const Settings& before, const Settings& after);

  std::uint8_t changed = 0;
  std::array<layerlist, LayerCount> layers;
  ColorType currentColor = ColorType("USELAYERCOLOR");
  LineType currentLineStyle;
  PatternType currentPattern = PatternType("NONE");
  GroupListType groups;
  SymbolListType symbols;
  ObjectClass* firstObject = nullptr;  // owned, linked through ObjectClass::next
  ObjectClass* lastObject = nullptr;
  MarkerAreaClass markerArea;
  int currentLayer = 0;
  double notchScale = 1.0;
  AnsiString notes;
  std::uint8_t showGrid = 0;
  std::uint8_t showPointNames = 0;
  std::uint8_t showPlaid = 1;
  std::uint8_t showMarkerArea = 0;
  std::uint8_t showVertices = 0;
  double gridScale = 1.0;
  AnsiString backgroundName;
  int backgroundStretched = 0;
  std::uint8_t showPrintArea = 0;
  int gradeLayer = 0;  // size layer the arrow editor works on
  double offsetDistance = 0;
  FontTypeClass textFont{AnsiString()};
  FontTypeClass dimensionFont{AnsiString()};
  double boltWidth = 0;
  std::uint8_t showYardage = 0;
  int currentLineWidth = 1;
  std::uint8_t offsetLines = 0;
  AnsiString snapshotLabel;  // the command before which this copy was taken

 private:
  // Whether the group walk counts the group: an id not 0, where it is first listed.
  bool IsWalked(const GroupClass& group) const;
  static std::size_t LayerIndex(int n) {
    return static_cast<std::size_t>(n < 0 || n >= LayerCount ? 0 : n);
  }
};

// The drawing being edited: the override when one is set, else the undo history's current
// entry. Never none.
DrawingData* CurrentDrawing();
// Sets the undo history's override (the caller keeps ownership); none, or the history's own
// current entry, clears it. Returns the drawing current before.
DrawingData* SetCurrentDrawing(DrawingData* drawing);
