// The command and system interfaces of a macro run: queue inputs, run editor commands, ask for
// points, selections and measurement tables. Whatever needs the user or the window goes
// through a request to the window's thread (MacroInterface).
#pragma once

#include "macro/macrointerfaces.h"

class BorlandRunCommand : public MacroRunCommandInterface {
 public:
  void Refresh() override;
  // Raises ParserException ("Selection Error:..."), also when the macro has run no command.
  void ResultSelection(SelectType* selection) override;
  void PushNumber(double number) override;
  void PushPoint(double x, double y) override;
  void TakeText(const AnsiString&) override {}
  void PushSelection(SelectType* selection) override;
  void RunCommand(const AnsiString& commandName) override;
  void PushUserInput() override;
};

class BorlandSystemInterface : public MacroSystemInterface {
 public:
  int MeasureTable(ParseMacro& program, const AnsiString& tableName) override;
  bool UnitMode() override;
  void PromptPoint(const AnsiString& prompt, double& x, double& y) override;
  void PrinterArea(bool) override {}
  void PrinterOrigin(double, double) override {}
  void UserSelection(SelectType* selection) override;
  void SetMarkerArea(bool on) override;
  bool MarkerArea() override;
  int LanguageIndex() override;
  void SetGrid(bool on) override;
  void SetViewOrigin(double x, double y) override;
  void SetViewScale(double scale) override;
  void JournalText(const AnsiString& text) override;

  // A row whose index lies more than this beyond its variable's elements is skipped.
  static constexpr int kMeasureIndexSlack = 1000;
};
