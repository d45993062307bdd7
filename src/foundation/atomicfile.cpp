#include "foundation/atomicfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

#include "foundation/files.h"

namespace {

std::atomic<unsigned> tempCounter{0};

// Removes the temporary files of earlier saves of name in folder whose process has ended (a
// save that was killed); those of running processes may still be written.
void RemoveStaleTemporaries(const std::string& folder, const std::string& name) {
  const std::string prefix = "." + name + ".tmp";
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string file = entry->d_name;
    if (file.size() <= prefix.size() || file.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string tail = file.substr(prefix.size());
    const std::size_t dash = tail.find('-');
    if (dash == 0 || dash == std::string::npos || dash + 1 == tail.size() ||
        tail.find_first_not_of("0123456789-") != std::string::npos || tail.find('-', dash + 1) != std::string::npos)
      continue;
    const long pid = std::strtol(tail.substr(0, dash).c_str(), nullptr, 10);
    if (pid <= 0 || pid == ::getpid()) continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    ::unlink((folder + "/" + file).c_str());
  }
  ::closedir(dir);
}

std::string FolderOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A name for a temporary file of name in folder that no other save of this process takes.
std::string TemporaryName(const std::string& folder, const std::string& name) {
  return folder + "/." + name + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(tempCounter.fetch_add(1));
}

// The number a name of the process's own descriptor folder stands for (the folder /proc/PID/fd
// or /proc/PID/task/TID/fd, which /dev/fd and /proc/self/fd lead to); -1 for any other name.
int OwnDescriptorNamed(const std::string& folder, const std::string& name) {
  if (name.empty() || name.size() > 9 || name.find_first_not_of("0123456789") != std::string::npos) return -1;
  char real[PATH_MAX];
  if (!::realpath(folder.c_str(), real)) return -1;
  const std::string own = "/proc/" + std::to_string(::getpid());
  const std::string found = real;
  if (found.compare(0, own.size(), own) != 0) return -1;
  const std::string rest = found.substr(own.size());
  const std::string task = "/task/";
  const bool threads = rest.compare(0, task.size(), task) == 0 && rest.size() > task.size() + 3 &&
                       rest.compare(rest.size() - 3, 3, "/fd") == 0 &&
                       rest.find_first_not_of("0123456789", task.size()) == rest.size() - 3;
  if (rest != "/fd" && !threads) return -1;
  return std::stoi(name);
}

bool InProcFolder(const std::string& folder) {
  struct statfs fs;
  return ::statfs(folder.c_str(), &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

// Where a save to path goes: the name the file has or will have once the links on the way are
// followed (a link whose file does not exist yet too), or the process's own descriptor that the
// path names (/dev/stdout, /dev/fd/N, /proc/self/fd/N).
struct Destination {
  std::string path;
  int descriptor = -1;
  int error = 0;  // why the links cannot be followed
};

Destination Follow(const std::string& path) {
  Destination to;
  to.path = path;
  bool followed = false;
  for (int links = 0;; ++links) {
    const std::string folder = FolderOf(to.path), name = NameOf(to.path);
    if ((to.descriptor = OwnDescriptorNamed(folder, name)) >= 0) {
      to.path = path;  // named as the user named it
      return to;
    }
    struct stat link;
    if (::lstat(to.path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) break;
    if (links == 40) {
      to.error = ELOOP;
      return to;
    }
    // A link in a folder everybody writes into, with the sticky bit, is followed only when it
    // is the user's or the folder owner's, as the system follows links there: another user's
    // link must not choose which file a save replaces or makes.
    struct stat dir;
    if (::stat(folder.c_str(), &dir) == 0 && (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH) &&
        link.st_uid != ::geteuid() && link.st_uid != dir.st_uid) {
      to.error = EACCES;
      return to;
    }
    char text[PATH_MAX];
    const ssize_t size = ::readlink(to.path.c_str(), text, sizeof text - 1);
    if (size <= 0) break;
    const std::string next(text, static_cast<std::size_t>(size));
    // Another process's descriptor on something without a name of its own (a pipe, a removed
    // file): written where it is.
    struct stat named;
    if (InProcFolder(folder) && (next[0] != '/' || ::lstat(next.c_str(), &named) != 0)) break;
    to.path = next[0] == '/' ? next : folder + "/" + next;
    followed = true;
  }
  if (followed) {
    // The canonical name, as the error messages give it.
    char real[PATH_MAX];
    if (::realpath(to.path.c_str(), real)) {
      to.path = real;
    } else if (::realpath(FolderOf(to.path).c_str(), real)) {
      to.path = std::string(real) + (real[1] ? "/" : "") + NameOf(to.path);
    }
  }
  return to;
}

// What other than a file a path holds, for the messages.
const char* KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISSOCK(mode)) return "a socket";
  return "something other than a file";
}

// EPERM when the folder's sticky bit keeps the user from renaming over the file there (another
// user's file in a shared folder that is not the user's either); 0 otherwise.
int StickyRefusal(const std::string& path, const struct stat& file) {
  const uid_t user = ::geteuid();
  if (user == 0 || file.st_uid == user) return 0;
  struct stat dir;
  if (::stat(FolderOf(path).c_str(), &dir) != 0 || !(dir.st_mode & S_ISVTX) || dir.st_uid == user) return 0;
  return EPERM;
}

// Copies the file at path to the new file out; 0 or the error number.
int CopyInto(const std::string& path, int out) {
  const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return errno;
  struct stat st;
  if (::fstat(in, &st) == 0) ::fchmod(out, st.st_mode & 07777);
  char buffer[1 << 16];
  int err = 0;
  for (;;) {
    ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = errno;
    if (n <= 0) break;
    for (const char* p = buffer; n > 0 && err == 0;) {
      const ssize_t w = ::write(out, p, static_cast<std::size_t>(n));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) err = errno;
      else {
        p += w;
        n -= w;
      }
    }
    if (err != 0) break;
  }
  ::close(in);
  if (err == 0 && ::fsync(out) != 0) err = errno;
  return err;
}

// Gives the file at path a second, temporary name beside kept (in held): a link, or a copy where
// the file system has no links. 0 or the error number (nothing is then left behind).
int HoldBeside(const std::string& path, const std::string& kept, std::string& held) {
  const std::string folder = FolderOf(kept), name = NameOf(kept);
  RemoveStaleTemporaries(folder, name);
  int err = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    held = TemporaryName(folder, name);
    if (::link(path.c_str(), held.c_str()) == 0) return 0;
    err = errno;
    if (err != EEXIST) break;
  }
  int out = -1;
  for (int attempt = 0; attempt < 100 && out < 0; ++attempt) {
    held = TemporaryName(folder, name);
    out = ::open(held.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0 && errno != EEXIST) break;
  }
  if (out < 0) {
    err = errno;
    held.clear();
    return err;
  }
  err = CopyInto(path, out);
  if (::close(out) != 0 && err == 0) err = errno;
  if (err != 0) {
    ::unlink(held.c_str());
    held.clear();
  }
  return err;
}

