/*
 * Exercises path handling, whole-file reads and writes, copies, folders, line parsing and the
 * commit step of AtomicFile against a real file system. FilesTest gives its tests a temporary
 * folder, and they prepare and inspect files with plain standard streams, so the functions under
 * test are not judged only by their own reading code. The commit tests write new text, commit it,
 * then compare the contents of target and backup to see where each version ended up. Tests that
 * change permissions, file flags, the current folder or the default file name have to put them
 * back, since cleanup or later tests depend on it.
 */
#include "foundation/files.h"

#include "foundation/atomicfile.h"
#include "file_flags.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using sarttest::SetImmutable;

// Google Test builds a new fixture for each test, so files left by one test are not seen by the
// next.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/sartfilesXXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    // The overload with an error code does not throw, so a failed cleanup does not fail the test.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  AnsiString P(const std::string& name) const { return AnsiString(dir_ + "/" + name); }
  // A file that cannot be opened reads as empty, so comparing with empty text does not prove that
  // the file exists.
  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Replaces what the file held but creates no folders. The temporary stream closes at the end of
  // the statement, so the bytes are written before the next step.
  static void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::string dir_;
};

// Runs the body with the process's current folder set to dir.
class InFolder {
 public:
  // The old folder is stored before the change, and the destructor goes back to it even when a
  // failed ASSERT leaves the test early. That happens before TearDown removes the folder.
  explicit InFolder(const std::string& dir) : old_(fs::current_path()) { fs::current_path(dir); }
  ~InFolder() { fs::current_path(old_); }

 private:
  fs::path old_;
};

TEST(Paths, SplitsAtTheLastSeparatorAndDot) {
  // The folder part loses its closing separator, so "/" and a bare name both give an empty folder.
  // The extension keeps its dot, and a leading dot counts too, which makes ".hidden" all
  // extension.
  struct {
    const char *path, *folder, *name, *ext;
  } cases[] = {
      {"/a/b.txt", "/a", "b.txt", ".txt"},
      {"name", "", "name", ""},
      {"/my.folder/file", "/my.folder", "file", ".folder/file"},  // a folder's dot counts
      {"x.tar.gz", "", "x.tar.gz", ".gz"},
      {"a/b/", "a/b", "", ""},
      {"/", "", "", ""},
      {"", "", "", ""},
      {"/a/.hidden", "/a", ".hidden", ".hidden"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExtractFolderPart(c.path), c.folder) << c.path;
    EXPECT_EQ(ExtractNamePart(c.path), c.name) << c.path;
    EXPECT_EQ(ExtractExtension(c.path), c.ext) << c.path;
  }
}

TEST(Paths, CombineAndFullPaths) {
  // Empty parts are skipped and no separator is doubled. A later part that starts at the root
  // discards everything before it: "/r", "b", "/x", "y" gives "/x/y".
  struct {
    const char *a, *b, *c, *d, *result;
  } combos[] = {
      {"a", "b", "", "", "a/b"},      {"a/", "b", "", "", "a/b"}, {"a", "/b", "", "", "/b"},
      {"", "b", "", "", "b"},         {"a", "", "", "", "a"},     {"a", "b", "c", "d", "a/b/c/d"},
      {"a", "b", "", "d", "a/b/d"},   {"/r", "b", "/x", "y", "/x/y"},
  };
  for (const auto& c : combos) EXPECT_EQ(CombinePath(c.a, c.b, c.c, c.d), c.result) << c.a << c.b;

  // Dots and double slashes are resolved, ".." at the root stays there, and a closing slash is
  // kept.
  struct {
    const char *path, *full;
  } fulls[] = {
      {"/a/./b/../c", "/a/c"}, {"/a//b", "/a/b"}, {"/..", "/"}, {"/a/b/", "/a/b/"}, {"/", "/"},
  };
  for (const auto& f : fulls) EXPECT_EQ(FullPathOf(f.path), f.full) << f.path;

  EXPECT_EQ(GetDirectoryName("/a/b"), "/a");
  EXPECT_EQ(GetDirectoryName("/a"), "/");
  EXPECT_EQ(GetDirectoryName(""), "/");
  EXPECT_EQ(PathInFolder("", "n.pat"), "n.pat");
  // The joined path is resolved, so ".." climbs from /f/g to /f. With an empty folder, as above,
  // the name comes back unchanged and is not made a full path.
  EXPECT_EQ(PathInFolder("/f/g", "../n.pat"), "/f/n.pat");
  EXPECT_EQ(CombineFullPath("/f", "g", "h"), "/f/g/h");
}

