// The declaration table of the five command modules, checked against the commands' own
// declaration tables.
#include "commands/declarations.h"
#include "commands/modulebuild.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace {

// Works on a copy and folds it to upper case, so that names can be compared regardless of case.
// The cast to unsigned char is needed because toupper is undefined for negative char values.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Selection steps of each flow: 1, 2 or 3 selection kinds are needed.
int SelectionSteps(std::string_view flow) {
  // The two exact names must be tested before the prefixes, as both begin with "rSel" and would
  // otherwise count as one step. "rSelMoveMoveMove" and "fSelMove" give 1, and "fMove" gives 0.
  if (flow == "rSelSel") return 2;
  if (flow == "rSelSelSel") return 3;
  // "fResize" is listed by name because it has a selection step that its name doesn't show.
  if (flow.starts_with("fSel") || flow.starts_with("rSel") || flow == "fResize") return 1;
  return 0;
}

// The total and the counts per module must agree: 50 + 31 + 37 + 22 + 21 = 161. Adding or removing
// a row means changing both the total and its module's count.
TEST(CommandDeclarations, ModulesInCreationOrderWithTheirCounts) {
  const auto& table = CommandDeclarations();
  EXPECT_EQ(table.size(), 161u);
  std::map<std::string, int> counts;
  int lastModule = 0;
  for (const CommandDeclaration& d : table) {
    // The position in the list of module names serves as the creation order; a negative index
    // means the module is unknown.
    const int m = NameIndex(CommandModuleNames(), d.module);
    ASSERT_GE(m, 0) << d.name << " on " << d.module;
    // An equal index continues the current group and a higher one starts a later module. Only a
    // step back fails, which is what a row placed in the wrong group would cause.
    EXPECT_GE(m, lastModule) << d.name << ": rows are grouped by module in creation order";
    lastModule = m;
    ++counts[d.module];
  }
  const std::map<std::string, int> expected = {{kBasicModule, 50},
                                                {kDeluxeModule, 31},
                                                {kHomeModule, 37},
                                                {kExpertModule, 22},
                                                {kMarkerModule, 21}};
  // Comparing whole maps also catches a module that has rows but isn't expected.
  EXPECT_EQ(counts, expected);
}

TEST(CommandDeclarations, EachNameOnceAndGradeOnTheExpertModule) {
  // Names are folded before they are collected, so two that differ only in case count as
  // duplicates. That matches the lookup, which finds Grade when asked for "grade".
  std::set<std::string> seen;
  for (const CommandDeclaration& d : CommandDeclarations())
    EXPECT_TRUE(seen.insert(Upper(d.name)).second) << d.name << " declared twice";
  const CommandDeclaration* grade = FindDeclaration("grade");
  // Stops the test here, because the next checks read through the pointer.
  ASSERT_NE(grade, nullptr);
  EXPECT_STREQ(grade->module, kExpertModule);
  EXPECT_EQ(grade->Handler("OnSelOne"), "GradeSelOne");
  // An unknown name and an empty one both give null, so callers must test the result.
  EXPECT_EQ(FindDeclaration("NoSuchCommand"), nullptr);
  EXPECT_EQ(FindDeclaration(""), nullptr);
}

// Every name in a row is one the driver knows, and every selection step of a flow has a kind.
TEST(CommandDeclarations, RowsUseKnownNamesAndGiveEverySelectionStepAKind) {
  for (const CommandDeclaration& d : CommandDeclarations()) {
    SCOPED_TRACE(d.name);
    EXPECT_GE(NameIndex(FlowNames(), d.flow), 0) << d.flow;
    // Put in an array so that a step number can index them. Kinds beyond the flow's steps are not
    // checked, since a row may carry some: Text has a selection kind although its flow "fMove" has
    // no selection step.
    const FuncSelEnum kinds[] = {d.selOne, d.selTwo, d.selThree};
    for (int i = 0; i < SelectionSteps(d.flow); ++i) EXPECT_NE(kinds[i], fNone) << "step " << i;
    // Created anew for each row: a property or an event may appear once in a row, but again in
    // other rows. Lookups by name within a row depend on that.
    std::set<std::string> properties, events;
    for (const PromptDecl& p : d.prompts) {
      EXPECT_GE(NameIndex(PromptPropertyNames(), p.property), 0) << p.property;
      EXPECT_TRUE(properties.insert(p.property).second) << p.property << " twice";
      // Made into a string so that the characters are compared and not the addresses. A single "*"
      // passes, as in the prompts of Open.
      EXPECT_NE(std::string(p.text), "") << p.property;
    }
    for (const EventDecl& e : d.events) {
      EXPECT_GE(NameIndex(EventNames(), e.event), 0) << e.event;
      EXPECT_TRUE(events.insert(e.event).second) << e.event << " twice";
      EXPECT_NE(std::string(e.handler), "") << e.event;
    }
    // The empty option has no place in a list; a command without options has an empty list
    // instead.
    for (EFuncOptions o : d.options) EXPECT_NE(o, fNoFlags);
    // Only the lowest three bits may be set, as 7 = 1 + 2 + 4.
    EXPECT_EQ(d.flags & ~7u, 0u);
  }
}

