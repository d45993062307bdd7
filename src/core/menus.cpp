/*
 * Turns shortcut text into key codes and back, builds the menu tree with its default shortcuts,
 * and searches that tree. The MenuBar constructor creates entries through helpers that parse the
 * shortcut text, so menus are declared as "Ctrl+N" and stored as numbers. The searches walk depth
 * first and hand out pointers into the item vectors; such a pointer stays good until its vector
 * gains, loses or reassigns items. Shortcut lookup covers the main menu alone and ignores whether
 * surrounding menus are visible, so a hidden menu can carry hot keys.
 */
#include "core/menus.h"

#include <cctype>
#include <initializer_list>

namespace {

struct KeyName {
  int code;
  const char* name;
};

// Keys with a name of their own; letters and digits are their character, F1 to F12 0x70 on.
constexpr KeyName kKeyNames[] = {
    {8, "BkSp"},  {9, "Tab"},   {27, "Esc"},  {13, "Enter"}, {32, "Space"}, {33, "PgUp"},
    {34, "PgDn"}, {35, "End"},  {36, "Home"}, {37, "Left"},  {38, "Up"},    {39, "Right"},
    {40, "Down"}, {45, "Ins"},  {46, "Del"},
};
constexpr int kF1 = 0x70;

// Compares without regard to case. The loop ends with the shorter text, so the last line must
// check that both ended together; otherwise "Es" would pass for "Esc". The casts keep tolower from
// getting negative values, which it does not accept.
bool SameText(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return i == a.size() && !b[i];
}

// Gives 0 for a name it does not know. One-character names are settled first, so "F" is the letter
// and not the start of a function key.
int KeyCode(const std::string& name) {
  if (name.size() == 1) {
    const unsigned char c = static_cast<unsigned char>(name[0]);
    if (std::isdigit(c)) return c;
    // Letters are stored in upper case, so "n" and "N" both give 78. This also keeps them off the
    // function keys: a lower-case "p" is 0x70, the code of F1.
    if (std::isalpha(c)) return std::toupper(c);
    return 0;
  }
  for (const KeyName& k : kKeyNames)
    if (SameText(name, k.name)) return k.code;
  if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
    int n = 0;
    for (std::size_t i = 1; i < name.size(); ++i) {
      // n is tested before the multiplication, so it never exceeds 129 and a long run of digits
      // cannot overflow it. "F1234" stops at the 4, when n is 123.
      if (!std::isdigit(static_cast<unsigned char>(name[i])) || n > 12) return 0;
      n = n * 10 + (name[i] - '0');
    }
    // "F123" gets through the loop and is refused here, as is "F01" for its leading zero. "F12"
    // gives 0x70 + 11 = 0x7B.
    if (name[1] != '0' && n >= 1 && n <= 12) return kF1 + n - 1;
  }
  return 0;
}

// The inverse of KeyCode for the codes it produces. Modifier flags must be masked off first, or no
// branch matches and the text is empty.
std::string KeyText(int code) {
  if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) return std::string(1, static_cast<char>(code));
  if (code >= kF1 && code < kF1 + 12) {
    std::string text(1, 'F');
    text += std::to_string(code - kF1 + 1);
    return text;
  }
  for (const KeyName& k : kKeyNames)
    if (k.code == code) return k.name;
  return std::string();
}

// A shortcut text that TextToShortCut cannot read silently leaves the item with shortcut 0, so a
// misspelt key shows up only as a key that does nothing.
MenuItem Item(const char* name, const char* caption, const char* keys = "", int tag = 0) {
  MenuItem item;
  item.name = name;
  item.caption = caption;
  item.shortCut = TextToShortCut(keys);
  item.tag = tag;
  return item;
}

// The elements of an initializer list are constant, so the entries are copied with everything
// below them. Changing a MenuItem after passing it here does not reach the menu.
MenuItem Menu(const char* name, const char* caption, std::initializer_list<MenuItem> items) {
  MenuItem menu = Item(name, caption);
  menu.items.assign(items.begin(), items.end());
  return menu;
}

MenuItem Separator(const char* name) { return Item(name, "-"); }

