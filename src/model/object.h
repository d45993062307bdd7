// A drawing object: poly line, marker piece, text, dimension or symbol insertion, with its
// outline (a singly linked list of owned points), plaid points and attributes. Points are linked
// and unlinked through the list operations below, which keep each point's owner; links made
// by hand stay readable but make membership tests walk the list.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/abstractroot.h"
#include "model/colors.h"
#include "model/nametype.h"
#include "model/point.h"

// Object kinds (the letter's code is stored).
enum : int {
  ObjectPoly = 'P',
  ObjectMarker = 'm',     // a poly line that takes part in the marker layout
  ObjectText = 'T',
  ObjectDimension = 'D',
  ObjectInsertion = 'I',
};

// Object state bits.
enum : unsigned { ObjectTemporary = 0x02 };

// The fill picture of an object: its name and the settings of the macro built-in
// fill_picture, stored and handed on unchanged.
struct PictureObjectData {
  AnsiString name;  // empty = none
  std::uint8_t switch1 = 1;
  std::uint8_t switch2 = 0;
  std::uint8_t switch3 = 0;
  double number1 = 0;
  double number2 = 0;
};

// Bounding box (valid only with ObjectClass::extentValid).
struct ObjectExtent {
  double top = 1;
  double bottom = 0;
  double right = 1;
  double left = 0;
};

using PlaidList = std::vector<std::unique_ptr<PointClass>>;

class ObjectClass : public NameType, public DrawFlags {
 public:
  // Attribute defaults from the current drawing (CurrentDrawing).
  explicit ObjectClass(int objectKind);
  ~ObjectClass();
  ObjectClass(const ObjectClass&) = delete;
  ObjectClass& operator=(const ObjectClass&) = delete;

  // Kind with 'm' read as 'P'.
  int BaseKind() const { return kind == ObjectMarker ? ObjectPoly : kind; }

  // Point list. Points not in this object give none / 0 and change nothing.
  PointClass* InsertNewPoint(PointClass* after = nullptr);
  PointClass* AddPoint(double px, double py, int pointKind, PointClass* after = nullptr);
  // Links a point that is in no list directly before anchor (at the end when anchor is none
  // or not in the list). The object takes ownership.
  void LinkPointBefore(PointClass* point, PointClass* anchor);
  // Takes the point out without deleting it (the caller then owns it); returns the point now
  // standing before its old place, or the new first point when it was first.
  PointClass* UnlinkPoint(PointClass* point);
  // Kind none, unlink, delete (with its arrow). Nothing for a point not in this object.
  void DeletePoint(PointClass* point);
  void DeleteAllPoints();
  int PointCount() const;
  // 1-based position, 0 when not in this object.
  int PointIndex(const PointClass* point) const;
  bool HasPoint(const PointClass* point) const {
    return point && (point->owner == this || PointIndex(point) != 0);
  }
  // 0-based: the point at that position, none outside the list.
  PointClass* PointAt(int index) const;
  // Wrapping; none for a point not in this object.
  PointClass* NextPoint(const PointClass* point) const;
  PointClass* PrevPoint(const PointClass* point) const;
  // NextPoint/PrevPoint, once more when that is a C point.
  PointClass* NextVertex(const PointClass* point) const;
  PointClass* PrevVertex(const PointClass* point) const;
  // Joins other's outline at the end: this object's last point is deleted, other's points
  // follow; other is left without points. Needs at least two points here.
  void AppendPoints(ObjectClass& other);
  // Makes the points, in this order, the object's point list (points of other objects move
  // here); points the list held before and does not name again are left to the caller.
  void RelinkPoints(const std::vector<PointClass*>& points);
  // Reverses the point order, rewriting the kinds so every segment stays. Needs a point.
  void Reverse();

  // The nearest point within the tolerance window (earlier one on ties), or none.
  PointClass* FindPointNear(double px, double py, double tolerance) const;
  // The nearest point and its distance; (0, none) without points.
  PointClass* NearestPoint(const PointClass& point, double& distance) const;

  // Attributes.
  void SetKind(int letter) { kind = letter; }
  void SetGroup(int id) { groupId = id; }
  void Ungroup() { groupId = 0; }
  LineType GetLineStyle() const { return lineStyle; }
  void SetLineStyle(LineType style) { lineStyle = style; }
  int GetLineWidth() const { return lineWidth; }
  void SetLineWidth(int w) { lineWidth = w; }
  // Stored normalised to [0, 2pi).
  void SetAngle(double radians);
  FontTypeClass SetFont(const AnsiString& fontName);
  void SetPattern(const PatternType& fill) { pattern = fill; }
  void SetSymbolName(const AnsiString& text) { symbolName = text; }
  void SetText(const AnsiString& value) { text = value; }
  // Everything but points, plaid points, group id, extent, fill picture and list link.
  void CopyAttributes(const ObjectClass& other);
  // Deep copy (attributes, plaid points with the current one, points, symbol name); keeps its
  // own list link and group id. Points this object had are deleted first.
  void CopyFrom(const ObjectClass& other);
  // Temporary, solid, width 1, layer -1, "CYAN".
  void SetPreviewLook();

  // Plaid points.
  void SetCurrentPlaid(PointClass* point);
  PointClass* GetCurrentPlaid() const;
  // Appends a plaid point (owned) and returns it.
  PointClass* AddPlaidPoint(double px, double py);
  int PlaidCount() const { return static_cast<int>(plaidPoints.size()); }

