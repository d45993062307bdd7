// Doubles of the editor core, the dialog service and the journal for the macro thread tests,
// probe built-ins that call the three macro interfaces, and a serving loop that plays the
// window's idle timer.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "macro/commandlog.h"
#include "macro/macrocore.h"
#include "macro/macrointerface.h"
#include "macro/macrointerfaces.h"
#include "macro/macroforms.h"
#include "macro/macroserve.h"
#include "macro/macrothread.h"
#include "macro/parsemacro.h"
#include "model/dialogabs.h"
#include "model/drawing.h"
#include "model/graphics.h"
#include "null_graphics.h"

namespace thread_test {

// A core that records what it was asked. Commands are tokens on a stack; a command named
// "HIDDEN" is refused, any other is pushed and, by default, reads two inputs from the queue
// at a point step.
class RecordingCore : public MacroCoreServices {
 public:
  RecordingCore() { stack.push_back(&tokens[0]); }  // the command "Macro"

  void SetNormalCursor() override { busy = false; }
  void SetBusyCursor() override { busy = true; }
  bool IsMetric() override { return metric; }
  AnsiString TranslateText(const AnsiString& text) override {
    auto it = translations.find(text.str());
    return it == translations.end() ? text : AnsiString(it->second);
  }
  void ShowPrompt(const AnsiString& text) override { Log("prompt:" + text.str()); }
  void Redraw() override { ++redraws; }
  void UpdateStatusBar() override { Log("statusbar"); }
  void RefreshMouse() override { Log("refreshmouse"); }
  void SetOutputSuspended(bool on) override { suspended = on; }
  void SetViewOriginX(double x) override { Log("originx:" + std::to_string(x)); }
  void SetViewOriginY(double y) override { Log("originy:" + std::to_string(y)); }
  void SetViewScale(double s) override { Log("scale:" + std::to_string(s)); }
  TFunction* CurrentCommand() override { return stack.empty() ? nullptr : reinterpret_cast<TFunction*>(stack.back()); }
  bool HasCommand(const AnsiString& name) override { return name == "MEAS" && hasMeas; }
  void RunCommand(const AnsiString& name) override {
    Log("run:" + name.str());
    if (name == "HIDDEN") return;  // refused: nothing is pushed
    stack.push_back(&tokens[1]);
    if (onCommand) onCommand(name.str());
  }
  void FinishMacroCommand() override { Log("finish"); }
  void SetActiveSelection(SelectType* s) override { active = s; }
  SelectType* ActiveSelection() override { return active; }
  PatDirType* MeasureTableFolder() override { return &tables; }
  AnsiString SaveDrawingPath() override { return AnsiString(savePath); }
  bool Macsmith() override { return macsmith; }

  void Log(const std::string& s) { log.push_back(s); }
  // The command started for the macro ends.
  void EndCommand() {
    if (stack.size() > 1) stack.pop_back();
  }
  std::string Joined() const {
    std::string out;
    for (const std::string& s : log) out += (out.empty() ? "" : "|") + s;
    return out;
  }