// Tests an item before its children and its children before the next sibling, so with duplicate
// names the first in reading order wins.
MenuItem* FindIn(std::vector<MenuItem>& items, const std::string& name) {
  for (MenuItem& item : items) {
    if (item.name == name) return &item;
    if (MenuItem* found = FindIn(item.items, name)) return found;
  }
  return nullptr;
}

void CollectNamed(MenuItem& item, const std::string& name, std::vector<MenuItem*>& out) {
  if (item.name == name) out.push_back(&item);
  for (MenuItem& child : item.items) CollectNamed(child, name, out);
}

MenuItem* FindShortCutIn(std::vector<MenuItem>& items, int shortCut, bool disabled) {
  for (MenuItem& item : items) {
    // A submenu is searched even when hidden or disabled, since only the leaf's own flags count.
    if (item.IsLeaf()) {
      // With disabled set, an enabled item gets no preference over an earlier disabled one.
      // ClickShortCut therefore searches for enabled items first.
      if (item.shortCut == shortCut && item.visible && (item.enabled || disabled)) return &item;
    } else if (MenuItem* found = FindShortCutIn(item.items, shortCut, disabled)) {
      return found;
    }
  }
  return nullptr;
}

}  // namespace

// The mask 0x1FFF strips the three modifier flags before the key is named. For 0x407B the key is
// 0x7B, "F12", and the flag 0x4000 puts "Ctrl+" before it.
std::string ShortCutToText(int shortCut) {
  const std::string key = KeyText(shortCut & 0x1FFF);
  if (shortCut == 0 || key.empty()) return std::string();
  std::string text;
  if (shortCut & ShortCutShift) text += "Shift+";
  if (shortCut & ShortCutCtrl) text += "Ctrl+";
  if (shortCut & ShortCutAlt) text += "Alt+";
  return text + key;
}

// Reads the words before each "+" as modifiers and the rest as the key. "Ctrl+N" sets 0x4000 and
// adds N, 78, to give 0x404E.
int TextToShortCut(const std::string& text) {
  int flags = 0;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t plus = text.find('+', pos);
    // No further "+", or one with nothing before it, ends the modifiers. In "Ctrl++" the second
    // "+" goes to KeyCode, which refuses it, so the result is 0.
    if (plus == std::string::npos || plus == pos) break;
    const std::string word = text.substr(pos, plus - pos);
    int flag = 0;
    if (SameText(word, "Shift")) flag = ShortCutShift;
    else if (SameText(word, "Ctrl")) flag = ShortCutCtrl;
    else if (SameText(word, "Alt")) flag = ShortCutAlt;
    // One unknown word voids the whole text. Blanks are not trimmed, so "Ctrl +N" gives 0 as well.
    if (flag == 0) return 0;
    flags |= flag;
    pos = plus + 1;
  }
  const int code = KeyCode(text.substr(pos));
  return code ? code | flags : 0;
}

// The blank before "(" stays: "Notch (&1)" becomes "Notch ". ClickPolyMenuItem compares this
// result exactly, so its key needs that blank too.
std::string MenuCaptionText(const std::string& caption) {
  std::string text;
  for (char c : caption) {
    if (c == '(') break;
    if (c != '&') text += c;
  }
  return text;
}

MenuItem* MenuItem::Find(const std::string& itemName) { return FindIn(items, itemName); }

