// The two-step segment selection: a start point, then an end point on the same object; the
// points that start the segments between them are picked, the way round the outline chosen by
// open points and by length and confirmed by the user.
#pragma once

#include "model/selectkinds.h"

class SelectSegment : public SelectOneSegment {
 public:
  explicit SelectSegment(FuncOptions options);
  ~SelectSegment() override;

  void PickAt(double x, double y) override;
  void PickEntry(ObjectClass* object, PointClass* point) override;
  bool NoGroupExpansion() override { return false; }
  // Mapped walks give, after a picked arc start, the chords of its de-curved copy.
  bool NextEntry(ObjectClass*& object, PointClass*& point, bool asStored) override;
  // Input goes to the start picker, then to the end picker.
  void OnInput(double x, double y, char key) override;
  void PopupMenu(bool menusOn) override;
  void Advance() override;
  // "Is this the correct selection?": 1 yes, 0 no, -1 no answer.
  virtual int Confirm();

  // The picked ends, as points of a de-curved copy when there are copies.
  PointClass* StartPoint() const;
  PointClass* EndPoint() const;
  void SetStartPoint(PointClass* point);
  // Continues a walk: the segment starts at start on object and runs in the given direction;
  // only its end is picked (never start, only on object) and the way round is not asked.
  void ContinueFrom(PointClass* start, ObjectClass* object, bool walkForward);
  bool FixedDirection() const { return fixedDirection; }
  ObjectClass* SegmentObject() const { return segmentObject; }

  bool PickingStart() const { return pickingStart != 0; }
  bool WalksForward() const { return forward; }
  bool OpenForward() const { return openForward != 0; }
  bool OpenBackward() const { return openBackward != 0; }
  SelectOnePoint* StartPicker() const { return startPicker; }
  SelectOnePoint* EndPicker() const { return endPicker; }

 protected:
  void ForgetItem(const DrawFlags* item) override;

 private:
  SelectOnePoint* CurrentPicker() const { return pickingStart ? startPicker : endPicker; }
  // Clears and deletes a picker.
  static void DropPicker(SelectOnePoint*& picker);
  PointClass* Step(PointClass* point) const;
  // Walks forward from one point to the other: the sum of the step lengths and whether an
  // open point is met (from included, to not).
  bool WalkForward(PointClass* from, PointClass* to, double& length) const;
  // Picks the starts of the segments of the path in the walk direction.
  void PickPath();
  PointClass* OnCopy(PointClass* point) const;

  // Arc expansion of the mapped walk.
  ObjectClass* walkObject = nullptr;
  PointClass* walkPoint = nullptr;
  bool walkingArc = false;
  PointClass* arcEndOnCopy = nullptr;
  PointClass* arcStartOnCopy = nullptr;
  int arcSteps = 0;

  PointClass* savedStart = nullptr;
  int openForward = 0;
  int openBackward = 0;
  int firstSegment = 1;
  FuncOptions optionsCopy = 0;
  PointClass* endPoint = nullptr;
  PointClass* startPoint = nullptr;
  ObjectClass* segmentObject = nullptr;  // the object of the start
  SelectOnePoint* startPicker = nullptr;  // owned
  int pickingStart = 1;
  bool forward = true;  // NextPoint; PrevPoint when false
  bool fixedDirection = false;
  SelectOnePoint* endPicker = nullptr;  // owned
};