TEST_F(FilesTest, RelativePathsResolveAgainstTheCurrentFolder) {
  InFolder here(dir_);
  // Read back from the system instead of using dir_, because the current folder is reported with
  // links resolved and could differ in spelling.
  const std::string cwd = fs::current_path().string();
  EXPECT_EQ(GetCurrentFolder(), cwd);
  EXPECT_EQ(FullPathOf("x.pat"), cwd + "/x.pat");
  EXPECT_EQ(FullPathOf(""), cwd);
  EXPECT_EQ(GetDirectoryName("x.pat"), cwd);
  // Replacing or stripping an extension also turns a relative path into a full one. The folder sub
  // does not exist, so the path need not be real.
  EXPECT_EQ(ReplaceExtension("x.pat", "bak"), cwd + "/x.bak");
  EXPECT_EQ(StripExtension("sub/x.y.pat", false), cwd + "/sub/x.y");
  EXPECT_EQ(PathInFolder("sub", "n"), cwd + "/sub/n");
}

TEST(Paths, StripAndReplaceExtension) {
  // With true only the name is returned, with false the folder stays. Either way just the last
  // extension goes.
  EXPECT_EQ(StripExtension("/a/b.c.d", true), "b.c");
  EXPECT_EQ(StripExtension("/a/b", true), "b");
  EXPECT_EQ(StripExtension("/a/b.c.d", false), "/a/b.c");
  // Only the name's own extension is replaced, unlike ExtractExtension.
  EXPECT_EQ(ReplaceExtension("/my.folder/file", "bak"), "/my.folder/file.bak");
  EXPECT_EQ(ReplaceExtension("/w/x.pat", "yaml"), "/w/x.yaml");
}

TEST_F(FilesTest, TextFilesAreReadAndWrittenByteForByte) {
  // A missing file gives empty text and no exception, so callers who must tell missing from empty
  // need IsExistingFile.
  EXPECT_EQ(ReadTextFile(P("missing.txt")), "");
  EXPECT_EQ(ReadTextFile(AnsiString(dir_)), "");  // a folder reads as empty
  // The length is needed because the text holds a null byte that would otherwise end it. The 22
  // bytes are the 21 characters and the closing null of the literal, so a null at the very end
  // must survive as well.
  std::string bytes("line1\r\nl\xe9gende\n\0\xff end", 22);
  EXPECT_TRUE(WriteTextFile(P("deep/er/t.txt"), AnsiString(bytes)));  // folders created
  EXPECT_EQ(Bytes(dir_ + "/deep/er/t.txt"), bytes);
  EXPECT_EQ(ReadTextFile(P("deep/er/t.txt")).str(), bytes);
  EXPECT_EQ(ReadFileText(P("deep/er/t.txt")).str(), bytes);
  // Replacing a longer file leaves nothing of the old text, and no temporary files.
  EXPECT_TRUE(WriteTextFile(P("deep/er/t.txt"), "short"));
  EXPECT_EQ(Bytes(dir_ + "/deep/er/t.txt"), "short");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ + "/deep/er"), fs::directory_iterator()), 1);
  EXPECT_TRUE(WriteTextFile(P("empty.txt"), ""));
  EXPECT_TRUE(IsExistingFile(P("empty.txt")));
}

