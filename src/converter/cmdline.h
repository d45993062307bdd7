// The converter's command line.
#pragma once

#include <string>
#include <vector>

struct RunSettings {
  std::string script;
  std::string yaml;
  std::string dxf;
  std::string type = "ACAD14";
  bool read = false;
  double scale = 1.0;
  bool help = false;
  int readExample = -1;
  int writeExample = -1;
};

// The read and write example tables of the developers' test runs.
const std::vector<std::string>& ReadExamples();
const std::vector<std::string>& WriteExamples();

struct ParseOutcome {
  bool ok = false;
  std::string error;  // the parser's message when not ok
  std::string usage;  // the usage text, filled when help was asked for
};

// Parses argv (the program's name first) into settings.
ParseOutcome ParseCommandLine(int argc, const char* const* argv, RunSettings& settings);
