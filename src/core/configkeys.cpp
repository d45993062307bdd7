/*
 * Holds the editor's settings as tables and moves them between the settings store and the running
 * system, drawing and screen. A read goes from the store through ReadValue, which settles
 * defaults, units and kind, into the entry's apply function; a write takes the entry's current
 * function and passes through WriteKey back to the store. The readers walk the tables in table
 * order, while the writers follow two separate name lists. Lengths are kept in inches inside the
 * program and converted on the way in and out. Entries reach the current drawing directly, so one
 * must exist before a table entry is applied or queried, while the screen may be absent.
 */
#include "core/configkeys.h"
#include "core/settings.h"
#include "core/dxfunits.h"

#include <cmath>
#include <cstring>

#include "foundation/curves.h"
#include "macro/genericvar.h"
#include "model/abstractroot.h"
#include "model/drawing.h"
#include "model/graphics.h"
#include "model/snap.h"
#include "model/systemabs.h"
#include "model/undo.h"
#include "core/systemimp.h"
#include "foundation/registry.h"

namespace {

// Looks the drawing up on each call, so the table entries follow a change of current drawing. The
// pointer is dereferenced unchecked: a drawing has to exist before an entry that uses it runs.
DrawingData& Dr() { return *CurrentDrawing(); }
// May be null when there is no screen, which is why the entries that use it test it first and fall
// back to a default.
AbstractGraphics* Scr() { return AbstractGraphics::Screen(); }

// Takes flags and integers too through the implicit conversion to double: true becomes 1, and an
// int of 32 bits is held exactly.
ConfigValue N(double number) { return ConfigValue{number, AnsiString()}; }
ConfigValue T(const AnsiString& text) { return ConfigValue{0, text}; }
// Any number other than 0 counts as true, so 5, -1 and 0.5 all switch a flag on.
bool On(const ConfigValue& v) { return v.number != 0; }
// Truncated toward zero; a value beyond the int range is held at its end.
int Int(const ConfigValue& v) {
  // Both ends are tested before the cast because converting a double outside the int range is
  // undefined in C++. NaN would pass both tests, but ReadValue has already put the default in its
  // place. In range, 2.9 gives 2 and -2.9 gives -2.
  if (v.number >= 2147483647.0) return 2147483647;
  // The lower bound is written as a difference because 2147483648 does not fit an int, so its
  // negation would not be an int constant.
  if (v.number <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v.number);
}

using K = ConfigKind;

// Table order is reading order for ReadConfiguration. Positions matter as well: kSecondary copies
// entries 29 to 33 and 38 by index, counted from 0, so inserting or removing a key before those
// shifts the copies to other keys unless the indexes are changed with it. The table must also stay
// defined above kSecondary, since variables of one source file are initialised in the order they
// are defined.
const std::vector<ConfigKey> kMain = {
    {"SnapDistance", K::Length, 1, "", [](SystemAbstract& s, const ConfigValue& v) { s.snapDistance = v.number; },
     [](SystemAbstract& s) { return N(s.snapDistance); }},
    {"DxfScale", K::Number, 1, "", [](SystemAbstract& s, const ConfigValue& v) { s.DxfScale = ValidDxfScale(v.number); },
     [](SystemAbstract& s) { return N(s.DxfScale); }},
    {"DxfMode", K::Int, 0, "", [](SystemAbstract& s, const ConfigValue& v) { s.DxfMode = Int(v); },
     [](SystemAbstract& s) { return N(s.DxfMode); }},
    {"ShowDxfOnLoad", K::Flag, 1, "", [](SystemAbstract& s, const ConfigValue& v) { s.ShowDxfOnLoad = On(v); },
     [](SystemAbstract& s) { return N(s.ShowDxfOnLoad); }},
    {"QuickMenu", K::Flag, 1, "", [](SystemAbstract& s, const ConfigValue& v) { s.QuickMenu = On(v); },
     [](SystemAbstract& s) { return N(s.QuickMenu); }},
    {"ShowAddArrowForm", K::Flag, 1, "",
     [](SystemAbstract& s, const ConfigValue& v) { s.ShowAddArrowForm = On(v); },
     [](SystemAbstract& s) { return N(s.ShowAddArrowForm); }},
    {"GridOn", K::Flag, 0, "", [](SystemAbstract&, const ConfigValue& v) { Dr().showGrid = On(v); },
     [](SystemAbstract&) { return N(Dr().GetGrid()); }},
    {"BackGroundColor", K::Int, 1, "",
     [](SystemAbstract&, const ConfigValue& v) {
       // Without a screen the value read is dropped, and the getter answers true, which is stored
       // as 1 and equals this entry's default. The dot and dimension entries below follow the same
       // pattern with their own defaults.
       if (Scr()) Scr()->SetWhiteBackground(Int(v) != 0);
     },
     [](SystemAbstract&) { return N(Scr() ? Scr()->whiteBackground : true); }},
    {"BoltWidth", K::Number, 36, "",
     [](SystemAbstract&, const ConfigValue& v) { Dr().boltWidth = v.number == 0 ? 36 : v.number; },
     [](SystemAbstract&) { return N(Dr().boltWidth); }},
    // Applied by ReadConfiguration itself, which replaces the snap mode.
    {"SnapType", K::Int, 1, "", [](SystemAbstract&, const ConfigValue&) {},
     [](SystemAbstract& s) { return N(s.Snap ? s.Snap->Id() : 0); }},
    {"ShowAdvanceConfiguration", K::Flag, 0, "",
     [](SystemAbstract& s, const ConfigValue& v) { s.ShowAdvanceConfiguration = On(v); },
     [](SystemAbstract& s) { return N(s.ShowAdvanceConfiguration); }},
    {"ShowIconPane", K::Flag, 1, "", [](SystemAbstract& s, const ConfigValue& v) { s.ShowIconPane = On(v); },
     [](SystemAbstract& s) { return N(s.ShowIconPane); }},
    {"ShowPromptPane", K::Flag, 1, "", [](SystemAbstract& s, const ConfigValue& v) { s.ShowPromptPane = On(v); },
     [](SystemAbstract& s) { return N(s.ShowPromptPane); }},
    {"ShowStatusPane", K::Flag, 1, "", [](SystemAbstract& s, const ConfigValue& v) { s.ShowStatusPane = On(v); },
     [](SystemAbstract& s) { return N(s.ShowStatusPane); }},
    {"StartFormOption", K::Int, 4, "",
     [](SystemAbstract& s, const ConfigValue& v) { s.StartFormOption = Int(v); },
     [](SystemAbstract& s) { return N(s.StartFormOption); }},
    {"DefaultDesigner", K::String, 0, "",
     [](SystemAbstract& s, const ConfigValue& v) { s.DefaultDesigner = v.text; },
     [](SystemAbstract& s) { return T(s.DefaultDesigner); }},
    {"DefaultCollection", K::String, 0, "",
     [](SystemAbstract& s, const ConfigValue& v) { s.DefaultCollection = v.text; },
     [](SystemAbstract& s) { return T(s.DefaultCollection); }},
    {"XarcPieces", K::Int, 36, "",
     [](SystemAbstract&, const ConfigValue& v) {
       // As an Int key the setting arrives whole, so 36.8 is passed on as 36. The getter returns
       // CurveSteps(), so the writers store the step count in effect and not the number that was
       // read.
       SetCurveSteps(CurveStepsFromSetting(v.number));
       // Runs after SetCurveSteps so that the initialisation works with the new count; the other
       // way round it would still use the earlier one.
       InitCurveSteps();
     },
     [](SystemAbstract&) { return N(CurveSteps()); }},
    {"ShowStartForm", K::Flag, 1, "", [](SystemAbstract& s, const ConfigValue& v) { s.ShowStartForm = On(v); },
     [](SystemAbstract& s) { return N(s.ShowStartForm); }},
    {"OffsetLines", K::Flag, 1, "",
     [](SystemAbstract&, const ConfigValue& v) {
       // The flag goes into the drawing and also through the drawing interface. Keep the two calls
       // on the same value, or the drawing and what the interface drives could disagree.
       Dr().offsetLines = On(v);
       DrawingIfc().OffsetLines(On(v));
     },
     [](SystemAbstract&) { return N(Dr().GetOffsetLines()); }},
    {"DimFontName", K::String, 0, "Sartova",
     [](SystemAbstract& s, const ConfigValue& v) { s.DimFontName = v.text; },
     [](SystemAbstract& s) { return T(s.DimFontName); }},
    {"DefaultFontName", K::String, 0, "Sartova",
     [](SystemAbstract& s, const ConfigValue& v) { s.DefaultFontName = v.text; },
     [](SystemAbstract& s) { return T(s.DefaultFontName); }},
    {"DotWidth", K::Number, 0.1, "",
     [](SystemAbstract&, const ConfigValue& v) {
       // The fallback 0.1 in the getter repeats the table default. Change both together, or a
       // write without a screen stores a different value from the one a read of an absent key
       // gives.
       if (Scr()) Scr()->dotWidth = v.number;
     },
     [](SystemAbstract&) { return N(Scr() ? Scr()->dotWidth : 0.1); }},
    {"DefaultLayer", K::Int, 0, "", [](SystemAbstract&, const ConfigValue& v) { Dr().currentLayer = Int(v); },
     [](SystemAbstract&) { return N(Dr().currentLayer); }},
    {"MarkerHeight", K::Length, 36, "",
     [](SystemAbstract&, const ConfigValue& v) { Dr().markerArea.height = v.number; },
     [](SystemAbstract&) { return N(Dr().markerArea.height); }},
    {"MarkerStepX", K::Length, 1, "",
     [](SystemAbstract&, const ConfigValue& v) { Dr().markerArea.stepX = v.number; },
     [](SystemAbstract&) { return N(Dr().markerArea.stepX); }},
    {"MarkerStepY", K::Length, 1, "",
     [](SystemAbstract&, const ConfigValue& v) { Dr().markerArea.stepY = v.number; },
     [](SystemAbstract&) { return N(Dr().markerArea.stepY); }},
    {"MarkerBaseX", K::Length, 0, "",
     [](SystemAbstract&, const ConfigValue& v) { Dr().markerArea.baseX = v.number; },
     [](SystemAbstract&) { return N(Dr().markerArea.baseX); }},
    {"MarkerBaseY", K::Length, 0, "",
     [](SystemAbstract&, const ConfigValue& v) { Dr().markerArea.baseY = v.number; },
     [](SystemAbstract&) { return N(Dr().markerArea.baseY); }},
    {"MarkerStyleName", K::String, 0, "Style name",
     [](SystemAbstract&, const ConfigValue& v) { Dr().markerArea.styleName = v.text; },
     [](SystemAbstract&) { return T(Dr().markerArea.styleName); }},
    {"MarkerFabric", K::String, 0, "Fabric name",
     [](SystemAbstract&, const ConfigValue& v) { Dr().markerArea.fabricName = v.text; },
     [](SystemAbstract&) { return T(Dr().markerArea.fabricName); }},
    {"MarkerNote0", K::String, 0, "", [](SystemAbstract&, const ConfigValue& v) { Dr().markerArea.notes[0] = v.text; },
     [](SystemAbstract&) { return T(Dr().markerArea.notes[0]); }},
    {"MarkerNote1", K::String, 0, "", [](SystemAbstract&, const ConfigValue& v) { Dr().markerArea.notes[1] = v.text; },
     [](SystemAbstract&) { return T(Dr().markerArea.notes[1]); }},
    {"MarkerNote2", K::String, 0, "", [](SystemAbstract&, const ConfigValue& v) { Dr().markerArea.notes[2] = v.text; },
     [](SystemAbstract&) { return T(Dr().markerArea.notes[2]); }},
    {"CurrentLineWidth", K::Int, 1, "",
     [](SystemAbstract&, const ConfigValue& v) { Dr().currentLineWidth = Int(v); },
     [](SystemAbstract&) { return N(Dr().currentLineWidth); }},
    {"GridScale", K::Number, 1, "", [](SystemAbstract&, const ConfigValue& v) { Dr().gridScale = v.number; },
     [](SystemAbstract&) { return N(Dr().gridScale); }},
    {"NotchScale", K::Number, 1, "", [](SystemAbstract&, const ConfigValue& v) { Dr().notchScale = v.number; },
     [](SystemAbstract&) { return N(Dr().notchScale); }},
    {"DisplayMarker", K::Flag, 0, "", [](SystemAbstract& s, const ConfigValue& v) { s.MarkerMode = On(v); },
     [](SystemAbstract& s) { return N(s.MarkerMode); }},
    {"DisplayMarkerArea", K::Flag, 0, "",
     [](SystemAbstract&, const ConfigValue& v) { Dr().showMarkerArea = On(v); },
     [](SystemAbstract&) { return N(Dr().GetMarkerArea()); }},
    {"BackgroundBitmapName", K::String, 0, "",
     [](SystemAbstract&, const ConfigValue& v) { Dr().backgroundName = v.text; },
     [](SystemAbstract&) { return T(Dr().backgroundName); }},
    {"DisplayIdObjectPanel", K::Flag, 0, "",
     [](SystemAbstract& s, const ConfigValue& v) {
       // The field is set before the panel is shown or hidden, so code reached from
       // ShowObjectPanel already finds the new state in it.
       s.DisplayIdObjectPanel = On(v);
       s.ShowObjectPanel(s.DisplayIdObjectPanel);
     },
     [](SystemAbstract& s) { return N(s.DisplayIdObjectPanel); }},
    {"MaxFileHistory", K::Int, 9, "", [](SystemAbstract& s, const ConfigValue& v) { s.MaxFileHistory = Int(v); },
     [](SystemAbstract& s) { return N(s.MaxFileHistory); }},
    {"DimSize", K::Number, 0.5, "",
     [](SystemAbstract&, const ConfigValue& v) {
       // As with the dot width, the getter's 0.5 for a missing screen has to stay equal to the
       // entry's default.
       if (Scr()) Scr()->dimTextSize = v.number;
     },
     [](SystemAbstract&) { return N(Scr() ? Scr()->dimTextSize : 0.5); }},
    {"DimArrowSize", K::Number, 0.7, "",
     [](SystemAbstract&, const ConfigValue& v) {
       if (Scr()) Scr()->dimArrowSize = v.number;
     },
     [](SystemAbstract&) { return N(Scr() ? Scr()->dimArrowSize : 0.7); }},
    {"DimAway", K::Number, 0.5, "",
     [](SystemAbstract&, const ConfigValue& v) {
       if (Scr()) Scr()->dimLineOffset = v.number;
     },
     [](SystemAbstract&) { return N(Scr() ? Scr()->dimLineOffset : 0.5); }},
    {"PatternStyle", K::Int, 0, "", [](SystemAbstract&, const ConfigValue& v) { Dr().SetPattern(PatternType(Int(v))); },
     [](SystemAbstract&) { return N(Dr().currentPattern.Index()); }},
    {"LineStyle", K::Int, 0, "", [](SystemAbstract&, const ConfigValue& v) { Dr().currentLineStyle = LineType(Int(v)); },
     [](SystemAbstract&) { return N(static_cast<int>(Dr().currentLineStyle)); }},
    {"Color", K::Int, -1, "", [](SystemAbstract&, const ConfigValue& v) { Dr().currentColor.FromInt(Int(v)); },
     [](SystemAbstract&) { return N(Dr().currentColor.ToInt()); }},
    {"ShowFileGlobalTab", K::Flag, 0, "",
     [](SystemAbstract& s, const ConfigValue& v) { s.ShowFileGlobalTab = On(v); },
     [](SystemAbstract& s) { return N(s.ShowFileGlobalTab); }},
    {"ShowFilePath", K::Flag, 0, "", [](SystemAbstract& s, const ConfigValue& v) { s.ShowFilePath = On(v); },
     [](SystemAbstract& s) { return N(s.ShowFilePath); }},
    {"UseWindowsBrowser", K::Flag, 0, "",
     [](SystemAbstract& s, const ConfigValue& v) { s.UseWindowsBrowser = On(v); },
     [](SystemAbstract& s) { return N(s.UseWindowsBrowser); }},
    // The undo history's limit, its own key beside the file history's length.
    {"MaxUndoHistory", K::Int, 9, "", [](SystemAbstract&, const ConfigValue& v) { UndoData().UndoLimit = Int(v); },
     [](SystemAbstract&) { return N(UndoData().UndoLimit); }},
};

// Keys 1 to 29 of the secondary settings. The translation after keys 12 and 13 and the steps
// between keys 26 and 27 are LoadSettings' own.
const std::vector<ConfigKey> kSecondary = {
    {"TipOfTheDay", K::Flag, 1, "", [](SystemAbstract& s, const ConfigValue& v) { s.TipOfTheDay = On(v); },
     [](SystemAbstract& s) { return N(s.TipOfTheDay); }},
    {"FileDisplayIconType", K::Int, -1, "",
     [](SystemAbstract& s, const ConfigValue& v) { s.FileDisplayIconType = Int(v); },
     [](SystemAbstract& s) { return N(s.FileDisplayIconType); }},
    {"SnapOffset1", K::Number, 1, "", [](SystemAbstract& s, const ConfigValue& v) { s.snapOffset1 = v.number; },
     [](SystemAbstract& s) { return N(s.snapOffset1); }},
    {"SnapOffset2", K::Number, 0, "", [](SystemAbstract& s, const ConfigValue& v) { s.snapOffset2 = v.number; },
     [](SystemAbstract& s) { return N(s.snapOffset2); }},
    {"OffsetDist", K::Number, 1, "", [](SystemAbstract&, const ConfigValue& v) { Dr().offsetDistance = v.number; },
     [](SystemAbstract&) { return N(Dr().offsetDistance); }},
    {"TextAngle", K::Number, 0, "", [](SystemAbstract& s, const ConfigValue& v) { s.TextAngle = v.number; },
     [](SystemAbstract& s) { return N(s.TextAngle); }},
    {"TextSize", K::Number, 1, "", [](SystemAbstract& s, const ConfigValue& v) { s.TextSize = v.number; },
     [](SystemAbstract& s) { return N(s.TextSize); }},
    {"ArrowAboutLayer", K::Int, 1, "", [](SystemAbstract&, const ConfigValue& v) { Dr().gradeLayer = Int(v); },
     [](SystemAbstract&) { return N(Dr().gradeLayer); }},
    {"PrintAreaOn", K::Flag, 0, "", [](SystemAbstract&, const ConfigValue& v) { Dr().showPrintArea = On(v); },
     [](SystemAbstract&) { return N(Dr().showPrintArea != 0); }},
    {"DrawYard", K::Flag, 0, "", [](SystemAbstract&, const ConfigValue& v) { Dr().showYardage = On(v); },
     [](SystemAbstract&) { return N(Dr().showYardage != 0); }},
    {"MarkerNestle", K::Flag, 1, "", [](SystemAbstract&, const ConfigValue& v) { Dr().markerArea.nestle = On(v); },
     [](SystemAbstract&) { return N(Dr().markerArea.nestle != 0); }},
    kMain[29],  // MarkerStyleName
    kMain[30],  // MarkerFabric
    kMain[31],  // MarkerNote0
    kMain[32],  // MarkerNote1
    kMain[33],  // MarkerNote2
    {"DisplayPlaid", K::Flag, 1, "", [](SystemAbstract&, const ConfigValue& v) { Dr().showPlaid = On(v); },
     [](SystemAbstract&) { return N(Dr().GetShowPlaid()); }},
    {"ArrowsOn", K::Int, 1, "", [](SystemAbstract& s, const ConfigValue& v) { s.ArrowFlags = Int(v); },
     [](SystemAbstract& s) { return N(s.ArrowFlags); }},
    {"PointName", K::Flag, 1, "", [](SystemAbstract&, const ConfigValue& v) { Dr().showPointNames = On(v); },
     [](SystemAbstract&) { return N(Dr().GetShowPointNames()); }},
    {"ShowVertices", K::Flag, 0, "",
     [](SystemAbstract&, const ConfigValue& v) {
       // This first "ShowVertices" entry changes the drawing and the interface but does not set
       // the system's own flag, although its getter reads that flag. The system flag follows with
       // the second entry of the same name further down, which LoadSettings reads after the
       // display has been brought up to date.
       Dr().showVertices = On(v);
       DrawingIfc().ShowVertices(On(v), false);
     },
     [](SystemAbstract& s) { return N(s.ShowVertices); }},
    kMain[38],  // DisplayMarkerArea
    {"BackgroundBitmapStretch", K::Int, 1, "",
     [](SystemAbstract&, const ConfigValue& v) { Dr().backgroundStretched = Int(v); },
     [](SystemAbstract&) { return N(Dr().backgroundStretched); }},
    {"PrintLables", K::Flag, 1, "", [](SystemAbstract& s, const ConfigValue& v) { s.PrintLables = On(v); },
     [](SystemAbstract& s) { return N(s.PrintLables); }},
    {"PrintFileName", K::Flag, 1, "", [](SystemAbstract& s, const ConfigValue& v) { s.PrintFileName = On(v); },
     [](SystemAbstract& s) { return N(s.PrintFileName); }},
    {"PrintAligmentMarks", K::Flag, 1, "",
     [](SystemAbstract& s, const ConfigValue& v) { s.PrintAligmentMarks = On(v); },
     [](SystemAbstract& s) { return N(s.PrintAligmentMarks); }},
    {"PrintRowsFirst", K::Flag, 0, "", [](SystemAbstract& s, const ConfigValue& v) { s.PrintRowsFirst = On(v); },
     [](SystemAbstract& s) { return N(s.PrintRowsFirst); }},
    {"ShowVertices", K::Int, 0, "",
     [](SystemAbstract& s, const ConfigValue& v) {
       // Sets the system flag, the drawing and the menu check mark from one value, so the three
       // agree afterwards. The writers use this entry, since FindConfigKey picks it for the name.
       s.ShowVertices = v.number != 0;
       Dr().showVertices = s.ShowVertices;
       s.CheckVertexMenu(s.ShowVertices);
     },
     [](SystemAbstract& s) { return N(s.ShowVertices); }},
    {"DefaultLibrary", K::String, 0, "",
     [](SystemAbstract& s, const ConfigValue& v) { s.DefaultLibrary = v.text; },
     [](SystemAbstract& s) { return T(s.DefaultLibrary); }},
    {"PromptPaneOnTop", K::Flag, 0, "", [](SystemAbstract& s, const ConfigValue& v) { s.SetPromptPaneOnTop(On(v)); },
     [](SystemAbstract& s) { return N(s.IsPromptPaneOnTop()); }},
};

// Keys outside both reading tables that the writers or the start-up use.
const std::vector<ConfigKey> kOther = {
    {"Units", K::Int, -1, "", [](SystemAbstract& s, const ConfigValue& v) { s.Units = Int(v); },
     [](SystemAbstract& s) { return N(s.GetUnits()); }},
};

// Linear search that gives the first entry with the name, which matters for "ShowVertices",
// present twice in kSecondary. The pointer refers into the table itself and stays valid because
// the tables are constant and live as long as the program.
const ConfigKey* FindIn(const std::vector<ConfigKey>& table, const AnsiString& key) {
  for (const ConfigKey& k : table)
    if (key == k.key) return &k;
  return nullptr;
}

}  // namespace

