// What a save does to the thing at its path that is no plain file of the user's: a named pipe
// or a device node is written into as it is (one that no program reads fails at once), a path
// naming an open descriptor is written through it, a link whose file is missing makes that
// file, a file the user may not write or replace is refused with nothing left behind, a backup
// name that is no file is left as it is, and a file replaced keeps its owner.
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

// Runs the body in a child process, as user uid when given, and gives what it returns; "hung"
// when it has not returned within the time limit (which only catches a save that waits for ever).
std::string InChild(const std::function<std::string()>& body, int uid = -1) {
  int link[2];
  if (::pipe(link) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(link[0]);
    ::alarm(60);
    std::string said = "cannot become the user";
    if (uid < 0 || (::setgroups(0, nullptr) == 0 && ::setgid(static_cast<gid_t>(uid)) == 0 &&
                    ::setuid(static_cast<uid_t>(uid)) == 0))
      said = body();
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
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM ? "hung" : said;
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
    const std::string result = root ? InChild(save, static_cast<int>(user)) : save();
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

// A named pipe that no program reads fails the save at once with the reason, named directly,
// through a link and with a backup asked for, and stays a pipe; the save once waited for a
// reader for ever (the editor froze with the drawing unsaved).
TEST(AtomicFileTargets, PipeThatNoProgramReadsFailsAtOnce) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "lonely.pat").c_str(), 0644), 0);
  fs::create_symlink("lonely.pat", dir / "link.pat");
  const struct {
    const char* named;
    const char* backup;
  } cases[] = {{"lonely.pat", nullptr}, {"link.pat", nullptr}, {"lonely.pat", "lonely.bak"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named);
    const std::string result = InChild([&] {
      AtomicFile file{AnsiString(dir / c.named)};
      if (file.IsOpen() && file.Write(AnsiString("Objects: \n")) &&
          (c.backup ? file.Commit(AnsiString(dir / c.backup)) : file.Commit()))
        return std::string("written");
      return file.Error();
    });
    EXPECT_EQ(result, "Cannot write file " + (dir / "lonely.pat") + ": no program reads the named pipe");
    EXPECT_TRUE(fs::is_fifo(dir / "lonely.pat"));
  }
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"link.pat", "lonely.pat"}));
}

// A path naming an open descriptor of the program (/dev/fd/N, /proc/self/fd/N, /dev/stdout, a
// link to one) is written through that descriptor, as a program writes to its standard output:
// a file the shell opened for appending keeps what it held (the save once followed the name to
// that file and renamed a new one over it). A descriptor open only for reading, or not open,
// fails the save and leaves the file.
TEST(AtomicFileTargets, PathNamingAnOpenDescriptorIsWrittenThroughIt) {
  TempDir dir;
  const std::string log = dir / "log.dxf";
  const struct {
    const char* what;
    int flags;  // of the descriptor; -1: none open
    std::string path;  // {} stands for its number
    const char* result;
  } cases[] = {
      {"/dev/fd", O_WRONLY | O_APPEND, "/dev/fd/{}", "written"},
      {"/proc/self/fd", O_WRONLY | O_APPEND, "/proc/self/fd/{}", "written"},
      {"standard output", O_WRONLY | O_APPEND, "/dev/stdout", "written"},
      {"a link to /dev/fd", O_WRONLY | O_APPEND, dir / "out.dxf", "written"},
      {"read only", O_RDONLY, "/dev/fd/{}", "Cannot write file /dev/fd/{}: Bad file descriptor"},
      {"not open", -1, "/dev/fd/{}", "Cannot write file /dev/fd/{}: Bad file descriptor"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Spit(log, "earlier\n");
    struct stat before;
    ASSERT_EQ(::stat(log.c_str(), &before), 0);
    const std::string result = InChild([&] {
      const int fd = c.flags >= 0 ? ::open(log.c_str(), c.flags | O_CLOEXEC) : 900;
      if (c.path == "/dev/stdout" && ::dup2(fd, STDOUT_FILENO) < 0) return std::string("no standard output");
      std::string path = c.path, expected = c.result;
      for (std::string* text : {&path, &expected})
        if (const auto at = text->find("{}"); at != std::string::npos) text->replace(at, 2, std::to_string(fd));
      if (c.path == dir / "out.dxf") fs::create_symlink("/dev/fd/" + std::to_string(fd), path);
      const std::string said = Written(path, "new\n");
      return said == expected ? std::string("as expected") : said;
    });
    EXPECT_EQ(result, "as expected");
    struct stat after;
    ASSERT_EQ(::stat(log.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
    EXPECT_EQ(Slurp(log), std::string(c.result) == "written" ? "earlier\nnew\n" : "earlier\n");
    fs::remove(dir / "out.dxf");
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"log.dxf"}));
  }
}