  int tokens[2] = {0, 0};
  std::vector<int*> stack;
  std::vector<std::string> log;
  std::map<std::string, std::string> translations;
  std::function<void(const std::string&)> onCommand;
  SelectType* active = nullptr;
  PatDirType tables;
  std::string savePath;
  bool macsmith = false;
  bool metric = false;
  bool hasMeas = true;
  bool busy = false;
  bool suspended = true;
  int redraws = 0;
};

// The screen graphics, holding the snapped pointer position.
class TestScreen : public NullGraphics {
 public:
  void DeviceToWorld(int dx, int dy, double& x, double& y) override {
    x = dx;
    y = dy;
  }
};

// A dialog service and picture forms answering from a script and recording every call.
class ScriptedDialogs : public DialogAbs, public MacroPictureForms {
 public:
  void ShowError(const AnsiString& text) override { Log("error:" + text.str()); }
  void ShowMessage(const AnsiString& text, const AnsiString& caption) override {
    Log("message:" + text.str() + "/" + caption.str());
  }
  void BeginList(const AnsiString& caption) override { Log("list:" + caption.str()); }
  void AddListItem(const AnsiString& text) override { Log("item:" + text.str()); }
  int ShowList() override { return listChoice; }
  void BeginEntryDialog(const AnsiString& caption) override { Log("entry:" + caption.str()); }
  void AddTextField(const AnsiString& label, AnsiString* text) override {
    Log("field:" + label.str() + "=" + text->str());
    fields.push_back(text);
  }
  bool ShowEntryDialog() override {
    for (std::size_t i = 0; i < fields.size() && i < entered.size(); ++i) *fields[i] = AnsiString(entered[i]);
    fields.clear();
    return acceptEntry;
  }
  AnsiString AskOpenFileName(PatDirType& kind, const AnsiString& extra) override {
    Log("open:" + kind.openCaption.str() + "/" + extra.str());
    return AnsiString(openFile);
  }
  bool RunMeasurementForm(const AnsiString& caption, const AnsiString& folder,
                          std::vector<MeasurementFormRow>& rows) override {
    std::string s = "form:" + caption.str() + "@" + folder.str();
    for (const MeasurementFormRow& r : rows)
      s += ";" + r.label.str() + "=" + r.valueText.str() + "," + r.picture.str() + "," + r.tableName.str();
    Log(s);
    for (std::size_t i = 0; i < rows.size() && i < formTexts.size(); ++i) rows[i].valueText = AnsiString(formTexts[i]);
    return formOk;
  }
  int RunStyleForm(const AnsiString& caption, const AnsiString& folder, const std::vector<StyleFormEntry>& entries,
                   bool single, const AnsiString& first, const AnsiString& second, int& selected) override {
    std::string s = "style:" + caption.str() + "@" + folder.str() + (single ? " [" + first.str() + "]"
                                                                         : " [" + first.str() + "|" + second.str() + "]");
    for (const StyleFormEntry& e : entries) s += ";" + e.label.str() + "," + e.picture.str();
    Log(s);
    selected = styleSelected;
    return styleCode;
  }

  void Log(const std::string& s) { log.push_back(s); }
  std::vector<std::string> Matching(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& s : log)
      if (s.rfind(prefix, 0) == 0) out.push_back(s);
    return out;
  }

  std::vector<std::string> log;
  std::vector<AnsiString*> fields;
  int listChoice = 0;
  bool acceptEntry = true;
  std::vector<std::string> entered;
  std::string openFile;
  bool formOk = true;
  std::vector<std::string> formTexts;
  int styleCode = 1;
  int styleSelected = 0;
};

class RecordingJournal : public CommandLog {
 public:
  bool IsRecording() const override { return recording; }
  void LogMacroFile(const AnsiString& path) override { log.push_back("file:" + path.str()); }
  void LogMacroStyle(int counter, int index) override {
    log.push_back("style:" + std::to_string(counter) + "," + std::to_string(index));
  }
  void LogMacroMeasure(const PictBlockListType& pictures) override {
    log.push_back("measure:" + std::to_string(pictures.Count()));
  }
  void LogHiddenObject(const AnsiString& text) override { log.push_back("hidden:" + text.str()); }
  bool recording = false;
  std::vector<std::string> log;
};

// Built-ins of the tests: each calls one interface operation.
void InstallProbeBuiltins();
// The selection the built-in result_selection fills (a dummy when none is set).
void SetResultSelection(SelectType* selection);

// What the test does at a tick before the request is served; true when it answered the
// request itself (the tick serves nothing then).
using TickAction = std::function<bool(int kind)>;

// Plays the window's idle timer until the run has ended and its wait kind 4 was served, then
// joins the macro thread. Returns the requests seen, in order (a kind the window moved to,
// such as 3 after 2, counts as seen once).
std::vector<int> ServeUntilEnd(ScriptedDialogs& dialogs, const TickAction& act = nullptr);

// Runs an operation on a thread of its own as the macro side, serving its requests until it
// returns.
std::vector<int> RunOnMacroSide(const std::function<void()>& op, ScriptedDialogs& dialogs,
                                const TickAction& act = nullptr);

// A fixture that installs the doubles and resets the process-wide hand-off state.
class ThreadFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Writes the text to a macro file in the test's folder and returns its path.
  std::string WriteMacro(const std::string& name, const std::string& text);
  std::string ReadFile(const std::string& path);
  // Writes the macro, runs it on the macro thread and serves it to its end.
  std::vector<int> RunMacro(const std::string& text, const TickAction& act = nullptr);

  // Sets the snapped pointer position of the screen graphics.
  void SetPointer(double x, double y);

  RecordingCore core;
  ScriptedDialogs dialogs;
  std::filesystem::path dir;
};

}  // namespace thread_test
