// sartcheck commands: the command list and one command's prompts and events.
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Runs sartcheck commands with the arguments; returns stdout and sets the exit code.
std::string RunCommands(const std::string& args, int& code) {
  const std::string exe = std::string(SART_BINARY_DIR) + "/tools/sartcheck";
  // A fatal ASSERT needs a void function, so a missing binary is recorded here and the run goes
  // on.
  EXPECT_TRUE(std::filesystem::exists(exe)) << "build the sartcheck target";
  std::string out;
  // The shell splits args into words; stderr is dropped so that only stdout is compared.
  FILE* pipe = popen((exe + " commands " + args + " 2>/dev/null").c_str(), "r");
  // code keeps the caller's value here, so a test that starts it at -1 cannot take a failed start
  // for exit 0.
  if (pipe == nullptr) return out;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  // pclose waits for the child and returns a wait status, not the exit code: on Linux exit 1
  // arrives as 256 and is unpacked below. A child ended by a signal gives -1.
  const int status = pclose(pipe);
  code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

// A final newline adds no empty line, and empty text gives no lines at all.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(SartcheckCommands, ListsEveryCommandInRegistrationOrder) {
  int code = -1;
  const std::vector<std::string> lines = Lines(RunCommands("", code));
  EXPECT_EQ(code, 0);
  // Fatal, because front and back of an empty vector are undefined.
  ASSERT_EQ(lines.size(), 161u);
  EXPECT_EQ(lines.front(), "TBasicFunctions New fDone flags=RefreshWhenDone help=51010 built=yes");
  EXPECT_EQ(lines.back(),
            "TMarkerFunctions NoPlaid fSel options=fHideNoPlaid sel=fSelectOneMarkerPiece "
            "flags=ChangedWhenDone,Repeat help=59100 built=yes");
  // Every field, gaps left out.
  const std::string facing =
      "THomeFunctions Facing rSelSel options=fHideNoObj,fHideNoPoly,fSelNoXarcCorner "
      "sel=fSelectSegment,fSelectSegment,fSelectSegment flags=RefreshWhenDone,ChangedWhenDone,"
      "Repeat help=52160 built=";
  // Nothing stands between fDone and built=, which shows that empty fields are skipped; the value
  // after built= is not checked.
  const std::string none = "TBasicFunctions None fDone built=";
  int facingLines = 0, noneLines = 0, gradeLines = 0;
  for (const std::string& l : lines) {
    facingLines += l.starts_with(facing);
    noneLines += l.starts_with(none);
    // The spaces keep out longer names that merely contain Grade.
    gradeLines += l.find(" Grade ") != std::string::npos;
  }
  EXPECT_EQ(facingLines, 1);
  EXPECT_EQ(noneLines, 1);
  EXPECT_EQ(gradeLines, 1);
}

TEST(SartcheckCommands, OneCommandWithItsPromptsAndEvents) {
  int code = -1;
  EXPECT_EQ(RunCommands("Text", code),
            "THomeFunctions Text fMove sel=fSelectObj flags=RefreshWhenDone,ChangedWhenDone,Repeat "
            "help=31110 tag=1 built=yes\n"
            "MovingOnePrompt: Select a point :\n"
            "OnStart: TextStart\n"
            "OnSelOne: ChangeFontSelOne\n"
            "OnInputOne: TextInputOne\n");
  EXPECT_EQ(code, 0);
  // The lower-case name finds IdObject, so the lookup ignores case here; format placeholders and
  // trailing spaces are expected unchanged.
  EXPECT_EQ(RunCommands("idobject", code),
            "THomeFunctions IdObject fDone options=fHideNoObj sel=fSelectOneObj "
            "flags=RefreshWhenDone,Repeat help=55070 built=yes\n"
            "SelOnePrompt: Select object to identify :\n"
            "Prompts[0]: Type %s starts at (%lf,%lf), %d points \n"
            "Prompts[1]: Layer: %s (%d) Color: %s (%d) Name: %s\n"
            "Prompts[2]:  Text[%d]=%s \n"
            "Prompts[3]:  Fill: %s (%d) \n"
            "OnStart: IdObjectStart\n");
  EXPECT_EQ(code, 0);
  // The run before left code at 0, so the 1 must come from this one.
  EXPECT_EQ(RunCommands("NoSuchCommand", code), "");
  EXPECT_EQ(code, 1);
}

}  // namespace
