// The sartcheck verbs lex, parse and source.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Runs the built sartcheck program as a child process, so these tests cover its arguments, output
// and exit code as a user meets them. Run() writes the input file, starts the program through the
// shell and reads back what it printed.
class FrontSartcheck : public ::testing::Test {
 protected:
  void SetUp() override {
    // The object's address in the name tells apart fixtures that live at the same time in one
    // process.
    dir_ = fs::temp_directory_path() /
           ("front_sartcheck_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs a verb on a file holding text; returns stdout and sets the exit code.
  std::string Run(const std::string& verb, const std::string& text, int& code,
                  const std::string& extra = "") {
    const std::string exe = std::string(SART_BINARY_DIR) + "/tools/sartcheck";
    // EXPECT and not ASSERT: the fatal macros return without a value, which a function returning a
    // string can't do.
    EXPECT_TRUE(fs::exists(exe)) << "build the sartcheck target";
    {
      // The inner scope closes the stream, so the text is on disk before the child opens the file.
      // Binary mode keeps line breaks as they are given.
      std::ofstream out(dir_ / "in.mac", std::ios::binary);
      out << text;
    }
    // extra is appended directly after the path, so it has to bring its own leading blank, as "
    // --recursive" does.
    std::string command = exe + " " + verb + " " + (dir_ / "in.mac").string() + extra + " > " +
                          (dir_ / "out.txt").string();
    int status = std::system(command.c_str());
    // std::system returns a wait status and not the exit code. A child that did not exit normally
    // gives -1, which no test expects.
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(dir_ / "out.txt", std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  fs::path dir_;
};

// One token to a line: its number, then a tab and its text if it carries one. Single-character
// tokens use their character code, 61 for "=", and 0 marks the end. Numbers print by value, so
// 1.5e3 becomes 1500.
TEST_F(FrontSartcheck, Lex) {
  int code = -1;
  EXPECT_EQ(Run("lex", "x = 1.5e3 + \"a\" %= 0.1;", code),
            "259\tx\n61\n258\t1500\n43\n260\t\"a\"\n274\n258\t0.1\n59\n0\n");
  EXPECT_EQ(code, 0);
}

// The indent is two blanks for each level. A nonterminal prints its id and name, a terminal its id
// and quoted text. The output must not depend on the builder chosen.
TEST_F(FrontSartcheck, ParseWithBothBuilders) {
  const std::string expected =
      "57 Decls\n"
      "  59 Func Decl\n"
      "    60 Func ID\n"
      "      42 \"m\"\n"
      "    12 \"(\"\n"
      "    13 \")\"\n"
      "    55 Block\n"
      "      22 \"{\"\n"
      "      74 Stm List\n"
      "        61 Normal Stm\n"
      "          48 \"return\"\n"
      "          19 \";\"\n"
      "        74 Stm List\n"
      "      24 \"}\"\n"
      "  57 Decls\n";
  int code = -1;
  EXPECT_EQ(Run("parse", "m() { return; }", code), expected);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Run("parse", "m() { return; }", code, " --recursive"), expected);
  EXPECT_EQ(code, 0);
  // The error report goes to standard output too, and the exit code 1 tells a script that the
  // parse failed.
  EXPECT_EQ(Run("parse", "m() {\n  return 1 1;\n}", code), "syntax error\nLine: 2\nColumn: 12\n");
  EXPECT_EQ(code, 1);
}

TEST_F(FrontSartcheck, Source) {
  int code = -1;
  // The text is laid out anew from the tree, so the input's own spacing is lost. The line holding
  // just two blanks before the closing brace is part of the format.
  EXPECT_EQ(Run("source", "double x;m(){x=1;}", code), "double x;\nm()\n  {\n  x=1;\n  \n  }\n");
  EXPECT_EQ(code, 0);
}

}  // namespace
