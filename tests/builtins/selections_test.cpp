// Grading arrows, plaid points, selections, groups and symbol blocks.
#include <string>
#include <typeinfo>

#include "builtins_util.h"
#include "model/object.h"
#include "model/selectkinds.h"
#include "model/selectsegment.h"
#include "model/symbol.h"

namespace {

// Runs short macros inside the test process and compares their debug lines and error text, then
// looks into the drawing for what the text cannot show. Plain cases are rows of macro, lines and
// error that Families::Check runs one after another; the longer walks call Run themselves and
// inspect objects, groups and symbol blocks. Marks adds a probe built-in and a redraw counter to
// see what deselect redraws. The last test counts the live selections to check that those of a run
// end with it.
struct Case {
  const char* text;
  const char* lines;
  const char* error;
};

class Families : public bt::BuiltinsTest {
 protected:
  // Each row starts on a fresh drawing, so rows do not depend on each other. The drawing of the
  // last row is still there after the call, which GroupNames uses. Lines() joins the debug lines
  // with "|".
  void Check(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) {
      FreshDrawing();
      bt::Outcome out = Run(c->text);
      // A fatal assertion leaves only this function: the rows after a parse error are skipped, but
      // the calling test goes on.
      ASSERT_FALSE(out.parseError) << c->text;
      EXPECT_EQ(out.Lines(), c->lines) << c->text;
      EXPECT_EQ(out.errorText, c->error) << c->text;
    }
  }
  // Takes the row count from the array type, so a table can grow without a count to keep in step.
  template <std::size_t N>
  void Check(const Case (&cases)[N]) {
    Check(cases, cases + N);
  }
  // Counts from 0 in list order and gives null when the drawing has fewer objects; callers here
  // use the result unchecked, so i must be in range.
  ObjectClass* Nth(int i) {
    ObjectClass* o = drawing->firstObject;
    while (o && i--) o = o->next;
    return o;
  }
};

// The break at index 5 changes the offsets from there on: index 4 still gives y 0, while index 9
// gives -1.
TEST_F(Families, DoneWhenMacros) {
  const Case cases[] = {
      {"main() { object o; point p; selection s; double n; o = newobject(\"poly\"); p = addpoint(2, 2, \"line\"); "
       "addpoint(6, 2, \"line\"); addarrow(p, o, 1, 0); arrow_break(p, 5, 2, -1); n = arrow_y(p, 4); debug(n); "
       "n = arrow_y(p, 9); debug(n); plaid_point(o, 7, 8); n = get_plaid_point(o); debug(n); n = getresulty(); "
       "debug(n); s = newselection(\"Point\"); select(s, o, p); n = loop_sel(s); debug(n); }",
       "n = 0|n = -1|n = 1|n = 8|n = 1", ""},
      {"main() { selection s; double n; s = newselection(\"object\"); deselect(s); n = loop_sel(s); }", "",
       "Error on code: loop_sel(s)\nFunction expecting type"},
  };
  Check(cases);
}

// An offset holds from its index until the next break. After addarrow with 0.5 the x at 0 and at
// 23 are both 0.5; arrow_break at 3.9 counts as index 3, so x at 2 stays 0.5, x at 3 becomes 1 and
// y at 23 becomes 2. Index -1 counts as 0 and leaves the break at 3 alone. A second addarrow drops
// the breaks and the name: x at 3 is then 9.
TEST_F(Families, GradingArrows) {
  const Case cases[] = {
      {"main() { object o; point p; double n; string s; o = newobject(\"poly\"); p = addpoint(0, 0, \"line\"); "
       "addarrow(p, o, 0.5, -0.25, \"front\"); n = arrow_x(p, 0); debug(n); n = arrow_x(p, 23); debug(n); "
       "n = arrow_y(p, 12); debug(n); s = get_arrow_name(p); debug(s); n = is_break(p, 0); debug(n); "
       "n = is_break(p, 3); debug(n); arrow_break(p, 3.9, 1, 2); n = arrow_x(p, 2); debug(n); n = arrow_x(p, 3); "
       "debug(n); n = arrow_y(p, 23); debug(n); n = is_break(p, 3); debug(n); "
       "arrow_break(p, -1, 4, 5); n = arrow_x(p, 0); debug(n); n = arrow_x(p, 3); debug(n); "
       "addarrow(p, o, 9, 9); n = is_break(p, 3); debug(n); n = arrow_x(p, 3); debug(n); s = get_arrow_name(p); "
       "debug(s); }",
       "n = 0.5|n = 0.5|n = -0.25|s = front|n = 1|n = 0|n = 0.5|n = 1|n = 2|n = 1|n = 4|n = 1|n = 0|n = 9|s = ", ""},
      // A point without arrow: offsets 0 and no name; a break cannot be set on it.
      {"main() { object o; point p; double n; string s; o = newobject(\"poly\"); p = addpoint(0, 0, \"line\"); "
       "n = arrow_x(p, 3); debug(n); n = arrow_y(p, 3); debug(n); s = get_arrow_name(p); debug(s); "
       "arrow_break(p, 1, 1, 1); }",
       "n = 0|n = 0|s = ", "Error on code: arrow_break(p,1,1,1)\nFunction expecting type"},
      {"main() { object o; point p; o = newobject(\"poly\"); p = addpoint(0, 0, \"line\"); addarrow(p, o, 1); }", "",
       "Error on code: addarrow(p,o,1)\nWrong number of parameters"},
      {"main() { object o; point p; addarrow(p, o, 1, 2); }", "", "Error on code: addarrow(p,o,1,2)\nFunction expecting type"},
  };
  Check(cases);
}

