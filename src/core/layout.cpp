/*
 * Builds the main window's tool buttons and status panels from fixed tables and places the icons
 * of a list in rows across the pane. A table row becomes a ToolButton owned by the layout; an
 * IconImp refers to it from an icon list, so one button can sit in several lists and share its
 * state and position between them. The tables come first, the settings then change the buttons,
 * and LayoutIcons works from the result. The in-memory recent-file list stands apart and uses none
 * of this.
 */
#include "core/layout.h"

#include <algorithm>

namespace {

// Makes the mask bit that ToolButton::InList tests with the same shift. The list number must be
// from 0 to 31, as a shift outside the width of the value is undefined.
constexpr unsigned Bit(int list) { return 1u << list; }

// The lists of the view group; the grid snap is not in the last marker list.
constexpr unsigned kView = Bit(fRunIcon) | Bit(fSelectObjectIcon) | Bit(fSelectPointIcon) | Bit(fResizeIcon) |
                           Bit(fZoomIcon) | Bit(fMarkerMoveIcon) | Bit(fLastMarkerMoveIcon);
constexpr unsigned kMain = Bit(fMainIcon);
constexpr unsigned kArrange = Bit(fArrangeMarkerIcon);
constexpr unsigned kSelect = Bit(fSelectObjectIcon) | Bit(fSelectPointIcon);
constexpr unsigned kMarker = Bit(fMarkerMoveIcon);
constexpr unsigned kMarkers = Bit(fMarkerMoveIcon) | Bit(fLastMarkerMoveIcon);

struct ButtonDef {
  const char* name;
  const char* hint;
  const char* command;
  // Zero puts the button in no list: RotateMarkerButton has it, so LoadToolButtons makes no icon
  // for it and LayoutIcons never places it.
  unsigned lists;
  // Counts only against buttons of the same list: RedoButton and PanPrevButton can both have 332
  // because they share no list.
  int sortOrder;
  bool hidden;
  // Zero for no key. Letters repeat only between lists that do not overlap: 'A' belongs to Select
  // All in the two selection lists and to Zoom All in the run, zoom and marker lists.
  char accel;
};

// In component order: the buttons that run their command, those that send their accelerator
// key, those with handlers of their own, then the two without a handler.
const ButtonDef kButtons[] = {
    {"PolyButton", "Polygon", "Poly", kMain, 40, false, 0},
    {"LineButton", "Line", "Line", kMain, 42, false, 0},
    {"RectButton", "Rectangle", "Rect", kMain, 44, false, 0},
    {"CircleButton", "Circle", "Circle", kMain, 46, false, 0},
    {"DimButton", "Dim", "Dim", kMain, 48, false, 0},
    {"TextButton", "Text", "Text", kMain, 38, false, 0},
    {"SetColorButton", "Set Color", "SetColor", kMain, 246, true, 0},
    {"PatternButton", "Pattern", "Pattern", kMain, 248, true, 0},
    {"MoveButton", "Move", "Move", kMain, 80, false, 0},
    {"CopyButton", "Copy", "Copy", kMain, 82, false, 0},
    {"EraseButton", "Erase", "Erase", kMain, 90, false, 0},
    {"ArrangeButton", "Arrange", "Arrange", kArrange, 250, false, 0},
    {"PackDownButton", "Pack Down", "PackDown", kArrange, 268, false, 0},
    {"PackUpButton", "Pack Up", "PackUp", kArrange, 270, false, 0},
    {"PackLeftButton", "Pack Left", "PackLeft", kArrange, 266, false, 0},
    {"RotateButton", "Rotate Object", "Rotate", kMain, 88, false, 0},
    {"OffsetButton", "Draw Offset", "Offset", kMain, 59, false, 0},
    {"ResizeButton", "Resize", "resize", kMain, 110, false, 0},
    {"CutButton", "Cut", "Cut", kMain, 92, false, 0},
    {"JoinButton", "Join", "Join", kMain, 94, false, 0},
    {"GradeButton", "Grade", "Grade", kMain, 180, true, 0},
    {"AddArrowButton", "Add Arrow", "AddArrow", kMain, 188, true, 0},
    {"EditArrowButton", "Edit Arrow", "EditArrow", kMain, 200, true, 0},
    {"DelVertexButton", "Delete Vertex", "DelVertex", kMain, 124, true, 0},
    {"AlignXButton", "Align X", "AlignX", kMain, 138, true, 0},
    {"AlignYButton", "Align Y", "AlignY", kMain, 140, true, 0},
    {"CreateSymbolButton", "Create Symbol", "CreateSymbol", kMain, 150, true, 0},
    {"InsertButton", "Insert Symbol", "Insert", kMain, 152, true, 0},
    {"ExplodeButton", "Explode", "Explode", kMain, 158, true, 0},
    {"OpenButton", "Open File", "Open", kMain, 4, false, 0},
    {"SaveButton", "Save File", "Save", kMain | kArrange, 10, false, 0},
    {"PrintButton", "Print", "print", kMain | kArrange, 18, false, 0},
    {"MacroButton", "Macro", "Macro", kMain, 8, false, 0},
    {"ZoomButton", "Zoom", "Zoom", kMain | kArrange, 312, false, 0},
    {"UndoButton", "Undo", "Undo", kMain | kArrange, 330, false, 0},
    {"ScaleButton", "Scale", "scale", kMain, 108, false, 0},
    {"NewButton", "New Drawing", "new", kMain, 2, false, 0},
    {"MirrorButton", "Mirror", "Mirror", kMain, 84, false, 0},
    {"RedoButton", "Redo", "Redo", kMain | kArrange, 332, false, 0},
    {"GroupButton", "Group", "Group", kMain, 160, false, 0},
    {"UngroupButton", "Ungroup", "Ungroup", kMain, 162, false, 0},
    {"MergeButton", "Merge", "Merge", kMain, 6, true, 0},
    {"NotchButton", "Notch", "Notch", kMain, 144, true, 0},
    {"NotchDirButton", "Notch Direction", "NotchDir", kMain, 146, true, 0},
    {"ToFrontButton", "To Front", "ToFront", kMain, 346, true, 0},
    {"ToBackButton", "To Back", "ToBack", kMain, 348, true, 0},
    {"CornerVertexButton", "Corner Vertex", "CornerVertex", kMain, 134, true, 0},
    {"RoundVertexButton", "Round Vertex", "RoundVertex", kMain, 136, true, 0},
    {"AddVertexButton", "Add Vertex", "AddVertex", kMain, 120, true, 0},
    {"MoveVertexButton", "Move Vertex", "MoveVertex", kMain, 126, true, 0},
    {"ButtonLineButton", "Button Line", "ButtonLine", kMain, 70, true, 0},
    {"CalculatorButton", "Calculator", "Calculator", kMain, 364, false, 0},
    {"CloseObjButton", "Close Object", "CloseObj", kMain, 114, true, 0},
    {"CompassButton", "Compass", "Compass", kMain, 50, true, 0},
    {"ContinueButton", "Continue", "Continue", kMain, 54, true, 0},
    {"DartButton", "Dart", "Dart", kMain, 72, true, 0},
    {"DeleteSegmentButton", "Delete Segment", "DeleteSegment", kMain, 130, true, 0},
    {"DivideSegmentButton", "Divide Segment", "DivideSegment", kMain, 132, true, 0},
    {"DotButton", "Dot", "Dot", kMain, 52, true, 0},
    {"FacingButton", "Facing", "Facing", kMain, 62, true, 0},
    {"CurvedFacingButton", "Curved Facing", "CurvedFacing", kMain, 64, true, 0},
    {"FlipHorzButton", "Flip Horizontal", "FlipHorz", kMain, 104, true, 0},
    {"FlipVertButton", "Flip Vertical", "FlipVert", kMain, 106, true, 0},
    {"SelectLibraryButton", "Select Library", "SelectLibrary", kMain, 154, true, 0},
    {"PleatButton", "Pleat", "Pleat", kMain, 66, true, 0},
    {"RightAngleButton", "Right Angle", "RightAngle", kMain, 56, true, 0},
    {"SeamAllowanceButton", "Seam Allowance", "SeamAllowance", kMain, 60, true, 0},
    {"ReflectButton", "Reflect", "Reflect", kMain, 86, false, 0},
    {"CopyArrowButton", "Copy Arrow", "CopyArrow", kMain, 192, true, 0},
    {"InterpArrowButton", "Interp. Arrow", "InterpArrow", kMain, 196, true, 0},
    {"MoveArrowButton", "Move Arrow", "MoveArrow", kMain, 194, true, 0},
    {"AddTackButton", "Add Tack", "AddTack", kMain, 190, true, 0},
    {"LoadGradingTableButton", "Load Grading Table", "LoadGradingTable", kMain, 182, true, 0},
    {"SaveGradingTableButton", "Save Grading Table", "SaveGradingTable", kMain, 184, true, 0},
    {"LayerButton", "Layer", "Layer", kMain, 212, true, 0},
    {"CopyMeasButton", "Copy Measurement Table", "CopyMeas", kMain, 228, true, 0},
    {"MeasButton", "Create Measurement Table", "Meas", kMain, 224, true, 0},
    {"EditMeasButton", "Edit Measurement Table", "EditMeas", kMain, 226, true, 0},
    {"HalfPleatButton", "Half Pleat", "HalfPleat", kMain, 68, true, 0},
    {"PurgeButton", "Purge", "Purge", kMain, 156, true, 0},
    {"TogglePrintAreaButton", "Toggle Print Area", "TogglePrintArea", kMain, 292, true, 0},
    {"ToggleGridButton", "Toggle Grid", "ToggleGrid", kMain, 290, true, 0},
    {"ShowVertexButton", "Show Vertex", "ShowVertex", kMain, 296, true, 0},
    {"ToggleYardageButton", "Toggle Yardage", "ToggleYardage", kMain, 294, true, 0},
    // UserButton1 to UserButton20 follow here (below).
    {"FlipVertMarkerButton", "Flip Vertical Marker", "", kMarker, 302, false, '-'},
    {"FlipHorzMarkerButton", "Flip Horizontal Marker", "", kMarker, 300, false, '+'},
    {"ScaleCenterButton", "Scale Center", "", Bit(fResizeIcon), 282, false, 'P'},
    {"ScaleFactorButton", "Scale Factor", "", Bit(fResizeIcon), 280, false, 'F'},
    {"ScalePointButton", "Scale Point", "", Bit(fResizeIcon), 284, false, 'C'},
    {"ScaleHorizontalButton", "Scale Horizontal", "", Bit(fResizeIcon), 286, false, 'X'},
    {"ScaleVerticalButton", "Scale Vertical", "", Bit(fResizeIcon), 288, false, 'Y'},
    {"RotateCCWButton", "Rotate 1 Degree Left", "", kMarker, 290, false, '1'},
    {"RotateCWButton", "Rotate 1 Degree Right", "", kMarker, 292, false, '2'},
    {"PanPrevButton", "Zoom to Previous Location", "PanPrev", Bit(fZoomIcon), 332, false, 'P'},
    {"ZoomFactorButton", "Zoom by Scale Factor", "ZoomFactor", Bit(fZoomIcon), 336, false, 'F'},
    {"SelectWindowButton", "Select Window", "", kSelect, 436, false, 'W'},
    {"PanMouseButton", "Pan to Mouse", "PanMouse", Bit(fZoomIcon), 334, false, 'N'},
    {"RotateLeftButton", "Rotate 45 Left", "", kMarker, 298, false, 'X'},
    {"RotateRightButton", "Rotate 45 Right", "", kMarker, 296, false, 'C'},
    {"QuickPackUp", "Quick Pack Up", "", kMarkers, 1006, false, 'U'},
    {"QuickPackDown", "Quick Pack Down", "", kMarkers, 1004, false, 'D'},
    {"QuickPackLeft", "Quick Pack Left", "", kMarkers, 1008, false, 'L'},
    {"SelectAllButton", "Select All", "", kSelect, 432, false, 'A'},
    {"ZoomAllButton", "Zoom All", "ZoomAll", Bit(fRunIcon) | Bit(fZoomIcon) | kMarkers, 430, false, 'A'},
    {"NoSnapButton", "Snap Off", "", kView, 400, false, 0},
    {"SnapGridButton", "Snap Grid", "", kView & ~Bit(fLastMarkerMoveIcon), 402, false, 0},
    {"SnapOrthoButton", "Snap Ortho", "", kView, 408, false, 0},
    {"SnapEndButton", "Snap EndPoint", "", kView, 404, false, 0},
    {"SnapCenterButton", "Snap MidPoint", "", kView, 410, false, 0},
    {"SnapNearestButton", "Snap Nearest", "", kView, 406, false, 0},
    {"SnapIntersectButton", "Snap Intersection", "", kView, 412, false, 0},
    {"SnapOffsetButton", "Snap Offset", "", kView, 414, false, 0},
    {"SnapMeasureButton", "Snap Measured Distance", "", kView, 416, false, 0},
    {"PanUpButton", "Pan Up", "", kView, 418, false, 0},
    {"PanDownButton", "Pan Down", "", kView, 420, false, 0},
    {"SnapLeftButton", "Pan Left", "", kView, 422, false, 0},
    {"SnapRightButton", "Pan Right", "", kView, 424, false, 0},
    {"ZoomInButton", "Zoom In", "", kView, 426, false, 0},
    {"ZoomOutButton", "Zoom Out", "", kView, 428, false, 0},
    {"HelpButton", "Help", "help", kView | kMain | kArrange, 360, false, 0},
    {"ZoomWindow", "Zoom Window", "", Bit(fRunIcon) | Bit(fZoomIcon), 434, false, 'W'},
    {"RotateMarkerButton", "Rotate", "", 0, 294, false, 0},
};

// Turns one row into a button at the end of the layout; size, tag, macro and picture keep the
// ToolButton defaults. The name must be new, since FindButton returns the first match and the
// settings keys are built from the name.
void AddButton(MainWindowLayout& layout, const ButtonDef& def) {
  ToolButton& b = layout.AddButton(def.name);
  b.Hint = def.hint;
  b.Command = def.command;
  b.List = def.lists;
  b.DefaultSortOrder = b.SortOrder = def.sortOrder;
  b.DefaultHide = b.Hide = def.hidden;
  b.AccelKey = def.accel;
}

}  // namespace

