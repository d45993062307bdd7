// The converter's command line, run through the real program.
#include <gtest/gtest.h>

#include "convtest.h"

using namespace convtest;

TEST(SartconvCommandLine, HelpIsPinned) {
  TempDir dir;
  const std::string usage =
      "Usage: sartconv [OPTIONS]\n"
      "\n"
      "Options, arguments:\n"
      "  -?,-h,--help                Display usage information.\n"
      "  --read_example N            A dxf file to read by number (0 - 27)\n"
      "                              \tfrom ./TestFiles into ./testOutput.yaml with the shipped teigha_read.js\n"
      "  --write_example N           A dxf file to write from yaml by number (0 - 8)\n"
      "                              \tfrom ./TestFiles into ./testOutput.dxf with the shipped teigha_write.js\n"
      "  -j,--javascript file.js     The Javascript translation file\n"
      "  -y,--yaml file.yaml         yaml file describing a Sartova drawing\n"
      "  -d,--dxf file.dxf           file to read or write\n"
      "  --read true|false           Should the dxf be written or read\n"
      "  -s,--scale scale            DXF scale factor\n"
      "  --type TYPE:{DIME,ACAD12,ACAD14,ACAD2000,ACAD2004,ACAD2007,ACAD2010,ACAD2013}\n"
      "                              Dxf Type: 'DIME' or (Teigha only):\n"
      "                              \tACAD12\n"
      "                              \tACAD14\n"
      "                              \tACAD2000\n"
      "                              \tACAD2004\n"
      "                              \tACAD2007\n"
      "                              \tACAD2010\n"
      "                              \tACAD2013\n"
      "\n\n";
  for (const char* flag : {"--help", "-h", "-?"}) {
    RunResult r = RunConv(dir.path(), {flag});
    EXPECT_EQ(r.code, 0) << flag;
    EXPECT_EQ(r.out, usage) << flag;
    EXPECT_EQ(r.err, "") << flag;
  }
  // Every option name the help lists is accepted: value hints are no option names.
  for (const char* hint : {"-re", "-we", "-r", "-t"}) EXPECT_EQ(usage.find(std::string(" ") + hint + " "), std::string::npos);
  EXPECT_EQ(usage.find("filee"), std::string::npos);
  EXPECT_EQ(usage.find("Release"), std::string::npos);
}

TEST(SartconvCommandLine, ErrorsGoToStderrAndExitOne) {
  TempDir dir;
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--type", "dime"}, "--type: dime not in {DIME,ACAD12,ACAD14,ACAD2000,ACAD2004,ACAD2007,ACAD2010,ACAD2013}"},
      {{"--type", "Acad12"}, "--type: Acad12 not in {DIME,ACAD12,ACAD14,ACAD2000,ACAD2004,ACAD2007,ACAD2010,ACAD2013}"},
      {{"-t", "DIME"}, "The following arguments were not expected: DIME -t"},
      {{"-r", "true"}, "The following arguments were not expected: true -r"},
      {{"-re", "1"}, "The following arguments were not expected: 1 -re"},
      {{"--read"}, "--read: 1 required true|false missing"},
      {{"--read", "maybe"}, "Could not convert: --read = maybe"},
      {{"drawing.dxf"}, "The following argument was not expected: drawing.dxf"},
      {{"--scale", "abc"}, "Could not convert: --scale = abc"},
      {{"--read_example", "x"}, "Could not convert: --read_example = x"},
      {{"--javascript"}, "--javascript: 1 required file.js missing"},
  };
  for (const auto& c : cases) {
    RunResult r = RunConv(dir.path(), c.args);
    EXPECT_EQ(r.code, 1) << c.message;
    EXPECT_EQ(r.out, "") << c.message;
    EXPECT_EQ(r.err, "Error in command line: " + c.message + "\n");
  }
}

TEST(SartconvCommandLine, ExampleIndexOutOfRange) {
  TempDir dir;
  for (auto args : std::vector<std::vector<std::string>>{
           {"--read_example", "28"}, {"--read_example", "-2"}, {"--write_example", "9"}, {"--read_example", "0", "--write_example", "9"}}) {
    RunResult r = RunConv(dir.path(), args);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "Invalid Example \n");
  }
}

