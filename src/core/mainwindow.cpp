// The system object's main-window operations: window set-up and tear-down, the status-bar
// panels, the tool buttons and the icon pane, the saved layout and the prompt pane's place.
#include <cmath>
#include <string>

#include "core/function.h"
#include "core/layout.h"
#include "core/startup.h"
#include "core/systemimp.h"
#include "foundation/datafolders.h"
#include "foundation/files.h"
#include "model/drawing.h"
#include "model/graphics.h"

namespace {

// Settings key of a button's saved layout, such as "Buttons_ButtonZoomButtonVis". The user's
// buttons have a second set of keys that begin with "Button_".
AnsiString ButtonKey(const ToolButton& b, const char* suffix) { return "Buttons_Button" + b.Name + suffix; }

// The built-in UserButton1 to UserButton20 are in the main list too, but their names do not
// contain "TestButton", so only SaveLayout stores them.
bool IsUserButton(const ToolButton& b) { return b.InList(fMainIcon) && b.Name.Pos("TestButton") > 0; }

}  // namespace

// Needs the panels and the form's buttons in the layout already, since it looks up the former and
// makes controls from the latter.
void SystemImp::InitMainWindow() {
  MainWindowLayout& layout = window_.layout;
  layout.caption = "Sartova";
  window_.title = "Sartova";
  window_.commandLineText.clear();
  layout.statusBarHeight = layout.fillComboHeight;
  // Numbers are written and read with "." throughout; nothing to switch.
  if (!layout.tabletPresent) {
    if (SplitterModel* split = layout.FindSplitter("DigitSplit")) split->visible = false;
    if (StatusPanelModel* panel = layout.FindPanel("DigitPanel")) {
      panel->visible = false;
      // Disabling takes the panel out of LayoutPanels, so a stored visibility cannot bring it back
      // in SetUpStatusBar.
      panel->enabled = false;
    }
  }
  // The form's buttons take their translated hints from the translation texts.
  if (layout.buttonControls.empty()) {
    for (auto& b : layout.buttons) {
      layout.buttonControls.emplace_back(b->Name.str(), "TPatButton");
      layout.buttonControls.back().hint = b->Hint.str();
      // The address is kept, which works because a deque does not move its elements when it grows
      // at the end; a vector could.
      window_.extraControls.push_back(&layout.buttonControls.back());
    }
  }
  // The settings are read later in the start-up; the list needs its stored length now.
  const double stored = GetConfigNumber("MaxFileHistory", 9, false);
  // The range is tested before the cast, as converting NaN or a value beyond int is undefined.
  // 12.7 becomes 12, and NaN or 5000000 becomes 9; a negative number passes and means no limit to
  // the in-memory list.
  MaxFileHistory = std::isfinite(stored) && std::fabs(stored) < 1e6 ? static_cast<int>(stored) : 9;
  // The callback holds this object's address, so the list must not outlive it; DoneMainWindow
  // destroys the list.
  auto open = [this](const AnsiString& file) { OpenFromHistory(file); };
  layout.recentFiles = layout.makeRecentFiles ? layout.makeRecentFiles(MaxFileHistory, open)
                                              : std::make_unique<MemoryRecentFileList>(MaxFileHistory, open);
}

void SystemImp::DoneMainWindow() {
  MainWindowLayout& layout = window_.layout;
  // Only a screen made here is removed; a host's own screen stays with the host.
  if (screenMade_ && AbstractGraphics::Screen()) AbstractGraphics::SetScreen(nullptr);
  screenMade_ = false;
  layout.recentFiles.reset();
}

void SystemImp::AddToFileHistory(const AnsiString& file) {
  if (window_.layout.recentFiles) window_.layout.recentFiles->SetCurrentFile(file);
}