// The reference is to the table itself, so an entry's address taken through it remains usable for
// the rest of the run.
const std::vector<ConfigKey>& MainConfigurationKeys() { return kMain; }
const std::vector<ConfigKey>& SecondarySettingKeys() { return kSecondary; }

// The names are looked up with FindConfigKey and the writers dereference the result unchecked, so
// a name here must match a table key exactly. A new key needs a place in this list or in
// SaveSettingsOrder, otherwise it is read at start but neither writer stores it. The list also
// takes in keys from outside the main table: "ShowVertices", "PrintAreaOn" and "DrawYard" are
// secondary settings, and "Units" is in neither reading table.
const std::vector<const char*>& WriteConfigurationOrder() {
  static const std::vector<const char*> order = {
      "SnapDistance", "ShowVertices", "PrintAreaOn", "DrawYard", "ShowAdvanceConfiguration", "Units",
      "QuickMenu", "ShowAddArrowForm", "GridOn", "BackGroundColor", "BoltWidth", "SnapType",
      "ShowIconPane", "ShowPromptPane", "ShowStatusPane", "XarcPieces", "DefaultDesigner",
      "DefaultCollection", "OffsetLines", "DimFontName", "DefaultFontName", "DotWidth", "DefaultLayer",
      "MarkerHeight", "MarkerStepX", "MarkerStepY", "MarkerBaseX", "MarkerBaseY", "MarkerStyleName",
      "MarkerFabric", "MarkerNote0", "MarkerNote1", "MarkerNote2", "GridScale", "NotchScale",
      "DisplayMarkerArea", "BackgroundBitmapName", "DisplayMarker", "PatternStyle", "LineStyle",
      "CurrentLineWidth", "Color", "DisplayIdObjectPanel", "MaxFileHistory", "MaxUndoHistory", "DimSize",
      "DimArrowSize", "DimAway", "ShowFileGlobalTab", "ShowFilePath", "UseWindowsBrowser"};
  return order;
}

