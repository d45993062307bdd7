// formshot with the pickers and the layer form: the answers they print after closing, the
// widget tree and their options.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QImage>
#include <cstdlib>
#include <fstream>
#include <string>

#include "qt_environment.h"

namespace {


// Relative picture names land in the shared test folder, where the tests look for them.
int RunHere(const std::string& args, std::string& out) { return RunFormshot(args, out, {ShellTestFolder(), ""}); }

TEST(FormshotPickers, Answers) {
  // A click on a panel needs OK to close the form, a double click closes it at once with result 1.
  // DefaultLayerButton closes with result 4, but under --no-layer-colour it leaves the form open
  // and the colour as it was, so the Cancel click after it still counts. Styles count from 0:
  // Line5 is style 4.
  const struct {
    const char* args;
    const char* out;
  } cases[] = {
      {"TColorForm c.png --click Panel33 --click OkButton", "result: 1\nanswer: colour 0,255,0 uselayer 0\n"},
      {"TColorForm c.png --click OkButton", "result: 1\nanswer: colour 0,0,0 uselayer 1\n"},
      {"TColorForm c.png --colour 1,2,3 --click Panel21 --click DefaultLayerButton",
       "result: 4\nanswer: colour 0,0,0 uselayer 1\n"},
      {"TColorForm c.png --colour RED --double-click Panel44", "result: 1\nanswer: colour 255,255,255 uselayer 0\n"},
      {"TColorForm c.png --colour RED --no-layer-colour --click DefaultLayerButton --click CancelButton",
       "result: 2\nanswer: colour 192,0,0 uselayer 0\n"},
      {"TPatternForm p.png --fill LINE --click OkButton", "result: 1\nanswer: fill LINE\n"},
      {"TPatternForm p.png --colour BLUE --double-click PaintBox2", "result: 1\nanswer: fill NONE\n"},
      {"TLineForms l.png --style 2 --click CancelButton", "result: 2\nanswer: style 2\n"},
      {"TLineForms l.png --style 2 --double-click Line5", "result: 1\nanswer: style 4\n"},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(RunHere(c.args, out), 0) << c.args;
    EXPECT_EQ(out, c.out) << c.args;
  }
  // The colour rows all write the same c.png, so this loads the picture of the last one.
  const QImage shot(QString::fromStdString(ShellTestFolder() + "/c.png"));
  EXPECT_FALSE(shot.isNull());
}

TEST(FormshotPickers, LayerFormTreeAndAnswers) {
  std::string out;
  ASSERT_EQ(RunHere("TLayerForms l.png --tree", out), 0);
  // rfind with position 0 can match at the start alone, so this is a "starts with" test.
  EXPECT_EQ(out.rfind("LayerForms QDialog ", 0), 0u) << out;
  // The six headings, each on its label's line.
  const char* headings[] = {"Lock", "Current", "Name", "Color", "On", "Ratio"};
  for (int i = 0; i < 6; ++i) {
    // The match begins at the newline before the label's line, hence begin + 1 below. Searching
    // from the newline also keeps the name from matching inside another line.
    const std::size_t begin = out.find("\n  Label" + std::to_string(i + 1) + " TLabel ");
    ASSERT_NE(begin, std::string::npos) << out;
    const std::string line = out.substr(begin + 1, out.find('\n', begin + 1) - begin - 1);
    const std::string quoted = std::string(" \"") + headings[i] + "\"";
    // The subtraction can't wrap: the longest quoted heading has 10 characters, and the line holds
    // at least "  Label2 TLabel ", which is longer.
    EXPECT_EQ(line.substr(line.size() - quoted.size()), quoted) << line;
  }
  EXPECT_NE(out.find("\n  Name1 TEdit "), std::string::npos) << out;
  EXPECT_NE(out.find(" \"Layer0\"\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n  AllOffButton TButton "), std::string::npos) << out;
  EXPECT_NE(out.find(" \"All Off \"\n"), std::string::npos) << out;

  // Control n of a scrolled form stands for layer scroll + n - 1. With 15, Name1 is layer 15,
  // Lock2 is layer 16, On3 is layer 17 and Current9 is layer 23.
  ASSERT_EQ(RunHere("TLayerForms l.png --scroll 15 --text Name1=Waist --click Lock2 --click On3 --click Current9 "
                "--click OkButton",
                out),
            0);
  EXPECT_EQ(out.rfind("result: 1\nanswer: current 23\nanswer: layer 0 \"Layer0\" on 1 lock 0 ratio 1 colour 0,0,0\n", 0),
            0u)
      << out;
  EXPECT_NE(out.find("\nanswer: layer 15 \"Waist\" on 1 lock 0 ratio 1 "), std::string::npos) << out;
  EXPECT_NE(out.find("\nanswer: layer 16 \"Layer16\" on 1 lock 1 ratio 1 "), std::string::npos) << out;
  EXPECT_NE(out.find("\nanswer: layer 17 \"Layer17\" on 0 lock 0 ratio 1 "), std::string::npos) << out;
  // A known option with a value outside its range or an unknown colour name exits with 1. An
  // option that the form doesn't have, such as --fill here, exits with 2.
  EXPECT_EQ(RunHere("TLayerForms l.png --scroll 16", out), 1);
  EXPECT_EQ(RunHere("TLineForms l.png --style 5", out), 1);
  EXPECT_EQ(RunHere("TColorForm c.png --colour PURPLE", out), 1);
  EXPECT_EQ(RunHere("TColorForm c.png --fill LINE", out), 2);
}

}  // namespace
