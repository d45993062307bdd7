// Resize and Scale driven through the headless editor core: the keys of the first point step,
// the pointer-driven scale, measurements, refused factors and distances, and Esc or a
// cancelled dialog at every step putting the drawing back.
#include <string>
#include <variant>

#include "commands/driven.h"
#include "geometry/drafting.h"

namespace {

class ResizeCommandsTest : public DraftingTest {
 protected:
  void Rectangle() { Poly({{1, 1}, {5, 1}, {5, 3}, {1, 3}}, false); }
};

constexpr const char* kRectangle = "[1,1,L 5,1,L 5,3,L 1,3,L]";

TEST_F(ResizeCommandsTest, KeysPointsAndMeasurements) {
  struct Case {
    const char* command;
    const char* answer;  // queued before the command, or empty
    const char* steps;   // after the rectangle is selected
    const char* drawing;
    const char* output;  // a line printed once, or empty
  };
  const Case cases[] = {
      // X: measured 4, wanted 8; Resize stretches x alone, Scale both, about the corner (1, 1).
      {"Resize", "entry 8", "key X\nclick 1 2\nmove 3 2\nclick 5 2", "[1,1,L 9,1,L 9,3,L 1,3,L]",
       "Enter new horizontal distance :"},
      {"Scale", "entry 8", "key X\nclick 1 2\nclick 5 2", "[1,1,L 9,1,L 9,5,L 1,5,L]", ""},
      {"Resize", "entry 3", "key Y\nclick 2 1\nclick 2 3", "[1,1,L 5,1,L 5,4,L 1,4,L]",
       "Enter new vertical distance :"},
      // The same x twice is refused before the dialog opens.
      {"Resize", "", "key X\nclick 1 2\nclick 1 3", kRectangle, "Try again! Zero distance! "},
      {"Scale", "", "key Y\nclick 1 2\nclick 4 2", kRectangle, "Try again! Zero distance! "},
      // F: typed factors; 0 is refused and the size stays.
      {"Scale", "entry 0", "key F", kRectangle, "message: Scaling factor can not be equal to 0"},
      {"Resize", "entry 2 0.5", "key F", "[1,1,L 9,1,L 9,2,L 1,2,L]", ""},
      {"Resize", "entry 2 0", "key F", kRectangle, "message: Scaling factors can not be equal to 0"},
      // A point: factors from the pointer against the box about the corner; Scale takes the
      // larger for both.
      {"Resize", "", "move 7 7\nclick 9 2", "[1,1,L 9,1,L 9,2,L 1,2,L]", ""},
      {"Scale", "", "click 9 2", "[1,1,L 9,1,L 9,5,L 1,5,L]", ""},
      // Beyond the corner: mirrored.
      {"Resize", "", "click -3 5", "[1,1,L -3,1,L -3,5,L 1,5,L]", ""},
      // C: a new centre, then the point; P puts the centre back on the corner.
      {"Resize", "", "key C\nclick 3 2\nclick 7 4", "[-1,0,L 7,0,L 7,4,L -1,4,L]",
       "Expand around new center point"},
      {"Resize", "", "key C\nclick 3 2\nkey P\nclick 9 5", "[1,1,L 9,1,L 9,5,L 1,5,L]",
       "Expand around corner"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + ": " + c.steps);
    CurrentDrawing()->DeleteAllObjects();
    Rectangle();
    out.str("");
    Script(std::string(*c.answer ? "answer " : "#") + c.answer + "\ncmd " + c.command +
           "\nclick 3 1\nrclick 50 50\n" + c.steps);
    EXPECT_EQ(Drawing(), c.drawing) << out.str();
    EXPECT_EQ(run.System().CurrentCommand(), nullptr);
    EXPECT_EQ(OutputCount("Width of selected set is 4.000, height is 2.000"), 1) << out.str();
    if (*c.output) {
      EXPECT_EQ(OutputCount(c.output), 1) << out.str();
    }
    EXPECT_FALSE(Drafting().resize.Centre) << "the work points are freed";
    EXPECT_EQ(Drafting().resize.BoxOriginal, nullptr);
  }
}

TEST_F(ResizeCommandsTest, OtherKeysAtPointOneAreLeftUnprocessed) {
  const HandlerTable& deluxe = ModuleHandlers(kDeluxeModule);
  const auto* accel = std::get_if<TMyAccel>(&deluxe.find("ResizeAccelOne")->second);
  ASSERT_NE(accel, nullptr);
  TFunction command("Resize");
  for (char key : {'Z', 'q', '1', '\0'}) {
    command.FStepIndex = 2;
    bool processed = false, error = false;
    char k = key;
    (*accel)(&command, k, processed, error);
    EXPECT_FALSE(processed) << key;
    EXPECT_FALSE(error) << key;
    EXPECT_EQ(command.FStepIndex, 2) << key;
  }
}

TEST_F(ResizeCommandsTest, TheSizeIsShownInDisplayUnits) {
  Rectangle();
  Script("set Units 4\ncmd Scale\nclick 3 1\nrclick 50 50\nkey Esc");
  EXPECT_EQ(OutputCount("Width of selected set is 10.160, height is 5.080"), 1) << out.str();
}

TEST_F(ResizeCommandsTest, EscOrACancelledDialogAtEveryStepPutsTheDrawingBack) {
  const std::string selected = "\nclick 3 1\nrclick 50 50";
  const std::string cases[] = {
      "\nkey Esc",
      selected + "\nmove 9 5\nkey Esc",                              // point one, previewed
      selected + "\nmove 9 5\nkey C\nmove 2 2\nkey Esc",             // point two
      selected + "\nmove 9 5\nkey C\nclick 2 2\nmove 0 0\nkey Esc",  // point one again
      selected + "\nkey X\nmove 1 2\nkey Esc",                       // point three
      selected + "\nkey Y\nclick 1 2\nmove 1 4\nkey Esc",            // point four
      "\nanswer cancel" + selected + "\nkey X\nclick 1 2\nclick 5 2",  // the measurement
      "\nanswer cancel" + selected + "\nmove 9 5\nkey F",              // the factors
  };
  for (const std::string& steps : cases) {
    SCOPED_TRACE(steps);
    CurrentDrawing()->DeleteAllObjects();
    Rectangle();
    Poly({{7, 7}, {8, 8}}, true);
    for (const char* command : {"Resize", "Scale"}) {
      Script(std::string("cmd ") + command + steps);
      EXPECT_EQ(Drawing(), std::string(kRectangle) + "[7,7,L 8,8,O]") << command;
      EXPECT_EQ(run.System().CurrentCommand(), nullptr) << command;
      for (ObjectClass* o : Objects()) EXPECT_EQ(o->state & ObjectTemporary, 0u) << command;
    }
  }
}

// Factors that take a piece beyond every number leave the drawing as it was: a coordinate that
// is no number cannot be saved.
TEST_F(ResizeCommandsTest, FactorsBeyondEveryNumberChangeNothing) {
  Poly({{1, 1}, {1e300, 1}, {1e300, 1e300}}, false);
  const std::string before = Drawing();
  for (const char* command : {"entry 1e10 1\ncmd Resize", "entry 1e10\ncmd Scale"}) {
    SCOPED_TRACE(command);
    out.str("");
    Script(std::string("answer ") + command + "\nclick 2 1\nrclick 50 50\nkey F");
    EXPECT_EQ(Drawing(), before);
    EXPECT_EQ(run.System().CurrentCommand(), nullptr);
    EXPECT_EQ(OutputCount("A position or size would not be a finite number: nothing changed"), 1) << out.str();
  }
}

TEST_F(ResizeCommandsTest, DeluxeDialogCommands) {
  Script("answer entry 1 2 3\ncmd DimSettings");
  EXPECT_EQ(OutputCount("Text size 1 Line Offset 2 Arrow Size 3"), 1) << out.str();
  EXPECT_TRUE(CurrentDrawing()->changed);
  Script("answer pick 1\ncmd SnapMode");
  EXPECT_NE(out.str().find("SnapMode  *Snap to Grid* -"), std::string::npos) << out.str();
  Script("cmd PictureLibrary");
  EXPECT_EQ(run.System().CurrentCommand(), nullptr);
}

}  // namespace
