// The digitizer tablet: the packet maths and button edges on synthetic packets, the component
// without a tablet driver, and the button set-up dialog TConfigDigitizer with the dialog
// service's ConfigureDigitizer.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <vector>

#include "core/session.h"
#include "core/systemimp.h"
#include "qt_environment.h"
#include "shell/baseform.h"
#include "shell/dialogimp.h"
#include "shell/digconf.h"
#include "shell/wintab.h"

namespace {

struct Move {
  double x, y;
};

// A tablet recording its moves and button events ("down N", "up N").
struct RecordedTablet {
  TWinTab tablet;
  std::vector<Move> moves;
  std::vector<std::string> buttons;
  RecordedTablet() {
    tablet.OnDigitizerMove = [this](TWinTab&, double x, double y) { moves.push_back({x, y}); };
    tablet.OnDigitizerButtonDown = [this](TWinTab&, int b) { buttons.push_back("down " + std::to_string(b)); };
    tablet.OnDigitizerButtonUp = [this](TWinTab&, int b) { buttons.push_back("up " + std::to_string(b)); };
  }
  void Packet(std::uint32_t buttonWord, std::int32_t x, std::int32_t y) {
    TabletPacket p;
    p.buttons = buttonWord;
    p.x = x;
    p.y = y;
    tablet.ProcessPacket(p);
  }
};

// A button word holds the action in its upper 16 bits and the button's number in the lower 16. A
// word of 0 therefore carries no action, and the packet reports a position alone.
std::uint32_t Press(unsigned n) { return (TabletButtonPressed << 16) | n; }
std::uint32_t Release(unsigned n) { return (TabletButtonReleased << 16) | n; }

// The degree factor is 3.1415 / 180, so 90 degrees come out as 1.57075, about 0.000046 short of a
// right angle. Over two inches that leaves dx near 0.0000927 instead of 0. The test pins this
// small error: switching to an exact pi would move the results and fail it.
TEST(TabletMaths, RotationNinetyTurnsPlusXIntoMinusYWithTheApproximatePi) {
  RecordedTablet t;
  t.tablet.Scale = 1;
  t.tablet.OriginX = 10;
  t.tablet.OriginY = 20;
  t.tablet.set_rot(90);
  EXPECT_EQ(t.tablet.get_rot(), 90);
  t.Packet(0, 0, 0);
  t.Packet(0, 2000, 0);  // two tablet inches along +x
  ASSERT_EQ(t.moves.size(), 2u);
  EXPECT_EQ(t.moves[0].x, 10);
  EXPECT_EQ(t.moves[0].y, 20);
  const double dx = t.moves[1].x - t.moves[0].x, dy = t.moves[1].y - t.moves[0].y;
  EXPECT_NEAR(dy, -2, 1e-6);
  EXPECT_NEAR(dx, 0, 2e-4);
  // 3.1415 / 180 per degree: neither exact.
  EXPECT_NEAR(dx, 2 * std::cos(90 * 0.01745277777777778), 1e-12);
  EXPECT_GT(dx, 9e-5);
  EXPECT_NEAR(dy, -2 * std::sin(90 * 0.01745277777777778), 1e-12);
  EXPECT_NE(dy, -2);
  // The absolute position is in tablet inches before rotation and origin are applied: 2000 counts
  // give 2 and 0, while the move event reported about 10 and 18.
  EXPECT_DOUBLE_EQ(t.tablet.GetDigitAbsX(), 2);
  EXPECT_DOUBLE_EQ(t.tablet.GetDigitAbsY(), 0);
}

// The scale multiplies the position before the origin is added, so a scale of 0 leaves the origin
// alone, however far out the pen is. The outputs start at 1 to show that both are really written.
TEST(TabletMaths, ScaleZeroMapsEveryPositionToTheOrigin) {
  TabletTransform t;
  t.scale = 0;
  t.originX = 3;
  t.originY = -4;
  t.sine = std::sin(30 * TabletDegreeFactor);
  t.cosine = std::cos(30 * TabletDegreeFactor);
  for (auto [px, py] : std::vector<std::pair<int, int>>{{0, 0}, {12345, -678}, {-40000, 99999}}) {
    double x = 1, y = 1;
    TabletToDrawing(t, px, py, x, y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, -4);
  }
  // Scale 2 without rotation: 1000 counts are one tablet inch, two drawing units.
  t.scale = 2;
  t.sine = 0;
  t.cosine = 1;
  double x = 0, y = 0;
  TabletToDrawing(t, 1500, -500, x, y);
  // 1500 counts are 1.5 inches, times 2 is 3, plus the origin 3 gives 6. In the same way -500
  // counts give -1, and with the origin -4 that is -5.
  EXPECT_DOUBLE_EQ(x, 6);
  EXPECT_DOUBLE_EQ(y, -5);
}

// The tablet remembers for buttons 0 to 15 whether each is down and reports changes of that state.
// A repeated press, a release without a press and button 16 therefore raise no event, but their
// packets still count as moves.
TEST(TabletMaths, AButtonFiresOnlyOnItsEdges) {
  RecordedTablet t;
  t.Packet(Press(3), 0, 0);
  t.Packet(Press(3), 0, 0);  // reported twice: one down
  t.Packet(0, 0, 0);         // no change
  t.Packet(Release(3), 0, 0);
  t.Packet(Release(3), 0, 0);
  t.Packet(Release(4), 0, 0);  // never pressed
  t.Packet(Press(15), 0, 0);
  t.Packet(Press(16), 0, 0);  // above the sixteen kept
  t.Packet(Release(16), 0, 0);
  t.Packet(Release(15), 0, 0);
  EXPECT_EQ(t.buttons, (std::vector<std::string>{"down 3", "up 3", "down 15", "up 15"}));
  EXPECT_EQ(t.moves.size(), 10u);  // every packet moves
}

// Factors are fixed-point numbers with 16 fraction bits, so 65536 stands for 1. The factor is 1000
// / resolution, which brings an axis to 1000 counts per inch. The tolerance of 2 / 65536 allows
// for the last bits lost by whole-number division.
TEST(TabletMaths, AxisFactorsInSixteenSixteenAndCentimetresTimesTwoPointFiveFour) {
  const std::uint32_t one = 65536;
  struct Case {
    double resolution;
    double factor;  // 1000 / resolution
  };
  for (const Case& c : {Case{1000, 1}, Case{3, 1000.0 / 3}, Case{2540, 1000.0 / 2540}, Case{500, 2},
                        Case{0.5, 2000}, Case{40000, 0.025}}) {
    const auto resolution = static_cast<std::uint32_t>(c.resolution * one);
    EXPECT_NEAR(TabletAxisFactor(resolution) / double(one), c.factor, 2.0 / one) << c.resolution;
  }
  EXPECT_EQ(TabletAxisFactor(1000 * one), one);
  EXPECT_EQ(TabletAxisFactor(3 * one), 21845333u);  // 333.3333 with both fraction steps
  // A resolution of 0 must give the factor 0 rather than a division by zero; TabletScaling below
  // relies on that to recognise an axis it can't use.
  EXPECT_EQ(TabletAxisFactor(0u), 0u);

  // 400 lines per centimetre: 2.5 per count in inches, then times 2.54 (0.54 as 35389/65536).
  TabletAxis cm;
  cm.units = TabletUnitCentimetres;
  cm.resolution = 400 * one;
  TabletAxis inch = cm;
  inch.units = TabletUnitInches;
  EXPECT_EQ(TabletAxisFactor(inch), 163840u);
  // In numbers: 2 * 163840 = 327680, plus 163840 * 35389 / 65536 = 88472 after the cut, makes
  // 416152, or about 6.34998 instead of 6.35. The product needs 64 bits, since 163840 * 35389 is
  // over 5.7 billion and would overflow 32.
  EXPECT_EQ(TabletAxisFactor(cm), 2 * 163840u + static_cast<std::uint32_t>(163840ull * 35389u >> 16));
  EXPECT_NEAR(TabletAxisFactor(cm) / double(one), 2.5 * 2.54, 1e-4);

  TWinTab tablet;
  EXPECT_TRUE(tablet.TabletScaling(inch, cm));
  EXPECT_EQ(tablet.FactorX(), 163840u);
  EXPECT_EQ(tablet.FactorY(), TabletAxisFactor(cm));
  TabletAxis flat = inch;
  flat.resolution = 0;
  // An axis with no resolution makes the call fail, and the Y factor from the earlier call stays
  // in force instead of turning into 0.
  EXPECT_FALSE(tablet.TabletScaling(inch, flat));  // kept
  EXPECT_EQ(tablet.FactorY(), TabletAxisFactor(cm));
}

// The flag swaps two option bits: true sets 0x0004 and clears 0x0001, false does the reverse, and
// the unrelated 0x0100 survives both calls. The output extent is the input extent times the axis
// factor: 20000 * 1.5 = 30000 and 15000 * 1 = 15000.
TEST(TabletMaths, ContextSetUp) {
  TabletContext c;
  c.options = 0x0001 | 0x0100;
  c.btnDnMask = 0xFFFF;
  c.inExtX = 20000;
  c.inExtY = 15000;
  TabletSetup(c, true, 3 * 65536 / 2, 65536);
  EXPECT_EQ(c.name, "Sartova Region");
  EXPECT_EQ(c.options, 0x0004u | 0x0100u);
  EXPECT_EQ(c.msgBase, 0x7FF0u);
  EXPECT_EQ(c.pktData, 0x1C0u);
  EXPECT_EQ(c.pktMode, 0x40u);
  EXPECT_EQ(c.moveMask, 0x1C0u);
  EXPECT_EQ(c.btnUpMask, 0xFFFFu);
  EXPECT_EQ(c.outExtX, 30000);
  EXPECT_EQ(c.outExtY, 15000);
  TabletSetup(c, false, 65536, 65536);
  EXPECT_EQ(c.options, 0x0001u | 0x0100u);
  // Bits 16 to 31 of the product only.
  EXPECT_EQ(TabletOutputExtent(65536u * 3, 30000), 90000 & 0xFFFF);
}

// Without a driver the calls must do nothing harmful: opening leaves the tablet absent, while the
// chosen mode is still remembered. Scale starts at 0, which maps every position to the origin
// until a real scale is set.
TEST(TabletComponent, WithoutADriverNothingIsPresentAndNoPacketArrives) {
  RecordedTablet t;
  EXPECT_FALSE(t.tablet.Present());
  EXPECT_EQ(t.tablet.ErrorString(), "WINTAB32.DLL not found");
  EXPECT_EQ(t.tablet.Scale, 0);
  t.tablet.OpenDigitizer();
  t.tablet.SetMode(true);
  EXPECT_TRUE(t.tablet.RelativeMode());
  EXPECT_FALSE(t.tablet.Present());
  EXPECT_FALSE(t.tablet.TabletScaling());
  EXPECT_EQ(t.tablet.Info(0, 0, nullptr), 0u);

  int seen = 0;
  bool handle = false;
  // A default TabletMessage counts as a packet message. Dispatch returns true for it whether or
  // not the handler claims it, and false for a message of another kind, which doesn't reach
  // OnPacket; hence two calls for three messages.
  t.tablet.OnPacket = [&](TWinTab&, TabletMessage&, bool& handled) {
    ++seen;
    handled = handle;
  };
  TabletMessage packet;
  EXPECT_TRUE(t.tablet.Dispatch(packet));
  handle = true;
  EXPECT_TRUE(t.tablet.Dispatch(packet));
  TabletMessage other;
  other.msg = 0x0200;
  EXPECT_FALSE(t.tablet.Dispatch(other));
  EXPECT_EQ(seen, 2);
  EXPECT_TRUE(t.moves.empty());
  EXPECT_TRUE(t.tablet.testAttribute(Qt::WA_TransparentForMouseEvents));
}

// The second value of a button record is its mode, 0 to 3, and picks one of the dialog's four
// lists. The three records cover modes 2, 3 and 0. The dialog service works on the fixture's
// tablet, so tests can read the scale and rotation that the form sets.
class ConfigDigitizerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session.Install();
    TheDialog = &dialogs;
    dialogs.tablet = &tablet;
    SystemImp& system = session.System();
    system.DigitizerButtons[0] = {"Left Button", 2};
    system.DigitizerButtons[5] = {"Snap Grid", 3};
    system.DigitizerButtons[7] = {"Tangent Line", 0};
  }
  void TearDown() override {
    SetModalHook(nullptr);
    TheDialog = nullptr;
    session.Uninstall();
  }
  static std::vector<bool> Enabled(TConfigDigitizer& f) {
    std::vector<bool> out;
    for (int m = 0; m < 4; ++m) out.push_back(f.List(m)->isEnabled());
    return out;
  }

  HeadlessSession session;
  DialogImp dialogs;
  TWinTab tablet;
};

