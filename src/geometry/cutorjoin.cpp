/*
 * Cuts one polygon or line with another, or joins the two, and writes a YAML report of the
 * outcome. CutOrJoinObjects lets a CutClass engine compute faces from both operands, turns each
 * face into a piece in the current drawing, and only then removes the operands, because arcs,
 * attributes, groups and the report are still read from them. CutOrJoin is the layer above it: it
 * picks the operands out of two selections and hands over a callback that deletes them through
 * those selections.
 */
#include "geometry/cutorjoin.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "foundation/mathcommon.h"
#include "geometry/cutclass.h"
#include "geometry/cutsearch.h"
#include "macro/commandlog.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/outline.h"
#include "model/select.h"

// Accepts null and answers false. The two-point minimum matters to Extension, which reads the
// neighbour of each end, and the finite check keeps NaN and infinity out of the geometry.
bool IsCutOperand(const ObjectClass* object) {
  if (!object || object->BaseKind() != ObjectPoly || object->PointCount() < 2) return false;
  for (const PointClass* p = object->firstPoint; p; p = p->next)
    if (!std::isfinite(p->x) || !std::isfinite(p->y)) return false;
  return true;
}

namespace {

pYamlStringList NewList() { return std::make_shared<YamlStringList>(); }

// The 0.1 extensions of an open B at both ends, taken off again when the engine is done.
class Extension {
 public:
  // Each angle runs from the neighbour towards the end, so the new points lie outside the line:
  // one from (0,0) to (10,0) gets ends at (-0.1,0) and (10.1,0).
  explicit Extension(ObjectClass& line) : b(line) {
    PointClass* f = b.firstPoint;
    const double a1 = f->next->AngleTo(*f);
    first = new PointClass(f->x + 0.1 * std::cos(a1), f->y + 0.1 * std::sin(a1), PointLine);
    PointClass* l = b.lastPoint;
    PointClass* pl = b.PrevPoint(l);
    const double a2 = pl->AngleTo(*l);
    b.LinkPointBefore(first, f);
    // The old end becomes an inner point, so the open mark moves to the new last point.
    l->kind = PointLine;
    last = b.AddPoint(l->x + 0.1 * std::cos(a2), l->y + 0.1 * std::sin(a2), PointOpen);
    // Remove deletes the two points while TakeOff still has to find their places in the pieces,
    // hence the copied coordinates.
    fx = first->x, fy = first->y, lx = last->x, ly = last->y;
  }
  ~Extension() { Remove(); }
  void Remove() {
    // Makes a second call harmless: the destructor runs after the explicit Remove and finds
    // nothing left to do.
    if (!first) return;
    b.DeletePoint(first);
    b.DeletePoint(last);
    // With the added points gone, lastPoint is the original end again and gets back its open mark.
    b.lastPoint->kind = PointOpen;
    first = last = nullptr;
  }
  void TakeOff(ObjectClass& piece) const {
    for (const auto& [x, y] : {std::pair{fx, fy}, std::pair{lx, ly}}) {
      // The radius is half the extension length, so the true end of B, 0.1 away, is not taken for
      // the added point.
      if (PointClass* p = piece.FindPointNear(x, y, 0.05)) piece.DeletePoint(p);
    }
  }