// Complements WriteConfigurationOrder: a key of the tables stands in one of the two lists and not
// in both. Some main keys, such as "DxfScale" and "StartFormOption", are stored here although
// ReadConfiguration reads them, so saving the full set takes both writers.
const std::vector<const char*>& SaveSettingsOrder() {
  static const std::vector<const char*> order = {
      "DxfScale", "DxfMode", "ShowDxfOnLoad", "PromptPaneOnTop", "DefaultLibrary", "TipOfTheDay",
      "FileDisplayIconType", "SnapOffset1", "SnapOffset2", "OffsetDist", "TextAngle", "TextSize",
      "ArrowAboutLayer", "MarkerNestle", "DisplayPlaid", "ArrowsOn", "BackgroundBitmapStretch",
      "PrintLables", "PrintFileName", "PrintAligmentMarks", "PrintRowsFirst", "PointName",
      "ShowStartForm", "StartFormOption"};
  return order;
}

// The main table wins for a name that is in both; the shared entries are copies, so the result
// behaves the same either way. "ShowVertices" has to be caught before the secondary search, which
// would stop at the earlier entry of that name, the one that leaves the system flag alone.
const ConfigKey* FindConfigKey(const AnsiString& key) {
  if (const ConfigKey* k = FindIn(kMain, key)) return k;
  // "ShowVertices": the core's flag (key 27), which the writers store.
  if (key == "ShowVertices") return &kSecondary[26];
  // Reached for names that exist in the secondary table alone, such as "TextSize" or
  // "DefaultLibrary".
  if (const ConfigKey* k = FindIn(kSecondary, key)) return k;
  return FindIn(kOther, key);
}