// Rows compared field by field with the commands' declaration tables.
struct Expected {
  // The rows below fill these fields by position, so changing their order here means reordering
  // every row.
  const char* name;
  const char* module;
  const char* flow;
  // Held as one combined set, while the declaration keeps a list, so the order in which options
  // are declared doesn't matter.
  FuncOptions options;
  // The kinds for the first, second and third selection, with fNone where a row has none.
  FuncSelEnum sel[3];
  unsigned flags;
  int help;
  int tag;
  // Looked up by property name, so their order in the row is free, but the text must match to the
  // last blank.
  std::vector<PromptDecl> prompts;
  // Compared as a whole list, in order, unlike the prompts and events, which have names to look
  // them up by.
  std::vector<std::string> texts;
  // Pairs of event and handler name. A handler may carry another command's name where two commands
  // share it.
  std::vector<EventDecl> events;
};

// The usual case of a command that refreshes, marks the drawing as changed and can be repeated;
// rows that differ spell out their flags.
constexpr unsigned kAll = kRefreshWhenDone | kChangedWhenDone | kRepeat;

// Combines the options into one bit set. The order and repeats make no difference, and an empty
// list gives 0, the value the rows without options use.
FuncOptions Set(std::initializer_list<EFuncOptions> options) {
  FuncOptions s = 0;
  for (EFuncOptions o : options) s |= OptionBit(o);
  return s;
}

