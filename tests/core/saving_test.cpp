// The file kinds and folder records, the garment folder, and the save road: the writer by
// extension, the backup, the notes file, failures, the DXF units dialog and the save question.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/layout.h"
#include "core/saving.h"
#include "core/session.h"
#include "core/systemimp.h"
#include "foundation/atomicfile.h"
#include "foundation/files.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/undo.h"
#include "file_flags.h"

namespace fs = std::filesystem;

namespace {

using sarttest::SetImmutable;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Records each write and writes "KIND" (or fails with a reason).
class RecordingWriter : public DrawingFileWriter {
 public:
  RecordingWriter(std::string kind, std::vector<std::string>& log) : kind_(std::move(kind)), log_(log) {}
  bool Write(DrawingData&, const SaveView&, AtomicFile& out, std::string& error) override {
    log_.push_back(kind_);
    if (fail) {
      out.Write(AnsiString("partial"));
      error = "disk full";
      return false;
    }
    return out.Write(AnsiString(kind_));
  }
  bool fail = false;

 private:
  std::string kind_;
  std::vector<std::string>& log_;
};

class Saving : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()).lexically_normal().parent_path().string() + "/saving_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    setenv("XDG_DOCUMENTS_DIR", (dir_ + "/docs").c_str(), 1);
    session_.Install();
    SetDrawingFileWriter(DrawingFileKind::Pattern, &pattern_);
    SetDrawingFileWriter(DrawingFileKind::Dxf, &dxf_);
    SetDrawingFileWriter(DrawingFileKind::Hpgl, &hpgl_);
    DrawingData* drawing = CurrentDrawing();
    drawing->DeleteAllObjects();
    drawing->notes = AnsiString();
    UndoData().ClearHistory();
    System().SetUpFileKinds();
  }
  void TearDown() override {
    for (DrawingFileKind kind : {DrawingFileKind::Pattern, DrawingFileKind::Dxf, DrawingFileKind::Hpgl})
      SetDrawingFileWriter(kind, nullptr);
    CurrentDrawing()->DeleteAllObjects();
    UndoData().ClearHistory();
    unsetenv("XDG_DOCUMENTS_DIR");
  }

  SystemImp& System() { return session_.System(); }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  // A drawing with one object, changed, and one step to undo.
  void Changed() {
    CurrentDrawing()->NewObject(ObjectPoly);
    UndoData().Snapshot("PDONE");
    UndoData().Commit();
    CurrentDrawing()->changed = 1;
    ASSERT_TRUE(UndoData().CanUndo());
  }
  void Answer(const std::string& line) {
    ::Answer answer;
    std::string error;
    ASSERT_TRUE(ParseAnswer(line, answer, error)) << error;
    session_.Answers().Push(answer);
  }
  const std::vector<std::string>& Printed() { return session_.Output().Lines(); }

  std::string dir_;
  std::ostringstream out_;
  HeadlessSession session_{&out_};
  std::vector<std::string> writes_;
  RecordingWriter pattern_{"pattern", writes_};
  RecordingWriter dxf_{"dxf", writes_};
  RecordingWriter hpgl_{"hpgl", writes_};
};

TEST_F(Saving, FileKindsTable) {
  SystemImp& s = System();
  const std::string data = GetPersonalFilesFolder(true).str();
  struct Row {
    const PatExtType* kind;
    const char* caption;
    const char* extension;
    const char* folder;  // under the data folder; null: empty
    bool listed;
  };
  const Row rows[] = {
      {&s.DesignerKind, "", "", "Designer", true},
      {&s.CollectionKind, "", "", "Collection", true},
      {&s.FileKinds[PatternKind], "Pattern Files", "pat", "Pattern", true},
      {&s.FileKinds[BackupKind], "Backup Files", "bak", "Pattern", false},
      {&s.FileKinds[HotkeyKind], "Hotkey Files", "key", nullptr, true},
      {&s.FileKinds[MacroKind], "Garment File", "mac", "Macro", true},
      {&s.FileKinds[MasterMeasKind], "Master Measurement Tables", "mmt", "MasterMeas", true},
      {&s.FileKinds[MeasureKind], "Measurement Table", "mtb", "Measure", true},
      {&s.FileKinds[GradeKind], "Grading Table", "grd", "Grade", true},
      {&s.FileKinds[LibraryKind], "Sartova Library Files", "pat", "Library", true},
      {&s.FileKinds[MacroInfoKind], "Garment Info", "mif", "MacroInfo", true},
      {&s.FileKinds[DxfKind], "DXF File", "dxf", "Dxf", false},
      {&s.FileKinds[HpglKind], "Hpgl File", "hpgl", "Pattern", false},
      {&s.FileKinds[PictureKind], "Picture Library", "jpg", "Pictures", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.caption);
    EXPECT_EQ(row.kind->caption.str(), row.caption);
    EXPECT_EQ(row.kind->extension.str(), row.extension);
    EXPECT_EQ(row.kind->path.str(), row.folder ? data + row.folder : "");
    EXPECT_EQ(row.kind->enabled, row.listed);
  }
}

