/*
 * Helpers shared by command handlers: they keep a command's working record, grow its preview
 * object, turn an arc into lines, check that drawing may start and read the first pick.
 */
#include "commands/homeshared.h"

#include <map>
#include <memory>

#include "commands/commandwork.h"
#include "core/function.h"
#include "model/dialogabs.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/select.h"
#include "model/systemabs.h"

// Created on first use and kept under the command's address, so later calls get the same record.
CommandWork& WorkOf(const TFunction* command) {
  static std::map<const TFunction*, std::unique_ptr<CommandWork>> records;
  std::unique_ptr<CommandWork>& r = records[command];
  if (!r) r = std::make_unique<CommandWork>();
  return *r;
}

// The first call creates the temporary preview object; later calls append to it and ignore kind.
ObjectClass* AddResultPoints(TFunction* command, int count, int kind, double x, double y) {
  ObjectClass*& result = command->FPreviewObject;
  if (result == nullptr) {
    result = CurrentDrawing()->NewObject(kind);
    result->state |= ObjectTemporary;
  }
  for (int i = 0; i < count; ++i) result->AddPoint(x, y, PointLine);
  return result;
}

bool ConvertArcToLine(ObjectClass* object, PointClass* point) {
  if (object == nullptr || point == nullptr) return false;
  if (object->BaseKind() != ObjectPoly || object->PointCount() <= 2) return false;
  if (!object->HasPoint(point) || point->kind != PointCorner) return false;
  // The arc is a PointXarc followed by a PointCorner, and both must change together.
  PointClass* before = object->PrevPoint(point);
  if (before == nullptr || before->kind != PointXarc) return false;
  before->kind = PointLine;
  point->kind = PointLine;
  SystemIfc().ShowPrompt("Xarc curve converted to line ");
  return true;
}

void RectStart(TFunction*, bool& error) {
  DrawingData* drawing = CurrentDrawing();
  if (!drawing->IsLayerOn(drawing->currentLayer)) {
    DialogIfc().ShowError("Turn the current layer on");
    error = true;
  } else if (SystemIfc().MarkerMode) {
    DialogIfc().ShowError("Use draw mode to draw new objects");
    error = true;
  }
}

bool FirstPick(SelectType* selection, ObjectClass*& object, PointClass*& point) {
  object = nullptr;
  point = nullptr;
  if (selection == nullptr) return false;
  ObjectClass* o = nullptr;
  PointClass* p = nullptr;
  if (selection->NextEntry(o, p, true)) {
    object = o;
    point = p;
  }
  // NextEntry keeps its place between calls, so the walk is finished here to let the next one
  // start at the first entry.
  while (selection->NextEntry(o, p, true)) {
  }
  return object != nullptr;
}