namespace {

// Reads one key from the store in its kind.
ConfigValue ReadValue(SystemAbstract& s, const ConfigKey& k) {
  // Starts as number 0 with an empty text, and only the half that fits the kind is filled; the
  // apply functions read the half that belongs to their kind.
  ConfigValue v;
  if (k.kind == K::String) {
    v.text = s.GetConfigString(k.key, k.text);
  } else {
    // A stored display length is converted; the table's default is in drawing units already
    // (36 for the marker width is 36 inches, shown as 91.44 in centimetres).
    const bool length = k.kind == K::Length;
    // NaN is passed as a length's default to mark an absent key: it remains NaN through any unit
    // conversion, and the finite test below then puts in the table default unconverted. Passing 36
    // itself would let a metric conversion turn it into about 14.17. A stored 91.44 in
    // centimetres, by contrast, arrives as 36 inches.
    v.number = s.GetConfigNumber(k.key, length ? std::nan("") : k.number, length);
    // "nan" or "inf" in the file count as absent, like any other text that is no number; so
    // does a whole number beyond the int range.
    if (!std::isfinite(v.number)) v.number = k.number;
    // Normalises after the default has been put in, so a stored 5 or -1 reaches the entry as
    // exactly 1.
    if (k.kind == K::Flag) v.number = v.number != 0 ? 1 : 0;
    // The default is handed along because a number too large for an int falls back to it. This
    // replaces the value before Int() sees it, so such a setting ends as its default and not at
    // the limit of the int range.
    if (k.kind == K::Int) v.number = WholeSetting(v.number, static_cast<int>(k.number));
  }
  return v;
}

// The common path for reading a key from the store into the program. "SnapType" is the exception:
// its apply function does nothing, so ReadConfiguration handles it itself.
void ReadKey(SystemAbstract& s, const ConfigKey& k) { k.apply(s, ReadValue(s, k)); }

// Writes the key's current value in its stored form. A length is stored in the units the file's
// "Units" says, also while the inch override shows inches: the next start reads it in those.
void WriteKey(SystemAbstract& s, const ConfigKey& k) {
  // Takes the value from the running program, not from the store, so a setting changed while
  // running is saved as it stands now.
  const ConfigValue v = k.current(s);
  switch (k.kind) {
    case K::String: s.SetConfigString(k.key, v.text); break;
    // The inverse of the conversion on reading: 36 inches are stored as 91.44 when the units are
    // metric, and as 36 otherwise. Number keys such as "OffsetDist" are stored without conversion.
    case K::Length: s.SetConfigNumber(k.key, s.UnitsAreMetric() ? v.number * 2.54 : v.number); break;
    // Stores 1 for whatever non-zero value the getter returns, so a flag in the store written here
    // is 0 or 1.
    case K::Flag: s.SetConfigNumber(k.key, v.number != 0 ? 1 : 0); break;
    case K::Int: s.SetConfigNumber(k.key, std::trunc(v.number)); break;
    case K::Number: s.SetConfigNumber(k.key, v.number); break;
  }
}

void TranslateMarkerText(SystemAbstract& s, AnsiString& text) { text = s.TranslateText(text); }

}  // namespace

