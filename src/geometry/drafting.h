// The drafting support's global data: the add-vertex record, the seam walk state, the resize
// record and the values the drafting commands offer again, one record each for the run; and
// the few services of the core and the dialogs that the drafting routines need beyond
// DialogAbs and SystemAbstract.
#pragma once

#include <memory>

#include "foundation/ansistring.h"
#include "geometry/scaleobject.h"
#include "geometry/seamwalk.h"

class ObjectClass;
class PointClass;

// What the drafting routines ask of the core and the dialogs that DialogAbs and SystemAbstract
// do not offer. The window layer installs its implementation; the base answers as a user who
// cancels and shows nothing.
class DraftingServices {
 public:
  virtual ~DraftingServices() = default;
  // The seam-allowance dialog on the distance (inches; shown in display units): 0 Cancel,
  // 1 "Continue", 2 "Done/Closed", 3 "Done/Open". Base: 0.
  virtual int AskSeamAllowance(double& distance);
  // A line on the prompt pane. Base: nothing.
  virtual void ShowPrompt(const AnsiString& text);
  // The system beep. Base: nothing.
  virtual void Beep();
};

// The installed services (not owned), none by default.
extern DraftingServices* TheDraftingServices;
// The installed services, or a base instance.
DraftingServices& DraftingIfc();

// The add-vertex record: a work copy of the picked arc and the preview's points that split it.
class FuncAddVertexData {
 public:
  FuncAddVertexData() = default;
  ~FuncAddVertexData();
  FuncAddVertexData(const FuncAddVertexData&) = delete;
  FuncAddVertexData& operator=(const FuncAddVertexData&) = delete;

  // Replaces the work copy by the arc that starts at start in source (start 'X', its corner
  // 'C', the end 'O'); false (the copy dropped) when start begins no arc there.
  bool CopyArc(const ObjectClass& source, const PointClass& start);
  // Moves the preview's split of the arc to (x, y): the two half arcs (PreviewStart,
  // PreviewCorner1, PreviewVertex) and (PreviewVertex, PreviewCorner2, end) follow the copy.
  // Nothing without a copy or preview points.
  void Insert(double x, double y);

  std::unique_ptr<ObjectClass> ArcCopy;
  PointClass* ArcCopyStart = nullptr;
  PointClass* ArcCopyCorner = nullptr;
  PointClass* ArcCopyEnd = nullptr;
  ObjectClass* SourceObject = nullptr;
  PointClass* PreviewStart = nullptr;
  PointClass* PreviewCorner1 = nullptr;
  PointClass* PreviewVertex = nullptr;
  PointClass* PreviewCorner2 = nullptr;
  PointClass* PickedPoint = nullptr;
};

// Values the drafting commands offer again next time, for the run (not the settings store).
struct DraftingMemory {
  double pleatDepth = 1.0;      // inches
  bool pleatDepthSet = false;   // the first Pleat dialog shows the depth unconverted
  double halfPleatWidth = 0;    // inches; 0 is offered as 1
  double facingWidth = 0;       // inches; 0 is offered as 1
  double facingEndOneWidth = 0; // inches; 0 offers 1 for both ends
  double facingEndTwoWidth = 0;
  double measuredDistance = 1.0;  // display units, as typed
  double divideCount = 2.0;       // DivideSegment's segment count
};

// The global data of the drafting support, made at first use and destroyed at exit.
struct DraftingData {
  FuncAddVertexData addVertex;
  FuncSeamData seam;
  FuncResizeData resize;
  DraftingMemory memory;
};

DraftingData& Drafting();
// Test hook: every record as at program start.
void ResetDraftingData();
