// Snap modes: each moves a picked point onto something exact (grid point, end point, nearest
// outline point, midpoint, intersection, offset point, measured distance, ortho line). The
// core holds one current mode and asks it at every pointer move and click.
#pragma once

#include <cstdint>

#include "foundation/yaml.h"
#include "model/point.h"

class ObjectClass;

class SnapType {
 public:
  SnapType() = default;
  // Hides the snap mark of the screen graphics when there is one.
  virtual ~SnapType();
  SnapType(const SnapType&) = delete;
  SnapType& operator=(const SnapType&) = delete;

  // How the last snap was made, for the journal. Base: "Type" = "None".
  virtual pYamlStringList Describe() const;
  // The snapped point into out (x and y); 0 when nothing was found.
  virtual int Compute(const PointClass& pick, PointClass& out) = 0;
  virtual int Id() const = 0;
  virtual void Reset() {}
  virtual AnsiString Name() const = 0;
  // Whether the click goes on to the command. Base: true.
  virtual bool AcceptPoint() { return true; }
  // |out.x - pick.x| + |out.y - pick.y| below the tolerance.
  virtual bool IsCloseEnough(const PointClass& pick, const PointClass& out) const;
  virtual bool IsOff() const { return false; }
  virtual bool IsActive() const { return true; }

  // Measures the tolerance (50 screen pixels), then snaps; out is the pick when nothing
  // within the tolerance was found. Only x and y of out are written.
  bool TrySnap(const PointClass& pick, PointClass& out);
  // Describe when the last TrySnap snapped, else the base description; the held one while
  // there is one.
  pYamlStringList DescribeResult() const;
  // Keeps the description of the last snap until the next TrySnap: a command's step may
  // delete the points it names (a preview rebuilt) before the click is journaled.
  void HoldDescription() { held_ = DescribeResult(); }

  bool found = false;
  ObjectClass* object = nullptr;  // object of the last snap (searching modes)
  PointClass* point = nullptr;    // its end point, or the start of the segment snapped to
  std::uint64_t pointSerial = 0;  // the serial point had then
  double tolerance = 1.0;         // world length of 50 screen pixels
  int accepted = 0;               // the set-up dialog was confirmed

 protected:
  // World length of 50 pixels on the screen graphics; the tolerance as it is without one.
  double ScreenLength50() const;
  // Notes the serials of the points the last Compute found.
  virtual void KeepSerials() { pointSerial = point ? point->Serial() : 0; }

 private:
  pYamlStringList held_;
};

class SnapTypeOff : public SnapType {
 public:
  int Compute(const PointClass&, PointClass&) override { return 0; }
  int Id() const override { return 1; }
  AnsiString Name() const override { return "Off"; }
  bool IsOff() const override { return true; }
  bool IsActive() const override { return false; }
};

class SnapTypeGrid : public SnapType {
 public:
  // Switches the current drawing's grid on (and draws it) when it is off.
  SnapTypeGrid();
  int Compute(const PointClass& pick, PointClass& out) override;
  int Id() const override { return 2; }
  AnsiString Name() const override { return "Grid"; }
};

class SnapTypeEnd : public SnapType {
 public:
  pYamlStringList Describe() const override;
  int Compute(const PointClass& pick, PointClass& out) override;
  int Id() const override { return 3; }
  AnsiString Name() const override { return "EndPoint"; }
  // The nearest end point (coinciding ones: the lowest layer); kind := its kind letter.
  virtual bool FindEndPoint(const PointClass& pick, PointClass& out, int& kind);
};

class SnapTypeNearest : public SnapType {
 public:
  pYamlStringList Describe() const override;
  int Compute(const PointClass& pick, PointClass& out) override;
  int Id() const override { return 4; }
  AnsiString Name() const override { return "Nearest"; }

  PointClass* nearerEnd = nullptr;  // end of the snapped segment nearer to the pick
};

class SnapTypeOrtho : public SnapType {
 public:
  int Compute(const PointClass& pick, PointClass& out) override;
  int Id() const override { return 5; }
  AnsiString Name() const override { return "Ortho"; }
  // On the vertical or horizontal through the last click, within the tolerance of it.
  bool IsCloseEnough(const PointClass& pick, const PointClass& out) const override;
};

class SnapTypeMidPoint : public SnapType {
 public:
  pYamlStringList Describe() const override;
  int Compute(const PointClass& pick, PointClass& out) override;
  int Id() const override { return 6; }
  AnsiString Name() const override { return "MidPoint"; }

  double bestDistance2 = 0;
  double resultX = 0;
  double resultY = 0;
  bool firstCandidate = true;
};

class SnapTypeInter : public SnapTypeEnd {
 public:
  pYamlStringList Describe() const override;
  int Compute(const PointClass& pick, PointClass& out) override;
  int Id() const override { return 7; }
  AnsiString Name() const override { return "Intersection"; }

  bool intersection = false;  // the last snap was a crossing, not the end-point fallback
  ObjectClass* object1 = nullptr;
  ObjectClass* object2 = nullptr;
  PointClass* start1 = nullptr;
  PointClass* start2 = nullptr;
  std::uint64_t serial1 = 0, serial2 = 0;  // their serials then

 protected:
  void KeepSerials() override;
};

class SnapTypeOffset : public SnapType {
 public:
  // With ask, the entry dialog "Snap to Offset" sets the two distances.
  explicit SnapTypeOffset(bool ask);
  int Compute(const PointClass& pick, PointClass& out) override;
  int Id() const override { return 8; }
  AnsiString Name() const override { return "Offset"; }
};

class SnapTypeMeasuredDist : public SnapTypeEnd {
 public:
  // With ask, the entry dialog "Snap to Measured Distance" sets the distance.
  explicit SnapTypeMeasuredDist(bool ask);
  int Compute(const PointClass& pick, PointClass& out) override;
  int Id() const override { return 9; }
  void Reset() override { reference = 0; }
  AnsiString Name() const override { return "Measured Distance"; }
  // With a reference: clears it and passes the click on. Without: a click on an end point
  // fixes the reference and is not passed on.
  bool AcceptPoint() override;
  bool FindEndPoint(const PointClass&, PointClass&, int&) override { return false; }

  int reference = 0;  // 1 while a reference point is set
  PointClass referencePoint;
};
