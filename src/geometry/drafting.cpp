/*
 * Backs the drafting commands with replaceable user services and one lazily made set of shared
 * records. For a new vertex, CopyArc first takes a private three-point copy of the picked arc;
 * Insert then fits the preview points from that copy, so the source is only read.
 */
#include "geometry/drafting.h"

#include "model/object.h"
#include "model/objectcurves.h"

DraftingServices* TheDraftingServices = nullptr;

int DraftingServices::AskSeamAllowance(double&) { return 0; }
void DraftingServices::ShowPrompt(const AnsiString&) {}
void DraftingServices::Beep() {}

DraftingServices& DraftingIfc() {
  static DraftingServices base;
  // Tested on every call, so a newly installed object takes effect at the next call.
  return TheDraftingServices ? *TheDraftingServices : base;
}

// ---- add vertex

FuncAddVertexData::~FuncAddVertexData() = default;

bool FuncAddVertexData::CopyArc(const ObjectClass& source, const PointClass& start) {
  // Dropped before the tests, so a failed call leaves no stale arc for Insert to use.
  ArcCopy.reset();
  ArcCopyStart = ArcCopyCorner = ArcCopyEnd = nullptr;
  if (start.kind != PointXarc || !source.HasPoint(&start)) return false;
  const PointClass* corner = source.NextPoint(&start);
  const PointClass* end = corner ? source.NextPoint(corner) : nullptr;
  if (!corner || !end || corner->kind != PointCorner) return false;
  ArcCopy = std::make_unique<ObjectClass>(ObjectPoly);
  ArcCopyStart = ArcCopy->AddPoint(start.x, start.y, PointXarc);
  ArcCopyCorner = ArcCopy->AddPoint(corner->x, corner->y, PointCorner);
  // Ends the copy here, whatever kind the source point has.
  ArcCopyEnd = ArcCopy->AddPoint(end->x, end->y, PointOpen);
  return true;
}

void FuncAddVertexData::Insert(double x, double y) {
  if (!ArcCopy || !ArcCopyStart || !ArcCopyCorner || !ArcCopyEnd || !PreviewCorner1 ||
      !PreviewVertex || !PreviewCorner2)
    return;
  FitCurveCorner(*ArcCopyStart, *ArcCopyCorner, *ArcCopyEnd, *PreviewCorner1, *PreviewVertex,
                 *PreviewCorner2, x, y);
}

// ---- global data

namespace {
std::unique_ptr<DraftingData>& Holder() {
  static std::unique_ptr<DraftingData> data;
  return data;
}
}  // namespace

DraftingData& Drafting() {
  std::unique_ptr<DraftingData>& data = Holder();
  if (!data) data = std::make_unique<DraftingData>();
  return *data;
}

// Destroys the old records: references obtained earlier from Drafting() dangle afterwards.
void ResetDraftingData() { Holder() = std::make_unique<DraftingData>(); }
