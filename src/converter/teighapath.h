// The CAD path: reads a DXF file into the YAML drawing document through the script's per-class
// functions, or writes a DXF file of a chosen version that the script's load_file() fills from
// the YAML document.
#pragma once

#include <string>

struct TeighaRunOptions {
  std::string script;
  bool read = false;
  std::string yaml;
  std::string dxf;
  std::string type = "ACAD14";  // version of a written file
  std::string fileType = "DXF";
  double scale = 1.0;
  bool interactive = false;     // wait for keys only on a terminal
};

// Runs the path: 0 when the conversion succeeded, 1 on any failure.
int runTeighaPath(const TeighaRunOptions& options);

// Reads the drawing and writes the YAML document; 0 on success, 1 when anything failed.
int readDrawingToYaml(const std::string& dxfPath, const std::string& yamlPath, bool interactive = false);
// Writes the DXF file through a temporary file that replaces the target only on success;
// 0 on success, -1 on failure (an earlier file at the path is then untouched).
int writeDrawingFromYaml(const std::string& version, const std::string& dxfPath, const std::string& fileType);

// Version number of a "--type" name (any case); unknown names give R12.
int teighaVersionOf(const std::string& name);

// Formats like printf and writes to standard output.
void consolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
