// Drawing settings, marker area, commands with their queued inputs, and the user's answers to
// prompts, lists, entry dialogs and picture forms, each served by a recording stand-in.
#include <deque>
#include <string>
#include <vector>

#include "builtins_util.h"
#include "macro/borlandsystem.h"
#include "macro/macrointerface.h"
#include "model/object.h"

namespace {

// Records what reaches the editor as "NAME ARGS" entries.
struct Calls {
  // One list is shared by the system, graphics and command fakes, so the expected text also pins
  // the order of calls across the three services.
  std::vector<std::string> list;
  void Add(const std::string& s) { list.push_back(s); }
  // Joins the entries with "|" in call order; two entries "refresh" and "journal hidden" give
  // "refresh|journal hidden". No call at all gives "", which is how a case states that nothing
  // reached the editor.
  std::string Text() const {
    std::string out;
    for (const std::string& s : list) out += (out.empty() ? "" : "|") + s;
    return out;
  }
};

// Formats through FloatToStr so that whole numbers carry no decimals: origin(1, -2) is recorded as
// "origin 1 -2" and scale(2.5) as "scale 2.5".
std::string Num(double x) { return AnsiString(FloatToStr(x)).str(); }

class FakeSystem : public MacroSystemInterface {
 public:
  explicit FakeSystem(Calls& c) : calls(c) {}
  // The fixed 1 stands for a loaded table; the macro gets it back as the result of measure_table,
  // hence "n = 1" in the Dialogs case.
  int MeasureTable(ParseMacro&, const AnsiString& name) override {
    calls.Add("table " + name.str());
    return 1;
  }
  bool UnitMode() override { return metric; }
  // The two coordinates differ in size and sign, so a getresultx and getresulty that were swapped
  // or lost the sign would show up as something else than 3 and -4.5.
  void PromptPoint(const AnsiString& prompt, double& x, double& y) override {
    calls.Add("point " + prompt.str());
    x = 3;
    y = -4.5;
  }
  // Both printer calls leave the same bare entry without arguments; the expected "printer|printer"
  // proves two calls but not which came first.
  void PrinterArea(bool) override { calls.Add("printer"); }
  void PrinterOrigin(double, double) override { calls.Add("printer"); }
  void UserSelection(SelectType* s) override { calls.Add(s ? "usersel" : "usersel none"); }
  // Besides recording the call it keeps the state, because get_markerarea is answered from it: 0
  // before marker_area("On") and 1 after. Check does not reset it, so a later case of the same
  // test starts with what an earlier one left.
  void SetMarkerArea(bool on) override {
    calls.Add(std::string("marker ") + (on ? "on" : "off"));
    markerArea = on;
  }
  bool MarkerArea() override { return markerArea; }
  // Any change here must be matched by the get_language line in CommandsAndQueue, which expects 2.
  int LanguageIndex() override { return 2; }
  void SetGrid(bool on) override { calls.Add(std::string("grid ") + (on ? "on" : "off")); }
  void SetViewOrigin(double x, double y) override { calls.Add("origin " + Num(x) + " " + Num(y)); }
  void SetViewScale(double s) override { calls.Add("scale " + Num(s)); }
  void JournalText(const AnsiString& t) override { calls.Add("journal " + t.str()); }

