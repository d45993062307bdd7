// sartcheck drive with pattern files: the editor's load and save road reproduces what it saved
// (with the notes beside it too), a failed save keeps the drawing changed and names the file that
// failed, and the Poly command's outlines in the drawing document as an independent reader sees
// them.
#include <sys/wait.h>

#include <cstdio>
#include <iterator>

#include "program_run.h"
#include "files_util.h"
#include "model/insertdata.h"
#include "model/object.h"

namespace fs = std::filesystem;

namespace {

struct Result {
  int code = -1;
  std::string out;
  std::string err;
};

class DriveFilesTest : public ft::PatternFileTest {
 protected:
  // Runs the script in the test folder.
  Result Drive(const std::string& script) {
    const fs::path dir = folder_.Path();
    std::ofstream(dir / "script.txt") << script;
    const std::string cmd = "cd '" + dir.string() + "' && XDG_DOCUMENTS_DIR='" + (dir / "docs").string() + "' " +
                            SART_BINARY_DIR + "/tools/sartcheck drive script.txt 2>err.txt";
    Result r;
    const sarttest::ProgramOutput run = sarttest::RunProgram(cmd);
    r.code = run.code;
    r.out = run.out;
    r.err = ft::ReadFile(dir / "err.txt");
    return r;
  }
  static bool Has(const Result& r, const std::string& line) { return r.out.find(line + "\n") != std::string::npos; }
};

// A drawing of several kinds of objects with grouped, named and graded parts, saved by the
// writer as the file to start from.
void WriteFixture(DrawingData& d, const fs::path& path) {
  ObjectClass* part = d.NewObject(ObjectPoly);
  part->AddPoint(2, 0, PointLine);
  part->AddPoint(3, 1, PointLine);
  InsertDataType objects;
  objects.AddToHead(part);
  d.DefineSymbol(objects, "star", 2, 0);
  d.UnlinkObject(part);
  delete part;
  ObjectClass* o = d.NewObject(ObjectPoly);
  o->AddPoint(0, 0, PointLine)->NewArrow("hem", 0.5, 0.25);
  o->firstPoint->Arrow()->SetBreak(3, 1, 1);
  o->AddPoint(4, 0, PointXarc);
  o->AddPoint(5, 1, PointCorner);
  o->AddPoint(4, 3, PointOpen)->SetNotchType(NotchTab);
  o->SetName("front \"F\"");
  ObjectClass* b = d.NewObject(ObjectPoly);
  b->AddPoint(10, 0, PointLine);
  b->AddPoint(11, 0, PointOpen);
  const int id = d.NewGroupId();
  o->SetGroup(id);
  b->SetGroup(id);
  d.SetGroupName(id, "pair");
  ObjectClass* t = d.NewObject(ObjectText);
  t->SetText("a \\ b \"c\"\nd");
  t->AddPoint(1, 1, PointLine);
  ObjectClass* in = d.NewObject(ObjectInsertion);
  in->SetSymbolName("star");
  in->AddPoint(6, 6, PointLine);
  d.Layer(4).cutRatio = 3;
  d.Layer(6).locked = 1;
  std::string error;
  ASSERT_TRUE(SavePatternFileAs(AnsiString(path.string()), 1.5, -2, 14.3, &error)) << error;
}

TEST_F(DriveFilesTest, LoadAndSaveOfASavedFileGiveItsBytes) {
  WriteFixture(D(), folder_.Path() / "F.pat");
  Result r = Drive("load F.pat\nsave A.pat\n");
  ASSERT_EQ(r.code, 0) << r.err << r.out;
  r = Drive("load A.pat\nsave B.pat\n");
  ASSERT_EQ(r.code, 0) << r.err << r.out;
  const std::string a = ft::ReadFile(folder_.Path() / "A.pat");
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(ft::ReadFile(folder_.Path() / "B.pat"), a);
  EXPECT_NE(a.find("LoadGroup"), std::string::npos);
}

// A pattern saved with notes keeps the marks of the notes file beside it in a comment after its
// version line. Loaded and saved again it gives its bytes (with the editor's notes beside it, and
// with the user's own kept as the backup), and its notes file stays. The same pattern without
// that comment, as older versions wrote it, reads to the same drawing.
TEST_F(DriveFilesTest, APatternWithNotesLoadedAndSavedGivesItsBytes) {
  const fs::path dir = folder_.Path();
  WriteFixture(D(), dir / "F.pat");
  std::ofstream(dir / "garment.mac") << "main() { object o; point p; o = newobject(\"poly\"); "
                                        "p = addpoint(1, 1, \"line\"); p = addpoint(3, 1, \"line\"); }\n";
  std::ofstream(dir / "U.txt") << "my own notes\n";
  for (const char* name : {"P", "U"}) {
    SCOPED_TRACE(name);
    const std::string pat = std::string(name) + ".pat";
    Result r = Drive("load F.pat\nanswer file garment.mac\ncmd Macro\nsave " + pat + "\n");
    ASSERT_EQ(r.code, 0) << r.err << r.out;
    const std::string saved = ft::ReadFile(dir / pat), notes = ft::ReadFile(dir / (std::string(name) + ".txt"));
    ASSERT_NE(notes.find("Based on  garment\n"), std::string::npos) << notes;
    const std::size_t comment = saved.find("\n// Notes mark ");
    ASSERT_NE(comment, std::string::npos) << saved;
    EXPECT_EQ(saved.rfind("\n// Created by Version ", comment), 0u) << saved;
    r = Drive("load " + pat + "\nsave " + pat + "\n");
    ASSERT_EQ(r.code, 0) << r.err << r.out;
    EXPECT_EQ(ft::ReadFile(dir / pat), saved);
    EXPECT_EQ(ft::ReadFile(dir / (std::string(name) + ".bak")), saved);
    EXPECT_EQ(ft::ReadFile(dir / (std::string(name) + ".txt")), notes);
    EXPECT_EQ(ft::ReadFile(dir / "U.txt.bak"), std::string(name) == "U" ? "my own notes\n" : "");
    // Without the comment.
    const std::size_t end = saved.find('\n', comment + 1);
    std::ofstream(dir / "older.pat") << saved.substr(0, comment) + saved.substr(end);
    for (const char* file : {"new", "older"}) {
      r = Drive(std::string("load ") + (std::string(file) == "new" ? pat : "older.pat") + "\nyaml " + file + ".yaml\n");
      ASSERT_EQ(r.code, 0) << r.err << r.out;
    }
    EXPECT_EQ(ft::ReadFile(dir / "older.yaml"), ft::ReadFile(dir / "new.yaml"));
    EXPECT_NE(ft::ReadFile(dir / "new.yaml").find("Objects: \n- "), std::string::npos);
  }
}

TEST_F(DriveFilesTest, SaveIntoAFolderThatIsAFileKeepsTheDrawingChanged) {
  std::ofstream(folder_.Path() / "plain") << "a file";
  const Result r = Drive("cmd Rect\nclick 0 0\nclick 1 1\nsave plain/x.pat\ndump\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("error: Could not save plain/x.pat"), std::string::npos) << r.out;
  EXPECT_TRUE(Has(r, "@ changed 1")) << r.out;
}

// A notes file that cannot be written (a folder of that name) while the pattern can: the message
// names the notes file, the pattern is written, and the drawing stays changed (its notes are
// not saved).
TEST_F(DriveFilesTest, ANotesFileThatCannotBeWrittenIsNamed) {
  const fs::path dir = folder_.Path();
  fs::create_directories(dir / "p.txt");
  std::ofstream(dir / "garment.mac") << "main() { object o; point p; o = newobject(\"poly\"); "
                                        "p = addpoint(1, 1, \"line\"); p = addpoint(3, 1, \"line\"); }\n";
  const Result r = Drive("answer file garment.mac\ncmd Macro\nsave p.pat\ndump\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("error: Could not save " + (dir / "p.txt").string() + "\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Could not save p.pat"), std::string::npos) << r.out;
  EXPECT_NE(ft::ReadFile(dir / "p.pat").find("addpoint(3,1,"), std::string::npos);
  EXPECT_TRUE(fs::is_directory(dir / "p.txt"));
  EXPECT_TRUE(Has(r, "@ changed 1")) << r.out;
}

struct PolyDriveCase {
  const char* name;
  const char* script;
  const char* points;  // "(x,y) Type" of each point as the reader sees them
  friend void PrintTo(const PolyDriveCase& c, std::ostream* os) { *os << c.name; }
};

class PolyDrive : public DriveFilesTest, public ::testing::WithParamInterface<PolyDriveCase> {};

TEST_P(PolyDrive, OutlineInTheDrawingDocument) {
  const Result r = Drive(std::string("set QuickMenu 0\ncmd Poly\n") + GetParam().script + "yaml out.yaml\n");
  ASSERT_EQ(r.code, 0) << r.err << r.out;
  const std::string read =
      "/usr/bin/python3 -c \"import sys, yaml; d = yaml.safe_load(open(sys.argv[1])); "
      "print(' '.join('(%s,%s) %s' % (p['X'], p['Y'], p['PointType']) for o in (d['Objects'] or []) for p in o['Points']))\" " +
      (folder_.Path() / "out.yaml").string();
  std::string seen;
  FILE* pipe = popen(read.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) seen.append(buf, n);
  EXPECT_EQ(pclose(pipe), 0);
  EXPECT_EQ(seen, std::string(GetParam().points) + "\n");
  if (std::string(GetParam().name) == "Tangent") {
    EXPECT_NE(r.out.find(" Option : Tangent line\n"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Menu, PolyDrive,
    ::testing::Values(
        PolyDriveCase{"Tangent",
                      "click 0 0\nclick 1 0\nanswer poly Tangent\nrclick 1 0\nclick 3 2\nanswer poly Open\nrclick 3 2\n",
                      "(0,0) Closed (1,0) Closed (3.82842712474619,0) Open"},
        PolyDriveCase{"Xarc",
                      "click 0 0\nclick 2 0\nanswer poly Xarc\nrclick 2 0\nclick 3 0\nclick 3 1\n"
                      "answer poly Open\nrclick 3 1\n",
                      "(0,0) Closed (2,0) Xarc (3,0) Corner (3,1) Open"},
        PolyDriveCase{"UndoAfterOneClick", "click 0 0\nanswer poly Undo\nrclick 0 0\n", ""},
        PolyDriveCase{"DoneBeforeTheFirstClick", "answer poly Done\nrclick 0 0\n", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
