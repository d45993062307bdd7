/*
 * Gives the test program one offscreen QApplication and a temporary folder of its own, and runs
 * the formshot tool as a child process. The environment's SetUp stores the folder name before the
 * first test; ShellTestFolder and RunFormshot read it, so both are of use only after that.
 */
#include "qt_environment.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "shell/canvas.h"

namespace {

std::string& Folder() {
  static std::string folder;
  return folder;
}

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    char pattern[] = "/tmp/sart_shell_test_XXXXXX";
    const char* dir = mkdtemp(pattern);  // 0700
    ASSERT_NE(dir, nullptr);
    Folder() = dir;
    // Both variables have to be set before the QApplication is constructed, because it picks its
    // platform plugin then.
    setenv("XDG_RUNTIME_DIR", dir, 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    app_ = std::make_unique<QApplication>(argc_, argv_);
    UsePdfPrinter(QString::fromStdString(Folder() + "/print.pdf"));
  }
  void TearDown() override {
    // The printer goes while the application object still exists; ec keeps a failed removal of the
    // folder from throwing.
    ReleaseShellPrinter();
    app_.reset();
    std::error_code ec;
    std::filesystem::remove_all(Folder(), ec);
  }

 private:
  // QApplication keeps referring to argc and argv, so they are members that outlive app_.
  int argc_ = 1;
  char name_[16] = "test_shell";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

const std::string& ShellTestFolder() { return Folder(); }

int RunFormshot(const std::string& args, std::string& out, const FormshotPlace& place) {
  const std::string formshot = std::string(SART_BINARY_DIR) + "/tools/formshot/formshot";
  const std::string folder =
      place.folder.empty() ? std::string(SART_SOURCE_DIR) + "/resources/samples" : place.folder;
  const std::string outFile = Folder() + "/form.out";
  // formshot keeps its settings in the personal files of the documents folder: the test
  // program's own unless the place names another.
  const std::string documents = "XDG_DOCUMENTS_DIR='" + Folder() + "/documents' ";
  // place.environment comes after the documents assignment, so an XDG_DOCUMENTS_DIR in it wins. A
  // run longer than 120 seconds is ended with timeout's exit code 124.
  const int status = std::system(("cd '" + folder + "' && " + documents + place.environment + " timeout 120 " +
                                  formshot + " " + args + " > " + outFile + " 2>/dev/null")
                                     .c_str());
  std::ifstream in(outFile);
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
