// The macros the program ships (the demonstration pattern and the pre-designed garments of the
// Designers folder) run clean through sartcheck macro and draw proper closed pieces, checked
// by an independent reader (PyYAML and shapely, piece_check.py).
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;

std::string Run(const std::string& command, int& code) {
  const sarttest::ProgramOutput r = sarttest::RunProgram(command + " 2>&1");
  code = r.code;
  return r.out;
}

// Run under a name the tests' bodies see (a test's own Run hides it there).
std::string Shell(const std::string& command, int& code) { return Run(command, code); }

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

const fs::path kSource = SART_SOURCE_DIR;
const fs::path kFolder = fs::path(SART_BINARY_DIR) / "tests" / "shipped_macros";

// Runs the macro with the answers and checks the drawing it leaves; the number of pieces.
int CheckedPieces(const fs::path& macro, const std::string& answers, const std::string& name) {
  fs::create_directories(kFolder);
  const fs::path answerFile = kFolder / (name + ".answers");
  const fs::path document = kFolder / (name + ".yaml");
  std::ofstream(answerFile) << answers;
  fs::remove(document);
  int code = -1;
  // The path is one quoted word of the macro's command line, blanks and all.
  const std::string out = Run("timeout 120 " + Quoted(std::string(SART_BINARY_DIR) + "/tools/sartcheck") +
                                  " macro " + Quoted("\"" + macro.string() + "\"") + " --answers " +
                                  Quoted(answerFile.string()) + " --save " + Quoted(document.string()),
                              code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(out.find("error:"), std::string::npos) << out;
  EXPECT_EQ(out.find("unanswered:"), std::string::npos) << out;
  const std::string check = Run("timeout 60 /usr/bin/python3 " + Quoted((kSource / "tests/commands/piece_check.py").string()) +
                                    " " + Quoted(document.string()),
                                code);
  EXPECT_EQ(code, 0) << check;
  int pieces = -1;
  const std::size_t at = check.rfind("pieces: ");
  if (at != std::string::npos) pieces = std::stoi(check.substr(at + 8));
  return pieces;
}

// The measurement form's answer for a larger figure: a value per row, by the row labels the
// macro gives add_picture_input, in its order.
std::string LargerFigure(const fs::path& macro) {
  static const std::map<std::string, std::string> kValues = {
      {"Waist", "31"},  {"Hip", "42"},      {"Waist to hip", "9"}, {"Skirt length", "27"},
      {"Bust", "40"},   {"Back waist length", "17"}, {"Shoulder", "5.5"}, {"Neck", "15.5"}};
  std::ifstream in(macro);
  std::stringstream text;
  text << in.rdbuf();
  const std::string source = text.str();
  std::string answer = "entry";
  const std::string call = "add_picture_input(\"";
  for (std::size_t at = source.find(call); at != std::string::npos; at = source.find(call, at + 1)) {
    const std::size_t start = at + call.size();
    const std::string label = source.substr(start, source.find('"', start) - start);
    const auto value = kValues.find(label);
    EXPECT_NE(value, kValues.end()) << label;
    if (value != kValues.end()) answer += " " + value->second;
  }
  return answer + "\n";
}

TEST(ShippedMacros, DemonstrationPatternIsOneProperPiece) {
  EXPECT_EQ(CheckedPieces(kSource / "resources/samples/demo.mac", "", "demo"), 1);
}

// Each garment of the Designers folder, with its measurements from the shipped table, from the
// measurement form as it stands, and from the form with other values.
TEST(ShippedMacros, DesignerGarmentsDrawClosedPieces) {
  const fs::path designers = kSource / "resources/Shared/Designers";
  const fs::path table = kSource / "resources/Shared/MeasureTables/Sartova Body Misses 12.mtb";
  ASSERT_TRUE(fs::exists(table));
  std::vector<fs::path> macros;
  for (const auto& entry : fs::recursive_directory_iterator(designers))
    if (entry.path().extension() == ".mac") macros.push_back(entry.path());
  ASSERT_GE(macros.size(), 2u) << "a skirt block and a bodice block";
  int n = 0;
  for (const fs::path& macro : macros) {
    SCOPED_TRACE(macro.string());
    const std::string name = "designer" + std::to_string(n++);
    EXPECT_EQ(CheckedPieces(macro, "file " + table.string() + "\n", name + "_table"), 2);
    EXPECT_EQ(CheckedPieces(macro, "cancel\nentry\n", name + "_form"), 2);
    EXPECT_EQ(CheckedPieces(macro, "cancel\n" + LargerFigure(macro), name + "_large"), 2);
  }
}

// The document of the garment drafted with the answers: every line the run printed, then the
// document; empty on a failed run.
std::string Drafted(const fs::path& macro, const std::string& answers, const std::string& name, std::string& out) {
  fs::create_directories(kFolder);
  const fs::path answerFile = kFolder / (name + ".answers"), document = kFolder / (name + ".yaml");
  std::ofstream(answerFile) << answers;
  fs::remove(document);
  int code = -1;
  out = Run("timeout 120 " + Quoted(std::string(SART_BINARY_DIR) + "/tools/sartcheck") + " macro " +
                Quoted("\"" + macro.string() + "\"") + " --answers " + Quoted(answerFile.string()) + " --save " +
                Quoted(document.string()),
            code);
  EXPECT_EQ(code, 0) << out;
  std::ifstream in(document);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A measure the chosen table does not give (a line it lacks, a line it could not read) is asked
// in the measurement form with the garment's own value in it, never taken silently: the value
// answered there is the one drafted.
TEST(ShippedMacros, GarmentsAskTheMeasuresTheTableDoesNotGive) {
  const fs::path blocks = kSource / "resources/Shared/Designers/Sartova Blocks";
  fs::create_directories(kFolder);
  const std::string header = "Sartova Body\tMisses 12\t0\n";
  const std::string skirtRows = "Waist\t27\twaist\twaist\nHip\t37\thip\thip\nWaist to hip\t8\thip_depth\thip_depth\n";
  const std::string bodiceRows = "Bust\t35\tbust\tbust\nWaist\t27\twaist\twaist\nShoulder\t5\tshoulder\tshoulder\n"
                                 "Neck\t14.5\tneck\tneck\n";
  const struct {
    const char* name;
    const char* garment;
    std::string table, form;
    const char* drafted;  // a line of the document that only the form's value gives
    int leftOut;          // "left out" lines named
  } cases[] = {
      // The skirt's length is the form's 30 (its hem to waist 30.5 at the side).
      {"no skirt length", "Skirt Block.mac", header + skirtRows, "entry 30", "Y: 30.5", 0},
      {"blanks for tabs", "Skirt Block.mac",
       header + "Waist 27 waist waist\nHip 37 hip hip\nWaist to hip 8 hip_depth hip_depth\n"
                "Skirt length 30 skirt_length skirt_length\n",
       "entry 27 37 8 30", "Y: 30.5", 4},
      // A hip of 41: the front's width is a quarter of 42 and a quarter inch.
      {"hip of forty", "Skirt Block.mac", header + "Waist\t27\twaist\twaist\nHip\tforty\thip\thip\n"
       "Waist to hip\t8\thip_depth\thip_depth\nSkirt length\t24\tskirt_length\tskirt_length\n",
       "entry 41", "X: 10.75", 1},
      // The back waist length 18 is the back's centre line.
      {"no back waist length", "Bodice Block.mac", header + bodiceRows, "entry 18", "Y: 18", 0},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path table = kFolder / ("lacking" + std::to_string(n) + ".mtb");
    std::ofstream(table, std::ios::binary) << c.table;
    std::string out;
    const std::string document =
        Drafted(blocks / c.garment, "file " + table.string() + "\n" + c.form + "\n", "lacking" + std::to_string(n++), out);
    EXPECT_EQ(out.find("error:"), std::string::npos) << out;
    EXPECT_EQ(out.find("unanswered:"), std::string::npos) << out;
    int leftOut = 0;
    for (std::size_t at = out.find("left out"); at != std::string::npos; at = out.find("left out", at + 1)) ++leftOut;
    EXPECT_EQ(leftOut, c.leftOut) << out;
    EXPECT_NE(document.find(c.drafted), std::string::npos) << document;
  }
}

// Each garment drafted after the view was zoomed in far from where it draws: every notch of
// its pieces points out of the piece, and it ends with the whole drawing in view.
TEST(ShippedMacros, DesignerGarmentsNotchOutwardsAndEndInView) {
  const fs::path designers = kSource / "resources/Shared/Designers";
  const fs::path table = kSource / "resources/Shared/MeasureTables/Sartova Body Misses 12.mtb";
  std::vector<fs::path> macros;
  for (const auto& entry : fs::recursive_directory_iterator(designers))
    if (entry.path().extension() == ".mac") macros.push_back(entry.path());
  ASSERT_GE(macros.size(), 2u);
  fs::create_directories(kFolder);
  int n = 0;
  for (const fs::path& macro : macros) {
    for (const std::string& answers : {"answer file " + table.string() + "\n",
                                       "answer cancel\nanswer " + LargerFigure(macro)}) {
      SCOPED_TRACE(macro.string() + ": " + answers);
      const std::string name = "garment" + std::to_string(n++);
      // The drive script names the macro in one word.
      const fs::path copy = kFolder / (name + ".mac");
      fs::copy_file(macro, copy, fs::copy_options::overwrite_existing);
      const fs::path script = kFolder / (name + ".drive"), document = kFolder / (name + "_lines.yaml");
      fs::remove(document);
      std::ofstream(script) << "screen 1024 700\nview 40 40 80\n" << answers << "macro " << copy.string()
                            << "\ndump\nlines " << document.string() << "\n";
      int code = -1;
      const std::string out = Shell("timeout 120 " + Quoted(std::string(SART_BINARY_DIR) + "/tools/sartcheck") + " drive " +
                                      Quoted(script.string()),
                                  code);
      ASSERT_EQ(code, 0) << out;
      EXPECT_EQ(out.find("error:"), std::string::npos) << out;
      EXPECT_EQ(out.find("unanswered:"), std::string::npos) << out;
      std::string view, screen;
      std::istringstream lines(out);
      for (std::string line; std::getline(lines, line);) {
        if (line.rfind("@ view ", 0) == 0) view = line.substr(7);
        if (line.rfind("@ screen ", 0) == 0) screen = line.substr(9);
      }
      ASSERT_FALSE(view.empty() || screen.empty()) << out;
      const std::string check =
          Shell("timeout 60 /usr/bin/python3 " + Quoted((kSource / "tests/commands/piece_check.py").string()) + " " +
                  Quoted(document.string()) + " --notches --view " + view + " " + screen,
              code);
      EXPECT_EQ(code, 0) << check;
      EXPECT_NE(check.find("pieces: 2"), std::string::npos) << check;
    }
  }
}

}  // namespace
