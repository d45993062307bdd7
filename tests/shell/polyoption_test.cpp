// The dialog service's poly-line options in a core run: the option chosen from the poly menu
// finishes the outline and is recorded in the journal as the dialog box "Poly".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "files/editorstart.h"
#include "model/drawing.h"
#include "model/object.h"
#include "qt_environment.h"
#include "shell/dialogimp.h"

namespace {

TEST(DialogImpPoly, OptionFinishesTheOutlineAndIsJournaled) {
  std::ostringstream out;
  DialogImp dialogs;
  std::vector<std::string> popups;
  dialogs.polyMenu = [&](int x, int y) {
    popups.push_back(std::to_string(x) + "," + std::to_string(y));
    dialogs.PolyOption("Done");
  };
  {
    EditorRun editor(out);
    DriveRun& run = editor.Run();
    JournalDrive& journal = editor.Journal();
    DriveOptions options;
    options.installServices = [&dialogs] { TheDialog = &dialogs; };
    std::string error;
    ASSERT_TRUE(run.Start(options, error)) << error;
    const std::string path = ShellTestFolder() + "/poly_journal.yaml";
    journal.StartJournal(path);
    ASSERT_TRUE(run.Script("set QuickMenu 0\ncmd Poly\nclick 0 0\nclick 4 0\nclick 4 3\nrclick 4 3\n", error))
        << error << out.str();
    ASSERT_EQ(popups.size(), 1u);
    const ObjectClass* piece = CurrentDrawing()->firstObject;
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->next, nullptr);
    ASSERT_TRUE(journal.Finish(error)) << error;
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Option: Done\n    Dialog: Poly\n"), std::string::npos) << text;
    TheDialog = nullptr;
  }
}

}  // namespace
