// sartcheck drive: commands used inside others (a view command, a macro run by the Macro tool
// button) and commands cancelled at once. The drawing the recording leaves is the one its
// journal replays to, byte for byte (the journal's object numbers included).
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "files/journaled.h"

namespace {

// Five closed squares, their corners at (2i, 0) ... (2i + 1, 1).
std::string Squares() {
  std::string text = "main() {\n  object o;\n  point p;\n";
  for (int i = 0; i < 5; ++i) {
    const std::string x0 = std::to_string(2 * i), x1 = std::to_string(2 * i + 1);
    text += "  o = newobject(\"poly\");\n  p = addpoint(" + x0 + ", 0, \"line\");\n  p = addpoint(" + x1 +
            ", 0, \"line\");\n  p = addpoint(" + x1 + ", 1, \"line\");\n  p = addpoint(" + x0 + ", 1, \"line\");\n";
  }
  return text + "}\n";
}

// Three more pieces, away from the squares.
const char* const kMore =
    "main() {\n  object o;\n  point p;\n"
    "  o = newobject(\"poly\");\n  p = addpoint(3, 5, \"line\");\n  p = addpoint(6, 5, \"line\");\n"
    "  p = addpoint(6, 8, \"line\");\n"
    "  o = newobject(\"poly\");\n  p = addpoint(8, 5, \"open\");\n  p = addpoint(8, 9, \"open\");\n"
    "  o = newobject(\"poly\");\n  p = addpoint(10, 5, \"line\");\n  p = addpoint(12, 5, \"line\");\n"
    "  p = addpoint(12, 7, \"line\");\n  p = addpoint(10, 7, \"line\");\n}\n";

class InnerCommandsJournal : public ::testing::Test {
 protected:
  void SetUp() override {
    exe_ = std::string(SART_BINARY_DIR) + "/tools/sartcheck";
    if (!std::filesystem::exists(exe_)) GTEST_SKIP() << "no sartcheck";
    WriteAll(folder.File("d.mac"), Squares());
    WriteAll(folder.File("more.mac"), kMore);
  }
  // Runs a drive script in the folder; its output.
  std::string Drive(const std::string& script) {
    WriteAll(folder.File("script.txt"), script);
    const std::string command =
        "cd " + folder.File("") + " && timeout 60 " + exe_ + " drive script.txt > out.txt 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadAll(folder.File("out.txt"));
    return ReadAll(folder.File("out.txt"));
  }
  // Records the script and a Quit with a journal, then replays the journal on a fresh core: the
  // drawing recorded must be the one replayed. The recorded drawing's object count.
  std::size_t RecordAndReplay(const std::string& script) {
    std::filesystem::remove(folder.File("j.yaml"));
    Drive("set QuickMenu 0\njournal j.yaml\n" + script + "dump\ncmd Quit\nyaml recorded.yaml\n");
    const std::string recorded = ReadAll(folder.File("recorded.yaml"));
    const std::string out = Drive("replay j.yaml\nyaml replayed.yaml\n");
    EXPECT_EQ(out.find("unanswered"), std::string::npos) << out;
    EXPECT_FALSE(recorded.empty());
    EXPECT_EQ(ReadAll(folder.File("replayed.yaml")), recorded) << ReadAll(folder.File("j.yaml"));
    return DocumentObjects(folder.File("recorded.yaml")).size();
  }

