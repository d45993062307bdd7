// Selections: what a command step lets the user pick (points, plaid points, objects, groups,
// segments), the input state machine that turns pointer moves, clicks and keys into picks,
// the rubber-band window, linked selections of one command and the walk over the picks.
//
// SelectType is the base of the kinds in model/selectkinds.h and model/selectsegment.h.
// Selections are made with new; DeletePicked and Clear(.., true) delete the selection itself.
// A selection forgets every object or point it refers to that is destroyed, so it never holds
// a dangling reference.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "foundation/ansistring.h"
#include "foundation/yaml.h"
#include "model/abstractroot.h"
#include "model/itemwatch.h"

class DrawFlags;
class DrawingData;
class ObjectClass;
class PointClass;

// Selection kind of a command step.
enum FuncSelEnum : int {
  fNone,
  fSelectPoint,
  fSelectOnePoint,
  fSelectOnePlaid,
  fSelectPlaid,
  fSelectOneSegment,
  fSelectSegment,
  fSelectObj,
  fSelectOneObj,
  fSelectOneGroup,
  fSelectOneMarkerPiece,
  fSelectObjectWithoutGroup,
};

// Command option flags; a set of them holds member n at bit n.
enum EFuncOptions : int {
  fNoFlags,
  fHideNoObj,
  fHideNoSymbol,
  fHideNoPrinter,
  fHideNoSymbolLib,
  fHideNoUndo,
  fHideNoRedo,
  fHideNoArrow,
  fHideNoText,
  fHideNoPoly,
  fHideNoDot,
  fHideNoMarker,
  fHideNoGroup,
  fHideNoTwoPoly,
  fHideNoTwoObj,
  fHideNoTwoArrow,
  fHideArrow,
  fHideNoPolyOrSymbol,
  fHideNoPlaid,
  fHideNoNotch,
  fSelNoXarcCorner,
  fSelNoDot,
  fHideNoDigitizer,
};

using FuncOptions = std::uint32_t;

constexpr FuncOptions OptionBit(EFuncOptions option) { return FuncOptions{1} << option; }

// "None", "Point", ... "Object Without Group" for 0..11; empty for any other value.
AnsiString SelectModeName(int mode);

// One pick: an object, with the point for point kinds.
struct SelectEntry {
  ObjectClass* object = nullptr;
  PointClass* point = nullptr;
};

// A picked object with a copy whose arcs are line points.
struct DecurvedObject {
  ObjectClass* source = nullptr;  // not owned; none once the source was destroyed
  std::unique_ptr<ObjectClass> copy;
};

// Window states of the input state machine.
enum : int {
  WindowNone = 0,
  WindowRequested = 1,
  WindowFirstCorner = 2,
  WindowSecondCorner = 3,
  WindowCancel = 4,
};

// Event kinds the core sets before OnInput.
enum : int {
  EventCancelled = 0,  // after a cancelled window
  EventClick = 1,      // a click or an accelerator key
  EventMove = 2,       // a pointer move; also the rest state
  EventDone = 3,
};

// Group modes of picks.
enum : int {
  GroupExpand = 0,  // a pick of a group member picks the whole group
  GroupAlone = -2,  // the object alone
};

class SelectType : public ItemWatcher {
 public:
  explicit SelectType(FuncOptions options);
  virtual ~SelectType();
  SelectType(const SelectType&) = delete;
  SelectType& operator=(const SelectType&) = delete;

  virtual void SelectAll() = 0;
  virtual void PickObject(ObjectClass* object, bool show);
  virtual bool Remove(ObjectClass* object, bool show, PointClass* point, int groupMode);
  virtual void IdleHook();
  // The object at (x, y) and the point through point; none when nothing is within reach.
  virtual ObjectClass* FindAt(double x, double y, PointClass*& point) = 0;
  virtual void Finish();
  virtual void SayUnselected();
  virtual void SaySelected();
  // Offers a point inside the window; true: the object's other points need not be offered.
  virtual bool PickIfNew(ObjectClass* object, PointClass* point);
  virtual bool IsEligible(ObjectClass* object, PointClass* point);
  // The picked objects, each once, most recent first.
  virtual std::vector<ObjectClass*> PickedObjects();
  virtual void PickAt(double x, double y) = 0;
  virtual bool PickByName(const AnsiString& objectName, const AnsiString& pointName);
  virtual bool PickByPosition(int objectPosition, int pointPosition);
  virtual void PickEntry(ObjectClass* object, PointClass* point) = 0;
  virtual int HelpContext();
  virtual bool NoGroupExpansion();
  virtual void ShowPrompt();
  virtual AnsiString PromptText();
  virtual void SetCursorKind();
  virtual bool AddEntry(ObjectClass* object, bool show, PointClass* point, int groupMode);
  // Picks, or unpicks an item this selection holds; an item of an earlier linked selection is
  // refused unless allowShared. False when nothing changed.
  virtual bool TogglePick(ObjectClass* object, bool show, PointClass* point, int groupMode,
                          bool allowShared) = 0;
  // Unpicks everything; with deleteItself the selection then deletes itself.
  virtual void Clear(bool show, bool deleteItself);
  // Deletes the picked items from the drawing, then the selection itself.
  virtual void DeletePicked() = 0;
  // The next entry from the most recent; false after the last, and the next call starts again.
  // Unless asStored, an object with a de-curved copy comes as the copy (and its point).
  virtual bool NextEntry(ObjectClass*& object, PointClass*& point, bool asStored);
  virtual bool PicksPoints();
  virtual void HighlightPicked() = 0;
  // The input state machine: x, y in drawing units, key the accelerator key or 0.
  virtual void OnInput(double x, double y, char key);
  // Right button or Esc.
  virtual void PopupMenu(bool menusOn);
  virtual void Advance();
  virtual void TakeOver(SelectType* other) = 0;