// Takes one key again from the store after it was changed there, through the same entries that the
// start-up uses. An unknown name leaves everything as it is and gives false.
bool ApplyConfigKey(SystemAbstract& s, const AnsiString& key) {
  bool known = false;
  for (const ConfigKey& k : kSecondary)
    if (key == k.key) {
      // The loop goes on after a match because "ShowVertices" occurs twice: the first entry
      // updates the drawing and interface, the second the system flag and menu. Stopping early
      // would leave the flag, and with it the value the writers store, unchanged.
      ReadKey(s, k);
      known = true;
    }
  if (FindIn(kMain, key)) {
    // Goes through ReadConfiguration and not ReadKey, since "SnapType" takes effect only there.
    s.ReadConfiguration(key);
    known = true;
  }
  if (key == "Units") {
    // Units are in neither reading table, so they need a step of their own. This reads the units
    // alone; length keys are not read again here.
    ReadKey(s, kOther[0]);
    known = true;
  }
  return known;
}

bool ConfigValueText(SystemAbstract& s, const AnsiString& key, AnsiString& text) {
  // Uses the same entry as the writers, so for "ShowVertices" the text shows the flag of the
  // system object.
  const ConfigKey* k = FindConfigKey(key);
  if (!k) return false;
  const ConfigValue v = k->current(s);
  // The number is given as the program holds it, without the conversion WriteKey applies: a marker
  // height stored as 91.44 in metric units is reported as 36.
  text = k->kind == K::String ? v.text : MacroNumberText(v.number);
  return true;
}

