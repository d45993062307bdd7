/*
 * Checks a registry kept in ini files, where a bracketed key heads its name=value lines.
 * Current-user values live under the configuration folder and can be written; machine values come
 * from a file beside the program and can only be read. The string functions work on the product
 * key and treat an empty value as missing, while the value functions take a key and tell the two
 * apart. Tests create a temporary home before touching the store, because the user path follows
 * it.
 */
#include "foundation/registry.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testfolders.h"

using namespace testfolders;

namespace {

TEST(Registry, MissingValuesReadAsDefault) {
  TempHome home;
  EXPECT_EQ(ReadRegistryString("Path", "dflt", RegistryRoot::CurrentUser), "dflt");
  EXPECT_EQ(RegistryFilePath(RegistryRoot::CurrentUser), home.dir / ".config/Sartova/registry.ini");
  // Creates the file, so the next read covers a value missing from an existing store rather than a
  // missing store.
  WriteRegistryString("Other", "x", RegistryRoot::CurrentUser);
  EXPECT_EQ(ReadRegistryString("Path", "dflt", RegistryRoot::CurrentUser), "dflt");
  WriteRegistryString("Path", "", RegistryRoot::CurrentUser);
  EXPECT_EQ(ReadRegistryString("Path", "dflt", RegistryRoot::CurrentUser), "dflt");  // empty reads as default
}

TEST(Registry, WriteThenRead) {
  TempHome home;
  // This variable takes the place of the .config folder under the home, as the path check below
  // shows.
  home.env.Set("XDG_CONFIG_HOME", (home.dir / "cfg").c_str());
  const char* values[][2] = {
      {"Path", "/home/x/Sartova"}, {"Key=With=Equals", "a=b"}, {"[Bracket]", "v]"},
      {"Lines", "one\ntwo\r\nthree"}, {"Back\\slash", "C:\\x\\"}, {" blanks ", "  lead and trail  "},
      {"Path", "/changed"},  // written again: the last value wins
  };
  for (auto& v : values) WriteRegistryString(v[0], v[1], RegistryRoot::CurrentUser);
  EXPECT_EQ(RegistryFilePath(RegistryRoot::CurrentUser), home.dir / "cfg/Sartova/registry.ini");
  // Skips the first and last rows: both write "Path", so the first value no longer exists and the
  // last is checked separately.
  for (std::size_t i = 1; i + 1 < std::size(values); ++i)
    EXPECT_EQ(ReadRegistryString(values[i][0], "-", RegistryRoot::CurrentUser), values[i][1]) << values[i][0];
  EXPECT_EQ(ReadRegistryString("Path", "-", RegistryRoot::CurrentUser), "/changed");
  // Names are case-sensitive and belong to the product key.
  EXPECT_EQ(ReadRegistryString("path", "-", RegistryRoot::CurrentUser), "-");
  std::string text = Slurp(home.dir / "cfg/Sartova/registry.ini");
  EXPECT_EQ(text.substr(0, text.find('\n')), "[SOFTWARE\\Sartova\\V75]");
  // The line feeds on both sides make this match a whole line, not part of another name or value.
  EXPECT_NE(text.find("\nPath=/changed\n"), std::string::npos) << text;
}

TEST(Registry, OtherKeysAreKept) {
  TempHome home;
  // "Path" exists only under the other key, so reading it from the product key must give the
  // default.
  Spit(home.dir / ".config/Sartova/registry.ini",
       "[SOFTWARE\\Other]\nPath=elsewhere\n\n[SOFTWARE\\Sartova\\V75]\nA=1\ngarbage line\n");
  EXPECT_EQ(ReadRegistryString("A", "-", RegistryRoot::CurrentUser), "1");
  EXPECT_EQ(ReadRegistryString("Path", "-", RegistryRoot::CurrentUser), "-");
  WriteRegistryString("B", "2", RegistryRoot::CurrentUser);
  // The other section survives the rewrite unchanged, B joins the product section, and the line
  // without an equals sign is dropped.
  EXPECT_EQ(Slurp(home.dir / ".config/Sartova/registry.ini"),
            "[SOFTWARE\\Other]\nPath=elsewhere\n\n[SOFTWARE\\Sartova\\V75]\nA=1\nB=2\n");
}

TEST(Registry, MachineRootIsReadOnly) {
  TempHome home;
  EXPECT_THROW(WriteRegistryString("A", "1", RegistryRoot::LocalMachine), ERegistryException);
  // No file beside the test program: defaults.
  EXPECT_EQ(ReadRegistryString("A", "dflt", RegistryRoot::LocalMachine), "dflt");
}

TEST(Registry, MachineValuesComeFromTheFileBesideTheProgram) {
  TempHome home;
  std::string path = RegistryFilePath(RegistryRoot::LocalMachine).str();
  // This path lies outside the temporary home. Stopping here keeps the test from overwriting, and
  // later removing, a file that was already there.
  ASSERT_FALSE(std::filesystem::exists(path)) << path;
  Spit(path, "[SOFTWARE\\Sartova\\V75]\nLicense=site\n");
  EXPECT_EQ(ReadRegistryString("License", "-", RegistryRoot::LocalMachine), "site");
  EXPECT_EQ(ReadRegistryString("License", "-", RegistryRoot::CurrentUser), "-");
  // A leftover file would make the existence check above fail on the next run.
  std::filesystem::remove(path);
}

TEST(Registry, UnwritableStoreRaises) {
  TempHome home;
  // With a plain file at the folder's path, registry.ini cannot be created: writing raises, but
  // reading still falls back to the default.
  Spit(home.dir / ".config/Sartova", "a file where the folder should be");
  EXPECT_THROW(WriteRegistryString("A", "1", RegistryRoot::CurrentUser), ERegistryException);
  EXPECT_EQ(ReadRegistryString("A", "dflt", RegistryRoot::CurrentUser), "dflt");
}

TEST(Registry, ValuesOfOtherKeys) {
  TempHome home;
  const AnsiString key = "Software\\Sartova\\Buttons";
  EXPECT_FALSE(RegistryKeyExists(key, RegistryRoot::CurrentUser));
  // The result converts to false when the value is missing, which lets an empty value count as
  // present further down.
  EXPECT_FALSE(ReadRegistryValue(key, "A", RegistryRoot::CurrentUser));
  WriteRegistryValue(key, "A", "", RegistryRoot::CurrentUser);
  WriteRegistryValue(key, "B", "2", RegistryRoot::CurrentUser);
  // The same name under the product key shows that the deletions below stay within their own key.
  WriteRegistryString("A", "product", RegistryRoot::CurrentUser);
  EXPECT_TRUE(RegistryKeyExists(key, RegistryRoot::CurrentUser));
  EXPECT_EQ(ReadRegistryValue(key, "A", RegistryRoot::CurrentUser), AnsiString(""));  // empty, not missing
  EXPECT_EQ(ReadRegistryString("A", "-", RegistryRoot::CurrentUser), "product");
  DeleteRegistryValue(key, "A", RegistryRoot::CurrentUser);
  // Deleting a value that does not exist is accepted silently.
  DeleteRegistryValue(key, "Missing", RegistryRoot::CurrentUser);
  EXPECT_FALSE(ReadRegistryValue(key, "A", RegistryRoot::CurrentUser));
  // B is still there, so the key turns empty only after the next deletion; removing the key itself
  // is a separate call.
  EXPECT_FALSE(RegistryKeyIsEmpty(key, RegistryRoot::CurrentUser));
  DeleteRegistryValue(key, "B", RegistryRoot::CurrentUser);
  EXPECT_TRUE(RegistryKeyIsEmpty(key, RegistryRoot::CurrentUser));
  DeleteRegistryKey(key, RegistryRoot::CurrentUser);
  EXPECT_FALSE(RegistryKeyExists(key, RegistryRoot::CurrentUser));
  EXPECT_EQ(ReadRegistryString("A", "-", RegistryRoot::CurrentUser), "product");  // other keys stay
  // A key name with a line break would break the file.
  EXPECT_THROW(WriteRegistryValue("Bad\nKey", "A", "1", RegistryRoot::CurrentUser), ERegistryException);
  // The refused write must leave no trace of the key.
  EXPECT_FALSE(RegistryKeyExists("Bad\nKey", RegistryRoot::CurrentUser));
  EXPECT_THROW(WriteRegistryValue(key, "A", "1", RegistryRoot::LocalMachine), ERegistryException);
}

}  // namespace
