// sartcheck drive with settings files, hot-key files and the menu verbs.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string Stem() {
  return ::testing::TempDir() + "/drive_settings_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs sartcheck drive on a script with extra arguments; the standard output, or "exit N".
std::string Drive(const std::string& script, const std::string& args = std::string()) {
  const std::string scriptPath = Stem() + ".txt";
  WriteBytes(scriptPath, script);
  const std::string cmd = std::string(SART_BINARY_DIR) + "/tools/sartcheck drive " + scriptPath + " " + args +
                          " 2>" + Stem() + ".err";
  std::string out;
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return "no pipe";
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  const int status = pclose(pipe);
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Every run starts with the banner line and "Command :"; what follows is the script's.
  for (int line = 0; line < 2 && code == 0; ++line) out.erase(0, out.find('\n') + 1);
  return code == 0 ? out : "exit " + std::to_string(code) + ": " + ReadBytes(Stem() + ".err");
}

TEST(DriveSettings, GetGivesInchesOfAMetricStore) {
  const std::string cfg = Stem() + ".cfg";
  WriteBytes(cfg, "SARTOVA:\n  Units: 4\n  SnapDistance: 5.08\n  GridOn: 0.5\n");
  EXPECT_EQ(Drive("get SnapDistance\nget GridOn\nget MarkerHeight\n", "--settings " + cfg),
            "@ SnapDistance 2\n@ GridOn 1\n@ MarkerHeight 36\n");
  // set applies a key as the readers do.
  EXPECT_EQ(Drive("set BoltWidth 0\nget BoltWidth\nset SnapType 3\ndump\n", "--settings " + cfg)
                .find("@ BoltWidth 36\n@ started 1"),
            0u);
  EXPECT_NE(Drive("set MarkerFabric Raw silk\nget MarkerFabric\n").find("@ MarkerFabric Raw silk"),
            std::string::npos);
  EXPECT_EQ(Drive("get NoSuchKey\n").substr(0, 6), "exit 1");
  EXPECT_EQ(Drive("set GridScale wide\n").substr(0, 6), "exit 1");
}

// A settings file that a YAML tool saved in forms of its own reads as YAML reads it; one that
// YAML cannot read, or that holds a form no version wrote, stops the start with its line named
// and stays as it was.
TEST(DriveSettings, SettingsFilesOfOtherTools) {
  const std::string cfg = Stem() + ".cfg";
  for (const char* text : {"\"SARTOVA\":\n  \"Units\": !!int \"4\"\n  \"SnapDistance\": !!float \"5.08\"\n",
                           "SARTOVA: {Units: 4, SnapDistance: 5.08}\n", "SARTOVA:\n    Units: 4\n    SnapDistance: 5.08\n",
                           "base: &b {Units: 4, SnapDistance: 1}\nSARTOVA: {<<: *b, SnapDistance: 5.08}\n"}) {
    WriteBytes(cfg, text);
    EXPECT_EQ(Drive("get SnapDistance\n", "--settings " + cfg), "@ SnapDistance 2\n") << text;
  }
  const struct {
    const char* text;
    const char* where;
  } broken[] = {
      {"SARTOVA: {Units: 4,\n  SnapDistance: 5.08\n", "line 3, column 1: "},
      {"SARTOVA:\n  Units: *u\n", "line 2, column 10: the alias *u has no anchor"},
      {"SARTOVA:\n  Folder: \"C:\\dir\"\n  Units: &u 4\n  GridOn: *u\n", "line 2, column 14: found unknown escape character"},
      {"SARTOVA:\n  Units: 4\n---\nSARTOVA:\n  Units: 1\n", "line 3, column 1: a second document is not read"},
  };
  for (const auto& b : broken) {
    WriteBytes(cfg, b.text);
    const std::string run = Drive("get SnapDistance\n", "--settings " + cfg);
    EXPECT_EQ(run.substr(0, 6), "exit 1") << run;
    EXPECT_NE(run.find("cannot read the settings file " + cfg + ": " + b.where), std::string::npos) << run;
    EXPECT_EQ(ReadBytes(cfg), b.text);
  }
}

TEST(DriveSettings, HotKeysLoadShowAndSave) {
  const std::string a = Stem() + "_A.key", b = Stem() + "_B.key";
  WriteBytes(a, "Save &As...\tShift+Ctrl+S\r\n");
  std::remove(b.c_str());
  EXPECT_EQ(Drive("hotkeys load " + a + "\nmenu SaveAs\nhotkeys save " + b + "\n"),
            "@ menu SaveAs\tSave &As...\tShift+Ctrl+S\t1\t1\t0\n");
  EXPECT_EQ(ReadBytes(b), "Save &As...\tShift+Ctrl+S\r\n\r\n");
  // Default shortcuts click their item; an unknown key text is an error.
  EXPECT_EQ(Drive("key F4\n").substr(0, 11), "ToggleGrid\n");
  EXPECT_EQ(Drive("key Ctrl+Q\n"), "");  // no item carries it
  EXPECT_EQ(Drive("key Ctrl+Nope\n").substr(0, 6), "exit 1");
}

// A fresh user (no personal files yet) gets the copy of the start-up hot keys and, at exit,
// the user's own hot-key file, each in a "Hotkeys" folder made for it.
TEST(DriveSettings, AFreshUserGetsBothHotKeyFiles) {
  const std::string docs = Stem() + "_docs";
  std::filesystem::remove_all(docs);
  const std::string cmd = "XDG_DOCUMENTS_DIR='" + docs + "' " + std::string(SART_BINARY_DIR) +
                          "/tools/sartcheck drive - <<< exit > /dev/null 2>&1";
  ASSERT_EQ(std::system(("bash -c \"" + cmd + "\"").c_str()), 0);
  const std::string folder = docs + "/Sartova/Personal Files/Hotkeys/";
  const std::string original = ReadBytes(folder + "OriginalHotKeys.key");
  EXPECT_NE(original.find("\tF4\r\n"), std::string::npos) << original;
  EXPECT_EQ(ReadBytes(folder + "HotKeys.key"), original);
}