// Gives the held copy of the replaced file target a name beside it that the removal of stale
// temporaries does not take: "NAME.previous", numbered when taken. The name it has after.
std::string KeepAside(const std::string& held, const std::string& target) {
  const std::string base = FolderOf(held) + "/" + NameOf(target) + ".previous";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = attempt == 0 ? base : base + std::to_string(attempt + 1);
    if (::link(held.c_str(), name.c_str()) == 0) {
      ::unlink(held.c_str());
      return name;
    }
    if (errno == EEXIST) continue;
    // No links here: a rename to a name not taken.
    struct stat st;
    if (::lstat(name.c_str(), &st) == 0) continue;
    if (::rename(held.c_str(), name.c_str()) == 0) return name;
    break;
  }
  return held;
}

}  // namespace

AtomicFile::AtomicFile(const AnsiString& path, bool createFolder) { Open(path, createFolder); }

AtomicFile::~AtomicFile() { Discard(); }

void AtomicFile::Fail(const char* what, int err) { FailOn(what, target_, err); }

void AtomicFile::FailOn(const char* what, const std::string& path, int err) {
  FailWith(std::string(what) + " " + path + ": " + std::strerror(err), err);
}

void AtomicFile::FailWith(const std::string& message, int err) {
  if (!failed_) {
    error_ = message;
    errno_ = err;
  }
  failed_ = true;
}

