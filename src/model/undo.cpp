/*
 * Keeps whole drawings as undo steps and moves a position along them. A command calls Snapshot
 * before it edits, then Commit to keep the edit or ReplaceLast to put the clone back; both use up
 * the snapshot. Commit files the clone behind the edited drawing, so that drawing keeps its
 * address and pointers to it stay valid.
 */
#include "model/undo.h"

#include "model/drawing.h"

UndoDataClass::UndoDataClass() { history.push_back(std::make_unique<DrawingData>()); }

UndoDataClass::~UndoDataClass() = default;

DrawingData* UndoDataClass::Current() const {
  if (DrawingData* d = override.load()) return d;
  return Entry(position);
}

DrawingData* UndoDataClass::Entry(int index) const {
  if (index < 0 || index >= EntryCount()) return nullptr;
  return history[static_cast<std::size_t>(index)].get();
}

void UndoDataClass::Snapshot(const AnsiString& label) {
  pending.reset();
  const DrawingData* current = Current();
  if (!current) return;
  pending = current->Clone();
  pending->snapshotLabel = label;
}

void UndoDataClass::Commit() {
  if (!pending) return;
  // The redo tail.
  history.resize(static_cast<std::size_t>(position) + 1);
  // With UndoLimit 9 and 11 entries left, keep is 10, one entry is dropped and the insert makes 11
  // again.
  const std::size_t keep = static_cast<std::size_t>(UndoLimit < 0 ? 0 : UndoLimit) + 1;
  if (history.size() > keep) {
    const std::size_t drop = history.size() - keep;
    history.erase(history.begin(), history.begin() + static_cast<std::ptrdiff_t>(drop));
    startsAtSave = false;
  }
  // The snapshot goes in front of the edited drawing, which stays current.
  history.insert(history.end() - 1, std::move(pending));
  position = EntryCount() - 1;
}

void UndoDataClass::ReplaceLast() {
  if (!pending) return;
  // The drawing the command edited is the entry at the position (the newest one unless the
  // user undid before the command).
  history[static_cast<std::size_t>(position)] = std::move(pending);
}

void UndoDataClass::Undo() {
  if (CanUndo()) NotifyReplacing();
  // The snapshot goes even when no move is possible.
  pending.reset();
  if (CanUndo()) --position;
}

void UndoDataClass::Redo() {
  if (CanRedo()) NotifyReplacing();
  pending.reset();
  if (CanRedo()) ++position;
}

void UndoDataClass::ClearHistory(bool atSave) {
  startsAtSave = atSave;
  pending.reset();
  // Moved out before the clear, so the drawing survives at its old address.
  std::unique_ptr<DrawingData> current = std::move(history[static_cast<std::size_t>(position)]);
  history.clear();
  history.push_back(std::move(current));
  position = 0;
}

UndoDataClass& UndoData() {
  static const std::shared_ptr<UndoDataClass> history = std::make_shared<UndoDataClass>();
  return *history;
}
