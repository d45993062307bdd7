// ScaleObject and the resize record: factors by mode, mirrored arrows, notches and texts,
// in-place transforms, typed factors applied to a backup, and uniform factors for Scale.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "null_graphics.h"
#include "drafting_testing.h"
#include "geometry/scaleobject.h"
#include "macro/commandlog.h"
#include "model/abstractroot.h"
#include "model/backup.h"
#include "model/graphics.h"
#include "model/object.h"

namespace {

// Every character is 0.5 of the size wide.
class HalfWidthFont : public FontSizeClass {
 public:
  // Gives widths that can be worked out by hand: four characters at size 1 are 0.5 * 1 * 4 = 2
  // wide.
  double TextWidth(const AnsiString& text, double size, const FontTypeClass&) override {
    return 0.5 * size * static_cast<double>(text.str().size());
  }
};

// Counts the objects drawn.
class CountingScreen : public NullGraphics {
 public:
  void DeviceToWorld(int dx, int dy, double& x, double& y) override { x = dx, y = dy; }
  // The star marks an object drawn in a colour of its own instead of its layer's, so a test can
  // see the colour in force at the moment of drawing.
  void DrawObject(ObjectClass& object) override {
    drawn.push_back(object.GetName().str() + (object.color.UseLayer() ? "" : "*"));
  }
  std::vector<std::string> drawn;
};

class ScaleTest : public SelectTest {
 protected:
  void SetUp() override {
    // The base fixture is set up first and taken down last. The global font pointer is cleared
    // before the font member goes away with the fixture.
    SelectTest::SetUp();
    TheFontSize = &font;
  }
  void TearDown() override {
    TheFontSize = nullptr;
    SelectTest::TearDown();
  }
  HalfWidthFont font;
};

TEST_F(ScaleTest, ScaleObjectTable) {
  struct Case {
    double fx, fy;
    int mode;
    double x, y;                 // where (5, 1) goes about (3, 0)
    double a0x, a0y, a4x, a4y;   // arrow breaks at layers 0 and 4
    int notchDir;                // from 0
  };
  // A point goes to the centre plus its distance times the factor: with 3 and 0.5 in mode 1, (5,
  // 1) goes to 3 + 2 * 3 = 9 and 1 * 0.5 = 0.5, while mode 0 uses 3 for both. Arrow offsets take
  // just the signs of the factors. The notch direction flips when one factor is negative; two
  // negative ones make a half turn and leave it.
  const Case cases[] = {
      {-1, 1, 0, 1, 1, -0.2, 0.1, 0.3, 0.05, 1},
      {-1, 1, 1, 1, 1, -0.2, 0.1, 0.3, 0.05, 1},
      {3, 0.5, 0, 9, 3, 0.2, 0.1, -0.3, 0.05, 0},   // uniform: 3 for both
      {3, 0.5, 1, 9, 0.5, 0.2, 0.1, -0.3, 0.05, 0},
      {1.5, -1.5, 0, 6, -1.5, 0.2, -0.1, -0.3, -0.05, 1},
      {2, 2, 0, 7, 2, 0.2, 0.1, -0.3, 0.05, 0},     // offsets keep their size
      {-2, -2, 1, -1, -2, -0.2, -0.1, 0.3, -0.05, 0},
  };
  const PointClass centre(3, 0);
  for (const Case& c : cases) {
    drawing.DeleteAllObjects();
    ObjectClass* source = Add({{5, 1, 'L'}, {0, 0, 'L'}, {0, 2, 'L'}});
    PointClass* p = source->firstPoint;
    p->NewArrow("A", 0.2, 0.1);
    p->Arrow()->SetBreak(4, -0.3, 0.05);
    source->SetNotch(p, NotchSingle);
    // Set after SetNotch so that the table's starting value of 0 holds whatever direction SetNotch
    // has chosen.
    p->notchDir = 0;
    // Lies on the first point, so the same expected place serves for both.
    source->AddPlaidPoint(5, 1);
    ObjectClass* target = drawing.NewObject(ObjectPoly);
    target->CopyFrom(*source);

    ScaleObject(nullptr, *target, *source, centre, c.fx, c.fy, c.mode);
    const PointClass* t = target->firstPoint;
    const std::string label = std::to_string(c.fx) + "," + std::to_string(c.fy) + " mode " +
                              std::to_string(c.mode);
    EXPECT_DOUBLE_EQ(t->x, c.x) << label;
    EXPECT_DOUBLE_EQ(t->y, c.y) << label;
    EXPECT_DOUBLE_EQ(target->plaidPoints[0]->x, c.x) << label;
    EXPECT_DOUBLE_EQ(target->plaidPoints[0]->y, c.y) << label;
    ASSERT_TRUE(t->HasArrow());
    // Compares the whole list, so a break added on some other layer fails as well.
    EXPECT_EQ(t->Arrow()->Breaks(),
              (ArrowBreakList{{0, c.a0x, c.a0y}, {4, c.a4x, c.a4y}})) << label;
    EXPECT_EQ(t->notchDir, c.notchDir) << label;
    // The source is untouched.
    EXPECT_EQ(p->x, 5);
    EXPECT_EQ(p->Arrow()->GetX(4), -0.3);
  }
}

TEST_F(ScaleTest, InPlaceGivesWhatACopyGets) {
  for (const int mode : {0, 1}) {
    drawing.DeleteAllObjects();
    ObjectClass* source = Add({{5, 1, 'L'}, {0, 0, 'X'}, {1, 2, 'C'}, {0, 2, 'O'}});
    source->firstPoint->NewArrow("A", 0.2, 0.1);
    source->firstPoint->Arrow()->SetBreak(7, 0.4, -0.2);
    source->SetNotch(source->firstPoint, NotchDouble);
    // The copy is scaled first, while the source still has its old places; the source is then
    // scaled onto itself and must end up equal.
    ObjectClass* copy = drawing.NewObject(ObjectPoly);
    copy->CopyFrom(*source);
    // The centre is a point of the object itself.
    ScaleObject(nullptr, *copy, *source, *source->firstPoint->next, -1.5, 2, mode);
    // The centre is a point that this very call rewrites, so the result agrees with the copy only
    // if the centre's coordinates are not picked up again after they change.
    ScaleObject(nullptr, *source, *source, *source->firstPoint->next, -1.5, 2, mode);
    EXPECT_TRUE(source->Equals(*copy)) << mode << ": " << PlacesOf(*source) << " / "
                                       << PlacesOf(*copy);
  }
}

TEST_F(ScaleTest, TextsAndInsertions) {
  // The size follows the y factor and the width the x factor: with 2 and 3 in mode 1, size 2
  // becomes 6 and width 1 becomes 2. A mirrored text shows as a negative width.
  struct Case {
    int kind;
    double fx, fy;
    int mode;
    double x, y, size, width, angle;
  };
  // "ABCD" at size 2, measured at width 1: 2 wide; anchor (5, 1), angle 0 (pi/2 for the last).
  const Case cases[] = {
      {ObjectText, -1, 1, 0, 1 - 2, 1, 2, -1, 0},    // mirrored: anchor back by its width
      {ObjectText, -1, 1, 1, 1, 1, 2, -1, 0},        // mode 1: only the sizes
      {ObjectText, 2, 2, 0, 7, 2, 4, 2, 0},
      {ObjectInsertion, -1, 1, 0, 1, 1, 2, -1, 0},   // an insertion's base stays
      {ObjectInsertion, 2, 3, 1, 7, 3, 6, 2, 0},
  };
  for (const Case& c : cases) {
    drawing.DeleteAllObjects();
    ObjectClass* source = Add({{5, 1, 'L'}}, c.kind);
    source->SetText("ABCD");
    source->size = 2;
    source->width = 1;
    source->SetAngle(0);
    ObjectClass* target = drawing.NewObject(c.kind);
    target->CopyFrom(*source);
    // The mirrored text in mode 0 goes to 3 - 2 = 1 and then back by its own width. That width is
    // measured with the object's width and not its size, 0.5 * 1 * 4 = 2, which leaves the anchor
    // at -1.
    ScaleObject(nullptr, *target, *source, PointClass(3, 0), c.fx, c.fy, c.mode);
    const std::string label = std::string(1, static_cast<char>(c.kind)) + " " +
                              std::to_string(c.fx) + " mode " + std::to_string(c.mode);
    EXPECT_DOUBLE_EQ(target->firstPoint->x, c.x) << label;
    EXPECT_DOUBLE_EQ(target->firstPoint->y, c.y) << label;
    EXPECT_DOUBLE_EQ(target->size, c.size) << label;
    EXPECT_DOUBLE_EQ(target->width, c.width) << label;
    EXPECT_DOUBLE_EQ(target->angle, c.angle) << label;
  }
  // The anchor moves back along the text's own angle.
  ObjectClass* turned = Add({{5, 1, 'L'}}, ObjectText);
  turned->SetText("AB");
  turned->width = 2;
  turned->SetAngle(Pi / 2);
  // At a quarter turn the step back runs down the y axis: 0.5 * 2 * 2 = 2, so y goes from 1 to -1
  // while x is simply mirrored to 1. The cosine of Pi / 2 is not exactly 0 in floating point,
  // hence the tolerance.
  ScaleObject(nullptr, *turned, *turned, PointClass(3, 0), -1, 1, 0);
  EXPECT_NEAR(turned->firstPoint->x, 1, 1e-12);
  EXPECT_NEAR(turned->firstPoint->y, 1 - 2, 1e-12);
}

// Sets up a resize of two picked objects, with a screen and a command log that record what reaches
// them. The places before the resize are kept in the backup, which data points to.
class ResizeTest : public ScaleTest {
 protected:
  void SetUp() override {
    ScaleTest::SetUp();
    // The screen slot takes the object over and the fixture keeps a plain pointer to read its
    // records; that pointer is dead once the slot is emptied in TearDown.
    AbstractGraphics::SetScreen(screenOwned = new CountingScreen);
    rect = Add({{1, 1, 'L'}, {5, 1, 'L'}, {5, 3, 'L'}, {1, 3, 'L'}});
    rect->SetName("rect");
    // A colour of its own gives the star in the drawn names something to catch; with the layer
    // colour the check could not fail.
    rect->color = ColorType("RED");
    other = Add({{0, 0, 'L'}, {1, 0, 'O'}});
    other->SetName("other");
    selection = std::make_unique<SelectObj>(0);
    selection->TogglePick(rect, false, nullptr, GroupAlone, false);
    selection->TogglePick(other, false, nullptr, GroupAlone, false);
    // Built once both objects are picked, since it takes its contents from the selection.
    backup = std::make_unique<BackupType>(selection.get(), false);
    data.Backup = backup.get();
    SetCommandLog(&journal);
  }
  void TearDown() override {
    // The log is detached before the recorder it points to is destroyed, and the backup goes
    // before the selection it was built from.
    SetCommandLog(nullptr);
    backup.reset();
    selection.reset();
    AbstractGraphics::SetScreen(nullptr);  // deletes it
    ScaleTest::TearDown();
  }