// A link whose file does not exist yet makes that file and stays a link, as a link whose file
// exists has it replaced (the save once replaced the link by a file and never made the one it
// names): beside it, in another folder, through a second link. A link into a folder that does
// not exist fails with the reason and makes nothing.
TEST(AtomicFileTargets, LinkWhoseFileIsMissingMakesThatFile) {
  TempDir dir;
  fs::create_directory(dir / "sub");
  const struct {
    const char* link;
    std::string to;
    const char* made;  // the file that gets the text; nullptr: the save fails
  } cases[] = {
      {"beside.pat", "made.pat", "made.pat"},
      {"far.pat", dir / "sub/far.pat", "sub/far.pat"},
      {"first.pat", "second.pat", "sub/end.pat"},
      {"nowhere.pat", "missing/nowhere.pat", nullptr},
  };
  fs::create_symlink("sub/end.pat", dir / "second.pat");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    fs::create_symlink(c.to, dir / c.link);
    const std::string result = Written(dir / c.link, "Objects: \n");
    EXPECT_TRUE(fs::is_symlink(dir / c.link));
    if (c.made) {
      EXPECT_EQ(result, "written");
      EXPECT_EQ(Slurp(dir / c.made), "Objects: \n");
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / c.made)));
    } else {
      EXPECT_EQ(result, "Cannot create file " + (dir / "missing/nowhere.pat") + ": No such file or directory");
    }
  }
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"beside.pat", "far.pat", "first.pat", "made.pat",
                                                          "nowhere.pat", "second.pat", "sub"}));
  EXPECT_EQ(Names(dir / "sub"), (std::vector<std::string>{"end.pat", "far.pat"}));
}

// In a folder everybody writes into with the sticky bit (as /tmp), a link is followed as the
// system follows links there: the user's own, or one of the folder's owner; another user's
// link is refused and nothing is made where it points. Another user's link needs root.
TEST(AtomicFileTargets, LinksInASharedStickyFolderAreFollowedOnlyAsTheSystemFollowsThem) {
  TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 01777), 0);
  fs::create_directory(dir / "private");
  const bool root = ::geteuid() == 0;
  const struct {
    const char* link;
    uid_t owner;
    bool followed;
  } cases[] = {{"own.pat", ::geteuid(), true}, {"theirs.pat", kOther, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    if (c.owner != ::geteuid() && !root) continue;
    const std::string made = dir / ("private/" + std::string(c.link));
    fs::create_symlink(made, dir / c.link);
    ASSERT_EQ(::lchown((dir / c.link).c_str(), c.owner, c.owner), 0);
    const std::string result = Written(dir / c.link, "Objects: \n");
    EXPECT_TRUE(fs::is_symlink(dir / c.link));
    if (c.followed) {
      EXPECT_EQ(result, "written");
      EXPECT_EQ(Slurp(made), "Objects: \n");
    } else {
      EXPECT_EQ(result, "Cannot write file " + (dir / c.link) + ": Permission denied");
      EXPECT_FALSE(fs::exists(made));
    }
  }
}