// ---- the readers and writers of the system object

void SystemAbstract::ReadConfiguration(const AnsiString& name) {
  // An empty name reads the whole table, a given name just its own entry. A name that is not in
  // the table matches nothing and passes without an error.
  for (const ConfigKey& k : kMain) {
    if (!name.IsEmpty() && name != k.key) continue;
    if (std::strcmp(k.key, "SnapType") != 0) {
      ReadKey(*this, k);
      continue;
    }
    // "SnapType": 0 keeps the mode, and so does an id outside 1 to 9, which names none.
    const double id = ReadValue(*this, k).number;
    // The id is whole by now, so 9.7 in the store selects mode 9 while 12 leaves the current mode
    // in place. An absent key gives the default 1 and therefore does replace the mode.
    if (id >= 1 && id <= 9) SetSnap(CreateSnapType(static_cast<int>(id), false));
  }
}

void SystemAbstract::WriteConfiguration(const AnsiString& name) {
  // Runs on each call, also when a single key is named, because it stands before the name filter.
  SaveToolButtons();
  for (const char* key : WriteConfigurationOrder()) {
    if (!name.IsEmpty() && name != key) continue;
    // With no snap mode there is no id to store. Skipping the key keeps the id already in the
    // store, where the getter's fallback would write 0.
    if (std::strcmp(key, "SnapType") == 0 && !Snap) continue;
    // The lookup cannot come back empty as long as the names in the order list match the tables;
    // the dereference relies on that.
    WriteKey(*this, *FindConfigKey(key));
  }
}

