// MacroThread: one run of a macro file on a thread of its own. The run parses the file, runs
// the program step by step, and ends by storing wait kind 4 in the hand-off record with the
// run's error text (a parse error with its position, a run error, or any error raised on the
// way), which the window shows when it serves that kind.
#pragma once

#include <thread>

#include "foundation/ansistring.h"
#include "foundation/yaml.h"

class ParseMacro;

class MacroThread {
 public:
  explicit MacroThread(const AnsiString& path) : path_(path) {}
  ~MacroThread();  // waits for the run to end
  MacroThread(const MacroThread&) = delete;
  MacroThread& operator=(const MacroThread&) = delete;

  // Starts Execute on a new thread.
  void Start();
  void Join();
  // The run; ends with wait kind 4 whatever happens.
  void Execute();
  const AnsiString& Path() const { return path_; }

 private:
  // After a run without error: the journal's lists and, with "-Macsmith", the run result.
  void FinishRun(ParseMacro& program);

  AnsiString path_;
  std::thread thread_;
};

// The core's run-macro-file operation: starts a run of the file on a macro thread (the busy
// cursor is set here, on the caller's thread). False, and nothing started, while another run
// is active.
bool RunMacroFile(const AnsiString& path);

// The elements' texts of an array variable of the program as YAML sequence lines; empty for a
// variable that does not exist.
pYamlStringList MacroArrayList(ParseMacro& program, const AnsiString& name);
// The run result document: "File", then the sequences "Flow", "Measurements", "X" and "Y" of
// the variables "flow", "Var", "X" and "Y".
AnsiString MacroRunResultText(ParseMacro& program, const AnsiString& macroPath);
