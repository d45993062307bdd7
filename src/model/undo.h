// The undo history: whole drawings, oldest first, with the position of the one being edited,
// the snapshot taken before the running command and an optional override drawing.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/ansistring.h"

class DrawingData;

class UndoDataClass {
 public:
  // One new empty drawing at position 0.
  UndoDataClass();
  ~UndoDataClass();
  UndoDataClass(const UndoDataClass&) = delete;
  UndoDataClass& operator=(const UndoDataClass&) = delete;

  // The override when set; else the entry at the position (none outside the history).
  DrawingData* Current() const;
  // The pending snapshot becomes a copy of the current drawing labelled with the command name.
  void Snapshot(const AnsiString& label);
  // Puts the pending snapshot into the history just before the drawing being edited, after
  // dropping the redo tail and the oldest entries beyond the limit. Nothing without a snapshot.
  void Commit();
  // The drawing being edited is replaced by the pending snapshot. Nothing without a snapshot.
  void ReplaceLast();
  // Drop the pending snapshot and move the position; nothing when the move is not possible.
  // onReplacing is called first.
  void Undo();
  void Redo();
  bool CanUndo() const { return position >= 1; }
  bool CanRedo() const { return position < EntryCount() - 1; }
  // Keeps only the drawing being edited (position 0) and drops the pending snapshot; atSave
  // when a save cut it.
  void ClearHistory(bool atSave = false);
  // The oldest drawing of the history is the one last saved.
  bool StartsAtSave() const { return startsAtSave; }

  // The override is read by the macro thread too.
  void SetOverride(DrawingData* drawing) { override.store(drawing); }
  DrawingData* Override() const { return override.load(); }
  int Position() const { return position; }
  int EntryCount() const { return static_cast<int>(history.size()); }
  DrawingData* Entry(int index) const;
  DrawingData* Pending() const { return pending.get(); }

  // After a commit the history holds at most UndoLimit + 2 drawings; negative counts as 0.
  // The core sets it from its settings.
  int UndoLimit = 9;
  // Called before the drawing being edited is switched or emptied, while it still lives (the
  // core lets its running commands go). Emptying the drawing calls NotifyReplacing first.
  std::function<void()> onReplacing;
  void NotifyReplacing() {
    if (onReplacing) onReplacing();
  }

 private:
  std::unique_ptr<DrawingData> pending;
  std::vector<std::unique_ptr<DrawingData>> history;  // oldest first, never empty
  int position = 0;
  bool startsAtSave = false;
  std::atomic<DrawingData*> override{nullptr};  // not owned
};

// The one history of the program, made on first use.
UndoDataClass& UndoData();