void SystemAbstract::LoadSettings() {
  LoadPromptPaneSetting();
  // Keys 1 to 26; the marker texts are shown translated.
  for (std::size_t i = 0; i < 26; ++i) {
    // Indexes count from 0, so this loop covers keys 1 to 26 and the later reads at 26, 27 and 28
    // are keys 27 to 29. Adding an entry in the middle of kSecondary means adjusting the loop's
    // limit, the two translation indexes and those three reads.
    ReadKey(*this, kSecondary[i]);
    if (i == 11) TranslateMarkerText(*this, CurrentDrawing()->markerArea.styleName);
    if (i == 12) TranslateMarkerText(*this, CurrentDrawing()->markerArea.fabricName);
  }
  // The display follows; marker mode and grid as they were before this pass.
  DrawingData& d = *CurrentDrawing();
  // These calls take values the loop has just stored, such as "DrawYard", "DisplayPlaid",
  // "ArrowsOn" and "PointName", so they have to come after it.
  CheckYardageMenu(d.showYardage != 0);
  // Passes on the mode held so far. "DisplayMarker" belongs to the main table and is not read
  // until ReadConfiguration below.
  SetMarkerMode(MarkerMode, false);
  ShowPlaidPoints(d.GetShowPlaid());
  UpdateArrowMenus();
  ShowPointNames(d.GetShowPointNames());
  CheckGridMenu(d.GetGrid());
  ReadKey(*this, kSecondary[26]);  // "ShowVertices" into the core
  // The empty name asks for all main keys. Keys found in both tables, such as "DisplayMarkerArea",
  // are thereby read a second time, and this later read is the one that stands.
  ReadConfiguration(AnsiString());
  ReadKey(*this, kSecondary[27]);  // "DefaultLibrary"
  ReadKey(*this, kSecondary[28]);  // "PromptPaneOnTop"
}