TEST_F(ConfigDigitizerTest, OpensOnButtonZeroWithTheTabletState) {
  // Scale and rotation are set before the form is built, because the form fills its edits from the
  // tablet on construction.
  tablet.Scale = 1.5;
  tablet.set_rot(-30);
  TConfigDigitizer f(nullptr, false, &tablet);
  EXPECT_EQ(f.windowTitle(), "Configure Digitizer Buttons");
  EXPECT_EQ(f.PresentLabel()->text(), "Digitizer not detected");
  EXPECT_EQ(f.ModeLabel()->text(), "Mouse Mode");
  EXPECT_EQ(f.CoordLabel()->text(), "Digitizer Coordinates ");
  EXPECT_EQ(f.DigitizerButton()->currentIndex(), 0);
  EXPECT_EQ(f.DigitizerButton()->itemText(15), "F");
  EXPECT_EQ(f.Command()->text(), "Left Button");
  EXPECT_TRUE(f.GroupItem(2)->isChecked());
  EXPECT_EQ(f.List(2)->currentText(), "Left Button");
  EXPECT_EQ(Enabled(f), (std::vector<bool>{false, false, true, false}));
  EXPECT_EQ(f.ScaleEdit()->text(), "1.5");
  EXPECT_EQ(f.RotationEdit()->text(), "-30");
  // The poly menu's captions as its items are clicked by (no "&", cut before "("), no
  // separators; the hot keys sorted.
  EXPECT_EQ(f.List(0)->itemText(0), "Line");
  EXPECT_EQ(f.List(0)->findText("-"), -1);
  // The blank at the end belongs to the text: it is left over when the caption is cut before "(".
  // Anyone looking up or storing such a command needs the name with that blank.
  EXPECT_GE(f.List(0)->findText("Notch "), 0);
  EXPECT_EQ(f.List(2)->count(), 3);
  ASSERT_GT(f.List(3)->count(), 1);
  EXPECT_LT(f.List(3)->itemText(0), f.List(3)->itemText(1));
  EXPECT_GE(f.List(3)->findText("Snap Grid"), 0);

  f.ShowCoordinates(1.25, 2.5);
  EXPECT_EQ(QStringToAnsi(f.CoordLabel()->text()),
            ("Digitizer Coordinates " + session.System().FormatCursorPosition(1.25, 2.5)).str());
  EXPECT_NE(f.CoordLabel()->text(), "Digitizer Coordinates ");

  tablet.SetMode(true);
  TConfigDigitizer relative(nullptr, false, &tablet);
  EXPECT_EQ(relative.ModeLabel()->text(), "Digitizer Mode");
}