  CountingScreen* screenOwned = nullptr;  // owned by the screen slot
  CountingScreen& screen() { return *screenOwned; }
  ObjectClass* rect = nullptr;
  ObjectClass* other = nullptr;
  std::unique_ptr<SelectObj> selection;
  std::unique_ptr<BackupType> backup;
  // Records the resize transforms.
  class RecordingLog : public CommandLog {
   public:
    explicit RecordingLog(std::vector<std::vector<double>>& out) : records(out) {}
    void LogResizeData(double fx, double fy, double cx, double cy) override {
      records.push_back({fx, fy, cx, cy});
    }
    std::vector<std::vector<double>>& records;
  };

  FuncResizeData data;
  std::vector<std::vector<double>> logged;
  // Declared after logged, because it binds a reference to that vector and must not outlive it.
  RecordingLog journal{logged};
};

TEST_F(ResizeTest, ApplyRewritesEveryPairFromItsCopyWithoutCompounding) {
  struct Case {
    bool single;
    double f1, f2, cx, cy;
    const char* rect;
    bool applied;
    int drawn;
  };
  // With a single factor the second one is ignored: 2 and 7 about (1, 1) take the corner (5, 3) to
  // 1 + 4 * 2 = 9 and 1 + 2 * 2 = 5. A factor of 0 makes Apply return false, and then nothing
  // moves and nothing is logged.
  const Case cases[] = {
      {false, 2, 1, 1, 2, "1,1 9,1 9,3 1,3", true, 0},   // Resize draws nothing
      {true, 2, 7, 1, 1, "1,1 9,1 9,5 1,5", true, 4},     // Scale: each object erased and drawn
      {true, -1, 1, 3, 2, "5,3 1,3 1,1 5,1", true, 4},  // both factors -1
      {false, 2, 0, 1, 2, "1,1 5,1 5,3 1,3", false, 0},
      {true, 0, 1, 1, 2, "1,1 5,1 5,3 1,3", false, 0},
  };
  for (const Case& c : cases) {
    screen().drawn.clear();
    logged.clear();
    data.SingleFactor = c.single;
    data.Factor1 = c.f1;
    data.Factor2 = c.f2;
    data.Centre = std::make_unique<PointClass>(c.cx, c.cy);
    // Applying twice must give the same places. If the second call started from the moved objects,
    // a factor of 2 would act as 4.
    for (int twice = 0; twice < 2; ++twice) {
      EXPECT_EQ(data.Apply(), c.applied) << c.rect;
    }
    EXPECT_EQ(RoundedPlaces(*rect), c.rect);
    // One call erases and draws two objects, which makes 4 entries, and there are two calls.
    EXPECT_EQ(static_cast<int>(screen().drawn.size()), 2 * c.drawn) << c.rect;
    // No name may carry the star: the red rectangle too is drawn in its layer's colour.
    for (const std::string& name : screen().drawn) EXPECT_EQ(name.back() == '*', false) << name;
    if (c.applied) {
      ASSERT_EQ(logged.size(), 2u);
      // The log gets the factors really used, so a single factor appears for both axes.
      EXPECT_EQ(logged[0], (std::vector<double>{c.f1, c.single ? c.f1 : c.f2, c.cx, c.cy}));
    } else {
      EXPECT_TRUE(logged.empty());
    }
    // Back to the original for the next case.
    data.SingleFactor = 0;
    // Factors of 1 applied to the kept copies bring back the starting places, which the next case
    // relies on.
    data.Factor1 = data.Factor2 = 1;
    data.Apply();
  }
  // Drawn in the layer's colour, the object keeps its own.
  EXPECT_EQ(rect->color.Name().str(), "RED");
}

TEST_F(ResizeTest, ScaleTransformsTheBoxPreviewFromTheOriginalBox) {
  ObjectClass* box = Add({{1, 1, 'L'}, {5, 1, 'L'}, {5, 3, 'L'}, {1, 3, 'L'}});
  box->SetName("BOUNDARY-BOX");
  ObjectClass* preview = Add({{1, 1, 'L'}, {5, 1, 'L'}, {5, 3, 'L'}, {1, 3, 'L'}});
  preview->SetName("BOUNDARY-BOX-1");
  data.BoxOriginal = box;
  data.BoxPreview = preview;
  // Factor1 alone is set below, since it counts for both axes here.
  data.SingleFactor = 1;
  data.Centre = std::make_unique<PointClass>(1, 1);
  data.Factor1 = 0.5;
  ASSERT_TRUE(data.Apply());
  // 1 + 4 * 0.5 = 3 and 1 + 2 * 0.5 = 2. The original box must stay as it was, because each new
  // factor is measured from it.
  EXPECT_EQ(RoundedPlaces(*preview), "1,1 3,1 3,2 1,2");
  EXPECT_EQ(RoundedPlaces(*box), "1,1 5,1 5,3 1,3");
  ASSERT_GE(screen().drawn.size(), 2u);
  // The preview box comes before the picked objects and appears twice, once erased and once drawn.
  EXPECT_EQ(screen().drawn[0], "BOUNDARY-BOX-1");
  EXPECT_EQ(screen().drawn[1], "BOUNDARY-BOX-1");
}

// Metric display units and a translation table.
class TranslatingSystem : public MetricSystem {
 public:
  // Replaces one format text and passes everything else through, so the other captions and prompts
  // can still be compared in English.
  AnsiString TranslateText(const AnsiString& text) override {
    return text == "Original measurement is %f" ? AnsiString(translation) : text;
  }
  std::string translation = "Longueur %f";
};

// Keeps the steps the resize asks the command to go to, so that a test can tell a jump from none
// at all.
class StepRecorder : public ResizeStepCommand {
 public:
  void SetStepIndex(int index) override { steps.push_back(index); }
  std::vector<int> steps;
};

// Adds the scripted dialog, prompts and step recorder needed by the calls that ask the user for
// numbers.
class AskResizeTest : public ResizeTest {
 protected:
  void SetUp() override {
    ResizeTest::SetUp();
    TheDialog = &dialog;
    TheDraftingServices = &services;
    data.ResizeCommand = &command;
    data.Centre = std::make_unique<PointClass>(1, 1);
  }
  void TearDown() override {
    TheDialog = nullptr;
    TheDraftingServices = nullptr;
    // The measurement test points this at a system of its own that ends with the test body, so the
    // pointer must not be left set for later tests.
    TheSystem = nullptr;
    ResizeTest::TearDown();
  }
  ScriptedDialog dialog;
  ScriptedServices services;
  StepRecorder command;
};

TEST_F(AskResizeTest, AskFactorsRefusesZeroAndAppliesTheFactors) {
  struct Case {
    bool single;
    ScriptedDialog::Entry entry;
    bool result;
    const char* message;
    const char* rect;
  };
  // A zero is answered with a message and nothing moves, yet the call still returns true and goes
  // to step 2, as it does for good factors. Cancelling is what returns false, with no message and
  // no step.
  const Case cases[] = {
      {true, {true, {2}}, true, nullptr, "1,1 9,1 9,5 1,5"},
      {true, {true, {0}}, true, "Sartova: Scaling factor can not be equal to 0", "1,1 5,1 5,3 1,3"},
      {false, {true, {2, 0.5}}, true, nullptr, "1,1 9,1 9,2 1,2"},
      {false, {true, {2, 0}}, true, "Sartova: Scaling factors can not be equal to 0",
       "1,1 5,1 5,3 1,3"},
      {true, {false, {}}, false, nullptr, "1,1 5,1 5,3 1,3"},
  };
  for (const Case& c : cases) {
    dialog.messages.clear();
    dialog.captions.clear();
    command.steps.clear();
    services.prompts.clear();
    data.SingleFactor = c.single;
    // Starts from factors of 1, so that a refused zero cannot show places left from the case
    // before.
    data.Factor1 = data.Factor2 = 1.0;
    dialog.entries = {c.entry};
    EXPECT_EQ(data.AskFactors(), c.result) << c.rect;
    EXPECT_EQ(dialog.captions,
              std::vector<std::string>{c.single ? "Enter Scaling Factor " : "Scaling Factors"});
    EXPECT_EQ(services.prompts, std::vector<std::string>{
                                    c.single ? "Enter the factor to expand by :"
                                             : "Enter the factors to expand by in X and Y directions :"});
    EXPECT_EQ(dialog.messages.size(), c.message ? 1u : 0u);
    if (c.message && !dialog.messages.empty()) {
      EXPECT_EQ(dialog.messages[0], c.message);
    }
    EXPECT_EQ(command.steps, c.result ? std::vector<int>{2} : std::vector<int>{});
    EXPECT_EQ(RoundedPlaces(*rect), c.rect);
    // Undoes the case through the kept copies, so each one starts from the same rectangle.
    data.SingleFactor = 0;
    data.Factor1 = data.Factor2 = 1.0;
    data.Apply();
  }
}

TEST_F(AskResizeTest, AskMeasurementShowsTheDistanceInDisplayUnits) {
  TranslatingSystem system;
  TheSystem = &system;
  data.MeasureX = 1;
  data.MeasureY = 2;
  data.MeasureAxis = 'X';
  dialog.entries = {{true, {20.32}}};
  // From MeasureX = 1 to 5 is 4 units, shown as 4 * 2.54 = 10.16 cm. The reply of 20.32 cm is
  // stored as 20.32 / 2.54 = 8 units.
  ASSERT_TRUE(data.AskMeasurement(5, 7));
  ASSERT_EQ(dialog.shown.size(), 1u);
  EXPECT_NEAR(dialog.shown[0], 4 * 2.54, 1e-12);
  EXPECT_EQ(dialog.captions.back(), "Longueur 10.160000");
  EXPECT_EQ(dialog.labels.back(), "New measurement :");
  EXPECT_NEAR(data.Measurement, 8, 1e-12);
  EXPECT_EQ(services.prompts.back(), "Enter new horizontal distance :");

  // Vertical; a translation with other conversions is not used as the format.
  system.translation = "%s %f %n";
  data.MeasureAxis = 'Y';
  // Cancelled, but the value and the caption have been shown by then and can still be checked: 7 -
  // 2 = 5 units, or 12.7 cm.
  dialog.entries = {{false, {}}};
  EXPECT_FALSE(data.AskMeasurement(5, 7));
  EXPECT_NEAR(dialog.shown.back(), 5 * 2.54, 1e-12);
  // The translated text asks for a string and a count that are never passed, so the English text
  // serves as the format instead.
  EXPECT_EQ(dialog.captions.back(), "Original measurement is 12.700000");
  EXPECT_EQ(services.prompts.back(), "Enter new vertical distance :");
}

TEST_F(ResizeTest, PreviewTakesTheFactorsFromThePointer) {
  struct Case {
    bool single;
    double left, bottom, right, top, cx, cy, px, py;
    double fx, fy;
  };
  // A factor is the pointer's distance from the centre divided by that of the dragged side. In the
  // first case x gives (9 - 1) / (5 - 1) = 2 and y gives (2 - 1) / (3 - 1) = 0.5. With the centre
  // on the right and top the left and bottom sides are dragged: (3 - 5) / (1 - 5) = 0.5 and (5 -
  // 3) / (1 - 3) = -1.
  const Case cases[] = {
      {false, 1, 1, 5, 3, 1, 1, 9, 2, 2, 0.5},
      {false, 1, 1, 5, 3, 5, 3, 3, 5, 0.5, -1},    // centre on the right and top: Left, Bottom
      {false, 1, 1, 5, 3, 3, 2, -1, 2, -2, 0},     // beyond the centre: mirrored
      {true, 1, 1, 5, 3, 1, 1, 9, 2, 2, 2},        // Scale: the larger magnitude for both
      {true, 1, 1, 5, 3, 3, 2, -1, 3, -2, 2},
      {false, 1, 1, 1, 3, 1, 1, 9, 5, 1, 2},       // zero width: 1 whatever the pointer
  };
  for (const Case& c : cases) {
    logged.clear();
    screen().drawn.clear();
    data.SingleFactor = c.single;
    data.Left = c.left, data.Bottom = c.bottom, data.Right = c.right, data.Top = c.top;
    // Filled in by hand to match the box. In the last case this is 0, where a division would have
    // no meaning and the factor stays 1.
    data.SizeX = c.right - c.left;
    data.SizeY = c.top - c.bottom;
    data.Centre = std::make_unique<PointClass>(c.cx, c.cy);
    data.PointerX = c.px;
    data.PointerY = c.py;
    // With false the objects are redrawn but nothing is logged; the call with true logs the
    // transform once. Moving the pointer about therefore leaves no trace in the log.
    data.Preview(false);
    EXPECT_DOUBLE_EQ(data.FactorX, c.fx) << c.px << "," << c.py;
    EXPECT_DOUBLE_EQ(data.FactorY, c.fy) << c.px << "," << c.py;
    EXPECT_TRUE(logged.empty());
    EXPECT_EQ(screen().drawn.size(), 4u);  // both objects erased and drawn
    data.Preview(true);
    EXPECT_EQ(logged.size(), 1u);
    // The objects show the transform of their unchanged copies.
    EXPECT_DOUBLE_EQ(rect->firstPoint->next->x, (5 - c.cx) * c.fx + c.cx);
  }
}

TEST(FuncResizeData, MakeUniformTakesTheLargerMagnitudeWithEachSign) {
  struct Case {
    bool single;
    double fx, fy, ex, ey;
  };
  // The larger magnitude goes to both axes and each keeps its own sign: -2 and 1.5 become -2 and
  // 2, 0.5 and -0.25 become 0.5 and -0.5. Without the single factor both stay as they are.
  const Case cases[] = {
      {true, 2, 3, 3, 3},      {true, -2, 1.5, -2, 2}, {true, 0.5, -0.25, 0.5, -0.5},
      {true, -1, -4, -4, -4},  {false, 2, 3, 2, 3},
  };
  for (const Case& c : cases) {
    FuncResizeData data;
    data.SingleFactor = c.single;
    data.FactorX = c.fx;
    data.FactorY = c.fy;
    data.MakeUniform();
    EXPECT_EQ(data.FactorX, c.ex) << c.fx << "," << c.fy;
    EXPECT_EQ(data.FactorY, c.ey) << c.fx << "," << c.fy;
  }
}

}  // namespace