bool AtomicFile::Open(const AnsiString& path, bool createFolder) {
  Discard();
  failed_ = false;
  error_.clear();
  errno_ = 0;
  target_ = path.str();
  if (target_.empty()) {
    Fail("Cannot create file", ENOENT);
    return false;
  }
  // Replace what a link points at, not the link; make the file a link names that has none yet.
  const Destination to = Follow(target_);
  if (to.error != 0) {
    Fail("Cannot write file", to.error);
    return false;
  }
  // A descriptor the path names is written through, as a program writes to its standard output
  // (the file behind it, appended to by the shell, is no file to replace).
  if (to.descriptor >= 0) return OpenDescriptor(to.descriptor);
  target_ = to.path;
  struct stat st;
  const bool replaces = ::stat(target_.c_str(), &st) == 0;
  if (replaces) {
    // A pipe or a device is no file to replace: the text goes into it.
    if (!S_ISREG(st.st_mode)) return OpenInPlace(st.st_mode);
    // The rename would replace a file the user may not write, and make it the user's.
    if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) {
      Fail("Cannot write file", errno);
      return false;
    }
    // Refused before anything is made: the rename would be.
    if (const int err = StickyRefusal(target_, st); err != 0) {
      Fail("Cannot replace file", err);
      return false;
    }
  }
  std::string folder = FolderOf(target_);
  if (createFolder) {
    try {
      EnsureFolder(folder);
    } catch (const std::exception&) {
      // reported by the open below
    }
  }
  const std::string name = NameOf(target_);
  // A write beyond the file size limit then fails with EFBIG and is reported.
  static std::once_flag ignoreSizeSignal;
  std::call_once(ignoreSizeSignal, [] { ::signal(SIGXFSZ, SIG_IGN); });
  RemoveStaleTemporaries(folder, name);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp_ = TemporaryName(folder, name);
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) break;
    if (errno != EEXIST) break;
  }
  if (fd_ < 0) {
    Fail("Cannot create file", errno);
    temp_.clear();
    return false;
  }
  if (replaces) {
    // Keep the owner of the file being replaced where the user may give it (root; a group the
    // user is in), then its permissions.
    [[maybe_unused]] const bool owned =
        ::fchown(fd_, st.st_uid, st.st_gid) == 0 || ::fchown(fd_, static_cast<uid_t>(-1), st.st_gid) == 0;
    fchmod(fd_, st.st_mode & 07777);
  }
  return true;
}

bool AtomicFile::OpenInPlace(mode_t mode) {
  // Opened without waiting: a pipe that no program reads fails at once instead of holding the
  // save for ever. The writes then wait as they would.
  fd_ = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) {
    if (errno == ENXIO && S_ISFIFO(mode))
      FailWith("Cannot write file " + target_ + ": no program reads the named pipe", ENXIO);
    else
      Fail("Cannot write file", errno);
    return false;
  }
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
  inPlace_ = true;
  return true;
}

bool AtomicFile::OpenDescriptor(int descriptor) {
  const int flags = ::fcntl(descriptor, F_GETFL);
  if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) {
    Fail("Cannot write file", flags < 0 ? errno : EBADF);
    return false;
  }
  fd_ = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
  if (fd_ < 0) {
    Fail("Cannot write file", errno);
    return false;
  }
  inPlace_ = true;
  return true;
}