  Calls& calls;
  // Set directly by a test, since no macro call here changes it; false reads as 0 from unit_mode
  // and true as 1.
  bool metric = false;
  bool markerArea = false;
};

// Queued inputs and commands; a command named MAKE adds a poly line of one point, one named
// CANCEL is cancelled. The result selection is the landed one, against the snapshot taken here.
class FakeCommands : public BorlandRunCommand {
 public:
  explicit FakeCommands(Calls& c) : calls(c) {}
  // Reached by both refresh_drawing() and test(), which is why that case expects "refresh" twice.
  void Refresh() override { calls.Add("refresh"); }
  void PushNumber(double x) override { calls.Add("num " + Num(x)); }
  void PushPoint(double x, double y) override { calls.Add("pt " + Num(x) + " " + Num(y)); }
  void PushSelection(SelectType* s) override { calls.Add(s ? "sel" : "sel none"); }
  void PushUserInput() override { calls.Add("user"); }
  // The order matters. The call is recorded first, so a cancelled command still appears in the
  // list. The snapshot comes before the drawing changes, so an object added by MAKE is missing
  // from it and counts as a result; taken afterwards, it would hide that object. A command that
  // adds nothing, such as NONE, still renews the snapshot and so empties the result.
  void RunCommand(const AnsiString& name) override {
    calls.Add("run " + name.str());
    TheMacroInterface().snapshot = CurrentDrawing()->Clone();
    // The counter goes into y, which tells the lines apart: the first MAKE puts its point at (5,
    // 1), the second at (5, 2). ResultSelection reads y back as 2 to prove it got the second one.
    if (name == "MAKE") CurrentDrawing()->NewObject(ObjectPoly)->AddPoint(5, static_cast<double>(++made), 0);
    // The exception leaves through the built-in that called the command, and its text becomes the
    // error text of the run.
    if (name == "CANCEL") throw ParserException("Macro Parsing Error: User Cancel");
  }
  Calls& calls;
  int made = 0;
};

// Answers in turn from its script; an exhausted script cancels.
class ScriptedGraphics : public bt::PromptLog {
 public:
  explicit ScriptedGraphics(Calls& c) : calls(c) {}
  void Message(const AnsiString& t) override { calls.Add("message " + t.str()); }
  // The title is recorded before the colon and the entries after it. For pop_up("Sleeve", "Short",
  // "Long") the first text arrives as both title and entry 0, so the answer 1 means "Short".
  int ChooseFromList(const AnsiString& title, const std::vector<AnsiString>& entries) override {
    std::string s = "list " + title.str() + ":";
    for (const AnsiString& e : entries) s += " " + e.str();
    calls.Add(s);
    return Next();
  }
  // Overwrites the values in place, one scripted text for each, in order. A script that is not
  // empty must hold at least as many texts as there are values, because the queue is tested only
  // once, before the loop.
  bool InputFields(const AnsiString& title, const std::vector<AnsiString>& labels,
                   std::vector<AnsiString>& values) override {
    std::string s = "fields " + title.str() + ":";
    for (std::size_t i = 0; i < labels.size(); ++i) s += " " + labels[i].str() + "=" + values[i].str();
    calls.Add(s);
    // Tested after the recording, so a cancelled form still leaves its entry with the values it
    // was opened with.
    if (texts.empty()) return false;
    for (AnsiString& v : values) {
      v = AnsiString(texts.front());
      texts.pop_front();
    }
    return true;
  }
  int RunPictureChoice(const AnsiString& b) override {
    calls.Add("pict " + b.str());
    return Next();
  }
  int RunPictureChoice(const AnsiString& a, const AnsiString& b) override {
    calls.Add("pict " + a.str() + " " + b.str());
    return Next();
  }
  // Draws from the same queue as the picture choices. With answers {0, 1, 0, -1} the run_pict
  // calls take the first, second and fourth, and get_pict_result takes the third.
  int PictResult() override { return Next(); }
  void StartPictDialog(const AnsiString& t) override { calls.Add("title " + t.str()); }
  void AddPictItem(const AnsiString& l, const AnsiString& f) override { calls.Add("item " + l.str() + " " + f.str()); }
  void StartPictureInput(const AnsiString& t) override { calls.Add("input " + t.str()); }
  // Records the number the row starts with and keeps the variable itself, so that RunPictureInput
  // can write to it later.
  void AddPictureInput(const AnsiString& l, const GenericVarPtr& v, double n, const AnsiString& f) override {
    calls.Add("row " + l.str() + " " + Num(n) + " " + f.str());
    rows.push_back(v);
  }
  // Every bound value receives 7.
  bool RunPictureInput() override {
    // Only 1 accepts the form; 0 cancels it, and so does the -1 of an empty queue. The choice
    // functions differ: there 0 is a valid pick.
    const bool ok = Next() == 1;
    if (ok)
      for (const GenericVarPtr& v : rows) v->AssignDouble(7);
    // Cleared on cancel too, otherwise the next form would also write 7 into the variables of this
    // one.
    rows.clear();
    return ok;
  }
  // Takes the oldest answer. The -1 for an empty queue makes a case that asks more often than it
  // scripted end as a cancel instead of reading past the end.
  int Next() {
    if (answers.empty()) return -1;
    const int a = answers.front();
    answers.pop_front();
    return a;
  }