 private:
  ObjectClass& b;
  PointClass* first = nullptr;
  PointClass* last = nullptr;
  double fx = 0, fy = 0, lx = 0, ly = 0;
};

// Splits the group of A in two along the straight line from B's first to its last point: what has
// its box centre on the right keeps the old group, the rest gets a new one. Pieces and existing
// members follow the same rule. Without a group on A nothing changes.
void RegroupPieces(DrawingData& drawing, const ObjectClass& a, const ObjectClass& b,
                   const std::vector<ObjectClass*>& pieces) {
  if (a.groupId == 0) return;
  const int ga = a.groupId;
  std::vector<ObjectClass*> members;
  // Collected before any SetGroup call, so the group does not change while it is being walked.
  drawing.ForEachGroupMember(ga, [&](ObjectClass* o) { members.push_back(o); });
  const int gb = drawing.NewGroupId();
  const PointClass& b0 = *b.firstPoint;
  const PointClass& b1 = *b.lastPoint;
  auto place = [&](ObjectClass* o) {
    double cx = 0, cy = 0;
    ObjectBoxCentre(*o, cx, cy);
    o->SetGroup(TurnsRight(b0.x, b0.y, b1.x, b1.y, cx, cy) ? ga : gb);
  };
  for (ObjectClass* p : pieces) place(p);
  for (ObjectClass* m : members) place(m);
}

// The placement of an intersection point among the crossings of its segment: 0 to 3.
int PlacementIndex(int k) { return k < 0 || k > 3 ? 0 : k; }

// The "Intersections" key and its sequence, the items written straight into the report.
void AddIntersectionsPart(YamlStringList& report, const CutClass& engine) {
  report.AddKeyValue("Intersections", AnsiString());
  // A key of the item and the lines of its point (none without one) below it.
  auto block = [&](std::string_view key, const PointClass* p, const ObjectClass* o) {
    report.AddKeyValueAfter("  ", "  ", key, std::string_view());
    if (p) p->WriteYaml(report, "    ", o);
  };
  // Counts the used intersections only, so the indexes in the report run without gaps.
  int index = 0;
  for (const auto& r : engine.intersections) {
    if (!r->used) continue;
    report.AddKeyValueAfter("- ", "  ", "Index", AnsiString(index++).str());
    // Goes downwards: with a count of 2, Intersection2 from px[1] is written before Intersection1
    // from px[0].
    for (int k = r->count; k >= 1; --k) {
      const PointClass p(r->px[k - 1], r->py[k - 1]);
      block((AnsiString("Intersection") + AnsiString(k)).str(), &p, nullptr);
    }
    // A corner point on the segment is what marks it as an arc; a null one means a straight line.
    if (r->corner1) {
      report.AddKeyValueAfter("  ", "  ", "SegmentOneType", "Arc");
      block("SegmentOneCorner", r->corner1, r->object1);
    } else {
      report.AddKeyValueAfter("  ", "  ", "SegmentOneType", "Line");
    }
    if (r->corner2) {
      report.AddKeyValueAfter("  ", "  ", "SegmentTwoType", "Arc");
      block("SegmentTwoCorner", r->corner2, r->object2);
    } else {
      report.AddKeyValueAfter("  ", "  ", "SegmentTwoType", "Line");
    }
    block("SegementOneStart", r->start1, r->object1);
    block("SegementOneEnd", r->end1, r->object1);
    block("SegementTwoStart", r->start2, r->object2);
    block("SegementTwoEnd", r->end2, r->object2);
  }
}

// The line of AddKeyValueAfter for a value that FormatGeneral or an integer's to_chars wrote
// without an exponent (only signs, digits and a point), which stays plain on one line; any other
// value goes through AddKeyValueAfter.
void AddNumberLine(YamlStringList& report, const char* lead, const char* rest,
                   std::string_view key, std::string_view value) {
  // A value such as 1e-05 fails here because of its letter and takes the general route.
  const bool plain = std::all_of(value.begin(), value.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '.';
  });
  if (!plain) {
    report.AddKeyValueAfter(lead, rest, key, value);
    return;
  }
  const std::string_view first(lead);
  std::string line;
  line.reserve(first.size() + key.size() + 2 + value.size());
  line.append(first).append(key).append(": ").append(value);
  report.AddLine(AnsiString(std::move(line)));
}

