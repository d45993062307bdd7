/*
 * Checks the folder walkers, the string list and the data file search against real files in
 * temporary folders. Walkers are drained through their common base and the results sorted before
 * comparing, so the checks don't depend on the order a walk yields. The data file tests build on
 * DataFiles, which redirects the home folder, places files in both the shared and the personal
 * folder and removes them afterwards. Its members must be set up in their declared order, because
 * the folder lookups read the environment that the first one changes.
 */
#include "foundation/walkers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "foundation/datafolders.h"
#include "testfolders.h"

using namespace testfolders;
namespace fs = std::filesystem;

namespace {

// Calls Next until it returns false, which leaves the walker inactive; walking it again needs
// Start first.
std::vector<std::string> Walk(EachType<AnsiString>& walker) {
  std::vector<std::string> items;
  while (walker.Next()) items.push_back(walker.Current().str());
  return items;
}

std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST(EachFileDir, ListsEntriesWithoutDotEntries) {
  TempDir dir;
  Spit(dir / "a.pat", "0123456789");
  Spit(dir / "empty.txt", "");
  fs::create_directory(dir / "sub");
  EachFileDir walker(AnsiString(dir.path()));
  EXPECT_EQ(Sorted(Walk(walker)), (std::vector<std::string>{dir / "a.pat", dir / "empty.txt", dir / "sub"}));
  EXPECT_FALSE(walker.IsActive());
  // A second walk starts again.
  walker.Start();
  EXPECT_EQ(Walk(walker).size(), 3u);
}

TEST(EachFileDir, EntryDetails) {
  TempDir dir;
  Spit(dir / "ten.txt", "0123456789");
  Spit(dir / "empty.txt", "");
  fs::create_directory(dir / "sub");
  struct tm when = {};
  // tm_year counts from 1900 and tm_mon from 0, so month 2 is March. With tm_isdst at -1, mktime
  // works out daylight saving itself, and the local time 07:09 comes back unchanged in EntryDate.
  when.tm_year = 2024 - 1900;
  when.tm_mon = 2;
  when.tm_mday = 5;
  when.tm_hour = 7;
  when.tm_min = 9;
  when.tm_isdst = -1;
  struct utimbuf times = {mktime(&when), mktime(&when)};
  utime((dir / "ten.txt").c_str(), &times);
  EachFileDir walker(AnsiString(dir.path()));
  int seen = 0;
  while (walker.Next()) {
    ++seen;
    AnsiString name = walker.EntryName();
    EXPECT_EQ(walker.EntryPath(), dir / name.str());
    if (name == "ten.txt") {
      EXPECT_EQ(walker.EntrySize(), "10");
      EXPECT_EQ(walker.EntryDate(), "2024/03/05  07:09");
      EXPECT_FALSE(walker.EntryIsFolder());
    } else if (name == "empty.txt") {
      // An empty file has an empty size text, not "0", just as a folder has.
      EXPECT_EQ(walker.EntrySize(), "");
    } else {
      EXPECT_EQ(name, "sub");
      EXPECT_TRUE(walker.EntryIsFolder());
      EXPECT_EQ(walker.EntrySize(), "");
    }
  }
  EXPECT_EQ(seen, 3);
}

TEST(EachFileDir, EmptyAndMissingFolders) {
  TempDir dir;
  EachFileDir empty{AnsiString(dir.path())};
  EXPECT_TRUE(Walk(empty).empty());
  EachFileDir missing{AnsiString(dir / "nothing")};
  EXPECT_TRUE(Walk(missing).empty());
  EachFileDir none{AnsiString()};
  EXPECT_TRUE(Walk(none).empty());
}

TEST(EachDirectory, YieldsSubFolderNamesOnly) {
  TempDir dir;
  Spit(dir / "file.txt", "x");
  fs::create_directory(dir / "Coats");
  fs::create_directory(dir / "Skirts");
  // Lies one level down: a walk that descended or listed files would yield more than the two
  // folder names.
  Spit(dir / "Coats/inner.pat", "x");
  EachDirectory walker(AnsiString(dir.path()));
  std::vector<std::string> names, paths;
  while (walker.Next()) {
    names.push_back(walker.Current().str());
    paths.push_back(walker.CurrentPath().str());
  }
  EXPECT_EQ(Sorted(names), (std::vector<std::string>{"Coats", "Skirts"}));
  EXPECT_EQ(Sorted(paths), (std::vector<std::string>{dir / "Coats", dir / "Skirts"}));
  EachDirectory missing(AnsiString(dir / "nothing"));
  EXPECT_TRUE(Walk(missing).empty());
}

TEST(StringList, AddUniqueAndContains) {
  StringList list;
  // Uniqueness is case-sensitive: of the five texts, the second "a" and the second "A" are
  // dropped, which leaves three in order of first insertion.
  for (const char* s : {"a", "A", "a", "b", "A"}) list.AddUnique(s);
  std::vector<std::string> items;
  for (const auto& s : list) items.push_back(s.str());
  EXPECT_EQ(items, (std::vector<std::string>{"a", "A", "b"}));
  EXPECT_TRUE(list.Contains("b", false));
  EXPECT_FALSE(list.Contains("B", false));
  // With true as the second argument case is ignored, so "B" matches the stored "b".
  EXPECT_TRUE(list.Contains("B", true));
  StringList copy(list);
  EXPECT_EQ(copy.GetItemsInContainer(), 3);
}

// The shared folder lies beside the test program's folder; each test uses names of its own.
struct DataFiles {
  DataFiles() : shared(GetSharedFolder(false).str()) {}
  ~DataFiles() {
    // The shared folder is outside the temporary home, so its files have to be removed one by one.
    for (const auto& f : made) fs::remove(f);
  }
  void Make(const std::string& path) {
    Spit(path, "x");
    made.push_back(path);
  }
  // Must stay before shared: members are initialised in declaration order, and HOME has to point
  // into the temporary folder before the folder lookups run.
  TempHome home;
  std::string shared;
  std::vector<std::string> made;
};

TEST(FindDataFile, SearchOrder) {
  DataFiles files;
  std::string personal = GetPersonalFilesFolder(false).str();
  files.Make(files.shared + "/MeasurePictures/walkers-both.jpg");
  files.Make(personal + "/MeasurePictures/walkers-both.jpg");
  files.Make(personal + "/MeasurePictures/walkers-personal.jpg");
  files.Make(personal + "/MeasurePictures/Women/walkers-set.jpg");
  files.Make(personal + "/MeasureTables/walkers-table.txt");
  files.Make(files.home.dir / "extra/walkers-both.jpg");

  // The same name lies in three places. Without an extra folder the shared copy wins over the
  // personal one; the next check shows that a folder given as third argument wins over both.
  EXPECT_EQ(FindDataFile("walkers-both.jpg", "Women", ""), files.shared + "/MeasurePictures/walkers-both.jpg");
  EXPECT_EQ(FindDataFile("walkers-both.jpg", "Women", AnsiString(files.home.dir / "extra")),
            files.home.dir / "extra/walkers-both.jpg");
  EXPECT_EQ(FindDataFile("walkers-personal.jpg", "", ""), personal + "/MeasurePictures/walkers-personal.jpg");
  EXPECT_EQ(FindDataFile("walkers-set.jpg", "Women", ""), personal + "/MeasurePictures/Women/walkers-set.jpg");
  // The file lies only in the Women set, so asking for the Men set finds nothing.
  EXPECT_EQ(FindDataFile("walkers-set.jpg", "Men", ""), "");
  EXPECT_EQ(FindDataFile("walkers-table.txt", "Women", ""), personal + "/MeasureTables/walkers-table.txt");
  EXPECT_EQ(FindDataFile("walkers-none.jpg", "Women", ""), "");
}

TEST(FindDataFile, RefusesNamesLeavingTheDataFolders) {
  DataFiles files;
  std::string personal = GetPersonalFilesFolder(false).str();
  files.Make(files.home.dir / "secret.txt");
  files.Make(personal + "/MeasurePictures/Women/walkers-inner.jpg");
  files.Make(personal + "/walkers-outer.jpg");
  // The files behind these names exist, so an empty result means the name itself was refused. With
  // the personal folder at Documents/Sartova/Personal Files, four steps up from its
  // MeasurePictures lead to secret.txt in the home folder.
  const std::string names[] = {"../../../../secret.txt", "Women/walkers-inner.jpg", "../walkers-outer.jpg", "..",
                               "", files.home.dir / "secret.txt"};
  for (const std::string& name : names) EXPECT_EQ(FindDataFile(name, "Women", ""), "") << name;
  // A set name that climbs out is not searched either.
  EXPECT_EQ(FindDataFile("secret.txt", "../../../..", ""), "");
  EXPECT_EQ(FindDataFile("secret.txt", AnsiString(files.home.dir.path()), ""), "");
  // From MeasurePictures, the set name ".." would lead to the personal folder, where this file
  // does lie.
  EXPECT_EQ(FindDataFile("walkers-outer.jpg", "..", ""), "");
}

}  // namespace