// The form edits its own copy of the button records. Add writes into that copy, and OK carries it
// to the core together with the tablet's scale and rotation.
TEST_F(ConfigDigitizerTest, SelectingAndSettingAButtonThenOk) {
  TConfigDigitizer f(nullptr, true, &tablet);
  f.SelectButton(5);
  EXPECT_EQ(f.DigitizerButton()->currentIndex(), 5);
  EXPECT_EQ(f.Command()->text(), "Snap Grid");
  EXPECT_EQ(f.List(3)->currentText(), "Snap Grid");
  EXPECT_EQ(Enabled(f), (std::vector<bool>{false, false, false, true}));
  const QColor silver(0xC0, 0xC0, 0xC0);
  for (int n = 0; n < 16; ++n) {
    EXPECT_EQ(f.Shape(n)->palette().color(QPalette::Window), n == 5 ? silver : QColor(Qt::white)) << n;
    EXPECT_EQ(f.ShapeText(n)->palette().color(QPalette::Window), n == 5 ? silver : QColor(Qt::white)) << n;
  }
  // Choosing in the button list shows that button.
  f.DigitizerButton()->setCurrentIndex(7);
  EXPECT_EQ(f.Command()->text(), "Tangent Line");
  EXPECT_TRUE(f.GroupItem(0)->isChecked());

  f.SelectButton(5);
  // Picking a type only switches which list is enabled; the record keeps its function until Add is
  // clicked.
  f.GroupItem(1)->click();
  EXPECT_EQ(Enabled(f), (std::vector<bool>{false, true, false, false}));
  f.GroupItem(0)->click();
  f.List(0)->setCurrentIndex(f.List(0)->findText("Dbl. notch "));
  f.AddButton()->click();
  EXPECT_EQ(f.Command()->text(), "Dbl. notch ");
  EXPECT_EQ(f.Record(5).function, "Dbl. notch ");
  EXPECT_EQ(f.Record(5).mode, 0);
  // Not the core's until OK.
  EXPECT_EQ(session.System().DigitizerButtons[5].function, "Snap Grid");

  f.ScaleEdit()->setText("2.5");
  f.RotationEdit()->setText("90");
  f.OkButton()->click();
  EXPECT_EQ(f.result(), QDialog::Accepted);
  SystemImp& system = session.System();
  EXPECT_EQ(system.DigitizerButtons[5].function, "Dbl. notch ");
  EXPECT_EQ(system.DigitizerButtons[5].mode, 0);
  EXPECT_EQ(system.DigitizerButtons[0].function, "Left Button");
  EXPECT_EQ(tablet.Scale, 2.5);
  EXPECT_EQ(tablet.get_rot(), 90);
  // Saved with the save flag.
  // (The store keeps the value without its trailing blank.)
  EXPECT_EQ(system.GetConfigString("DigitFunc5", "").str().rfind("Dbl. notch", 0), 0u);
  EXPECT_EQ(system.GetConfigNumber("DigitMode5", -1, false), 0);
}

