// The file commands driven through the headless core: New, Open of pattern files and garment
// macros, Save, SaveAs and Test, and the grading table of a macro's arrows.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "builtins/builtins.h"
#include "commands/driven.h"
#include "core/function.h"
#include "files/patternwriter.h"
#include "macro/macroserve.h"
#include "macro/macrointerface.h"

namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class FileCommandsTest : public DrivenTest {
 protected:
  void SetUp() override {
    InstallBuiltins();
    InstallPatternFileWriter();
    DrivenTest::SetUp();
    folder = std::filesystem::temp_directory_path() / ("sart_filecmds_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    std::filesystem::remove_all(folder);
    DrivenTest::TearDown();
  }
  // Serves the macro run a command started until it has ended.
  void ServeRun() {
    MacroInterface& rec = TheMacroInterface();
    while (rec.RunActive()) {
      if (rec.WaitForRequest(std::chrono::milliseconds(50)) == kWaitNone) continue;
      ServeMacroRequest(run.Session().Dialogs(), run.Session().Forms());
    }
    rec.JoinThread();
    run.Session().Finish();
  }
  std::filesystem::path Write(const std::string& name, const std::string& text) {
    const std::filesystem::path path = folder / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  SystemImp& S() { return run.System(); }

  std::filesystem::path folder;
};

const char* const kTwoPoints =
    "main()\n{\n  newobject(\"POLY\");\n  addpoint(1,2,\"LINE\");\n  addpoint(3,4,\"OPEN\");\n}\n";

TEST_F(FileCommandsTest, OpenOfAPatternFileMakesItTheCurrentFile) {
  const std::filesystem::path pat = Write("piece.pat", kTwoPoints);
  S().PendingOpenFile = AnsiString(pat.string());
  Script("cmd Open");
  ServeRun();
  EXPECT_EQ(S().CurrentCommand(), nullptr);
  EXPECT_EQ(S().FileName.str(), pat.string());
  EXPECT_TRUE(S().PendingOpenFile.IsEmpty());
  ASSERT_EQ(Objects().size(), 1u);
  EXPECT_EQ(Objects()[0]->PointCount(), 2);
  // Save asks nothing and writes the pattern file.
  Script("cmd Save");
  EXPECT_EQ(OutputCount("unanswered: file"), 0);
  EXPECT_NE(ReadFile(pat).find("addpoint(3,4,\"OPEN\");"), std::string::npos);
}

TEST_F(FileCommandsTest, OpenOfAGarmentMacroKeepsTheDrawingUnnamed) {
  const std::filesystem::path mac = Write("Skirt.MAC", kTwoPoints);
  S().PendingOpenFile = AnsiString(mac.string());
  Script("cmd Open");
  ServeRun();
  EXPECT_EQ(S().FileName, "NONAME.PAT");
  ASSERT_EQ(Objects().size(), 1u);
  // Save asks for a name.
  const std::filesystem::path named = folder / "named.pat";
  Script("answer file " + named.string() + "\ncmd Save");
  EXPECT_EQ(S().FileName.str(), named.string());
  EXPECT_TRUE(std::filesystem::exists(named));
}

TEST_F(FileCommandsTest, OpenWithoutAFileOrOfAnUnreadableExchangeFileEndsWithError) {
  Script("answer cancel\ncmd Open");
  EXPECT_EQ(S().CurrentCommand(), nullptr);
  S().ShowDxfOnLoad = false;
  for (const char* name : {"pieces.Dxf", "missing/plot.hpgl"}) {
    S().PendingOpenFile = AnsiString(Write(name, "").string());
    Script("cmd Open");
    EXPECT_EQ(S().CurrentCommand(), nullptr) << name;
    EXPECT_EQ(S().FileName, "NONAME.PAT") << name;
  }
}

TEST_F(FileCommandsTest, NewOnAnUnchangedDrawingAsksNothing) {
  Script("cmd Rect\nclick 0 0\nclick 1 1");
  CurrentDrawing()->changed = 0;
  Script("cmd New");
  EXPECT_EQ(OutputCount("unanswered: question"), 0);
  EXPECT_TRUE(Objects().empty());
  EXPECT_EQ(CurrentDrawing()->changed, 1) << "New leaves the drawing marked changed";
  EXPECT_EQ(S().FileName, "NONAME.PAT");
}

TEST_F(FileCommandsTest, NewOnAChangedDrawingCancelledKeepsIt) {
  Script("cmd Rect\nclick 0 0\nclick 1 1");
  ASSERT_EQ(CurrentDrawing()->changed, 1);
  Script("answer cancel\ncmd New");
  EXPECT_EQ(Objects().size(), 1u);
  EXPECT_EQ(CurrentDrawing()->changed, 1);
}

// New and Open start a new undo history: Undo never brings back the drawing they replaced
// under the new file name. An Open that fails leaves the drawing and its history.
TEST_F(FileCommandsTest, NewAndOpenStartANewUndoHistory) {
  Script("cmd Rect\nclick 0 0\nclick 1 1");
  ASSERT_TRUE(UndoData().CanUndo());
  Script("answer no\ncmd New\ncmd Undo");
  EXPECT_TRUE(Objects().empty());
  EXPECT_FALSE(UndoData().CanUndo());
  EXPECT_EQ(S().FileName, "NONAME.PAT");

  Script("cmd Rect\nclick 0 0\nclick 1 1");
  CurrentDrawing()->changed = 0;
  const std::filesystem::path pat = Write("piece.pat", kTwoPoints);
  S().PendingOpenFile = AnsiString(pat.string());
  Script("cmd Open");
  ServeRun();
  Script("cmd Undo");
  ASSERT_EQ(Objects().size(), 1u);
  EXPECT_EQ(Objects()[0]->PointCount(), 2);
  EXPECT_FALSE(UndoData().CanUndo());
  EXPECT_EQ(S().FileName.str(), pat.string());

  Script("cmd Rect\nclick 2 2\nclick 3 3");
  CurrentDrawing()->changed = 0;
  S().ShowDxfOnLoad = false;
  S().PendingOpenFile = AnsiString(Write("empty.dxf", "").string());
  Script("cmd Open");
  EXPECT_EQ(Objects().size(), 2u);
  EXPECT_TRUE(UndoData().CanUndo());
}

TEST_F(FileCommandsTest, TestWritesTheDrawingDocument) {
  Script("cmd Rect\nclick 0 0\nclick 1 1");
  const std::filesystem::path yaml = folder / "drawing.yaml";
  Script("answer file " + yaml.string() + "\ncmd Test");
  EXPECT_EQ(OutputCount("Saving yaml file"), 1) << out.str();
  const std::string text = ReadFile(yaml);
  EXPECT_EQ(text.rfind("Symbols:", 0), 0u) << text;
  EXPECT_NE(text.find("DrawingLines"), std::string::npos);
  // It reads back in an independent reader.
  const std::string check = "/usr/bin/python3 -c \"import sys, yaml; d = yaml.safe_load(open(sys.argv[1])); "
                            "assert len(d['Objects']) == 1 and len(d['Layers']) == 24\" ";
  EXPECT_EQ(std::system((check + yaml.string()).c_str()), 0);
  // Cancelling writes nothing and is no error.
  std::filesystem::remove(yaml);
  Script("answer cancel\ncmd Test");
  EXPECT_FALSE(std::filesystem::exists(yaml));
}

// A grading table of the arrows a macro made, one without a name (addarrow with four
// arguments) and one named by two numbers among them: Insert Grading Table offers every entry,
// each placed with its own name and values.
TEST_F(FileCommandsTest, GradingTableOfMacroArrowsOffersEveryEntry) {
  const std::filesystem::path pat = Write(
      "arrows.pat",
      "main() {\n  object o;\n  point p;\n  o = newobject(\"poly\");\n"
      "  p = addpoint(0, 0, \"line\");\n  addarrow(p, o, 0.5, 0.25, \"Waist\");\n"
      "  p = addpoint(4, 0, \"line\");\n  addarrow(p, o, 1, 2);\n"
      "  p = addpoint(4, 4, \"line\");\n  addarrow(p, o, 3, 4, \"10 12\");\n  arrow_break(p, 5, 6, 7);\n"
      "  p = addpoint(0, 4, \"line\");\n  addarrow(p, o, 8, 9, \"Hem\");\n"
      "  o = newobject(\"poly\");\n  addpoint(10, 0, \"line\");\n  addpoint(14, 0, \"line\");\n"
      "  addpoint(14, 4, \"line\");\n  addpoint(10, 4, \"line\");\n}\n");
  S().PendingOpenFile = AnsiString(pat.string());
  Script("cmd Open");
  ServeRun();
  ASSERT_EQ(Objects().size(), 2u);
  const std::string table = (folder / "sizes.GRD").string();
  Script("answer order -\nanswer file " + table + "\ncmd SaveGradingTable\nclick 2 0\nrclick 50 50");
  EXPECT_EQ(OutputCount("Data saved in file " + table + " "), 1) << out.str();
  Script("answer file " + table + "\ncmd InsertGradingTable\nclick 10 0\nrclick 50 50\nclick 14 0\nrclick 50 50\n"
         "click 14 4\nrclick 50 50\nclick 10 4\nrclick 50 50");
  EXPECT_TRUE(S().CommandStack.empty());
  const ObjectClass* placed = Objects()[1];
  const struct {
    const char* name;
    double x0, y0, x5;
  } entries[] = {{"Waist", 0.5, 0.25, 0.5}, {"", 1, 2, 1}, {"10 12", 3, 4, 6}, {"Hem", 8, 9, 8}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const PointClass* p = placed->PointAt(i);
    ASSERT_TRUE(p->HasArrow());
    EXPECT_EQ(p->Arrow()->GetName().str(), entries[i].name);
    EXPECT_EQ(p->Arrow()->GetX(0), entries[i].x0);
    EXPECT_EQ(p->Arrow()->GetY(0), entries[i].y0);
    EXPECT_EQ(p->Arrow()->GetX(5), entries[i].x5);
  }
}

// A drawing that holds a number that is not finite (whatever let it in) is not saved: a pattern
// file that reads "nan" stops there when it is opened. The file saved before stays.
TEST_F(FileCommandsTest, SaveRefusesANumberThatIsNotFinite) {
  const std::filesystem::path pat = Write("kept.pat", kTwoPoints);
  ObjectClass* o = CurrentDrawing()->NewObject(ObjectPoly);
  o->AddPoint(0, 0, PointLine);
  o->AddPoint(std::nan(""), 1, PointLine);
  CurrentDrawing()->changed = 1;
  S().SetFileName(AnsiString(pat.string()));
  Script("cmd Save");
  EXPECT_EQ(OutputCount("error: Could not save " + pat.string()), 1) << out.str();
  EXPECT_EQ(OutputCount("The drawing holds a number that is not finite"), 1) << out.str();
  EXPECT_EQ(ReadFile(pat), kTwoPoints);
  EXPECT_EQ(CurrentDrawing()->changed, 1);
}

}  // namespace