// get_plaid_point returns 1 or 0 and leaves the position for getresultx and getresulty. The polar
// call in the first row sets a result beforehand, to show that a search finding nothing leaves it
// as it was.
TEST_F(Families, PlaidPoints) {
  const Case cases[] = {
      {"main() { object o; double n; o = newobject(\"poly\"); polar(1, 2, 0, 0); n = get_plaid_point(o); debug(n); "
       "n = getresultx(); debug(n); plaid_point(o, 3, 4, 1); n = get_plaid_point(o); debug(n); n = getresultx(); "
       "debug(n); n = getresulty(); debug(n); }",
       "n = 0|n = 1|n = 1|n = 3|n = 4", ""},
      // Three arguments: not current; the first point stands in for a missing current one.
      {"main() { object o; double n; o = newobject(\"poly\"); plaid_point(o, 1, 1, 0); plaid_point(o, 2, 2); "
       "n = get_plaid_point(o); n = getresultx(); debug(n); plaid_point(o, 5, 5, 1); plaid_point(o, 6, 6); "
       "n = get_plaid_point(o); n = getresultx(); debug(n); }",
       "n = 1|n = 5", ""},
      {"main() { object o; o = newobject(\"poly\"); plaid_point(o, 1); }", "",
       "Error on code: plaid_point(o,1)\nWrong number of parameters"},
      {"main() { object o; o = newobject(\"poly\"); Plaid_Point(o, 1, 2, 3, 4); }", "",
       "Error on code: Plaid_Point(o,1,2,3,4)\nToo many parameters for function Plaid_Point"},
  };
  Check(cases);
  FreshDrawing();
  Run("main() { object o; o = newobject(\"poly\"); plaid_point(o, 1, 2); plaid_point(o, 3, 4, 1); }");
  ASSERT_EQ(drawing->firstObject->PlaidCount(), 2);
  // The current point is a plain pointer into the object's own list, so the addresses are
  // compared. The second call made its point current with its last argument 1.
  EXPECT_EQ(drawing->firstObject->currentPlaid, drawing->firstObject->plaidPoints[1].get());
}

// The names are written in mixed case on purpose, as upper and lower case must count the same. The
// whole name has to match: "OBJECTS" is refused.
TEST_F(Families, EveryKindName) {
  struct Kind {
    const char* name;
    // A type_info cannot be copied, so the row holds a reference; the objects typeid refers to
    // live until the program ends.
    const std::type_info& type;
  };
  const Kind kinds[] = {
      {"object", typeid(SelectObj)},          {"Point", typeid(SelectPoint)},
      {"onepoint", typeid(SelectOnePoint)},   {"PLAID", typeid(SelectPlaid)},
      {"OnePlaid", typeid(SelectOnePlaid)},   {"segment", typeid(SelectSegment)},
      {"ONESEGMENT", typeid(SelectOneSegment)}, {"OneObject", typeid(SelectOneObj)},
      {"ONEGROUP", typeid(SelectOneGroup)},   {"onemarker", typeid(SelectOneMarkerPiece)},
  };
  for (const Kind& k : kinds) {
    // The selection is declared outside main so that FindVariable can still reach it once the
    // macro has finished.
    bt::Outcome out = Run(std::string("selection s; main() { s = newselection(\"") + k.name + "\"); }");
    ASSERT_EQ(out.errorText, "") << k.name;
    VarListItemPtr s = program->FindVariable("s");
    ASSERT_TRUE(s && s->values[0]->selection) << k.name;
    // typeid of the dereferenced pointer gives the exact class, so a kind made as a class derived
    // from the expected one would fail too.
    EXPECT_EQ(typeid(*s->values[0]->selection), k.type) << k.name;
  }
  bt::Outcome out = Run("main() { selection s; s = newselection(\"OBJECTS\"); }");
  EXPECT_EQ(out.errorText, "Error on code: newselection(\"OBJECTS\")\nUnknown type");
}