TEST_F(FilesTest, FailedWriteRaisesAndKeepsTheOldFile) {
  Put(dir_ + "/plain", "x");
  // A regular file where a folder should be.
  EXPECT_THROW(WriteTextFile(P("plain/t.txt"), "text"), EInOutError);
  fs::create_directory(dir_ + "/ro");
  Put(dir_ + "/ro/keep.txt", "old");
  // Only the folder loses write permission; keep.txt stays writable. The expected failure
  // therefore comes from the folder, where no replacement file can be created.
  fs::permissions(dir_ + "/ro", fs::perms::owner_read | fs::perms::owner_exec);
  if (::access((dir_ + "/ro").c_str(), W_OK) != 0) {  // not when running as root
    EXPECT_THROW(WriteTextFile(P("ro/keep.txt"), "new"), EInOutError);
    EXPECT_EQ(Bytes(dir_ + "/ro/keep.txt"), "old");
  }
  // Without this, TearDown could not delete the entries in the folder and, ignoring the error,
  // would leave them behind.
  fs::permissions(dir_ + "/ro", fs::perms::owner_all);
}

TEST_F(FilesTest, TempFiles) {
  AnsiString a = WriteTempFile("abc", "mac");
  AnsiString b = WriteTempFile("def", "mac");
  EXPECT_NE(a, b);
  EXPECT_EQ(ExtractExtension(a), ".mac");
  EXPECT_EQ(ReadTextFile(a), "abc");
  EXPECT_EQ(ReadTextFile(b), "def");
  // WriteTempFile is not told about dir_, so the test deletes its two files itself instead of
  // relying on TearDown.
  DeleteFileChecked(a);
  DeleteFileChecked(b);
  EXPECT_FALSE(IsExistingFile(a));
}

TEST_F(FilesTest, Copies) {
  Put(dir_ + "/s.pat", "source");
  Put(dir_ + "/t.pat", "target");
  // Refusing to overwrite raises no exception; the old target simply stays.
  CopyFileOver(P("s.pat"), P("t.pat"), false);  // target exists, no overwrite
  EXPECT_EQ(Bytes(dir_ + "/t.pat"), "target");
  CopyFileOver(P("s.pat"), P("t.pat"), true);
  EXPECT_EQ(Bytes(dir_ + "/t.pat"), "source");
  CopyFileOver(P("none.pat"), P("t.pat"), true);  // missing source: nothing happens
  EXPECT_EQ(Bytes(dir_ + "/t.pat"), "source");
  CopyFileOver(P("s.pat"), P("s.pat"), true);  // same path
  EXPECT_EQ(Bytes(dir_ + "/s.pat"), "source");
  // The two paths differ as text, so comparing strings would not notice that they are one file,
  // and clearing the target first would destroy the source.
  CopyFileOver(P("s.pat"), P("./s.pat"), true);  // two names of one file: not deleted
  EXPECT_EQ(Bytes(dir_ + "/s.pat"), "source");

  fs::create_directory(dir_ + "/f");
  CopyFileToFolder(P("s.pat"), P("f"), false);
  EXPECT_EQ(Bytes(dir_ + "/f/s.pat"), "source");
  CopyFileToFolder(P("none.pat"), P("f"), false);
  EXPECT_FALSE(IsExistingFile(P("f/none.pat")));

  // The copy lands beside the source under the new extension, and the second call below replaces
  // an earlier copy without being asked to.
  CopyFileWithExtension(P("s.pat"), "bak");
  EXPECT_EQ(Bytes(dir_ + "/s.bak"), "source");
  Put(dir_ + "/s.pat", "newer");
  CopyFileWithExtension(P("s.pat"), "bak");
  EXPECT_EQ(Bytes(dir_ + "/s.bak"), "newer");

  DeleteFileChecked(P("s.bak"));
  EXPECT_FALSE(IsExistingFile(P("s.bak")));
  EXPECT_NO_THROW(DeleteFileChecked(P("s.bak")));  // missing: ignored
}

