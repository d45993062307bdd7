// The platform implementation of the system object, on the core's window model: the prompt
// panes, the command-line label, the title, the pointer shape and the drawing frame. The Qt
// shell binds its widgets to the model; headless runs record it. Operations of later parts of
// the window (menus, tool buttons, status bar, tablet, fonts) have empty bodies here, in one
// place, until their parts are built.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/translation.h"
#include "core/windowmodel.h"
#include "macro/macrocore.h"
#include "model/systemabs.h"

class AbstractGraphics;

class SystemImp : public SystemAbstract {
 public:
  explicit SystemImp(WindowModel& window, CommandLog* journal = nullptr);
  // Busy pointer, then the icon lists and the base's clean-up.
  ~SystemImp() override;

  // Window services.
  void AddPromptText(const AnsiString& text, bool newLine) override;
  void DeletePromptChar() override;
  void RefreshPromptPanes() {}
  void SetCommandLineText(const AnsiString& text) override;
  void HighlightCommandLine() override;
  void SetTitle(const AnsiString& fileName) override;
  void SetBusyCursor() override;
  void SetNormalCursor() override;
  void Redraw() override;
  void Beep() override;
  void ShowCursorText(const AnsiString& text) override;
  // The window model's close request.
  void CloseMainWindow() override {
    if (window_.closeRequest) window_.closeRequest();
  }
  // The screen graphics' printer: the window's answers from the platform's printers (the PDF
  // printer standing in when there is none); a headless screen has none.
  bool HasPrinter() override;
  int GetToday() override;
  void SetAuxText(const AnsiString& text) { AuxText = text; }
  double GetViewOriginX() override;
  void SetViewOriginX(double x) override;
  double GetViewOriginY() override;
  void SetViewOriginY(double y) override;
  double GetViewScale() override;
  void SetViewScale(double scale) override;

  // Settings.
  AnsiString GetConfigString(const AnsiString& key, const AnsiString& def) override;
  void SetConfigString(const AnsiString& key, const AnsiString& value) override;
  void SetConfigNumber(const AnsiString& key, double value) override;
  double GetConfigNumber(const AnsiString& key, double def, bool isLength) override;
  SettingsStore& Settings() { return settings_; }
  // Reads "PrompPaneOnTop" and uses nothing of it; stores 0 there.
  void LoadPromptPaneSetting() override;
  void ResetPromptPaneSetting() override;
  // String values under the product key of the machine's root (no caller in the editor).
  AnsiString ReadRegistryString(const AnsiString& name, const AnsiString& def);
  void WriteRegistryString(const AnsiString& name, const AnsiString& value);

  // Menus and hot keys, on the window model's menus.
  void SaveHotKeys(const AnsiString& file) override;
  void LoadHotKeys(const AnsiString& file) override;
  void SetShortCut(const AnsiString& name, const AnsiString& key) override;
  void ShowAllMenuItems() override;
  void HideEmptyMenus() override;
  void HideCommand(const AnsiString& name) override;
  void UpdateCommandStates() override;
  void UpdateArrowMenus() override;
  void CheckGridMenu(bool on) override;
  void CheckPageGridMenu(bool on) override;
  void CheckMarkerAreaMenu(bool on) override;
  void CheckYardageMenu(bool on) override;
  void CheckVertexMenu(bool on) override;
  void CheckPlaidPointMenu(bool on) override;
  void CheckPointNameMenu(bool on) override;
  void CheckOffsetLinesMenu(bool) override {}
  void PopupCommandMenu() override;
  void PopupGeneralMenu() override;
  void ClickPolyMenuItem(const AnsiString& key) override;
  void ClickHotKeyItem(const AnsiString& caption) override;
  // Clicks the visible, enabled main-menu item that carries the shortcut; false when none does.
  bool ClickShortCut(int shortCut);

  // The services a macro run uses, served by this object.
  MacroCoreServices& MacroServices() { return *macroServices_; }

  WindowModel& Window() { return window_; }
  AnsiString AuxText;

  // Saving: by the file name's extension, through a temporary file, after a backup copy; a
  // failure shows "Could not save " with the name and the reason and changes nothing else.
  bool SaveDrawing() override;
  // The saves that failed while a journal was replayed, each as its message (nobody saw the box).
  const std::vector<std::string>& ReplaySavesFailed() const { return replaySavesFailed_; }
  bool SavePatternFile(const AnsiString& file) override;
  // The pattern program and its notes ".txt"; false with the reason.
  bool SavePatternFileReporting(const AnsiString& file, std::string& error);

  // The main window: set-up, status-bar panels, tool buttons, icon pane, saved layout.
  void InitMainWindow() override;
  void DoneMainWindow() override;
  // The recent-file list's SetCurrentFile.
  void AddToFileHistory(const AnsiString& file) override;
  void SetUpStatusBar() override;
  void LoadToolButtons() override;
  void LayoutIconPane() override;
  void SaveToolButtons() override;
  void SaveLayout() override;
  void SetPromptPaneOnTop(bool onTop) override;
  bool IsPromptPaneOnTop() override;
  // Translation texts (winservices.cpp): "trans.lan" from the version data folder, the dump
  // "DumpText.txt" to the personal files folder.
  AnsiString TranslateText(const AnsiString& text) override;
  AnsiString TranslateFunctionText(TFunction* command, const AnsiString& text) override;
  void LoadTranslation() override;
  void WriteTranslationDump();
  TranslationTexts& Translations() { return translations_; }
  // Status bar and object panel (statusbar.cpp).
  void UpdateStatusBar(bool clearFirst) override;
  void ShowSnapMode() override;
  void UpdateYardage() override;
  void ShowObjectInfo(ObjectClass* object, PointClass* point) override;
  void ShowObjectPanel(bool show) override;
  void ToggleObjectPanel() override;
  // Fonts, background and macro runs (winservices.cpp).
  void FillFontList() override;
  void SelectFont(const AnsiString& name) override;
  // Swaps plain white and black of the current colour and the layers; use-layer colours stay.
  void SetWhiteBackground(bool white) override;
  void RunMacroFile(const AnsiString& file) override;
  // Installs the snap mode (the status bar's snap box), deleting the previous one.
  void ReplaceSnap(SnapType* mode) { SetSnap(mode); }
  // One entry per item of the font box: the measuring font (made by the text measurer when it
  // first needs it), its scale and the face name.
  struct TrueTypeList {
    std::shared_ptr<void> font;
    double scale = 0;
    AnsiString faceName;
  };
  std::vector<TrueTypeList> TrueTypeFonts;
  // The scalable font families the host offers, in its order (none headless).
  std::vector<std::string> HostFontFamilies;

 private:
  std::vector<std::string> replaySavesFailed_;
  // Gives every menu item its click handler: a handler of its own or the item's command.
  void BindMenuHandlers();

  WindowModel& window_;
  SettingsStore settings_;
  bool screenMade_ = false;
  // The user buttons were read from the settings this run (not in the "-Macsmith" mode).
  bool userButtonsLoaded_ = false;
  std::unique_ptr<MacroCoreServices> macroServices_;
  TranslationTexts translations_;
};