// Combo items are translated in place, so a second call would translate the translations. The
// screen has to be made before its background is read, and a current drawing must exist for the
// layer names.
void SystemImp::SetUpStatusBar() {
  MainWindowLayout& layout = window_.layout;
  for (WindowControl* combo : {&window_.status.snapCombo, &window_.status.modeCombo})
    for (std::string& item : combo->items) item = TranslateText(AnsiString(item)).str();
  if (layout.makeScreen) {
    AbstractGraphics::SetScreen(layout.makeScreen());
    screenMade_ = true;
  }
  if (layout.openDigitizer) layout.openDigitizer();
  AskUnitsOnFirstRun();
  std::vector<std::string>& layers = window_.status.layerCombo.items;
  layers.clear();
  DrawingData* drawing = CurrentDrawing();
  for (int i = 0; i < 24; ++i) layers.push_back(drawing->Layer(i).name.str());
  if (AbstractGraphics* screen = AbstractGraphics::Screen(); screen && screen->whiteBackground)
    window_.colour = 0xFFFFFF;
  for (StatusPanelModel* panel : layout.LayoutPanels()) {
    // -1 marks a missing key, and panel and splitter then keep their state; 0 hides both, and
    // other values show both.
    const int vis = settings_.GetInt(AnsiString("Panel_" + panel->name + "Vis"), -1);
    if (vis != -1) {
      panel->visible = vis != 0;
      const std::string splitName = panel->name.substr(0, panel->name.size() - 5) + "Split";
      if (SplitterModel* split = layout.FindSplitter(splitName)) split->visible = panel->visible;
    }
    panel->width = settings_.GetInt(AnsiString("Panel_" + panel->name + "Width"), panel->width);
  }
}

// Creates the user's buttons from the settings, then gives every button its stored or default
// state and its icons. Buttons and icons are appended, so a second call would double them.
void SystemImp::LoadToolButtons() {
  MainWindowLayout& layout = window_.layout;
  // Remembered for SaveToolButtons, which would otherwise take the buttons not loaded for removed
  // ones and delete their keys.
  userButtonsLoaded_ = RawCommandLine.Pos("-Macsmith") == 0;
  if (userButtonsLoaded_) {
    // Stops at the first number without a stored name, so the numbers must run from 0 without
    // gaps.
    for (int n = 0;; ++n) {
      const AnsiString name = "TestButton" + AnsiString(std::to_string(n));
      if (settings_.GetString("Button_" + name, AnsiString()).IsEmpty()) break;
      ToolButton& b = layout.AddButton(name);
      b.List |= 1u << fMainIcon;
      b.Width = layout.rectButtonWidth;
      b.Height = layout.rectButtonHeight;
      b.Command = settings_.GetString("Button_" + name + "Command", AnsiString());
      b.Macro = settings_.GetString("Button_" + name + "Macro", AnsiString());
      b.Hide = settings_.GetNumber("Button_" + name + "Hide", 0) != 0;
      SetGlyphFile(layout, b, settings_.GetString("Button_" + name + "Picture", AnsiString()));
      b.Tag = settings_.GetInt("Button_" + name + "Default", 0);
    }
  }
  for (auto& owned : layout.buttons) {
    ToolButton& b = *owned;
    b.SortOrder = b.DefaultSortOrder;
    b.Hide = b.DefaultHide;
    const AnsiString image = settings_.GetString(ButtonKey(b, "Image"), AnsiString());
    // "Empty" is what SaveLayout writes for an empty text; like a missing key, it changes nothing.
    if (!image.IsEmpty() && image != "Empty") SetGlyphFile(layout, b, image);
    const AnsiString command = settings_.GetString(ButtonKey(b, "Command"), AnsiString());
    if (!command.IsEmpty() && command != "Empty") b.Command = command;
    const AnsiString macro = settings_.GetString(ButtonKey(b, "Macro"), AnsiString());
    if (!macro.IsEmpty() && macro != "Empty") b.Macro = macro;
    if (b.Hint.IsEmpty()) b.Hint = b.Macro.IsEmpty() ? b.Command : StripExtension(b.Macro, false);
    b.SortOrder = settings_.GetInt(ButtonKey(b, "SortOrder"), b.SortOrder);
    b.Hide = settings_.GetNumber(ButtonKey(b, "Vis"), b.Hide ? 1 : 0) != 0;
    TFunction* found = FindCommand(b.Command);
    // A button with a macro keeps its own hint, since the command's name would say nothing about
    // the macro.
    if (found && !found->NameLang.IsEmpty() && b.Macro.IsEmpty()) b.Hint = found->NameLang;
    b.Hint = TranslateText(b.Hint);
    // Nothing shows until LayoutIcons has placed it.
    b.Visible = false;
    // Room for two buttons and the edges on both sides: 2 * 25 + 2 * (1 + 0) = 52. The value from
    // the last button is the one that stays.
    layout.iconPaneWidth = 2 * b.Width + 2 * (layout.iconPaneBevelWidth + layout.iconPaneBorderWidth);
    for (int i = 0; i < IconListCount; ++i)
      if (b.InList(i))
        if (IconListType* list = GetIconList(i)) list->buttons.push_back(std::make_unique<IconImp>(b));
    if (const WindowControl* control = layout.FindButtonControl(b.Name); control && !control->hintLang.empty())
      b.HintLang = AnsiString(control->hintLang);
    // Comes last, so a hint from the translation file wins over the command's name and the
    // button's own text.
    if (!b.HintLang.IsEmpty()) b.Hint = b.HintLang;
  }
}

