// formshot with the file history in the main window's File menu and with the file browser:
// the history's items in the tree, and a save through the browser that leaves the note file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "qt_environment.h"

namespace fs = std::filesystem;

namespace {


// Runs formshot with a home of its own below the test folder; its standard output.
int Formshot(const std::string& args, std::string& out) {
  const std::string home = ShellTestFolder() + "/files_home";
  fs::create_directories(home);
  return RunFormshot(args, out, {ShellTestFolder(), "HOME='" + home + "' XDG_DOCUMENTS_DIR="});
}

TEST(FilesFormshot, HistoryItemsAfterTheHistoryBar) {
  const std::string dir = ShellTestFolder() + "/files_history";
  fs::create_directories(dir);
  for (const char* f : {"a.pat", "b.pat", "c.pat"}) std::ofstream(dir + "/" + f) << "x";
  std::string out;
  ASSERT_EQ(Formshot("TForm1 " + dir + "/m.png --tree --history-max 2 --current " + dir + "/a.pat --current " + dir +
                         "/b.pat --current " + dir + "/c.pat --current " + dir + "/a.pat",
                     out),
            0)
      << out;
  // The tree lists a menu's items in menu order: the history's stand at the history bar.
  const std::string items = "      SaveAs TMenuItem - visible,enabled \"Save &As...\"\n"
                            "      - QAction - visible,enabled \"&1 " + dir + "/c.pat\"\n"
                            "      - QAction - visible,enabled \"&2 " + dir + "/b.pat\"\n"
                            "      PrintSetup TMenuItem ";
  EXPECT_NE(out.find(items), std::string::npos) << out;
  EXPECT_NE(out.find("      Quit TMenuItem - visible,enabled \"E&xit\"\n    Draw TMenuItem "), std::string::npos) << out;
  EXPECT_EQ(Formshot("TForm1 " + dir + "/m.png --history-max many", out), 1);
}

// The window writes the settings file when it closes, as at exit: the history and its maximum
// come back in the next run. The maximum is read before the history is built, so a longer
// history than the default nine keeps all its files.
TEST(FilesFormshot, HistoryOutlivesTheProcess) {
  const std::string dir = ShellTestFolder() + "/files_kept";
  fs::create_directories(dir);
  std::string current;
  for (int i = 0; i < 12; ++i) {
    const std::string file = dir + "/f" + std::to_string(i) + ".pat";
    std::ofstream(file) << "x";
    current += " --current " + file;
  }
  std::string out;
  ASSERT_EQ(Formshot("TForm1 " + dir + "/m.png --history-max 12" + current, out), 0) << out;
  ASSERT_EQ(Formshot("TForm1 " + dir + "/m.png --tree", out), 0) << out;
  EXPECT_NE(out.find("\"&1 " + dir + "/f11.pat\"\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\"&12 " + dir + "/f0.pat\"\n"), std::string::npos) << out;
}

TEST(FilesFormshot, SaveThroughTheBrowser) {
  const std::string t = ShellTestFolder() + "/files_save/T";
  fs::create_directories(t);
  std::string out;
  ASSERT_EQ(Formshot("TFileDialogForm " + t + "/../b.png --kind PatternDir --mode save --folder " + t +
                         " --text NameBox=sub/x.foo --click SaveButton",
                     out),
            0)
      << out;
  EXPECT_EQ(out, "result: 1\nanswer: file \"" + t + "/sub/x.pat\"\n");
  EXPECT_TRUE(fs::is_directory(t + "/sub"));  // the typed folder is made for the file
  EXPECT_FALSE(fs::exists(t + "/sub/x.txt"));   // no note, no note file
  EXPECT_TRUE(fs::exists(t + "/../b.png"));
  // Cancelled: an empty answer; an unknown record is refused.
  ASSERT_EQ(Formshot("TFileDialogForm " + t + "/../c.png --folder " + t + " --click CancelButton", out), 0);
  EXPECT_EQ(out, "result: 0\nanswer: file \"\"\n");
  EXPECT_EQ(Formshot("TFileDialogForm " + t + "/../c.png --kind NoDir", out), 2);
}

// The browser asking for a drawing's name (--drawing-file) asks before it takes an existing file
// that is not the drawing's own, No by default: the browser stays open, the file as it was. The
// drawing's own file and a new name are taken unasked.
TEST(FilesFormshot, TheBrowserAsksBeforeReplacingAnotherFile) {
  const std::string t = ShellTestFolder() + "/files_replace";
  fs::create_directories(t);
  std::ofstream(t + "/front.pat") << "drafted";
  const std::string browser = "TFileDialogForm " + t + "/r.png --kind PatternDir --mode save --folder " + t;
  const struct {
    const char* what;
    std::string drawing, typed, out;
  } cases[] = {
      {"the pattern beside an imported DXF file", t + "/front.dxf", "front",
       "question: " + t + "/front.pat already exists. Replace it?\n"},
      {"the drawing's own file", t + "/front.pat", "front", "result: 1\nanswer: file \"" + t + "/front.pat\"\n"},
      {"a new file", t + "/front.dxf", "back", "result: 1\nanswer: file \"" + t + "/back.pat\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string out;
    ASSERT_EQ(Formshot(browser + " --drawing-file " + c.drawing + " --text NameBox=" + c.typed + " --click SaveButton",
                       out),
              0)
        << out;
    EXPECT_EQ(out, c.out);
    std::ifstream in(t + "/front.pat");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "drafted");
  }
}

}  // namespace
