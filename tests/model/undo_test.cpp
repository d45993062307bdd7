// The undo history: snapshots, commits, the limit, undo and redo, cancel, clearing, and the
// current drawing with its override.
#include "model/undo.h"

#include <gtest/gtest.h>

#include <set>

#include "model/drawing.h"
#include "model/object.h"
#include "modeltest.h"

namespace {

// A user command that adds one object named after it.
void RunCommand(UndoDataClass& undo, const char* name) {
  undo.Snapshot(name);
  Fill(undo.Current()->NewObject(ObjectPoly), {{0, 0, PointLine}})->SetName(name);
  undo.Commit();
}

// Every entry is a distinct drawing.
bool AllDistinct(const UndoDataClass& undo) {
  std::set<const DrawingData*> seen;
  for (int i = 0; i < undo.EntryCount(); ++i) seen.insert(undo.Entry(i));
  return static_cast<int>(seen.size()) == undo.EntryCount() && !seen.count(nullptr);
}

TEST(UndoDataClass, StartsWithOneEmptyDrawing) {
  UndoDataClass undo;
  EXPECT_EQ(undo.EntryCount(), 1);
  EXPECT_EQ(undo.Position(), 0);
  ASSERT_NE(undo.Current(), nullptr);
  EXPECT_EQ(undo.Current()->firstObject, nullptr);
  EXPECT_FALSE(undo.CanUndo());
  EXPECT_FALSE(undo.CanRedo());
  EXPECT_EQ(undo.Pending(), nullptr);
}

TEST(UndoDataClass, CommitKeepsTheEditedDrawingCurrent) {
  UndoDataClass undo;
  DrawingData* edited = undo.Current();
  undo.Snapshot("Line");
  ASSERT_NE(undo.Pending(), nullptr);
  EXPECT_EQ(undo.Pending()->snapshotLabel, "Line");
  EXPECT_TRUE(edited->snapshotLabel.IsEmpty());
  Fill(edited->NewObject(ObjectPoly), {{1, 1, PointLine}});
  undo.Commit();
  EXPECT_EQ(undo.Current(), edited);
  EXPECT_EQ(undo.Pending(), nullptr);
  ASSERT_EQ(undo.EntryCount(), 2);
  EXPECT_EQ(undo.Entry(0)->ObjectCount(), 0);  // the drawing before the command
  EXPECT_EQ(undo.Position(), 1);
  undo.Commit();  // no snapshot pending: nothing
  EXPECT_EQ(undo.EntryCount(), 2);
  EXPECT_EQ(undo.Position(), 1);
  EXPECT_TRUE(AllDistinct(undo));
}

TEST(UndoDataClass, LimitBoundsTheHistory) {
  UndoDataClass undo;
  undo.UndoLimit = 2;
  for (const char* name : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}) {
    RunCommand(undo, name);
    EXPECT_LE(undo.EntryCount(), 4);
    EXPECT_TRUE(AllDistinct(undo));
  }
  EXPECT_EQ(undo.EntryCount(), 4);
  EXPECT_EQ(undo.Current()->ObjectCount(), 10);
  int undos = 0;
  while (undo.CanUndo()) {
    undo.Undo();
    ++undos;
  }
  EXPECT_EQ(undos, 3);
  EXPECT_EQ(undo.Current()->ObjectCount(), 7);
  undo.Undo();  // not allowed: nothing
  EXPECT_EQ(undo.Position(), 0);

  UndoDataClass none;
  none.UndoLimit = -5;  // counts as 0
  for (const char* name : {"a", "b", "c"}) RunCommand(none, name);
  EXPECT_EQ(none.EntryCount(), 2);
}

TEST(UndoDataClass, UndoRedoAndANewCommandAfterUndo) {
  UndoDataClass undo;
  RunCommand(undo, "a");
  RunCommand(undo, "b");
  DrawingData* newest = undo.Current();
  undo.Snapshot("Undo");  // the Undo command's own start
  undo.Undo();
  EXPECT_EQ(undo.Pending(), nullptr);
  EXPECT_EQ(undo.Current()->ObjectCount(), 1);
  EXPECT_TRUE(undo.CanRedo());
  undo.Snapshot("Redo");
  undo.Redo();
  EXPECT_EQ(undo.Pending(), nullptr);
  EXPECT_EQ(undo.Current(), newest);
  EXPECT_FALSE(undo.CanRedo());
  undo.Redo();  // not allowed: nothing
  EXPECT_EQ(undo.Current(), newest);

  undo.Undo();
  DrawingData* afterUndo = undo.Current();
  RunCommand(undo, "c");
  EXPECT_FALSE(undo.CanRedo());
  EXPECT_EQ(undo.Current(), afterUndo);
  EXPECT_EQ(undo.Current()->ObjectCount(), 2);
  EXPECT_EQ(undo.Current()->lastObject->GetName(), "c");
  EXPECT_TRUE(AllDistinct(undo));
}

