// sartcheck macro FILE [--answers FILE] [--save OUT.yaml] [--settings FILE] [--data DIR]
// [--program DIR]: runs FILE on the macro thread with the built-in table on an empty drawing,
// serving its requests headless. Prints the prompt-pane lines the run writes (no padding), the
// boxes ("message:", "error:", "question:") and "unanswered: KIND"; --save writes the drawing
// document at the end. The curve-step count comes from "XarcPieces" of the settings (36
// without). Exit 0 when the run ended without a parse or run error, else 1.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>

#include "builtins/builtins.h"
#include "core/answers.h"
#include "core/session.h"
#include "core/settings.h"
#include "foundation/curves.h"
#include "foundation/files.h"
#include "macro/macrocore.h"
#include "macro/macrointerface.h"
#include "macro/macroserve.h"
#include "macro/macrothread.h"
#include "model/abstractroot.h"
#include "model/drawing.h"
#include "model/yamldoc.h"
#include "verbs.h"

namespace {

// The built-in table is every program's from the start of sartcheck on.
const bool g_installed = (InstallBuiltins(), true);

// The core as the macro run meets it until commands run for macros: prompts go to the pane
// unchanged, no name is a command, redraws are counted.
class StandInCore : public MacroCoreServices {
 public:
  explicit StandInCore(PromptPane& pane) : pane_(pane) {}
  void ShowPrompt(const AnsiString& text) override { pane_.AddPromptText(text.str(), true); }
  void Redraw() override { ++redraws; }
  TFunction* CurrentCommand() override { return reinterpret_cast<TFunction*>(&macroCommand_); }
  bool HasCommand(const AnsiString&) override { return false; }
  void RunCommand(const AnsiString&) override {}

  int redraws = 0;

 private:
  PromptPane& pane_;
  int macroCommand_ = 0;  // stands for the command "Macro" that runs the macro
};

int MacroVerb(const std::vector<std::string>& args) {
  std::string file, answersFile, savePath, settingsFile;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool valued = a == "--answers" || a == "--save" || a == "--settings" || a == "--data" || a == "--program";
    if (valued) {
      if (i + 1 >= args.size()) {
        std::fprintf(stderr, "sartcheck: %s needs a value\n", a.c_str());
        return 2;
      }
      const std::string& v = args[++i];
      if (a == "--answers") answersFile = v;
      if (a == "--save") savePath = v;
      if (a == "--settings") settingsFile = v;
    } else if (file.empty()) {
      file = a;
    } else {
      std::fprintf(stderr, "sartcheck: unexpected argument %s\n", a.c_str());
      return 2;
    }
  }
  if (file.empty()) {
    std::fprintf(stderr, "usage: sartcheck macro FILE [--answers FILE] [--save OUT.yaml]\n");
    return 2;
  }

  // Curves are cut into the chords the editor's setting asks for.
  SettingsStore settings;
  if (!settingsFile.empty() && !settings.LoadFile(AnsiString(settingsFile))) {
    std::fprintf(stderr, "sartcheck: cannot read %s\n", settingsFile.c_str());
    return 2;
  }
  SetCurveSteps(CurveStepsFromSetting(settings.GetNumber("XarcPieces", 36)));

  HeadlessSession session(&std::cout);
  if (!answersFile.empty()) {
    std::string text, error;
    std::vector<Answer> answers;
    if (!sartcheck::ReadFileBytes(answersFile, text)) {
      std::fprintf(stderr, "sartcheck: cannot read %s\n", answersFile.c_str());
      return 2;
    }
    if (!ParseAnswers(text, answers, error)) {
      std::fprintf(stderr, "sartcheck: %s: %s\n", answersFile.c_str(), error.c_str());
      return 2;
    }
    session.Answers().Push(answers);
  }
  session.Install();
  StandInCore core(session.Pane());
  SetMacroCore(&core);
  DrawingIfc().InitLayers(*CurrentDrawing());

  MacroInterface& rec = TheMacroInterface();
  if (!RunMacroFile(AnsiString(file))) {
    std::fprintf(stderr, "sartcheck: a macro is already running\n");
    SetMacroCore(nullptr);
    return 2;
  }
  bool failed = false;
  while (rec.RunActive()) {
    const int kind = rec.WaitForRequest(std::chrono::milliseconds(50));
    if (kind == kWaitNone) continue;
    if (kind == kWaitClick) {
      rec.ResumeOnDrawingClick();
      continue;
    }
    if (kind == kWaitRunEnded) {
      // What the run wrote comes before its error box.
      session.Finish();
      failed = !rec.RunError().IsEmpty();
    }
    ServeMacroRequest(session.Dialogs(), session.Forms());
  }
  rec.JoinThread();
  session.Finish();
  SetMacroCore(nullptr);
  std::cout.flush();

  if (!savePath.empty()) {
    const AnsiString text = DrawingToYaml(*CurrentDrawing(), false)->ToText();
    try {
      WriteTextFile(AnsiString(savePath), text);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "sartcheck: cannot write %s: %s\n", savePath.c_str(), e.what());
      return 1;
    }
  }
  return failed ? 1 : 0;
}

}  // namespace

SARTCHECK_VERB("macro", "FILE [--answers FILE] [--save OUT.yaml] [--settings FILE] [--data DIR] [--program DIR]",
               MacroVerb);
