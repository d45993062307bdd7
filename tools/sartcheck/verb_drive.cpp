// sartcheck drive SCRIPT|- [--settings FILE] [--data DIR] [--program DIR]: drives the headless
// editor core one verb a line (see core/drive.h) with the probe module registered.
#include <iostream>
#include <iterator>

#include "core/drive.h"
#include "drive_probe.h"
#include "verbs.h"

namespace {

int Drive(const std::vector<std::string>& args) {
  std::string scriptPath;
  DriveOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    bool ok = true;
    if (a == "--settings") ok = value(options.settingsFile);
    else if (a == "--data") ok = value(options.dataFolder);
    else if (a == "--program") ok = value(options.programFolder);
    else if (scriptPath.empty()) scriptPath = a;
    else ok = false;
    if (!ok) {
      std::cerr << "drive: bad argument " << a << "\n";
      return 1;
    }
  }
  if (scriptPath.empty()) {
    std::cerr << "drive: no script\n";
    return 1;
  }
  std::string script;
  if (scriptPath == "-") {
    script.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else if (!sartcheck::ReadFileBytes(scriptPath, script)) {
    std::cerr << "drive: cannot read " << scriptPath << "\n";
    return 1;
  }
  DriveRun run(std::cout);
  CommandModule probes("Probes");
  BuildProbeModule(probes, run);
  run.Modules().extras.push_back(&probes);
  std::string error;
  if (!run.Start(options, error) || !run.Script(script, error)) {
    std::cout.flush();
    std::cerr << "drive: " << error << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

SARTCHECK_VERB("drive", "SCRIPT|- [--settings FILE] [--data DIR] [--program DIR]", Drive);
