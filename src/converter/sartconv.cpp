/*
 * Runs one conversion from the command line to the exit code. The arguments are parsed into a
 * RunSettings, an example number may then replace its paths, scale and script, and the settled
 * values are echoed and copied into the options of one of two runners. The order matters: the test
 * for output going to standard output needs the final paths and must come before the echo, and the
 * count of lost characters is cleared before the run and read after it.
 */
#include "converter/sartconv.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "converter/cmdline.h"
#include "converter/console.h"
#include "converter/convstring.h"
#include "converter/dimepath.h"
#include "converter/teighapath.h"
#include "cad/codepages.h"
#include "foundation/atomicfile.h"
#include "foundation/datafolders.h"

namespace {

using conv::Say;
using conv::WaitForKey;

// A shipped script, which the build puts beside the program.
std::string ShippedScript(const char* name) { return (GetProgramFolder() + "/" + name).str(); }

// True when the output path names a descriptor open on what standard output is (/dev/stdout,
// /dev/fd/1, /proc/self/fd/1, a copy of descriptor 1): the file is then written through it.
bool WritesToStandardOutput(const std::string& output) {
  const int descriptor = DescriptorNamedBy(AnsiString(output));
  if (descriptor == STDOUT_FILENO) return true;
  struct stat named, out;
  // Equal device and inode numbers mean the same target, so with descriptor 3 duplicated from 1,
  // /dev/fd/3 counts too. A negative descriptor or a failed fstat gives false.
  return descriptor >= 0 && ::fstat(descriptor, &named) == 0 && ::fstat(STDOUT_FILENO, &out) == 0 &&
         named.st_dev == out.st_dev && named.st_ino == out.st_ino;
}

}  // namespace

int SartconvMain(int argc, const char* const* argv) {
  const bool interactive = isatty(STDIN_FILENO) != 0;
  RunSettings s;
  ParseOutcome parsed = ParseCommandLine(argc, argv, s);
  if (!parsed.ok) {
    // Flushed first so that earlier output comes before the error when both streams go to the same
    // place.
    std::fflush(stdout);
    std::fprintf(stderr, "Error in command line: %s\n", parsed.error.c_str());
    std::fflush(stderr);
    WaitForKey(interactive, nullptr);
    return 1;
  }
  if (s.help) {
    std::string usage = parsed.usage + "\n";
    std::fwrite(usage.data(), 1, usage.size(), stdout);
    WaitForKey(interactive, nullptr);
    return 0;
  }

  bool dimePath = s.type == "DIME";
  // -1 means no example was asked for. With a list of 3 entries, 0 to 2 pass, while 3 or -2 print
  // the message and end with exit code 0.
  if (s.readExample != -1) {
    if (s.readExample < 0 || s.readExample >= static_cast<int>(ReadExamples().size())) {
      Say("Invalid Example ");
      return 0;
    }
    s.read = true;
    dimePath = false;
    s.scale = 1.0;
    s.dxf = "TestFiles/" + ReadExamples()[static_cast<std::size_t>(s.readExample)];
    s.yaml = "testOutput.yaml";
    s.script = ShippedScript("teigha_read.js");
  }
  // Comes after the read example, so when both are given and valid this one decides: direction,
  // paths and script are all overwritten.
  if (s.writeExample != -1) {
    if (s.writeExample < 0 || s.writeExample >= static_cast<int>(WriteExamples().size())) {
      Say("Invalid Example ");
      return 0;
    }
    s.read = false;
    dimePath = false;
    s.scale = 1.0;
    s.dxf = "testOutput.dxf";
    s.yaml = "TestFiles/" + WriteExamples()[static_cast<std::size_t>(s.writeExample)];
    s.script = ShippedScript("teigha_write.js");
  }

  // Standard output as the output file carries that file alone.
  if (WritesToStandardOutput(s.read ? s.yaml : s.dxf)) conv::SayOnStandardError();

  Say("Sartconv Arguments:  Sartconv Readflag JS_file Yaml_file DXF_File scale");
  Say(std::string("Read        = ") + (s.read ? "true" : "false"));
  Say("JS          = " + s.script);
  Say("Yaml        = " + s.yaml);
  Say("Dxf         = " + s.dxf);
  if (!dimePath) Say("Teigha Type = " + s.type);
  Say("Scale       = " + ConvNumberText(s.scale).str());
  Say("");
  WaitForKey(interactive, "Press Enter to continue");

  ResetDxfTextLostCharacters();
  int result;
  if (dimePath) {
    DimeRunOptions options;
    options.script = s.script;
    options.read = s.read;
    options.yaml = s.yaml;
    options.dxf = s.dxf;
    options.scale = s.scale;
    options.interactive = interactive;
    result = runDimePath(options);
  } else {
    TeighaRunOptions options;
    options.script = s.script;
    options.read = s.read;
    options.yaml = s.yaml;
    options.dxf = s.dxf;
    options.type = s.type;
    options.fileType = "DXF";
    options.scale = s.scale;
    options.interactive = interactive;
    result = runTeighaPath(options);
  }
  // A DXF file before 2007 has no form for a character beyond U+FFFF: say what did not fit.
  if (const std::size_t lost = DxfTextLostCharacters())
    Say("Warning: " + std::to_string(lost) + (lost == 1 ? " character" : " characters") +
        " of the texts could not be written to the DXF file (beyond U+FFFF, before version 2007) and became \"?\"");

  Say("");
  WaitForKey(interactive, "Press Enter to exit");
  // The runner's result goes out unchanged: lost characters cause a warning but do not turn a
  // success into a failure.
  return result;
}