// Keeps a reference, so the button must outlive its icon. The base fields set here are copies
// taken now, while the getters read the button itself.
IconImp::IconImp(ToolButton& button) : button_(button) {
  accelKey = button.AccelKey;
  command = button.Command;
  visible = button.Visible;
}

// Writes the icon's own flag and the button's together. If the button is in several lists, its
// other icons keep their old flags, so the button's Visible holds the latest decision.
void IconImp::SetVisible(bool on) {
  visible = on;
  button_.Visible = on;
}

// The old current file moves to the top and the new one leaves the list, so the current file is
// never among the entries. With A current and B, C listed, opening D gives A, B, C; going back to
// A then gives D, B, C.
void MemoryRecentFileList::SetCurrentFile(const AnsiString& file) {
  if (!current_.IsEmpty()) {
    files_.erase(std::remove(files_.begin(), files_.end(), current_), files_.end());
    files_.insert(files_.begin(), current_);
  }
  files_.erase(std::remove(files_.begin(), files_.end(), file), files_.end());
  // Trimming comes last, so that the entry just taken out does not cost an old one its place. A
  // negative max means no limit, and zero keeps the list empty.
  if (max_ >= 0 && files_.size() > static_cast<std::size_t>(max_)) files_.resize(static_cast<std::size_t>(max_));
  current_ = file;
}