TEST(SartconvCommandLine, EchoAndPathChoice) {
  TempDir dir;
  // No arguments: the CAD-kit path with its defaults; there is no script to read.
  RunResult r = RunConv(dir.path(), {});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out,
            "Sartconv Arguments:  Sartconv Readflag JS_file Yaml_file DXF_File scale\n"
            "Read        = false\nJS          = \nYaml        = \nDxf         = \n"
            "Teigha Type = ACAD14\nScale       = 1\n\n"
            "Warning:  unable to open the javascript source file  for DXF import\n\n");

  // A valid example index chooses the CAD-kit path and scale 1 whatever the type and scale,
  // the shipped script beside the program, and files in the current folder.
  const std::string scripts = std::filesystem::path(SartconvPath()).parent_path().string() + "/";
  r = RunConv(dir.path(), {"--type", "DIME", "--scale", "2.5", "--read_example", "0"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("Read        = true\nJS          = " + scripts + "teigha_read.js\n"
                       "Yaml        = testOutput.yaml\nDxf         = TestFiles/line.dxf\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Teigha Type = DIME\nScale       = 1\n"), std::string::npos) << r.out;
  // The script is there; the run names the example file it misses.
  EXPECT_NE(r.out.find("teigha_read.js loaded\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("TestFiles/line.dxf"), std::string::npos) << r.out;
  EXPECT_EQ(ReadFile(scripts + "teigha_read.js"), ReadFile(std::string(SART_SOURCE_DIR) + "/resources/converter/teigha_read.js"));
  r = RunConv(dir.path(), {"--read_example", "1", "--write_example", "0", "--type", "DIME"});
  EXPECT_NE(r.out.find("Read        = false\nJS          = " + scripts + "teigha_write.js\n"
                       "Yaml        = TestFiles/empty.yaml\nDxf         = testOutput.dxf\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(ReadFile(scripts + "teigha_write.js"),
            ReadFile(std::string(SART_SOURCE_DIR) + "/resources/converter/teigha_write.js"));

  // Boolean words of --read, and the scale in six significant digits.
  for (auto [word, shown] : std::vector<std::pair<std::string, std::string>>{
           {"yes", "true"}, {"1", "true"}, {"on", "true"}, {"off", "false"}, {"no", "false"}, {"0", "false"}}) {
    r = RunConv(dir.path(), {"--type", "ACAD2000", "--read", word, "-s", "0.1234567"});
    EXPECT_NE(r.out.find("Read        = " + shown + "\n"), std::string::npos) << word;
    EXPECT_NE(r.out.find("Scale       = 0.123457\n"), std::string::npos);
  }
}

TEST(SartconvCommandLine, DimeWithoutReadWrites) {
  TempDir dir;
  dir.Write("a.js", "function load_file() { print('load_file'); }\n");
  dir.Write("a.yaml", "Objects: \n");
  RunResult r = RunConv(dir.path(), {"--type", "DIME", "-j", "a.js", "-y", "a.yaml", "-d", "a.dxf"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, Echo("a.js", "a.yaml", "a.dxf", "1", false) + "load_file\n\n");
}

TEST(SartconvCommandLine, WaitsForKeysOnlyOnATerminal) {
  TempDir dir;
  dir.Write("fixture.dxf", "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n");
  dir.Write("script.js", "function dime_entity_line(e) {}\nfunction done() { print('done'); }\n");
  std::vector<std::string> args{"--type", "DIME", "--read", "1", "-j", "script.js", "-d", "fixture.dxf", "-y", "out.yaml"};
  std::string keys = "\n\n";
  RunResult r = RunConv(dir.path(), args, &keys);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, Echo("script.js", "out.yaml", "fixture.dxf") + "Press Enter to continue\ndone\n\nPress Enter to exit\n");
  r = RunConv(dir.path(), args);
  EXPECT_EQ(r.out, Echo("script.js", "out.yaml", "fixture.dxf") + "done\n\n");
}

// Every coordinate is multiplied by the scale on reading and divided by it on writing: a scale
// of 0, infinity or NaN would put every point at the origin or out of range, so it is refused
// before any file is read or written, on both paths and in both directions.
TEST(SartconvCommandLine, ScaleThatIsZeroOrNotFiniteIsRefused) {
  TempDir dir;
  dir.Write("in.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n1\n20\n2\n11\n3\n21\n4\n0\nENDSEC\n0\nEOF\n");
  dir.Write("in.yaml", "Objects:\n- Type: Poly\n  Points:\n  - X: 1\n    Y: 2\n    PointType: Closed\n");
  const std::string js = std::string(SART_SOURCE_DIR) + "/resources/converter/";
  for (const char* scale : {"0", "0.0", "-0", "nan", "NaN", "inf", "-inf", "1e999"}) {
    for (const char* type : {"ACAD2000", "DIME"}) {
      const bool dime = std::string(type) == "DIME";
      const std::vector<std::vector<std::string>> runs = {
          {"--type", type, "--read", "true", "-j", js + (dime ? "dime_read.js" : "teigha_read.js"), "-d", "in.dxf",
           "-y", "out.yaml", "-s", scale},
          {"--type", type, "--read", "false", "-j", js + (dime ? "dime_write.js" : "teigha_write.js"), "-y",
           "in.yaml", "-d", "out.dxf", "--scale", scale}};
      for (const auto& args : runs) {
        SCOPED_TRACE(std::string(scale) + " " + type + " " + args[3]);
        RunResult r = RunConv(dir.path(), args);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, std::string("Error in command line: --scale: ") + scale +
                             " is no scale: the scale must be a finite number other than 0\n");
        EXPECT_FALSE(std::filesystem::exists(dir / "out.yaml"));
        EXPECT_FALSE(std::filesystem::exists(dir / "out.dxf"));
      }
    }
  }
  // A negative scale mirrors and is taken.
  RunResult r = RunConv(dir.path(), {"--type", "ACAD2000", "--read", "true", "-j", js + "teigha_read.js", "-d",
                                     "in.dxf", "-y", "out.yaml", "-s", "-2"});
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_TRUE(std::filesystem::exists(dir / "out.yaml"));
}

// One file given as the DXF file and as the YAML file would be the input and the output of
// the run: refused before anything is read or written, whatever the names it is given by.
TEST(SartconvCommandLine, SameFileForDxfAndYamlIsRefused) {
  TempDir dir;
  const std::string js = std::string(SART_SOURCE_DIR) + "/resources/converter/";
  const std::string dxf = ReadFile(js + "sample.dxf"), yaml = ReadFile(js + "sample.yaml");
  dir.Write("drawing.dxf", dxf);
  dir.Write("drawing.yaml", yaml);
  std::filesystem::create_symlink("drawing.dxf", dir / "link.dxf");
  std::filesystem::create_symlink("drawing.yaml", dir / "link.yaml");
  std::filesystem::create_hard_link(dir / "drawing.dxf", dir / "hard.dxf");
  std::filesystem::create_hard_link(dir / "drawing.yaml", dir / "hard.yaml");
  std::filesystem::create_directory(dir / "sub");
  struct Run {
    bool read;
    std::string file, other;  // the file named twice: once as given, once as other
  } runs[] = {
      {true, "drawing.dxf", "drawing.dxf"},     {true, "drawing.dxf", "./drawing.dxf"},
      {true, "drawing.dxf", dir / "drawing.dxf"}, {true, "drawing.dxf", "sub/../drawing.dxf"},
      {true, "drawing.dxf", "link.dxf"},        {true, "drawing.dxf", "hard.dxf"},
      {false, "drawing.yaml", "drawing.yaml"},  {false, "drawing.yaml", "./drawing.yaml"},
      {false, "drawing.yaml", dir / "drawing.yaml"}, {false, "link.yaml", "drawing.yaml"},
      {false, "drawing.yaml", "hard.yaml"},
      // a file that does not exist yet is the same file by its path
      {true, "new.dxf", "./new.dxf"},
  };
  for (const Run& run : runs) {
    for (const char* type : {"ACAD2000", "DIME"}) {
      const bool dime = std::string(type) == "DIME";
      const std::string script =
          js + (run.read ? (dime ? "dime_read.js" : "teigha_read.js") : (dime ? "dime_write.js" : "teigha_write.js"));
      // The DXF file is the input of a read, the YAML file that of a write.
      const std::string& dxfArg = run.read ? run.file : run.other;
      const std::string& yamlArg = run.read ? run.other : run.file;
      SCOPED_TRACE(std::string(type) + (run.read ? " read " : " write ") + dxfArg + " " + yamlArg);
      RunResult r = RunConv(dir.path(), {"--type", type, "--read", run.read ? "true" : "false", "-j", script, "-d",
                                         dxfArg, "-y", yamlArg});
      EXPECT_EQ(r.code, 1);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, "Error in command line: --dxf and --yaml name the same file (" + dxfArg + " and " + yamlArg +
                           "): the output would replace the input\n");
      EXPECT_EQ(ReadFile(dir / "drawing.dxf"), dxf);
      EXPECT_EQ(ReadFile(dir / "drawing.yaml"), yaml);
      EXPECT_FALSE(std::filesystem::exists(dir / "new.dxf"));
    }
  }
  // Two files of one content are two files.
  dir.Write("copy.dxf", dxf);
  RunResult r = RunConv(dir.path(), {"--type", "ACAD2000", "--read", "true", "-j", js + "teigha_read.js", "-d",
                                     "drawing.dxf", "-y", "copy.dxf"});
  EXPECT_EQ(r.code, 0) << r.out << r.err;
}

// The translation script named as the output (the YAML file of a read, the DXF file of a write)
// would be replaced by it: refused before anything is read or written, by any name, on both
// paths. Named as the input it is only read.
TEST(SartconvCommandLine, ScriptAsTheOutputIsRefused) {
  TempDir dir;
  const std::string js = std::string(SART_SOURCE_DIR) + "/resources/converter/";
  const std::string script = "function load_file() {}\nfunction dime_entity_line(e) {}\n";
  dir.Write("my.js", script);
  dir.Write("in.dxf", ReadFile(js + "sample.dxf"));
  dir.Write("in.yaml", ReadFile(js + "sample.yaml"));
  std::filesystem::create_directory(dir / "sub");
  std::filesystem::create_symlink("my.js", dir / "link.js");
  std::filesystem::create_hard_link(dir / "my.js", dir / "hard.js");
  const std::string names[] = {"my.js", "./my.js", dir / "my.js", "sub/../my.js", "link.js", "hard.js"};
  for (const bool read : {true, false}) {
    for (const std::string& output : names) {
      for (const char* type : {"ACAD2000", "DIME"}) {
        SCOPED_TRACE(std::string(type) + (read ? " read into " : " write into ") + output);
        const std::string option = read ? "--yaml" : "--dxf";
        RunResult r = RunConv(dir.path(), {"--type", type, "--read", read ? "true" : "false", "-j", "my.js",
                                           read ? "-d" : "-y", read ? "in.dxf" : "in.yaml", read ? "-y" : "-d", output});
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "Error in command line: --javascript and " + option + " name the same file (my.js and " +
                             output + "): the output would replace the script\n");
        EXPECT_EQ(ReadFile(dir / "my.js"), script);
        EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.js"));
      }
    }
  }
  // The script as the input of the run is no output: the run goes on (and fails on what it reads).
  RunResult r = RunConv(dir.path(), {"--type", "DIME", "--read", "true", "-j", "my.js", "-d", "my.js", "-y", "out.yaml"});
  EXPECT_EQ(r.err.find("name the same file"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("Read        = true"), std::string::npos) << r.out;
  EXPECT_EQ(ReadFile(dir / "my.js"), script);
}