  // De-curved copies of the picked objects (replacing any made before).
  void BuildDecurvedObjects();
  bool HasDecurvedObjects() const { return !decurved.empty(); }
  const std::vector<DecurvedObject>& DecurvedObjects() const { return decurved; }
  // The source object's point at the place of the given point, or the point itself.
  PointClass* DecurvedPoint(PointClass* point) const;
  bool HasSelection() const { return !entries.empty(); }
  // Clears (true) or sets (false) the temporary state bit of every picked object.
  void SetPreviewFlag(bool clear);
  // Chooser support: the candidates shown, and the n-th (1-based) highlighted.
  void SetCandidates(const std::vector<SelectCandidate>& list);
  void HighlightCandidate(int n);
  void UnhighlightCandidate();

  // Linked selections of one command step chain (this one among them).
  void SetLinks(SelectType* first, SelectType* second = nullptr, SelectType* third = nullptr);
  SelectType* Link(int i) const { return linked[i]; }
  // Position of this selection among its linked selections (0..2).
  int LinkIndex() const;

  // The picks, most recent first.
  const std::list<SelectEntry>& Entries() const { return entries; }
  int EntryCount() const { return static_cast<int>(entries.size()); }
  // This selection holds the item (the point, or the object without a point).
  bool Holds(const ObjectClass* object, const PointClass* point) const;
  FuncOptions Options() const { return options; }
  bool HasOption(EFuncOptions option) const { return (options & OptionBit(option)) != 0; }
  ObjectClass* RubberBand() const { return band; }

  int windowState = WindowNone;
  int eventKind = EventMove;
  std::uint8_t cancelled = 0;
  int say = 1;
  double top = 0, bottom = 0, left = 0, right = 0;  // the window

 protected:
  using EntryList = std::list<SelectEntry>;

  // The item is being destroyed: every reference to it goes (without touching it).
  void ForgetItem(const DrawFlags* item) override;

  // Entry list upkeep.
  void AddFront(ObjectClass* object, PointClass* point);
  void EraseEntry(EntryList::iterator it);
  EntryList::iterator FindEntry(const ObjectClass* object, const PointClass* point);
  // Some entry holds the object or point.
  bool References(const DrawFlags* item) const { return refs.find(item) != refs.end(); }

  // The common rule of TogglePick: the scan over the linked selections, then Remove or (when
  // eligible) AddEntry.
  bool ToggleCommon(ObjectClass* object, bool show, PointClass* point, int groupMode,
                    bool allowShared);
  // The stored entry that NextEntry gave last (none outside a walk).
  const SelectEntry* LastWalked() const { return walking ? &walkedCopy : nullptr; }
  // The copy of a picked object, or none.
  ObjectClass* CopyOf(const ObjectClass* source) const;
  // The copy's point at the place of a stored point, or none.
  PointClass* CopyPointAt(const PointClass* point) const;
  // Plaid kinds pick plaid points: the window, SelectAll, the name and position searches and
  // TakeOver then look at an object's plaid points instead of its outline.
  virtual bool PicksPlaid() const { return false; }
  // The points of the object that this kind picks (outline or plaid points), in order.
  std::vector<PointClass*> PickablePoints(const ObjectClass* object) const;
  // The chooser's candidates as they are now (a destroyed one is none); the list is emptied.
  std::vector<SelectCandidate> TakeCandidates();
  // The replacing pick of the one-item kinds: every entry is unpicked; unless one of them was
  // the item, the item is then picked with the group mode.
  void ReplacePick(ObjectClass* object, PointClass* point, int newGroupMode);

  FuncOptions options = 0;
  EntryList entries;  // front = most recent
  SelectType* linked[3] = {this, nullptr, nullptr};

 private:
  void DeleteBand(bool redraw);
  void PickInsideWindow();

  // Walk state.
  bool walking = false;
  EntryList::iterator walkNext;
  SelectEntry walkedCopy;  // the stored entry last given (kept when its entry goes)

  // Rubber band.
  ObjectClass* band = nullptr;
  DrawingData* bandDrawing = nullptr;
  PointClass* cornerB = nullptr;
  PointClass* cornerC = nullptr;
  PointClass* cornerD = nullptr;

  // Chooser.
  std::vector<SelectCandidate> candidates;
  ObjectClass* highlighted = nullptr;
  unsigned savedDrawState = 0;

  std::vector<DecurvedObject> decurved;
  // How many entries reference each object and point.
  std::unordered_map<const DrawFlags*, int> refs;
};

// One sequence item per entry (mapped to de-curved copies): the point record with references
// for point kinds, else the object record with positions.
pYamlStringList SelectionToYaml(SelectType* selection);
