// The one transform behind resize, scale, mirror and flip (ScaleObject), and the record of the
// Resize and Scale commands with the parts of it that need no command driver: the transform of
// one pair, the application of typed factors to a backup, the uniform factors of Scale, and the
// reordering of objects for ToFront and ToBack.
#pragma once

#include <memory>

#include "model/point.h"

class BackupType;
class FuncResizeData;
class ObjectClass;
class SelectType;

// Writes source transformed about centre into target, which has as many points and plaid points
// as source (a copy of it, or source itself). Every coordinate becomes (v - c) * f + c. Mode 0
// is uniform: fy takes fx unless fy = fx or fy = -fx; mode 1 keeps both. Arrow offsets keep
// their size and take the sign of their factor; notch directions flip when exactly one factor
// is negative; a mirrored text in mode 0 moves its anchor back by its width. data is not read.
void ScaleObject(FuncResizeData* data, ObjectClass& target, const ObjectClass& source,
                 const PointClass& centre, double fx, double fy, int mode);

// What the resize record needs of the running Resize or Scale command.
class ResizeStepCommand {
 public:
  virtual ~ResizeStepCommand() = default;
  // Sets the command's StepIndex (the index of its next step).
  virtual void SetStepIndex(int index) = 0;
};

class FuncResizeData {
 public:
  FuncResizeData();
  virtual ~FuncResizeData();
  FuncResizeData(const FuncResizeData&) = delete;
  FuncResizeData& operator=(const FuncResizeData&) = delete;

  // ScaleObject in mode 0 for Scale (SingleFactor set), mode 1 for Resize.
  virtual void Transform(ObjectClass& target, const ObjectClass& source, const PointClass& centre,
                         double fx, double fy);
  // Applies Factor1 (and Factor2 for Resize) about Centre to every pair of Backup, each object
  // rewritten from its unchanged copy; Scale redraws the box and the objects on the screen.
  // The transform goes to the command journal. False (nothing changes) when a factor is 0, or
  // without a centre.
  bool Apply();
  // Asks the factor (Scale) or the two factors (Resize), a 0 being refused and replaced by 1,
  // sets the command's next step to its done step (2) and applies them. False on cancel or when
  // Apply fails.
  bool AskFactors();
  // Asks the new length of the distance from the first measuring point to (x, y) along
  // MeasureAxis into Measurement (inches); false on cancel.
  bool AskMeasurement(double x, double y);
  // Scale: both factors take the larger magnitude, each keeping its sign. Resize: nothing.
  void MakeUniform();
  // Factors from the pointer (PointerX, PointerY) against the selection's box about Centre (1
  // along an axis of zero size), made uniform for Scale, recorded in the journal when final;
  // then the box and every pair are redrawn transformed.
  void Preview(bool final);
  // Factors 1: the box preview and every pair redrawn as they were before any preview.
  void ResetPreview();
  // ToFront (toBack false) puts the selected objects at the end of the current drawing's object
  // list, ToBack at its head, in the order the selection yields them.
  static void MoveToFrontOrBack(SelectType& selection, bool toBack);

  int CentreMode = 0;
  double FactorX = 1.0, FactorY = 1.0;
  ObjectClass* BoxOriginal = nullptr;
  ObjectClass* BoxPreview = nullptr;
  std::unique_ptr<PointClass> Centre;
  std::unique_ptr<PointClass> SecondPoint;
  double SizeX = 0, SizeY = 0;
  double PointerX = 0, PointerY = 0;
  double MeasureX = 0, MeasureY = 0;
  double Measure2X = 0, Measure2Y = 0;
  char MeasureAxis = 'X';
  double Measurement = 0;
  double Factor1 = 1.0, Factor2 = 1.0;
  double Left = 0, Bottom = 0, Right = 0, Top = 0;
  unsigned char SingleFactor = 0;
  ResizeStepCommand* ResizeCommand = nullptr;  // not owned
  // The backup of the running command's first selection: the pairs Apply rewrites (set by the
  // command; not owned).
  BackupType* Backup = nullptr;
  double AbsX = 0, AbsY = 0, Largest = 0;
  ObjectClass* PairObject = nullptr;
  ObjectClass* PairCopy = nullptr;
  double SignX = 1.0, SignY = 1.0;

 private:
  // Draws the object on the screen in the use-layer colour (exclusive-or: draws or erases).
  static void DrawInLayerColour(ObjectClass* object);
  // Redraws the box preview and every pair transformed by FactorX, FactorY (each erased,
  // transformed, drawn again).
  void RedrawTransformed();
  // Rewrites every pair's object from its copy, erasing and redrawing it when draw is set.
  void TransformPairs(bool draw);
};
