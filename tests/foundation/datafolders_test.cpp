/*
 * Checks where the program looks for its folders, how a PatDirType filters files by extension, and
 * how an outside calculator is started. The folder tests steer the lookups through environment
 * variables and compare with paths in a temporary home, while the program folder is worked out
 * separately from the running executable. TwoKinds supplies the list of kinds that both extension
 * tests start from. Environment changes must come before the call that reads them, and the
 * calculator test reuses one folder of scripts, so its steps depend on their order.
 */
#include "foundation/datafolders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "foundation/files.h"
#include "testfolders.h"

using namespace testfolders;

namespace {

TEST(DataFolders, DocumentsAndPersonalFiles) {
  TempHome home;
  EXPECT_EQ(GetDocumentsFolder(), home.dir / "Documents");
  EXPECT_EQ(GetPersonalFilesFolder(false), home.dir / "Documents/Sartova/Personal Files");
  // The flag asks for a closing slash, so a file name can be appended directly.
  EXPECT_EQ(GetPersonalFilesFolder(true), home.dir / "Documents/Sartova/Personal Files/");
  EXPECT_EQ(PersonalSubfolder(MeasureTablesFolderName), home.dir / "Documents/Sartova/Personal Files/MeasureTables/");
  EXPECT_EQ(DataFolderFile(AnsiString(ConfigFolderName) + "/SV.cfg"),
            home.dir / "Documents/Sartova/Personal Files/Config/SV.cfg");

  // The variable ends in a slash but the folder comes back without it, so paths built on it get no
  // double slash. The changed value must show at once, which rules out keeping the first answer.
  home.env.Set("XDG_DOCUMENTS_DIR", (home.dir / "Docs/").c_str());
  EXPECT_EQ(GetDocumentsFolder(), home.dir / "Docs");
  EXPECT_EQ(GetPersonalFilesFolder(true), home.dir / "Docs/Sartova/Personal Files/");
  // Nothing is created by asking.
  EXPECT_FALSE(FolderExists(home.dir / "Docs"));
}

TEST(DataFolders, ProgramFolderAndShared) {
  AnsiString program = GetProgramFolder();
  char buf[4096];
  // readlink adds no terminating null, so the string is built from the returned length. A failure
  // gives -1 and stops the test before the cast to an unsigned size.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  ASSERT_GT(n, 0);
  std::string exe(buf, static_cast<std::size_t>(n));
  std::string folder = exe.substr(0, exe.rfind('/'));
  EXPECT_EQ(program, folder);
  // Cutting at the last slash a second time gives the parent: for /p/bin/test the folder is /p/bin
  // and Shared is expected at /p/Shared, beside it.
  std::string parent = folder.substr(0, folder.rfind('/'));
  EXPECT_EQ(SharedFolder(), parent + "/Shared");
  EXPECT_EQ(GetSharedFolder(false), parent + "/Shared");
  EXPECT_EQ(GetSharedFolder(true), parent + "/Shared/");
  EXPECT_EQ(SharedSubfolder("MeasurePictures"), parent + "/Shared/MeasurePictures/");
  EXPECT_EQ(ProgramRelativePath("Shared", "x"), parent + "/Shared/x");
  EXPECT_EQ(GetDocumentationFolder(), folder + "/Documentation");
}

TEST(DataFolders, JoinFolderAndUserName) {
  // An empty folder adds no separator; otherwise a relative name would turn into one at the root.
  EXPECT_EQ(JoinFolder("", "a.pat"), "a.pat");
  EXPECT_EQ(JoinFolder("/x/y", "a.pat"), "/x/y/a.pat");
  ScopedEnv env;
  env.Set("USERNAME", "pat");
  EXPECT_EQ(UserNameFromEnvironment(), "pat");
  // With USERNAME cleared, USER supplies the name; with both cleared the result is empty text.
  env.Set("USERNAME", nullptr);
  env.Set("USER", "lee");
  EXPECT_EQ(UserNameFromEnvironment(), "lee");
  env.Set("USER", nullptr);
  EXPECT_EQ(UserNameFromEnvironment(), "");
}

// bak is set up first yet ends at index 1, behind pat. The checks by index depend on that order.
PatDirType TwoKinds() {
  PatDirType dir;
  dir.Setup(PatternsFolderName, "Open", "Save", PatExtType{"Backups", "", "bak", false}, PatDirType::ProgramData);
  dir.Setup(PatternsFolderName, "Open", "Save", PatExtType{"Patterns", "", "pat", true}, PatDirType::ProgramData);
  dir.allFilesCaption = "All";
  return dir;  // kinds: pat (enabled), bak (disabled)
}

TEST(PatDir, FindExtension) {
  PatDirType dir = TwoKinds();
  // The lookup wants the dot, ignores case and matches the whole extension, so neither a shortened
  // one nor one without its dot is found.
  ASSERT_NE(dir.FindExtension(".Pat"), nullptr);
  EXPECT_EQ(dir.FindExtension(".Pat")->extension, "pat");
  EXPECT_EQ(dir.FindExtension(".pa"), nullptr);
  EXPECT_EQ(dir.FindExtension("pat"), nullptr);
  EXPECT_EQ(dir.ExtensionName(1), "bak");
  EXPECT_EQ(dir.ExtensionAt(2), nullptr);
  EXPECT_EQ(dir.ExtensionAt(-1), nullptr);
}

TEST(PatDir, ExtensionAllowed) {
  PatDirType dir = TwoKinds();
  // With a caption for all files, index 0 stands for the enabled kinds together and the single
  // kinds move up by one: 1 is pat, 2 is bak, 3 is past the end. So bak is refused at 0 but
  // allowed at 2, although it is disabled.
  struct Case {
    int index;
    const char* ext;
    bool allowed;
  } withAll[] = {{0, ".bak", false}, {0, ".pat", true}, {0, ".PAT", true}, {1, ".pat", true},
                 {2, ".bak", true},  {3, ".pat", false}, {1, ".bak", false}, {0, ".dxf", false}};
  for (const auto& c : withAll) EXPECT_EQ(dir.ExtensionAllowed(c.index, c.ext), c.allowed) << c.index << c.ext;
  // Without the caption the extra entry is gone and the indexes match the kinds directly: 0 is
  // pat, 1 is bak, 2 is outside.
  dir.allFilesCaption = "";
  EXPECT_TRUE(dir.ExtensionAllowed(0, ".pat"));
  EXPECT_TRUE(dir.ExtensionAllowed(1, ".BAK"));
  EXPECT_FALSE(dir.ExtensionAllowed(2, ".bak"));
}

TEST(PatDir, SetupByFolderKind) {
  TempHome home;
  home.env.Set("USERNAME", "pat");
  PatDirType shared, user, designers, other;
  shared.Setup(HotkeysFolderName, "o", "s", PatExtType{"Hotkey Files", "", "key", true}, 0);
  EXPECT_EQ(shared.folder, SharedSubfolder(HotkeysFolderName));
  EXPECT_EQ(shared.tabLabel, "0");
  EXPECT_EQ(shared.collectionsRoot, "");
  user.Setup(HotkeysFolderName, "o", "s", PatExtType{"Hotkey Files", "", "key", true}, 1);
  EXPECT_EQ(user.folder, home.dir / "Documents/Sartova/Personal Files/Hotkeys/");
  EXPECT_EQ(user.tabLabel, "pat");
  // For folder kind 2 the name passed in does not decide the folder: Patterns is given, but the
  // designers folder is used.
  designers.Setup(PatternsFolderName, "o", "s", PatExtType{"Patterns", "", "pat", true}, 2);
  EXPECT_EQ(designers.folder, SharedSubfolder(DesignersFolderName));
  EXPECT_EQ(designers.tabLabel, CollectionsFolderName);
  EXPECT_EQ(designers.collectionsRoot, designers.folder);
  // A folder kind that is not recognised leaves the folder as it was, while the name, caption and
  // kinds are still filled in.
  other.folder = "/keep/";
  other.Setup(PatternsFolderName, "o", "s", PatExtType{"Patterns", "", "pat", true}, 7);
  EXPECT_EQ(other.folder, "/keep/");
  EXPECT_EQ(other.name, PatternsFolderName);
  EXPECT_EQ(other.openCaption, "o");
  EXPECT_EQ(other.kinds.size(), 1u);
}

TEST(RunCalculator, StartsAnInstalledCalculatorOnlyAndSaysWhetherItDid) {
  TempDir dir;
  ScopedEnv env;
  // No calculator on PATH: nothing is started, and the caller is told.
  env.Set("PATH", dir.path().c_str());
  EXPECT_FALSE(RunCalculator());

  // The script writes its argument count here, so one file shows both that it ran and how it was
  // called.
  std::string marker = dir / "ran";
  Spit(dir / "bin/gnome-calculator", "#!/bin/sh\necho \"$#\" > '" + marker + "'\n");
  chmod((dir / "bin/gnome-calculator").c_str(), 0755);
  // The search has to get past a relative entry and a folder without a calculator before it
  // reaches bin.
  env.Set("PATH", ("relative:" + dir.path() + ":" + dir.path() + "/bin").c_str());
  EXPECT_TRUE(RunCalculator());
  // The script runs as a separate process and may finish after the call returns, so this waits up
  // to 500 times 10 ms, about 5 seconds. An empty marker counts as not ready, because the shell
  // creates the file before echo fills it.
  for (int i = 0; i < 500 && Slurp(marker).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(Slurp(marker), "0\n");  // started without arguments

  // One that cannot be started (no program inside) gives way to the next one found.
  std::filesystem::remove(marker);
  Spit(dir / "bin/gnome-calculator", "\x01\x02 no program\n");
  Spit(dir / "bin/xcalc", "#!/bin/sh\necho xcalc > '" + marker + "'\n");
  chmod((dir / "bin/xcalc").c_str(), 0755);
  EXPECT_TRUE(RunCalculator());
  // The marker was removed above, so output from the first run cannot end this wait early.
  for (int i = 0; i < 500 && Slurp(marker).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(Slurp(marker), "xcalc\n");
  std::filesystem::remove(dir / "bin/xcalc");
  // A matching name is still on PATH, but it cannot be started, so finding a file alone does not
  // count as success.
  EXPECT_FALSE(RunCalculator());
  EXPECT_EQ(CalculatorProgramNames(), "gnome-calculator, kcalc, galculator, mate-calc or xcalc");
}

}  // namespace
