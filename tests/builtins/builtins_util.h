// Runs macro texts with the real built-in table on a drawing of the test's own, collecting the
// debug lines and the run's error.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "builtins/builtins.h"
#include "builtins/runstate.h"
#include "macro/macrointerfaces.h"
#include "macro/parsemacro.h"
#include "model/abstractroot.h"
#include "model/drawing.h"

namespace bt {

// Graphics that keep the prompt lines.
class PromptLog : public MacroGraphicsInterface {
 public:
  void Prompt(const AnsiString& text) override { lines.push_back(text.str()); }
  void Message(const AnsiString&) override {}
  void ShowNote(const AnsiString&) override {}
  void ShowNote2(const AnsiString&) override {}
  bool InputFields(const AnsiString&, const std::vector<AnsiString>&, std::vector<AnsiString>&) override { return false; }
  int PictResult() override { return 0; }
  int ChooseFromList(const AnsiString&, const std::vector<AnsiString>&) override { return -1; }
  int RunPictureChoice(const AnsiString&) override { return -1; }
  int RunPictureChoice(const AnsiString&, const AnsiString&) override { return -1; }
  void StartPictDialog(const AnsiString&) override {}
  void AddPictItem(const AnsiString&, const AnsiString&) override {}
  void StartPictureInput(const AnsiString&) override {}
  void AddPictureInput(const AnsiString&, const GenericVarPtr&, double, const AnsiString&) override {}
  bool RunPictureInput() override { return false; }

  std::vector<std::string> lines;
};

struct Outcome {
  bool parseError = false;
  bool error = false;
  std::string errorText;
  std::vector<std::string> lines;  // debug lines

  // The debug lines joined by "|".
  std::string Lines() const {
    std::string out;
    for (const std::string& l : lines) out += (out.empty() ? "" : "|") + l;
    return out;
  }
};

// A fresh drawing (layers as the editor starts them) made current for the test.
class BuiltinsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallBuiltins();
    previous = CurrentDrawing();
    FreshDrawing();
  }
  // A new empty drawing becomes current (the one before is dropped).
  void FreshDrawing() {
    auto next = std::make_unique<DrawingData>();
    DrawingIfc().InitLayers(*next);
    SetCurrentDrawing(next.get());
    drawing = std::move(next);
  }
  void TearDown() override {
    EndBuiltinRun();
    SetCurrentDrawing(previous);
    drawing.reset();
  }

  // Runs the text; program, when given, receives the program so variables can be read.
  Outcome Run(const std::string& text) {
    Outcome out;
    auto log = std::make_shared<PromptLog>();
    program = std::make_unique<ParseMacro>(3, AnsiString(text), log, nullptr, runCommand);
    out.parseError = ParseErrorFlag();
    if (out.parseError) return out;
    program->Start();
    out.error = program->ErrorFlag();
    out.errorText = program->ErrorText().str();
    out.lines = log->lines;
    return out;
  }

  int ObjectCount() const { return drawing->ObjectCount(); }

  std::unique_ptr<DrawingData> drawing;
  DrawingData* previous = nullptr;
  std::unique_ptr<ParseMacro> program;
  std::shared_ptr<MacroRunCommandInterface> runCommand;  // none unless a test sets one
};

// Run-command service that counts redraw requests and does nothing else.
class RedrawCounter : public MacroRunCommandInterface {
 public:
  void Refresh() override { ++redraws; }
  void ResultSelection(SelectType*) override {}
  void PushNumber(double) override {}
  void PushPoint(double, double) override {}
  void TakeText(const AnsiString&) override {}
  void PushSelection(SelectType*) override {}
  void RunCommand(const AnsiString&) override {}
  void PushUserInput() override {}
  int redraws = 0;
};

// "Error on code: CALL\nMESSAGE".
inline std::string ErrorOn(const std::string& call, const std::string& message) {
  return "Error on code: " + call + "\n" + message;
}

}  // namespace bt
