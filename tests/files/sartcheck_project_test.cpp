// sartcheck drive with the project verbs: a project loaded, saved and turned into a macro,
// and that macro replayed from a run file on an empty drawing with a recorded measurement.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "files/journaled.h"

namespace {

// Runs the sartcheck program as a separate process on short scripts and judges it by exit code,
// printed output and the files it leaves. Each test first writes its input files into the
// fixture's folder, then calls Drive, which works inside that folder, so scripts can use bare file
// names. Files stay between Drive calls of one test, but program state does not.
class SartcheckProject : public ::testing::Test {
 protected:
  void SetUp() override {
    exe_ = std::string(SART_BINARY_DIR) + "/tools/sartcheck";
    if (!std::filesystem::exists(exe_)) GTEST_SKIP() << "no sartcheck";
  }
  // Overwrites script.txt and out.txt on each call, so check the returned text before driving
  // again. Standard error is merged into it.
  std::string Drive(const std::string& script, int& code) {
    WriteAll(folder.File("script.txt"), script);
    const std::string command =
        "cd " + folder.File("") + " && timeout 30 " + exe_ + " drive script.txt > out.txt 2>&1";
    const int status = std::system(command.c_str());
    // A run stopped by timeout after 30 seconds gives 124, not -1; -1 means the shell itself did
    // not exit normally.
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ReadAll(folder.File("out.txt"));
  }

  std::string exe_;
  TempFolder folder;
};

const char* const Rectangle =
    "main()\n{\n  object o;\n  point p;\n  o = newobject(\"POLY\", \"USELAYERCOLOR\", \"NONE\", \"SOLID_LINE\", 4, 0);\n"
    "  p = addpoint(0, 0, \"LINE\");\n  p = addpoint(4, 0, \"LINE\");\n  p = addpoint(4, 2, \"LINE\");\n"
    "  p = addpoint(0, 2, \"LINE\");\n}\n";

// Keep this text exactly as project-save lays it out, because the test compares the saved copy
// byte for byte.
const char* const Project =
    "<Header>Vest</Header>\n<Align>0</Align>\n<ResizeType>3</ResizeType>\n<HorzCaption>Chest</HorzCaption>\n"
    "<VertCaption></VertCaption>\n<HorzPict></HorzPict>\n<VertPict></VertPict>\n"
    "<Item>\n  <Title>Body</Title>\n  <Layer>4</Layer>\n  <OptionPict></OptionPict>\n  <ObjectName></ObjectName>\n"
    "</Item>\n";

TEST_F(SartcheckProject, MacroOfAProjectReplaysResizedByTheRecordedMeasure) {
  WriteAll(folder.File("rect.pat"), Rectangle);
  WriteAll(folder.File("vest.mif"), Project);
  int code = -1;
  std::string out = Drive("load rect.pat\nproject-load vest.mif\nproject-save again.mif\nresize-macro vest.mac\n", code);
  ASSERT_EQ(code, 0) << out;
  EXPECT_EQ(out.find("error:"), std::string::npos) << out;
  EXPECT_EQ(ReadAll(folder.File("again.mif")), Project);
  ASSERT_TRUE(std::filesystem::exists(folder.File("vest.mac"))) << out;

  // One option: no choice is asked; the measurement 5 comes from the record.
  WriteAll(folder.File("run.yaml"),
           "- Command: Macro\n  Inputs: \n  - Type: Macro File\n    FileName: vest.mac\n"
           "  - Type: Macro Measure\n    Value: \n    - 5\n");
  // A new process: the rectangle loaded before is gone, so the outline can only come from
  // vest.mac.
  out = Drive("replay run.yaml\nyaml out.yaml\n", code);
  ASSERT_EQ(code, 0) << out;
  EXPECT_EQ(out.find("unanswered"), std::string::npos) << out;
  // The rectangle is 4 wide and 2 high; measure 5 scales both directions by 5/4, giving 5 by 2.5.
  // The Python code sits in shell single quotes, so it must use only double quotes.
  const std::string check = "cd " + folder.File("") +
                            " && /usr/bin/python3 -c 'import yaml\n"
                            "objs = yaml.safe_load(open(\"out.yaml\"))[\"Objects\"]\n"
                            "pts = [[(p[\"X\"], p[\"Y\"]) for p in o[\"Points\"]] for o in objs]\n"
                            "assert pts == [[(0, 0), (5, 0), (5, 2.5), (0, 2.5)]], pts'";
  EXPECT_EQ(std::system(check.c_str()), 0) << ReadAll(folder.File("out.yaml"));
}

TEST_F(SartcheckProject, BadProjectAndUnwritableMacroAreReported) {
  WriteAll(folder.File("bad.mif"), "<Item><Layer>x</Layer></Item>\n");
  // A plain file used as a folder name makes the macro path impossible to create, even for root.
  WriteAll(folder.File("blocker"), "x");
  int code = -1;
  const std::string out =
      Drive("project-load bad.mif\nproject-save empty.mif\nresize-macro blocker/v.mac\nproject-load\n", code);
  EXPECT_EQ(code, 1) << out;
  EXPECT_NE(out.find("error: \"bad.mif\": \"Layer\""), std::string::npos) << out;
  EXPECT_NE(out.find("error: Can not write to file \"blocker/v.mac\""), std::string::npos) << out;
  EXPECT_NE(out.find("drive: line 4: project-load: expected a file name"), std::string::npos) << out;
  // The rejected project must leave no item behind for the save that follows it.
  EXPECT_EQ(ReadAll(folder.File("empty.mif")).find("<Item>"), std::string::npos);
}

}  // namespace