  std::string exe_;
  TempFolder folder;
};

// A macro run through the Macro command's button while another command waits: its pieces stay
// when that command is then cancelled (Esc), as the journal's record of the macro says. While
// the waiting command holds picks or points the run is refused; once Esc has ended it, it runs.
TEST_F(InnerCommandsJournal, MacroInsideAWaitingCommandKeepsItsPieces) {
  struct Case {
    const char* outer;
    bool givenInput;
  } cases[] = {
      {"cmd Zoom\n", false},
      {"cmd Zoom\nclick 0 0\nmove 3 3\n", true},
      {"cmd Resize\nclick 0 0\n", true},
      {"cmd QuickCut\nclick 0 0\nrclick 30 30\n", true},
      {"cmd Move\nclick 0 0\nrclick 30 30\nclick 0 0\nmove 1 4\n", true},
      {"cmd NamePoint\nclick 2 0\n", true},
      {"cmd DelVertex\nclick 2 0\n", true},
      // The arrow form, unanswered, ends AddArrow.
      {"cmd AddArrow\nclick 2 0\nrclick 30 30\n", false},
      {"cmd Text\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outer);
    const std::string again = c.givenInput ? "key Esc\nmacro more.mac\n" : "";
    EXPECT_EQ(RecordAndReplay(std::string("macro d.mac\n") + c.outer + "macro more.mac\nkey Esc\n" + again), 8u);
  }
}

// A drafting command given some input waits: a command that would end it (Erase, a macro run,
// New, Undo, Save, the layer form) is refused with a message, and the drafting command goes on to
// its end as if nothing had been asked: the same drawing, the same journal, and one Undo takes
// its work back.
TEST_F(InnerCommandsJournal, CommandPartWayKeepsItsWorkWhenAnotherIsStarted) {
  WriteAll(folder.File("piece.mac"),
           "main() {\n  object o;\n  point p;\n  o = newobject(\"poly\");\n  p = addpoint(0, 0, \"line\");\n"
           "  p = addpoint(4, 0, \"line\");\n  p = addpoint(8, 0, \"line\");\n  p = addpoint(8, 6, \"line\");\n"
           "  p = addpoint(0, 6, \"line\");\n  o = newobject(\"poly\");\n  p = addpoint(20, 0, \"line\");\n"
           "  p = addpoint(22, 0, \"line\");\n  p = addpoint(22, 2, \"line\");\n}\n");
  struct Outer {
    const char* name;
    std::string partWay, rest;
  } outers[] = {
      {"Poly", "cmd Poly\nclick 12 0\nclick 16 0\nclick 16 4\n", "answer poly Done\nrclick 16 4\n"},
      {"Dart", "cmd Dart\nclick 4 0\nrclick 40 40\n", "click 8 0\nrclick 40 40\nclick 8 6\nrclick 40 40\n"},
      {"Compass", "cmd Compass\nclick 14 10\ntype 3\nkey Enter\n", "click 17 10\nclick 14 13\n"},
      // The first stretch of the allowance is drawn; the command waits for the next end.
      {"SeamAllowance",
       "answer yes\nanswer seam 0.5 continue\ncmd SeamAllowance\nclick 0 0\nrclick 40 40\nclick 4 0\nrclick 40 40\n",
       "answer seam 0.5 open\nclick 8 0\nrclick 40 40\n"},
  };
  const char* const starts[] = {"cmd Erase\n", "macro more.mac\n", "cmd New\n",
                                "cmd Undo\n",  "cmd Layer\n",      "cmd Save\n"};
  // Records the script, then Undo; the output.
  auto record = [this](const std::string& script) {
    std::filesystem::remove(folder.File("j.yaml"));
    return Drive("set QuickMenu 0\njournal j.yaml\nmacro piece.mac\n" + script +
                 "yaml recorded.yaml\ncmd Undo\nyaml undone.yaml\ncmd Quit\n");
  };
  for (const Outer& outer : outers) {
    SCOPED_TRACE(outer.name);
    RecordAndReplay("macro piece.mac\n" + outer.partWay + outer.rest);
    record(outer.partWay + outer.rest);
    const std::string drawing = ReadAll(folder.File("recorded.yaml")), journal = ReadAll(folder.File("j.yaml"));
    EXPECT_EQ(DocumentObjects(folder.File("undone.yaml")).size(), 2u);
    for (const char* start : starts) {
      SCOPED_TRACE(start);
      const std::string out = record(outer.partWay + start + outer.rest);
      EXPECT_NE(out.find(std::string("Can not run command now: finish or cancel ") + outer.name + " first"),
                std::string::npos)
          << out;
      EXPECT_EQ(ReadAll(folder.File("recorded.yaml")), drawing);
      EXPECT_EQ(ReadAll(folder.File("j.yaml")), journal);
      EXPECT_EQ(DocumentObjects(folder.File("undone.yaml")).size(), 2u);
    }
  }
}

// A command that ends after a view command used inside it is journaled: the replay makes its
// change too, and the view command leaves no record.
TEST_F(InnerCommandsJournal, CommandFinishedAfterAViewCommandInsideIsReplayed) {
  struct Case {
    std::string script;
    std::size_t objects;
  } cases[] = {
      {"cmd Erase\nclick 0 0\ncmd ZoomAll\nclick 2 0\nrclick 30 30\n", 3},
      {"cmd Erase\nclick 0 0\ncmd ZoomPrevious\nrclick 30 30\n", 4},
      {"cmd Copy\nclick 0 0\nrclick 30 30\nclick 0 0\ncmd ZoomCenter\nclick 0 3\n", 6},
      {"cmd Copy\nclick 0 0\nrclick 30 30\ncmd MarkerReport\nclick 0 0\nclick 4 3\n", 6},
      {"cmd NamePoint\nclick 2 0\ncmd ZoomAll\nanswer entry A1\nrclick 30 30\n", 5},
      // Undo after it undoes that command, not the one before.
      {"cmd Rotate\nclick 0 0\nrclick 30 30\nclick 0 0\ncmd ZoomCenter\ntype 90\nkey Enter\ncmd Undo\n", 5},
      // A view command that answers a list leaves no record either: the second Undo undoes the
      // macro.
      {"cmd Move\nclick 0 0\nrclick 30 30\nclick 0 0\nanswer pick 0\ncmd SnapMode\nclick 0 3\ncmd Undo\ncmd Undo\n",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(RecordAndReplay("macro d.mac\n" + c.script), c.objects);
    const std::string journal = ReadAll(folder.File("j.yaml"));
    const std::string outer = c.script.substr(4, c.script.find('\n') - 4);
    EXPECT_NE(journal.find("- Command: " + outer + "\n"), std::string::npos) << journal;
    // The view command used inside has no record of its own.
    const std::size_t inner = c.script.find("\ncmd ") + 5;
    const std::string view = c.script.substr(inner, c.script.find('\n', inner) - inner);
    EXPECT_EQ(journal.find("- Command: " + view + "\n"), std::string::npos) << journal;
  }
}

// Commands that change no object, used inside a waiting command: the current colour chosen
// inside Poly (then finished, cancelled or undone) or inside Erase's picks, and the units chosen
// inside Compass, are journaled as entries of the waiting command's record and replayed there;
// the display switches and the calculator leave no record. The replay gives the recorded drawing,
// and the colour chosen is the one the objects drawn afterwards take.
TEST_F(InnerCommandsJournal, SettingsChangedInsideACommandReplayInPlace) {
  const std::string poly = "cmd Poly\nclick 20 0\nclick 24 0\n";
  const std::string rect = "cmd Rect\nclick 30 0\nclick 32 2\n";
  const struct {
    const char* what;
    std::string script;
    int coloured;  // objects of the colour chosen
    const char* inside;
  } cases[] = {
      {"Poly finished", poly + "answer color RED\ncmd SetColor\nclick 24 4\nanswer poly Done\nrclick 24 4\n" + rect, 1,
       "SetColor"},
      {"Poly cancelled", poly + "answer color RED\ncmd SetColor\nanswer poly Cancel\nrclick 24 0\n" + rect, 1,
       "SetColor"},
      {"Poly undone",
       poly + "answer color RED\ncmd SetColor\nclick 24 4\nanswer poly Done\nrclick 24 4\ncmd Undo\n" + rect, 1,
       "SetColor"},
      {"Poly empty", "cmd Poly\nanswer color RED\ncmd SetColor\nclick 20 0\nclick 24 0\nclick 24 4\n"
                     "answer poly Done\nrclick 24 4\n", 1, "SetColor"},
      {"Erase's picks", "cmd Erase\nclick 0 0\nanswer color BLUE\ncmd SetColor\nrclick 30 30\n" + rect, 1,
       "SetColor"},
      {"Compass", "cmd Compass\nclick 14 10\nanswer pick 4\ncmd Units\ntype 3\nkey Enter\nclick 17 10\nclick 14 13\n",
       0, "Units"},
      {"display switches", poly + "cmd ToggleArrowDisplay\ncmd TogglePlaidPoint\ncmd Calculator\ncmd ToggleMarkerArea\n"
                                  "cmd ShowArrowName\nclick 24 4\nanswer poly Done\nrclick 24 4\ncmd Undo\ncmd Redo\n",
       0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordAndReplay("macro d.mac\n" + c.script);
    const std::string journal = ReadAll(folder.File("j.yaml"));
    for (const char* name : {"SetColor", "Units", "ToggleArrowDisplay", "TogglePlaidPoint", "Calculator",
                             "ToggleMarkerArea", "ShowArrowName"})
      EXPECT_EQ(journal.find(std::string("- Command: ") + name + "\n"), std::string::npos) << name << journal;
    if (c.inside) {
      EXPECT_NE(journal.find(std::string("Type: Command\n    Command: ") + c.inside), std::string::npos) << journal;
    }
    EXPECT_EQ(ReadAll(folder.File("out.txt")).find("Can not run"), std::string::npos);
    // The objects in the colour chosen (the squares and what is drawn before take the default).
    Yaml doc;
    ASSERT_TRUE(doc.LoadFile(AnsiString(folder.File("recorded.yaml"))));
    pYamlNode& objects = doc.Root()->Child("Objects");
    std::map<std::string, int> colours;
    for (int i = 0; i < objects->ItemCount(); ++i) ++colours[objects->Item(i)->Child("Color")->Text().str()];
    const std::string first = objects->Item(0)->Child("Color")->Text().str();
    int others = 0;
    for (const auto& [colour, count] : colours) others += colour == first ? 0 : count;
    EXPECT_EQ(others, c.coloured) << ReadAll(folder.File("recorded.yaml"));
  }
}

// A command cancelled before any input leaves the drawing as it was, its object numbers too.
TEST_F(InnerCommandsJournal, CommandCancelledAtOnceLeavesTheNumbers) {
  EXPECT_EQ(RecordAndReplay("macro d.mac\ncmd Dart\nkey Esc\n"), 5u);
  for (const char* command : {"Dart", "Move", "Poly", "NamePoint", "Zoom"}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(RecordAndReplay(std::string("macro d.mac\ncmd Rect\nclick 20 20\nclick 22 22\ncmd ") + command +
                              "\nkey Esc\n"),
              6u);
  }
}

// A click snapped to the middle of the circle Compass shows while it waits: the step rebuilds
// that circle before the click is journaled, and the journal names the segment as it was when
// snapped (it once read the freed points).
TEST_F(InnerCommandsJournal, ClickSnappedToAPreviewThatTheStepRebuildsIsJournaled) {
  WriteAll(folder.File("piece.mac"),
           "main() {\n  object o;\n  point p;\n  o = newobject(\"poly\");\n  p = addpoint(3, 3, \"line\");\n"
           "  p = addpoint(13, 3, \"line\");\n  p = addpoint(15, 10, \"xarc_start\");\n"
           "  p = addpoint(13, 17, \"line\");\n  p = addpoint(3, 17, \"line\");\n}\n");
  RecordAndReplay("macro piece.mac\ncall SnapToMidPoint\ncmd Compass\nclick 5 12\ntype 7.14\nclick 3 3\n"
                  "move 3 10\nclick 11.59 9.565\n");
  EXPECT_NE(ReadAll(folder.File("j.yaml")).find("Type: Center"), std::string::npos) << ReadAll(folder.File("j.yaml"));
}

}  // namespace
