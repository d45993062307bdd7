// sartcheck drive with files: load, save, yaml, exit and the program's command line served at
// the first start-up tick; the user's work kept through save questions, failed opens and runs.
#include <gtest/gtest.h>

#include "program_run.h"

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Result {
  int code = -1;
  std::string out;
  std::string err;
};

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A pattern file drawing one poly line.
const char kPattern[] =
    "main() { object o; point p; o = newobject(\"poly\"); p = addpoint(1, 1, \"line\"); "
    "p = addpoint(3, 1, \"line\"); p = addpoint(3, 4, \"line\"); }\n";

class DriveFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("drivefiles_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "T");
    std::ofstream(dir_ / "S.pat") << kPattern;
    std::ofstream(dir_ / "S.mac") << kPattern;
  }
  // Runs the script in the test folder, with the personal files there too.
  Result Drive(const std::string& script, const std::string& args = std::string()) {
    std::ofstream(dir_ / "script.txt") << script;
    const std::string cmd = "cd '" + dir_.string() + "' && XDG_DOCUMENTS_DIR='" + (dir_ / "docs").string() + "' " +
                            SART_BINARY_DIR + "/tools/sartcheck drive script.txt " + args + " 2>err.txt";
    Result r;
    const sarttest::ProgramOutput run = sarttest::RunProgram(cmd);
    r.code = run.code;
    r.out = run.out;
    r.err = ReadAll(dir_ / "err.txt");
    return r;
  }
  bool Has(const Result& r, const std::string& line) { return r.out.find(line + "\n") != std::string::npos; }

  fs::path dir_;
};

// Undo refused says why: nothing done yet, or the history cut by the last save (a save ends it,
// however far back the commands after it are undone); once the limit has dropped the saved
// drawing, or a New has followed the save, there is only nothing to undo.
TEST_F(DriveFiles, UndoRefusedSaysWhy) {
  const std::string rect = "cmd Rect\nclick 0 0\nclick 2 1\n";
  const std::string save = "save T/undo.pat\n";
  const std::string atSave = "Can not run command now: Undo goes back no further than the last save";
  const std::string nothing = "Can not run command now: nothing to undo";
  const struct {
    const char* what;
    std::string script;
    const std::string& refusal;
  } cases[] = {
      {"nothing done", "cmd Undo\n", nothing},
      {"saved", rect + save + "cmd Undo\n", atSave},
      {"undone back to the save", rect + save + rect + rect + "cmd Undo\ncmd Undo\ncmd Undo\n", atSave},
      {"the save dropped by the limit",
       "set MaxUndoHistory 1\n" + rect + save + rect + rect + rect + "cmd Undo\ncmd Undo\ncmd Undo\n", nothing},
      {"a new drawing after the save", rect + save + "cmd New\ncmd Undo\n", nothing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Result r = Drive(c.script);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Has(r, c.refusal)) << r.out;
    EXPECT_FALSE(Has(r, "Can not run command now")) << r.out;
  }
}

// Quit changes no object and takes no undo step (a copy of the whole drawing): where the editor
// stays open after it (its save question cancelled; a script goes on after it), Undo takes back
// the command before it.
TEST_F(DriveFiles, QuitTakesNoUndoStep) {
  const Result r = Drive("cmd Rect\nclick 0 0\nclick 2 1\ncmd Quit\ndump\ncmd Undo\ndump\n");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::size_t quit = r.out.find("@ undo ");
  ASSERT_NE(quit, std::string::npos) << r.out;
  EXPECT_EQ(r.out.substr(quit, r.out.find('\n', quit) - quit), "@ undo 1 2");
  EXPECT_TRUE(Has(r, "@ undo 0 2")) << r.out;
  EXPECT_TRUE(Has(r, "@ objects 0")) << r.out;
}

