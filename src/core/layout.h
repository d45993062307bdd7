// The main window's layout as the core keeps it: the icon pane with its tool buttons, the
// status-bar panels and their splitters, the prompt panes' place and the recent-file list. The
// Qt shell binds its widgets to this model; headless runs keep it as it is.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/iconlist.h"
#include "core/statusbar.h"
#include "foundation/ansistring.h"

class AbstractGraphics;

// One tool button of the icon pane.
struct ToolButton {
  AnsiString Name;
  AnsiString Command;
  AnsiString Macro;
  AnsiString GlyphFile;  // empty: the picture the button was built with; "0": none
  AnsiString HintLang;   // set by the translation file
  AnsiString Hint;
  unsigned List = 0;  // bit i: member of icon list i
  bool DefaultHide = false;
  int DefaultSortOrder = 0;
  bool Hide = false;
  int SortOrder = 0;
  char AccelKey = 0;
  int Tag = 0;
  int Width = 25;
  int Height = 25;
  bool Enabled = true;
  bool Visible = true;
  int Left = 0;
  int Top = 0;

  bool InList(int list) const { return (List >> list) & 1u; }
};

// The icon object of one button in one icon list.
class IconImp : public AbstractIcon {
 public:
  explicit IconImp(ToolButton& button);
  void SetVisible(bool on) override;
  ToolButton& Button() const { return button_; }
  void Unhide() override { button_.Hide = false; }
  void ResetHide() override { button_.Hide = false; }
  bool IsHidden() const override { return button_.Hide; }
  bool IsEnabled() const override { return button_.Enabled; }
  int Width() const override { return button_.Width; }
  int Height() const override { return button_.Height; }
  void SetLeft(int left) override { button_.Left = left; }
  void SetTop(int top) override { button_.Top = top; }
  char AccelKey() const override { return button_.AccelKey; }
  int SortOrder() const override { return button_.SortOrder; }
  AnsiString Command() const override { return button_.Command; }

 private:
  ToolButton& button_;
};

// A panel of the status bar with its splitter (the panel's name without "Panel", then "Split").
struct StatusPanelModel {
  std::string name;
  std::string caption;  // the panel's own text ("Color"); empty for a panel that holds a box
  bool inStatusBar = true;
  bool enabled = true;
  bool visible = true;
  int width = 80;
};

struct SplitterModel {
  std::string name;
  bool visible = true;
};

// The recent-file list of the File menu. Its destructor stores the list.
class RecentFileList {
 public:
  virtual ~RecentFileList() = default;
  // The file becomes the current one (the previous goes to the top of the list).
  virtual void SetCurrentFile(const AnsiString& file) = 0;
  virtual std::vector<AnsiString> Files() const = 0;
};

// An in-memory list of at most max files; the callback is called with a picked file.
class MemoryRecentFileList : public RecentFileList {
 public:
  MemoryRecentFileList(int max, std::function<void(const AnsiString&)> open) : max_(max), open_(std::move(open)) {}
  void SetCurrentFile(const AnsiString& file) override;
  std::vector<AnsiString> Files() const override { return files_; }
  // The user picks entry i.
  void Pick(std::size_t i);

 private:
  int max_;
  std::function<void(const AnsiString&)> open_;
  AnsiString current_;
  std::vector<AnsiString> files_;
};

class MainWindowLayout {
 public:
  MainWindowLayout();

  // The tool buttons in component order (the form's first, then user buttons).
  std::vector<std::unique_ptr<ToolButton>> buttons;
  // The form's buttons as controls the translation texts name (their hints), made once.
  std::deque<WindowControl> buttonControls;
  WindowControl* FindButtonControl(const AnsiString& name);
  ToolButton* FindButton(const AnsiString& name);
  // A new button at the end of the component order.
  ToolButton& AddButton(const AnsiString& name);

  std::string caption;
  int iconPaneWidth = 52;
  int iconPaneBevelWidth = 1;
  int iconPaneBorderWidth = 0;
  int rectButtonWidth = 25;
  int rectButtonHeight = 25;
  int statusBarHeight = 0;
  int fillComboHeight = 21;
  bool tabletPresent = false;

  std::vector<StatusPanelModel> panels;
  std::vector<SplitterModel> splitters;
  StatusPanelModel* FindPanel(const std::string& name);
  SplitterModel* FindSplitter(const std::string& name);
  // Enabled panels of the status bar other than "CommandPanel".
  std::vector<StatusPanelModel*> LayoutPanels();

  bool promptAtTopChecked = false;
  bool promptPaneTopVisible = false;
  bool topSplitterVisible = false;
  bool promptPaneBottomVisible = true;
  bool bottomSplitterVisible = true;

  // Makes the recent-file list (the dialogs' one in the shell); none: the in-memory list.
  std::function<std::unique_ptr<RecentFileList>(int max, std::function<void(const AnsiString&)> open)>
      makeRecentFiles;
  std::unique_ptr<RecentFileList> recentFiles;
  // Loads a button's picture; false when it cannot be loaded. None: every picture loads.
  std::function<bool(ToolButton&, const AnsiString&)> loadPicture;
  // Makes the screen graphics on the drawing frame; none: the host installs its own screen.
  std::function<AbstractGraphics*()> makeScreen;
  // Opens the tablet; none: there is no tablet.
  std::function<void()> openDigitizer;
  // Told of a button the options form made (after it is in the list) and of one it removes
  // (before it goes), so that the window can make or drop the button's widget; none: nothing.
  std::function<void(ToolButton&)> buttonAdded;
  std::function<void(ToolButton&)> buttonRemoved;
};

// Sets the picture file: an empty text changes nothing; "0" means none; a picture that cannot
// be loaded leaves "0".
void SetGlyphFile(MainWindowLayout& layout, ToolButton& button, const AnsiString& file);

// The main window's built-in tool buttons in component order, with their lists, sort orders,
// hide flags, accelerator keys, hints and commands; all 25 by 25 pixels.
void AddFormToolButtons(MainWindowLayout& layout);
// The status-bar panels and splitters of the main window.
void AddFormStatusPanels(MainWindowLayout& layout);

// Places the visible, enabled buttons of the icon list in rows across the pane (by sort order;
// among equal orders the later icon first) and hides the disabled and hidden ones.
void LayoutIcons(IconListType& list, int paneWidth);