  Calls& calls;
  std::deque<int> answers;
  std::deque<std::string> texts;
  std::vector<GenericVarPtr> rows;
};

// The last two members have defaults, so a case without user input stops after error. Texts come
// after answers, so a case with texts alone passes {} for the answers.
struct Case {
  const char* text;
  const char* lines;   // debug lines joined by "|"
  const char* calls;   // what reached the editor
  // The full error text of the run; "" demands that the macro reached its end without an error.
  const char* error;
  std::vector<int> answers = {};
  std::vector<std::string> texts = {};
};

class EditorBuiltins : public bt::BuiltinsTest {
 protected:
  void SetUp() override {
    bt::BuiltinsTest::SetUp();
    fakeSystem = std::make_shared<FakeSystem>(calls);
    fakeGraphics = std::make_shared<ScriptedGraphics>(calls);
    fakeCommands = std::make_shared<FakeCommands>(calls);
    system = fakeSystem;
    graphics = fakeGraphics;
    runCommand = fakeCommands;
  }
  void TearDown() override {
    // The macro interface is reached through a global function and outlives the fixture; a
    // snapshot left in it would change what the next test sees as made by a command.
    TheMacroInterface().snapshot.reset();
    bt::BuiltinsTest::TearDown();
  }
  template <std::size_t N>
  void Check(const Case (&cases)[N]) {
    for (const Case& c : cases) {
      // Layers, current color, line style and objects live in the drawing, so a new one keeps the
      // cases independent of their order.
      FreshDrawing();
      // With no snapshot all objects count as results, which the first ResultSelection case relies
      // on.
      TheMacroInterface().snapshot.reset();
      calls.list.clear();
      // Assigning replaces the queues, so answers an earlier case did not use cannot feed this
      // one.
      fakeGraphics->answers.assign(c.answers.begin(), c.answers.end());
      fakeGraphics->texts.assign(c.texts.begin(), c.texts.end());
      bt::Outcome out = Run(c.text);
      // A parse error leaves nothing to compare and ends the whole table; the mismatches below are
      // reported and the next case still runs.
      ASSERT_FALSE(out.parseError) << c.text;
      EXPECT_EQ(out.Lines(), c.lines) << c.text;
      EXPECT_EQ(calls.Text(), c.calls) << c.text;
      EXPECT_EQ(out.errorText, c.error) << c.text;
    }
  }

