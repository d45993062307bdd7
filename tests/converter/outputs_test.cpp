// What the converter's output path may be besides a file of the user's: a named pipe or a
// device node is written into and stays what it is (a pipe that no program reads fails the run
// at once), standard output carries the output alone, a link whose file is missing makes that
// file, a file the user may not write is refused, and a final replace that fails says why.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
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

// What each writer writes to a plain path, in the order of RunsOfEachWriter.
std::vector<std::string> PlainOutputs(const TempDir& dir) {
  std::vector<std::string> outputs;
  for (const auto& args : RunsOfEachWriter("plain.out")) {
    const RunResult r = RunConv(dir.path(), args);
    EXPECT_EQ(r.code, 0) << r.out;
    outputs.push_back(ReadFile(dir / "plain.out"));
    EXPECT_GT(outputs.back().size(), 100u);
  }
  return outputs;
}

// Runs sartconv in the folder through the shell, with the redirections given (standard input
// from /dev/null); its exit status. The time limit only catches a run that hangs.
int ShellConv(const TempDir& dir, const std::vector<std::string>& args, const std::string& redirections) {
  std::string command = "cd '" + dir.path() + "' && (ASAN_OPTIONS=alloc_dealloc_mismatch=0 LSAN_OPTIONS=suppressions=" +
                        SART_SOURCE_DIR + "/tests/lsan.supp timeout 120 '" + SartconvPath() + "'";
  for (const auto& a : args) command += " '" + a + "'";
  const int status = std::system((command + " < /dev/null " + redirections + ")").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Sets or clears the file's append-only flag (root, on a file system that has it): it may be
// written but no rename replaces it. False when it cannot.
bool SetAppendOnly(const std::string& path, bool on) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
  done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return done;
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

// A named pipe that no program reads as the output of each writer fails the run at once with
// exit status 1 and the reason, and stays a pipe; the runs once waited for a reader for ever.
TEST(SartconvOutputs, PipeThatNoProgramReadsFailsTheRun) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "lonely.out").c_str(), 0644), 0);
  for (const auto& args : RunsOfEachWriter("lonely.out")) {
    SCOPED_TRACE(args[1] + " read " + args[3]);
    const RunResult r = RunConv(dir.path(), args, nullptr, 120);
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("Cannot write file lonely.out: no program reads the named pipe"), std::string::npos) << r.out;
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "lonely.out"));
  }
}

// Standard output as the output (/dev/stdout, or a link to /dev/fd/1) carries the output file
// alone, the run's messages going to standard error: piped into another program it is what a
// plain path gets (ezdxf reads the DXF), and appended to a file it follows what the file held.
// The messages were once in the stream, and the output was renamed over the file the shell
// appended to, which lost what it held.
TEST(SartconvOutputs, StandardOutputCarriesTheOutputAlone) {
  TempDir dir;
  const std::vector<std::string> plain = PlainOutputs(dir);
  std::filesystem::create_symlink("/dev/fd/1", dir / "out.link");
  const auto piped = RunsOfEachWriter("/dev/stdout"), appended = RunsOfEachWriter("out.link");
  for (std::size_t i = 0; i < plain.size(); ++i) {
    SCOPED_TRACE(piped[i][1] + " read " + piped[i][3]);
    EXPECT_EQ(ShellConv(dir, piped[i], "2> err.txt | cat > streamed.out"), 0) << ReadFile(dir / "err.txt");
    EXPECT_TRUE(ReadFile(dir / "streamed.out") == plain[i]) << ReadFile(dir / "streamed.out").substr(0, 300);
    EXPECT_EQ(ReadFile(dir / "err.txt").rfind("Sartconv Arguments:", 0), 0u) << ReadFile(dir / "err.txt");
    if (piped[i][3] == "false") {
      EXPECT_EQ(std::system(("/usr/bin/python3 -c 'import ezdxf,sys; ezdxf.readfile(sys.argv[1])' '" +
                             (dir / "streamed.out") + "'")
                                .c_str()),
                0);
    }

    WriteFile(dir / "log.out", "earlier\n");
    EXPECT_EQ(ShellConv(dir, appended[i], ">> log.out 2> err.txt"), 0) << ReadFile(dir / "err.txt");
    EXPECT_TRUE(ReadFile(dir / "log.out") == "earlier\n" + plain[i]) << ReadFile(dir / "log.out").substr(0, 300);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "out.link"));
  }
}

