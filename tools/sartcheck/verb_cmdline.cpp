// sartcheck cmdline ARG...: reads the editor's command line as its first start-up tick does and
// prints what it found, one "key: value" line each (flags 0 or 1):
//   file: run: trace: save: save-on-exit: title: test: macsmith: inch: action:
// action: start (empty line: start form and start action), replay (a run file), dxf (a .DXF
// file only becomes the current file name) or macro (the command "Macro" runs the file).
#include <cstdio>
#include <string>

#include "core/startup.h"
#include "foundation/files.h"
#include "verbs.h"

namespace {

int CommandLine(const std::vector<std::string>& args) {
  const AnsiString line = JoinCommandLine(args).Trim();
  StartCommandLine parsed;
  const char* action = "start";
  if (!line.IsEmpty()) {
    parsed = ParseStartCommandLine(line);
    if (!parsed.runFile.IsEmpty()) action = "replay";
    else if (!parsed.file.IsEmpty() && ExtractExtension(parsed.file).UpperCase() == ".DXF") action = "dxf";
    else action = "macro";
  }
  auto text = [](const char* key, const AnsiString& value) { std::printf("%s: %s\n", key, value.c_str()); };
  auto flag = [](const char* key, bool on) { std::printf("%s: %d\n", key, on ? 1 : 0); };
  text("file", parsed.file);
  text("run", parsed.runFile);
  text("trace", parsed.traceFile);
  text("save", parsed.saveDrawingPath);
  flag("save-on-exit", !parsed.dontSaveOnExit);
  text("title", parsed.titleText);
  flag("test", parsed.testMode);
  flag("macsmith", parsed.macroWriting);
  flag("inch", parsed.inchOverride);
  std::printf("action: %s\n", action);
  return 0;
}

}  // namespace

SARTCHECK_VERB("cmdline", "ARG...", CommandLine);
