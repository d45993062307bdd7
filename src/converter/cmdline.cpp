// The only unit that includes the command-line parser.
#include "converter/cmdline.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <filesystem>
#include <system_error>

const std::vector<std::string>& ReadExamples() {
  static const std::vector<std::string> files = {
      "line.dxf",        "lines.dxf",       "arc.dxf",         "arcs.dxf",        "circle.dxf",
      "circles.dxf",     "text.dxf",        "texts.dxf",       "polyline.dxf",    "polylines.dxf",
      "lwpolyline.dxf",  "spline.dxf",      "splines.dxf",     "ellipse.dxf",     "block.dxf",
      "blocks.dxf",      "insert.dxf",      "inserts.dxf",     "layers.dxf",      "colors.dxf",
      "mtext.dxf",       "dimension.dxf",   "hatch.dxf",       "point.dxf",       "solid.dxf",
      "pattern_r12.dxf", "pattern_r14.dxf", "pattern_2000.dxf"};
  return files;
}

const std::vector<std::string>& WriteExamples() {
  static const std::vector<std::string> files = {"empty.yaml",  "line.yaml",   "poly.yaml",
                                                 "text.yaml",   "arrows.yaml", "layers.yaml",
                                                 "marker.yaml", "symbol.yaml", "pattern.yaml"};
  return files;
}

namespace {

// True when the two paths name one file, also by another name: a relative and an absolute
// path, a symbolic link, a hard link. A file that does not exist yet is compared by its path
// with the links of its folders resolved.
bool SameFile(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code ea, eb;
  if (fs::equivalent(a, b, ea)) return true;
  const fs::path ca = fs::weakly_canonical(fs::absolute(a, ea), ea);
  const fs::path cb = fs::weakly_canonical(fs::absolute(b, eb), eb);
  return !ea && !eb && ca == cb;
}

}  // namespace

ParseOutcome ParseCommandLine(int argc, const char* const* argv, RunSettings& s) {
  ParseOutcome outcome;
  CLI::App app{"", "sartconv"};
  app.option_defaults()->group("Options, arguments");
  app.set_help_flag();
  app.add_flag("-?,-h,--help", s.help, "Display usage information.");
  app.add_option("--read_example", s.readExample,
                 "A dxf file to read by number (0 - " + std::to_string(ReadExamples().size() - 1) +
                     ")\n\tfrom ./TestFiles into ./testOutput.yaml with the shipped teigha_read.js")
      ->type_name("N");
  app.add_option("--write_example", s.writeExample,
                 "A dxf file to write from yaml by number (0 - " + std::to_string(WriteExamples().size() - 1) +
                     ")\n\tfrom ./TestFiles into ./testOutput.dxf with the shipped teigha_write.js")
      ->type_name("N");
  app.add_option("-j,--javascript", s.script, "The Javascript translation file")->type_name("file.js");
  app.add_option("-y,--yaml", s.yaml, "yaml file describing a Sartova drawing")->type_name("file.yaml");
  app.add_option("-d,--dxf", s.dxf, "file to read or write")->type_name("file.dxf");
  app.add_option("--read", s.read, "Should the dxf be written or read")->type_name("true|false");
  app.add_option("-s,--scale", s.scale, "DXF scale factor")->type_name("scale");
  app.add_option("--type", s.type,
                 "Dxf Type: 'DIME' or (Teigha only):\n\tACAD12\n\tACAD14\n\tACAD2000\n\tACAD2004\n\tACAD2007\n\t"
                 "ACAD2010\n\tACAD2013")
      ->type_name("TYPE")
      ->check(CLI::IsMember({"DIME", "ACAD12", "ACAD14", "ACAD2000", "ACAD2004", "ACAD2007", "ACAD2010", "ACAD2013"}));
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    outcome.error = e.what();
    return outcome;
  }
  if (s.help) {
    outcome.usage = app.help();
  } else if (!std::isfinite(s.scale) || s.scale == 0) {
    // Every coordinate is multiplied by the scale on reading and divided by it on writing.
    outcome.error = "--scale: " + app.get_option("--scale")->as<std::string>() +
                    " is no scale: the scale must be a finite number other than 0";
    return outcome;
  } else if (!s.dxf.empty() && !s.yaml.empty() && SameFile(s.dxf, s.yaml)) {
    // The one file is the input and the output: writing would replace what is being read.
    outcome.error = "--dxf and --yaml name the same file (" + s.dxf + " and " + s.yaml +
                    "): the output would replace the input";
    return outcome;
  } else if (const std::string& output = s.read ? s.yaml : s.dxf;
             !s.script.empty() && !output.empty() && SameFile(s.script, output)) {
    outcome.error = "--javascript and " + std::string(s.read ? "--yaml" : "--dxf") + " name the same file (" +
                    s.script + " and " + output + "): the output would replace the script";
    return outcome;
  }
  outcome.ok = true;
  return outcome;
}