// Whole-number keys beyond the int range count as absent, as a text that is no number does:
// the run takes their defaults and writes those back at exit.
TEST(DriveSettings, NumbersBeyondTheIntRangeReadAsAbsent) {
  const std::string cfg = Stem() + ".cfg";
  WriteBytes(cfg, "SARTOVA:\n  Units: 1e308\n  Panel_ModePanelVis: 1e300\n  DigitMode0: -1e300\n  DxfMode: 1e30\n"
                  "  Buttons_ButtonAddArrowButtonSortOrder: -1e300\n");
  const std::string out = Drive("get Units\nget DxfMode\nexit\n", "--settings " + cfg);
  EXPECT_NE(out.find("@ Units -1\n@ DxfMode 0\n"), std::string::npos) << out;
  const std::string saved = ReadBytes(cfg);
  for (const char* line : {"  Units: -1\n", "  Panel_ModePanelVis: 1\n", "  DigitMode0: 0\n", "  DxfMode: 0\n",
                           "  Buttons_ButtonAddArrowButtonSortOrder: 188\n"})
    EXPECT_NE(saved.find(line), std::string::npos) << line << saved;
}

// YAML's flag words where a setting takes a number read as YAML reads them (1 and 0), and those
// that the run writes back are saved as those numbers (a false word once read as absent, and its
// default was saved over the user's choice); the others are kept as they are. A text in the form
// of a number with an exponent is saved back as the text it is (it once came back as "1.0e+3").
// The second start reads what the first saved.
TEST(DriveSettings, FlagWordsAndNumberLikeTextsKeepTheUsersChoiceOverTwoStarts) {
  const std::string cfg = Stem() + ".cfg";
  WriteBytes(cfg, "SARTOVA:\n  Units: 1\n  ArrowsOn: false\n  TipOfTheDay: no\n  ShowIconPane: Off\n  GridOn: YES\n"
                  "  DxfMode: True\n  MarkerNote1: 1e3\n  MarkerNote2: 2E5\n");
  const std::string gets = "get ArrowsOn\nget TipOfTheDay\nget ShowIconPane\nget GridOn\nget DxfMode\n"
                           "get MarkerNote0\nget MarkerNote1\nget MarkerNote2\n";
  const std::string expected = "@ ArrowsOn 0\n@ TipOfTheDay 0\n@ ShowIconPane 0\n@ GridOn 1\n@ DxfMode 1\n"
                               "@ MarkerNote0 3e4\n@ MarkerNote1 1e3\n@ MarkerNote2 2E5\n";
  EXPECT_EQ(Drive("set MarkerNote0 3e4\n" + gets + "exit\n", "--settings " + cfg), expected);
  const std::string saved = ReadBytes(cfg);
  for (const char* line : {"  ArrowsOn: 0\n", "  TipOfTheDay: 0\n", "  ShowIconPane: \"Off\"\n", "  GridOn: \"YES\"\n",
                           "  DxfMode: 1\n", "  MarkerNote0: \"3e4\"\n", "  MarkerNote1: \"1e3\"\n",
                           "  MarkerNote2: \"2E5\"\n"})
    EXPECT_NE(saved.find(line), std::string::npos) << line << saved;
  EXPECT_EQ(Drive(gets + "exit\n", "--settings " + cfg), expected);
  EXPECT_EQ(ReadBytes(cfg), saved);
}

// A settings file in an encoding YAML does not read (UTF-16 without its byte-order mark, UTF-32)
// stops the start with the reason and stays as it is (read line by line, it once gave the
// defaults, which were saved over it); in UTF-16 with its mark it reads.
TEST(DriveSettings, FilesInAnEncodingYamlDoesNotReadStayAsTheyAre) {
  const std::string cfg = Stem() + ".cfg";
  const std::string text = "SARTOVA:\n  Units: 4\n  MarkerFabric: silk\n";
  auto wide = [&text](int width, bool little) {
    std::string out;
    for (char c : text) {
      std::string unit(static_cast<std::size_t>(width), '\0');
      unit[little ? 0 : unit.size() - 1] = c;
      out += unit;
    }
    return out;
  };
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;  // empty: the file reads
  } cases[] = {
      {"UTF-16LE", wide(2, true), "line 1, column 2: a NUL byte: the file is in an encoding YAML does not read"},
      {"UTF-16BE", wide(2, false), "line 1, column 1: a NUL byte"},
      {"UTF-32LE with its mark", std::string("\xFF\xFE\0\0", 4) + wide(4, true), "it is in UTF-32"},
      {"UTF-16LE with its mark", "\xFF\xFE" + wide(2, true), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(cfg, c.bytes);
    const std::string run = Drive("get MarkerFabric\nexit\n", "--settings " + cfg);
    if (*c.reason) {
      EXPECT_EQ(run.substr(0, 6), "exit 1") << run;
      EXPECT_NE(run.find("cannot read the settings file " + cfg + ": " + c.reason), std::string::npos) << run;
      EXPECT_EQ(ReadBytes(cfg), c.bytes);
    } else {
      EXPECT_EQ(run, "@ MarkerFabric silk\n");
      EXPECT_NE(ReadBytes(cfg).find("  MarkerFabric: silk\n"), std::string::npos) << ReadBytes(cfg);
    }
  }
}

}  // namespace