void MemoryRecentFileList::Pick(std::size_t i) {
  if (i < files_.size() && open_) open_(files_[i]);
}

MainWindowLayout::MainWindowLayout() { fillComboHeight = 21; }

ToolButton* MainWindowLayout::FindButton(const AnsiString& name) {
  for (auto& b : buttons)
    if (b->Name == name) return b.get();
  return nullptr;
}

// The vector holds pointers to separately allocated buttons, so the returned reference and those
// kept by icons stay valid while more buttons are added.
ToolButton& MainWindowLayout::AddButton(const AnsiString& name) {
  buttons.push_back(std::make_unique<ToolButton>());
  buttons.back()->Name = name;
  return *buttons.back();
}

WindowControl* MainWindowLayout::FindButtonControl(const AnsiString& name) {
  for (WindowControl& c : buttonControls)
    if (c.name == name.str()) return &c;
  return nullptr;
}

StatusPanelModel* MainWindowLayout::FindPanel(const std::string& name) {
  for (auto& p : panels)
    if (p.name == name) return &p;
  return nullptr;
}

SplitterModel* MainWindowLayout::FindSplitter(const std::string& name) {
  for (auto& s : splitters)
    if (s.name == name) return &s;
  return nullptr;
}

// Disabled panels are left out, so without a tablet the settings of DigitPanel are neither read by
// SetUpStatusBar nor overwritten by SaveLayout. The pointers lead into the panels vector and hold
// only until a panel is added.
std::vector<StatusPanelModel*> MainWindowLayout::LayoutPanels() {
  std::vector<StatusPanelModel*> out;
  for (auto& p : panels)
    if (p.inStatusBar && p.enabled && p.name != "CommandPanel") out.push_back(&p);
  return out;
}