// Stores the second group of keys from their current values. It covers SaveSettingsOrder alone;
// the other keys, "Units" among them, are stored by WriteConfiguration.
void SystemAbstract::SaveSettings() {
  ResetPromptPaneSetting();
  for (const char* key : SaveSettingsOrder()) WriteKey(*this, *FindConfigKey(key));
}

// ---- the keys of SystemImp

void SystemImp::LoadPromptPaneSetting() { GetConfigNumber("PrompPaneOnTop", 1, false); }

void SystemImp::ResetPromptPaneSetting() { SetConfigNumber("PrompPaneOnTop", 0); }

// The leading :: selects the free function. Inside the class the member of the same name would
// hide it, and the call with three arguments would not find it.
AnsiString SystemImp::ReadRegistryString(const AnsiString& name, const AnsiString& def) {
  return ::ReadRegistryString(name, def, RegistryRoot::LocalMachine);
}

// Uses the same root as the reader, so a value written here is found again by ReadRegistryString.
void SystemImp::WriteRegistryString(const AnsiString& name, const AnsiString& value) {
  ::WriteRegistryString(name, value, RegistryRoot::LocalMachine);
}

// ---- units on the first run

void SystemAbstract::AskUnitsOnFirstRun() {
  // -1 is the default of the "Units" key and stands for a choice not yet made. Any other value
  // ends the call at once, so the later steps run just while no units are set.
  if (Units != -1) return;
  ChooseUnits();
  // The display lengths are read in the chosen units; the choice outlives that pass.
  const int chosen = Units;
  // Reads the settings again because the earlier pass ran before the units were known. The choice
  // is held in a local variable meanwhile and put back before saving, so nothing in that pass can
  // replace it.
  LoadSettings();
  Units = chosen;
  SaveSettings();
}
