// The poly-line options: the state shared by the Poly command's handlers and its option menu,
// and the menu's operations (choose how the next point is placed, end the outline closed or
// open, cancel, undo the last point, set the notch of the next fixed point).
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/ansistring.h"

class ObjectClass;
class PointClass;
class TFunction;

class FuncPolyData {
 public:
  FuncPolyData();
  ~FuncPolyData();
  FuncPolyData(const FuncPolyData&) = delete;
  FuncPolyData& operator=(const FuncPolyData&) = delete;

  // Drops a pending arc (its corner goes, its start becomes a line point): back to line input.
  void ClearOption();
  void LineOption();
  // Tangent and perpendicular need a segment before the moving point, else they give Line.
  void TangentOption();
  void PerpendicularOption();
  void ArcOption();
  void AutomaticArcOption();
  void ArcThroughPointOption();
  // Ends the outline, closed (1) or open (0); an outline without points is not kept.
  void Done(int closed);
  // Cancels the Poly command.
  void EndOption();
  // Removes the last fixed point; with only the first point placed the command is cancelled.
  void UndoLastPoint();

  // The operation of a menu entry ("Done", "Open", "Line", ..., "Buttonhole"), compared
  // exactly; false for an unknown entry.
  bool MenuEntry(const AnsiString& entry);

  std::uint8_t CancelAtDone = 0;
  int ArcPhase = 0;  // 0 first point step, 1 point step, 2 an arc of option 4 or 6 waits for its end
  std::uint8_t UndoPending = 0;
  int NotchType = 0;
  std::unique_ptr<PointClass> ThroughPoint;  // only x and y are used
  PointClass* ArcStart = nullptr;
  TFunction* PolyCommand = nullptr;
  int CurrentOption = 1;  // 1 line, 2 tangent, 3 perpendicular, 4 arc, 5 automatic arc, 6 arc through point
  // Set while the Poly error handler shows the menu: the driver then goes on by itself.
  bool InMenu = false;

 private:
  ObjectClass* Outline() const;
  // ClearOption's work; tell: a corner the user placed that goes is named on the prompt line.
  void DropPendingArc(bool tell);
  // The prompt line's note that an arc waiting for its end was dropped with its corner.
  static void TellArcRemoved();
  // Sets the command's step index to k and its state to the state of step k.
  void MoveTo(int step);
};

// The one instance for the run.
FuncPolyData& PolyData();

// After a replayed option has stepped the running Poly back to stepIndex: the arc phase follows
// that step unless an undo is pending, as after the command's own menu.
void PolyOptionReplayed(int stepIndex);

// Draws the outline in exclusive-or mode from the point on: the first call removes the old
// picture, the second shows the new one.
void XorFrom(ObjectClass* outline, PointClass* point);
// The point marks of the point, in exclusive-or mode.
void XorMarks(ObjectClass* outline, PointClass* point);