void SetGlyphFile(MainWindowLayout& layout, ToolButton& button, const AnsiString& file) {
  if (file.IsEmpty()) return;
  if (file == "0") {
    button.GlyphFile = file;
    return;
  }
  // Without a loader the name is taken as it is. With one, the loader runs first and its false
  // result turns the name into "0".
  button.GlyphFile = !layout.loadPicture || layout.loadPicture(button, file) ? file : AnsiString("0");
}

// Appends without looking for existing names, so it must run once per layout.
void AddFormToolButtons(MainWindowLayout& layout) {
  for (const ButtonDef& def : kButtons) {
    AddButton(layout, def);
    if (std::string(def.name) != "ToggleYardageButton") continue;
    for (int n = 1; n <= 20; ++n) {
      // ButtonDef holds only a pointer to the text, so this string has to live until AddButton has
      // returned.
      const std::string name = "UserButton" + std::to_string(n);
      // The sort orders run from 2000 for n = 1 to 2019 for n = 20, behind the highest order in
      // the table, 1008.
      AddButton(layout, ButtonDef{name.c_str(), "", "None", kMain, 1999 + n, true, 0});
    }
  }
}

// Must run before InitMainWindow and SetUpStatusBar, which look up these panels and splitters by
// name and pass over those they do not find.
void AddFormStatusPanels(MainWindowLayout& layout) {
  static const char* const kPanels[] = {"ModePanel",  "DigitPanel", "ColorPanel", "FillPanel",
                                        "LinePanel",  "LineWidthPanel", "LayerPanel", "MousePanel",
                                        "SnapPanel",  "YardPanel",  "FontPanel"};
  for (const char* name : kPanels) {
    StatusPanelModel panel;
    panel.name = name;
    if (panel.name == "ColorPanel") panel.caption = "Color";
    layout.panels.push_back(panel);
    const std::string n = name;
    // Cuts the five letters of "Panel", so "DigitPanel" gives "DigitSplit". Each name in the table
    // needs that ending, because SetUpStatusBar derives the splitter's name in the same way to
    // find it.
    layout.splitters.push_back(SplitterModel{n.substr(0, n.size() - 5) + "Split", true});
  }
  // Added outside the loop because it gets no splitter. LayoutPanels leaves it out by name, so its
  // width is neither read from the settings nor saved.
  StatusPanelModel command;
  command.name = "CommandPanel";
  command.width = 200;
  layout.panels.push_back(command);
}

