// formshot with the measurement forms and the arrow editor: their options and answer lines.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QImage>
#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <string>

#include "qt_environment.h"

namespace {


// Gives each test its own temporary folder, so names such as t.png can't collide between tests,
// and QTemporaryDir removes the folder with the fixture.
class FormshotMeasure : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }
  int Run(const std::string& args, std::string& out) const {
    return RunFormshot(args, out, {dir.path().toStdString(), ""});
  }
  // Reads the bytes unchanged. A file that can't be opened gives an empty string, so the searches
  // in the page then fail and print it.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  QTemporaryDir dir;
};

TEST_F(FormshotMeasure, TableEditorPrintsItsPageAndTheCollectedTable) {
  // The stream is a temporary: it is flushed and closed at the end of this statement, before
  // formshot reads the table.
  std::ofstream(Path("t.mmt"), std::ios::binary) << "Women\tAnn\t7\nBust\t12.346\tb\tb\n";
  std::string out;
  ASSERT_EQ(Run("TMmtForm " + Path("t.png") + " --table " + Path("t.mmt") + " --html " + Path("t.html") +
                    " --text NameEdit=Bo --click PrintButton --click CancelButton",
                out),
            0);
  EXPECT_EQ(out,
            "message: The Measurement Table will open in your web browser.  You can select the Print option from "
            "your web browser or Save as HTML.\n"
            "result: 0\n"
            "answer: line \"Women\tBo\t0\"\n"
            "answer: line \"Bust\t12.346\tb\tb\"\n");
  // The page holds "Bo", so the name was typed before the print click. 12.346 becomes 12.35 on the
  // page, while the answer line keeps all its digits.
  const std::string page = Read(Path("t.html"));
  EXPECT_NE(page.find("<h1>Measurement table for: Bo</h1><table>\n"), std::string::npos) << page;
  EXPECT_NE(page.find("    <td>12.35</td>\n"), std::string::npos) << page;
  EXPECT_EQ(QImage(QString::fromStdString(Path("t.png"))).size(), QSize(525, 365));
  EXPECT_EQ(Run("TMmtForm " + Path("t.png"), out), 1);  // no table
}

TEST_F(FormshotMeasure, EntryGridAnswersItsRows) {
  std::string out;
  // The quotes keep "Arm length=22=arm" one argument in spite of its blank.
  ASSERT_EQ(Run("TMeasurementForm " + Path("m.png") + " --folder " + dir.path().toStdString() +
                    " --row Chest=36.5=chest --row \"Arm length=22=arm\" --click OkButton",
                out),
            0);
  EXPECT_EQ(out, "result: 1\nanswer: ok 1\nanswer: value \"36.5\"\nanswer: value \"22\"\n");
  // A row without its "=" parts is refused with exit code 1.
  EXPECT_EQ(Run("TMeasurementForm " + Path("m.png") + " --row Chest", out), 1);
}

TEST_F(FormshotMeasure, ArrowEditorOnTheDrawingsFirstArrow) {
  // The macro sets breaks 0 and 3. Break 1 in the answer comes from the run of the form: its first
  // value is 0.375, 0.125 more than that of break 0.
  std::ofstream(Path("a.mac")) << "main() {\n  object o;\n  point p;\n  o = newobject(\"poly\");\n"
                                  "  p = addpoint(2, 2, \"line\");\n  addarrow(p, o, 0.25, 0.5, \"Side\");\n"
                                  "  arrow_break(p, 3, 0.5, 1);\n}\n";
  std::string out;
  ASSERT_EQ(Run("TEditArrowForm " + Path("a.png") + " --drawing " + Path("a.mac") +
                    " --mode 1 --units 3 --click XUp2 --select ModeList=0 --click OkButton",
                out),
            0);
  EXPECT_EQ(out,
            "result: 1\nanswer: mode 0 units 3\nanswer: break 0 0.25 0.5\nanswer: break 1 0.375 0.5\n"
            "answer: break 3 0.5 1\n");
  // Cancel drops the selection: mode 2 from the option is answered, not 3. Without a drawing there
  // is a single break at 0 0.
  ASSERT_EQ(Run("TEditArrowForm " + Path("a.png") + " --mode 2 --units 1 --select ModeList=3 --click CancelButton",
                out),
            0);
  EXPECT_EQ(out, "result: 0\nanswer: mode 2 units 1\nanswer: break 0 0 0\n");
}

}  // namespace
