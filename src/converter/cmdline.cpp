// The only unit that includes the command-line parser.
#include "converter/cmdline.h"

#include <CLI/CLI.hpp>

#include <cmath>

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


ParseOutcome ParseCommandLine(int argc, const char* const* argv, RunSettings& s) {
  ParseOutcome outcome;
  CLI::App app{"", "sartconv"};
  app.option_defaults()->group("Options, arguments");
  app.set_help_flag();
  app.add_flag("-?,-h,--help", s.help, "Display usage information.");
  app.add_option("--read_example", s.readExample,
                 "A dxf filee to read by number (0 - " + std::to_string(ReadExamples().size() - 1) +
                     ")\n\tProgram should be run out of ./Release")
      ->type_name("-re");
  app.add_option("--write_example", s.writeExample,
                 "A dxf filee to write from yaml by number (0 - " + std::to_string(WriteExamples().size() - 1) +
                     ")\n\tProgram should be run out of ./Release")
      ->type_name("-we");
  app.add_option("-j,--javascript", s.script, "The Javascript translation file")->type_name("file.js");
  app.add_option("-y,--yaml", s.yaml, "yaml file describing a Sartova drawing")->type_name("file.yaml");
  app.add_option("-d,--dxf", s.dxf, "file to read or write")->type_name("file.dxf");
  app.add_option("--read", s.read, "Should the dxf be written or read")->type_name("-r");
  app.add_option("-s,--scale", s.scale, "DXF scale factor")->type_name("scale");
  app.add_option("--type", s.type,
                 "Dxf Type: 'DIME' or (Teigha only):\n\tACAD12\n\tACAD14\n\tACAD2000\n\tACAD2004\n\tACAD2007\n\t"
                 "ACAD2010\n\tACAD2013")
      ->type_name("-t")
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
  }
  outcome.ok = true;
  return outcome;
}
