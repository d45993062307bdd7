// What a save does to the thing at its path that is no plain file of the user's: a named pipe
// or a device node is written into as it is, a file the user may not write is refused, and a
// file replaced keeps its owner.
#include "foundation/atomicfile.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fifo_reader.h"
#include "testfolders.h"

namespace fs = std::filesystem;
using testfolders::Slurp;
using testfolders::Spit;
using testfolders::TempDir;

namespace {

constexpr uid_t kOther = 65534;  // a user that is not the one running the tests when root

// The names in the folder.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs the body in a child process as user uid (group uid); what it returns comes back.
std::string AsUser(uid_t uid, const std::function<std::string()>& body) {
  int link[2];
  if (::pipe(link) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(link[0]);
    std::string said = "cannot become the user";
    if (::setgroups(0, nullptr) == 0 && ::setgid(uid) == 0 && ::setuid(uid) == 0) said = body();
    if (::write(link[1], said.data(), said.size()) < 0) _exit(2);
    _exit(0);
  }
  ::close(link[1]);
  std::string said;
  char buffer[4096];
  for (ssize_t n; (n = ::read(link[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(n));
  ::close(link[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return said;
}

std::string Written(const std::string& path, const std::string& text) {
  std::string error;
  return WriteFileAtomically(AnsiString(path), AnsiString(text), false, &error) ? "written" : error;
}

}  // namespace

// A named pipe at the path gets the text and stays a pipe, also through a link and with a
// backup asked for (none is made); nothing else is left in the folder. The save once renamed a
// regular file over it, and a reader on the pipe got nothing.
TEST(AtomicFileTargets, PipeIsWrittenIntoAsItIs) {
  TempDir dir;
  const struct {
    const char* what;
    const char* pipe;
    const char* named;  // the path saved to
    const char* backup;
  } cases[] = {
      {"the pipe", "p.pat", "p.pat", nullptr},
      {"a link to it", "q.pat", "link.pat", nullptr},
      {"with a backup", "r.pat", "r.pat", "r.bak"},
  };
  fs::create_symlink("q.pat", dir / "link.pat");
  const std::string text = "Objects: \n" + std::string(200000, 'x') + "\n";  // more than a pipe holds
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sarttest::FifoReader reader(dir / c.pipe);
    ASSERT_TRUE(reader.Made());
    AtomicFile file{AnsiString(dir / c.named)};
    ASSERT_TRUE(file.IsOpen()) << file.Error();
    EXPECT_TRUE(file.Write(AnsiString(text)));
    EXPECT_TRUE(c.backup ? file.Commit(AnsiString(dir / c.backup)) : file.Commit()) << file.Error();
    EXPECT_EQ(reader.Text(), text);
    EXPECT_TRUE(fs::is_fifo(dir / c.pipe));
  }
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"link.pat", "p.pat", "q.pat", "r.pat"}));
}

// A pipe whose reader has gone fails the save with the reason; the program is not ended by
// the pipe's signal, and none is left pending.
TEST(AtomicFileTargets, PipeWhoseReaderHasGoneFailsTheSave) {
  TempDir dir;
  const std::string pipe = dir / "gone.pat";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  AtomicFile file{AnsiString(pipe)};
  ::close(reader);
  EXPECT_FALSE(file.Write(AnsiString("Objects: \n")));
  EXPECT_FALSE(file.Commit());
  EXPECT_EQ(file.Error(), "Cannot write file " + pipe + ": Broken pipe");
  sigset_t pending;
  ASSERT_EQ(::sigpending(&pending), 0);
  EXPECT_FALSE(::sigismember(&pending, SIGPIPE));
  EXPECT_TRUE(fs::is_fifo(pipe));
}

// Device nodes (made where the tests may make them) are written into: one that takes what it
// is given stays the node, one that takes nothing fails the save with its reason and stays too.
TEST(AtomicFileTargets, DeviceNodesAreWrittenIntoAsTheyAre) {
  TempDir dir;
  const struct {
    const char* name;
    unsigned minor;  // of the memory devices: 3 takes everything, 7 nothing
    const char* result;
  } cases[] = {
      {"null", 3, "written"},
      {"full", 7, "Cannot write file {}: No space left on device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string node = dir / c.name;
    if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, c.minor)) != 0) GTEST_SKIP() << "no device nodes here";
    const int probe = ::open(node.c_str(), O_WRONLY);
    if (probe < 0) GTEST_SKIP() << "the device nodes made here cannot be opened";
    ::close(probe);
    std::string result = c.result;
    if (const auto at = result.find("{}"); at != std::string::npos) result.replace(at, 2, node);
    EXPECT_EQ(Written(node, "Objects: \n"), result);
    struct stat st;
    ASSERT_EQ(::stat(node.c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(st.st_rdev, makedev(1, c.minor));
  }
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"full", "null"}));
}

// A file the user may not write is refused as opening it for writing would refuse it, and stays
// as it was with its owner: the user's own read-only file, and another user's file in a folder
// everybody writes into (the save once renamed a new file of the user's over both). Run as
// another user when the tests run as root, who may write every file.
TEST(AtomicFileTargets, FileTheUserMayNotWriteIsRefused) {
  TempDir dir;
  const bool root = ::geteuid() == 0;
  const uid_t user = root ? kOther : ::geteuid();
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  const struct {
    const char* name;
    mode_t mode;
    bool others;  // the file is another user's
    bool refused;
  } cases[] = {
      {"own.pat", 0444, false, true},
      {"theirs.pat", 0644, true, true},
      {"writable.pat", 0644, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.others && !root) continue;  // only root makes another user's file
    const std::string path = dir / c.name;
    Spit(path, "old\n");
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    const uid_t owner = c.others ? 0 : user;
    if (root) {
      ASSERT_EQ(::chown(path.c_str(), owner, owner), 0);
    }
    const auto save = [&] { return Written(path, "new\n"); };
    const std::string result = root ? AsUser(user, save) : save();
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    if (c.refused) {
      EXPECT_EQ(result, "Cannot write file " + path + ": Permission denied");
      EXPECT_EQ(Slurp(path), "old\n");
    } else {
      EXPECT_EQ(result, "written");
      EXPECT_EQ(Slurp(path), "new\n");
    }
    EXPECT_EQ(st.st_uid, owner);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
  }
  EXPECT_EQ(Names(dir.path()).size(), root ? 3u : 2u) << "no temporary file left";
}

// A file another user owns that the saver may write (root) is replaced with its owner, group
// and mode; the save once gave it to the saver.
TEST(AtomicFileTargets, ReplacedFileKeepsItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root writes another user's file";
  TempDir dir;
  const std::string path = dir / "theirs.pat";
  Spit(path, "old\n");
  ASSERT_EQ(::chown(path.c_str(), kOther, kOther), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  EXPECT_EQ(Written(path, "new\n"), "written");
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(Slurp(path), "new\n");
  EXPECT_EQ(st.st_uid, kOther);
  EXPECT_EQ(st.st_gid, kOther);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}