// The "Cut Objects" key and its sequence, written into the report as AddKeyBlock would put
// them, each line made once.
void AddCutObjectsPart(YamlStringList& report, CutClass& engine,
                       const std::vector<ObjectClass*>& pieces, const ObjectClass& a,
                       const ObjectClass& b, const CutCornerList& corners) {
  const NearestIndex* indexA = nullptr;
  const NearestIndex* indexB = nullptr;
  engine.OperandIndexes(a, b, indexA, indexB);
  std::vector<PointXY> xyC;
  for (const auto& c : corners) xyC.push_back(PointXY{c->corner->x, c->corner->y});
  const auto indexC = engine.Search().MakeNearest(std::move(xyC));
  // The last place of each corner in the list.
  std::unordered_map<const PointClass*, int> cornerPlace;
  for (std::size_t k = 0; k < corners.size(); ++k)
    cornerPlace[corners[k]->corner] = static_cast<int>(k);
  // Each piece an item holding the key Points and its sequence of point maps. The lines that
  // never change are made once.
  YamlStringList fixed;
  // Renders through the same AddKeyValueAfter as other lines, into a scratch list, so the stored
  // text has the form a direct call would give.
  auto line = [&fixed](const char* first, const char* key, const char* value) {
    fixed.AddKeyValueAfter(first, "    ", key, value);
    return fixed.PeekTail();
  };
  const AnsiString pieceLine = line("- ", "Points", "");
  const AnsiString typeA = line("    ", "Type", "Cut Object");
  const AnsiString typeB = line("    ", "Type", "With Object");
  const AnsiString typeI = line("    ", "Type", "Intersection");
  const AnsiString typeC = line("    ", "Type", "Corner");
  const AnsiString placements[4] = {
      line("    ", "Placement", "One"), line("    ", "Placement", "Two"),
      line("    ", "Placement", "Three"), line("    ", "Placement", "Four")};
  auto position = [&report](int k) {
    // Sixteen characters hold any 32-bit int, whose longest form, -2147483648, takes eleven, so
    // to_chars cannot run out of room.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, k).ptr;
    AddNumberLine(report, "    ", "    ", "Position", std::string_view(digits, static_cast<std::size_t>(end - digits)));
  };
  // A line for each piece and at most five for each of its points.
  std::size_t lines = static_cast<std::size_t>(report.Count()) + 1;
  for (const ObjectClass* piece : pieces)
    for (const PointClass* P = piece->firstPoint; P; P = P->next) lines += 5;
  report.Reserve(lines + pieces.size());
  report.AddKeyValue("Cut Objects", AnsiString());
  for (const ObjectClass* piece : pieces) {
    report.AddLine(pieceLine);
    for (const PointClass* P = piece->firstPoint; P; P = P->next) {
      NumberBuffer number;
      AddNumberLine(report, "  - ", "    ", "X", FormatGeneral(P->x, number));
      AddNumberLine(report, "    ", "    ", "Y", FormatGeneral(P->y, number));
      // A point of A or of B (but not a corner) needs no further search: at distance 0 from A
      // nothing is nearer, and at 0 from B with none of A there, B is nearer than A.
      const bool corner = P->kind == PointCorner && !corners.empty();
      if (!corner) {
        // A is asked before B, so a point lying exactly on a point of both is reported as A's.
        if (const int ia = indexA->Exact(P->x, P->y); ia >= 0) {
          report.AddLine(typeA);
          position(ia);
          continue;
        }
        if (const int ib = indexB->Exact(P->x, P->y); ib >= 0) {
          report.AddLine(typeB);
          position(ib);
          continue;
        }
      }
      double dA = 0, dB = 0, dC = 0, dI = 0;
      const int ia = indexA->Nearest(P->x, P->y, dA);
      const int ib = indexB->Nearest(P->x, P->y, dB);
      indexC->Nearest(P->x, P->y, dC);
      int usedIndex = -1, which = 0;
      const bool anyUsed = engine.NearestUsedIntersection(P->x, P->y, dI, usedIndex, which);
      // A corner wins ties, even near ones, against the other three sources.
      if (corner && LessOrNearlyEqual(dC, dB) && LessOrNearlyEqual(dC, dA) && LessOrNearlyEqual(dC, dI)) {
        // Looked up by the point's address, not its coordinates; a corner point that is not in the
        // list gets position -1.
        const auto place = cornerPlace.find(P);
        report.AddLine(typeC);
        position(place == cornerPlace.end() ? -1 : place->second);
      } else if (anyUsed && dI < dB && dI < dA) {
        report.AddLine(typeI);
        position(usedIndex);
        report.AddLine(placements[PlacementIndex(which)]);
      } else if (dB < dA) {
        report.AddLine(typeB);
        position(ib);
      } else {
        report.AddLine(typeA);
        position(ia);
      }
    }
  }
}

pYamlStringList CornersPart(const CutCornerList& corners) {
  auto seq = NewList();
  for (const auto& c : corners) {
    auto item = NewList();
    // The stored lines are copied into a new item, so the keys added below leave the corner's own
    // list unchanged.
    for (const AnsiString& line : *c->lines) item->AddLine(line);
    item->AddKeyBlock("SegmentTwoStart", c->first->ToYamlRef(c->piece));
    item->AddKeyBlock("SegmentTwoCorner", c->corner->ToYamlRef(c->piece));
    item->AddKeyBlock("SegmentTwoEnd", c->last->ToYamlRef(c->piece));
    seq->AddListItem(item);
  }
  return seq;
}

}  // namespace