void SystemImp::LayoutIconPane() {
  IconListType* list = GetIconList(CurrentIconList);
  if (!list) return;
  LayoutIcons(*list, window_.layout.iconPaneWidth);
}

void SystemImp::SaveToolButtons() {
  // A run without the user's buttons (the "-Macsmith" mode) leaves their keys as they are.
  if (!userButtonsLoaded_) return;
  // Stays 0 when there is no user button; the loop raises it with each one saved.
  settings_.SetNumber("Button_ButtonCount", 0);
  int k = 0;
  for (auto& owned : window_.layout.buttons) {
    const ToolButton& b = *owned;
    if (!IsUserButton(b)) continue;
    // Numbers are given anew so that no gap ends the load loop early: TestButton0 and TestButton2
    // are saved as 0 and 1.
    const AnsiString name = "TestButton" + AnsiString(std::to_string(k++));
    const AnsiString key = "Button_" + name;
    if (SaveLayoutOnExit) {
      settings_.SetString(key, name);
      settings_.SetNumber(key + "Hide", b.Hide ? 1 : 0);
      settings_.SetString(key + "Command", b.Command);
      settings_.SetString(key + "Macro", b.Macro);
      settings_.SetString(key + "Picture", b.GlyphFile);
      settings_.SetNumber(key + "Default", b.Tag);
      settings_.SetNumber("Button_ButtonCount", k);
    } else {
      for (const char* suffix : {"", "Hide", "Command", "Macro", "Picture", "Default"}) settings_.DeleteKey(key + suffix);
    }
  }
  if (!SaveLayoutOnExit) settings_.DeleteKey("Button_ButtonCount");
  // Buttons removed since an earlier save must not come back at the next start.
  for (int n = k;; ++n) {
    // With two buttons left of four, the keys of 2 and 3 are deleted and the missing key of 4 ends
    // the loop.
    const AnsiString key = "Button_TestButton" + AnsiString(std::to_string(n));
    if (!settings_.Has(key)) break;
    for (const char* suffix : {"", "Hide", "Command", "Macro", "Picture", "Default"}) settings_.DeleteKey(key + suffix);
  }
}

// SaveLayoutOnExit decides only about the buttons, whose keys are written or deleted; the hot keys
// and the panel states are saved either way.
void SystemImp::SaveLayout() {
  SaveHotKeys(HotKeysFileName());
  SaveToolButtons();
  MainWindowLayout& layout = window_.layout;
  auto orEmpty = [](const AnsiString& text) { return text.IsEmpty() ? AnsiString("Empty") : text; };
  for (auto& owned : layout.buttons) {
    const ToolButton& b = *owned;
    if (SaveLayoutOnExit) {
      settings_.SetString(ButtonKey(b, "Image"), orEmpty(b.GlyphFile));
      settings_.SetString(ButtonKey(b, "Command"), orEmpty(b.Command));
      settings_.SetString(ButtonKey(b, "Macro"), orEmpty(b.Macro));
      settings_.SetNumber(ButtonKey(b, "Vis"), b.Hide ? 1 : 0);
      settings_.SetNumber(ButtonKey(b, "SortOrder"), b.SortOrder);
    } else {
      for (const char* suffix : {"Image", "Command", "Macro", "Vis", "SortOrder"}) settings_.DeleteKey(ButtonKey(b, suffix));
    }
  }
  for (StatusPanelModel* panel : layout.LayoutPanels()) {
    settings_.SetNumber(AnsiString("Panel_" + panel->name + "Vis"), panel->visible ? 1 : 0);
    settings_.SetNumber(AnsiString("Panel_" + panel->name + "Width"), panel->width);
  }
}

// One flag drives all five fields, so exactly one of the two panes is visible, together with its
// splitter.
void SystemImp::SetPromptPaneOnTop(bool onTop) {
  MainWindowLayout& layout = window_.layout;
  layout.promptAtTopChecked = onTop;
  layout.promptPaneTopVisible = layout.topSplitterVisible = onTop;
  layout.promptPaneBottomVisible = layout.bottomSplitterVisible = !onTop;
}

bool SystemImp::IsPromptPaneOnTop() { return window_.layout.promptAtTopChecked; }

