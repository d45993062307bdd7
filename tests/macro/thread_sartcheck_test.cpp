// sartcheck run FILE --macsmith LOGPATH: the run result written from outside the editor.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class ThreadSartcheck : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps concurrent test processes apart, and clearing the folder first removes
    // leftovers from a run that ended without TearDown.
    dir_ = fs::temp_directory_path() / ("thread_sartcheck_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  // Runs the verb on the macro text; returns its standard output.
  std::string Run(const std::string& text, const std::string& logName, int& code) {
    const std::string exe = std::string(SART_BINARY_DIR) + "/tools/sartcheck";
    {
      // The inner scope closes the stream, so the whole text is on disk before the child process
      // opens it.
      std::ofstream out(dir_ / "in.mac", std::ios::binary);
      out << text;
    }
    const std::string command = exe + " run " + (dir_ / "in.mac").string() + " --macsmith " +
                                (dir_ / logName).string() + " > " + (dir_ / "out.txt").string();
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not an exit code, so the code has to be extracted. The
    // value -1 marks a shell that did not exit normally and cannot be confused with a real exit
    // code.
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return Read(dir_ / "out.txt");
  }

  fs::path dir_;
};

TEST_F(ThreadSartcheck, WritesTheRunResultBesideTheSavePath) {
  // A build without the command line tool skips the test instead of failing it.
  if (!fs::exists(std::string(SART_BINARY_DIR) + "/tools/sartcheck")) GTEST_SKIP() << "no sartcheck";
  int code = -1;
  // Standard output must be empty on success. The save path drawing.yaml yields drawing.log,
  // flow[1] is 3 / 4 = 0.75, and Var's value is listed under Measurements. X and Y are not
  // declared, so only their headings appear.
  EXPECT_EQ(Run("double flow[2]; double Var[1]; main() { flow[0] = 3; flow[1] = flow[0] / 4; Var[0] = 1.5; }",
                "drawing.yaml", code),
            "");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Read(dir_ / "drawing.log"), "---\nFile: " + (dir_ / "in.mac").string() +
                                            "\nFlow: \n- 3\n- 0.75\nMeasurements: \n- 1.5\nX: \nY: \n");
}

TEST_F(ThreadSartcheck, ErrorsArePrintedAndNoResultIsWritten) {
  if (!fs::exists(std::string(SART_BINARY_DIR) + "/tools/sartcheck")) GTEST_SKIP() << "no sartcheck";
  int code = -1;
  // Column 14 is the semicolon where an expression was expected, counting from 1 at the m of main.
  EXPECT_EQ(Run("main() { x = ; }", "r.log", code), "syntax error\nLine: 1\nColumn: 14\n");
  EXPECT_EQ(code, 1);
  // This text parses and fails only when x is assigned, so it covers the other error format with
  // the same exit code. The check for r.log below therefore speaks for both failures.
  EXPECT_EQ(Run("main() { x = 1; }", "r.log", code), "Error on code: x\nVariable x not found\n");
  EXPECT_EQ(code, 1);
  EXPECT_FALSE(fs::exists(dir_ / "r.log"));
}

}  // namespace
