// sartcheck drive with the view verbs, the call verb, the translation file and the dump of
// the translation texts.
#include <gtest/gtest.h>

#include "program_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

struct DriveOutput {
  int code = -1;
  std::string out;
  std::string err;
};

// Runs sartcheck drive on a script in a folder of its own, with that folder as the documents
// folder; args are appended ("{dir}" stands for the folder).
DriveOutput DriveIn(const std::filesystem::path& dir, const std::string& script, std::string args = {},
                    int timeoutSeconds = 0) {
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "script.txt") << script;
  for (std::size_t at = args.find("{dir}"); at != std::string::npos; at = args.find("{dir}"))
    args.replace(at, 5, dir.string());
  const std::string limit = timeoutSeconds > 0 ? "timeout " + std::to_string(timeoutSeconds) + " " : "";
  const std::string cmd = "XDG_DOCUMENTS_DIR='" + (dir / "docs").string() + "' " + limit + SART_BINARY_DIR +
                          "/tools/sartcheck drive '" + (dir / "script.txt").string() + "' " + args + " 2>'" +
                          (dir / "err.txt").string() + "'";
  DriveOutput r;
  const sarttest::ProgramOutput run = sarttest::RunProgram(cmd);
  r.code = run.code;
  r.out = run.out;
  std::ifstream in(dir / "err.txt");
  r.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return r;
}

