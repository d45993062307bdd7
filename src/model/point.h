// A point of an object's outline (or of its plaid list): position, kind, notch, name and an
// optional owned grading arrow.
#pragma once

#include <cstdint>
#include <memory>

#include "model/arrow.h"
#include "model/nametype.h"

class InsertDataType;
class ObjectClass;

// Point kinds: which segment starts at the point (the letter's code is stored).
enum : int {
  PointNone = 0,
  PointLine = 'L',      // straight line to the next point
  PointXarc = 'X',      // arc through the next point (its corner) to the one after
  PointCorner = 'C',    // the corner of the arc the point before starts
  PointOpen = 'O',      // outline open after this point
};

// Notch types.
enum : int { NotchNone = 0, NotchSingle = 1, NotchDouble = 2, NotchTab = 3, NotchDoubleTab = 4,
             NotchButton = 5 };

class PointClass : public NameType, public DrawFlags {
 public:
  PointClass() = default;
  PointClass(double px, double py, int k = PointNone) : x(px), y(py), kind(k) {}
  ~PointClass();
  // A value copy: every field, the arrow copied deep; the copy is in no list.
  PointClass(const PointClass& other);
  // Every field but the list link and owner, which stay the target's; the arrow copied deep.
  PointClass& operator=(const PointClass& other);

  // x, y and kind, then CopyAttributes.
  void CopyFrom(const PointClass& other);
  // Kind, notch type, notch direction, name; the arrow is replaced by a copy of other's when
  // other has one (kept otherwise).
  void CopyAttributes(const PointClass& other);

  // Nothing on a C point.
  void SetNotchType(int t);
  // 0 for a C point.
  int GetNotchType() const { return kind == PointCorner ? 0 : notchType; }

  // x and y NearlyEqual with digits 0.
  bool Coincides(const PointClass& other) const;
  bool Equals(const PointClass& other) const;

  // Geometry on the point's position (only x and y are read or written).
  bool SamePlace(const PointClass& other) const;
  double DistanceTo(const PointClass& other) const;
  double AngleTo(const PointClass& other) const;
  void SetPolar(double px, double py, double r, double angle);
  // Intersection of lines p1p2 and p3p4 into this point; false (unchanged) when parallel.
  bool IntersectLines(const PointClass& p1, const PointClass& p2, const PointClass& p3,
                      const PointClass& p4);
  // p3 lies on the segment p1p2.
  static bool LiesOnSegment(const PointClass& p1, const PointClass& p2, const PointClass& p3);
  // Segments p1p2 and p3p4 cross; the crossing into this point.
  bool SegmentCrossing(const PointClass& p1, const PointClass& p2, const PointClass& p3,
                       const PointClass& p4, bool touching);
  // Nearest point of segment ab to q into this point; returns the distance.
  double SetNearestOnSegment(const PointClass& q, const PointClass& a, const PointClass& b);
  // Projection rule; out may be none. Returns the distance.
  static double NearestOnSegment(const PointClass& a, const PointClass& b, const PointClass& p,
                                 PointClass* out);
  // Foot of the perpendicular from p on line ab; false (unchanged) for a degenerate line.
  bool SetPerpendicularFoot(const PointClass& a, const PointClass& b, const PointClass& p);
  void SetSquareOffset(const PointClass& a, const PointClass& c, const PointClass& e);
  void SetCornerGuide(const PointClass& a, const PointClass& c);
  void SetBisectorPoint(const PointClass& a, const PointClass& b, const PointClass& c,
                        double da, double db, int side);

  // Grading arrow.
  bool HasArrow() const { return arrow != nullptr; }
  ArrowPointClass* Arrow() const { return arrow.get(); }
  // Replaces the arrow by a new one with that name and one break at layer 0 holding (x, y).
  ArrowPointClass* NewArrow(const AnsiString& arrowName, double ax, double ay);
  // A copy of an arrow held by value.
  void AssignArrow(const ArrowPointClass& record);
  void DeleteArrow() { arrow.reset(); }
  // Arrow offsets at the layer so that the graded point lands on (gx, gy). Needs an arrow.
  void SetGradePosition(double gx, double gy, int layer);
  // Offset keeping this point in place relative to arrow points a and b at the layer.
  void InterpolateArrow(const PointClass& a, const PointClass& b, int layer, double& dx,
                        double& dy) const;
  // An arrow interpolated from a and b; false when either is none or has no arrow.
  bool ArrowFromNeighbours(const PointClass* a, const PointClass* b);

  // Curves (model/objectcurves.cpp): the arc S, K, E, with E after K in the object where an
  // object is given.
  // Step i of the curve (S for i <= 0, E from n - 1).
  void SetCurveStep(const PointClass& S, const PointClass& K, const PointClass& E, int i);
  // Reads x, y as frame coordinates (c, s) and replaces them by the curve point.
  void EvaluateOnCurve(const ObjectClass& object, const PointClass& S, const PointClass& K);
  void SetCurvePoint(const PointClass& S, const PointClass& K, const PointClass& E);
  // Moves the point to the nearest point of the curve's chords.
  void SetFromThreePoints(const PointClass& S, const PointClass& K, const PointClass& E);
  // The corner of the piece of the curve between its points G and H.
  void PlaceCorner(const PointClass& S, const PointClass& K, const PointClass& E,
                   const PointClass& G, const PointClass& H);

  // Outline geometry (model/outline.cpp).
  // Middle of the ranges of x and y over every point of the objects.
  void SetToBoxCentre(const InsertDataType& objects);
  // Mean of the object's points.
  void SetToCentroid(const ObjectClass& object);
  // Moves to the nearest point of the object's outline to P; returns the distance and the
  // point that starts the segment it lies on.
  double SnapToObject(const PointClass& P, const ObjectClass& object, PointClass*& segmentStart);

  // Records of the YAML drawing document (yamldoc.cpp): the point record, and with an object
  // the point and object positions and the object's layer after it.
  pYamlStringList ToYaml() const;
  pYamlStringList ToYamlRef(const ObjectClass* object) const;
  // The lines of ToYamlRef (of ToYaml without an object) added to the list, each after lead.
  void WriteYaml(YamlStringList& list, const char* lead, const ObjectClass* object) const;

  double x = 0;
  double y = 0;
  std::unique_ptr<ArrowPointClass> arrow;  // owned
  int kind = PointNone;
  int notchDir = 0;  // 1 when the holding outline runs clockwise
  // Next point of the list that holds it; managed by ObjectClass.
  PointClass* next = nullptr;

  // The object whose outline holds the point (set by ObjectClass's list operations).
  ObjectClass* Owner() const { return owner; }
  // A number no other point made in this process has (a copy gets its own; assignment keeps
  // it): what holds a point's address tells by it that the point is still the one it took.
  std::uint64_t Serial() const { return serial; }

 private:
  friend class ObjectClass;
  int notchType = NotchNone;
  ObjectClass* owner = nullptr;
  std::uint64_t serial = NewSerial();
  static std::uint64_t NewSerial();
};