// A commit that keeps the replaced file as the backup: the backup changes only together with a
// new file in place, and no temporary name stays behind.
TEST_F(FilesTest, CommitKeepsTheReplacedFileAsTheBackup) {
  // All rows share one folder, so each has its own names. "older" stands at the backup name
  // beforehand, "old" at the target, and "new" is what gets written. With no earlier file the
  // existing backup is left alone; when both names are the same, only the new text remains.
  const struct {
    const char* what;
    const char* target;  // the name written, under the folder
    const char* backup;
    bool earlier;            // a file stands at the target before
    bool backupIsAFolder;    // the backup name is taken by a folder that cannot be replaced
    bool committed;
    const char* targetAfter;
    const char* backupAfter;  // null: a folder still
  } rows[] = {
      {"no earlier file", "a.pat", "a.bak", false, false, true, "new", "older"},
      {"an earlier file", "b.pat", "b.bak", true, false, true, "new", "old"},
      {"the backup cannot be replaced", "c.pat", "c.bak", true, true, false, "old", nullptr},
      {"the backup is the file itself", "d.bak", "d.bak", true, false, true, "new", "new"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string target = dir_ + "/" + row.target, backup = dir_ + "/" + row.backup;
    if (row.backupIsAFolder) {
      fs::create_directories(backup);
      // The file inside keeps the folder from being removed as an empty one, and its text shows
      // later that the folder was not touched.
      Put(backup + "/inside", "kept");
    } else if (backup != target) {
      Put(backup, "older");
    }
    if (row.earlier) Put(target, "old");
    // Braces are needed: with parentheses this line would declare a function taking an AnsiString.
    AtomicFile file{AnsiString(target)};
    ASSERT_TRUE(file.Write(AnsiString("new")));
    EXPECT_EQ(file.Commit(AnsiString(backup)), row.committed) << file.Error();
    EXPECT_EQ(Bytes(target), row.targetAfter);
    EXPECT_EQ(Bytes(row.backupAfter ? backup : backup + "/inside"), row.backupAfter ? row.backupAfter : "kept");
    if (!row.committed) {
      // The message has to name the backup, since that path stopped the commit.
      EXPECT_NE(file.Error().find(backup), std::string::npos) << file.Error();
    }
    for (const auto& entry : fs::directory_iterator(dir_))
      EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }
  // Through a link the file linked to is replaced and kept; the link stays a link.
  Put(dir_ + "/real.pat", "old");
  fs::create_symlink(dir_ + "/real.pat", dir_ + "/link.pat");
  AtomicFile file{P("link.pat")};
  ASSERT_TRUE(file.Write(AnsiString("new")));
  ASSERT_TRUE(file.Commit(P("link.bak"))) << file.Error();
  EXPECT_TRUE(fs::is_symlink(dir_ + "/link.pat"));
  EXPECT_EQ(Bytes(dir_ + "/real.pat"), "new");
  EXPECT_EQ(Bytes(dir_ + "/link.bak"), "old");
  // A backup on another file system (no second name there) is a copy.
  char other[] = "/dev/shm/sartfilesXXXXXX";
  // Where the folder is absent or refuses a new one, this part is left out and the test still
  // passes.
  if (fs::is_directory("/dev/shm") && ::mkdtemp(other)) {
    Put(dir_ + "/e.pat", "old");
    AtomicFile moved{P("e.pat")};
    ASSERT_TRUE(moved.Write(AnsiString("new")));
    EXPECT_TRUE(moved.Commit(AnsiString(std::string(other) + "/e.bak"))) << moved.Error();
    EXPECT_EQ(Bytes(dir_ + "/e.pat"), "new");
    EXPECT_EQ(Bytes(std::string(other) + "/e.bak"), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(other), fs::directory_iterator()), 1);
    // This folder lies outside dir_, so TearDown would not remove it.
    fs::remove_all(other);
  }
}