// Item names are keys, not labels: BindMenuHandlers attaches handlers by them and passes those of
// main menu leaves to RunCommand by default. A name changed here has to change there too.
MenuBar::MenuBar() {
  MenuItem arrange = Item("Arrange", "&Arrange Marker");
  arrange.visible = false;  // declared hidden; the command set-up shows it
  // Tag 1 keeps these entries enabled while a command runs. ClickHotKeyItem compares captions
  // exactly, so "Zoom to Mouse" and "Zoom to mouse" are two different entries.
  MenuItem hotKeys = Menu("HotKeys1", "HotKeys",
                          {Item("ZoomOut", "Zoom Out", "F1", 1), Item("ZoomIn", "Zoom In", "F2", 1),
                           Item("ZoomCenter", "Zoom to Mouse", "F3", 1), Item("ToggleArrow", "Toggle Arrow", "F7", 1),
                           Item("QuickPan", "Quick Pan", "F9", 1), Item("SnapOff", "Snap Off", "Ctrl+F1", 1),
                           Item("SnapGrid", "Snap Grid", "Ctrl+F2", 1),
                           Item("SnapEndPoint", "Snap EndPoint", "Ctrl+F3", 1),
                           Item("SnapNearest", "Snap Nearest", "Ctrl+F4", 1),
                           Item("SnapOrtho", "Snap Ortho", "Ctrl+F5", 1),
                           Item("SnapMidPoint", "Snap MidPoint", "Ctrl+F6", 1),
                           Item("SnapIntersection", "Snap Intersection", "Ctrl+F7", 1),
                           Item("SnapOffset", "Snap Offset", "Ctrl+F8", 1),
                           Item("SnapNearestDist", "Snap Nearest Distance", "Ctrl+F9", 1),
                           Item("Panup", "Pan Up", "Up", 1), Item("PanRight", "Pan Right", "Right", 1),
                           Item("PanLeft", "Pan Left", "Left", 1), Item("PanDown", "Pan Down", "Down", 1),
                           Item("ZoomCenter1", "Zoom to mouse", "Home", 1), Item("ZoomToAll", "Zoom all", "End", 1)});
  // Hides the menu but not its entries, whose own visible flags stay true; those are what
  // FindShortCutIn checks, so the keys still work.
  hotKeys.visible = false;
  // hotKeys has to stay last: ClickHotKeyItem takes main.back(), and the loops that show and hide
  // items stop one menu short to leave it alone.
  main = {
      Menu("pFile", "&File",
           {Item("New", "&New", "Ctrl+N"), Item("Open", "&Open...", "Ctrl+O"), Item("Merge", "Me&rge..."),
            Item("Save", "&Save", "Ctrl+S"), Item("SaveAs", "Save &As..."), Separator("HistoryBar"),
            Item("PrintSetup", "Print Se&tup..."), Item("Print", "&Print...", "Ctrl+P"),
            Item("PrintRegion", "Print Region"), Item("PrintSelect", "Print Select"),
            Item("PrintMarker", "Print Mar&ker"), Item("PrintMarkerReport", "Pr&int Marker Report"),
            Item("Macro", "&Macro...", "Ctrl+M"), Item("Quit", "E&xit")}),
      Menu("Draw", "&Draw",
           {Item("Dim", "&Dim"), Item("Text", "&Text"), Item("Poly", "&Poly"), Item("Rect", "&Rectangle"),
            Item("Line", "&Line"), Item("Circle", "&Circle"), Item("Compass", "Co&mpass"), Item("Dot", "D&ot"),
            Item("Continue", "Co&ntinue"), Item("RightAngle", "Right An&gle"), Item("Offset", "O&ffset"),
            Item("SeamAllowance", "Seam &Allowance"), Item("Facing", "Facing"),
            Item("CurvedFacing", "Curved Facing"), Item("Pleat", "Pleat"), Item("HalfPleat", "Half Pleat"),
            Item("ButtonLine", "Button Line"), Item("Dart", "Dart")}),
      Menu("Edit", "&Edit",
           {Item("Undo", "&Undo", "Ctrl+Z"), Item("Redo", "Redo"), Item("Move", "&Move"), Item("Copy", "&Copy"),
            Item("Mirror", "M&irror"), Item("Reflect", "Reflect"), Item("Rotate", "&Rotate"),
            Item("Scale", "&Scale"), Item("Resize", "Resi&ze"),
            Menu("EditChange", "C&hange",
                 {Item("ChangeObject", "Change &Object"), Item("ChangeFont", "Change &Font"),
                  Item("ChangeText", "Change &Text"), Item("ChangeGroup", "Change &Group")}),
            Item("Erase", "&Erase"), Item("CloseObj", "C&lose Obj."), Item("FlipHorz", "Flip Horizontal"),
            Item("FlipVert", "Flip Vertical"), Item("Cut", "Cu&t"), Item("Join", "&Join"),
            Item("QuickCut", "Quick Cut")}),
      Menu("Point", "&Points",
           {Item("AddVertex", "&Add Vertex"), Item("AddMeasureVertex", "Add Measured Vertex"),
            Item("DelVertex", "&Delete Vertex"), Item("MoveVertex", "&Move Vertex"),
            Item("RotateVertex", "&Rotate Vertex"), Item("DeleteSegment", "Delete &Segment"),
            Item("DivideSegment", "Divide Segment"), Item("CornerVertex", "&Corner Vertex"),
            Item("RoundVertex", "Round &Vertex"), Item("AlignX", "Align &X"), Item("AlignY", "Align &Y"),
            Item("Dist", "S&et/Measure Dist."), Item("Notch", "&Notch"), Item("NotchDir", "N&otch Direction")}),
      Menu("View1", "&View",
           {Item("ToggleGrid", "Alignment &Grid", "F4", 1), Item("TogglePrintArea", "&Page Grid", "F12"),
            Item("ToggleYardage", "&Yardage Grid", "Ctrl+F12"),
            Menu("Points1", "Poin&ts", {Item("ShowVertex", "Show &Vertex", "F5", 1), Item("ShowPointName", "Show &Name")}),
            Menu("ArrowsOnNameOff1", "&Arrows",
                 {Item("ToggleArrowDisplay", "Arrows On"), Item("ToggleArrowText", "Arrows Name"),
                  Item("ToggleArrowValue", "Arrow Value")}),
            Item("IdObject", "Id &Object Panel"), Item("ToggleMarkerArea", "&Marker Area"),
            Item("TogglePlaidPoint", "P&laid points"),
            Menu("MiscZoom", "&Zoom",
                 {Item("Pan", "&Pan"), Item("Zoom", "&Zoom Region"), Item("ZoomAll", "Zoom &All"),
                  Item("ZoomPrevious", "Zoom Pre&vious")}),
            Item("Refresh", "&Refresh"), Item("ToFront", "To &Front"), Item("ToBack", "To &Back"),
            Item("PromptAtTop", "Command Line At Top", "", 1)}),
      Menu("Symbol", "&Symbol",
           {Item("CreateSymbol", "&Create Symbol"), Item("Insert", "&Insert Symbol"),
            Item("SelectLibrary", "&Select Library..."), Item("Purge", "&Purge"), Item("Explode", "&Explode"),
            Item("Group", "&Group"), Item("Ungroup", "&Ungroup"), Item("NameGroup", "Name &Group"),
            Item("NameObject", "Name &Object"), Item("NamePoint", "&Name Point")}),
      Menu("GradeMenu", "&Grade",
           {Item("Grade", "&Grade"), Item("InsertGradingTable", "&Insert Table..."),
            Item("LoadGradingTable", "&Load Table..."), Item("SaveGradingTable", "&Save Table..."),
            Item("AddArrow", "&Add Arrow"), Item("AddTack", "Add &Tack"), Item("CopyArrow", "&Copy Arrow"),
            Item("MoveArrow", "&Move Arrow"), Item("InterpArrow", "&Interp Arrow"),
            Item("DeleteArrow", "&Delete Arrow"), Item("EditArrow", "&Edit Arrow")}),
      Menu("Marker", "&Marker",
           {arrange, Item("MarkerPiece", "Define &Piece"), Item("UndoPiece", "U&ndo Piece"),
            Item("CutRatio", "&Cut Ratio"), Item("SelectArrange", "Select Arrange"),
            Item("AutoArrange", "AutoArrange"),
            Menu("Plaid1", "Pla&id",
                 {Item("AddPlaid", "&Add Plaid Pt "), Item("ActivePlaid", "Acti&ve Plaid Pt"),
                  Item("ErasePlaid", "&Erase Plaid Pt"), Item("NoPlaid", "&No Plaid")}),
            Item("PackLeft", "Pack &Left"), Item("PackUp", "Pack &Up"), Item("PackDown", "Pack &Down"),
            Item("MarkerReport", "Marker &Report..."), Item("MarkerSettings", "Marker Settin&gs..."),
            Item("SetMarkerArea", "&Set Marker Area"), Item("MarkerMode", "&Marker Mode")}),
      Menu("Settings1", "Se&ttings",
           {Item("SnapMode", "Snap &Mode...", "F6"), Item("Layer", "La&yers...", "F11"),
            Menu("MiscDigitizer", "&Digitizer",
                 {Item("DrawAlign", "Draw &Align"), Item("ToggleDigitizer", "Toggle &Digitizer"),
                  Item("SetDigitizerOrigin", "&Set Origin"), Item("ConfigureDigitizer", "&Configure Digitizer")}),
            Item("Meas", "&Create Measurements..."), Item("EditMeas", "&Edit Measurements..."),
            Item("CopyMeas", "C&opy Measurements..."), Item("Configure", "C&onfigure..."),
            Item("ConfigureDefault", "Configure Defaults...", "F10"), Item("ImportPicture", "Import Picture"),
            Item("PictureLibrary", "Picture Library")}),
      Menu("Help1", "&Help",
           {Item("Help", "Help &Contents"), Item("TipsandHints", "&Tips and Hints"), Item("Calculator", "Calculator"),
            Item("Manuals", "Manuals"), Item("About", "&About Sartova")}),
      hotKeys,
  };
  polyMenu = Menu("PolyMenu", "",
                  {Item("PolyLine", "&Line"), Item("PolyTan", "&Tangent Line"), Item("PerpLine", "&Perpendicular Line"),
                   Item("PolyXarc", "Arc (&X)"), Item("PolyAutoArc", "Automatic Arc (&Y)"),
                   Item("PolyZarc", "Arc through point (&Z)"), Separator("N1"), Item("PolyNoNotch", "No notch (&0)"),
                   Item("PolyNotch", "Notch (&1)"), Item("PolyDblNotch", "Dbl. notch (&2)"),
                   Item("PolyTab", "Tab (&3)"), Item("PolyWideTab", "Wide Tab (&4)"),
                   Item("PolyButtonHole", "&Buttonhole (&5)"), Separator("N2"), Item("PolyDone", "&Done (Closed)"),
                   Item("PolyOpen", "&Open (Done)"), Item("PolyCancel", "&Cancel"),
                   Item("PolyUndo", "&Undo Last Point")});
  // BindMenuHandlers gives Continue1 no handler, so with the bindings made there, choosing it just
  // closes the pop-up.
  commandMenu = Menu("CommandMenu", "",
                     {Item("CommandHelp", "Help"), Item("Continue1", "Continue"), Item("CommandMenuCancel", "Cancel")});
  generalMenu = Menu("GeneralMenu", "", {Item("GeneralMenuHelp", "Help")});
  // Help, cancel and done share their handlers with selectSegmentMenu, where the matching entries
  // are MenuItem2, MenuItem3 and MenuItem1.
  selectMenu = Menu("SelectMenu", "",
                    {Item("SelectingMenuHelp", "Help"), Item("SelectingMenuCancel", "Cancel Command"),
                     Item("SelectingMenuContinue", "Continue Selecting"), Item("SelectingMenuDone", "Done Selecting")});
  selectSegmentMenu = Menu("SelectSegmentMenu", "",
                           {Item("MenuItem2", "Help"), Item("MenuItem4", "Continue Selecting"),
                            Item("MenuItem3", "Cancel Command"), Item("MenuItem1", "First Point Selected")});
}