// loop_sel, group, origin_arrange and symbol all move the same position within a selection. A step
// taken by loop_sel therefore decides which entries the next built-in gets.
TEST_F(Families, WalksShareOneCursor) {
  // Opening statements shared by the macros below, which add "main() { " before and the rest
  // after. The objects carry names so that a debug line can tell which one a walk has reached.
  const char* const four =
      "object a; object b; object c; object d; object o; selection s; double n; string t; "
      "a = newobject(\"poly\"); addpoint(-4, 5, \"line\"); b = newobject(\"poly\"); addpoint(6, 1, \"line\"); "
      "addpoint(0, 9, \"line\"); c = newobject(\"poly\"); addpoint(1, 2, \"line\"); d = newobject(\"poly\"); "
      "addpoint(2, 3, \"line\"); name_object(a, \"A\"); name_object(b, \"B\"); name_object(c, \"C\"); "
      "name_object(d, \"D\"); ";
  // One step of the walk: prints the name of the object reached, or "-" when loop_sel returns 0 at
  // the end.
  const std::string walk = "n = loop_sel(s); o = get_sel_obj(); if (n) t = get_object_name(o); else t = \"-\"; debug(t); ";
  // Most recent pick first; past the end 0, then the walk starts again.
  bt::Outcome out = Run(std::string("main() { ") + four + "s = newselection(\"object\"); " + walk +
                        "select(s, a); select(s, b); " + walk + walk + walk + walk + "}");
  EXPECT_EQ(out.errorText, "");
  // The first "-" comes from the still empty selection. After the two picks, B and A follow, then
  // the end, then B again as the walk restarts.
  EXPECT_EQ(out.Lines(), "t = -|t = B|t = A|t = -|t = B");

  // group after two steps of loop_sel takes the two entries left (picked first: A and B).
  FreshDrawing();
  out = Run(std::string("main() { ") + four +
            "s = newselection(\"object\"); select(s, a); select(s, b); select(s, c); select(s, d); "
            "n = loop_sel(s); n = loop_sel(s); group(s); name_group(a, \"pair\"); t = get_group_name(b); debug(t); "
            "t = get_group_name(d); debug(t); n = loop_sel(s); o = get_sel_obj(); t = get_object_name(o); debug(t); }");
  EXPECT_EQ(out.errorText, "");
  // The two steps pass D and C, so group takes B and A. The name given through a is read back
  // through b, and d has none. group ran to the end, so the next loop_sel starts over at D.
  EXPECT_EQ(out.Lines(), "t = pair|t = |t = D");
  EXPECT_EQ(Nth(0)->groupId, Nth(1)->groupId);
  EXPECT_NE(Nth(0)->groupId, 0);
  EXPECT_EQ(Nth(2)->groupId, 0);

  // origin_arrange after one step of loop_sel: the first walk misses the latest pick.
  FreshDrawing();
  out = Run(std::string("main() { ") + four +
            "s = newselection(\"object\"); select(s, a); select(s, b); origin_arrange(s); "
            "select(s, c); n = loop_sel(s); origin_arrange(s); }");
  EXPECT_EQ(out.errorText, "");
  // First call: x from -4 to 6, y from 1 to 9: moved by (4, -1); the second call finds A and B
  // at their new least x and y (0, 0) and moves nothing.
  EXPECT_EQ(Nth(0)->firstPoint->x, 0);
  // A's y of 5 moved by -1; below, B's second point goes from 9 to 8 in the same way.
  EXPECT_EQ(Nth(0)->firstPoint->y, 4);
  EXPECT_EQ(Nth(1)->lastPoint->y, 8);
  EXPECT_EQ(Nth(2)->firstPoint->x, 1);

  // symbol after one step of loop_sel takes the entries left: A and B of C, B, A.
  FreshDrawing();
  out = Run(std::string("main() { ") + four +
            "s = newselection(\"object\"); select(s, a); select(s, b); select(s, c); n = loop_sel(s); "
            "symbol(s, \"K\", 0, 0); n = loop_sel(s); o = get_sel_obj(); t = get_object_name(o); debug(t); }");
  EXPECT_EQ(out.errorText, "");
  EXPECT_EQ(out.Lines(), "t = C");  // the symbol's walk ran to the end
  SymbolClass* block = drawing->FindSymbol("K");
  ASSERT_TRUE(block);
  // C was passed by loop_sel before symbol ran, which leaves two of the three picks for the block.
  ASSERT_EQ(block->ObjectCount(), 2);
  EXPECT_EQ(block->ObjectAt(0)->firstPoint->x, 6);  // in the walk's order, as CreateSymbol: B, then A
  EXPECT_EQ(block->ObjectAt(1)->firstPoint->x, -4);
}