// The old file can become neither the backup (an older backup that cannot be replaced, made
// immutable, takes its name) nor, from the other file system, the file again: the commit fails
// and the old file stays beside the backup under a name the error gives, one not removed as a
// stale temporary. (A folder at the backup's name refuses the save before anything is moved.)
TEST_F(FilesTest, CommitKeepsTheReplacedFileWhenItCannotBePutBack) {
  char other[] = "/dev/shm/sartfilesXXXXXX";
  struct stat here, there;
  if (!fs::is_directory("/dev/shm") || !::mkdtemp(other)) GTEST_SKIP() << "no /dev/shm";
  const std::string shm = other;
  // Equal device numbers mean one file system, where the old file could simply be moved back and
  // the case under test would not arise. Each way out from here removes the second folder, which
  // TearDown does not know.
  if (::stat(dir_.c_str(), &here) != 0 || ::stat(other, &there) != 0 || here.st_dev == there.st_dev) {
    fs::remove_all(shm);
    GTEST_SKIP() << "/dev/shm is on the test folder's file system";
  }
  Put(shm + "/f.bak", "older");
  // An immutable file cannot be renamed, replaced or deleted, even by root. Setting the flag needs
  // privileges and support from the file system, so the test is skipped where that fails.
  if (!SetImmutable(shm + "/f.bak", true)) {
    fs::remove_all(shm);
    GTEST_SKIP() << "no immutable files on /dev/shm";
  }
  // The first round leaves f.pat.previous behind, so the second finds that name taken and must use
  // f.pat.previous2. Each old text contains its expected name, so an overwritten file would show.
  for (const char* previous : {"f.pat.previous", "f.pat.previous2"}) {
    SCOPED_TRACE(previous);
    Put(dir_ + "/f.pat", std::string("old ") + previous);
    AtomicFile file{P("f.pat")};
    ASSERT_TRUE(file.Write(AnsiString("new")));
    EXPECT_FALSE(file.Commit(AnsiString(shm + "/f.bak")));
    // A false result does not mean the target is unchanged: here the new text is already in place
    // and only keeping the backup failed. In the table above, a folder at the backup name leaves
    // the old text.
    EXPECT_EQ(Bytes(dir_ + "/f.pat"), "new");
    EXPECT_NE(file.Error().find(shm + "/f.bak"), std::string::npos) << file.Error();
    EXPECT_NE(file.Error().find(shm + "/" + previous), std::string::npos) << file.Error();
    EXPECT_EQ(Bytes(shm + "/" + previous), std::string("old ") + previous);
    for (const auto& entry : fs::directory_iterator(shm))
      EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }
  EXPECT_EQ(Bytes(shm + "/f.bak"), "older");
  // The flag must be cleared first, or the removal that follows would fail and throw.
  EXPECT_TRUE(SetImmutable(shm + "/f.bak", false));
  fs::remove_all(shm);
}

TEST_F(FilesTest, Folders) {
  // An empty name is refused with false, whereas a file standing in the middle of the path, as in
  // the last check, raises an exception.
  EXPECT_FALSE(EnsureFolder(""));
  EXPECT_TRUE(EnsureFolder(P("a/b/c")));
  EXPECT_TRUE(FolderExists(P("a/b/c")));
  EXPECT_TRUE(FolderIsEmpty(P("a/b/c")));
  EXPECT_FALSE(FolderIsEmpty(P("a/b")));
  // A missing folder counts as empty, so true does not mean that the folder exists.
  EXPECT_TRUE(FolderIsEmpty(P("nope")));
  Put(dir_ + "/file", "x");
  EXPECT_TRUE(EnsureFolder(P("file")));  // an existing file counts
  EXPECT_FALSE(FolderExists(P("file")));
  EXPECT_TRUE(IsExistingFile(P("file")));
  EXPECT_FALSE(IsExistingFile(P("a")));  // a folder is not a file
  fs::create_symlink(dir_ + "/a", dir_ + "/link");
  EXPECT_TRUE(FolderExists(P("link")));
  EXPECT_THROW(EnsureFolder(P("file/sub")), EInOutError);
}

TEST_F(FilesTest, ReadLine) {
  // ReadLine hands out at most 1023 characters per call, so this line arrives in three pieces:
  // 1023 + 1023 + 454 = 2500.
  std::string longLine(2500, 'x');
  Put(dir_ + "/lines", "one\r\ntwo\n" + longLine + "\nlast");
  std::ifstream in(dir_ + "/lines", std::ios::binary);
  std::vector<std::string> got;
  // ReadLine closes the stream when it finds nothing more, which ends the loop; the guard stops it
  // if that never happens. The closing call itself adds the empty text at the end of the expected
  // list.
  for (int guard = 0; in.is_open() && guard < 20; ++guard) got.push_back(ReadLine(in).str());
  // Only the newline is removed; a carriage return before it stays in the text.
  const std::vector<std::string> want = {"one\r", "two", std::string(1023, 'x'),
                                         std::string(1023, 'x'), std::string(454, 'x'), "last", ""};
  EXPECT_EQ(got, want);
  EXPECT_FALSE(in.is_open());
  EXPECT_EQ(ReadLine(in), "");
  std::ifstream closed;
  EXPECT_EQ(ReadLine(closed), "");
}

