// The sartcheck verb run: variable texts, parse errors and run errors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The fixture writes a macro to a temporary directory, runs the built tool on it through the shell
// and hands back its standard output and exit code. The tests compare both exactly where they can.
class InterpSartcheck : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fixture's address keeps the directories of fixtures alive together apart.
    dir_ = fs::temp_directory_path() / ("interp_sartcheck_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Run(const std::string& text, const std::string& vars, int& code) {
    const std::string exe = std::string(SART_BINARY_DIR) + "/tools/sartcheck";
    // The tests look for this text and skip; code stays untouched.
    if (!fs::exists(exe)) return "no sartcheck";
    {
      // The inner block closes the stream, so the text is on disk before the tool starts.
      std::ofstream out(dir_ / "in.mac", std::ios::binary);
      out << text;
    }
    std::string command = exe + " run " + (dir_ / "in.mac").string() + " " + vars + " > " + (dir_ / "out.txt").string();
    int status = std::system(command.c_str());
    // -1 stands for a tool that did not exit normally.
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(dir_ / "out.txt", std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  fs::path dir_;
};

TEST_F(InterpSartcheck, PrintsEveryElementOfTheNamedVariables) {
  int code = -1;
  std::string out = Run("double a[2]; string s = \"x\"; double n;\n main() { a[3] = 1.5; n = 1 / 3; }", "a s n missing", code);
  if (out == "no sartcheck") GTEST_SKIP() << "build the sartcheck target";
  // Assigning a[3] grew the array to four elements. The unknown name prints nothing and leaves the
  // exit code at 0.
  EXPECT_EQ(out, "a[0]=0\na[1]=0\na[2]=0\na[3]=1.5\ns[0]=x\nn[0]=0.333333\n");
  EXPECT_EQ(code, 0);
}

TEST_F(InterpSartcheck, ReportsParseAndRunErrors) {
  int code = -1;
  std::string out = Run("main() { x = ; }", "x", code);
  if (out == "no sartcheck") GTEST_SKIP() << "build the sartcheck target";
  EXPECT_EQ(out.rfind("syntax error\nLine: 1\nColumn: ", 0), 0u) << out;
  EXPECT_EQ(code, 1);

  out = Run("double x; main() { x = y; }", "x", code);
  EXPECT_EQ(out, "Error on code: y\nVariable y not found\n");
  EXPECT_EQ(code, 1);

  // An empty program succeeds silently, even with a variable asked for.
  out = Run("", "x", code);
  EXPECT_EQ(out, "");
  EXPECT_EQ(code, 0);
}

}  // namespace
