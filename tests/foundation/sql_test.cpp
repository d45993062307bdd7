#include "foundation/sql.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <clocale>
#include <csignal>
#include <filesystem>

#include "testfolders.h"

using namespace testfolders;

namespace {

const char* kFile = "Config/SV.cfg";

std::string SettingsPath(const TempHome& home) { return home.dir / "Documents/Sartova/Personal Files/Config/SV.cfg"; }

TEST(Sql, FileLayout) {
  TempHome home;
  {
    Sql store(kFile, "SARTOVA");
    EXPECT_TRUE(SettingsFileMissing);
    EXPECT_EQ(store.FilePath(), SettingsPath(home));
    store.SetString("Units", "inch");
    store.SetNumber("Zoom", 2.54);
    store.SetNumber("Big", 1e20);
    store.SetNumber("Half", 0.5);
    store.SetString("button_1", "Poly");
    store.SetString("Button_1", "Line");
    store.SetString("Empty", "");
    EXPECT_EQ(store.GetString("Absent", "d"), "d");
  }
  EXPECT_EQ(Slurp(SettingsPath(home)),
            "---\n"
            "SARTOVA: \n"
            "  Big: 1.0E+20\n"
            "  button_1: Poly\n"
            "  Button_1: Line\n"
            "  Empty: \n"
            "  Half: 0.5\n"
            "  Units: inch\n"
            "  Zoom: 2.54\n");
}

TEST(Sql, ReadsBackWhatWasSaved) {
  TempHome home;
  {
    Sql store(kFile, "SARTOVA");
    store.SetString("Name", "first");
    store.SetString("Name", "second");
    store.SetNumber("Width", -12.125);
    store.SetString("Path", "/home/x/My Patterns/a.pat");
  }
  Sql store(kFile, "SARTOVA");
  EXPECT_FALSE(SettingsFileMissing);
  EXPECT_EQ(store.GetString("Name", ""), "second");
  EXPECT_EQ(store.GetNumber("Width", 0), -12.125);
  EXPECT_EQ(store.GetString("Path", ""), "/home/x/My Patterns/a.pat");
  EXPECT_EQ(store.GetNumber("Missing", 7.5), 7.5);
  std::string text = Slurp(SettingsPath(home));
  EXPECT_EQ(text.find("Name"), text.rfind("Name")) << text;  // once
}

TEST(Sql, ReadsHandWrittenFiles) {
  TempHome home;
  Spit(SettingsPath(home),
       "---\n"
       "Other: \n"
       "  Keep: me\n"
       "SARTOVA: \n"
       "  Blanks:    padded   \n"
       "  Quoted: \"in quotes\"\n"
       "  Nested: \n"
       "    inner: 1\n"
       "  Number: 1,5\n");
  Sql store(kFile, "SARTOVA");
  EXPECT_FALSE(SettingsFileMissing);
  EXPECT_EQ(store.GetString("Blanks", ""), "padded");
  EXPECT_EQ(store.GetString("Quoted", ""), "in quotes");
  EXPECT_EQ(store.GetString("Nested", ""), "inner: 1");
  EXPECT_THROW(store.SetString("Nested", "x"), YamlTypeError);
  EXPECT_THROW(store.SetNumber("Nested", 1), YamlTypeError);
  EXPECT_THROW(store.GetNumber("Number", 0), EConvertError);
  EXPECT_EQ(store.GetString("Keep", "no"), "no");  // only the section is read
  ASSERT_TRUE(store.Save());
  std::string text = Slurp(SettingsPath(home));
  EXPECT_NE(text.find("Other: \n  Keep: me\n"), std::string::npos) << text;
}

// A file that a YAML tool saved in forms of its own reads as YAML reads it; one that YAML
// cannot read is not saved over: the store holds none of its settings.
TEST(Sql, FilesOfOtherToolsAndFilesThatCannotBeRead) {
  TempHome home;
  Spit(SettingsPath(home), "\"SARTOVA\":\n    \"Units\": !!int \"4\"\n    \"Fabric\": {Width: 60}\n");
  {
    Sql store(kFile, "SARTOVA");
    EXPECT_EQ(store.GetString("Units", ""), "4");
    EXPECT_EQ(store.GetString("Fabric", ""), "Width: 60");
    EXPECT_TRUE(store.Save());
  }
  const std::string broken = "SARTOVA: {Units: 4,\n  Name: x\n";
  Spit(SettingsPath(home), broken);
  {
    Sql store(kFile, "SARTOVA");
    EXPECT_EQ(store.GetString("Units", "none"), "none");
    store.SetString("Units", "1");
    EXPECT_FALSE(store.Save());
    EXPECT_NE(store.LastError().find("SV.cfg: line 3, column 1: "), std::string::npos) << store.LastError();
  }
  EXPECT_EQ(Slurp(SettingsPath(home)), broken);
}

// A flag word of YAML where a number is taken reads as YAML reads it (1 or 0; it once raised a
// conversion error), and a text in the form of a number with an exponent is saved as the text
// it is (it was once saved as "1.0e+3"); a file in an encoding YAML does not read (UTF-16
// without its byte-order mark) is not saved over (it once read as a file of no settings, and
// the store saved an empty section over it).
TEST(Sql, ValuesAsYamlReadsThemAndFilesInOtherEncodings) {
  TempHome home;
  Spit(SettingsPath(home), "SARTOVA:\n  ArrowsOn: false\n  Tip: Yes\n  Note: 1e3\n");
  {
    Sql store(kFile, "SARTOVA");
    EXPECT_EQ(store.GetNumber("ArrowsOn", 5), 0);
    EXPECT_EQ(store.GetNumber("Tip", 5), 1);
    EXPECT_EQ(store.GetString("Note", ""), "1e3");
  }
  EXPECT_NE(Slurp(SettingsPath(home)).find("  Note: \"1e3\"\n"), std::string::npos) << Slurp(SettingsPath(home));
  EXPECT_EQ(Sql(kFile, "SARTOVA").GetString("Note", ""), "1e3");
  std::string wide;
  for (char c : std::string("SARTOVA:\n  Units: 4\n")) wide += std::string{c, '\0'};
  Spit(SettingsPath(home), wide);
  {
    Sql store(kFile, "SARTOVA");
    EXPECT_EQ(store.GetString("Units", "none"), "none");
    EXPECT_FALSE(store.Save());
    EXPECT_NE(store.LastError().find("SV.cfg: line 1, column 2: a NUL byte"), std::string::npos) << store.LastError();
  }
  EXPECT_EQ(Slurp(SettingsPath(home)), wide);
}

TEST(Sql, NumbersIgnoreLocale) {
  TempHome home;
  std::string saved = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  {
    Sql store(kFile, "SARTOVA");
    store.SetNumber("Half", 0.5);
    EXPECT_EQ(store.GetString("Half", ""), "0.5");
    EXPECT_EQ(store.GetNumber("Half", 0), 0.5);
  }
  Sql store(kFile, "SARTOVA");
  EXPECT_EQ(store.GetNumber("Half", 0), 0.5);
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(Sql, DeletedKeyIsGoneAfterReload) {
  TempHome home;
  {
    Sql store(kFile, "SARTOVA");
    for (const char* key : {"History_0", "History_1", "History_2"}) store.SetString(key, key);
  }
  {
    Sql store(kFile, "SARTOVA");
    store.DeleteKey("History_1");
    store.DeleteKey("History_9");  // absent: nothing happens
    EXPECT_EQ(store.GetString("History_1", "gone"), "gone");
  }
  Sql store(kFile, "SARTOVA");
  EXPECT_EQ(store.GetString("History_0", ""), "History_0");
  EXPECT_EQ(store.GetString("History_1", "gone"), "gone");
  EXPECT_EQ(store.GetString("History_2", ""), "History_2");
}

TEST(Sql, UnwritableFolderIsReported) {
  TempHome home;
  home.env.Set("XDG_DOCUMENTS_DIR", "/proc/self");  // no folder can be made there
  Sql store(kFile, "SARTOVA");
  store.SetString("A", "1");
  EXPECT_FALSE(store.Save());
  EXPECT_NE(store.LastError().find("SV.cfg"), std::string::npos) << store.LastError();
  // The destructor reports on the error output and does not throw.
}

TEST(Sql, FailedWriteKeepsTheOldFile) {
  TempHome home;
  const std::string old = "---\nSARTOVA: \n  A: old\n";
  Spit(SettingsPath(home), old);
  Sql store(kFile, "SARTOVA");
  for (int i = 0; i < 2000; ++i) store.SetString("Key" + std::to_string(i), "a value long enough to fill a few blocks");
  struct rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  auto handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 1024;
  setrlimit(RLIMIT_FSIZE, &small);
  bool ok = store.Save();
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, handler);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(store.LastError().empty());
  EXPECT_EQ(Slurp(SettingsPath(home)), old);
  namespace fs = std::filesystem;
  auto folder = fs::path(SettingsPath(home)).parent_path();
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);  // no temporary left
  ASSERT_TRUE(store.Save());
  EXPECT_NE(Slurp(SettingsPath(home)).find("  Key1999: a value"), std::string::npos);
}

}  // namespace