TEST_F(FilesTest, ReadKeyValueLine) {
  std::string longLine(900, 'k');
  Put(dir_ + "/trans.lan",
      "   Done :: Fertig  \nKey::: value\nplain line\n\nk::v::w\n" + longLine + "\n");
  std::FILE* f = std::fopen((dir_ + "/trans.lan").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  // Blanks around key and value are trimmed, and a line without a separator is all key. In
  // "k::v::w" the first pair of colons separates and the rest belongs to the value; in "Key:::"
  // the last two separate, so the extra colon stays with the key.
  struct {
    const char *key, *value;
  } want[] = {{"Done", "Fertig"}, {"Key:", "value"}, {"plain line", ""}, {"", ""}, {"k", "v::w"}};
  AnsiString key, value;
  for (const auto& w : want) {
    // The result says whether a line was read, not whether it held anything: the blank line also
    // gives true.
    ASSERT_TRUE(ReadKeyValueLine(f, key, value));
    EXPECT_EQ(key, w.key);
    EXPECT_EQ(value, w.value);
  }
  ASSERT_TRUE(ReadKeyValueLine(f, key, value));  // a long line continues on the next call
  // The 900 letters come as 799 and then 101, with the newline not counted.
  EXPECT_EQ(key.Length(), 799);
  ASSERT_TRUE(ReadKeyValueLine(f, key, value));
  EXPECT_EQ(key.Length(), 101);
  EXPECT_FALSE(ReadKeyValueLine(f, key, value));
  std::fclose(f);
  EXPECT_FALSE(ReadKeyValueLine(nullptr, key, value));
}

TEST(Texts, SplitAtDelimiter) {
  // Fields count from 1. Quotes protect a delimiter and are dropped, even when they start inside a
  // field as in the drawing path. A number past the end gives empty text, just like the empty
  // field in "a;;b". Blanks stay around a middle field but are trimmed from the last, and the line
  // with a caret is not split at its comma.
  struct {
    const char* line;
    char delimiter;
    int n;
    const char* field;
  } cases[] = {
      {"x,\"a,b\",y", ',', 1, "x"},   {"x,\"a,b\",y", ',', 2, "a,b"}, {"x,\"a,b\",y", ',', 3, "y"},
      {"x,\"a,b\",y", ',', 4, ""},    {"a^b,c", ',', 1, "a^b,c"},    {"a^b,c", ',', 2, ""},
      {"a, b ,  c  ", ',', 2, " b "}, {"a, b ,  c  ", ',', 3, "c"},  {"", ',', 1, ""},
      {"-Macsmith -SaveDrawing=\"/t/x y.pat\"", ' ', 2, "-SaveDrawing=/t/x y.pat"},
      {"a;;b", ';', 2, ""},           {"a;;b", ';', 3, "b"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SplitAtDelimiter(c.line, c.delimiter, c.n), c.field) << c.line << " #" << c.n;
}

TEST(Texts, SmallHelpers) {
  EXPECT_EQ(RemoveCarriageReturns("a\r\nb\r\r\n"), "a\nb\n");
  // The cut is at the first dot and the dot is kept; without a dot the whole text comes back.
  EXPECT_EQ(TextBeforeDot("abc.def.g"), "abc.");
  EXPECT_EQ(TextBeforeDot("abc"), "abc");
  // The printable set is exactly the visible ASCII characters and the blank.
  for (int c = 0; c < 256; ++c)
    EXPECT_EQ(IsPrintableChar(static_cast<char>(c)), c >= 32 && c <= 126) << c;
  EXPECT_EQ(DefaultFileName(), "NONAME.PAT");
  SetDefaultFileName("OHNENAME.PAT");
  EXPECT_EQ(DefaultFileName(), "OHNENAME.PAT");
  // The default name is shared by the whole process, so it is put back for tests that run later.
  SetDefaultFileName("NONAME.PAT");
}

}  // namespace
