/*
 * Walks a folder's entries through the system's directory listing and finds data files by trying
 * folders in turn. EachFileDir keeps the open listing and the last name read; its Entry methods
 * work from that name, so they need an AtEnd that returned false. EachDirectory drains such a walk
 * in its constructor, then serves the saved names. FindDataFile lists folders by preference and
 * hands them to FindInFolders.
 */
#include "foundation/walkers.h"

#include <sys/stat.h>

#include <ctime>

#include "foundation/datafolders.h"
#include "foundation/files.h"

EachFileDir::EachFileDir(const AnsiString& folder) : folder_(folder) { Open(); }

EachFileDir::~EachFileDir() { Close(); }

void EachFileDir::Open() {
  // The constructor opens a listing and the first Next opens again through Start; without this
  // Close the first handle would leak.
  Close();
  entry_.clear();
  // opendir gives null on failure, which AtEnd takes as the end, so a missing folder walks like an
  // empty one.
  listing_ = folder_.IsEmpty() ? nullptr : opendir(folder_.c_str());
}

// A false result has consumed an entry, so two calls in a row skip one.
bool EachFileDir::AtEnd() {
  if (!listing_) return true;
  while (dirent* e = readdir(listing_)) {
    AnsiString name = ExtractNamePart(AnsiString(e->d_name));
    if (name == "." || name == "..") continue;
    entry_ = e->d_name;
    return false;
  }
  return true;
}

void EachFileDir::Close() {
  if (listing_) {
    closedir(listing_);
    listing_ = nullptr;
  }
}

AnsiString EachFileDir::EntryName() const { return ExtractNamePart(AnsiString(entry_)); }

AnsiString EachFileDir::EntryPath() const { return CombineFullPath(folder_, AnsiString(entry_)); }

AnsiString EachFileDir::EntrySize() const {
  struct stat st;
  // stat follows symbolic links, so the size is the target's, and a dangling link gives an empty
  // text.
  if (stat(EntryPath().c_str(), &st) != 0 || S_ISDIR(st.st_mode) || st.st_size == 0) return AnsiString();
  return AnsiString::Format("%lld", static_cast<long long>(st.st_size));
}

AnsiString EachFileDir::EntryDate() const {
  struct stat st;
  if (stat(EntryPath().c_str(), &st) != 0) return AnsiString();
  struct tm local;
  if (!localtime_r(&st.st_mtime, &local)) return AnsiString();
  char buf[64];
  std::size_t n = std::strftime(buf, sizeof buf, "%Y/%m/%d  %H:%M", &local);
  return AnsiString(buf, n);
}

bool EachFileDir::EntryIsFolder() const { return FolderExists(EntryPath()); }

EachDirectory::EachDirectory(const AnsiString& folder) : folder_(folder) {
  EachFileDir entries(folder);
  while (entries.Next())
    if (entries.EntryIsFolder()) names_.push_back(entries.EntryName());
}

bool EachDirectory::AtEnd() {
  if (index_ >= names_.size()) return true;
  // Sets current itself, because Fetch merely returns it to Next.
  current = names_[index_++];
  currentPath_ = CombineFullPath(folder_, current);
  return false;
}

void StringList::AddUnique(const AnsiString& text) {
  for (const AnsiString& s : *this)
    if (s == text) return;
  AddAtTail(text);
}

bool StringList::Contains(const AnsiString& text, bool ignoreCase) const {
  AnsiString wanted = ignoreCase ? text.UpperCase() : text;
  for (const AnsiString& s : *this)
    if ((ignoreCase ? s.UpperCase() : s) == wanted) return true;
  return false;
}

AnsiString FindInFolders(const AnsiString& name, const StringList& folders) {
  for (const AnsiString& folder : folders) {
    AnsiString path = CombineFullPath(folder, name);
    if (IsExistingFile(path)) return path;
  }
  return AnsiString();
}

namespace {

// Whether a relative path stays below its folder: not absolute and no ".." part.
bool StaysInside(const AnsiString& path) {
  const std::string& p = path.str();
  if (!p.empty() && p[0] == '/') return false;
  std::size_t b = 0;
  // The bound includes p.size() so that an empty last part is visited too. In "a/../b" the second
  // part spans 2 to 4 and is refused, while "a..b" is one part and passes.
  while (b <= p.size()) {
    std::size_t e = p.find('/', b);
    if (e == std::string::npos) e = p.size();
    if (p.compare(b, e - b, "..") == 0 && e - b == 2) return false;
    b = e + 1;
  }
  return true;
}

}  // namespace

AnsiString FindDataFile(const AnsiString& name, const AnsiString& subFolder, const AnsiString& extraFolder) {
  // Names come from measurement tables: keep them inside the data folders.
  if (name.IsEmpty() || name.Pos("/") != 0 || name.Pos("..") != 0) return AnsiString();
  // Order is priority, since the first folder holding the file wins. AddUnique saves a second
  // probe when extraFolder equals a standard folder.
  StringList folders;
  if (!extraFolder.IsEmpty()) folders.AddUnique(extraFolder);
  folders.AddUnique(SharedSubfolder(MeasurePicturesFolderName));
  folders.AddUnique(PersonalSubfolder(MeasurePicturesFolderName));
  if (StaysInside(subFolder)) {
    folders.AddUnique(CombineFullPath(SharedSubfolder(MeasurePicturesFolderName), subFolder));
    folders.AddUnique(CombineFullPath(PersonalSubfolder(MeasurePicturesFolderName), subFolder));
  }
  folders.AddUnique(SharedSubfolder(MeasureTablesFolderName));
  folders.AddUnique(PersonalSubfolder(MeasureTablesFolderName));
  return FindInFolders(name, folders);
}
