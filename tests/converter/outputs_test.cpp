// What the converter's output path may be besides a file of the user's: a named pipe or a
// device node is written into and stays what it is, a file the user may not write is refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <string>

#include "convtest.h"
#include "fifo_reader.h"

using namespace convtest;

namespace {

const std::string kResources = std::string(SART_SOURCE_DIR) + "/resources/converter/";

// The arguments of a run of each path in each direction, its output last.
std::vector<std::vector<std::string>> RunsOfEachWriter(const std::string& output) {
  return {
      {"--type", "ACAD2013", "--read", "true", "-j", kResources + "teigha_read.js", "-d", kResources + "sample.dxf", "-y",
       output},
      {"--type", "DIME", "--read", "true", "-j", kResources + "dime_read.js", "-d", kResources + "sample.dxf", "-y",
       output},
      {"--type", "ACAD2000", "--read", "false", "-j", kResources + "teigha_write.js", "-y", kResources + "sample.yaml",
       "-d", output},
      {"--type", "DIME", "--read", "false", "-j", kResources + "dime_write.js", "-y", kResources + "sample.yaml", "-d",
       output},
  };
}

bool IsCharacterDevice(const std::string& path, dev_t device) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == device;
}

}  // namespace

// Each writer (the YAML document of both reading paths, the DXF file of both writing paths)
// writes into a named pipe the file it writes to a plain path, and the pipe stays a pipe; the
// runs once renamed a plain file over it, and the reader got nothing.
TEST(SartconvOutputs, PipeGetsTheOutputAndStaysAPipe) {
  TempDir dir;
  const auto plain = RunsOfEachWriter("plain.out"), piped = RunsOfEachWriter("pipe.out");
  for (std::size_t i = 0; i < plain.size(); ++i) {
    SCOPED_TRACE(plain[i][1] + " read " + plain[i][3]);
    RunResult r = RunConv(dir.path(), plain[i]);
    ASSERT_EQ(r.code, 0) << r.out;
    const std::string expected = ReadFile(dir / "plain.out");
    ASSERT_GT(expected.size(), 100u);
    sarttest::FifoReader reader(dir / "pipe.out");
    ASSERT_TRUE(reader.Made());
    r = RunConv(dir.path(), piped[i]);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(reader.Text(), expected);
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "pipe.out"));
    std::filesystem::remove(dir / "pipe.out");
  }
}

// A device node as the output (made where the tests may make one): one that takes what it is
// given stays the node; one that takes nothing fails the run with exit status 1 and the reason.
// The system's null device, as the YAML output, stays a character device (as root the run
// once replaced it with a plain file); it is tried only once a node of its own was written
// into as it is, or when the tests cannot replace it.
TEST(SartconvOutputs, DeviceNodesAreWrittenIntoAsTheyAre) {
  TempDir dir;
  const bool nodes = ::mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 &&
                     ::mknod((dir / "full").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0 &&
                     ::access((dir / "null").c_str(), W_OK) == 0 && std::ofstream(dir / "null").good();
  if (nodes) {
    for (const auto& args : RunsOfEachWriter("null")) {
      SCOPED_TRACE(args[1] + " read " + args[3]);
      RunResult r = RunConv(dir.path(), args);
      EXPECT_EQ(r.code, 0) << r.out;
      ASSERT_TRUE(IsCharacterDevice(dir / "null", makedev(1, 3)));
    }
    for (const auto& args : RunsOfEachWriter("full")) {
      SCOPED_TRACE(args[1] + " read " + args[3]);
      RunResult r = RunConv(dir.path(), args);
      EXPECT_EQ(r.code, 1) << r.out;
      EXPECT_NE(r.out.find("full: No space left on device"), std::string::npos) << r.out;
      ASSERT_TRUE(IsCharacterDevice(dir / "full", makedev(1, 7)));
    }
  } else if (::geteuid() == 0) {
    GTEST_SKIP() << "no device nodes here: the null device is not risked";
  }
  for (const auto& args : RunsOfEachWriter("/dev/null")) {
    SCOPED_TRACE(args[1] + " read " + args[3]);
    RunResult r = RunConv(dir.path(), args);
    EXPECT_EQ(r.code, 0) << r.out;
    ASSERT_TRUE(IsCharacterDevice("/dev/null", makedev(1, 3)));
  }
}

// An output file the user may not write (read-only, the user's own) is refused with the reason
// and exit status 1 and stays as it was, on each path and in each direction; the runs once
// replaced it. Run as another user when the tests run as root.
TEST(SartconvOutputs, FileTheUserMayNotWriteIsRefused) {
  TempDir dir;
  const bool root = ::geteuid() == 0;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  const std::string path = dir.Write("locked.out", "old\n");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  if (root) {
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    // A build in a private folder (a checkout under mktemp -d) is out of the other user's reach.
    if (std::system(("setpriv --reuid=65534 --regid=65534 --clear-groups test -x '" + SartconvPath() + "'").c_str()) != 0)
      GTEST_SKIP() << "the other user cannot reach " << SartconvPath();
  }
  for (const auto& args : RunsOfEachWriter("locked.out")) {
    SCOPED_TRACE(args[1] + " read " + args[3]);
    RunResult r;
    if (root) {
      // The run as another user: setpriv before the program, its streams in files of the folder.
      std::string command = "cd '" + dir.path() + "' && setpriv --reuid=65534 --regid=65534 --clear-groups env " +
                            "ASAN_OPTIONS=alloc_dealloc_mismatch=0 LSAN_OPTIONS=suppressions=" + SART_SOURCE_DIR +
                            "/tests/lsan.supp " + SartconvPath();
      for (const auto& a : args) command += " '" + a + "'";
      const int status = std::system((command + " < /dev/null > out.txt 2>&1").c_str());
      r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      r.out = ReadFile(dir / "out.txt");
    } else {
      r = RunConv(dir.path(), args);
    }
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("Cannot write file locked.out: Permission denied"), std::string::npos) << r.out;
    EXPECT_EQ(ReadFile(path), "old\n");
  }
}