MenuItem* MenuBar::Find(const std::string& name) {
  if (MenuItem* found = FindIn(main, name)) return found;
  for (MenuItem* popup : {&polyMenu, &commandMenu, &generalMenu, &selectMenu, &selectSegmentMenu}) {
    // MenuItem::Find looks below an item and not at the item itself, so the pop-up's own name is
    // tested separately.
    if (popup->name == name) return popup;
    if (MenuItem* found = popup->Find(name)) return found;
  }
  return nullptr;
}

// Goes on collecting where Find stops. The order is the one Find searches in, so the first pointer
// is what Find would return.
std::vector<MenuItem*> MenuBar::FindAll(const std::string& name) {
  std::vector<MenuItem*> out;
  for (MenuItem& menu : main) CollectNamed(menu, name, out);
  for (MenuItem* popup : {&polyMenu, &commandMenu, &generalMenu, &selectMenu, &selectSegmentMenu})
    CollectNamed(*popup, name, out);
  return out;
}

MenuItem* MenuBar::FindShortCut(int shortCut, bool disabled) {
  // Items without a shortcut store 0, so looking up 0 would return the first visible, enabled one
  // of them.
  if (shortCut == 0) return nullptr;
  for (MenuItem& menu : main)
    if (MenuItem* found = FindShortCutIn(menu.items, shortCut, disabled)) return found;
  return nullptr;
}
