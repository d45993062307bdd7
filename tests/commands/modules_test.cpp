// The command modules built from the declaration table, registered in a headless run; and the
// home module's shared routines.
#include <sstream>

#include <gtest/gtest.h>

#include "commands/driven.h"
#include "commands/homeshared.h"
#include "commands/modulebuild.h"
#include "core/drive.h"
#include "core/systemimp.h"
#include "model/drawing.h"
#include "model/layer.h"
#include "model/object.h"

namespace {

// Tests command components at three levels: as the run registered them, as ApplyDeclaration fills
// one from a hand-made row, and through the shared routines called directly with a bare TFunction.
// The first group looks commands up by name in the running system and reads their properties. The
// shared routine tests build on the same fixture, because their effects show in the session's
// prompt pane, its output lines and the current drawing. Those panes gather text over a whole
// test, so checks count lines relative to an earlier state or clear them first.
class CommandModulesTest : public DrivenTest {
 protected:
  TFunction* Find(const char* name) { return run.System().FindCommand(name); }
  // The prompt lines as a reader sees them.
  std::vector<std::string> PromptLines() {
    PromptPane& pane = run.Session().Pane();
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < pane.Lines().size(); ++i) lines.push_back(pane.Printable(i));
    return lines;
  }
  const std::vector<std::string>& OutputLines() { return run.Session().Output().Lines(); }
};

TEST_F(CommandModulesTest, EveryRowIsOneRegisteredComponentOfItsModule) {
  CommandModules& m = run.Modules();
  EXPECT_EQ(m.basic.Components().size(), 50u);
  EXPECT_EQ(m.deluxe.Components().size(), 31u);
  EXPECT_EQ(m.home.Components().size(), 37u);
  EXPECT_EQ(m.expert.Components().size(), 22u);
  EXPECT_EQ(m.marker.Components().size(), 21u);
  // The module counts add up to the table: 50 + 31 + 37 + 22 + 21 = 161. Adding a declaration row
  // changes both its module's number and this sum.
  EXPECT_EQ(run.System().CommandTable.size(), 161u);
  // Registered in module order: the table's front is the marker module's last component.
  EXPECT_EQ(run.System().CommandTable.front()->Name, "NoPlaid");
  EXPECT_EQ(run.System().CommandTable.back()->Name, "New");
  // Grade is the expert module's, found in any case.
  TFunction* grade = Find("grade");
  ASSERT_NE(grade, nullptr);
  bool onExpert = false;
  // Compares addresses, so a component of the same name in another module would not count.
  for (const auto& f : m.expert.Components()) onExpert |= f.get() == grade;
  EXPECT_TRUE(onExpert);
  ASSERT_NE(DeclarationOf(*grade), nullptr);
  // The module is a C string, so its characters are compared and not its address.
  EXPECT_STREQ(DeclarationOf(*grade)->module, kExpertModule);
}

TEST_F(CommandModulesTest, ComponentsCarryTheDeclaredProperties) {
  TFunction* scale = Find("Scale");
  ASSERT_NE(scale, nullptr);
  EXPECT_EQ(scale->Flow, fResize);
  // Option is a mask with one bit per flag. Testing for equality, not for a set bit, also catches
  // a flag that was not declared.
  EXPECT_EQ(scale->Option, OptionBit(fHideNoObj));
  EXPECT_EQ(scale->SelOneType, fSelectObj);
  EXPECT_EQ(scale->SelTwoType, fNone);
  EXPECT_TRUE(scale->RefreshWhenDone && scale->ChangedWhenDone && scale->Repeat);
  EXPECT_EQ(scale->Help, 53080);
  EXPECT_EQ(scale->MovingFourPrompt, "Second point for measurement :");
  // Stops the test on a wrong count, since the next line reads index 5.
  ASSERT_EQ(scale->Prompts.size(), 6u);
  EXPECT_EQ(scale->Prompts[5], "Try again! Zero distance!");

  TFunction* interp = Find("InterpArrow");
  ASSERT_NE(interp, nullptr);
  EXPECT_EQ(interp->Flow, rSelSelSel);
  EXPECT_EQ(interp->Option, OptionBit(fHideNoObj) | OptionBit(fHideNoTwoArrow));
  EXPECT_EQ(interp->SelThreeType, fSelectOnePoint);
  EXPECT_EQ(interp->ErrorPrompt, "Unable to create interpolated arrow.");

  TFunction* flip = Find("FlipHorz");
  ASSERT_NE(flip, nullptr);
  EXPECT_TRUE(flip->RefreshWhenDone);
  // The done flags are independent of one another: this command redraws and repeats without
  // marking the drawing changed.
  EXPECT_FALSE(flip->ChangedWhenDone);
  EXPECT_TRUE(flip->Repeat);

  TFunction* create = Find("CreateSymbol");
  ASSERT_NE(create, nullptr);
  EXPECT_EQ(create->Flow, fSelMove);
  EXPECT_EQ(create->StartPrompt, "Name of new symbol?");
  EXPECT_EQ(create->DonePrompt, "Symbol created.");
}