TEST_F(DriveFiles, SaveWritesTheFileClearsUndoAndKeepsABackupOfAnEarlierOne) {
  Result r = Drive("load S.pat\ndump\ncmd PDONE\nsave T/new.pat\ncmd PUNDO\nyaml T/doc.yaml\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(Has(r, "@ file S.pat"));
  EXPECT_TRUE(Has(r, "@ objects 1"));
  EXPECT_TRUE(Has(r, "@ changed 0"));
  EXPECT_TRUE(fs::exists(dir_ / "T/new.pat"));
  EXPECT_FALSE(fs::exists(dir_ / "T/new.bak"));
  EXPECT_TRUE(Has(r, "Can not run command now: Undo goes back no further than the last save")) << r.out;
  // The document reads back in an independent reader, the pattern file by loading it.
  const std::string check = "/usr/bin/python3 -c \"import sys, yaml; d = yaml.safe_load(open(sys.argv[1])); "
                            "assert len(d['Objects']) == 1 and len(d['Layers']) == 24\" ";
  EXPECT_EQ(std::system((check + (dir_ / "T/doc.yaml").string()).c_str()), 0);
  r = Drive("load T/new.pat\ndump\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(Has(r, "@ objects 1")) << r.out;
  // A second save keeps the first file as the backup.
  const std::string first = ReadAll(dir_ / "T/new.pat");
  r = Drive("load S.pat\ncmd PDONE\nsave T/new.pat\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadAll(dir_ / "T/new.bak"), first);
  // A save that cannot be written says so and the drawing stays changed.
  r = Drive("load S.pat\ncmd PDONE\nsave missing/x.pat\ndump\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("error: Could not save missing/x.pat\n"), std::string::npos) << r.out;
  EXPECT_TRUE(Has(r, "@ changed 1"));
}

// A pattern saved twice, then exported under the same name twice as DXF, HPGL and plot file:
// each file's backup is its own, and the pattern's backup still holds the earlier pattern.
TEST_F(DriveFiles, AnExportKeepsItsBackupApartFromThePatterns) {
  Result r = Drive("load S.pat\nsave T/P.pat\ncmd PDONE\nsave T/P.pat\n");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string pattern = ReadAll(dir_ / "T/P.bak");
  ASSERT_NE(pattern.find("main"), std::string::npos) << pattern;
  for (const char* name : {"P.dxf", "P.hpgl", "P.plt", "P.DXF"}) {
    SCOPED_TRACE(name);
    const std::string file = std::string("T/") + name;
    r = Drive("set ShowDxfOnLoad 0\nload S.pat\nsave " + file + "\ncmd PDONE\nsave " + file + "\n");
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string first = ReadAll(dir_ / file);
    ASSERT_NE(first, "") << r.out;
    r = Drive("set ShowDxfOnLoad 0\nload S.pat\nsave " + file + "\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ReadAll(dir_ / (file + ".bak")), first);
    EXPECT_EQ(ReadAll(dir_ / "T/P.bak"), pattern);
  }
  EXPECT_TRUE(fs::exists(dir_ / "T/P.dxf.bak"));
  EXPECT_TRUE(fs::exists(dir_ / "T/P.hpgl.bak"));
  // A pattern file under another extension keeps its own too; one without an extension takes
  // the pattern's name.
  r = Drive("load S.pat\nsave T/Q.mac\nsave T/Q.mac\nsave T/R\nsave T/R\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir_ / "T/Q.mac.bak"));
  EXPECT_FALSE(fs::exists(dir_ / "T/Q.bak"));
  EXPECT_TRUE(fs::exists(dir_ / "T/R.bak"));
}

TEST_F(DriveFiles, CancelAtTheSaveQuestionKeepsTheEditorOpen) {
  const std::string before = ReadAll(dir_ / "S.pat");
  const Result r = Drive("load S.pat\ncmd PDONE\nanswer cancel\nexit\ncmd PDONE\n");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::size_t question = r.out.find("question: Save File S.pat?\n");
  ASSERT_NE(question, std::string::npos) << r.out;
  EXPECT_NE(r.out.find("> PDONE Start\n", question), std::string::npos) << r.out;
  EXPECT_EQ(ReadAll(dir_ / "S.pat"), before);
  EXPECT_FALSE(fs::exists(dir_ / "S.bak"));
}

// Closing while Line waits with its first point: Yes, then no file name, keeps the editor open
// with Line still waiting on that point; finished, the line is what a later Yes saves.
TEST_F(DriveFiles, NoFileNameAfterYesKeepsTheWaitingCommand) {
  const Result r = Drive("cmd Line\nclick 1 1\nanswer yes\nanswer cancel\nexit\ndump\nclick 4 1\n"
                         "answer yes\nanswer file T/l.pat\nexit\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(Has(r, "@ stack Line")) << r.out;
  const std::string saved = ReadAll(dir_ / "T/l.pat");
  EXPECT_NE(saved.find("addpoint(1,1,"), std::string::npos) << saved;
  EXPECT_NE(saved.find("addpoint(4,1,"), std::string::npos) << saved;
}

// Quit while Poly holds points closes the editor as the window's close box does (it once did
// nothing and said nothing): the save question, whose Cancel keeps Poly with its points; Yes
// saves the outline up to its last fixed point, and No closes with it (the drawing at exit).
TEST_F(DriveFiles, QuitWhilePolyHoldsPointsClosesAsTheCloseBoxDoes) {
  const std::string poly = "cmd Poly\nclick 1 1\nclick 4 1\nclick 4 3\n";
  Result r = Drive(poly + "answer cancel\ncmd Quit\ndump\nanswer yes\nanswer file T/p.pat\ncmd Quit\n");
  ASSERT_EQ(r.code, 0) << r.err;
  // Asked at each Quit; the dump between them finds Poly waiting.
  const std::size_t first = r.out.find("question: Save File NONAME.PAT?\n");
  ASSERT_NE(first, std::string::npos) << r.out;
  EXPECT_NE(r.out.find("@ stack Poly\n", first), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("question: Save File NONAME.PAT?\n", first + 1), std::string::npos) << r.out;
  const std::string saved = ReadAll(dir_ / "T/p.pat");
  for (const char* point : {"addpoint(1,1,", "addpoint(4,1,", "addpoint(4,3,"})
    EXPECT_NE(saved.find(point), std::string::npos) << point << "\n" << saved;
  r = Drive(poly + "answer no\ncmd Quit\n", "-- -SaveDrawing=T/exit.yaml");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(std::system(("/usr/bin/python3 -c \"import sys, yaml; d = yaml.safe_load(open(sys.argv[1])); "
                         "assert [(p['X'], p['Y']) for p in d['Objects'][0]['Points']] == [(1, 1), (4, 1), (4, 3)]\" " +
                         (dir_ / "T/exit.yaml").string())
                            .c_str()),
            0)
      << ReadAll(dir_ / "T/exit.yaml");
  // Nothing follows the close.
  r = Drive(poly + "answer no\ncmd Quit\ndump\n");
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.err.find("the editor has closed"), std::string::npos) << r.err;
}

TEST_F(DriveFiles, GarmentFileKeepsTheDefaultNameAndExitAsksForOne) {
  Result r = Drive("load S.mac\ndump\ncmd PDONE\nanswer yes\nanswer file T/n.pat\nexit\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(Has(r, "@ file NONAME.PAT"));
  EXPECT_TRUE(Has(r, "question: Save File NONAME.PAT?"));
  EXPECT_TRUE(fs::exists(dir_ / "T/n.pat"));
  fs::remove(dir_ / "T/n.pat");
  r = Drive("load S.mac\ncmd PDONE\nanswer yes\nexit\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(Has(r, "unanswered: file"));
  EXPECT_TRUE(fs::is_empty(dir_ / "T"));
}

TEST_F(DriveFiles, LoadAndExitRefuseWhatTheyCannotDo) {
  const struct {
    const char* script;
    const char* reason;
  } rows[] = {
      {"load nothing.pat\n", "line 1: load: no such file nothing.pat"},
      {"load\n", "line 1: load: expected a file name"},
      {"save\n", "line 1: save: expected a file name"},
      {"exit\ndump\n", "line 2: the editor has closed"},
      {"exit\nload S.pat\n", "line 2: the editor has closed"},
  };
  for (const auto& row : rows) {
    const Result r = Drive(row.script);
    EXPECT_EQ(r.code, 1) << row.script;
    EXPECT_NE(r.err.find(row.reason), std::string::npos) << row.script << r.err;
  }
}

TEST_F(DriveFiles, ExitWritesTheSettingsBack) {
  std::ofstream(dir_ / "sv.cfg") << "SARTOVA:\n  Units: 1\n  Panel_FontPanelWidth: 130\n";
  const Result r = Drive("exit\n", "--settings sv.cfg");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string text = ReadAll(dir_ / "sv.cfg");
  EXPECT_NE(text.find("Panel_FontPanelWidth: 130"), std::string::npos) << text;
  EXPECT_NE(text.find("Buttons_ButtonPolyButtonSortOrder: 40"), std::string::npos) << text;
  EXPECT_NE(text.find("Units: 1"), std::string::npos) << text;
  // Read back independently.
  EXPECT_EQ(std::system(("/usr/bin/python3 -c \"import sys, yaml; yaml.safe_load(open(sys.argv[1]))\" " +
                         (dir_ / "sv.cfg").string())
                            .c_str()),
            0);
}

TEST_F(DriveFiles, CommandLineRunsTheFileAndWritesTheDrawingAtExit) {
  const Result r = Drive("dump\nexit\n", "-- S.mac -SaveDrawing=out.yaml -DontSaveOnExit=1");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(Has(r, "Macro"));
  EXPECT_TRUE(Has(r, "@ objects 1"));
  EXPECT_EQ(r.out.find("question:"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::exists(dir_ / "out.yaml"));
  // A ".dxf" file only names the drawing.
  const Result dxf = Drive("dump\n", "-- pieces.Dxf");
  ASSERT_EQ(dxf.code, 0) << dxf.err;
  EXPECT_TRUE(Has(dxf, "@ file pieces.Dxf"));
  EXPECT_TRUE(Has(dxf, "@ objects 0"));
}

TEST_F(DriveFiles, MacsmithModeRegistersOnlyTheAllowedCommands) {
  fs::create_directories(dir_ / "docs/Sartova/Personal Files");
  std::ofstream(dir_ / "docs/Sartova/Personal Files/MacsmithCommands.txt", std::ios::binary)
      << "pdone\r\nmacro\r\n\r\npnum\r\n";
  const Result r = Drive("dump\ncmd PNUM\ncmd PDONE\n", "-- S.mac -Macsmith");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(Has(r, "@ commands 2"));
  EXPECT_TRUE(Has(r, "@ objects 1"));
  EXPECT_EQ(r.out.find("PNUM"), std::string::npos) << r.out;
  EXPECT_TRUE(Has(r, "> PDONE Start"));
}

TEST_F(DriveFiles, AFileDialogCancelledAfterYesKeepsTheDrawing) {
  // New, Open and leaving the editor, each asked about a line drawn on an unnamed drawing.
  const struct {
    const char* what;
    const char* step;
  } rows[] = {{"New", "cmd New\n"}, {"Open", "cmd Open\n"}, {"exit", "exit\ndump\n"}};
  for (const auto& row : rows) {
    const Result r = Drive(std::string("cmd Line\nclick 1 1\nclick 3 3\nkey Escape\nanswer yes\nanswer cancel\n") +
                           row.step + "dump\n");
    ASSERT_EQ(r.code, 0) << row.what << r.err;
    EXPECT_TRUE(Has(r, "question: Save File NONAME.PAT?")) << row.what << r.out;
    EXPECT_TRUE(Has(r, "@ objects 1")) << row.what << r.out;
    EXPECT_TRUE(Has(r, "@ changed 1")) << row.what << r.out;
    EXPECT_TRUE(Has(r, "@ file NONAME.PAT")) << row.what << r.out;
    EXPECT_EQ(r.out.find("@ objects 0"), std::string::npos) << row.what << r.out;
  }
}

TEST_F(DriveFiles, AFailedOpenKeepsTheDrawingAndItsName) {
  std::ofstream(dir_ / "junk.pat") << "this is not a pattern file\n";
  std::ofstream(dir_ / "t.dxf")
      << "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDSEC\n0\nEOF\n";
  const std::string before = ReadAll(dir_ / "S.pat");
  // A file that does not read, and a DXF file whose units question is cancelled; then Save.
  const Result r = Drive(
      "load S.pat\ncmd PDONE\nanswer no\nanswer file junk.pat\ncmd Open\ndump\n"
      "set ShowDxfOnLoad 1\nanswer no\nanswer file t.dxf\nanswer cancel\ncmd Open\ndump\ncmd Save\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("error: syntax error"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("@ file junk.pat"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("@ file NONAME.PAT"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("@ objects 0"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("@ changed 0"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("[junk.pat]"), std::string::npos) << r.out;
  // The drawing went back to the file it came from; the file that did not read is untouched.
  EXPECT_EQ(ReadAll(dir_ / "junk.pat"), "this is not a pattern file\n");
  EXPECT_FALSE(fs::exists(dir_ / "junk.bak"));
  EXPECT_EQ(ReadAll(dir_ / "S.bak"), before);
  const Result again = Drive("load S.pat\ndump\n");
  ASSERT_EQ(again.code, 0) << again.err;
  EXPECT_TRUE(Has(again, "@ objects 1")) << again.out;
}

// A pattern file opened and left untouched is an unchanged drawing: closing and New ask nothing
// and write nothing (the older backup stays). A garment macro opened drafts new work, and an edit
// after the Open changes the drawing.
TEST_F(DriveFiles, AnOpenedPatternFileIsUnchangedUntilEdited) {
  std::ofstream(dir_ / "S.bak") << "the older generation\n";
  const std::string pattern = ReadAll(dir_ / "S.pat");
  const struct {
    const char* what;
    const char* steps;
    bool changed;
  } rows[] = {
      {"pattern file, then exit", "answer file S.pat\ncmd Open\ndump\nexit\n", false},
      {"pattern file, then New", "answer file S.pat\ncmd Open\ncmd New\n", false},
      {"pattern file from the history", "answer file S.pat\ncmd Open\nanswer file S.pat\ncmd Open\ndump\n", false},
      {"garment macro", "answer file S.mac\ncmd Open\ndump\nanswer no\nexit\n", true},
      {"pattern file edited", "answer file S.pat\ncmd Open\ncmd Line\nclick 5 5\nclick 6 6\nkey Esc\ndump\nanswer no\nexit\n",
       true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const Result r = Drive(row.steps);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.find("unanswered"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("question: Save File") != std::string::npos, row.changed) << r.out;
    if (r.out.find("@ changed") != std::string::npos) {
      EXPECT_TRUE(Has(r, row.changed ? "@ changed 1" : "@ changed 0")) << r.out;
    }
    EXPECT_EQ(ReadAll(dir_ / "S.pat"), pattern);
    EXPECT_EQ(ReadAll(dir_ / "S.bak"), "the older generation\n");
  }
}

// An imported DXF or HPGL file is an unchanged drawing. Save and Yes to the save question never
// write the editor's export over the file it came from: they ask for a name, and only a DXF
// name chosen there is written as DXF (the next Save writes it again).
TEST_F(DriveFiles, AnImportedFileIsUnchangedAndNotWrittenOverUnasked) {
  const std::string dxf = "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nBack\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDSEC\n0\nEOF\n";
  std::ofstream(dir_ / "t.dxf") << dxf;
  std::ofstream(dir_ / "u.hpgl") << "IN;PU0,0;PD1016,0,1016,1016;\n";
  Result r = Drive("answer file t.dxf\nanswer dxf inches\ncmd Open\ndump\nanswer file u.hpgl\ncmd Open\ndump\nexit\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.find("@ changed 1"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("question: Save File"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("@ objects 0"), std::string::npos) << r.out;

  const std::string edited = "set ShowDxfOnLoad 0\nanswer file t.dxf\ncmd Open\ncmd Line\nclick 5 5\nclick 6 6\nkey Esc\n";
  const struct {
    const char* what;
    std::string steps;  // after the edit
    const char* written;  // the file the drawing was saved to, or none
  } rows[] = {
      {"Save, no name given", "cmd Save\n", nullptr},
      {"Save", "answer file t.pat\ncmd Save\n", "t.pat"},
      {"Yes at New's question", "answer yes\nanswer file n.pat\ncmd New\n", "n.pat"},
      {"Yes at the end", "answer yes\nanswer file e.pat\nexit\n", "e.pat"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    r = Drive(edited + row.steps + (row.steps.find("exit") == std::string::npos ? "dump\n" : ""));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ReadAll(dir_ / "t.dxf"), dxf);
    EXPECT_FALSE(fs::exists(dir_ / "t.bak"));
    if (row.written) {
      EXPECT_TRUE(fs::exists(dir_ / row.written)) << r.out;
      EXPECT_EQ(r.out.find("unanswered"), std::string::npos) << r.out;
    } else {
      EXPECT_TRUE(Has(r, "unanswered: file")) << r.out;
      EXPECT_TRUE(Has(r, "@ changed 1")) << r.out;
      EXPECT_TRUE(Has(r, "@ file t.dxf")) << r.out;
    }
  }
  // The DXF name chosen in Save As is written once the user agrees to replace the file read
  // (the export holds only what was imported; the file replaced is kept as the backup), and Save
  // then writes it again without asking.
  r = Drive(edited + "answer file t.dxf\nanswer yes\ncmd SaveAs\ncmd Line\nclick 7 7\nclick 8 8\nkey Esc\ncmd Save\ndump\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.find("unanswered"), std::string::npos) << r.out;
  EXPECT_TRUE(Has(r, "question: t.dxf already exists. Replace it?")) << r.out;
  EXPECT_TRUE(Has(r, "@ changed 0")) << r.out;
  EXPECT_NE(ReadAll(dir_ / "t.dxf"), dxf);
  EXPECT_NE(ReadAll(dir_ / "t.dxf.bak"), "");
  EXPECT_FALSE(fs::exists(dir_ / "t.bak"));
}

// An Open starts from the opened file's own notes (its NAME.txt, or none), never from the notes
// of the drawing before it: garment B is drafted and saved (in the run that opens, or in one
// before it), garment A is drafted into a New drawing and saved, then a file is opened, drawn
// on and saved. The notes file beside the opened file keeps its own notes; a file without notes
// gets none. A Merge adds the merged file's pieces, not its notes; an Open that fails keeps the
// drawing's notes.
TEST_F(DriveFiles, AnOpenedFileKeepsItsOwnNotes) {
  for (const char* garment : {"garmentA", "garmentB"})
    std::ofstream(dir_ / (std::string(garment) + ".mac")) << kPattern;
  const std::string dxf = "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDSEC\n0\nEOF\n";
  const std::string draftB = "answer file garmentB.mac\ncmd Macro\nanswer file B.pat\ncmd SaveAs\ncmd New\n";
  const std::string draftA = "answer file garmentA.mac\ncmd Macro\nanswer file A.pat\ncmd SaveAs\n";
  const std::string drawn = "cmd Line\nclick 5 5\nclick 6 6\nkey Esc\n";
  const struct {
    const char* what;
    bool sameRun;       // B drafted in the run that opens; else in a run before it
    std::string steps;  // after the drafting
    const char* notes;  // the notes file of the file opened
  } rows[] = {
      {"pattern, same run", true, "answer file B.pat\ncmd Open\n" + drawn + "cmd Save\n", "B.txt"},
      {"pattern, later run", false, "answer file B.pat\ncmd Open\n" + drawn + "cmd Save\n", "B.txt"},
      {"pattern without notes", true, "answer file S.pat\ncmd Open\n" + drawn + "cmd Save\n", "S.txt"},
      {"DXF", true, "set ShowDxfOnLoad 0\nanswer file t.dxf\ncmd Open\n" + drawn + "answer file t.pat\ncmd Save\n",
       "t.txt"},
      {"HPGL", true, "answer file u.hpgl\ncmd Open\n" + drawn + "answer file u.pat\ncmd Save\n", "u.txt"},
      {"garment macro", true, "answer file S.mac\ncmd Open\n" + drawn + "answer file S.pat\nanswer yes\ncmd Save\n",
       "S.txt"},
      {"merged pattern", false, "answer file B.pat\ncmd Open\nanswer file A.pat\ncmd Merge\ncmd Save\n", "B.txt"},
      {"failed Open", true, "answer file B.pat\ncmd Open\nanswer file junk.pat\ncmd Open\n" + drawn + "cmd Save\n",
       "B.txt"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    for (const char* name : {"A.pat", "A.txt", "B.pat", "B.txt", "B.bak", "B.txt.bak", "S.txt", "S.txt.bak", "t.pat",
                             "t.txt.bak", "u.pat", "u.txt.bak"})
      fs::remove(dir_ / name);
    std::ofstream(dir_ / "S.pat", std::ios::trunc) << kPattern;
    std::ofstream(dir_ / "t.dxf", std::ios::trunc) << dxf;
    std::ofstream(dir_ / "t.txt", std::ios::trunc) << "cutting room notes\n";
    std::ofstream(dir_ / "u.hpgl", std::ios::trunc) << "IN;PU0,0;PD1016,0,1016,1016;\n";
    std::ofstream(dir_ / "u.txt", std::ios::trunc) << "plotter notes\n";
    std::ofstream(dir_ / "junk.pat", std::ios::trunc) << "this is not a pattern file\n";
    std::ofstream(dir_ / "junk.txt", std::ios::trunc) << "junk notes\n";
    std::string before;  // the notes file before the run that opens, when B was drafted in another
    if (!row.sameRun) {
      const Result r = Drive(draftB);
      ASSERT_EQ(r.code, 0) << r.err;
      before = ReadAll(dir_ / row.notes);
    }
    const Result r = Drive((row.sameRun ? draftB : std::string()) + draftA + row.steps);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.find("unanswered"), std::string::npos) << r.out;
    const std::string notes = ReadAll(dir_ / row.notes);
    EXPECT_EQ(notes.find("garmentA"), std::string::npos) << notes;
    EXPECT_EQ(notes.find("junk"), std::string::npos) << notes;
    EXPECT_FALSE(fs::exists(dir_ / (std::string(row.notes) + ".bak")));
    if (!row.sameRun) {
      EXPECT_EQ(notes, before);
    }
    const std::string file = row.notes;
    if (file == "B.txt") {
      EXPECT_NE(notes.find("Based on  garmentB\n"), std::string::npos) << notes;
    } else if (file == "S.txt") {
      EXPECT_FALSE(fs::exists(dir_ / "S.txt"));
    } else {
      EXPECT_EQ(notes, file == "t.txt" ? "cutting room notes\n" : "plotter notes\n");
    }
  }
}

// The pattern file beside an imported DXF file (the drafted piece the DXF file was exported from)
// is replaced by Save, or by Yes to the save question of New or of leaving the editor, only with
// a yes to "... already exists. Replace it?"; a no returns to the file dialog (it was once
// replaced unasked, and the next Save left the drafted piece in no file).
TEST_F(DriveFiles, ThePatternBesideAnImportedFileIsReplacedOnlyWithAYes) {
  const std::string dxf = "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nBack\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDSEC\n0\nEOF\n";
  const std::string edited = "set ShowDxfOnLoad 0\nanswer file t.dxf\ncmd Open\ncmd Line\nclick 5 5\nclick 6 6\nkey Esc\n";
  const std::string asked = "question: t.pat already exists. Replace it?";
  const struct {
    const char* what;
    std::string steps;  // after the edit
    const char* written;  // the file the drawing was saved to, or none
    bool replaced;        // t.pat replaced (its drafted piece kept as t.bak)
  } rows[] = {
      {"Save, no, another name", "answer file t.pat\nanswer no\nanswer file u.pat\ncmd Save\n", "u.pat", false},
      {"Save, no, cancelled", "answer file t.pat\nanswer no\nanswer cancel\ncmd Save\n", nullptr, false},
      {"Save, yes", "answer file t.pat\nanswer yes\ncmd Save\n", "t.pat", true},
      {"Yes at New's question, no, another name",
       "answer yes\nanswer file t.pat\nanswer no\nanswer file u.pat\ncmd New\n", "u.pat", false},
      {"Yes at the end, no, another name", "answer yes\nanswer file t.pat\nanswer no\nanswer file u.pat\nexit\n",
       "u.pat", false},
      {"Yes at the end, no, cancelled: the editor stays",
       "answer yes\nanswer file t.pat\nanswer no\nanswer cancel\nexit\n", nullptr, false},
      {"Yes at the end, yes", "answer yes\nanswer file t.pat\nanswer yes\nexit\n", "t.pat", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    for (const char* name : {"t.pat", "t.bak", "u.pat"}) fs::remove(dir_ / name);
    std::ofstream(dir_ / "t.dxf") << dxf;
    std::ofstream(dir_ / "t.pat") << kPattern;
    const bool exits = row.steps.find("exit") != std::string::npos;
    // A closed editor takes no more lines.
    const Result r = Drive(edited + row.steps + (exits && row.written ? "" : "dump\n"));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.find("unanswered"), std::string::npos) << r.out;
    EXPECT_TRUE(Has(r, asked)) << r.out;
    EXPECT_EQ(ReadAll(dir_ / "t.dxf"), dxf);
    EXPECT_EQ(ReadAll(dir_ / (row.replaced ? "t.bak" : "t.pat")), kPattern);
    EXPECT_EQ(fs::exists(dir_ / "u.pat"), row.written && std::string(row.written) == "u.pat");
    if (row.written) {
      EXPECT_NE(ReadAll(dir_ / row.written).find("addpoint(5,5,"), std::string::npos) << ReadAll(dir_ / row.written);
    } else {
      // The editor and its drawing stay, unsaved, under the DXF file's name.
      EXPECT_TRUE(Has(r, "@ changed 1")) << r.out;
      EXPECT_TRUE(Has(r, "@ file t.dxf")) << r.out;
    }
  }
}

TEST_F(DriveFiles, UserButtonsSurviveAMacsmithRun) {
  const std::string settings =
      "SARTOVA:\n  Units: 1\n  Button_ButtonCount: 1\n  Button_TestButton0: TestButton0\n"
      "  Button_TestButton0Command: Line\n  Button_TestButton0Hide: 0\n";
  std::ofstream(dir_ / "sv.cfg") << settings;
  Result r = Drive("exit\n", "--settings sv.cfg -- -Macsmith");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(ReadAll(dir_ / "sv.cfg").find("Button_TestButton0Command: Line"), std::string::npos)
      << ReadAll(dir_ / "sv.cfg");
  // The next ordinary run has the button and keeps it.
  r = Drive("exit\n", "--settings sv.cfg");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string text = ReadAll(dir_ / "sv.cfg");
  EXPECT_NE(text.find("Button_TestButton0: TestButton0"), std::string::npos) << text;
  EXPECT_NE(text.find("Button_TestButton0Command: Line"), std::string::npos) << text;
}

}  // namespace