// While the modal form is up, the global ConfigDigitizer points at it and the routing functions
// send tablet input there: button 7 selects its record instead of running a command. The pointer
// must be null again afterwards, or later input would go to a form that is gone.
TEST_F(ConfigDigitizerTest, ConfigureDigitizerRoutesTheTabletWhileShown) {
  // Cancelled: the core keeps its records; the puck and moves go to the dialog meanwhile.
  bool sawDialog = false;
  SetModalHook([&](QDialog& d) {
    auto* f = dynamic_cast<TConfigDigitizer*>(&d);
    ASSERT_NE(f, nullptr);
    sawDialog = ConfigDigitizer == f;
    RouteDigitizerButtonUp(session.System(), 7);
    EXPECT_EQ(f->Command()->text(), "Tangent Line");
    RouteDigitizerMove(session.System(), 1, 1);
    EXPECT_NE(f->CoordLabel()->text(), "Digitizer Coordinates ");
    f->GroupItem(2)->click();
    // Add changes record 7 in the form's copy to an entry of list 2. Cancel drops the copy, so the
    // core still has "Tangent Line" after the call.
    f->AddButton()->click();
    f->CancelButton()->click();
  });
  bool cancelled = false;
  dialogs.ConfigureDigitizer(cancelled);
  EXPECT_TRUE(sawDialog);
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(ConfigDigitizer, nullptr);
  EXPECT_EQ(session.System().DigitizerButtons[7].function, "Tangent Line");

  SetModalHook([](QDialog& d) { static_cast<TConfigDigitizer&>(d).OkButton()->click(); });
  cancelled = false;
  dialogs.ConfigureDigitizer(cancelled);
  EXPECT_FALSE(cancelled);
}

// Mode 9 has no list, so no type is checked and Add leaves the record at 9 instead of forcing it
// into range. The form also has to work with a null tablet: OK then has nowhere to put the scale
// and must skip it.
TEST_F(ConfigDigitizerTest, AStoredModeOutOfRangeChoosesNoList) {
  session.System().DigitizerButtons[0] = {"Something", 9};
  TConfigDigitizer f(nullptr, false, nullptr);
  EXPECT_EQ(f.Command()->text(), "Something");
  EXPECT_EQ(Enabled(f), (std::vector<bool>{false, false, false, false}));
  f.AddButton()->click();  // no type chosen: nothing set
  EXPECT_EQ(f.Record(0).mode, 9);
  f.ScaleEdit()->setText("3");
  f.OkButton()->click();  // no tablet: nothing to set
  EXPECT_EQ(session.System().DigitizerButtons[0].function, "Something");
}

}  // namespace
