// Saving a file without losing the previous one: the text goes to a temporary file in the
// same folder, which replaces the old file by a rename only when everything was written.
// Links are followed to the file they name, also when it does not exist yet (a link in a shared
// sticky folder only when it is the user's or the folder owner's). A path naming one of the
// process's open descriptors (/dev/stdout, /dev/fd/N, /proc/self/fd/N) is written through that
// descriptor. A path that is no regular file (a named pipe, a device) is written into as it is;
// none of these gets a temporary file, rename or backup, the write fails instead of raising
// SIGPIPE, and a pipe that no program reads fails the open at once. A file the user may not
// write, or may not replace (another user's in a sticky folder), is refused before anything is
// made; a file replaced keeps its owner where the user may give it.
// Temporary files named ".NAME.tmpPID-N" that a killed save of NAME left behind (their process
// is gone) are removed when NAME is saved again. A file size limit fails the write (the
// program ignores SIGXFSZ from the first save on) instead of ending the program.
#pragma once

#include <sys/types.h>

#include <string>

#include "foundation/ansistring.h"

class AtomicFile {
 public:
  AtomicFile() = default;
  // Open(path, createFolder) at once.
  explicit AtomicFile(const AnsiString& path, bool createFolder = false);
  ~AtomicFile();  // discards the temporary file unless committed; never throws
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Creates the temporary file beside path (and path's folder when asked), or opens path when
  // it is no regular file. False on failure.
  bool Open(const AnsiString& path, bool createFolder = false);
  bool IsOpen() const { return fd_ >= 0; }
  // Appends bytes; false (and the file is bad from then on) when they cannot be written.
  bool Write(const char* data, std::size_t size);
  bool Write(const AnsiString& text) { return Write(text.c_str(), static_cast<std::size_t>(text.Length())); }
  // Flushes, closes and renames over the target. False when anything failed since Open; the
  // old file is then untouched and the temporary file removed.
  bool Commit();
  // Commit that keeps the file it replaces as backup (an older backup is replaced): the new
  // file is written whole first, then the old one becomes the backup and the new one takes its
  // name. False when anything failed; the target and the backup are then both as they were,
  // except when the old file can be put back under neither name: the new file then stays and
  // the old one is kept beside the backup under a name the error gives. A backup name taken by
  // something that is no regular file (a pipe, a device, a folder) is left as it is and the
  // save refused. Without an earlier target it is Commit.
  bool Commit(const AnsiString& backup);
  // Drops the temporary file; the target stays as it was (what went into a pipe or device
  // has gone).
  void Discard();
  bool Failed() const { return failed_; }
  // The first failure, as a message naming the file, and its error number.
  const std::string& Error() const { return error_; }
  int ErrorNumber() const { return errno_; }

 private:
  void Fail(const char* what, int err);
  void FailOn(const char* what, const std::string& path, int err);
  void FailWith(const std::string& message, int err);
  bool Close();
  bool OpenInPlace(mode_t mode);
  bool OpenDescriptor(int descriptor);

  std::string target_;
  std::string temp_;
  int fd_ = -1;
  bool inPlace_ = false;  // fd_ is the target itself
  bool failed_ = false;
  int errno_ = 0;
  std::string error_;
};

// The process's open descriptor that a save to path writes through (path is /dev/stdout,
// /dev/fd/N, /proc/self/fd/N or a link to one of them); -1 for any other path.
int DescriptorNamedBy(const AnsiString& path);

// Writes the whole text with AtomicFile. False with a message in error when it fails.
bool WriteFileAtomically(const AnsiString& path, const AnsiString& text, bool createFolder,
                         std::string* error = nullptr);