TEST(UndoDataClass, ReplaceLastRestoresTheDrawingBeforeTheCommand) {
  UndoDataClass undo;
  RunCommand(undo, "a");
  DrawingData* edited = undo.Current();
  undo.Snapshot("Move");
  edited->firstObject->firstPoint->x = 5;  // the command changes the drawing, then fails
  undo.ReplaceLast();
  EXPECT_NE(undo.Current(), edited);
  ASSERT_EQ(undo.Current()->ObjectCount(), 1);
  EXPECT_EQ(undo.Current()->firstObject->firstPoint->x, 0);
  EXPECT_EQ(undo.Current()->firstObject->GetName(), "a");
  EXPECT_EQ(undo.Pending(), nullptr);
  EXPECT_EQ(undo.EntryCount(), 2);
  undo.ReplaceLast();  // nothing pending: the history stays whole
  EXPECT_EQ(undo.EntryCount(), 2);

  // After an Undo the drawing being edited is not the newest entry: a cancelled command
  // restores that one and keeps the redo entry.
  RunCommand(undo, "b");
  undo.Undo();
  DrawingData* redoEntry = undo.Entry(undo.EntryCount() - 1);
  undo.Snapshot("Move");
  undo.Current()->firstObject->firstPoint->x = 9;
  undo.ReplaceLast();
  EXPECT_EQ(undo.Current()->firstObject->firstPoint->x, 0);
  EXPECT_EQ(undo.Entry(undo.EntryCount() - 1), redoEntry);
  EXPECT_TRUE(undo.CanRedo());
}

TEST(UndoDataClass, ClearHistoryKeepsTheDrawingBeingEdited) {
  UndoDataClass undo;
  for (const char* name : {"a", "b", "c"}) RunCommand(undo, name);
  DrawingData* current = undo.Current();
  undo.Snapshot("Save");
  undo.ClearHistory();
  EXPECT_EQ(undo.EntryCount(), 1);
  EXPECT_EQ(undo.Position(), 0);
  EXPECT_EQ(undo.Current(), current);
  EXPECT_EQ(undo.Pending(), nullptr);
  EXPECT_FALSE(undo.CanUndo());
  EXPECT_FALSE(undo.CanRedo());

  RunCommand(undo, "d");
  undo.Undo();
  DrawingData* shown = undo.Current();
  undo.ClearHistory();
  EXPECT_EQ(undo.Current(), shown);
  EXPECT_EQ(undo.Current()->ObjectCount(), 3);
}

TEST(UndoDataClass, OverrideWinsWhileSet) {
  UndoDataClass undo;
  DrawingData library;
  undo.SetOverride(&library);
  RunCommand(undo, "x");  // a snapshot of the override; the history's drawing is untouched
  EXPECT_EQ(undo.Current(), &library);
  undo.SetOverride(nullptr);
  EXPECT_NE(undo.Current(), &library);
}

TEST(CurrentDrawing, IsTheHistorysDrawingOrTheOverride) {
  UndoDataClass& undo = UndoData();
  DrawingData* history = undo.Entry(undo.Position());
  EXPECT_EQ(CurrentDrawing(), history);
  DrawingData library;
  EXPECT_EQ(SetCurrentDrawing(&library), history);
  EXPECT_EQ(CurrentDrawing(), &library);
  EXPECT_EQ(undo.Override(), &library);
  // Restoring the history's drawing clears the override.
  EXPECT_EQ(SetCurrentDrawing(history), &library);
  EXPECT_EQ(undo.Override(), nullptr);
  SetCurrentDrawing(&library);
  SetCurrentDrawing(nullptr);
  EXPECT_EQ(CurrentDrawing(), history);
}

}  // namespace
