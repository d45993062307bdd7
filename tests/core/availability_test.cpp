// The command table and the availability test.
#include <gtest/gtest.h>

#include <functional>

#include "core/availability.h"
#include "core/modules.h"
#include "core/services.h"
#include "core/systemimp.h"
#include "model/currentdrawing.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/symbol.h"
#include "model/undo.h"

namespace {

// Builds small drawings that meet or miss one condition at a time and asks the system whether a
// command with that option bit is hidden; the later tests cover the command table and the icon
// lists. The fixture points two globals at its own members before each test and clears them
// afterwards. The system used here counts printer queries and records hidden commands, so the
// tests can see which conditions were asked and which names were turned away. The objects go into
// the drawing inherited from the base fixture.
class RecordingSystem : public SystemImp {
 public:
  using SystemImp::SystemImp;
  bool HasPrinter() override {
    ++printerAsks;
    return printer;
  }
  void HideCommand(const AnsiString& name) override { hidden.push_back(name.str()); }
  bool printer = false;
  int printerAsks = 0;
  std::vector<std::string> hidden;
};

class Availability : public CurrentDrawingTest {
 public:
  using CurrentDrawingTest::drawing;

 protected:
  void SetUp() override {
    CurrentDrawingTest::SetUp();
    TheSystem = &system;
    TheDrawingInterface = &shown;
  }
  // The globals point at members of this fixture, so they are cleared before those members are
  // destroyed. The base fixture is torn down last, mirroring SetUp.
  void TearDown() override {
    UndoData().ClearHistory();
    TheDrawingInterface = nullptr;
    TheSystem = nullptr;
    CurrentDrawingTest::TearDown();
  }
 public:
  // A throwaway command carries the options, so the answer depends only on them and on the state
  // of the system and the drawing, not on the command table.
  bool Hidden(FuncOptions options) {
    TFunction command("C");
    command.Option = options;
    return system.IsCommandHidden(&command);
  }
  // The points follow a parabola: three of them are (0,0), (1,1) and (2,4), so no three lie on one
  // line.
  ObjectClass* Poly(int points = 3, int kind = ObjectPoly) {
    ObjectClass* o = drawing.NewObject(kind);
    for (int i = 0; i < points; ++i) o->AddPoint(i, i * i, PointLine);
    return o;
  }

