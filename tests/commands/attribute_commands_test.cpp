// The attribute, font, text and naming commands on picked objects, driven through the headless
// editor core.
#include "commands/driven.h"
#include "core/windowmodel.h"

namespace {

// Fixture that builds objects straight in the current drawing and then lets scripts pick them by
// clicking on their points. Dialog answers are queued in the session, so a test can check both
// what a command changed and how many answers it asked for.
class AttributeCommandsTest : public DrivenTest {
 protected:
  // A poly line through the points, closed unless open.
  ObjectClass* Poly(std::initializer_list<std::pair<double, double>> points, bool open) {
    ObjectClass* o = CurrentDrawing()->NewObject(ObjectPoly);
    for (auto [x, y] : points) o->AddPoint(x, y, PointLine);
    // Every point is added as a plain line point first; retyping the last one is what opens the
    // outline, so an open poly needs at least one point.
    if (open) o->lastPoint->kind = PointOpen;
    return o;
  }
  ObjectClass* Text(double x, double y) {
    ObjectClass* o = CurrentDrawing()->NewObject(ObjectText);
    o->AddPoint(x, y, PointLine);
    o->SetText("T");
    return o;
  }
  // Answers left unasked, cleared.
  std::size_t Unasked() {
    // Counted before clearing, so that a leftover answer can't feed the next script.
    const std::size_t n = run.Session().Answers().Size();
    run.Session().Answers().Clear();
    return n;
  }
};

// The first script picks just the open object: the command takes the first answer, refuses, and
// leaves the fill answer queued. The second picks both, so the closed one still gets the fill and
// both answers are used.
TEST_F(AttributeCommandsTest, ChangeObjectFillsOnlyClosedObjects) {
  Poly({{0, 0}, {1, 0}, {1, 1}}, true);
  Poly({{10, 0}, {11, 0}, {11, 1}}, false);
  // List entries are picked from 0: 1 is "Pattern"; the fill picker's "pick 7" is "HATCH".
  Script("cmd ChangeObject\nanswer pick 1\nanswer pick 7\nclick 0 0\nrclick 50 50");
  EXPECT_EQ(OutputCount("message: Can not change the fill style of an open object"), 1);
  EXPECT_EQ(Unasked(), 1u) << "no fill is asked";
  EXPECT_EQ(Object(0)->pattern.Name(), "NONE");

  Script("cmd ChangeObject\nanswer pick 1\nanswer pick 7\nclick 0 0\nclick 10 0\nrclick 50 50");
  EXPECT_EQ(OutputCount("message: Ignoring the open object(s)"), 1);
  EXPECT_EQ(Unasked(), 0u);
  EXPECT_EQ(Object(0)->pattern.Name(), "NONE");
  EXPECT_EQ(Object(1)->pattern.Name(), "HATCH");
  EXPECT_EQ(OutputCount("HATCH selected "), 1);
}

TEST_F(AttributeCommandsTest, ChangeObjectLayerAndLineWidth) {
  // Only the first object gets a width of its own; the second keeps the 1 it was created with,
  // which makes the two distinguishable below.
  Poly({{0, 0}, {1, 0}, {1, 1}}, false)->SetLineWidth(4);
  Poly({{10, 0}, {11, 0}, {11, 1}}, false);
  Script("cmd ChangeObject\nanswer pick 2\nanswer pick 5\nclick 0 0\nclick 10 0\nrclick 50 50");
  EXPECT_EQ(Object(0)->layer, 5);
  EXPECT_EQ(Object(1)->layer, 5);

  // One object: its width is offered ("-" keeps it as offered).
  Script("cmd ChangeObject\nanswer pick 4\nanswer entry -\nclick 0 0\nrclick 50 50");
  EXPECT_EQ(Object(0)->GetLineWidth(), 4);
  EXPECT_EQ(OutputCount("Line width set to 4"), 1);
  // Several: the field starts empty, which is no number.
  Script("cmd ChangeObject\nanswer pick 4\nanswer entry -\nclick 0 0\nclick 10 0\nrclick 50 50");
  // Neither width moved: the two objects differ, so there is no common width to offer and the kept
  // empty field cancels.
  EXPECT_EQ(Object(0)->GetLineWidth(), 4);
  EXPECT_EQ(Object(1)->GetLineWidth(), 1);
  Script("cmd ChangeObject\nanswer pick 4\nanswer entry 7\nclick 0 0\nclick 10 0\nrclick 50 50");
  EXPECT_EQ(Object(0)->GetLineWidth(), 7);
  EXPECT_EQ(Object(1)->GetLineWidth(), 7);
  // A fraction, a word and a number beyond the range of a 32-bit int are each refused, and the
  // width stays at the 7 set just before.
  for (const char* bad : {"2.5", "x", "99999999999"}) {
    SCOPED_TRACE(bad);
    Script(std::string("cmd ChangeObject\nanswer pick 4\nanswer entry ") + bad +
           "\nclick 0 0\nrclick 50 50");
    EXPECT_EQ(Object(0)->GetLineWidth(), 7);
  }
  // The output accumulates over the whole test: one cancel for the empty field and one for each of
  // the three bad entries.
  EXPECT_EQ(OutputCount("*Cancel*"), 4);
}

TEST_F(AttributeCommandsTest, ChangeFontChangesOnlyTexts) {
  Poly({{0, 0}, {1, 0}, {1, 1}}, false);
  Text(10, 0);
  // Read before the command runs, so the check holds whatever font a new object starts with.
  const AnsiString polyFont = Object(0)->font.name;
  Script("cmd ChangeFont\nanswer entry Courier\nclick 0 0\nclick 10 0\nrclick 50 50");
  EXPECT_EQ(Object(1)->font.name, "Courier");
  EXPECT_EQ(Object(0)->font.name, polyFont);
}

TEST_F(AttributeCommandsTest, ChangeGroupChangesEveryMember) {
  ObjectClass* a = Poly({{0, 0}, {1, 0}, {1, 1}}, false);
  ObjectClass* b = Poly({{10, 0}, {11, 0}, {11, 1}}, false);
  Poly({{20, 0}, {21, 0}, {21, 1}}, false);
  const int id = CurrentDrawing()->NewGroupId();
  a->SetGroup(id);
  b->SetGroup(id);
  // Only the first object is clicked. The second changes because it shares the group id, while the
  // third, in no group with them, keeps style 0. The first answer chooses the attribute, the
  // second its value.
  Script("cmd ChangeGroup\nanswer pick 3\nanswer pick 3\nclick 0 0\nrclick 50 50");
  EXPECT_EQ(Object(0)->GetLineStyle(), 3);
  EXPECT_EQ(Object(1)->GetLineStyle(), 3);
  EXPECT_EQ(Object(2)->GetLineStyle(), 0);
}

TEST_F(AttributeCommandsTest, ChangeTextRefusesASizeOfZero) {
  Text(0, 0);
  // The entry holds the text first and the size second. A size of 0 rejects the entry as a whole,
  // so the valid new text isn't taken either.
  Script("cmd ChangeText\nanswer entry Hem 0 0\nclick 0 0\nrclick 50 50");
  EXPECT_EQ(OutputCount("message: Text object must have a size greater than zero"), 1);
  EXPECT_EQ(Object(0)->text, "T");
  Script("cmd ChangeText\nanswer entry Hem 0.5 90\nclick 0 0\nrclick 50 50");
  EXPECT_EQ(Object(0)->text, "Hem");
  EXPECT_EQ(Object(0)->size, 0.5);
}

TEST_F(AttributeCommandsTest, CurrentAttributesAndColourOfPickedObjects) {
  // The answer is queued ahead of the command because no click follows it: the picker is asked for
  // as soon as the command starts.
  Script("answer color RED\ncmd SetColor");
  EXPECT_EQ(CurrentDrawing()->currentColor, ColorType("RED"));
  Script("answer pick 1\ncmd Pattern\nanswer pick 3\ncmd SetLine");
  EXPECT_EQ(CurrentDrawing()->currentPattern.Name(), "SOLID");
  EXPECT_EQ(CurrentDrawing()->currentLineStyle, 3);
  // Cancelled pickers keep the presets.
  Script("answer cancel\ncmd Pattern\nanswer cancel\ncmd SetLine");
  EXPECT_EQ(CurrentDrawing()->currentPattern.Name(), "SOLID");
  EXPECT_EQ(CurrentDrawing()->currentLineStyle, 3);
  // The font picker's answer is selected in the font box; its cancel cancels Font.
  WindowControl& fonts = run.System().Window().status.fontCombo;
  // Clearing the selection first proves that the index found afterwards was set by the command.
  fonts.itemIndex = -1;
  Script("answer entry Sartova\ncmd Font");
  // Must hold before the index is used as a subscript in the next check.
  ASSERT_GE(fonts.itemIndex, 0);
  EXPECT_EQ(fonts.items[static_cast<std::size_t>(fonts.itemIndex)], "Sartova");
  fonts.itemIndex = -1;
  Script("answer cancel\ncmd Font");
  EXPECT_EQ(fonts.itemIndex, -1);
  // One in all, although the Pattern and SetLine pickers were cancelled too: those two keep their
  // presets without printing it.
  EXPECT_EQ(OutputCount("*Cancel*"), 1);
  // A cancelled colour dialog keeps the colour.
  Script("answer cancel\ncmd SetColor");
  EXPECT_EQ(CurrentDrawing()->currentColor, ColorType("RED"));

  Poly({{0, 0}, {1, 0}, {1, 1}}, false);
  Script("cmd ChangeObject\nanswer pick 0\nanswer color 1,2,3\nclick 0 0\nrclick 50 50");
  EXPECT_EQ(Object(0)->color, ColorType(1, 2, 3));
  // No entry of the list chosen: cancelled.
  Script("cmd ChangeObject\nanswer cancel\nclick 0 0\nrclick 50 50");
  EXPECT_EQ(OutputCount("*Cancel*"), 2);
}

}  // namespace