// A link whose file does not exist yet, as the output, makes that file with what a plain path
// gets and stays a link; the runs once replaced the link by a file and never made the one it
// names.
TEST(SartconvOutputs, LinkWhoseFileIsMissingMakesThatFile) {
  TempDir dir;
  const std::vector<std::string> plain = PlainOutputs(dir);
  std::filesystem::create_directory(dir / "sub");
  std::filesystem::create_symlink("sub/made.out", dir / "link.out");
  const auto linked = RunsOfEachWriter("link.out");
  for (std::size_t i = 0; i < plain.size(); ++i) {
    SCOPED_TRACE(linked[i][1] + " read " + linked[i][3]);
    const RunResult r = RunConv(dir.path(), linked[i]);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(ReadFile(dir / "sub/made.out") == plain[i]);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.out"));
    std::filesystem::remove(dir / "sub/made.out");
  }
}

// An output that the final replace cannot take the place of (an append-only file, which may be
// written but not replaced) fails the run with exit status 1 and the reason on each path and in
// each direction, and stays as it was; the DXF-library path's write once failed with no message.
TEST(SartconvOutputs, FinalReplaceThatFailsSaysWhy) {
  TempDir dir;
  const std::string path = dir.Write("kept.out", "old\n");
  if (!SetAppendOnly(path, true)) GTEST_SKIP() << "no append-only files here";
  for (const auto& args : RunsOfEachWriter("kept.out")) {
    SCOPED_TRACE(args[1] + " read " + args[3]);
    const RunResult r = RunConv(dir.path(), args);
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("Cannot replace file kept.out: Operation not permitted"), std::string::npos) << r.out;
    EXPECT_EQ(ReadFile(path), "old\n");
  }
  EXPECT_TRUE(SetAppendOnly(path, false));
}

// A reading script that asks for the document an earlier run left at the output path gets none
// when the output is a named pipe or standard output, and the run writes its document there;
// the run once opened the pipe to read it and waited for ever. The time limits only catch that.
TEST(SartconvOutputs, EarlierDocumentOfAPipeIsNoneAndTheRunGoesOn) {
  TempDir dir;
  dir.Write("asks.js",
            "var earlier = 'not asked';\n"
            "function teigha_unpackAcDbLine(entity) {}\n"
            "function done() { earlier = teigha_get_file_json(); print('earlier: ' + earlier); }\n");
  const std::vector<std::string> args{"--type", "ACAD2013", "--read", "true", "-j", "asks.js", "-d",
                                      kResources + "sample.dxf", "-y"};
  auto run = args;
  run.push_back("pipe.yaml");
  sarttest::FifoReader reader(dir / "pipe.yaml");
  ASSERT_TRUE(reader.Made());
  const RunResult r = RunConv(dir.path(), run, nullptr, 120);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("earlier: \"\"\n"), std::string::npos) << r.out;
  EXPECT_NE(reader.Text().find("Objects:"), std::string::npos);

  run = args;
  run.push_back("/dev/stdout");
  EXPECT_EQ(ShellConv(dir, run, "2> err.txt | cat > streamed.out"), 0) << ReadFile(dir / "err.txt");
  EXPECT_NE(ReadFile(dir / "err.txt").find("earlier: \"\"\n"), std::string::npos) << ReadFile(dir / "err.txt");
  EXPECT_NE(ReadFile(dir / "streamed.out").find("Objects:"), std::string::npos) << ReadFile(dir / "streamed.out");
}