TEST(CommandDeclarations, RowsMatchTheCommandTables) {
  // Sample rows from all five modules, chosen across different flows. Some share handlers: Text
  // selects through ChangeFontSelOne, and PackUp uses the Arrange handlers for everything but its
  // start. Near-identical texts differ on purpose, such as the third moving prompt, which ends in
  // a colon for Arrange but not for PackUp.
  const Expected cases[] = {
      {"Rect", kHomeModule, "fMoveMove", 0, {fNone, fNone, fNone}, kAll, 52040, 0,
       {{"MovingOnePrompt", "Select first point :"},
        {"MovingTwoPrompt", "Select diagonal corner :"}},
       {},
       {{"OnStart", "RectStart"},
        {"OnInputOne", "RectInputOne"},
        {"OnMovingTwo", "RectMovingTwo"},
        {"OnInputTwo", "RectInputTwo"}}},
      {"ButtonLine", kHomeModule, "fMove", 0, {fNone, fNone, fNone},
       kRefreshWhenDone | kChangedWhenDone, 52140, 0,
       {{"MovingOnePrompt", "Select first button :"}},
       {},
       {{"OnInputOne", "ButtonLineInputOne"}}},
      {"Text", kHomeModule, "fMove", 0, {fSelectObj, fNone, fNone}, kAll, 31110, 1,
       {{"MovingOnePrompt", "Select a point :"}},
       {},
       {{"OnStart", "TextStart"}, {"OnSelOne", "ChangeFontSelOne"}, {"OnInputOne", "TextInputOne"}}},
      {"IdObject", kHomeModule, "fDone", Set({fHideNoObj}), {fSelectOneObj, fNone, fNone},
       kRefreshWhenDone | kRepeat, 55070, 0,
       {{"SelOnePrompt", "Select object to identify :"}},
       {"Type %s starts at (%lf,%lf), %d points ", "Layer: %s (%d) Color: %s (%d) Name: %s",
        " Text[%d]=%s ", " Fill: %s (%d) "},
       {{"OnStart", "IdObjectStart"}}},
      {"NotchDir", kHomeModule, "fSel", Set({fHideNoObj, fHideNoPoly, fHideNoNotch}),
       {fSelectPoint, fNone, fNone}, kAll, 54130, 0, {}, {}, {{"OnSelOne", "NotchDirSelOne"}}},
      {"ChangeGroup", kHomeModule, "fSel", Set({fHideNoGroup}), {fSelectOneGroup, fNone, fNone},
       kAll, 53100, 0, {}, {"%s selected ", "Line width set to %d"},
       {{"OnSelOne", "ChangeObjectSelOne"}}},
      {"Facing", kHomeModule, "rSelSel", Set({fHideNoObj, fHideNoPoly, fSelNoXarcCorner}),
       {fSelectSegment, fSelectSegment, fSelectSegment}, kAll, 52160, 0,
       {{"SelOnePrompt", "Select first point of segment "}},
       {},
       {{"OnStart", "FacingStart"}, {"OnSelOne", "FacingSelOne"}}},
      {"Dim", kDeluxeModule, "fMoveMoveMove", 0, {fNone, fNone, fNone}, kAll, 31120, 0,
       {{"MovingOnePrompt", "Select first point : "},
        {"MovingTwoPrompt", "Select second point : "},
        {"MovingThreePrompt", "Location for label :"}},
       {},
       {{"OnStart", "DimStart"},
        {"OnInputOne", "DimInputOne"},
        {"OnMovingTwo", "DimMovingTwo"},
        {"OnInputTwo", "DimInputTwo"},
        {"OnMovingThree", "DimMovingThree"},
        {"OnInputThree", "DimInputThree"}}},
      {"Scale", kDeluxeModule, "fResize", Set({fHideNoObj}), {fSelectObj, fNone, fNone}, kAll,
       53080, 0,
       {{"MovingOnePrompt", "Enter point (C/P = center, F = scale factor, X/Y = measure) :"},
        {"MovingTwoPrompt", "Enter new center point :"},
        {"MovingThreePrompt", "Take measurement between which two points? :"},
        {"MovingFourPrompt", "Second point for measurement :"}},
       {"Width of selected set is %f, height is %f", "Expand around new center point",
        "Expand around corner", "Measure horizontal", "Measure vertical",
        "Try again! Zero distance!"},
       {{"OnStart", "ScaleStart"},
        {"OnSelOne", "ResizeSelOne"},
        {"OnMovingOne", "ResizeMovingOne"},
        {"OnInputOne", "ScaleInputOne"},
        {"OnAccelOne", "ResizeAccelOne"},
        {"OnInputTwo", "ResizeInputTwo"},
        {"OnInputThree", "ResizeInputThree"},
        {"OnMovingFour", "ScaleMovingFour"},
        {"OnInputFour", "ScaleInputFour"},
        {"OnCleanUp", "ResizeCleanUp"}}},
      {"FlipVert", kDeluxeModule, "fSel", Set({fHideNoObj}), {fSelectObj, fNone, fNone},
       kRefreshWhenDone | kRepeat, 53180, 0, {}, {}, {{"OnSelOne", "FlipVertSelOne"}}},
      {"AlignY", kDeluxeModule, "rSelSel", Set({fHideNoObj}),
       {fSelectOnePoint, fSelectPoint, fSelectPoint}, kAll, 54100, 0,
       {{"SelOnePrompt", "Align on horizontal line with what point? :"},
        {"SelTwoPrompt", "Select points to align :"}},
       {},
       {{"OnSelTwo", "AlignYSelTwo"}}},
      {"Open", kBasicModule, "fMove", 0, {fNone, fNone, fNone},
       kRefreshWhenDone | kChangedWhenDone, 51020, 0,
       {{"MovingOnePrompt", "*"}, {"MovingTwoPrompt", "*"}},
       {"File to open : ", "File to merge : "},
       {{"OnStart", "OpenStart"}, {"OnInputOne", "OpenInputOne"}, {"OnDone", "OpenDone"}}},
      {"Test", kBasicModule, "fDone", 0, {fSelectObj, fNone, fNone},
       kRefreshWhenDone | kRepeat, 0, 0, {}, {}, {{"OnStart", "TestStart"}}},
      {"None", kBasicModule, "fDone", 0, {fNone, fNone, fNone}, 0, 0, 0, {}, {}, {}},
      {"InterpArrow", kExpertModule, "rSelSelSel", Set({fHideNoObj, fHideNoTwoArrow}),
       {fSelectOnePoint, fSelectOnePoint, fSelectOnePoint}, kAll, 58090, 0,
       {{"SelOnePrompt", "Point to add interpolated arrow to :"},
        {"SelTwoPrompt", "First control point :"},
        {"SelThreePrompt", "Second control point :"},
        {"ErrorPrompt", "Unable to create interpolated arrow."}},
       {},
       {{"OnStart", "InterpArrowStart"}, {"OnSelThree", "InterpArrowSelThree"}}},
      {"CreateSymbol", kExpertModule, "fSelMove", Set({fHideNoObj}), {fSelectObj, fNone, fNone},
       kAll, 56010, 0,
       {{"StartPrompt", "Name of new symbol?"},
        {"MovingOnePrompt", "Insertion point :"},
        {"DonePrompt", "Symbol created."}},
       {},
       {{"OnStart", "CreateSymbolStart"}, {"OnInputOne", "CreateSymbolInputOne"}}},
      {"Arrange", kMarkerModule, "rSelMoveMoveMove", Set({fHideNoMarker}),
       {fSelectOneMarkerPiece, fNone, fNone}, kAll, 59010, 0,
       {{"SelOnePrompt", "Select marker piece to pack "},
        {"MovingOnePrompt", "Base point? :"},
        {"MovingTwoPrompt", "Destination (ESC to quit) :"},
        {"MovingThreePrompt", "Select pack function or ESC to finish :"}},
       {},
       {{"OnStart", "ArrangeStart"},
        {"OnSelOne", "ArrangeSelOne"},
        {"OnInputOne", "ArrangeInputOne"},
        {"OnAccelOne", "ArrangeAccelOne"},
        {"OnMovingTwo", "ArrangeMovingTwo"},
        {"OnInputTwo", "ArrangeInputTwo"},
        {"OnAccelTwo", "ArrangeAccelTwo"},
        {"OnAccelThree", "ArrangeAccelThree"},
        {"OnSingleInputFour", "ArrangeSingleInputFour"},
        {"OnError", "ArrangeError"},
        {"OnCleanUp", "ArrangeCleanUp"}}},
      {"PackUp", kMarkerModule, "fSel", Set({fHideNoMarker}),
       {fSelectOneMarkerPiece, fNone, fNone}, kAll, 59120, 0,
       {{"SelOnePrompt", "Select marker piece to pack "},
        {"MovingOnePrompt", "Base point? :"},
        {"MovingTwoPrompt", "Destination (ESC to quit) :"},
        {"MovingThreePrompt", "Select pack function or ESC to finish "}},
       {},
       {{"OnStart", "PackUpStart"},
        {"OnSelOne", "ArrangeSelOne"},
        {"OnInputOne", "ArrangeInputOne"},
        {"OnAccelOne", "ArrangeAccelOne"},
        {"OnMovingTwo", "ArrangeMovingTwo"},
        {"OnInputTwo", "ArrangeInputTwo"},
        {"OnAccelTwo", "ArrangeAccelTwo"},
        {"OnAccelThree", "ArrangeAccelThree"},
        {"OnSingleInputFour", "ArrangeSingleInputFour"},
        {"OnError", "ArrangeError"},
        {"OnCleanUp", "ArrangeCleanUp"}}},
      {"ErasePlaid", kMarkerModule, "fSel", Set({fHideNoMarker, fHideNoPlaid}),
       {fSelectPlaid, fNone, fNone}, kChangedWhenDone, 59090, 0, {}, {},
       {{"OnSelOne", "ErasePlaidSelOne"}, {"OnDone", "ErasePlaidDone"}}},
      {"TogglePlaidPoint", kMarkerModule, "fDone", Set({fHideNoPlaid}), {fNone, fNone, fNone},
       kRefreshWhenDone, 55090, 0, {}, {}, {{"OnStart", "TogglePlaidPointStart"}}},
      {"SetMarkerArea", kMarkerModule, "fDone", 0, {fNone, fNone, fNone}, kChangedWhenDone,
       59150, 0, {},
       {"Marker height must be greater than 0", "Marker step x value must be greater than 0",
        "Marker step y value must be greater than 0"},
       {{"OnStart", "SetMarkerAreaStart"}}},
  };
  for (const Expected& e : cases) {
    SCOPED_TRACE(e.name);
    const CommandDeclaration* d = FindDeclaration(e.name);
    // A missing row ends the test at once, as everything after this reads through the pointer.
    ASSERT_NE(d, nullptr);
    // Not implied by the lookup, which ignores case: this fixes the exact spelling of the name.
    EXPECT_STREQ(d->name, e.name);
    EXPECT_STREQ(d->module, e.module);
    EXPECT_STREQ(d->flow, e.flow);
    EXPECT_EQ(d->OptionSet(), e.options);
    EXPECT_EQ(d->selOne, e.sel[0]);
    EXPECT_EQ(d->selTwo, e.sel[1]);
    EXPECT_EQ(d->selThree, e.sel[2]);
    EXPECT_EQ(d->flags, e.flags);
    EXPECT_EQ(d->help, e.help);
    EXPECT_EQ(d->tag, e.tag);
    // The equal size together with a match for each expected prompt rules out extra ones, because
    // no property occurs twice in a row. The events below are checked in the same way.
    EXPECT_EQ(d->prompts.size(), e.prompts.size());
    for (const PromptDecl& p : e.prompts) EXPECT_EQ(d->Prompt(p.property), p.text) << p.property;
    // Copied into strings so that the contents are compared. A text that moved to another position
    // fails, even if it is unchanged.
    EXPECT_EQ(std::vector<std::string>(d->texts.begin(), d->texts.end()), e.texts);
    EXPECT_EQ(d->events.size(), e.events.size());
    for (const EventDecl& ev : e.events) EXPECT_EQ(d->Handler(ev.event), ev.handler) << ev.event;
  }
}

