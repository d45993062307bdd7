// The selection kinds that pick points, plaid points, segment starts, objects and groups; the
// option filters of a command; the finders that turn a click into an item. The two-step
// segment selection is in model/selectsegment.h.
#pragma once

#include <utility>
#include <vector>

#include "model/select.h"

// The object test of the command options (kinds, groups, dots).
bool ObjectPassesOptions(const ObjectClass* object, FuncOptions options);

// Pick radius: an item counts when it lies less than 100 screen pixels from the click.
bool WithinPickRadius(double distance);

// Points, toggled one by one.
class SelectPoint : public SelectType {
 public:
  explicit SelectPoint(FuncOptions options);

  void SelectAll() override;
  bool Remove(ObjectClass* object, bool show, PointClass* point, int groupMode) override;
  ObjectClass* FindAt(double x, double y, PointClass*& point) override;
  void SayUnselected() override;
  void SaySelected() override;
  bool PickIfNew(ObjectClass* object, PointClass* point) override;
  bool IsEligible(ObjectClass* object, PointClass* point) override;
  void PickAt(double x, double y) override;
  void PickEntry(ObjectClass* object, PointClass* point) override;
  bool NoGroupExpansion() override { return false; }
  void ShowPrompt() override;
  AnsiString PromptText() override;
  void SetCursorKind() override;
  bool AddEntry(ObjectClass* object, bool show, PointClass* point, int groupMode) override;
  bool TogglePick(ObjectClass* object, bool show, PointClass* point, int groupMode,
                  bool allowShared) override;
  void DeletePicked() override;
  bool PicksPoints() override { return true; }
  void HighlightPicked() override;
  void TakeOver(SelectType* other) override;
  // Draw-mode bits of picked points: 0x10 with fHideNoArrow; segment kinds add 0x20.
  virtual int PointFilter();

  // A point that is never eligible.
  void SetExcludedPoint(PointClass* point) { excluded = point; }
  PointClass* ExcludedPoint() const { return excluded; }
  // When set, only the object's points are eligible and the finder looks only at it.
  void SetRestrictedObject(ObjectClass* object) {
    restricted = object;
    restrictedGone = false;
  }
  ObjectClass* RestrictedObject() const { return restricted; }

 protected:
  void ForgetItem(const DrawFlags* item) override;
  // The nearest point of the selectable objects (the chooser decides between objects whose
  // nearest points are equally near), or of the restricted object alone.
  ObjectClass* FindNearestPoint(double x, double y, PointClass*& point);
  // The nearest plaid point of the selectable objects.
  ObjectClass* FindNearestPlaid(double x, double y, PointClass*& point);
  // The object finder; an arc corner gives its arc start.
  ObjectClass* FindSegmentStart(double x, double y, PointClass*& point);
  // Redraw of a picked point: its segment (filter 0x20) or the point.
  void RedrawPicked(ObjectClass* object, PointClass* point);

  PointClass* excluded = nullptr;
  ObjectClass* restricted = nullptr;
  bool restrictedGone = false;  // the restricted object was destroyed: nothing is eligible

 private:
  // Objects to repair while DeletePicked runs (none once destroyed), with their open flag.
  std::vector<std::pair<ObjectClass*, bool>> pendingRepair;
};

// One point; a new pick replaces the old one.
class SelectOnePoint : public SelectPoint {
 public:
  explicit SelectOnePoint(FuncOptions options) : SelectPoint(options) {}
  void PickAt(double x, double y) override;
  void PickEntry(ObjectClass* object, PointClass* point) override;
  bool NoGroupExpansion() override { return true; }
  void ShowPrompt() override;
  void SetCursorKind() override;
};

// One plaid point.
class SelectOnePlaid : public SelectOnePoint {
 public:
  explicit SelectOnePlaid(FuncOptions options) : SelectOnePoint(options) {}
  ObjectClass* FindAt(double x, double y, PointClass*& point) override;
  bool PicksPoints() override { return false; }
  void HighlightPicked() override;
  void DeletePicked() override;

 protected:
  bool PicksPlaid() const override { return true; }
};

// Plaid points, toggled one by one.
class SelectPlaid : public SelectOnePlaid {
 public:
  explicit SelectPlaid(FuncOptions options) : SelectOnePlaid(options) {}
  void PickAt(double x, double y) override;
  void PickEntry(ObjectClass* object, PointClass* point) override;
  bool NoGroupExpansion() override { return false; }
  void ShowPrompt() override;
  void SetCursorKind() override;
};

// The start of one segment (a click on an arc gives its arc start).
class SelectOneSegment : public SelectOnePoint {
 public:
  explicit SelectOneSegment(FuncOptions options) : SelectOnePoint(options) {}
  ObjectClass* FindAt(double x, double y, PointClass*& point) override;
  void SayUnselected() override;
  void SaySelected() override;
  bool IsEligible(ObjectClass* object, PointClass* point) override;
  void ShowPrompt() override;
  AnsiString PromptText() override;
  int PointFilter() override;
};

// Objects, toggled; a pick of a group member picks the group.
class SelectObj : public SelectType {
 public:
  explicit SelectObj(FuncOptions options) : SelectType(options) {}

  void SelectAll() override;
  void PickObject(ObjectClass* object, bool show) override;
  bool Remove(ObjectClass* object, bool show, PointClass* point, int groupMode) override;
  ObjectClass* FindAt(double x, double y, PointClass*& point) override;
  void SayUnselected() override;
  void SaySelected() override;
  bool PickIfNew(ObjectClass* object, PointClass* point) override;
  bool IsEligible(ObjectClass* object, PointClass* point) override;
  std::vector<ObjectClass*> PickedObjects() override;
  void PickAt(double x, double y) override;
  void PickEntry(ObjectClass* object, PointClass* point) override;
  bool NoGroupExpansion() override { return false; }
  void ShowPrompt() override;
  AnsiString PromptText() override;
  void SetCursorKind() override;
  bool AddEntry(ObjectClass* object, bool show, PointClass* point, int groupMode) override;
  bool TogglePick(ObjectClass* object, bool show, PointClass* point, int groupMode,
                  bool allowShared) override;
  void DeletePicked() override;
  void HighlightPicked() override;
  void TakeOver(SelectType* other) override;
};

// One object; a new pick replaces the old one.
class SelectOneObj : public SelectObj {
 public:
  explicit SelectOneObj(FuncOptions options) : SelectObj(options) {}
  void PickEntry(ObjectClass* object, PointClass* point) override;
  bool NoGroupExpansion() override { return true; }
  void ShowPrompt() override;
  void SetCursorKind() override;
};

// One group (an object without a group alone).
class SelectOneGroup : public SelectOneObj {
 public:
  explicit SelectOneGroup(FuncOptions options) : SelectOneObj(options) {}
  void PickEntry(ObjectClass* object, PointClass* point) override;
  void ShowPrompt() override;
  AnsiString PromptText() override;
};

// One marker piece with its group.
class SelectOneMarkerPiece : public SelectOneGroup {
 public:
  explicit SelectOneMarkerPiece(FuncOptions options) : SelectOneGroup(options) {}
  void ShowPrompt() override;
};

// Objects, toggled one by one even when grouped.
class SelectObjectWithoutGroup : public SelectObj {
 public:
  explicit SelectObjectWithoutGroup(FuncOptions options) : SelectObj(options) {}
  void PickEntry(ObjectClass* object, PointClass* point) override;
  bool NoGroupExpansion() override { return true; }
};