// A backup name taken by something that is no file (a named pipe no program reads, a device
// node, a folder, a link to a pipe) is left as it is and the save refused with the reason: the
// old file stays whole under its name (the save once renamed the backup over the pipe or the
// device). Nothing else is left in the folder.
TEST(AtomicFileTargets, BackupNameThatIsNoFileIsLeftAndTheSaveRefused) {
  TempDir dir;
  const struct {
    const char* backup;
    const char* kind;
    std::function<bool(const std::string&)> make;
    std::function<bool(const std::string&)> still;
  } cases[] = {
      {"pipe.bak", "a named pipe", [](const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0; },
       [](const std::string& p) { return fs::is_fifo(p); }},
      {"device.bak", "a device",
       [](const std::string& p) { return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
       [](const std::string& p) { return fs::is_character_file(p); }},
      {"folder.bak", "a folder", [](const std::string& p) { return fs::create_directory(p); },
       [](const std::string& p) { return fs::is_directory(p); }},
      {"link.bak", "a named pipe",
       [&](const std::string& p) { return ::mkfifo((dir / "far").c_str(), 0644) == 0 && ::symlink("far", p.c_str()) == 0; },
       [&](const std::string& p) { return fs::is_symlink(p) && fs::is_fifo(dir / "far"); }},
  };
  std::vector<std::string> names;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.backup);
    const std::string backup = dir / c.backup;
    if (!c.make(backup)) {
      EXPECT_STREQ(c.backup, "device.bak") << "cannot be made";
      continue;  // no device nodes here
    }
    const std::string target = dir / (std::string(c.backup) + ".pat");
    Spit(target, "old\n");
    const std::string result = InChild([&] {
      AtomicFile file{AnsiString(target)};
      if (file.IsOpen() && file.Write(AnsiString("new\n")) && file.Commit(AnsiString(backup)))
        return std::string("written");
      return file.Error();
    });
    const std::string kept = std::string(c.backup) == "link.bak" ? dir / "far" : backup;
    EXPECT_EQ(result, "Cannot keep the replaced file as " + kept + ": that name is taken by " + c.kind);
    EXPECT_EQ(Slurp(target), "old\n");
    EXPECT_TRUE(c.still(backup));
    names.push_back(c.backup);
    names.push_back(std::string(c.backup) + ".pat");
  }
  if (fs::exists(dir / "far")) names.push_back("far");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(Names(dir.path()), names);
}

// A save that fails in a shared folder with the sticky bit (another user's file that the user
// may write but not replace there; an older backup of another user's) is refused before
// anything is made and leaves the folder as it was: it once left a hard link
// ".NAME.bak.tmpPID-N" to the other user's file behind that the user could not remove. Run as
// another user, which needs root.
TEST(AtomicFileTargets, FailedSaveInASharedStickyFolderLeavesNothingBehind) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root makes another user's files";
  TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 01777), 0);
  const struct {
    const char* name;
    uid_t owner;  // of the file saved to
    const char* backup;  // an older one, root's
    const char* refused;  // the file named in the refusal
  } cases[] = {
      {"theirs.pat", 0, "theirs.bak", "theirs.pat"},
      {"nobackup.pat", 0, nullptr, "nobackup.pat"},
      {"mine.pat", kOther, "mine.bak", "mine.bak"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / c.name;
    Spit(path, "old\n");
    ASSERT_EQ(::chown(path.c_str(), c.owner, c.owner), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    if (c.backup) {
      Spit(dir / c.backup, "older\n");
      ASSERT_EQ(::chmod((dir / c.backup).c_str(), 0666), 0);
    }
    const std::vector<std::string> before = Names(dir.path());
    const std::string result = InChild(
        [&] {
          AtomicFile file{AnsiString(path)};
          if (file.IsOpen() && file.Write(AnsiString("new\n")) &&
              (c.backup ? file.Commit(AnsiString(dir / c.backup)) : file.Commit()))
            return std::string("written");
          return file.Error();
        },
        static_cast<int>(kOther));
    EXPECT_EQ(result, "Cannot replace file " + (dir / c.refused) + ": Operation not permitted");
    EXPECT_EQ(Names(dir.path()), before);
    EXPECT_EQ(Slurp(path), "old\n");
    if (c.backup) {
      EXPECT_EQ(Slurp(dir / c.backup), "older\n");
    }
  }
}
