#include "foundation/atomicfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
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

}  // namespace

AtomicFile::AtomicFile(const AnsiString& path, bool createFolder) { Open(path, createFolder); }

AtomicFile::~AtomicFile() { Discard(); }

void AtomicFile::Fail(const char* what, int err) {
  if (!failed_) {
    error_ = std::string(what) + " " + target_ + ": " + std::strerror(err);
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
  char resolved[PATH_MAX];
  struct stat st;
  if (lstat(target_.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && realpath(target_.c_str(), resolved))
    target_ = resolved;
  std::string folder = FolderOf(target_);
  if (createFolder) {
    try {
      EnsureFolder(folder);
    } catch (const std::exception&) {
      // reported by the open below
    }
  }
  std::string name = target_.substr(target_.rfind('/') == std::string::npos ? 0 : target_.rfind('/') + 1);
  // A write beyond the file size limit then fails with EFBIG and is reported.
  static std::once_flag ignoreSizeSignal;
  std::call_once(ignoreSizeSignal, [] { ::signal(SIGXFSZ, SIG_IGN); });
  RemoveStaleTemporaries(folder, name);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp_ = folder + "/." + name + ".tmp" + std::to_string(getpid()) + "-" +
            std::to_string(tempCounter.fetch_add(1));
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) break;
    if (errno != EEXIST) break;
  }
  if (fd_ < 0) {
    Fail("Cannot create file", errno);
    temp_.clear();
    return false;
  }
  // Keep the permissions of the file being replaced.
  if (stat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) fchmod(fd_, st.st_mode & 07777);
  return true;
}

bool AtomicFile::Write(const char* data, std::size_t size) {
  if (fd_ < 0) {
    if (!failed_) Fail("Cannot write file", EBADF);
    return false;
  }
  if (failed_) return false;
  while (size > 0) {
    ssize_t n = ::write(fd_, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("Cannot write file", errno);
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool AtomicFile::Commit() {
  if (fd_ < 0) {
    if (!failed_) Fail("Cannot write file", EBADF);
    return false;
  }
  if (!failed_ && ::fsync(fd_) != 0) Fail("Cannot write file", errno);
  if (::close(fd_) != 0 && !failed_) Fail("Cannot write file", errno);
  fd_ = -1;
  if (!failed_ && ::rename(temp_.c_str(), target_.c_str()) != 0) Fail("Cannot replace file", errno);
  if (failed_) {
    ::unlink(temp_.c_str());
    temp_.clear();
    return false;
  }
  temp_.clear();
  return true;
}

void AtomicFile::Discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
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