  Calls calls;
  // Kept under their own types, so that tests can reach members the interfaces lack, such as
  // metric, answers and texts.
  std::shared_ptr<FakeSystem> fakeSystem;
  std::shared_ptr<ScriptedGraphics> fakeGraphics;
  std::shared_ptr<FakeCommands> fakeCommands;
};

// The text for cancelled commands, entry forms and picture forms. A cancelled pop_up ends with
// "User Cancelled" instead, so its case spells the text out.
const char* const kCancel = "Macro Parsing Error: User Cancel";

// Text arguments differ in how they treat case: "On" and "on" both switch on, while "1" and "yes"
// count as off; "dashed_line" in lower case is not recognized and leaves SOLID_LINE. Layer number
// -1 addresses layer 0.
TEST_F(EditorBuiltins, LayersAndStyle) {
  const Case cases[] = {
      {"main() { string s; colortype c; double n; set_layer(5, \"On\", \"Back\", \"GREEN\"); s = get_layer_name(5); "
       "debug(s); c = get_layer_color(5); debug(c); set_layer(-1, \"yes\", \"Zero\", \"BLUE\"); s = get_layer_name(0); "
       "debug(s); marker_fabric(\"Denim\"); s = get_marker_fabric(); debug(s); n = unit_mode(); debug(n); }",
       "s = Back|c = GREEN|s = Zero|s = Denim|n = 0", "", ""},
      // Objects made after color take it; those made before keep theirs.
      {"main() { object a; object b; colortype c; a = newobject(\"poly\"); color(\"RED\"); b = newobject(\"poly\"); "
       "c = get_color(); debug(c); c = get_obj_color(b); debug(c); c = get_obj_color(a); debug(c); }",
       "c = RED|c = RED|c = USELAYERCOLOR", "", ""},
      {"main() { string s; line(\"dashed_line\"); s = get_line(); debug(s); line(\"DASHED_LINE\"); s = get_line(); "
       "debug(s); }",
       "s = SOLID_LINE|s = DASHED_LINE", "", ""},
      // Layer 2.9 is layer 2; layers outside -1 to 23 are ignored and read as neutral values.
      {"main() { string s; colortype c; double n; name_layer(2.9, \"Two\"); s = get_layer_name(2); debug(s); "
       "name_layer(24, \"X\"); set_layer(-2, \"ON\", \"Y\", \"RED\"); color_layer(99, \"RED\"); "
       "set_layer_cutratio(-7, 4); s = get_layer_name(30); debug(s); c = get_layer_color(-5); debug(c); "
       "set_layer_cutratio(1, 2.7); n = get_layer_cutratio(1); debug(n); n = get_layer_cutratio(99); debug(n); "
       "color_layer(1, \"BLUE\"); c = get_layer_color(1); debug(c); }",
       "s = Two|s = |c = USELAYERCOLOR|n = 2|n = 0|c = BLUE", "", ""},
      {"main() { lock_layer(); }", "", "", "Error on code: lock_layer()\nWrong number of parameters"},
      {"main() { grid(\"On\"); grid(\"1\"); scale(2.5); origin(1, -2); marker_area(\"on\"); marker_area(\"OFF\"); }", "",
       "grid on|grid off|scale 2.5|origin 1 -2|marker on|marker off", ""},
  };
  Check(cases);
}

// Reads the flags straight from the drawing. Run does not replace the drawing, so settings carry
// over from one call to the next within this test.
TEST_F(EditorBuiltins, LayerFlagsAndLocks) {
  Run("main() { set_layer(3, \"on\", \"Front\", \"USELAYERCOLOR\"); set_layer(4, \"yes\", \"Back\", \"RED\"); }");
  EXPECT_EQ(drawing->Layer(3).on, 1);
  EXPECT_EQ(drawing->Layer(3).name.str(), "Front");
  EXPECT_EQ(drawing->Layer(4).on, 0);
  // With the layer alone the call locks; a second argument of 0 unlocks and any other value tried
  // here locks. The 0 in third place of lock_layer(5, 1, 0) does not unlock.
  const struct {
    const char* call;
    int locked;
  } locks[] = {{"lock_layer(5);", 1}, {"lock_layer(5, 1, 0);", 1}, {"lock_layer(5, 0);", 0}, {"lock_layer(5, 2);", 1}};
  for (const auto& l : locks) {
    // Starts from the opposite state, so a call that does nothing fails the check.
    drawing->Layer(5).locked = l.locked ? 0 : 1;
    bt::Outcome out = Run(std::string("main() { ") + l.call + " }");
    EXPECT_EQ(out.errorText, "") << l.call;
    EXPECT_EQ(drawing->Layer(5).locked != 0, l.locked != 0) << l.call;
  }
  // Layer 0 starts unlocked to show that numbers out of range, 40 and -3, are dropped and do not
  // land on it.
  drawing->Layer(0).locked = 0;
  Run("main() { lock_layer(40); lock_layer(-3, 1); }");
  EXPECT_EQ(drawing->Layer(0).locked, 0);
}

TEST_F(EditorBuiltins, MarkerArea) {
  const Case cases[] = {
      {"main() { string s; double n; s = get_marker_style(); debug(s); s = get_marker_fabric(); debug(s); "
       "n = get_marker_width(); debug(n); marker_width(-5); n = get_marker_width(); debug(n); marker_style(\"\"); "
       "s = get_marker_style(); debug(s); n = get_markerarea(); debug(n); marker_area(\"On\"); n = get_markerarea(); "
       "debug(n); }",
       "s = Style name|s = Fabric name|n = 36|n = -5|s = |n = 0|n = 1", "marker on", ""},
      // The origins and the printer take their arguments and change nothing.
      {"main() { double n; n = 4; marker_origin(1, 2); get_marker_origin(); debug(n); printer_origin(1, 2); "
       "printer_area(\"ON\"); }",
       "n = 4", "printer|printer", ""},
  };
  Check(cases);
  // The range is tested before the fraction is cut: 1.5 goes to note 1, but 2.5 does not overwrite
  // note 2 and -0.5 does not reach note 0, which keeps its initial blank. Only 0 to 2 are
  // accepted.
  Run("main() { marker_notes(1.5, \"one\"); marker_notes(2, \"two\"); marker_notes(2.5, \"x\"); "
      "marker_notes(-0.5, \"y\"); marker_notes(3, \"z\"); }");
  EXPECT_EQ(drawing->markerArea.notes[0].str(), " ");
  EXPECT_EQ(drawing->markerArea.notes[1].str(), "one");
  EXPECT_EQ(drawing->markerArea.notes[2].str(), "two");
}

// The debug cases show how a label is made: the argument's source without spaces and without its
// outer quotes, so "a" + "b" is labelled a"+"b. A third argument of var_push is ignored, even an
// undeclared name.
TEST_F(EditorBuiltins, CommandsAndQueue) {
  const Case cases[] = {
      {"main() { var_push(3); var_push(3, 4); var_push(1, 2, nosuch); user_input(); run_command(\"PMOVE\"); }", "",
       "num 3|pt 3 4|pt 1 2|user|run PMOVE", ""},
      {"main() { var_push(); }", "", "", "Error on code: var_push()\nWrong number of parameters"},
      {"main() { selection s; s = newselection(\"object\"); sel_push(s); get_user_selection(s); deselect(s); "
       "sel_push(s); }",
       "", "sel|usersel", "Error on code: sel_push(s)\nFunction expecting type"},
      // A cancelled command stops the run as a cancel: nothing after it runs.
      {"main() { double n; n = 3.25; run_command(\"CANCEL\"); debug(n); }", "", "run CANCEL", kCancel},
      {"main() { double n; n = version(); debug(n); n = get_language(); debug(n); n = is_function(\"SQRT\"); "
       "debug(n); n = is_function(\"marker_origin\"); debug(n); n = is_function(\"helper\"); debug(n); "
       "refresh_drawing(); test(); macsmith_write(\"hidden\"); } helper() { }",
       "n = 7.5|n = 2|n = 1|n = 1|n = 0", "refresh|refresh|journal hidden", ""},
      {"main() { debug(\"a\" + \"b\"); debug( \"abc\" ); }", "a\"+\"b = ab|abc = abc", "", ""},
  };
  Check(cases);
  fakeSystem->metric = true;
  EXPECT_EQ(Run("main() { double n; n = unit_mode(); debug(n); }").Lines(), "n = 1");
}

// Once loop_sel has returned 0 the next call starts over, so the single call after the counting
// loop lands on the first object again, the one get_sel_obj then returns.
TEST_F(EditorBuiltins, ResultSelection) {
  const Case cases[] = {
      // Before any command every object counts as made.
      {"main() { selection s; double n; newobject(\"poly\"); newobject(\"text\", \"t\"); s = newselection(\"object\"); "
       "get_result_selection(s); n = 0; while (loop_sel(s)) n = n + 1; debug(n); }",
       "n = 2", "", ""},
      // After commands: only what the last one made.
      {"main() { selection s; double n; object o; newobject(\"poly\"); addpoint(0, 9, \"line\"); run_command(\"MAKE\"); run_command(\"MAKE\"); "
       "s = newselection(\"object\"); get_result_selection(s); n = 0; while (loop_sel(s)) n = n + 1; debug(n); "
       "loop_sel(s); o = get_sel_obj(); n = pointy(first_point(o)); debug(n); run_command(\"NONE\"); "
       "s = newselection(\"object\"); get_result_selection(s); n = loop_sel(s); debug(n); }",
       "n = 1|n = 2|n = 0", "run MAKE|run MAKE|run NONE", ""},
  };
  Check(cases);
}

// Values typed into a form are converted to the type of the bound variable: the color c receives
// "3", and c + 1 then gives 4. In picture rows chest[2.9] binds chest[2], so the accepted form's 7
// lands there and chest[0] stays 0.
TEST_F(EditorBuiltins, Dialogs) {
  const Case cases[] = {
      {"main() { double r; r = pop_up(\"Sleeve\", \"Short\", \"Long\"); debug(r); }", "r = 1",
       "list Sleeve: Sleeve Short Long", "", {1}},
      {"main() { double r; r = pop_up(\"Sleeve\", \"Short\"); debug(r); }", "", "list Sleeve: Sleeve Short",
       "Macro Parsing Error: User Cancelled", {-1}},
      {"main() { pop_up(); }", "", "", "Error on code: pop_up()\nWrong number of parameters"},
      {"main() { string s; double w; colortype c; double a[3]; s = \"old\"; w = 1; c = \"RED\"; "
       "dialog_box(\"Sizes\", \"Name\", s, \"Width\", w, \"C\", c, \"A\", a[2]); debug(s); debug(w); "
       "w = c + 1; debug(w); w = a[2]; debug(w); }",
       "s = Front|w = 12.5|w = 4|w = 9", "fields Sizes: Name=old Width=1 C=RED A=0", "", {},
       {"Front", "12.5", "3", "9"}},
      {"main() { string s; dialog_box(\"Sizes\", \"Name\", s); debug(s); }", "", "fields Sizes: Name=", kCancel},
      {"main() { string s; dialog_box(\"Sizes\", \"Name\"); }", "", "",
       "Error on code: dialog_box(\"Sizes\",\"Name\")\nWrong number of parameters"},
      {"main() { dialog_box(\"Hello\"); debug(\"on\"); }", "on = on", "message Hello", ""},
      {"main() { double r; start_pict_dialog(\"Collar\"); add_pict_item(\"Flat\", \"flat.bmp\"); r = run_pict(\"OK\"); "
       "debug(r); r = run_pict(\"Back\", \"Next\"); debug(r); r = get_pict_result(); debug(r); r = run_pict(\"OK\"); }",
       "r = 0|r = 1|r = 0", "title Collar|item Flat flat.bmp|pict OK|pict Back Next|pict OK", kCancel, {0, 1, 0, -1}},
      {"main() { run_pict(); }", "", "", "Error on code: run_pict()\nWrong number of parameters"},
      {"main() { double r; r = get_pict_result(); }", "", "", kCancel, {-1}},
      // Rows bind plain variables to element 0 and array elements to the truncated index.
      {"main() { double chest[3]; double w; chest[2] = 2; w = 5; start_picture_input(\"Body\"); "
       "add_picture_input(\"Chest\", chest[2.9], \"c.bmp\"); add_picture_input(\"Waist\", w, \"w.bmp\"); "
       "run_picture_input(); debug(chest[2]); debug(chest[0]); debug(w); }",
       "chest[2] = 7|chest[0] = 0|w = 7", "input Body|row Chest 2 c.bmp|row Waist 5 w.bmp", "", {1}},
      {"main() { double w; add_picture_input(\"W\", w); }", "", "",
       "Error on code: add_picture_input(\"W\",w)\nWrong number of parameters"},
      {"main() { run_picture_input(); }", "", "", kCancel, {0}},
      {"main() { double x; double n; prompt(\"Where\"); prompt_point(\"Click\"); x = getresultx(); debug(x); "
       "x = getresulty(); debug(x); n = measure_table(\"Misses\"); debug(n); }",
       "Where|x = 3|x = -4.5|n = 1", "point Click|table Misses", ""},
  };
  Check(cases);
}

}  // namespace
