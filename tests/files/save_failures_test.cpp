// Saving under failure: a save (with its ".bak" copy) killed at any moment leaves the old or
// the new pattern file whole and a whole backup; the temporary files of killed saves go at the
// next save; a file size limit fails the save with its reason and keeps the drawing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "builtins/builtins.h"
#include "core/drive.h"
#include "core/systemimp.h"
#include "files/patternwriter.h"
#include "model/abstractroot.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/point.h"
#include "file_flags.h"

namespace {

using sarttest::SetImmutable;

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Adds an outline of eight points; its place depends on n.
void AddPiece(int n) {
  ObjectClass* o = CurrentDrawing()->NewObject(ObjectPoly);
  for (int i = 0; i < 8; ++i) o->AddPoint(n % 50 + i * 0.5, n / 50 + (i % 3) * 0.25, PointLine);
}

class SaveFailures : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("sart_save_failures_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // In a child process: a headless editor with the pattern writer, given to body, whose
  // result is the child's exit code (2 when the editor does not start).
  static pid_t InChild(const std::function<int(DriveRun&, std::ostringstream& out)>& body) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    std::ostringstream out;
    InstallBuiltins();
    InstallPatternFileWriter();
    DriveRun run(out);
    std::string error;
    ::_exit(run.Start(DriveOptions(), error) ? body(run, out) : 2);
  }
  // A child whose drawing grows by a piece before each of count saves to name (or to v0.PAT,
  // v1.PAT, ... for "%"). Exits 0 when every save succeeded.
  pid_t StartSaving(const std::string& name, int count, int pieces) {
    return InChild([&](DriveRun& run, std::ostringstream&) {
      for (int i = 0; i < pieces; ++i) AddPiece(i);
      bool ok = true;
      for (int v = 0; v < count; ++v) {
        AddPiece(pieces + v);
        const std::string file = name == "%" ? "v" + std::to_string(v) + ".PAT" : name;
        run.System().SetFileName(AnsiString((folder_ / file).string()));
        ok = run.System().SaveDrawing() && ok;
      }
      return ok ? 0 : 1;
    });
  }
  static int Wait(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path folder_;
};

// Kills during saves and backups; each time the pattern file and its backup are each one of
// the versions, written whole.
TEST_F(SaveFailures, KilledSavesLeaveWholeFilesAndBackups) {
  const int versions = 12, pieces = 400;
  ASSERT_EQ(Wait(StartSaving("%", versions, pieces)), 0);
  std::set<std::string> whole;
  for (int v = 0; v < versions; ++v) whole.insert(Read(folder_ / ("v" + std::to_string(v) + ".PAT")));
  ASSERT_EQ(whole.size(), static_cast<std::size_t>(versions));
  // The time a full run takes, to kill within it.
  auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(Wait(StartSaving("t.PAT", versions, pieces)), 0);
  const auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  const char* asked = std::getenv("SART_SAVE_KILLS");
  const int kills = asked ? std::atoi(asked) : 12;
  std::mt19937 random(7);
  int killedWithTemporary = 0;
  for (int k = 0; k < kills; ++k) {
    const pid_t pid = StartSaving("t.PAT", versions, pieces);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % span.count()));
    ::kill(pid, SIGKILL);
    Wait(pid);
    // The run above left both: neither may go missing or be cut short.
    for (const char* name : {"t.PAT", "t.bak"})
      EXPECT_EQ(whole.count(Read(folder_ / name)), 1u) << name << " after kill " << k << " is not a whole version";
    for (const auto& entry : fs::directory_iterator(folder_))
      killedWithTemporary += entry.path().filename().string().rfind(".t.", 0) == 0;
  }
  // The temporary files of the killed saves go with the next save of the same files.
  ASSERT_EQ(Wait(StartSaving("t.PAT", 1, pieces)), 0);
  for (const auto& entry : fs::directory_iterator(folder_))
    EXPECT_NE(entry.path().filename().string().rfind(".t.", 0), 0u) << entry.path();
  RecordProperty("KillsWithTemporaryFilesLeft", killedWithTemporary);
}

// Past the file size limit the save fails with the system's reason, the drawing stays changed
// and the editor goes on; the file and its backup stay as they were.
TEST_F(SaveFailures, FileSizeLimitFailsTheSaveAndKeepsTheDrawing) {
  ASSERT_EQ(Wait(StartSaving("t.PAT", 2, 10)), 0);  // a small file and its backup
  const std::string before = Read(folder_ / "t.PAT"), backup = Read(folder_ / "t.bak");
  ASSERT_NE(before, backup);
  const pid_t pid = InChild([&](DriveRun& run, std::ostringstream& out) {
    // The child is forked from this test process: count from what its drawing already holds.
    const int held = CurrentDrawing()->ObjectCount();
    for (int i = 0; i < 2000; ++i) AddPiece(i);
    CurrentDrawing()->changed = 1;
    rlimit limit{8192, 8192};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    run.System().SetFileName(AnsiString((folder_ / "t.PAT").string()));
    const bool saved = run.System().SaveDrawing();
    run.Session().Finish();
    const std::string printed = out.str();
    const bool reported = printed.find("error: Could not save") != std::string::npos &&
                          printed.find("File too large") != std::string::npos;
    return !saved && reported && CurrentDrawing()->changed && CurrentDrawing()->ObjectCount() == held + 2000 ? 0 : 1;
  });
  EXPECT_EQ(Wait(pid), 0) << "the child must survive the limit and report the failure";
  EXPECT_EQ(Read(folder_ / "t.PAT"), before);
  EXPECT_EQ(Read(folder_ / "t.bak"), backup);
  for (const auto& entry : fs::directory_iterator(folder_))
    EXPECT_NE(entry.path().filename().string().rfind(".t.", 0), 0u) << entry.path();
}

// A file that another program made immutable cannot be replaced: the save fails, and the file
// and its backup stay as they were.
TEST_F(SaveFailures, AFileThatCannotBeReplacedKeepsItsBackup) {
  ASSERT_EQ(Wait(StartSaving("t.PAT", 2, 10)), 0);
  const std::string before = Read(folder_ / "t.PAT"), backup = Read(folder_ / "t.bak");
  if (!SetImmutable(folder_ / "t.PAT", true)) GTEST_SKIP() << "no immutable files here";
  const int code = Wait(StartSaving("t.PAT", 1, 10));
  ASSERT_TRUE(SetImmutable(folder_ / "t.PAT", false));
  EXPECT_EQ(code, 1) << "the save must fail";
  EXPECT_EQ(Read(folder_ / "t.PAT"), before);
  EXPECT_EQ(Read(folder_ / "t.bak"), backup);
}

}  // namespace