// The objects a, b and c form one group, so picking b alone gives k = 3. The variable e is never
// assigned, and selecting it adds no entry and raises no error.
TEST_F(Families, SelectSpreadsGroupsAndOneKindsTakeMany) {
  bt::Outcome out = Run(
      "main() { object a; object b; object c; object e; selection s; double n; double k; "
      "a = newobject(\"poly\"); b = newobject(\"poly\"); c = newobject(\"poly\"); "
      "s = newselection(\"object\"); select(s, a); select(s, b); select(s, c); group(s); deselect(s); "
      "s = newselection(\"object\"); select(s, b); select(s, e); k = 0; n = loop_sel(s); while (n) { k = k + 1; "
      "n = loop_sel(s); } debug(k); s = newselection(\"ONEOBJECT\"); select(s, a, e); select(s, c); k = 0; "
      "n = loop_sel(s); while (n) { k = k + 1; n = loop_sel(s); } debug(k); }");
  EXPECT_EQ(out.errorText, "");
  // A "ONEOBJECT" selection holds the whole group of a; c, already held, adds nothing.
  EXPECT_EQ(out.Lines(), "k = 3|k = 3");
  // The selection alone is not enough: select needs at least one object after it.
  out = Run("main() { selection s; s = newselection(\"object\"); select(s); }");
  EXPECT_EQ(out.errorText, "Error on code: select(s)\nWrong number of parameters");
}

// Naming the group of an object that is in no group, or of an unset object, does nothing and
// raises no error; the name reads back empty.
TEST_F(Families, GroupNames) {
  const Case cases[] = {
      {"main() { object o; object e; string t; o = newobject(\"poly\"); name_group(o, \"x\"); t = get_group_name(o); "
       "debug(t); name_group(e, \"x\"); t = get_group_name(e); debug(t); }",
       "t = |t = ", ""},
      // An empty selection still makes its group record.
      {"main() { selection s; s = newselection(\"object\"); group(s); }", "", ""},
  };
  Check(cases);
  // Check makes a new drawing for each row, so this record comes from the last row alone, the one
  // grouping an empty selection.
  EXPECT_EQ(drawing->groups.size(), 1u);
}

// block_loaded gives 0 before the block exists and 1 after it; "b" is not found, so case counts in
// block names. The final loop_sel returns 1 because making a symbol leaves the selection usable
// with its pick.
TEST_F(Families, SymbolBlocks) {
  bt::Outcome out = Run(
      "main() { object o; point p; selection s; double n; o = newobject(\"poly\"); p = addpoint(5, 5, \"line\"); "
      "addarrow(p, o, 1, 1); n = block_loaded(\"B\"); debug(n); s = newselection(\"object\"); select(s, o); "
      "symbol(s, \"B\", 2, 3); n = block_loaded(\"B\"); debug(n); n = block_loaded(\"b\"); debug(n); "
      "symbol(s, \"B\", 0, 0); n = loop_sel(s); debug(n); }");
  EXPECT_EQ(out.errorText, "");
  EXPECT_EQ(out.Lines(), "n = 0|n = 1|n = 0|n = 1");
  ASSERT_EQ(drawing->symbols.Count(), 1);  // the second call replaced the block
  SymbolClass* block = drawing->FindSymbol("B");
  ASSERT_TRUE(block);
  ObjectClass* copy = block->firstObject;
  ASSERT_TRUE(copy && copy->firstPoint);
  EXPECT_EQ(copy->firstPoint->x, 5);  // base point 0, 0 the second time
  // The block holds copies made without the grading arrow, while the original object keeps both
  // its place and its arrow.
  EXPECT_FALSE(copy->firstPoint->HasArrow());
  EXPECT_EQ(Nth(0)->firstPoint->x, 5);
  EXPECT_TRUE(Nth(0)->firstPoint->HasArrow());
}