TEST_F(CommandModulesTest, AnUnbuiltCommandIsRefusedAtItsStart) {
  TFunction* report = Find("ConfigureDigitizer");
  ASSERT_NE(report, nullptr);
  // The test needs a command whose row is not built. Once this one is built, the assertion stops
  // the test and another unbuilt command has to take its place.
  ASSERT_FALSE(DeclarationOf(*report)->built);
  EXPECT_FALSE(report->OnDone);
  report->Start();
  EXPECT_TRUE(report->FError);
  ASSERT_FALSE(PromptLines().empty());
  EXPECT_EQ(PromptLines().back(), "Can not run command now");
}

// A built row binds its events by name; a missing handler or one of another kind refuses it.
TEST(ApplyDeclaration, BindsHandlersByNameAndKind) {
  // Prompts are keyed by the property they fill. Events pair an event's name with a handler's
  // name, which is then looked up in the handler table.
  CommandDeclaration row{.module = kHomeModule,
                         .name = "Probe",
                         .flow = "fMove",
                         .prompts = {{"MovingOnePrompt", "Where :"}},
                         .events = {{"OnStart", "ProbeStart"}, {"OnInputOne", "ProbeInput"}},
                         .built = true};
  int started = 0;
  double seenX = 0;
  HandlerTable handlers;
  // The explicit wrapper type fixes the handler's kind in the table, and that kind is what the
  // wrong-kind case below depends on.
  handlers["ProbeStart"] = TMyNoInput([&](TFunction*, bool&) { ++started; });
  handlers["ProbeInput"] = TMyMouseEvent(
      [&](TFunction*, double& x, double&, SelBackup&, SelBackup&, SelBackup&, bool&) {
        seenX = x;
      });
  TFunction bound("Probe");
  ASSERT_TRUE(ApplyDeclaration(bound, row, handlers));
  EXPECT_EQ(bound.Flow, fMove);
  EXPECT_EQ(bound.MovingOnePrompt, "Where :");
  bound.Start();
  bound.InputOne(2.5, 1);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(seenX, 2.5);
  EXPECT_FALSE(bound.FError);

  // Each bad table is a copy with a single defect, so a refusal can have just one cause: here the
  // name is absent, in the next table it is present with a handler that takes no input.
  HandlerTable missing = handlers;
  missing.erase("ProbeInput");
  HandlerTable wrongKind = handlers;
  wrongKind["ProbeInput"] = TMyNoInput([](TFunction*, bool&) {});
  for (const HandlerTable* table : {&missing, &wrongKind}) {
    TFunction f("Probe");
    EXPECT_FALSE(ApplyDeclaration(f, row, *table));
    // A refused row leaves the input event unbound, and starting the command still raises its
    // error flag, so a caller that ignores the false result does not get a half-bound command
    // running.
    EXPECT_FALSE(f.OnInputOne);
    f.Start();
    EXPECT_TRUE(f.FError) << "refused";
  }
}

class SharedRoutinesTest : public CommandModulesTest {
 protected:
  DrawingData& Drawing() { return *CurrentDrawing(); }
  std::vector<ObjectClass*> Objects() {
    std::vector<ObjectClass*> list;
    for (ObjectClass* o = Drawing().firstObject; o; o = o->next) list.push_back(o);
    return list;
  }
};

TEST_F(SharedRoutinesTest, AddResultPointsMakesOneTemporaryResultObject) {
  TFunction command("Probe");
  ObjectClass* o = AddResultPoints(&command, 2, ObjectText, 1.5, -2);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(command.FPreviewObject, o);
  EXPECT_EQ(o->kind, ObjectText);
  EXPECT_NE(o->state & ObjectTemporary, 0u);
  // The second call finds the object through the command's preview pointer. Its kind argument has
  // no effect then: the object stays text although ObjectPoly is passed.
  EXPECT_EQ(AddResultPoints(&command, 1, ObjectPoly, 3, 4), o) << "appends to the same object";
  EXPECT_EQ(o->kind, ObjectText);
  ASSERT_EQ(o->PointCount(), 3);
  // The count repeats the point: 2 at (1.5, -2) and then 1 at (3, 4) make three points.
  const double expected[3][2] = {{1.5, -2}, {1.5, -2}, {3, 4}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(o->PointAt(i)->x, expected[i][0]);
    EXPECT_EQ(o->PointAt(i)->y, expected[i][1]);
    EXPECT_EQ(o->PointAt(i)->kind, PointLine);
  }
  EXPECT_EQ(Objects(), std::vector<ObjectClass*>{o});
}

