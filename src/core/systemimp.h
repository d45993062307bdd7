// The platform implementation of the system object, on the core's window model: the prompt
// panes, the command-line label, the title, the pointer shape and the drawing frame. The Qt
// shell binds its widgets to the model; headless runs record it. Operations of later parts of
// the window (menus, tool buttons, status bar, tablet, fonts) have empty bodies here, in one
// place, until their parts are built.
#pragma once

#include <memory>
#include <string>

#include "core/settings.h"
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
  bool HasPrinter() override { return false; }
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

  // The services a macro run uses, served by this object.
  MacroCoreServices& MacroServices() { return *macroServices_; }

  WindowModel& Window() { return window_; }
  AnsiString AuxText;

  // Saving: by the file name's extension, through a temporary file, after a backup copy; a
  // failure shows "Could not save " with the name and the reason and changes nothing else.
  bool SaveDrawing() override;
  bool SavePatternFile(const AnsiString& file) override;
  // The pattern program and its notes ".txt"; false with the reason.
  bool SavePatternFileReporting(const AnsiString& file, std::string& error);

  // The main window: set-up, status-bar panels, tool buttons, icon pane, saved layout.
  void InitMainWindow() override;
  void DoneMainWindow() override;
  void SetUpStatusBar() override;
  void LoadToolButtons() override;
  void LayoutIconPane() override;
  void SaveToolButtons() override;
  void SaveLayout() override;
  void SetPromptPaneOnTop(bool onTop) override;
  bool IsPromptPaneOnTop() override;

 private:
  // The first run's units question, with the settings read in the chosen units.
  void FirstRunUnits();

  WindowModel& window_;
  SettingsStore settings_;
  bool screenMade_ = false;
  std::unique_ptr<MacroCoreServices> macroServices_;
};
