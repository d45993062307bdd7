// A macro that never asks for anything runs on its thread until Esc, or closing the window,
// stops it at its next interpreter step with the cancel error of a dialog.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "builtins/builtins.h"
#include "core/drive.h"
#include "core/macrocommands.h"
#include "core/systemimp.h"
#include "macro/macrointerface.h"
#include "macro/macroserve.h"
#include "model/drawing.h"

namespace {

namespace fs = std::filesystem;

class MacroStop : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallBuiltins();
    folder_ = fs::temp_directory_path() / ("macro_stop_" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    std::ofstream(folder_ / "loop.mac") << "main() {\n  newobject(\"poly\");\n  addpoint(1, 2, \"line\");\n"
                                           "  addpoint(3, 4, \"open\");\n  refresh_drawing();\n  while (1) {\n  }\n}\n";
    AddMacroCommands(run_.Modules().basic);
    std::string error;
    ASSERT_TRUE(run_.Start(DriveOptions{}, error)) << error;
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Starts the looping file under "DebugMacro", serves the redraw it asks for once its piece
  // is drawn, and lets the thread loop for a while.
  void StartLoop() {
    SetPendingMacroFile(AnsiString((folder_ / "loop.mac").string()));
    run_.System().RunCommand("DebugMacro", false);
    SetPendingMacroFile(AnsiString());
    MacroInterface& rec = TheMacroInterface();
    ASSERT_TRUE(rec.RunActive());
    ASSERT_EQ(rec.WaitForRequest(std::chrono::seconds(20)), kWaitRefresh);
    ServeMacroRequest(run_.Session().Dialogs(), run_.Session().Forms());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(rec.WaitKind(), kWaitNone) << "the macro loops without asking";
  }
  std::string Output() {
    run_.Session().Finish();
    std::string text;
    for (const std::string& line : run_.Session().Output().Lines()) text += line + "\n";
    return text;
  }

  fs::path folder_;
  std::ostringstream out_;
  DriveRun run_{out_};
};

TEST_F(MacroStop, EscapeStopsTheRunAtItsNextStep) {
  StartLoop();
  MacroInterface& rec = TheMacroInterface();
  run_.System().Escape();
  EXPECT_EQ(rec.WaitForRequest(std::chrono::seconds(20)), kWaitRunEnded);
  ServeMacroRequest(run_.Session().Dialogs(), run_.Session().Forms());
  rec.JoinThread();
  EXPECT_FALSE(rec.RunActive());
  EXPECT_TRUE(run_.System().CommandStack.empty());
  EXPECT_NE(Output().find("error: Macro Parsing Error: User Cancel\n"), std::string::npos);
  // What the macro drew before the loop stays, as after any cancelled macro.
  EXPECT_EQ(CurrentDrawing()->ObjectCount(), 1);
  EXPECT_FALSE(run_.System().MacroLoading);
}

TEST_F(MacroStop, ClosingTheWindowStopsTheRunThenAsksToSave) {
  StartLoop();
  Answer no;
  no.kind = Answer::No;
  run_.Session().Answers().Push(no);
  std::string error;
  ASSERT_TRUE(run_.Exit(error)) << error;
  EXPECT_TRUE(run_.Closed());
  EXPECT_FALSE(TheMacroInterface().RunActive());
  const std::string out = Output();
  const std::size_t stopped = out.find("error: Macro Parsing Error: User Cancel\n");
  const std::size_t asked = out.find("question: Save File");
  ASSERT_NE(stopped, std::string::npos) << out;
  ASSERT_NE(asked, std::string::npos) << out;
  EXPECT_LT(stopped, asked);
}

}  // namespace