TEST_F(SharedRoutinesTest, ConvertArcToLineStraightensOnlyAnArcCorner) {
  struct Case {
    const char* name;
    int objectKind;
    std::vector<int> kinds;  // point kinds of the object
    int pick;                // index of the point handed over
    bool converted;
  };
  const Case cases[] = {
      {"corner after its start", ObjectPoly, {PointLine, PointXarc, PointCorner, PointLine}, 2, true},
      {"marker piece", ObjectMarker, {PointXarc, PointCorner, PointLine}, 1, true},
      {"arc start itself", ObjectPoly, {PointLine, PointXarc, PointCorner, PointLine}, 1, false},
      {"corner without its start", ObjectPoly, {PointLine, PointLine, PointCorner, PointLine}, 2, false},
      {"two points only", ObjectPoly, {PointXarc, PointCorner}, 1, false},
      {"text object", ObjectText, {PointXarc, PointCorner, PointLine}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ObjectClass* o = Drawing().NewObject(c.objectKind);
    for (std::size_t i = 0; i < c.kinds.size(); ++i)
      o->AddPoint(static_cast<double>(i), 0, c.kinds[i]);
    // Prompt lines of earlier cases stay in the pane, so each case counts from its own start.
    const std::size_t promptsBefore = PromptLines().size();
    EXPECT_EQ(ConvertArcToLine(o, o->PointAt(c.pick)), c.converted);
    for (std::size_t i = 0; i < c.kinds.size(); ++i) {
      // A conversion changes the picked corner and the arc start just before it. Picking index 2
      // turns points 1 and 2 into line points, and picking index 1 turns points 0 and 1.
      const bool changed = c.converted && (static_cast<int>(i) == c.pick || static_cast<int>(i) == c.pick - 1);
      EXPECT_EQ(o->PointAt(static_cast<int>(i))->kind, changed ? PointLine : c.kinds[i]) << i;
    }
    if (c.converted) {
      ASSERT_EQ(PromptLines().size(), promptsBefore + 1);
      EXPECT_EQ(PromptLines().back(), "Xarc curve converted to line ");
    } else {
      EXPECT_EQ(PromptLines().size(), promptsBefore);
    }
  }
  // A point of another object changes nothing.
  ObjectClass* a = Drawing().NewObject(ObjectPoly);
  // Both objects get identical points, so the refusal can rest only on which object the point
  // belongs to.
  ObjectClass* b = Drawing().NewObject(ObjectPoly);
  for (int k : {PointXarc, PointCorner, PointLine}) {
    a->AddPoint(0, 0, k);
    b->AddPoint(0, 0, k);
  }
  EXPECT_FALSE(ConvertArcToLine(a, b->PointAt(1)));
  EXPECT_EQ(b->PointAt(1)->kind, PointCorner);
}

TEST_F(SharedRoutinesTest, RectStartNeedsTheCurrentLayerOnAndDrawMode) {
  TFunction command("Probe");
  run.Session().Output().ClearLines();  // the start-up banner
  Drawing().Layer(Drawing().currentLayer).on = 1;
  bool error = false;
  RectStart(&command, error);
  EXPECT_FALSE(error);
  EXPECT_TRUE(OutputLines().empty());

  Drawing().Layer(Drawing().currentLayer).on = 0;
  // Now both conditions fail at once, yet a single error about the layer comes out: the layer is
  // checked before the mode.
  run.System().MarkerMode = true;
  RectStart(&command, error);
  EXPECT_TRUE(error);
  ASSERT_EQ(OutputLines().size(), 1u);
  EXPECT_EQ(OutputLines().back(), "error: Turn the current layer on");

  Drawing().Layer(Drawing().currentLayer).on = 1;
  // Cleared by hand so that a true value afterwards must come from this call. With the layer on
  // again and marker mode kept, the mode check is reached.
  error = false;
  RectStart(&command, error);
  EXPECT_TRUE(error);
  ASSERT_EQ(OutputLines().size(), 2u);
  EXPECT_EQ(OutputLines().back(), "error: Use draw mode to draw new objects");
}

}  // namespace