TEST_F(Saving, FolderRecordsTable) {
  SystemImp& s = System();
  s.AddExchangeKinds();
  s.SetUpFileKinds();
  const std::string personal = GetPersonalFilesFolder(true).str(), shared = GetSharedFolder(true).str();
  struct Row {
    EFolderRecord record;
    const char* name;
    const char* openTitle;
    const char* saveTitle;
    std::string folder;
    std::vector<std::string> extensions;
  };
  const Row rows[] = {
      {OpenAnyDir, "Patterns", "Select a file to open", "Save File", personal + "Patterns/",
       {"pat", "hpgl", "dxf", "mac", "bak"}},
      {PatternDir, "Patterns", "Open", "Save File", personal + "Patterns/", {"pat", "hpgl", "dxf"}},
      {GarmentDir, "Patterns", "Select a garment to open", "Save File", shared + "Designers/", {"mac"}},
      {HotkeyDir, "Hotkeys", "Open Hotkey File", "Save Hotkey File", personal + "Hotkeys/", {"key"}},
      {MasterMeasDir, "MeasureTables", "Open Master Measurement Table", "Save Master Measurement Table",
       shared + "MeasureTables/", {"mmt"}},
      {MeasurePictureDir, "MeasurePictures", "", "", shared + "MeasurePictures/", {"mmt"}},
      {MeasureDir, "MeasureTables", "Open Measurement Table", "Save Measurement Table", personal + "MeasureTables/",
       {"mtb"}},
      {GradeDir, "Grade", "Open Grading Table", "Save Grading Table", personal + "Grade/", {"grd"}},
      {LibraryDir, "Patterns", "Open Library", "Save Library", shared + "Patterns/", {"pat"}},
      {MacroDir, "Patterns", "Open Macro", "Save Macro", personal + "Patterns/", {"mac"}},
      {MacroInfoDir, "Patterns", "Open Macro Information", "Save Macro Information", personal + "Patterns/",
       {"mif"}},
      {DxfDir, "Patterns", "Open DXF File", "Save DXF File", personal + "Patterns/", {"dxf"}},
      {HpglDir, "Patterns", "Open HPGL File", "Save HPGL File", personal + "Patterns/", {"hpgl"}},
      {PictureDir, "FillPictures", "Open Picture Library", "Save Picture Library", personal + "FillPictures/",
       {"jpg"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.openTitle);
    const PatDirType& record = s.FolderRecords[row.record];
    EXPECT_EQ(record.name.str(), row.name);
    EXPECT_EQ(record.openCaption.str(), row.openTitle);
    EXPECT_EQ(record.saveCaption.str(), row.saveTitle);
    if (row.record != GarmentDir) {
      EXPECT_EQ(record.folder.str(), row.folder);
    }
    std::vector<std::string> extensions;
    for (const PatExtType& kind : record.kinds) extensions.push_back(kind.extension.str());
    EXPECT_EQ(extensions, row.extensions);
  }
  // The kinds appended at start-up carry their captions, not the empty start values.
  EXPECT_EQ(s.FolderRecords[PatternDir].kinds[1].caption, "Hpgl File");
  EXPECT_EQ(s.FolderRecords[GarmentDir].collectionsRoot.str(), shared + "Designers/");
}

TEST_F(Saving, DefaultFolderCreatesAMissingDesignerAndPrefersAnExistingCollection) {
  SystemImp& s = System();
  PatDirType& garments = s.FolderRecords[GarmentDir];
  const std::string designers = Path("Designers");
  garments.collectionsRoot = designers + "/";
  s.DefaultDesigner = "Anna";
  s.DefaultCollection = "Summer";
  s.UpdateDefaultFolder();
  EXPECT_TRUE(fs::is_directory(designers + "/Anna"));
  EXPECT_EQ(garments.folder.str(), designers + "/Anna");
  // Now that the designer exists, an existing collection wins; a missing one is not created.
  s.UpdateDefaultFolder();
  EXPECT_EQ(garments.folder.str(), designers + "/Anna");
  EXPECT_FALSE(fs::exists(designers + "/Anna/Summer"));
  fs::create_directories(designers + "/Anna/Summer");
  s.UpdateDefaultFolder();
  EXPECT_EQ(garments.folder.str(), designers + "/Anna/Summer");
  // "Nothing Selected" leaves the folder alone; the set-up empties it.
  garments.folder = "kept";
  s.DefaultDesigner = "Nothing Selected";
  s.UpdateDefaultFolder();
  EXPECT_EQ(garments.folder, "kept");
  s.DefaultCollection = "Nothing Selected";
  s.SetUpFileKinds();
  EXPECT_TRUE(s.DefaultDesigner.IsEmpty());
  EXPECT_TRUE(s.DefaultCollection.IsEmpty());
}

TEST_F(Saving, WriterChosenByTheNamesExtensionInAnyCase) {
  const struct {
    const char* name;
    const char* writer;
  } rows[] = {
      {"a.pat", "pattern"}, {"a.HPGL", "hpgl"},      {"a.Hpgl", "hpgl"},    {"a.dxf", "dxf"},
      {"a.DXF", "dxf"},     {"noextension", "pattern"}, {"a.mac", "pattern"}, {"b.dxf.pat", "pattern"},
      {"a.plt", "hpgl"},    {"a.PLT", "hpgl"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    writes_.clear();
    Changed();
    System().SetFileName(AnsiString(Path(row.name)));
    ASSERT_TRUE(System().SaveDrawing());
    ASSERT_EQ(writes_, std::vector<std::string>{row.writer});
    EXPECT_EQ(ReadAll(Path(row.name)), row.writer);
  }
  // A dot in a folder name is no extension.
  fs::create_directories(Path("x.dxf"));
  writes_.clear();
  System().SetFileName(AnsiString(Path("x.dxf/plain")));
  ASSERT_TRUE(System().SaveDrawing());
  EXPECT_EQ(writes_, std::vector<std::string>{"pattern"});
}

TEST_F(Saving, SaveKeepsABackupClearsTheHistoryAndWritesTheNotes) {
  std::ofstream(Path("p.pat")) << "old";
  Changed();
  CurrentDrawing()->notes = "Created on  2026-12-14\n";
  System().SetFileName(AnsiString(Path("p.pat")));
  ASSERT_TRUE(System().SaveDrawing());
  EXPECT_EQ(ReadAll(Path("p.pat")), "pattern");
  EXPECT_EQ(ReadAll(Path("p.bak")), "old");
  EXPECT_EQ(ReadAll(Path("p.txt")), "Created on  2026-12-14\n");
  EXPECT_FALSE(UndoData().CanUndo());
  EXPECT_EQ(CurrentDrawing()->changed, 0);
  EXPECT_EQ(session_.Window().title, "Sartova:[" + Path("p.pat") + "]");
  // No earlier file, no notes: no backup, no notes file.
  Changed();
  CurrentDrawing()->notes = AnsiString();
  System().SetFileName(AnsiString(Path("q.pat")));
  ASSERT_TRUE(System().SaveDrawing());
  EXPECT_FALSE(fs::exists(Path("q.bak")));
  EXPECT_FALSE(fs::exists(Path("q.txt")));
}

// The notes file replaced by a save (a user's own, a garment's description) is kept as its
// backup NAME.txt.bak, apart from the pattern's NAME.bak. Later saves keep that backup: notes the
// file already holds are not written again, and what this editor wrote is replaced without a
// backup; a text the user put there meanwhile is kept in its turn, an emptied file is not. A
// pattern saved under a ".txt" name is not written over by its notes.
TEST_F(Saving, TheNotesFileReplacedIsKeptAsItsBackup) {
  const std::string notes = Path("Skirt Block.txt"), backup = Path("Skirt Block.txt.bak");
  std::ofstream(notes) << "Straight skirt block\n";
  std::ofstream(Path("Skirt Block.pat")) << "old";
  Changed();
  System().SetFileName(AnsiString(Path("Skirt Block.pat")));
  struct Step {
    const char* user;  // what the user leaves in NAME.txt before the save; null: nothing
    const char* notes;
    const char* written;
    const char* kept;
  };
  const Step steps[] = {
      {nullptr, "Created on  2026-12-14\n", "Created on  2026-12-14\n", "Straight skirt block\n"},
      {nullptr, "Created on  2026-12-14\n", "Created on  2026-12-14\n", "Straight skirt block\n"},
      {nullptr, "Created on  2026-12-14\nHip: 40\n", "Created on  2026-12-14\nHip: 40\n", "Straight skirt block\n"},
      {"my changes\n", "Hip: 41\n", "Hip: 41\n", "my changes\n"},
      {nullptr, "Hip: 42\n", "Hip: 42\n", "my changes\n"},
      {"", "Hip: 43\n", "Hip: 43\n", "my changes\n"},
      {nullptr, "", "Hip: 43\n", "my changes\n"},  // no notes, no notes file
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.notes);
    if (step.user) std::ofstream(notes, std::ios::trunc) << step.user;
    CurrentDrawing()->notes = step.notes;
    ASSERT_TRUE(System().SaveDrawing());
    EXPECT_EQ(ReadAll(notes), step.written);
    EXPECT_EQ(ReadAll(backup), step.kept);
  }
  EXPECT_EQ(ReadAll(Path("Skirt Block.bak")), "pattern");
  EXPECT_EQ(BackupNameOf(AnsiString(notes)).str(), backup);

  System().SetFileName(AnsiString(Path("plain.txt")));
  ASSERT_TRUE(System().SaveDrawing());
  EXPECT_EQ(ReadAll(Path("plain.txt")), "pattern");
  EXPECT_FALSE(fs::exists(Path("plain.txt.bak")));
}

// Where the file system keeps no mark on the notes file, the texts this run wrote tell the
// editor's own from the user's.
TEST_F(Saving, WithoutTheMarkTheTextsWrittenInThisRunStandIn) {
  std::ofstream(Path("p.txt")) << "my own notes\n";
  System().SetFileName(AnsiString(Path("p.pat")));
  for (const char* notes : {"Hip: 40\n", "Hip: 41\n"}) {
    CurrentDrawing()->notes = notes;
    ASSERT_TRUE(System().SaveDrawing());
    ::removexattr(Path("p.txt").c_str(), "user.sartova.notes");
    EXPECT_EQ(ReadAll(Path("p.txt")), notes);
    EXPECT_EQ(ReadAll(Path("p.txt.bak")), "my own notes\n");
  }
}

// Writes the head comment the save road gives a pattern program, then "pattern".
class HeadKeepingWriter : public DrawingFileWriter {
 public:
  bool Write(DrawingData&, const SaveView& view, AtomicFile& out, std::string&) override {
    return out.Write(AnsiString(view.notesComment + "pattern\n"));
  }
};

// Copies the files of a folder into a new one byte for byte: no extended attribute goes along,
// and the copy's paths are new to this process (as another run finds files copied without -a,
// by a sync tool, or on a file system that keeps no attributes).
void CopyBare(const std::string& from, const std::string& to) {
  fs::create_directories(to);
  for (const fs::directory_entry& entry : fs::directory_iterator(from))
    if (entry.is_regular_file())
      std::ofstream(to + "/" + entry.path().filename().string(), std::ios::binary) << ReadAll(entry.path().string());
}

// A user's own notes file survives any number of saves by runs that know nothing of the earlier
// ones: each save here is made in a bare copy of the folder the last one left, where neither an
// attribute nor this process's memory tells the editor's notes from the user's. The pattern
// saved beside the notes does, also after a save without notes, and for an export of its name.
TEST_F(Saving, TheUsersNotesSurviveSavesByRunsThatKnowNothingOfEachOther) {
  HeadKeepingWriter writer;
  SetDrawingFileWriter(DrawingFileKind::Pattern, &writer);
  const std::string front = "Created on  2026-12-14\nBased on  front\n\n", back = "Created on  2026-12-15\nBased on  back\n\n";
  std::string folder = Path("run0");
  fs::create_directories(folder);
  std::ofstream(folder + "/P.txt") << "my own notes\n";
  const struct {
    std::string notes;
    std::string written;  // NAME.txt after the save
  } runs[] = {
      {front, front},
      {back, back},
      {back, back},
      {"", back},  // no notes: NAME.txt stays
      {front, front},
      {front + "Hip: 40\n", front + "Hip: 40\n"},
  };
  int n = 0;
  for (const auto& run : runs) {
    SCOPED_TRACE(n);
    const std::string copy = Path("run" + std::to_string(++n));
    CopyBare(folder, copy);
    folder = copy;
    System().SetFileName(AnsiString(folder + "/P.pat"));
    CurrentDrawing()->notes = AnsiString(run.notes);
    ASSERT_TRUE(System().SaveDrawing());
    EXPECT_EQ(ReadAll(folder + "/P.txt"), run.written);
    EXPECT_EQ(ReadAll(folder + "/P.txt.bak"), "my own notes\n");
  }
  // An export of that name writes the same notes file, and the pattern beside it tells.
  const std::string exported = Path("exported");
  CopyBare(folder, exported);
  std::string error;
  ASSERT_TRUE(WriteNotesBeside(AnsiString(exported + "/P.dxf"), AnsiString("Hip: 41\n"), error)) << error;
  EXPECT_EQ(ReadAll(exported + "/P.txt"), "Hip: 41\n");
  EXPECT_EQ(ReadAll(exported + "/P.txt.bak"), "my own notes\n");
}

// When only the notes file cannot be written (a folder of that name, a file that cannot be
// replaced), the message names the notes file, not the pattern that was written; the drawing
// stays changed. The pattern keeps what the notes file still holds: a later run takes the
// editor's notes left there for the editor's, and the user's backup stays.
TEST_F(Saving, ANotesFileThatCannotBeWrittenIsNamedAndKeepsItsStanding) {
  HeadKeepingWriter writer;
  SetDrawingFileWriter(DrawingFileKind::Pattern, &writer);
  fs::create_directories(Path("p.txt"));
  Changed();
  CurrentDrawing()->notes = "Hip: 40\n";
  System().SetFileName(AnsiString(Path("p.pat")));
  EXPECT_FALSE(System().SaveDrawing());
  ASSERT_FALSE(Printed().empty());
  EXPECT_EQ(Printed().back().rfind("error: Could not save " + Path("p.txt") + "\n", 0), 0u) << Printed().back();
  EXPECT_NE(ReadAll(Path("p.pat")).find("pattern\n"), std::string::npos);
  EXPECT_TRUE(fs::is_directory(Path("p.txt")));
  EXPECT_EQ(CurrentDrawing()->changed, 1);

  const std::string first = Path("first"), second = Path("second"), third = Path("third");
  fs::create_directories(first);
  std::ofstream(first + "/P.txt") << "my own notes\n";
  System().SetFileName(AnsiString(first + "/P.pat"));
  CurrentDrawing()->notes = "Hip: 40\n";
  ASSERT_TRUE(System().SaveDrawing());
  CopyBare(first, second);
  if (!SetImmutable(second + "/P.txt", true)) GTEST_SKIP() << "no immutable files here";
  System().SetFileName(AnsiString(second + "/P.pat"));
  CurrentDrawing()->notes = "Hip: 41\n";
  const bool saved = System().SaveDrawing();
  ASSERT_TRUE(SetImmutable(second + "/P.txt", false));
  EXPECT_FALSE(saved);
  EXPECT_EQ(Printed().back().rfind("error: Could not save " + second + "/P.txt\n", 0), 0u) << Printed().back();
  EXPECT_EQ(ReadAll(second + "/P.txt"), "Hip: 40\n");
  CopyBare(second, third);
  System().SetFileName(AnsiString(third + "/P.pat"));
  CurrentDrawing()->notes = "Hip: 42\n";
  ASSERT_TRUE(System().SaveDrawing());
  EXPECT_EQ(ReadAll(third + "/P.txt"), "Hip: 42\n");
  EXPECT_EQ(ReadAll(third + "/P.txt.bak"), "my own notes\n");
}

TEST_F(Saving, AFailedWriteIsReportedAndChangesNothingElse) {
  std::ofstream(Path("p.pat")) << "old";
  std::ofstream(Path("p.bak")) << "older";
  Changed();
  pattern_.fail = true;
  System().SetFileName(AnsiString(Path("p.pat")));
  EXPECT_FALSE(System().SaveDrawing());
  ASSERT_FALSE(Printed().empty());
  EXPECT_EQ(Printed().back(), "error: Could not save " + Path("p.pat") + "\ndisk full");
  EXPECT_EQ(ReadAll(Path("p.pat")), "old");
  EXPECT_EQ(ReadAll(Path("p.bak")), "older");
  EXPECT_TRUE(UndoData().CanUndo());
  EXPECT_EQ(CurrentDrawing()->changed, 1);
  // No writer for the kind fails the same way; an unwritable folder too.
  SetDrawingFileWriter(DrawingFileKind::Hpgl, nullptr);
  System().SetFileName(AnsiString(Path("p.hpgl")));
  EXPECT_FALSE(System().SaveDrawing());
  EXPECT_EQ(Printed().back(), "error: Could not save " + Path("p.hpgl") + "\nNo HPGL file writer");
  EXPECT_FALSE(fs::exists(Path("p.hpgl")));
  System().SetFileName(AnsiString(Path("missing/p.dxf")));
  EXPECT_FALSE(System().SaveDrawing());
  EXPECT_EQ(Printed().back().rfind("error: Could not save " + Path("missing/p.dxf") + "\n", 0), 0u);
  EXPECT_TRUE(UndoData().CanUndo());
  EXPECT_EQ(CurrentDrawing()->changed, 1);
  // Save As keeps the old name when the save fails.
  System().SetFileName("before.pat");
  Answer("file " + Path("p2.pat"));
  EXPECT_FALSE(System().SaveFileAs());
  EXPECT_EQ(System().FileName, "before.pat");
}

TEST_F(Saving, CancelledUnitsDialogTouchesNothing) {
  std::ofstream(Path("d.dxf")) << "old";
  Changed();
  System().ShowDxfOnLoad = true;
  System().SetFileName(AnsiString(Path("d.dxf")));
  Answer("cancel");
  EXPECT_FALSE(System().SaveDrawing());
  EXPECT_TRUE(writes_.empty());
  EXPECT_FALSE(fs::exists(Path("d.dxf.bak")));
  EXPECT_EQ(ReadAll(Path("d.dxf")), "old");
  EXPECT_TRUE(UndoData().CanUndo());
  EXPECT_EQ(CurrentDrawing()->changed, 1);
  // Confirmed, the DXF writer runs after the backup.
  Answer("entry 1 1 0");
  EXPECT_TRUE(System().SaveDrawing());
  EXPECT_EQ(writes_, std::vector<std::string>{"dxf"});
  EXPECT_EQ(ReadAll(Path("d.dxf.bak")), "old");
}

TEST_F(Saving, SaveQuestionOnEveryPath) {
  struct Row {
    const char* what;
    bool objects;
    bool changed;
    bool ask;
    bool replay;
    const char* fileName;  // under the test folder unless NONAME.PAT
    std::vector<std::string> answers;
    int result;
    std::vector<std::string> printed;
    std::vector<std::string> writes;
    bool written = false;  // the drawing was saved under its name before
  };
  const std::string named = Path("n.pat");
  const Row rows[] = {
      {"empty drawing", false, true, true, false, "n.pat", {}, 1, {}, {}},
      {"unchanged, asked", true, false, true, false, "n.pat", {}, 1, {}, {}},
      {"replaying", true, true, true, true, "n.pat", {}, 1, {}, {}},
      {"cancel", true, true, true, false, "n.pat", {"cancel"}, -1, {"question: Save File " + named + "?"}, {}},
      {"no", true, true, true, false, "n.pat", {"no"}, 0, {"question: Save File " + named + "?"}, {}},
      {"yes, named", true, true, true, false, "n.pat", {"yes"}, 1, {"question: Save File " + named + "?"},
       {"pattern"}},
      {"yes, a .dxf name it was saved under", true, true, true, false, "n.dxf", {"yes"}, 1,
       {"question: Save File " + Path("n.dxf") + "?"}, {"dxf"}, true},
      // A DXF or HPGL name it was not saved under (an imported file): a name is asked; the
      // pattern file of that name (saved above) is replaced only with a yes.
      {"yes, an imported .dxf name", true, true, true, false, "n.dxf", {"yes", "file " + Path("n.pat"), "yes"}, 1,
       {"question: Save File " + Path("n.dxf") + "?", "question: " + Path("n.pat") + " already exists. Replace it?"},
       {"pattern"}},
      {"yes, an imported .dxf name, its pattern file kept", true, true, true, false, "n.dxf",
       {"yes", "file " + Path("n.pat"), "no", "file " + Path("n2.pat")}, 1,
       {"question: Save File " + Path("n.dxf") + "?", "question: " + Path("n.pat") + " already exists. Replace it?"},
       {"pattern"}},
      {"yes, an imported .dxf name, no name given", true, true, true, false, "n.dxf", {"yes", "cancel"}, -1,
       {"question: Save File " + Path("n.dxf") + "?"}, {}},
      {"unasked, unchanged", true, false, false, false, "n.hpgl", {}, 1, {}, {"hpgl"}, true},
      // No name for an unnamed drawing is a cancel: the caller keeps the drawing.
      {"unnamed, no name given", true, true, false, false, "NONAME.PAT", {"cancel"}, -1, {}, {}},
      {"unnamed, yes, the file dialog cancelled", true, true, true, false, "NONAME.PAT", {"yes", "cancel"}, -1,
       {"question: Save File NONAME.PAT?"}, {}},
      {"unnamed, named", true, true, true, false, "NONAME.PAT", {"yes", "file " + Path("new.pat")}, 1,
       {"question: Save File NONAME.PAT?"}, {"pattern"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CurrentDrawing()->DeleteAllObjects();
    if (row.objects) CurrentDrawing()->NewObject(ObjectPoly);
    const std::string name = row.fileName;
    System().SetFileName(AnsiString(name == "NONAME.PAT" ? name : Path(name)));
    System().ForgetSavedFileName();
    if (row.written) {
      ASSERT_TRUE(System().SaveDrawing());
    }
    CurrentDrawing()->changed = row.changed ? 1 : 0;
    System().ReplayRunning = row.replay;
    for (const std::string& a : row.answers) Answer(a);
    session_.Output().ClearLines();
    writes_.clear();
    EXPECT_EQ(System().QuerySaveChanges(row.ask), row.result);
    EXPECT_EQ(Printed(), row.printed);
    EXPECT_EQ(writes_, row.writes);
    EXPECT_TRUE(session_.Answers().Empty());
    if (row.result == -1) {
      EXPECT_EQ(System().FileName.str(), name == "NONAME.PAT" ? name : Path(name));
    }
  }
  System().ReplayRunning = false;
  EXPECT_EQ(System().FileName.str(), Path("new.pat"));
  // A failed save keeps the drawing: the caller is told to stop.
  CurrentDrawing()->changed = 1;
  pattern_.fail = true;
  Answer("yes");
  EXPECT_EQ(System().QuerySaveChanges(true), -1);
  // ... and an unnamed drawing keeps no name it could not be saved under.
  System().SetFileName("NONAME.PAT");
  Answer("yes");
  Answer("file " + Path("failed.pat"));
  EXPECT_EQ(System().QuerySaveChanges(true), -1);
  EXPECT_EQ(System().FileName, "NONAME.PAT");
}

// Save As and the save question take the name of an existing file that is not the drawing's own
// (the pattern file beside an imported DXF file, another drawing's file) only with the user's
// yes; a no asks for the name again. The drawing's own file (by any name) is saved over unasked.
TEST_F(Saving, AnotherFileIsReplacedOnlyWithAYes) {
  const std::string front = Path("front.pat");
  const std::string question = "question: " + front + " already exists. Replace it?";
  struct Row {
    const char* what;
    const char* fileName;  // the drawing's name (under the test folder unless NONAME.PAT)
    bool saved;            // saved under it before (a DXF name, then, is its own)
    bool saveAs;           // Save As, else Yes to the save question
    std::vector<std::string> answers;  // file names under the test folder
    std::vector<std::string> printed;
    const char* written;  // the file saved, or none
    const char* drafted;  // the file that holds front.pat's text afterwards
  };
  const std::string asked = "question: Save File " + Path("front.dxf") + "?";
  const Row rows[] = {
      {"imported DXF, yes", "front.dxf", false, true, {"file front.pat", "yes"}, {question}, "front.pat", "front.bak"},
      {"imported DXF, no, another name", "front.dxf", false, true, {"file front.pat", "no", "file other.pat"},
       {question}, "other.pat", "front.pat"},
      {"imported DXF, no, then cancelled", "front.dxf", false, true, {"file front.pat", "no", "cancel"}, {question},
       nullptr, "front.pat"},
      {"imported DXF, the question cancelled", "front.dxf", false, true, {"file front.pat", "cancel", "cancel"},
       {question}, nullptr, "front.pat"},
      {"imported DXF, yes to the save question", "front.dxf", false, false,
       {"yes", "file front.pat", "no", "file other.pat"}, {asked, question}, "other.pat", "front.pat"},
      {"imported DXF, yes to the save question and to replacing", "front.dxf", false, false,
       {"yes", "file front.pat", "yes"}, {asked, question}, "front.pat", "front.bak"},
      {"unnamed", "NONAME.PAT", false, true, {"file front.pat", "no", "file other.pat"}, {question}, "other.pat",
       "front.pat"},
      {"another pattern file", "mine.pat", false, true, {"file front.pat", "yes"}, {question}, "front.pat",
       "front.bak"},
      {"a DXF file it was saved under, the pattern beside it", "front.dxf", true, true, {"file front.pat", "yes"},
       {question}, "front.pat", "front.bak"},
      {"its own file", "front.pat", false, true, {"file front.pat"}, {}, "front.pat", "front.bak"},
      {"its own file through a link", "front.pat", false, true, {"file link.pat"}, {}, "link.pat", nullptr},
      {"its own DXF file", "front.dxf", true, true, {"file front.dxf"}, {}, "front.dxf", "front.pat"},
      {"a new file", "front.dxf", false, true, {"file new.pat"}, {}, "new.pat", "front.pat"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    for (const char* name : {"front.pat", "front.bak", "front.dxf", "front.dxf.bak", "other.pat", "new.pat",
                             "link.pat", "link.bak"})
      fs::remove(Path(name));
    std::ofstream(front) << "drafted";
    std::ofstream(Path("front.dxf")) << "exported";
    fs::create_symlink(front, Path("link.pat"));
    CurrentDrawing()->DeleteAllObjects();
    CurrentDrawing()->NewObject(ObjectPoly);
    const std::string name = row.fileName;
    System().SetFileName(AnsiString(name == "NONAME.PAT" ? name : Path(name)));
    System().ForgetSavedFileName();
    if (row.saved) {
      ASSERT_TRUE(System().SaveDrawing());
    }
    CurrentDrawing()->changed = 1;
    for (const std::string& a : row.answers) Answer(a.rfind("file ", 0) == 0 ? "file " + Path(a.substr(5)) : a);
    session_.Output().ClearLines();
    writes_.clear();
    const bool saved = row.saveAs ? System().SaveFileAs() : System().QuerySaveChanges(true) == 1;
    EXPECT_EQ(saved, row.written != nullptr);
    EXPECT_EQ(Printed(), row.printed);
    EXPECT_TRUE(session_.Answers().Empty());
    EXPECT_EQ(writes_.size(), row.written ? 1u : 0u);
    EXPECT_EQ(System().FileName.str(), row.written ? Path(row.written) : name == "NONAME.PAT" ? name : Path(name));
    if (row.drafted) {
      EXPECT_EQ(ReadAll(Path(row.drafted)), "drafted");
    }
  }
}

// A new drawing is named DefaultFileName() (start-up sets its translation): Save asks for a
// name for it in any case, and for the untranslated default name, instead of writing a file of
// that name in the current folder.
TEST_F(Saving, TheTranslatedDefaultNameIsNoName) {
  struct RestoreDefaultName {
    AnsiString name = DefaultFileName();
    ~RestoreDefaultName() { SetDefaultFileName(name); }
  } restore;
  SetDefaultFileName("OHNENAME.PAT");
  for (const char* name : {"OHNENAME.PAT", "OhneName.pat", "NONAME.PAT"}) {
    SCOPED_TRACE(name);
    System().SetFileName(name);
    System().ForgetSavedFileName();
    Changed();
    EXPECT_TRUE(SaveAsksForName(System()));
    EXPECT_EQ(ProposedSaveName(System()), name);
    writes_.clear();
    Answer("cancel");
    EXPECT_EQ(System().QuerySaveChanges(false), -1);
    EXPECT_TRUE(session_.Answers().Empty());
    EXPECT_TRUE(writes_.empty());
    EXPECT_EQ(System().FileName, name);
  }
  // Any other name is saved under.
  System().SetFileName(AnsiString(Path("named.pat")));
  EXPECT_FALSE(SaveAsksForName(System()));
  EXPECT_EQ(System().QuerySaveChanges(false), 1);
  EXPECT_EQ(writes_, std::vector<std::string>{"pattern"});
}

// Records the files the file history was given.
class RecordingRecentFiles : public RecentFileList {
 public:
  explicit RecordingRecentFiles(std::vector<std::string>& given) : given_(given) {}
  void SetCurrentFile(const AnsiString& file) override { given_.push_back(file.str()); }
  std::vector<AnsiString> Files() const override { return {}; }

 private:
  std::vector<std::string>& given_;
};

TEST_F(Saving, OnlyAWrittenFileGoesIntoTheFileHistory) {
  std::vector<std::string> given;
  session_.Window().layout.recentFiles = std::make_unique<RecordingRecentFiles>(given);
  Changed();
  pattern_.fail = true;
  System().SetFileName(AnsiString(Path("p.pat")));
  EXPECT_FALSE(System().SaveDrawing());
  System().SetFileName(AnsiString(Path("missing/q.pat")));
  EXPECT_FALSE(System().SaveDrawing());
  EXPECT_TRUE(given.empty());
  pattern_.fail = false;
  System().SetFileName(AnsiString(Path("p.pat")));
  EXPECT_TRUE(System().SaveDrawing());
  EXPECT_EQ(given, std::vector<std::string>{Path("p.pat")});
  session_.Window().layout.recentFiles.reset();
}

TEST_F(Saving, ShowFilePathFollowsTheJournal) {
  SystemImp& s = System();
  s.SetShowFilePath(true);
  EXPECT_TRUE(s.GetShowFilePath());
  s.SetShowFilePath(false);
  EXPECT_FALSE(s.GetShowFilePath());
}

}  // namespace