std::filesystem::path Folder() {
  return std::filesystem::path(::testing::TempDir()) /
         ("drive_view_" + std::to_string(::getpid()) + "_" +
          ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

TEST(DriveView, ScreenViewCallAndDump) {
  struct Case {
    const char* script;
    std::vector<const char*> lines;
  };
  const Case cases[] = {
      {"screen 640 480\nview 2 1 8\ncall ZoomIn\ndump\n",
       {"Zoom In -", "@ view 8.666667 6 9.6", "@ screen 640 480", "@ yardage 0.00 yards", "@ iconlist 7"}},
      {"screen 640 480\nview 2 1 8\ncall Pan 1\ncall Pan 7\ndump\n", {"@ view 2 11 8"}},
      {"call ZoomIn\ncall ZoomOut\ndump\n", {"@ view 0 0 14.3"}},
      {"set Units 3\ncall IsMetric\ncall ToDisplayUnits 1 0\ncall GetUnits\n",
       {"@ result 1", "@ result 2.54", "@ result 3"}},
      {"answer pick 3\ncall ChooseNotchType\nanswer cancel\ncall ChooseUnits\ncall SelectSnapMode\n",
       {"@ result 4", "@ result 0", "unanswered: list", "Snap OFF* -"}},
      {"call SnapToOrtho\nmove 1 1\ndump\n", {"@ snap 5", "@ snapped 1 0", "@ cursor  1.00, 0.00 in \n"}},
  };
  for (const Case& c : cases) {
    const DriveOutput r = DriveIn(Folder(), c.script);
    ASSERT_EQ(r.code, 0) << c.script << r.err;
    for (const char* line : c.lines) {
      EXPECT_NE(r.out.find(line), std::string::npos) << c.script << "\nmissing: " << line << "\n" << r.out;
    }
  }
}

TEST(DriveView, LinesThatCannotBeCarriedOut) {
  for (const char* script : {"screen 0 10\n", "screen 640\n", "view 1 2\n", "view 1 2 0\n", "view 1 2 x\n",
                             "call\n", "call Nothing\n", "call Pan\n", "call Pan 1 2\n", "call Zoom many\n"}) {
    const DriveOutput r = DriveIn(Folder(), script);
    EXPECT_EQ(r.code, 1) << script;
    EXPECT_NE(r.err.find("line 1: "), std::string::npos) << script << r.err;
  }
}

// The view of a run's last dump line "@ view X Y PPI"; false without one.
bool LastView(const std::string& out, double& x, double& y, double& scale) {
  const std::size_t at = out.rfind("@ view ");
  if (at == std::string::npos) return false;
  std::istringstream in(out.substr(at + 7));
  return static_cast<bool>(in >> x >> y >> scale);
}

// Far from the origin and at the zoom range's ends every step ends (a hang is the timeout's
// code 124) without an overflow (the sanitizers end the run), and the view stays one that can
// be drawn and zoomed again.
TEST(DriveView, FarViewsAndExtremeZoomsEndAndStayUsable) {
  const std::filesystem::path dir = Folder();
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "far.mac") << "main() {\n  grid(\"ON\");\n  origin(1e20, 0);\n}\n";
  std::ofstream(dir / "scale.mac") << "main() {\n  scale(0);\n  origin(1e20, 0);\n  scale(-4);\n}\n";
  const std::string mac = (dir / "far.mac").string(), scaleMac = (dir / "scale.mac").string();
  struct Case {
    const char* name;
    std::string script;
    const char* probe;  // a zoom that brings the scale back where the dump prints its digits
    double minScale, maxScale;  // the scale after the probe lies between
  };
  const Case cases[] = {
      {"snap grid at 1e20", "macro " + mac + "\nkey Ctrl+F2\npaint\n", "1", 14.3, 14.3},
      {"grid on, then far", "call SnapToGrid\nview 1e300 -1e300 14.3\npaint\ncall Pan 3\npaint\n", "1", 14.3, 14.3},
      // 600 pixels over 1e300 inches, then zoomed in by 1e300: 600 pixels an inch.
      {"zoom window to 1e300", "cmd Zoom\nclick -0.46 2.027\nclick 24.35 1e300\npaint\n", "1e300", 599, 601},
      {"zoom window back", "cmd Zoom\nclick -1e300 -1e300\nclick 1e300 1e300\ncmd Zoom\nclick 0 0\nclick 1 1\n", "1",
       599, 601},
      {"zoom in to the end", "call SnapToGrid\ncall Zoom 1e300\ncall Zoom 1e300\npaint\ncall ZoomOut\n", "1e-300",
       14.3 / 1.2 - 0.01, 14.3 / 1.2 + 0.01},
      {"zoom out to the end", "call SnapToGrid\ncall SetZoomFactor 1e-300\ncall ZoomAtCursor 1e-300\npaint\n", "1e300",
       14.29, 14.31},
      {"macro scales", "macro " + scaleMac + "\ncall SnapToGrid\npaint\n", "1", 14.3, 14.3},
      {"typed extremes", "view 0 0 1e-305\ncall SetViewScale 1e305\ncall SetViewOriginX 1e305\npaint\n", "1e-300",
       14.29, 14.31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DriveOutput r = DriveIn(dir, c.script + "call Zoom " + c.probe + "\ndump\n", "", 120);
    ASSERT_EQ(r.code, 0) << r.err;
    double x = NAN, y = NAN, scale = NAN;
    ASSERT_TRUE(LastView(r.out, x, y, scale)) << r.out;
    EXPECT_TRUE(std::isfinite(x) && std::isfinite(y)) << r.out;
    EXPECT_GE(scale, c.minScale) << r.out;
    EXPECT_LE(scale, c.maxScale) << r.out;
    // Drafting goes on at that view, and a zoom to everything brings the new line into view.
    const DriveOutput after =
        DriveIn(dir, c.script + "call SnapOff\ncmd Line\nclick 0 0\nclick 3 4\ncall ZoomToAll\npaint\ndump\n", "", 120);
    ASSERT_EQ(after.code, 0) << after.err;
    ASSERT_TRUE(LastView(after.out, x, y, scale)) << after.out;
    EXPECT_NEAR(scale, 600 / 4.4, 1e-5) << after.out;  // 4 inches and a tenth in 600 pixels
    EXPECT_NEAR(x + 400 / scale, 1.5, 1e-5) << after.out;  // centred on the line
    EXPECT_NEAR(y + 300 / scale, 2, 1e-5) << after.out;
  }
}

// The output after the start banner line.
std::string WithoutBanner(const std::string& out) {
  if (out.rfind("Sartova ", 0) != 0) return out;
  const std::size_t end = out.find('\n');
  return end == std::string::npos ? std::string() : out.substr(end + 1);
}

TEST(DriveView, TranslationFileFromTheDataFolder) {
  const std::filesystem::path dir = Folder();
  std::filesystem::create_directories(dir / "data");
  std::ofstream(dir / "data" / "trans.lan", std::ios::binary)
      << "BeingPrompt\r\nUnknown Function::Funktion unbekannt\r\nEndPrompt\r\n";
  const DriveOutput r = DriveIn(dir, "type xyz\nkey Enter\n", "--data '{dir}/data'");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(WithoutBanner(r.out), "Command : xyz\nFunktion unbekannt\nCommand :\n");
  // Menu captions of the main menu and the pop-ups come from the menu section.
  std::ofstream(dir / "data" / "trans.lan", std::ios::binary | std::ios::app)
      << "BeginMenu\r\nSnapMode::&Fangmodus...\r\nPolyCancel::&Abbrechen\r\nEndMenu\r\n";
  const DriveOutput menus = DriveIn(dir, "menu SnapMode\nmenu PolyCancel\n", "--data '{dir}/data'");
  ASSERT_EQ(menus.code, 0) << menus.err;
  EXPECT_NE(menus.out.find("&Fangmodus..."), std::string::npos) << menus.out;
  EXPECT_NE(menus.out.find("&Abbrechen"), std::string::npos) << menus.out;
  // No file: nothing happens.
  const DriveOutput english = DriveIn(dir, "type xyz\nkey Enter\n", "--data '{dir}/none'");
  EXPECT_EQ(WithoutBanner(english.out), "Command : xyz\nUnknown Function\nCommand :\n");
}

TEST(DriveView, DumpTextWritesEveryTextThatReadsBackUnchanged) {
  const std::filesystem::path dir = Folder();
  const DriveOutput r = DriveIn(dir, "cmd DumpText\n", "--data '{dir}/data'");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::filesystem::path dump = dir / "docs" / "Sartova" / "Personal Files" / "DumpText.txt";
  std::ifstream in(dump, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.rfind("BeingBasicPrompt\r\n", 0), 0u);
  EXPECT_NE(text.find("\r\nCommand :::Command :\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nBegin::DumpText\r\nFuncName::DumpText\r\nEnd::DumpText\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nStartForm::Form1\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nBeginMenu\r\npFile::&File\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nSnapMode::Snap &Mode...\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nPolyCancel::&Cancel\r\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 9), "EndForm\r\n");

  // Installed as the translation, the dump changes no text.
  std::filesystem::create_directories(dir / "data");
  std::filesystem::copy_file(dump, dir / "data" / "trans.lan");
  const DriveOutput again = DriveIn(dir, "type xyz\nkey Enter\ncmd DumpText\n", "--data '{dir}/data'");
  ASSERT_EQ(again.code, 0) << again.err;
  EXPECT_EQ(WithoutBanner(again.out).rfind("Command : xyz\nUnknown Function\nCommand :\n", 0), 0u) << again.out;
  std::ifstream in2(dump, std::ios::binary);
  const std::string second((std::istreambuf_iterator<char>(in2)), std::istreambuf_iterator<char>());
  // The start-up translates the snap box's items through the global table, whose lookup ignores
  // case: "GRID" takes the table's spelling "Grid". Every other text is unchanged.
  auto withoutSnapItems = [](const std::string& dumpText) {
    std::string kept;
    std::istringstream lines(dumpText);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("SnapCombo", 0) != 0) kept += line + "\n";
    return kept;
  };
  EXPECT_EQ(withoutSnapItems(second), withoutSnapItems(text));
  EXPECT_NE(second.find("\r\nSnapCombo1::Grid\r\n"), std::string::npos);
}

}  // namespace
