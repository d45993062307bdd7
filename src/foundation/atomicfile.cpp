#include "foundation/atomicfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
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

// What a link points at; the path itself otherwise.
std::string Resolved(const std::string& path) {
  char resolved[PATH_MAX];
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && realpath(path.c_str(), resolved)) return resolved;
  return path;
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
  if (!failed_) {
    error_ = std::string(what) + " " + path + ": " + std::strerror(err);
    errno_ = err;
  }
  failed_ = true;
}

bool AtomicFile::Open(const AnsiString& path, bool createFolder) {
  Discard();
  failed_ = false;
  error_.clear();
  target_ = path.str();
  if (target_.empty()) {
    Fail("Cannot create file", ENOENT);
    return false;
  }
  // Replace what a link points at, not the link.
  target_ = Resolved(target_);
  struct stat st;
  const bool replaces = ::stat(target_.c_str(), &st) == 0;
  if (replaces) {
    // A pipe or a device is no file to replace: the text goes into it.
    if (!S_ISREG(st.st_mode)) return OpenInPlace();
    // The rename would replace a file the user may not write, and make it the user's.
    if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) {
      Fail("Cannot write file", errno);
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

bool AtomicFile::OpenInPlace() {
  fd_ = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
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
  const std::string kept = Resolved(backup.str());
  struct stat old, bak;
  // No earlier file, or the backup is the file itself: nothing to keep.
  if (kept.empty() || inPlace_ || fd_ < 0 || failed_ || ::stat(target_.c_str(), &old) != 0 || !S_ISREG(old.st_mode) ||
      (::stat(kept.c_str(), &bak) == 0 && bak.st_dev == old.st_dev && bak.st_ino == old.st_ino))
    return Commit();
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

bool WriteFileAtomically(const AnsiString& path, const AnsiString& text, bool createFolder,
                         std::string* error) {
  AtomicFile file(path, createFolder);
  bool ok = file.IsOpen() && file.Write(text) && file.Commit();
  if (!ok && error) *error = file.Error();
  return ok;
}
