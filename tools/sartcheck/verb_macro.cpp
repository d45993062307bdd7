// sartcheck macro FILE [--answers FILE] [--save OUT.yaml] [--settings FILE] [--data DIR]
// [--program DIR] [-- ARG...]: starts the headless editor core as `drive` does (probe module
// included) and runs FILE as the editor started with the command line "FILE ARG..." runs it:
// the first start-up tick serves that line and runs the file through the command "Macro",
// serving its requests. Prints what the run writes, from
// the start of its thread to its end (prompt-pane lines, no padding), the boxes ("message:",
// "error:", "question:") up to the run's end and "unanswered: KIND"; --save writes the drawing
// document at the end. The curve-step count comes from "XarcPieces" of the settings (36
// without). Exit 0 when the run ended without a parse or run error, else 1.
#include <cstdio>
#include <iostream>
#include <streambuf>
#include <string>

#include "builtins/builtins.h"
#include "core/answers.h"
#include "core/drive.h"
#include "core/startup.h"
#include "core/systemimp.h"
#include "drive_probe.h"
#include "files/editorstart.h"
#include "foundation/files.h"
#include "model/abstractroot.h"
#include "model/drawing.h"
#include "model/yamldoc.h"
#include "verb_macro_host.h"
#include "verbs.h"

namespace {

// The built-in table is every program's from the start of sartcheck on.
const bool g_installed = (InstallBuiltins(), true);

// Passes what is written on to the stream only while open.
class GateBuffer : public std::streambuf {
 public:
  explicit GateBuffer(std::streambuf* out) : out_(out) {}
  bool open = false;

 protected:
  int overflow(int c) override {
    if (open && c != traits_type::eof()) out_->sputc(static_cast<char>(c));
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override { return open ? out_->sputn(s, n) : n; }
  int sync() override { return out_->pubsync(); }

 private:
  std::streambuf* out_;
};

// A command-line word, quoted when it holds a blank.
std::string CommandWord(const std::string& word) {
  if (word.find(' ') == std::string::npos) return word;
  std::string quoted(1, '"');
  quoted += word;
  quoted += '"';
  return quoted;
}

int MacroVerb(const std::vector<std::string>& args) {
  std::string file, answersFile, savePath, extra;
  DriveOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") {
      // The rest follows FILE on the program's command line.
      for (++i; i < args.size(); ++i) {
        extra += ' ';
        extra += CommandWord(args[i]);
      }
      break;
    }
    const bool valued = a == "--answers" || a == "--save" || a == "--settings" || a == "--data" || a == "--program";
    if (valued) {
      if (i + 1 >= args.size()) {
        std::fprintf(stderr, "sartcheck: %s needs a value\n", a.c_str());
        return 2;
      }
      const std::string& v = args[++i];
      if (a == "--answers") answersFile = v;
      if (a == "--save") savePath = v;
      if (a == "--settings") options.settingsFile = v;
      if (a == "--data") options.dataFolder = v;
      if (a == "--program") options.programFolder = v;
    } else if (file.empty()) {
      file = a;
    } else {
      std::fprintf(stderr, "sartcheck: unexpected argument %s\n", a.c_str());
      return 2;
    }
  }
  if (file.empty()) {
    std::fprintf(stderr, "usage: sartcheck macro FILE [--answers FILE] [--save OUT.yaml] [-- ARG...]\n");
    return 2;
  }
  options.commandLine = (extra.empty() ? file : CommandWord(file)) + extra;
  if (ParseStartCommandLine(AnsiString(options.commandLine).Trim()).file.IsEmpty()) {
    std::fprintf(stderr, "sartcheck: the command line names no macro file: %s\n", options.commandLine.c_str());
    return 2;
  }
  std::vector<Answer> answers;
  if (!answersFile.empty()) {
    std::string text, error;
    if (!sartcheck::ReadFileBytes(answersFile, text)) {
      std::fprintf(stderr, "sartcheck: cannot read %s\n", answersFile.c_str());
      return 2;
    }
    if (!ParseAnswers(text, answers, error)) {
      std::fprintf(stderr, "sartcheck: %s: %s\n", answersFile.c_str(), error.c_str());
      return 2;
    }
  }

  GateBuffer gate(std::cout.rdbuf());
  std::ostream out(&gate);
  bool failed = false;
  {
    EditorRun editor(out);
    DriveRun& run = editor.Run();
    CommandModule probes("Probes");
    BuildProbeModule(probes, run);
    run.Modules().extras.push_back(&probes);
    std::string error;
    if (!run.Start(options, error)) {
      std::fprintf(stderr, "sartcheck: %s\n", error.c_str());
      return 2;
    }
    run.Session().Answers().Push(answers);
    // The drawing as the editor's start-up gives it.
    DrawingIfc().InitLayers(*CurrentDrawing());
    run.Session().Finish();
    // The first start-up tick: the command line runs its file through "Macro".
    bool started = false;
    StartTickHost host;
    host.runMacro = [&](const AnsiString& named) {
      started = RunMacroThroughCore(run, named.str(), failed, [&](bool opened) {
        run.Session().Finish();
        out.flush();
        gate.open = opened;
      });
    };
    ServeStartCommandLine(run.System(), host);
    if (!started) {
      std::fprintf(stderr, "sartcheck: the macro did not start\n");
      return 2;
    }
    out.flush();
    gate.open = false;
    std::cout.flush();
    // "-SaveDrawing=" writes its document as the editor's exit does.
    if (!run.System().SaveDrawingPath.IsEmpty()) {
      std::string unsaved;
      const bool saved = run.System().PrepareExit(&unsaved);
      run.Session().Finish();
      if (!saved) {
        std::fprintf(stderr, "sartcheck: %s\n", unsaved.c_str());
        failed = true;
      }
    }
    if (!savePath.empty()) {
      const AnsiString text = DrawingToYaml(*CurrentDrawing(), false)->ToText();
      try {
        WriteTextFile(AnsiString(savePath), text);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "sartcheck: cannot write %s: %s\n", savePath.c_str(), e.what());
        return 1;
      }
    }
  }
  return failed ? 1 : 0;
}

}  // namespace

SARTCHECK_VERB("macro",
               "FILE [--answers FILE] [--save OUT.yaml] [--settings FILE] [--data DIR] [--program DIR] [-- ARG...]",
               MacroVerb);
