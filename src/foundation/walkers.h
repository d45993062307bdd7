// Walkers over a folder's entries and sub-folders, a list of unique texts, and the lookup of
// measurement pictures and notes through the data folders.
#pragma once

#include <dirent.h>

#include <string>
#include <vector>

#include "foundation/ansistring.h"
#include "foundation/dlist.h"

// The walk protocol: Start when not started; then AtEnd until it is true, taking Fetch as the
// current item after each false; when it is true and the walk is active, the active flag is
// cleared and Close is called once. Next does one such step.
template <class T>
class EachType {
 public:
  virtual ~EachType() = default;
  virtual T Current() { return current; }
  virtual void Start() {
    started = 1;
    active = 1;
    Open();
  }
  virtual void Open() = 0;
  // Advances to the next item; true when none is left.
  virtual bool AtEnd() = 0;
  virtual void Close() {}
  // The item reached by the last AtEnd.
  virtual T Fetch() = 0;

  // One step of the protocol: true with Current set to the next item, false at the end.
  bool Next() {
    if (!started) Start();
    if (!AtEnd()) {
      current = Fetch();
      return true;
    }
    if (active) {
      active = 0;
      Close();
    }
    return false;
  }
  bool IsActive() const { return active != 0; }
  bool IsStarted() const { return started != 0; }

 protected:
  unsigned char active = 0;
  unsigned char started = 0;
  T current{};
};

// The entries of a folder in the order the system lists them, without "." and "..".
// Items are full paths.
class EachFileDir : public EachType<AnsiString> {
 public:
  // Opens the listing at once.
  explicit EachFileDir(const AnsiString& folder);
  ~EachFileDir() override;
  EachFileDir(const EachFileDir&) = delete;
  EachFileDir& operator=(const EachFileDir&) = delete;

  void Open() override;
  bool AtEnd() override;
  void Close() override;
  AnsiString Fetch() override { return EntryPath(); }

  AnsiString EntryName() const;
  AnsiString EntryPath() const;
  // Size in bytes as decimal text; empty for an empty file or a folder.
  AnsiString EntrySize() const;
  // Modification time, local time, "%Y/%m/%d  %H:%M".
  AnsiString EntryDate() const;
  bool EntryIsFolder() const;

 private:
  DIR* listing_ = nullptr;
  std::string entry_;
  AnsiString folder_;
};

// The sub-folders of a folder, listed when made. Items are the sub-folders' names.
class EachDirectory : public EachType<AnsiString> {
 public:
  explicit EachDirectory(const AnsiString& folder);

  void Open() override { index_ = 0; }
  bool AtEnd() override;
  AnsiString Fetch() override { return current; }
  // Full path of the sub-folder reached by the last AtEnd.
  const AnsiString& CurrentPath() const { return currentPath_; }

 private:
  AnsiString folder_;
  AnsiString currentPath_;
  std::vector<AnsiString> names_;
  std::size_t index_ = 0;
};

// Texts in insertion order.
class StringList : public TIDoubleListImp<AnsiString> {
 public:
  // Appends text unless an equal text (case-sensitive) is present.
  void AddUnique(const AnsiString& text);
  bool Contains(const AnsiString& text, bool ignoreCase) const;
};

// The first folder/name that is an existing file, in list order; empty when none.
AnsiString FindInFolders(const AnsiString& name, const StringList& folders);
// A measurement's picture or note: extraFolder, then the shared and the personal
// "MeasurePictures" folders, their subFolder sub-folders, then the shared and the personal
// "MeasureTables" folders. A name holding "/" or ".." is never found; a subFolder that is
// absolute or holds a ".." part is not searched.
AnsiString FindDataFile(const AnsiString& name, const AnsiString& subFolder, const AnsiString& extraFolder);
