// The DXF-library path. Reading: every entity of the DXF file goes to the script, which builds
// the drawing that is then written as the YAML document. Writing: the script's load_file reads
// the YAML document as JSON and fills a DXF model, which is then written as the DXF file.
#pragma once

#include <string>

struct DimeRunOptions {
  std::string script;
  bool read = false;
  std::string yaml;
  std::string dxf;
  double scale = 1.0;
  bool interactive = false;  // wait for keys only on a terminal
};

// Runs the path; 0 when the conversion succeeded, 1 on any failure. Messages go to stdout.
int runDimePath(const DimeRunOptions& options);
