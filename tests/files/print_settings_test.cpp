// The print, measurement-table, settings and help commands through the headless core.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "commands/driven.h"
#include "core/headless.h"
#include "model/dialogabs.h"
#include "model/systemabs.h"

namespace fs = std::filesystem;

namespace {

// Runs each test's command script through the driven session and checks what was printed, drawn or
// written to disk. The scratch folder carries the process id in its name, so test processes
// running at the same time keep apart, and it is emptied first in case an earlier process had the
// same id.
class PrintSettingsTest : public DrivenTest {
 protected:
  void SetUp() override {
    DrivenTest::SetUp();
    folder = fs::temp_directory_path() / ("sart_printset_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override {
    fs::remove_all(folder);
    DrivenTest::TearDown();
  }
  fs::path Write(const std::string& name, const std::string& text) {
    const fs::path path = folder / name;
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before a command reads the file.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  fs::path folder;
};

TEST_F(PrintSettingsTest, PrintBoxes) {
  Poly({{-1, 0}, {3, 0}, {3, 2}, {-1, 2}}, false);
  Poly({{2, -2}, {6, -2}, {6, 1}, {2, 1}}, false);
  // The last four numbers printed are left, right, top and bottom of the box round both picked
  // outlines: x runs from -1 to 6 and y from 2 down to -2.
  Script("cmd PrintSelect\nclick -1 1\nclick 6 0\nrclick 50 50");
  EXPECT_EQ(OutputCount("print: 2 -1 6 2 -2"), 1) << out.str();
  Script("cmd Print");
  EXPECT_EQ(OutputCount("print: 0 0 0 0 0"), 1);
  // Dragged from the lower right to the upper left; the rubber band leaves the drawing.
  Script("cmd PrintRegion\nclick 5 1\nmove 3 3\nclick 2 4\nrclick 50 50");
  // The corners 5 1 and 2 4 are put in order whichever way the drag went: left 2, right 5, top 4,
  // bottom 1.
  EXPECT_EQ(OutputCount("print: 2 2 5 4 1"), 1) << out.str();
  EXPECT_EQ(Objects().size(), 2u);
}

TEST_F(PrintSettingsTest, MeasurementTables) {
  const fs::path table = Write("shirt.mtb", "neck 15\n");
  Write("shirt.txt", "notes of the shirt\n");
  const fs::path edited = Write("edited.mtb", "neck 16\n");
  // CopyMeas proposes NAME_copy.mtb with the table's notes; the recording dialog shows them.
  struct Recorder : HeadlessDialogs {
    using HeadlessDialogs::HeadlessDialogs;
    // The question is noted and then passed on, so the queued file answer is still taken as
    // without the recorder.
    AnsiString AskSaveFileName(PatDirType& f, const AnsiString& notes, const AnsiString& proposed) override {
      seen.push_back(notes.str() + "|" + proposed.str());
      return HeadlessDialogs::AskSaveFileName(f, notes, proposed);
    }
    std::vector<std::string> seen;
  } recorder(run.Session().Output(), run.Session().Answers());
  DialogAbs* previous = TheDialog;
  TheDialog = &recorder;
  const fs::path copy = folder / "copy.mtb";
  // Answers are taken in the order asked: the table to copy, the edited table, then the name of
  // the copy.
  Script("answer file " + table.string() + "\nanswer table " + edited.string() + "\nanswer file " + copy.string() +
         "\ncmd CopyMeas");
  // The recorder is a local object, so the old dialog goes back before the first ASSERT, which
  // could leave the test early.
  TheDialog = previous;
  ASSERT_EQ(recorder.seen.size(), 1u);
  EXPECT_EQ(recorder.seen[0], "notes of the shirt\n|shirt_copy.mtb");
  EXPECT_EQ(Read(copy), "neck 16\n");
  EXPECT_EQ(Read(table), "neck 15\n");
  // EditMeas writes back what the editor returns; cancel writes nothing.
  Script("answer file " + table.string() + "\nanswer table " + edited.string() + "\ncmd EditMeas");
  EXPECT_EQ(Read(table), "neck 16\n");
  // Back to 15, so that a cancelled edit can be told from the 16 written just before.
  Write("shirt.mtb", "neck 15\n");
  Script("answer file " + table.string() + "\nanswer cancel\ncmd EditMeas");
  EXPECT_EQ(Read(table), "neck 15\n");
  // Meas saves the master table as a new table.
  const fs::path master = Write("base.mmt", "master\n"), made = folder / "made.mtb";
  Script("answer file " + master.string() + "\nanswer yes\nanswer file " + made.string() + "\ncmd Meas");
  EXPECT_EQ(Read(made), "master\n");
}

TEST_F(PrintSettingsTest, UndoRedoAndTheForms) {
  Script("cmd Undo");
  EXPECT_EQ(OutputCount("Can not run command now: nothing to undo"), 1) << out.str();
  Script("cmd Rect\nclick 0 0\nclick 1 1");
  ASSERT_EQ(Objects().size(), 1u);
  Script("cmd Undo");
  EXPECT_TRUE(Objects().empty());
  Script("cmd Redo");
  EXPECT_EQ(Objects().size(), 1u);
  // Each form takes its answer; unanswered it is cancelled.
  for (const char* command : {"Layer", "Configure", "ConfigureDefault", "TipsandHints", "About"}) {
    Script(std::string("answer yes\ncmd ") + command);
    // An empty queue shows that the form took its answer; one left over would go to the next form
    // in the loop.
    EXPECT_TRUE(run.Session().Answers().Empty()) << command;
    EXPECT_EQ(run.System().CurrentCommand(), nullptr) << command;
  }
  Script("cmd About");
  EXPECT_EQ(OutputCount("unanswered: about"), 1);
}

}  // namespace