  // DrawingInterface::IsObjectShown of this object.
  bool IsShown() const;
  bool Equals(const ObjectClass& other) const;

  // Arrows.
  int CountArrows() const;
  // First point with an arrow walking forward (backward) from the point itself, wrapping;
  // the point unchanged when the object has no arrow.
  PointClass* NextArrowPoint(PointClass* point) const;
  PointClass* PrevArrowPoint(PointClass* point) const;
  bool ArrowsAgree() const;

  // Outline geometry (model/outline.cpp).
  // Sum of (x2 - x1)(y2 + y1)/2 over line segments and arc chords: positive for an outline
  // running clockwise (y up).
  double Area() const;
  // Inside by the crossings of a ray to just outside the box's upper-left corner, each crossing
  // counted once (half-open rule), also where the ray meets a vertex.
  bool ContainsPoint(double px, double py) const;
  // The first point at the same place (SamePlaceXY), or none.
  PointClass* FindPointAt(double px, double py) const;
  // The point at distance d along the outline from the object's point nearest to P, forward or
  // backward, whichever is nearer the reference (backward on ties). Without an object out is
  // the reference; false when neither direction holds the distance.
  static bool PointAtDistance(const ObjectClass* object, const PointClass& P, double d,
                              const PointClass& reference, PointClass& out);
  // line holds two points defining a line: they become its first two crossings with this
  // outline, or (fewer crossings) its crossings with the edges of the outline's box.
  void BoxEdgeCrossings(ObjectClass& line) const;
  // Each arc becomes line points at its curve steps.
  void Decurve();
  // Points and plaid points take source's shifted by (dx, dy), pairwise in list order.
  void MoveFrom(const ObjectClass& source, double dx, double dy);
  // Notch direction from the area's sign; type 1..5 sets the notch, 6 clears it.
  void SetNotch(PointClass* point, int type);
  // Every point's notch direction from the area's sign; nothing for an open outline.
  void UpdateNotchDirections();

  // Tests against the current drawing (model/drawing.cpp).
  // Shown and on an unlocked layer; withGroup: every member of its group on an unlocked layer.
  bool IsSelectable(bool withGroup) const;
  // Another member of its group is a marker piece.
  bool GroupHasMarkerPiece() const;

  // Extents (extents.cpp). ComputeExtent sets extentValid, then the box by kind ('m' as 'P');
  // an object with nothing to measure keeps its previous box.
  void ComputeExtent();
  void OutlineExtent();
  void InsertionExtent();

  // Repair, splitting and explosion (repair.cpp). Pieces and deletions go through the current
  // drawing's object list. Repair and SplitAtOpenPoints return false when they took this object
  // out of the list and deleted it (replaced by its pieces, or left without points): the caller
  // must not use it any more. An object in no drawing list is never deleted or split.
  [[nodiscard]] bool Repair(bool openEnd);
  // Removes each point on the same place as the point before it; false when fewer than two
  // points or a degenerate arc are left. Never deletes the object.
  bool RemoveDuplicatePoints();
  [[nodiscard]] bool SplitAtOpenPoints();
  // One open object per line segment and arc, directly after this one; always true.
  bool Explode();

  // Outline surgery (surgery.cpp).
  // Replaces the run from..to (inclusive, wrapping) by copies of the chain (linked through
  // next); removed then holds copies of the replaced run, its last point of kindSource's kind.
  void CopyPointRange(PointClass* from, PointClass* to, ObjectClass& removed,
                      const PointClass* chain, const PointClass& kindSource);
  // Splices other's points into this outline where the two meet (other loses them).
  void FindClosestPoints(ObjectClass& other);
  // This object receives the stretch of base between the places nearest to piece's last and
  // first points; the points strictly inside it leave base. Places at one point give nothing
  // (base stays as it was), and so do two places inside one arc with only a part too short to
  // stay an arc between them (CurvePartHolds). A place inside an arc (found on the curve itself)
  // splits it into arcs that follow its parts (SplitCurveAt).
  void FitToNeighbour(ObjectClass& base, const ObjectClass& piece);

  // Records of the YAML drawing document (yamldoc.cpp).
  pYamlStringList HeaderToYaml() const;
  pYamlStringList ToYaml() const;

  PictureObjectData picture;
  int kind = ObjectPoly;
  PointClass* firstPoint = nullptr;  // owned list, linked through PointClass::next
  PointClass* lastPoint = nullptr;
  PointClass* currentPlaid = nullptr;
  int groupId = 0;
  ColorType color;
  PatternType pattern;
  int layer = 0;  // 0..23, -1 = none (preview objects)
  LineType lineStyle;
  int lineWidth = 1;
  unsigned state = 0;
  int dimType = 'A';
  int cutRatio = 1;
  AnsiString text;
  double angle = 0;   // text or insertion angle, [0, 2pi)
  double size = 1.0;  // text height, or an insertion's y scale
  double width = 1.0; // an insertion's x scale; for a text the size its width is measured at
  FontTypeClass font;
  AnsiString symbolName;
  ObjectExtent extent;
  std::uint8_t extentValid = 0;
  ObjectClass* next = nullptr;  // link of the list that holds the object
  PlaidList plaidPoints;        // owned

 private:
  // Appends a point known to be in no list.
  void AppendOwned(PointClass* point);
  // Takes the point out; false when it is not in the list.
  bool Detach(PointClass* point, PointClass*& before);
};