// Returns false only when the operands are refused, before anything is changed; a join that joins
// nothing still returns true, with no pieces. On success the pieces are in the drawing, and A is
// removed, as is B when joining. A given deleteOperands does that removal instead and is told
// whether both must go.
bool CutOrJoinObjects(ObjectClass* a, ObjectClass* b, bool cut, CutOrJoinResult* result,
                      const std::function<void(bool both)>& deleteOperands,
                      const CutSearch* search) {
  if (!IsCutOperand(a) || !IsCutOperand(b) || a == b) return false;
  DrawingData* drawing = CurrentDrawing();
  CommandLog* log = TheCommandLog();
  drawing->OpenTwoPointPolys();

  std::unique_ptr<Extension> extension;
  // Must come before the engine's operands are built from A and B, so that they include the
  // lengthened ends. A closed B or a join needs no extension.
  if (cut && b->lastPoint->kind == PointOpen) extension = std::make_unique<Extension>(*b);
  CutClass engine(1, search);
  engine.A = std::make_unique<CutObject>(*a);
  engine.B = std::make_unique<CutObject>(*b);
  // Stays true for a cut, so the early return below concerns joins only.
  bool joined = true;
  if (cut)
    engine.SplitSegments();
  else
    joined = engine.JoinObjects();
  // B has its own points back before the intersections, arcs and attributes are worked out from
  // it.
  if (extension) extension->Remove();

  auto report = NewList();
  std::vector<ObjectClass*> pieces;
  if (!joined) {
    // Two open lines too far apart: both stay as they were.
    if (log) log->NumberObjectsBefore();
    // The keys are written with empty lists, so the report has the same three sections as after a
    // successful run.
    report->AddKeyBlock("Intersections", NewList());
    report->AddKeyBlock("Cut Objects", NewList());
    if (log) log->NumberObjectsAfter();
    report->AddKeyBlock("Corners", NewList());
    if (log) log->LogCutData(report);
    if (result) *result = CutOrJoinResult{{}, report};
    return true;
  }
  engine.FindIntersections(*a, *b);

  CutCornerList corners;
  for (const auto& face : engine.faces) {
    ObjectClass* piece = face->BuildObject(engine);
    if (!piece) continue;
    if (extension) extension->TakeOff(*piece);
    // Comes after TakeOff, and a piece that fails it is simply deleted, since the drawing does not
    // hold it yet.
    if (!piece->RemoveDuplicatePoints()) {
      delete piece;
      continue;
    }
    piece->CopyAttributes(*a);
    // Both calls append to the one corners list, which grows over all pieces and later feeds the
    // report.
    engine.RestoreArcs(*piece, *a, &corners);
    engine.RestoreArcs(*piece, *b, &corners);
    drawing->InsertObjectBefore(piece, a);
    engine.NamePoints(*piece);
    engine.CopyPointAttributes(*piece, *a, *b);
    // Follows CopyPointAttributes so that the attributes from K are the ones that stay on a
    // corner. The loop also passes the corners of earlier pieces again.
    for (const auto& c : corners) c->corner->CopyAttributes(*c->K);
    engine.AddCrossingArrows(*piece, *a);
    // Inserting at the front reverses the order: faces 1, 2, 3 end up as pieces 3, 2, 1.
    pieces.insert(pieces.begin(), piece);
  }
  // This and the two report parts read A and B, so they have to stay ahead of the deletion.
  RegroupPieces(*drawing, *a, *b, pieces);
  AddIntersectionsPart(*report, engine);
  AddCutObjectsPart(*report, engine, pieces, *a, *b, corners);

  if (deleteOperands) {
    deleteOperands(!cut);
  } else {
    drawing->UnlinkObject(a);
    delete a;
    if (!cut) {
      drawing->UnlinkObject(b);
      delete b;
    }
  }
  // Numbered once the operands are gone and the pieces are in place.
  if (log) log->NumberObjectsAfter();
  report->AddKeyBlock("Corners", CornersPart(corners));
  if (log) log->LogCutData(report);
  if (result) *result = CutOrJoinResult{pieces, report};
  return true;
}

namespace {
// Borrowed, not owned: whoever sets it must keep it alive while commands can run. It stays null
// until set.
const CutSearch* commandSearch = nullptr;
}  // namespace

void SetCommandCutSearch(const CutSearch* search) { commandSearch = search; }

// Works on the first object of each selection. Sets error when the operands do not qualify and
// otherwise leaves it as it was. After a cut only first is deleted and nulled; after a join, both
// are.
void CutOrJoin(SelectType*& first, SelectType*& second, bool& error, bool cut) {
  ObjectClass* a = nullptr;
  ObjectClass* b = nullptr;
  PointClass* point = nullptr;
  ObjectClass* scratch = nullptr;
  if (first && first->NextEntry(a, point, true)) {
    // Runs the walk to its end, with the further entries going into scratch so that a keeps the
    // first one.
    while (first->NextEntry(scratch, point, true)) {
    }
  }
  if (second && second->NextEntry(b, point, true)) {
    while (second->NextEntry(scratch, point, true)) {
    }
  }
  // An empty or null selection leaves its object null, which IsCutOperand refuses, so past this
  // point both selections can be dereferenced.
  if (!IsCutOperand(a) || !IsCutOperand(b) || a == b) {
    error = true;
    return;
  }
  auto clear = [](SelectType*& s) {
    if (s) s->Clear(false, true);
    s = nullptr;
  };
  const bool done = CutOrJoinObjects(
      a, b, cut, nullptr,
      [&](bool both) {
        first->DeletePicked();
        first = nullptr;
        if (both) {
          second->DeletePicked();
          second = nullptr;
        }
      },
      commandSearch);
  (void)done;
  // The callback nulls first, so a selection still set here means the callback never ran.
  if (!cut && first) {
    // A Join that joined nothing.
    clear(first);
    clear(second);
  }
}
