// Macros run through the command "Macro" on the headless core: sartcheck macro with and without
// answers, drive's `macro` line, and the notes lines "Macro" writes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/macrocommands.h"

namespace {

namespace fs = std::filesystem;

class MacroThroughCore : public ::testing::Test {
 protected:
  void SetUp() override {
    exe_ = std::string(SART_BINARY_DIR) + "/tools/sartcheck";
    if (!fs::exists(exe_)) GTEST_SKIP() << "no sartcheck";
    dir_ = fs::temp_directory_path() / ("builtins_core_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream out(dir_ / name, std::ios::binary);
    out << text;
  }
  // Runs sartcheck with the arguments (file names relative to the test folder); its output.
  std::string Sartcheck(const std::string& args, int& code) {
    const std::string command = "cd " + dir_.string() + " && " + exe_ + " " + args + " > out.txt 2>&1";
    const int status = std::system(command.c_str());
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return Read(dir_ / "out.txt");
  }

  std::string exe_;
  fs::path dir_;
};

TEST_F(MacroThroughCore, SartcheckMacroRunsTheFileThroughMacro) {
  struct Case {
    const char* text;
    const char* answers;
    const char* output;
    int code;
  };
  const Case cases[] = {
      {"main() { string s; colortype c; double n; set_layer(5, \"On\", \"Back\", \"GREEN\"); s = get_layer_name(5); "
       "debug(s); c = get_layer_color(5); debug(c); set_layer(-1, \"yes\", \"Zero\", \"BLUE\"); s = get_layer_name(0); "
       "debug(s); marker_fabric(\"Denim\"); s = get_marker_fabric(); debug(s); n = unit_mode(); debug(n); }",
       "", "s = Back\nc = GREEN\ns = Zero\ns = Denim\nn = 0\n", 0},
      // The command's selection is never answered: it ends empty and the cancel stops the run.
      {"main() { double n; n = 3.25; run_command(\"PSEL\"); debug(n); }", "",
       "unanswered: selection\n> PSEL Error\nerror: Macro Parsing Error: User Cancel\n", 1},
      {"main() { double r; string s; double w; r = pop_up(\"Sleeve\", \"Short\", \"Long\"); debug(r); "
       "dialog_box(\"Sizes\", \"Name\", s, \"Width\", w); debug(s); debug(w); }",
       "pick 1\nentry Front 12.5\n", "r = 1\ns = Front\nw = 12.5\n", 0},
      {"main() { double x; prompt_point(\"Where\"); x = getresultx(); debug(x); x = getresulty(); debug(x); }",
       "point 2 3\n", "Where\nx = 2\nx = 3\n", 0},
      {"main() { double r; r = pop_up(\"Sleeve\", \"Short\"); debug(r); }", "",
       "unanswered: list\nerror: Macro Parsing Error: User Cancelled\n", 1},
  };
  for (const Case& c : cases) {
    Write("in.mac", c.text);
    Write("answers.txt", c.answers);
    int code = -1;
    EXPECT_EQ(Sartcheck("macro in.mac --answers answers.txt", code), c.output) << c.text;
    EXPECT_EQ(code, c.code) << c.text;
  }
}

// Each form shows only what was added since the last one: a second choice of one item has no
// entry 1, and a second input form's one value goes to its one new row.
TEST_F(MacroThroughCore, PictureListIsEmptiedAfterEveryForm) {
  struct Case {
    const char* answers;
    const char* output;
    int code;
  };
  const char* choice =
      "main() { double r; start_pict_dialog(\"Collar\"); add_pict_item(\"Flat\", \"flat.bmp\"); "
      "add_pict_item(\"Stand\", \"stand.bmp\"); r = run_pict(\"Back\", \"Next\"); debug(r); "
      "add_pict_item(\"Peter\", \"peter.bmp\"); r = run_pict(\"OK\"); debug(r); }";
  const Case cases[] = {
      {"pick 1 2\npick 0\n", "r = 1\nr = 0\n", 0},
      {"pick 1 2\npick 1\n", "r = 1\nerror: Macro Parsing Error: User Cancel\n", 1},
      // A single text's second button is its "Cancel".
      {"pick 0 2\npick 0 2\n", "r = 1\nerror: Macro Parsing Error: User Cancel\n", 1},
  };
  Write("in.mac", choice);
  for (const Case& c : cases) {
    Write("answers.txt", c.answers);
    int code = -1;
    EXPECT_EQ(Sartcheck("macro in.mac --answers answers.txt", code), c.output) << c.answers;
    EXPECT_EQ(code, c.code) << c.answers;
  }

  Write("in.mac",
        "main() { double c; double w; c = 1; w = 2; start_picture_input(\"Body\"); "
        "add_picture_input(\"Chest\", c, \"c.bmp\"); run_picture_input(); "
        "add_picture_input(\"Waist\", w, \"w.bmp\"); run_picture_input(); debug(c); debug(w); }");
  Write("answers.txt", "entry 90\nentry 70\n");
  int code = -1;
  EXPECT_EQ(Sartcheck("macro in.mac --answers answers.txt", code), "c = 90\nw = 70\n");
  EXPECT_EQ(code, 0);
}

// What follows -- joins FILE on the editor's command line: -Test shows no picture-input form
// and keeps inches on a metric setting; -SaveDrawing= writes the document at the end.
TEST_F(MacroThroughCore, SartcheckMacroTakesTheProgramsCommandLine) {
  Write("in.mac",
        "main() { double c; double n; object o; c = 1; n = unit_mode(); debug(n); start_picture_input(\"Body\"); "
        "add_picture_input(\"Chest\", c, \"c.bmp\"); run_picture_input(); debug(c); o = newobject(\"poly\"); "
        "addpoint(1, 2, \"line\"); }");
  Write("metric.ini", "SARTOVA:\n  Units: 3\n");
  Write("answers.txt", "entry 90\n");
  int code = -1;
  EXPECT_EQ(Sartcheck("macro in.mac --settings metric.ini --answers answers.txt", code), "n = 1\nc = 90\n");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Sartcheck("macro in.mac --settings metric.ini --answers answers.txt -- -Test -SaveDrawing=doc.yaml", code),
            "n = 0\nc = 1\n");
  EXPECT_EQ(code, 0);
  EXPECT_NE(Read(dir_ / "doc.yaml").find("Objects:"), std::string::npos);
  EXPECT_EQ(Sartcheck("macro in.mac -- -Test -RunFile=x.txt", code),
            "sartcheck: the macro did not start\n");
  EXPECT_EQ(code, 2);
}

// measure_table through the core's file question: a table of the macro's set fills indexed
// and plain variables (inches times 2.54 with metric units); another set is refused with a
// message, and a skipped question loads nothing.
TEST_F(MacroThroughCore, MeasureTableLoadsAChosenTableFile) {
  Write("Anna.mtb", "Women\tAnna\t0\nWaist\t30\tWaist[2]\tw\nHip\t40\tHip\th\nNone\t1\tNothing\tb\n");
  Write("Bert.mtb", "Men\tBert\t0\nWaist\t34\tWaist[2]\tw\n");
  Write("in.mac",
        "main() { double Waist[3]; double Hip; double n; Hip = 1; n = measure_table(\"Women\"); debug(n); "
        "n = Waist[2]; debug(n); debug(Hip); }");
  Write("metric.ini", "SARTOVA:\n  Units: 3\n");
  struct Case {
    const char* answers;
    const char* output;
  };
  const Case cases[] = {
      {"file Anna.mtb\n", "n = 1\nn = 76.2\nHip = 101.6\n"},
      {"file Bert.mtb\n", "message: Measurement table doesn't match macros measurement table\nn = 0\nn = 0\nHip = 1\n"},
      {"cancel\n", "n = 0\nn = 0\nHip = 1\n"},
  };
  for (const Case& c : cases) {
    Write("answers.txt", c.answers);
    int code = -1;
    EXPECT_EQ(Sartcheck("macro in.mac --settings metric.ini --answers answers.txt", code), c.output) << c.answers;
    EXPECT_EQ(code, 0) << c.answers;
  }
}

// A table with lines that cannot be read: each is named (file, line, what is wrong) before the
// macro goes on, and every other line is used. A table whose header cannot be read is another
// set's; the measurement form that follows it, cancelled, ends the run with the cancel named.
TEST_F(MacroThroughCore, MeasureTableNamesTheLinesItCannotRead) {
  const std::string header = "Sartova Body\tMisses 12\t0\n";
  Write("in.mac",
        "double waist; double hip; double depth; double length;\n"
        "main() { waist = 1; hip = 2; depth = 3; length = 4;\n"
        "  if (measure_table(\"Sartova Body\") == 0) {\n"
        "    start_picture_input(\"Skirt\"); add_picture_input(\"Waist\", waist, \"waist\"); run_picture_input();\n"
        "  }\n"
        "  debug(waist); debug(hip); debug(depth); debug(length); }");
  const std::string used = "waist = 30\nhip = 2\ndepth = -8\nlength = 26\n";
  struct Case {
    const char* what;
    std::string table;
    std::string output;
  };
  const Case cases[] = {
      {"a value that is no number",
       header + "Waist\t30\twaist\tw\nHip\tabc\thip\th\nWaist to hip\t-8\tdepth\td\nSkirt length\t26\tlength\tl\n",
       "message: Measurement table t.mtb, line 3: 'abc' is not a valid floating point value; the line is left out, "
       "the other lines are used\n" + used},
      {"a line without its tabs and a table cut short",
       header + "Waist\t30\twaist\tw\nHip 37\nWaist to hip\t-8\tdepth\td\nSkirt length\t26\tlength\tl\nBust\t3",
       "message: Measurement table t.mtb, line 3: the line has fewer than four fields; the line is left out, the "
       "other lines are used\nMeasurement table t.mtb, line 6: the line has fewer than four fields; the line is left "
       "out, the other lines are used\n" + used},
      {"the last line without its line feed",
       header + "Waist\t30\twaist\tw\nWaist to hip\t-8\tdepth\td\nSkirt length\t26\tlength\tl", used},
      {"a header that cannot be read", "Sartova Body Misses 12\nWaist\t30\twaist\tw\n",
       "message: Measurement table doesn't match macros measurement table\n"
       "error: Macro Parsing Error: User Cancel\n"},
  };
  for (const Case& c : cases) {
    Write("t.mtb", c.table);
    Write("answers.txt", "file t.mtb\ncancel\n");
    int code = -1;
    EXPECT_EQ(Sartcheck("macro in.mac --answers answers.txt", code), c.output) << c.what;
  }
}

// End to end: the macro makes a customer table from a master with "MEAS" (the editor kept as
// it is, or closed holding another text), then measure_table loads the table just saved.
TEST_F(MacroThroughCore, MeasureTableLoadsATableMadeWithMeas) {
  const std::string master = "Women\tMaster\t0\nWaist\t30\tWaist[2]\tw\nHip\t40\tHip\th\n";
  const std::string edited = "Women\tAnna\t0\nWaist\t25\tWaist[2]\tw\nHip\t35\tHip\th\n";
  Write("Master.mtb", master);
  Write("Edited.mtb", edited);
  Write("in.mac",
        "main() { double Waist[3]; double Hip; double n; run_command(\"MEAS\"); debug(\"made\"); "
        "n = measure_table(\"Women\"); debug(n); n = Waist[2]; debug(n); debug(Hip); }");
  Write("metric.ini", "SARTOVA:\n  Units: 3\n");
  struct Case {
    const char* editor;  // the answer to the measurement-table editor
    const std::string& saved;
    const char* output;
  };
  const Case cases[] = {
      {"yes", master, "made = made\nn = 1\nn = 76.2\nHip = 101.6\n"},
      {"table Edited.mtb", edited, "made = made\nn = 1\nn = 63.5\nHip = 88.9\n"},
  };
  for (const Case& c : cases) {
    fs::remove(dir_ / "Anna.mtb");
    Write("answers.txt", std::string("file Master.mtb\n") + c.editor + "\nfile Anna.mtb\nfile Anna.mtb\n");
    int code = -1;
    EXPECT_EQ(Sartcheck("macro in.mac --settings metric.ini --answers answers.txt", code), c.output) << c.editor;
    EXPECT_EQ(code, 0) << c.editor;
    EXPECT_EQ(Read(dir_ / "Anna.mtb"), c.saved) << c.editor;
  }
}

TEST_F(MacroThroughCore, DriveMacroLineServesTheRunToItsEnd) {
  Write("push.mac", "main() { var_push(3, 4); run_command(\"PMOVE\"); debug(\"back\"); }");
  // What the run leaves queued does not feed the next command.
  Write("left.mac", "main() { var_push(1); var_push(2); }");
  Write("script.txt", "macro push.mac\nmacro left.mac\ndump\nmacro\n");
  int code = -1;
  const std::string out = Sartcheck("drive script.txt", code);
  EXPECT_NE(out.find("> PMOVE InputOne 3 4\nback = back\n"), std::string::npos) << out;
  EXPECT_NE(out.find("@ queue 0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("@ stack\n"), std::string::npos) << out;
  EXPECT_NE(out.find("drive: line 4: macro: expected one file name"), std::string::npos) << out;
  EXPECT_EQ(code, 1);
}

TEST(MacroNotes, DateAndMacroName) {
  EXPECT_EQ(MacroNotesText("/garments/shirts/Shirt.mac", "2026-12-14").str(),
            "Created on  2026-12-14\nBased on  Shirt\n\n");
  const std::string today = TodayText().str();
  ASSERT_EQ(today.size(), 10u) << today;
  for (std::size_t i = 0; i < today.size(); ++i)
    EXPECT_TRUE(i == 4 || i == 7 ? today[i] == '-' : today[i] >= '0' && today[i] <= '9') << today;
}

}  // namespace