  // Members are initialized in the order they are declared, so the window must stay above the
  // system that takes it.
  WindowModel window;
  RecordingSystem system{window};
  CoreDrawing shown;
};

TEST_F(Availability, EachConditionHidesOnlyWhenItHolds) {
  struct Case {
    EFuncOptions option;
    std::function<void(Availability&)> hides;   // a drawing where the command is hidden
    std::function<void(Availability&)> allows;  // one where it is not
  };
  auto offLayerPoly = [](Availability& t) {
    ObjectClass* o = t.Poly();
    o->layer = 5;
    t.drawing.Layer(5).on = 0;
  };
  // The hiding drawing is often a near miss, not an empty one: a single arrow for the two-arrow
  // condition, or two points where one point makes a dot.
  const Case cases[] = {
      {fHideNoObj, [](Availability&) {}, [](Availability& t) { t.Poly(); }},
      {fHideNoPlaid, [](Availability& t) { t.Poly(); },
       [](Availability& t) { t.Poly()->AddPlaidPoint(1, 1); }},
      {fHideNoMarker, [](Availability& t) { t.Poly(); },
       [](Availability& t) {
         ObjectClass* m = t.Poly(3, ObjectMarker);
         m->layer = 5;
         t.drawing.Layer(5).on = 0;  // not shown still counts
       }},
      {fHideNoSymbolLib, [](Availability&) {},
       [](Availability& t) { t.drawing.symbols.AddFront(std::make_unique<SymbolClass>("S")); }},
      {fHideNoArrow, [](Availability& t) { t.Poly(); },
       [](Availability& t) { t.Poly()->firstPoint->NewArrow("A", 0, 0); }},
      {fHideNoTwoArrow, [](Availability& t) { t.Poly()->firstPoint->NewArrow("A", 0, 0); },
       [](Availability& t) {
         ObjectClass* o = t.Poly();
         o->firstPoint->NewArrow("A", 0, 0);
         o->firstPoint->next->NewArrow("B", 0, 0);
       }},
      {fHideNoTwoPoly, [](Availability& t) { t.Poly(); },
       [&](Availability& t) {
         // One poly shown and one on a switched-off layer satisfy the two-poly condition, while
         // the same drawing still hides a command that needs two objects. The first counts polys
         // on any layer, the second only shown objects.
         t.Poly();
         offLayerPoly(t);
       }},
      {fHideNoTwoObj, [&](Availability& t) {
         t.Poly();
         offLayerPoly(t);
       },
       [](Availability& t) {
         t.Poly();
         t.drawing.NewObject(ObjectText);
       }},
      {fHideNoPoly, offLayerPoly, [](Availability& t) { t.Poly(3, ObjectMarker); }},
      {fHideNoGroup, [](Availability& t) { t.Poly(); }, [](Availability& t) { t.Poly()->SetGroup(3); }},
      {fHideNoText, [](Availability& t) { t.Poly(); },
       [](Availability& t) { t.drawing.NewObject(ObjectText)->AddPoint(0, 0, PointLine); }},
      {fHideNoNotch, [](Availability& t) { t.Poly(); },
       [](Availability& t) { t.Poly()->firstPoint->SetNotchType(1); }},
      {fHideNoDot, [](Availability& t) { t.Poly(2); }, [](Availability& t) { t.Poly(1); }},
      {fHideNoPrinter, [](Availability& t) { t.system.printer = false; },
       [](Availability& t) { t.system.printer = true; }},
  };
  for (const Case& c : cases) {
    drawing.DeleteAllObjects();
    drawing.symbols.Clear();
    c.hides(*this);
    EXPECT_TRUE(Hidden(OptionBit(c.option))) << "option " << c.option;
    drawing.DeleteAllObjects();
    drawing.symbols.Clear();
    // Some cases switch layer 5 off, and this is not left to the deletion of the objects to undo.
    // Every layer is on again before the allowing drawing is built.
    for (int n = 0; n < LayerCount; ++n) drawing.Layer(n).on = 1;
    c.allows(*this);
    EXPECT_FALSE(Hidden(OptionBit(c.option))) << "option " << c.option;
  }
}

TEST_F(Availability, SymbolConditionNeedsBothMembers) {
  // Either bit alone hides nothing; only the pair forms the condition. An insertion in the drawing
  // or a symbol in its library is then enough to allow the command.
  const FuncOptions both = OptionBit(fHideNoSymbol) | OptionBit(fHideNoPolyOrSymbol);
  EXPECT_TRUE(Hidden(both));
  EXPECT_FALSE(Hidden(OptionBit(fHideNoSymbol)));
  EXPECT_FALSE(Hidden(OptionBit(fHideNoPolyOrSymbol)));
  drawing.NewObject(ObjectInsertion)->AddPoint(0, 0, PointLine);
  EXPECT_FALSE(Hidden(both));
  drawing.DeleteAllObjects();
  drawing.symbols.AddFront(std::make_unique<SymbolClass>("S"));
  EXPECT_FALSE(Hidden(both));  // the drawing has symbols
}

TEST_F(Availability, FlagsThatHideNothing) {
  for (EFuncOptions o : {fNoFlags, fHideArrow, fSelNoXarcCorner, fSelNoDot, fHideNoDigitizer})
    EXPECT_FALSE(Hidden(OptionBit(o))) << o;
}

TEST_F(Availability, UndoAndRedo) {
  EXPECT_TRUE(Hidden(OptionBit(fHideNoUndo)));
  EXPECT_TRUE(Hidden(OptionBit(fHideNoRedo)));
  SetCurrentDrawing(before);
  // Snapshot and Commit make one undo step even though nothing changed between them. Undo moves it
  // to the redo side, so the two answers swap.
  UndoData().Snapshot("X");
  UndoData().Commit();
  EXPECT_FALSE(Hidden(OptionBit(fHideNoUndo)));
  EXPECT_TRUE(Hidden(OptionBit(fHideNoRedo)));
  UndoData().Undo();
  EXPECT_TRUE(Hidden(OptionBit(fHideNoUndo)));
  EXPECT_FALSE(Hidden(OptionBit(fHideNoRedo)));
  SetCurrentDrawing(&drawing);
}

TEST_F(Availability, ConditionsAreAskedInOrder) {
  // No object shown: the first condition decides and the printer is never asked.
  EXPECT_TRUE(Hidden(OptionBit(fHideNoObj) | OptionBit(fHideNoPrinter)));
  EXPECT_EQ(system.printerAsks, 0);
  Poly();
  system.printer = true;
  // The printer is present, so the missing marker object hides the command after one query. Below,
  // the missing plaid point decides before the printer is reached. The order lies in
  // IsCommandHidden, since combining bits with | keeps none.
  EXPECT_TRUE(Hidden(OptionBit(fHideNoPrinter) | OptionBit(fHideNoMarker)));
  EXPECT_EQ(system.printerAsks, 1);
  EXPECT_TRUE(Hidden(OptionBit(fHideNoPlaid) | OptionBit(fHideNoPrinter)));
  EXPECT_EQ(system.printerAsks, 1);
}

TEST_F(Availability, MarkerModeShowsMarkerPiecesAndPreviews) {
  system.MarkerMode = true;
  Poly();
  EXPECT_TRUE(Hidden(OptionBit(fHideNoObj)));
  ObjectClass* preview = Poly();
  // In marker mode the ordinary poly did not count as shown; layer -1 makes this one count.
  preview->layer = -1;
  EXPECT_FALSE(Hidden(OptionBit(fHideNoObj)));
  system.MarkerMode = false;
}

TEST_F(Availability, TableFindsByNameAndTranslatedNameAndRegistersAllowed) {
  CommandModules modules;
  modules.basic.Add("Open");
  TFunction& poly = modules.home.Add("Poly");
  poly.NameLang = "Linie";
  modules.marker.Add("Arrange");
  // The modules are a local of this test, so the pointer set here is reset to null at the end.
  SetCommandModules(&modules);
  system.RegisterCommands();
  ASSERT_EQ(system.CommandTable.size(), 3u);
  EXPECT_EQ(system.CommandTable.front()->Name, "Arrange");  // new entries go to the front
  EXPECT_TRUE(system.IsCommand("poly"));
  EXPECT_TRUE(system.IsCommand("LINIE"));
  EXPECT_TRUE(system.IsCommand("linie"));
  EXPECT_FALSE(system.IsCommand(""));
  EXPECT_EQ(system.FindCommand("pOlY"), &poly);
  EXPECT_EQ(system.FindCommand("LINIE"), &poly);
  // The translated name is compared with the name as given (callers upper-case it first).
  EXPECT_EQ(system.FindCommand("Linie"), nullptr);
  EXPECT_EQ(system.FindCommand(" \t"), nullptr);
  EXPECT_EQ(system.FindCommand("Nothing"), nullptr);

  // Registering again rebuilds the table instead of adding to it: three entries become one. The
  // names not in the list go to HideCommand, in module order.
  system.AllowedCommands = {"OPEN"};
  system.RegisterCommands();
  ASSERT_EQ(system.CommandTable.size(), 1u);
  EXPECT_EQ(system.CommandTable.front()->Name, "Open");
  EXPECT_EQ(system.hidden, (std::vector<std::string>{"Poly", "Arrange"}));
  // A command left out of the table does not start, so nothing reaches the stack.
  system.RunCommand("Poly", false);
  EXPECT_TRUE(system.CommandStack.empty());
  SetCommandModules(nullptr);
}

TEST_F(Availability, IconListsSwitchToTheMarkerList) {
  system.CreateIconLists();
  EXPECT_TRUE(system.IconListsReady);
  EXPECT_NE(system.GetIconList(8), nullptr);
  EXPECT_EQ(system.GetIconList(9), nullptr);
  EXPECT_EQ(system.GetIconList(-1), nullptr);
  system.MarkerMode = true;
  // Marker mode replaces the requested list 7 by list 8, the last valid index; outside that mode
  // the request is taken as given.
  system.ShowIconList(7);
  EXPECT_EQ(system.CurrentIconList, 8);
  system.MarkerMode = false;
  system.ShowIconList(7);
  EXPECT_EQ(system.CurrentIconList, 7);
}

}  // namespace