bool AtomicFile::Write(const char* data, std::size_t size) {
  if (fd_ < 0) {
    if (!failed_) Fail("Cannot write file", EBADF);
    return false;
  }
  if (failed_) return false;
  // A pipe whose reader has gone fails the write instead of ending the program.
  sigset_t pipeSignal, mask;
  if (inPlace_) {
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &mask);
  }
  while (size > 0) {
    ssize_t n = ::write(fd_, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("Cannot write file", errno);
      break;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  if (inPlace_) {
    // The signal the write raised is taken, unless the thread blocked it before: it then stays
    // pending as it would have.
    if (errno_ == EPIPE && !sigismember(&mask, SIGPIPE)) {
      const timespec none{};
      while (sigtimedwait(&pipeSignal, nullptr, &none) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &mask, nullptr);
  }
  return !failed_;
}

bool AtomicFile::Close() {
  if (fd_ < 0) {
    if (!failed_) Fail("Cannot write file", EBADF);
    return false;
  }
  // A pipe or a character device cannot be synchronised (EINVAL), which is no failure.
  if (!failed_ && ::fsync(fd_) != 0 && !(inPlace_ && errno == EINVAL)) Fail("Cannot write file", errno);
  if (::close(fd_) != 0 && !failed_) Fail("Cannot write file", errno);
  fd_ = -1;
  if (failed_ && !temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
  return !failed_;
}

bool AtomicFile::Commit() {
  if (!Close()) return false;
  if (inPlace_) {
    inPlace_ = false;
    return true;
  }
  const bool renamed = ::rename(temp_.c_str(), target_.c_str()) == 0;
  if (!renamed) {
    Fail("Cannot replace file", errno);
    ::unlink(temp_.c_str());
  }
  temp_.clear();
  return renamed;
}

bool AtomicFile::Commit(const AnsiString& backup) {
  struct stat old, bak;
  // No earlier file: nothing to keep.
  if (backup.IsEmpty() || inPlace_ || fd_ < 0 || failed_ || ::stat(target_.c_str(), &old) != 0 ||
      !S_ISREG(old.st_mode))
    return Commit();
  const Destination to = Follow(backup.str());
  const std::string& kept = to.path;
  // The backup is made only as a file of its own: nothing that is no file (a pipe, a device, a
  // descriptor) is replaced by it, and then the save is refused with the old file kept as it is.
  if (to.error != 0) {
    FailOn("Cannot write file", kept, to.error);
  } else if (to.descriptor >= 0) {
    FailWith("Cannot keep the replaced file as " + kept + ": that name is an open descriptor, not a file", EEXIST);
  } else if (::stat(kept.c_str(), &bak) == 0) {
    // The backup is the file itself: nothing to keep.
    if (bak.st_dev == old.st_dev && bak.st_ino == old.st_ino) return Commit();
    if (!S_ISREG(bak.st_mode)) {
      FailWith("Cannot keep the replaced file as " + kept + ": that name is taken by " + KindOf(bak.st_mode), EEXIST);
    } else if (const int err = StickyRefusal(kept, bak); err != 0) {
      FailOn("Cannot replace file", kept, err);
    }
  }
  if (!Close()) return false;
  std::string held;
  if (const int err = HoldBeside(target_, kept, held); err != 0) {
    FailOn("Cannot write file", kept, err);
    ::unlink(temp_.c_str());
    temp_.clear();
    return false;
  }
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    Fail("Cannot replace file", errno);
    ::unlink(held.c_str());
    ::unlink(temp_.c_str());
    temp_.clear();
    return false;
  }
  temp_.clear();
  if (::rename(held.c_str(), kept.c_str()) != 0) {
    // The old file goes back in its place: the save fails as a whole.
    FailOn("Cannot replace file", kept, errno);
    if (::rename(held.c_str(), target_.c_str()) != 0) {
      // Nowhere to put it back: the held copy is the only one of the old file, and stays.
      error_ += "; the replaced file is kept as " + KeepAside(held, target_);
    }
    return false;
  }
  return true;
}

void AtomicFile::Discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  inPlace_ = false;
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
}

int DescriptorNamedBy(const AnsiString& path) { return path.IsEmpty() ? -1 : Follow(path.str()).descriptor; }

bool WriteFileAtomically(const AnsiString& path, const AnsiString& text, bool createFolder,
                         std::string* error) {
  AtomicFile file(path, createFolder);
  bool ok = file.IsOpen() && file.Write(text) && file.Commit();
  if (!ok && error) *error = file.Error();
  return ok;
}