// The first pass decides which icons show and sorts them; the second gives them places from left
// to right, so hidden icons leave no holes. Positions are written to the shared ToolButton and
// therefore belong to the list laid out last.
void LayoutIcons(IconListType& list, int paneWidth) {
  struct Entry {
    int sortOrder;
    IconImp* icon;
  };
  std::vector<Entry> sorted;
  sorted.reserve(list.buttons.size());
  for (auto& base : list.buttons) {
    IconImp* icon = dynamic_cast<IconImp*>(base.get());
    if (!icon) continue;
    ToolButton& b = icon->Button();
    // The command states decide it (UpdateCommandStates).
    b.Enabled = icon->enabled;
    // Hide is kept in the settings, while Enabled is overwritten from the icon at each layout;
    // either one is enough to take the button out of the pane.
    if (!b.Enabled || b.Hide) {
      icon->SetVisible(false);
      continue;
    }
    icon->SetVisible(true);
    // The icon's copy dates from its construction, and the button's command may have changed
    // since.
    icon->command = b.Command;
    // Before the first entry of an equal or greater order.
    auto at = std::lower_bound(sorted.begin(), sorted.end(), b.SortOrder,
                               [](const Entry& e, int order) { return e.sortOrder < order; });
    sorted.insert(at, Entry{b.SortOrder, icon});
  }
  int x = 0, left = 0, top = 0, rowHeight = 0;
  for (const Entry& e : sorted) {
    ToolButton& b = e.icon->Button();
    x += b.Width;
    // With buttons 25 wide in a pane of 52, x goes 25, 50, 75, so the third wraps to the left edge
    // of the next row. A button wider than the pane gets a row to itself; as the very first one it
    // stays at top 0, since rowHeight is still 0.
    if (x > paneWidth) {
      top += rowHeight;
      left = 0;
      x = b.Width;
      rowHeight = 0;
    }
    b.Left = left;
    b.Top = top;
    left = x;
    // The tallest button of the row sets the distance to the next one, so buttons of mixed heights
    // do not overlap.
    rowHeight = std::max(rowHeight, b.Height);
  }
}