// After deselect or erase the variable no longer passes as a selection, so the next built-in given
// it stops with a type error. In the last row the undeclared n shows that the run got past select
// with an unset object: the error comes from n, not from select.
TEST_F(Families, DeletedSelectionsAndEmptyObjects) {
  const Case cases[] = {
      {"main() { selection s; s = newselection(\"object\"); deselect(s); deselect(s); }", "",
       "Error on code: deselect(s)\nFunction expecting type"},
      {"main() { selection s; group(s); }", "", "Error on code: group(s)\nFunction expecting type"},
      {"main() { object o; selection s; o = newobject(\"poly\"); s = newselection(\"object\"); select(s, o); erase(s); "
       "select(s, o); }",
       "", "Error on code: select(s,o)\nFunction expecting type"},
      {"main() { object o; selection s; s = newselection(\"object\"); select(s, o); n = 1; }", "",
       "Error on code: n\nVariable n not found"},
  };
  Check(cases);
}

}  // namespace

namespace {

// probe_mark(s): marks every pick of the selection as the window marks a user's picks.
void MarkProbe(ParseMacro&, Symbol*, const GenericVarPtr&, const ParamTypePtr& r) {
  // Reads the selection without a check, so the macro must pass one that is still alive.
  for (const SelectEntry& e : r->values[0]->selection->Entries()) e.object->SetMode(0);
}

// The standard built-ins go in first, since the macros that call the probe also need newobject,
// select and deselect.
void FillWithMarkProbe(FuncListType& table) {
  FillBuiltinTable(table);
  FuncListItem f;
  f.name = "probe_mark";
  f.handler = MarkProbe;
  AddBuiltinParameter(f, kTypeSelection, "S");
  table.Add(f);
}

// Fixture for what deselect redraws. The counter is installed as the run command, and the fixture
// keeps its own pointer to it so that the tests can read the count.
class Marks : public bt::BuiltinsTest {
 protected:
  void SetUp() override {
    BuiltinsTest::SetUp();
    SetBuiltinTableFiller(FillWithMarkProbe);
    counter = std::make_shared<bt::RedrawCounter>();
    runCommand = counter;
  }
  std::shared_ptr<bt::RedrawCounter> counter;
};

// Two runs on one drawing, with one counter adding up over both. The first picks two objects that
// nobody marked, and deselect redraws neither. The second marks its single pick through the probe,
// and deselect clears the mark and redraws once, so the count goes from 0 to 1.
TEST_F(Marks, SelectMarksNothingAndDeselectRedrawsOnlyMarkedPicks) {
  bt::Outcome out = Run(
      "main() { object a; object b; selection s; a = newobject(\"poly\"); b = newobject(\"poly\"); "
      "s = newselection(\"object\"); select(s, a); select(s, b); deselect(s); }");
  ASSERT_EQ(out.errorText, "");
  EXPECT_EQ(drawing->firstObject->drawState & DrawModeBits, 0u);
  EXPECT_EQ(counter->redraws, 0);
  // No fresh drawing is made in between, so first_obj finds the object that the first run created.
  out = Run("main() { object a; selection s; a = first_obj(); s = newselection(\"object\"); select(s, a); "
            "probe_mark(s); deselect(s); }");
  ASSERT_EQ(out.errorText, "");
  EXPECT_EQ(drawing->firstObject->drawState & DrawModeBits, 0u);
  EXPECT_EQ(counter->redraws, 1);
}

}  // namespace

namespace {

// Counts the selections alive (every selection watches the drawing's items).
class SelectionCount : public ItemWatcher {
 public:
  // The cast is null for watchers that are no selections, and the comparison adds 0 for those and
  // 1 for the rest.
  static int Alive() {
    int n = 0;
    ForEachWatcher([&n](ItemWatcher* w) { n += dynamic_cast<SelectType*>(w) != nullptr; });
    return n;
  }
};

// A selection lives until its run ends, not until main returns. Starting another run and calling
// EndBuiltinRun are the two ways checked here.
TEST_F(Families, SelectionsLeftByARunGoWithIt) {
  // Comparing against a starting count keeps selections made elsewhere in the process from
  // upsetting the result.
  const int before = SelectionCount::Alive();
  Run("main() { selection s; selection t; s = newselection(\"object\"); t = newselection(\"point\"); "
      "deselect(t); }");
  // deselect removed t at once, so only s is left from the two.
  EXPECT_EQ(SelectionCount::Alive(), before + 1);
  // The next program start on the thread ends the run before.
  Run("main() { }");
  EXPECT_EQ(SelectionCount::Alive(), before);
  Run("main() { selection s; s = newselection(\"object\"); }");
  EndBuiltinRun();
  EXPECT_EQ(SelectionCount::Alive(), before);
}

}  // namespace