// The modules' component order decides the registration order.
// A built row's handlers all exist in its module and are of its events' kinds.
TEST(CommandDeclarations, BuiltRowsBindEveryEvent) {
  int built = 0;
  for (const CommandDeclaration& d : CommandDeclarations()) {
    // Rows not marked as built are passed over, as only built ones have to find their handlers.
    if (!d.built) continue;
    ++built;
    // A new function object for each row, so nothing bound for one row can carry over to the next.
    TFunction f(d.name);
    EXPECT_TRUE(ApplyDeclaration(f, d, ModuleHandlers(d.module))) << d.name;
  }
  // Without this the test would pass with nothing checked if no row were marked as built.
  EXPECT_GT(built, 0);
}

TEST(CommandDeclarations, ComponentOrderOfEachModule) {
  std::map<std::string, std::vector<std::string>> names;
  // Rows are appended in table order, so each list gives the order of the components within its
  // module.
  for (const CommandDeclaration& d : CommandDeclarations()) names[d.module].push_back(d.name);
  const std::vector<std::string> expert = {
      "ToggleDigitizer", "DrawAlign",     "SetDigitizerOrigin", "ConfigureDigitizer",
      "InsertGradingTable", "SaveGradingTable", "AddTack",   "AddArrow",
      "CopyArrow",       "MoveArrow",     "InterpArrow",        "DeleteArrow",
      "EditArrow",       "ArrowOn",       "ShowArrowName",      "ArrowOff",
      "CreateSymbol",    "LoadGradingTable", "Grade",           "ToggleArrowDisplay",
      "ToggleArrowValue", "ToggleArrowText"};
  // The whole list is compared, so a row added, dropped or moved within the module shows up here.
  // The same goes for the marker module below; for the other three only selected positions are
  // checked.
  EXPECT_EQ(names[kExpertModule], expert);
  const std::vector<std::string> marker = {
      "MarkerPiece",    "AutoArrange",  "SelectArrange",  "Arrange",          "UndoPiece",
      "CutRatio",       "PackLeft",     "PackDown",       "PackUp",           "MarkerReport",
      "ActivePlaid",    "AddPlaid",     "MarkerSettings", "SetMarkerArea",    "MarkerMode",
      "ToggleMarkerArea", "ErasePlaid", "TogglePlaidPoint", "PrintMarker", "PrintMarkerReport",
      "NoPlaid"};
  EXPECT_EQ(names[kMarkerModule], marker);
  // The basic module's list around its Grade declaration, which is not a row.
  const auto& basic = names[kBasicModule];
  // Found by search rather than by index, so that rows added earlier in the module don't break the
  // check on these two neighbours.
  auto dump = std::find(basic.begin(), basic.end(), "DumpText");
  ASSERT_NE(dump, basic.end());
  EXPECT_EQ(*(dump + 1), "Configure");
  // The first and last names pin the ends of the module's list; a row added at either end has to
  // be entered here as well.
  EXPECT_EQ(basic.front(), "New");
  EXPECT_EQ(basic.back(), "Manuals");
  EXPECT_EQ(names[kDeluxeModule].front(), "Dim");
  EXPECT_EQ(names[kDeluxeModule].back(), "PictureLibrary");
  EXPECT_EQ(names[kHomeModule].front(), "Rect");
  EXPECT_EQ(names[kHomeModule].back(), "ChangeGroup");
}

}  // namespace
