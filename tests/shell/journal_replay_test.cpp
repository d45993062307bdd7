// A recorded journal replays to the drawing it recorded. Scripts are recorded by `sartcheck
// drive` with a journal; the journal is replayed on fresh cores by `sartcheck drive` (replay)
// and by the editor itself (`sartdesk -RunFile=`, offscreen). The three drawing documents must
// be byte-identical, and neither replay may ask for an answer.
//
// The cases once replayed to another drawing; then random sessions of the drafting and editing
// commands (journal_sessions.h), whose replays record journals of their own that are replayed in
// turn, each to the drawing recorded. CI runs kShards × kSessions sessions; a longer run sets
// SART_JOURNAL_SESSIONS (sessions per shard) and SART_JOURNAL_SEED (the first seed), see the
// README.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "journal_sessions.h"
#include "program_run.h"
#include "qt_environment.h"

namespace {

const std::string kSartcheck = std::string(SART_BINARY_DIR) + "/tools/sartcheck";
// sartcheck where every freed block is handed out again at once: a drawing must not depend on
// where memory lands.
const std::string kSartcheckRecycled = std::string(SART_BINARY_DIR) + "/tools/sartcheck_recycled";
const std::string kSartdesk = std::string(SART_BINARY_DIR) + "/src/shell/sartdesk";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteAll(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The first line where two texts differ, for the failure message.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::istringstream x(a), y(b);
  std::string p, q;
  for (int line = 1;; ++line) {
    const bool more = static_cast<bool>(std::getline(x, p)), other = static_cast<bool>(std::getline(y, q));
    if (!more && !other) return "none";
    if (!more || !other || p != q) return "line " + std::to_string(line) + ": '" + p + "' / '" + q + "'";
  }
}

// One recorded script and its two replays, in a folder of its own with a private home.
class Trio {
 public:
  explicit Trio(const std::string& folder) : folder_(folder) {
    std::filesystem::remove_all(folder_);
    FreshHome();
  }
  // The editor's home with the settings every run starts from (a run saves its own at its end).
  void FreshHome() {
    std::filesystem::remove_all(folder_ + "/home");
    std::filesystem::create_directories(folder_ + "/home/Documents/Sartova/Personal Files/Config");
    WriteAll(folder_ + "/home/Documents/Sartova/Personal Files/Config/SV.cfg", "SARTOVA:\n  Units: 1\n");
  }
  const std::string& Folder() const { return folder_; }
  std::string File(const std::string& name) const { return ReadAll(folder_ + "/" + name); }

  // Records the script and a Quit into j.yaml (after the prelude, which the journal does not see)
  // and writes the drawing it leaves as recorded.yaml; then replays j.yaml into replayed.yaml
  // (sartcheck), recycled.yaml (sartcheck on recycled memory) and desk.yaml (sartdesk).
  // Selections end with the right button (QuickMenu 0).
  // Each file of written (in the folder) that the recording writes must be written again by each
  // replay. A script that closes the editor (its last line) leaves the drawing it closes with
  // ("-SaveDrawing="). An empty text when all went well, else what failed.
  std::string Run(const std::string& script, const std::string& prelude = std::string(),
                  const std::vector<std::string>& written = {}, bool closes = false) {
    WriteAll(folder_ + "/record.txt", prelude + "set QuickMenu 0\njournal j.yaml\n" + script +
                                          (closes ? "" : "cmd Quit\nyaml recorded.yaml\n"));
    if (Shell("cd '" + folder_ + "' && timeout 120 " + kSartcheck + " drive record.txt" +
              (closes ? " -- -SaveDrawing=recorded.yaml" : "") + " > record.out 2>&1") != 0)
      return "the recording failed:\n" + File("record.out");
    if (std::string missing = Rewritten("the recording", written); !missing.empty()) return missing;
    if (std::string failed = Replays("j.yaml", written); !failed.empty()) return failed;
    const std::string recorded = File("recorded.yaml");
    if (recorded.empty()) return "no recorded drawing";
    for (const auto& [drawing, who] : Drawings()) {
      if (const std::string replayed = File(drawing); replayed != recorded)
        return who + " differs at " + FirstDifference(recorded, replayed);
    }
    return std::string();
  }

  // The replays' journals are recorded and replayed too (Replays): sartcheck's replay records
  // r.yaml, which sartdesk replays into desk-again.yaml; sartdesk's replay records into its own
  // run file (own.yaml, a copy of the journal), which sartcheck replays into again.yaml.
  void ReplayJournals() { journals_ = true; }

  // Replays the run file into replayed.yaml (sartcheck), recycled.yaml (sartcheck on recycled
  // memory) and desk.yaml (sartdesk), each writing the files of written again, and the replays'
  // journals when asked (ReplayJournals). An empty text when all ended well without asking for
  // an answer.
  std::string Replays(const std::string& runFile, const std::vector<std::string>& written = {}) {
    if (std::string failed = CheckReplay(kSartcheck, "sartcheck's replay", runFile, "replayed", journals_, written);
        !failed.empty())
      return failed;
    if (std::string failed = CheckReplay(kSartcheckRecycled, "sartcheck's replay on recycled memory", runFile,
                                         "recycled", false, written);
        !failed.empty())
      return failed;
    std::string deskRun = runFile;
    if (journals_) {
      std::filesystem::copy_file(folder_ + "/" + runFile, folder_ + "/own.yaml",
                                 std::filesystem::copy_options::overwrite_existing);
      deskRun = "own.yaml";
    }
    if (std::string failed = DeskReplay("sartdesk's replay", deskRun, "desk", journals_, written); !failed.empty())
      return failed;
    if (!journals_) return std::string();
    if (std::string failed = CheckReplay(kSartcheck, "sartcheck's replay of sartdesk's journal", "own.yaml", "again",
                                         false, written);
        !failed.empty())
      return failed;
    return DeskReplay("sartdesk's replay of sartcheck's journal", "r.yaml", "desk-again", false, written);
  }

  // The drawings the replays wrote, with who wrote them.
  std::vector<std::pair<std::string, std::string>> Drawings() const {
    std::vector<std::pair<std::string, std::string>> drawings = {
        {"replayed.yaml", "sartcheck's replay"},
        {"recycled.yaml", "sartcheck's replay on recycled memory"},
        {"desk.yaml", "sartdesk's replay"}};
    if (journals_) {
      drawings.emplace_back("again.yaml", "sartcheck's replay of sartdesk's journal");
      drawings.emplace_back("desk-again.yaml", "sartdesk's replay of sartcheck's journal");
    }
    return drawings;
  }

  // sartcheck replays the run file into NAME.yaml (recording r.yaml with journal): an empty text
  // when it ended well and asked for no answer.
  std::string CheckReplay(const std::string& program, const std::string& who, const std::string& runFile,
                          const std::string& name, bool journal, const std::vector<std::string>& written) {
    WriteAll(folder_ + "/replay.txt",
             std::string(journal ? "journal r.yaml\n" : "") + "replay " + runFile + "\nyaml " + name + ".yaml\n");
    if (Shell("cd '" + folder_ + "' && timeout 120 " + program + " drive replay.txt > " + name + ".out 2>&1") != 0)
      return who + " failed:\n" + File(name + ".out");
    if (File(name + ".out").find("unanswered") != std::string::npos)
      return who + " asked for an answer:\n" + File(name + ".out");
    return Rewritten(who, written);
  }

  // sartdesk replays the run file into NAME.yaml (recording into the run file itself with
  // journal), from the settings the recording started with: an empty text when it ended well.
  std::string DeskReplay(const std::string& who, const std::string& runFile, const std::string& name, bool journal,
                         const std::vector<std::string>& written) {
    FreshHome();
    if (const int code = Shell("cd '" + folder_ + "' && " + Environment() + " timeout 120 " + kSartdesk +
                               (journal ? " -TraceCommand=" + runFile : std::string()) + " -RunFile=" + runFile +
                               " -SaveDrawing=" + name + ".yaml -DontSaveOnExit=1 > " + name + ".out 2>&1");
        code != 0)
      return who + (code == 124 ? " never ended" : " failed") + ":\n" + File(name + ".out");
    return Rewritten(who, written);
  }

  // Each file of written that the run wrote, removed for the next run.
  std::string Rewritten(const std::string& who, const std::vector<std::string>& written) {
    for (const std::string& name : written) {
      if (!std::filesystem::exists(folder_ + "/" + name)) return who + " did not write " + name;
      std::filesystem::remove(folder_ + "/" + name);
    }
    return std::string();
  }

  // The editor's environment: a private home, offscreen.
  std::string Environment() const {
    return "HOME='" + folder_ + "/home' XDG_DOCUMENTS_DIR='" + folder_ + "/home/Documents' XDG_CONFIG_HOME='" +
           folder_ + "/home/.config' QT_QPA_PLATFORM=offscreen";
  }

 private:
  std::string folder_;
  bool journals_ = false;
};

// Pattern files of one piece each: at (1, 1) and at (5, 5).
const char* const kPiecePattern =
    "main() { object o; point p; o = newobject(\"poly\"); p = addpoint(1, 1, \"line\"); "
    "p = addpoint(2, 1, \"line\"); p = addpoint(2, 3, \"line\"); }";
const char* const kMorePattern =
    "main() { object o; point p; o = newobject(\"poly\"); p = addpoint(5, 5, \"line\"); "
    "p = addpoint(6, 5, \"line\"); p = addpoint(6, 8, \"line\"); }";

std::string TestFolder(const std::string& name) { return ShellTestFolder() + "/journal_" + name; }

// An ASCII text in UTF-16, little-endian, without a byte-order mark.
std::string Utf16le(const std::string& text) {
  std::string out;
  for (char c : text) out += std::string{c, '\0'};
  return out;
}

// The points of each object of a drawing document, "x,y,kind;..." an object a line, read by an
// independent reader.
std::string Outlines(const std::string& document) {
  const sarttest::ProgramOutput r = sarttest::RunProgram(
      "/usr/bin/python3 -c 'import yaml,sys\n"
      "for o in yaml.safe_load(open(sys.argv[1]))[\"Objects\"] or []:\n"
      "  print(\";\".join(\"%g,%g,%s\" % (p[\"X\"], p[\"Y\"], p[\"PointType\"]) for p in o[\"Points\"]))' '" +
      document + "'");
  EXPECT_EQ(r.code, 0) << document;
  return r.out;
}

// The five cases that replayed to another drawing, each recorded and replayed both ways.
TEST(JournalReplay, FormerFaultsReplayToTheRecordedDrawing) {
  const std::string rects = "cmd Rect\nclick 0 0\nclick 1 1\ncmd Rect\nclick 2 0\nclick 3 1\ncmd Rect\nclick 4 0\nclick 5 1\n";
  const std::string piece = "cmd Rect\nclick 0 0\nclick 2 3\ncmd MarkerPiece\nclick 0 0\nrclick 9 9\n";
  struct Case {
    const char* name;
    std::string prelude, script;
    std::string outlines;  // of the recorded drawing; empty: not looked at
  } cases[] = {
      // A click after a poly menu choice: the arc's corner is the click, not (0, 0).
      {"poly_option", "",
       "cmd Poly\nclick 20 0\nclick 24 0\nanswer poly Xarc\nrclick 24 0\nclick 25 1\nclick 24 2\n"
       "answer poly Done\nrclick 24 2\n",
       "20,0,Closed;24,0,Xarc;25,1,Corner;24,2,Closed\n"},
      // Picks replay in the order they were made: 0 then 1 come to the front in turn.
      {"pick_order", "", rects + "cmd ToFront\nclick 0 0\nclick 2 0\nrclick 9 9\n",
       "5,0,Closed;5,1,Closed;4,1,Closed;4,0,Closed\n3,0,Closed;3,1,Closed;2,1,Closed;2,0,Closed\n"
       "1,0,Closed;1,1,Closed;0,1,Closed;0,0,Closed\n"},
      // The question of a cut ratio that pre-places its pieces is answered from the journal.
      {"question", "", piece + "answer yes\ncmd CutRatio\nclick 1 1\nrclick 9 9\n", ""},
      // Arrange ended by Esc after a drop keeps its selection and points.
      {"arrange_esc", "", piece + "cmd Arrange\nclick 1 1\nrclick 9 9\nclick 1 1\nclick 5 4\nkey Esc\n",
       ""},
      // A pattern file loaded before the journal starts (one that draws nothing: the replays
      // start from an empty drawing) leaves nothing in the first record.
      {"load_first", "load one.mac\n", "cmd Line\nclick 0 0\nclick 3 3\n", "0,0,Closed;3,3,Open\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Trio trio(TestFolder(c.name));
    WriteAll(trio.Folder() + "/one.mac", "main() { double a; a = 1; }");
    const std::string failed = trio.Run(c.script, c.prelude);
    EXPECT_EQ(failed, "") << trio.Folder();
    if (!c.outlines.empty()) {
      EXPECT_EQ(Outlines(trio.Folder() + "/recorded.yaml"), c.outlines);
    }
    const std::string journal = trio.File("j.yaml");
    EXPECT_EQ(journal.find("Macro File"), std::string::npos) << journal;
    if (std::string(c.name) == "arrange_esc") {
      const std::size_t at = journal.find("- Command: Arrange");
      ASSERT_NE(at, std::string::npos) << journal;
      EXPECT_NE(journal.find("Type: One Marker Piece", at), std::string::npos) << journal.substr(at);
      EXPECT_NE(journal.find("X: 5\n", at), std::string::npos) << journal.substr(at);
    }
    if (std::string(c.name) == "question") {
      EXPECT_NE(journal.find("Dialog: Question\n    Value: \"Yes\""), std::string::npos) << journal;
      EXPECT_NE(trio.File("record.out").find("question: Pre-place pieces?"), std::string::npos);
    }
  }
}

// A macro run by the Macro button inside Zoom, then Zoom cancelled; a view command used inside
// Erase; the background switched inside Rect (no record of its own) before the options form: the
// editor replays the journals to the drawing recorded (its background switch once turned the
// white layers black).
TEST(JournalReplay, CommandsInsideCommandsReplayInTheEditor) {
  const std::string squares =
      "main() {\n  object o;\n  point p;\n  o = newobject(\"poly\");\n  p = addpoint(0, 0, \"line\");\n"
      "  p = addpoint(1, 0, \"line\");\n  p = addpoint(1, 1, \"line\");\n"
      "  o = newobject(\"poly\");\n  p = addpoint(2, 0, \"line\");\n  p = addpoint(3, 0, \"line\");\n"
      "  p = addpoint(3, 1, \"line\");\n}\n";
  const std::string more =
      "main() {\n  object o;\n  point p;\n  o = newobject(\"poly\");\n  p = addpoint(5, 5, \"line\");\n"
      "  p = addpoint(7, 5, \"line\");\n  p = addpoint(7, 8, \"line\");\n}\n";
  struct Case {
    const char* name;
    std::string script;
    int objects;
  } cases[] = {
      {"macro_in_zoom", "macro d.mac\ncmd Zoom\nmacro more.mac\nkey Esc\n", 3},
      {"view_in_erase", "macro d.mac\ncmd Erase\nclick 0 0\ncmd ZoomAll\nrclick 30 30\n", 1},
      {"background_in_rect",
       "cmd ToggleBackground\ncmd Rect\ncmd ToggleBackground\nclick 1 1\nclick 3 3\nanswer yes\ncmd Configure\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Trio trio(TestFolder(c.name));
    WriteAll(trio.Folder() + "/d.mac", squares);
    WriteAll(trio.Folder() + "/more.mac", more);
    EXPECT_EQ(trio.Run(c.script), "") << trio.Folder();
    const std::string outlines = Outlines(trio.Folder() + "/desk.yaml");
    EXPECT_EQ(std::count(outlines.begin(), outlines.end(), '\n'), c.objects) << outlines;
  }
}

// New, Save and SaveAs started while another command waits: carried out when the waiting
// command has been given nothing (it ends first) and journaled, refused while it holds picks.
// Both replays make the drawing recorded, and the editor's replay asks no save question that
// the recording did not ask.
TEST(JournalReplay, FileCommandsInsideWaitingCommandsReplay) {
  const std::string piece =
      "main() {\n  object o;\n  point p;\n  o = newobject(\"poly\");\n  p = addpoint(0, 0, \"line\");\n"
      "  p = addpoint(4, 0, \"line\");\n  p = addpoint(4, 3, \"line\");\n  o = newobject(\"poly\");\n"
      "  p = addpoint(10, 0, \"line\");\n  p = addpoint(12, 0, \"line\");\n  p = addpoint(12, 2, \"line\");\n}\n";
  const std::string saved = "macro piece.mac\nanswer file s.PAT\ncmd SaveAs\n";
  struct Case {
    const char* name;
    std::string script;
    int objects;
  } cases[] = {
      {"new_in_mirror", "macro piece.mac\nanswer no\ncmd Mirror\ncmd New\n", 0},
      {"saveas_in_dim", "macro piece.mac\ncmd Dim\nanswer file s.PAT\ncmd SaveAs\nanswer file other.PAT\ncmd Open\n",
       1},
      {"save_in_pleat", saved + "cmd Line\nclick 20 0\nclick 21 1\ncmd Pleat\ncmd Save\ncmd New\n", 0},
      {"save_in_curved_facing", saved + "cmd Line\nclick 20 0\nclick 21 1\ncmd CurvedFacing\ncmd Save\ncmd New\n", 0},
      {"new_refused_in_mirror", saved + "cmd Mirror\nclick 0 0\nrclick 40 40\ncmd New\nkey Esc\n", 2},
      // The name answered goes to the Save after Move.
      {"saveas_refused_in_move",
       "macro piece.mac\ncmd Move\nclick 0 0\nrclick 40 40\nanswer file t.PAT\ncmd SaveAs\nkey Esc\ncmd Save\n"
       "cmd New\n",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Trio trio(TestFolder(c.name));
    WriteAll(trio.Folder() + "/piece.mac", piece);
    WriteAll(trio.Folder() + "/other.PAT", kMorePattern);
    EXPECT_EQ(trio.Run(c.script), "") << trio.Folder();
    const std::string outlines = Outlines(trio.Folder() + "/desk.yaml");
    EXPECT_EQ(std::count(outlines.begin(), outlines.end(), '\n'), c.objects) << outlines;
  }
}

// Open and Merge of a pattern file and of a garment macro, and the layer, options, about and
// tip forms: both replays run the files to their ends and answer the forms from the journal
// (the editor's replay once stopped at the run's "User Cancel" box and at the modal forms).
TEST(JournalReplay, OpenMergeAndFormsReplay) {
  Trio trio(TestFolder("open_merge_forms"));
  WriteAll(trio.Folder() + "/piece.PAT", kPiecePattern);
  WriteAll(trio.Folder() + "/more.mac", kMorePattern);
  const std::string failed = trio.Run(
      "answer file piece.PAT\ncmd Open\ncmd Rect\nclick 0 0\nclick 1 1\nanswer file more.mac\ncmd Merge\n"
      "answer yes\ncmd Layer\nanswer yes\ncmd Configure\nanswer yes\ncmd ConfigureDefault\nanswer yes\n"
      "cmd About\nanswer yes\ncmd TipsandHints\nanswer no\nanswer file more.mac\ncmd Open\n"
      "answer file piece.PAT\ncmd Merge\ncmd Line\nclick 0 0\nclick 3 3\n");
  EXPECT_EQ(failed, "") << trio.Folder();
  EXPECT_EQ(Outlines(trio.Folder() + "/desk.yaml"), "5,5,Closed;6,5,Closed;6,8,Closed\n1,1,Closed;2,1,Closed;2,3,Closed\n"
                                                    "0,0,Closed;3,3,Open\n");
}

// A replay that meets an error box (a macro that does not parse, run by a Macro record and by
// an Open) shows the error on the prompt line and goes on with the next record.
TEST(JournalReplay, ErrorBoxesDoNotStopTheEditorsReplay) {
  Trio trio(TestFolder("error_boxes"));
  WriteAll(trio.Folder() + "/bad.mac", "main() { object o; o = ; }");
  WriteAll(trio.Folder() + "/bad.PAT", "main() { double x; x = 1 +; }");
  WriteAll(trio.Folder() + "/run.yaml",
           "- Command: Macro\n  Inputs: \n  - Type: Macro File\n    FileName: bad.mac\n"
           "- Command: Open\n  Inputs: \n  - Type: Macro File\n    FileName: bad.PAT\n"
           "  Dialogs: \n  - Type: Answer\n    Dialog: File\n    Value: bad.PAT\n"
           "- Command: Rect\n  Inputs: \n  - Type: Mouse\n    Position: 1\n    X: 0\n    Y: 0\n"
           "  - Type: Mouse\n    Position: 2\n    X: 2\n    Y: 1\n"
           "- Command: Quit\n");
  const std::string env = "HOME='" + trio.Folder() + "/home' XDG_DOCUMENTS_DIR='" + trio.Folder() +
                          "/home/Documents' XDG_CONFIG_HOME='" + trio.Folder() + "/home/.config' QT_QPA_PLATFORM=offscreen";
  const int code = Shell("cd '" + trio.Folder() + "' && " + env + " timeout 60 " + kSartdesk +
                         " -RunFile=run.yaml -SaveDrawing=desk.yaml -DontSaveOnExit=1 > desk.out 2>&1");
  EXPECT_EQ(code, 0) << trio.File("desk.out");
  EXPECT_EQ(Outlines(trio.Folder() + "/desk.yaml"), "2,0,Closed;2,1,Closed;0,1,Closed;0,0,Closed\n");
}

// A piece, then a point asked at the prompt "Corner", then a piece at that point.
const char* const kPointMacro =
    "main() {\n  object o;\n  point p;\n  double x;\n  double y;\n  o = newobject(\"poly\");\n"
    "  p = addpoint(5, 5, \"line\");\n  p = addpoint(6, 5, \"line\");\n  p = addpoint(6, 6, \"line\");\n"
    "  prompt_point(\"Corner\");\n  x = getresultx();\n  y = getresulty();\n  o = newobject(\"poly\");\n"
    "  p = addpoint(x, y, \"line\");\n  p = addpoint(x + 2, y, \"line\");\n  p = addpoint(x + 2, y + 1, \"line\");\n}\n";

// A garment: a piece, then the waist asked in the measurement form "Sizes", then a piece a tenth of
// the waist wide.
const char* const kGarmentMacro =
    "double waist;\nmain() {\n  object o;\n  point p;\n  o = newobject(\"poly\");\n"
    "  p = addpoint(0, 5, \"line\");\n  p = addpoint(1, 5, \"line\");\n  p = addpoint(1, 6, \"line\");\n"
    "  waist = 30;\n  start_picture_input(\"Sizes\");\n  add_picture_input(\"Waist\", waist, \"waist.jpg\");\n"
    "  run_picture_input();\n  o = newobject(\"poly\");\n  p = addpoint(0, 0, \"line\");\n"
    "  p = addpoint(waist / 10, 0, \"line\");\n  p = addpoint(waist / 10, 2, \"line\");\n}\n";

const std::string kLine = "cmd Line\nclick 0 0\nclick 3 3\n";

// A macro's point prompt, answered and cancelled, run by the Macro button and by Merge: both
// replays take the recorded point (or cancel) and go on to the commands after it (the editor once
// waited at the prompt for ever, sartcheck's replay put the point at 0, 0).
TEST(JournalReplay, MacroPointPromptsReplay) {
  const std::string pieces = "5,5,Closed;6,5,Closed;6,6,Closed\n";
  struct Case {
    const char* name;
    std::string script, outlines;
    bool cancelled;
  } cases[] = {
      {"point_picked", "answer point 1 1\nmacro pt.mac\n" + kLine,
       pieces + "1,1,Closed;3,1,Closed;3,2,Closed\n0,0,Closed;3,3,Open\n", false},
      {"point_cancelled", "answer cancel\nmacro pt.mac\n" + kLine, pieces + "0,0,Closed;3,3,Open\n", true},
      {"point_in_merge", "answer file pt.mac\nanswer point 2 1\ncmd Merge\n" + kLine,
       pieces + "2,1,Closed;4,1,Closed;4,2,Closed\n0,0,Closed;3,3,Open\n", false},
      {"point_cancelled_in_merge", "answer file pt.mac\nanswer cancel\ncmd Merge\n" + kLine,
       pieces + "0,0,Closed;3,3,Open\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Trio trio(TestFolder(c.name));
    WriteAll(trio.Folder() + "/pt.mac", kPointMacro);
    EXPECT_EQ(trio.Run(c.script), "") << trio.Folder();
    EXPECT_EQ(Outlines(trio.Folder() + "/recorded.yaml"), c.outlines);
    const std::string journal = trio.File("j.yaml");
    EXPECT_NE(journal.find(c.cancelled ? "Type: Macro Point\n    Cancelled: \"True\"\n" : "Type: Macro Point\n    X: "),
              std::string::npos)
        << journal;
  }
}

// A script recorded and replayed, with a macro file beside it, and the outlines of the drawing
// it records. The replays' journals replay too: they keep the run's answers (they once lost a
// measurement form's, and their replays stopped at the form).
struct OutlineCase {
  const char* name;
  std::string script, outlines;
};

void ExpectReplays(const std::string& prefix, const std::string& file, const std::string& text,
                   const std::vector<OutlineCase>& cases) {
  for (const OutlineCase& c : cases) {
    SCOPED_TRACE(c.name);
    Trio trio(TestFolder(prefix + c.name));
    trio.ReplayJournals();
    WriteAll(trio.Folder() + "/" + file, text);
    EXPECT_EQ(trio.Run(c.script), "") << trio.Folder();
    EXPECT_EQ(Outlines(trio.Folder() + "/recorded.yaml"), c.outlines);
  }
}

// A garment macro whose measurement form is cancelled stops where the user stopped it, in Merge
// and in Open (both replays once drafted the whole garment); the answered form replays its value.
TEST(JournalReplay, CancelledMeasurementFormsReplay) {
  ExpectReplays("", "g.mac", kGarmentMacro, {
      {"form_cancelled_in_merge", "answer file g.mac\nanswer cancel\ncmd Merge\n" + kLine,
       "0,5,Closed;1,5,Closed;1,6,Closed\n0,0,Closed;3,3,Open\n"},
      {"form_cancelled_in_open", kLine + "answer no\nanswer file g.mac\nanswer cancel\ncmd Open\n",
       "0,0,Closed;3,3,Open\n"},
      {"form_answered_in_merge", "answer file g.mac\nanswer entry 40\ncmd Merge\n",
       "0,5,Closed;1,5,Closed;1,6,Closed\n0,0,Closed;4,0,Closed;4,2,Closed\n"},
  });
}

// Open's question whether to save the changed drawing, answered each way: a Yes whose file dialog
// is cancelled cancels the Open in the replays too; a Yes that saves writes the file again in both
// replays, also when the Open is then cancelled (the replays once kept the drawing unsaved and the
// editor waited on the next Open's save question).
TEST(JournalReplay, SaveQuestionOfOpenReplays) {
  const std::string rect = "cmd Rect\nclick 0 0\nclick 1 1\n";
  const std::string square = "1,0,Closed;1,1,Closed;0,1,Closed;0,0,Closed\n";
  const std::string piece = "1,1,Closed;2,1,Closed;2,3,Closed\n";
  struct Case {
    const char* name;
    std::string script, outlines;
    std::vector<std::string> written;
  } cases[] = {
      {"yes_file_cancelled", rect + "answer yes\nanswer cancel\ncmd Open\n", square, {}},
      {"yes_saved_open_cancelled",
       rect + "answer yes\nanswer file saved.PAT\nanswer cancel\ncmd Open\nanswer file piece.PAT\ncmd Open\n", piece,
       {"saved.PAT"}},
      {"yes_saved_opened", rect + "answer yes\nanswer file saved.PAT\nanswer file piece.PAT\ncmd Open\n", piece,
       {"saved.PAT"}},
      {"no", rect + "answer no\nanswer file piece.PAT\ncmd Open\n", piece, {}},
      {"cancel", rect + "answer cancel\ncmd Open\n", square, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Trio trio(TestFolder("save_" + std::string(c.name)));
    WriteAll(trio.Folder() + "/piece.PAT", kPiecePattern);
    EXPECT_EQ(trio.Run(c.script, "", c.written), "") << trio.Folder();
    EXPECT_EQ(Outlines(trio.Folder() + "/recorded.yaml"), c.outlines);
  }
}

// Journals the version before this one recorded, where Merge of a DXF file asked no units and an
// Open after an Open left untouched asked the save question: both replays go through them (they
// once stopped, "the record holds no answer for the DXF units dialog" and "... for the file
// dialog"). The Merge takes the units set; the answer of the question no longer asked is passed
// over.
TEST(JournalReplay, JournalsOfTheVersionBeforeReplay) {
  const std::string line = "- Command: Line\n  Flow: \n  - Moving One\n  - Moving Two\n  - Done\n  Inputs: \n"
                           "  - Type: Mouse\n    Position: 1\n    X: 0\n    Y: 0\n    Snap: \n      Type: None\n"
                           "  - Type: Mouse\n    Position: 2\n    X: 3\n    Y: 3\n    Snap: \n      Type: None\n"
                           "  Selections: \n  Dialogs: \n  HiddenObjects: \n  StyleIndexes: \n";
  const std::string quit = "- Command: Quit\n  Flow: \n  - Done\n";
  // A record of a command that ran a file, with its answers.
  auto fileRecord = [](const std::string& command, const std::string& file, const std::string& answers) {
    return "- Command: " + command + "\n  Flow: \n  - Moving One\n  - Done\n  Inputs: \n" +
           (file.find(".dxf") == std::string::npos ? "  - Type: Macro File\n    FileName: " + file + "\n" : "") +
           "  Selections: \n  Dialogs: \n" + answers +
           "  - Type: Answer\n    Dialog: File\n    Value: " + file + "\n  HiddenObjects: \n  StyleIndexes: \n";
  };
  auto question = [](const char* answer) {
    return std::string("  - Type: Answer\n    Dialog: Question\n    Value: \"") + answer + "\"\n";
  };
  const std::string piece = "1,1,Closed;2,1,Closed;2,3,Closed\n", more = "5,5,Closed;6,5,Closed;6,8,Closed\n";
  const std::string drawn = "0,0,Closed;3,3,Open\n";
  const struct {
    const char* name;
    std::string journal, outlines;
  } cases[] = {
      {"merge_of_a_dxf_file", fileRecord("Merge", "lines.dxf", "") + line + quit, "1,1,Closed;4,3,Open\n" + drawn},
      {"open_after_an_untouched_open_no",
       line + fileRecord("Open", "piece.PAT", question("No")) + fileRecord("Open", "more.PAT", question("No")) + line +
           quit,
       more + drawn},
      {"open_after_an_untouched_open_yes",
       fileRecord("Open", "piece.PAT", "") + fileRecord("Open", "more.PAT", question("Yes")) + line + quit,
       more + drawn},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Trio trio(TestFolder(std::string("older_") + c.name));
    WriteAll(trio.Folder() + "/piece.PAT", kPiecePattern);
    WriteAll(trio.Folder() + "/more.PAT", kMorePattern);
    WriteAll(trio.Folder() + "/lines.dxf",
             "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n1\n20\n1\n11\n4\n21\n3\n0\nENDSEC\n0\nEOF\n");
    WriteAll(trio.Folder() + "/run.yaml", c.journal);
    EXPECT_EQ(trio.Replays("run.yaml"), "") << trio.Folder();
    EXPECT_EQ(Outlines(trio.Folder() + "/replayed.yaml"), c.outlines) << trio.File("replayed.out");
    EXPECT_EQ(trio.File("desk.yaml"), trio.File("replayed.yaml"));
  }
}

// Save of an imported DXF file asks for a name; the pattern file beside the DXF file (a drafted
// piece) is replaced only with a yes, a no returns to the file dialog (once replaced unasked, and
// the next Save left the drafted piece in no file). The journal keeps the answer, and both
// replays take it; a journal of an earlier version (no answer) replays as that version saved.
TEST(JournalReplay, TheFileBesideAnImportedDrawingIsReplacedOnlyWithAYes) {
  const std::string edit = "answer file front.dxf\nanswer dxf inches\ncmd Open\ncmd Line\nclick 5 5\nclick 6 6\nkey Esc\n";
  const std::string replaceNo = "  - Type: Answer\n    Dialog: Replace\n    Value: \"No\"\n";
  const struct {
    const char* name;
    std::string script;
    std::vector<std::string> written;
    bool kept;  // front.pat holds the drafted piece at the end
  } cases[] = {
      {"no", edit + "answer file front.pat\nanswer no\nanswer file other.pat\ncmd Save\n", {"other.pat"}, true},
      {"yes", edit + "answer file front.pat\nanswer yes\ncmd Save\n", {}, false},
      {"save question of New, no", edit + "answer yes\nanswer file front.pat\nanswer no\nanswer file other.pat\ncmd New\n",
       {"other.pat"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Trio trio(TestFolder(std::string("replace_") + c.name));
    WriteAll(trio.Folder() + "/front.pat", kPiecePattern);
    WriteAll(trio.Folder() + "/front.dxf",
             "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n1\n20\n1\n11\n4\n21\n3\n0\nENDSEC\n0\nEOF\n");
    EXPECT_EQ(trio.Run(c.script, "", c.written), "") << trio.Folder();
    EXPECT_EQ(trio.File("front.pat") == kPiecePattern, c.kept);
    EXPECT_NE(trio.File("record.out").find("question: front.pat already exists. Replace it?\n"), std::string::npos)
        << trio.File("record.out");
    const std::string journal = trio.File("j.yaml");
    EXPECT_EQ(journal.find(replaceNo) != std::string::npos, c.kept) << journal;
    if (!c.kept) continue;
    // The record as an earlier version wrote it: the file named first, no more. It replays as
    // that version saved: over the drafted piece, asking nothing.
    std::string earlier = journal;
    const std::size_t at = earlier.find(replaceNo);
    const std::size_t value = earlier.find("    Value: ", at + replaceNo.size());  // of the file named next
    earlier.erase(at, earlier.find('\n', value) + 1 - at);
    ASSERT_EQ(earlier.find("other.pat"), std::string::npos) << earlier;
    WriteAll(trio.Folder() + "/earlier.yaml", earlier);
    EXPECT_EQ(trio.Replays("earlier.yaml"), "") << trio.Folder();
    EXPECT_NE(trio.File("front.pat"), kPiecePattern);
    EXPECT_FALSE(std::filesystem::exists(trio.Folder() + "/other.pat"));
  }
}

// CreateSymbol, the symbol made, its name cancelled and a name taken again: the editor's replay
// once sat idle for ever (the symbol dialog built for the recorded name held its input off).
TEST(JournalReplay, CreateSymbolReplaysInTheEditor) {
  const std::string rect = "cmd Rect\nclick 0 0\nclick 2 3\n";
  const std::string made = "answer entry S1\ncmd CreateSymbol\nclick 0 0\nrclick 9 9\nclick 1 1\n";
  struct Case {
    const char* name;
    std::string script;
    std::string answer;  // the recorded name
  } cases[] = {
      {"made", rect + made + kLine, "Value: S1\n"},
      {"name_cancelled", rect + "answer cancel\ncmd CreateSymbol\n" + kLine, "Value: \"\"\n"},
      {"redefined", rect + made + "answer entry S1\nanswer yes\ncmd CreateSymbol\nclick 0 0\nrclick 9 9\nclick 2 2\n",
       "Value: S1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Trio trio(TestFolder("symbol_" + std::string(c.name)));
    EXPECT_EQ(trio.Run(c.script), "") << trio.Folder();
    const std::string journal = trio.File("j.yaml");
    EXPECT_NE(journal.find("Dialog: Symbol Name\n    " + c.answer), std::string::npos) << journal;
  }
}

// A symbol made by CreateSymbol and placed by Insert, its form answered (once, then repeated
// without the form) or cancelled: both replays once stopped at the Insert ("the record holds no
// answer for the insert form") and replayed nothing after it.
TEST(JournalReplay, InsertOfASymbolReplays) {
  const std::string made =
      "cmd Rect\nclick 0 0\nclick 2 3\nanswer entry S1\ncmd CreateSymbol\nclick 0 0\nrclick 9 9\nclick 1 1\n";
  const struct {
    const char* name;
    std::string script;
    const char* answer;  // recorded
  } cases[] = {
      {"placed", made + "answer insert S1 0\ncmd Insert\nclick 5 5\n" + kLine, "OK: \"True\"\n    Tab: 0\n    Value: S1\n"},
      {"placed_again", made + "answer insert S1 0\ncmd Insert\nclick 5 5\ncmd Insert\nclick 8 2\n" + kLine,
       "OK: \"True\"\n    Tab: 0\n    Value: S1\n"},
      {"cancelled", made + "answer cancel\ncmd Insert\n" + kLine, "OK: \"False\"\n"},
      // A Rect that ended a waiting Pan came between: the second Insert asks again (it did not
      // in the recording, and both replays stopped at it).
      {"again_after_a_rect",
       made + "answer insert S1 0\ncmd Insert\nclick 5 5\ncmd Pan\ncmd Rect\nclick 6 6\nclick 7 7\n"
              "answer insert S1 0\ncmd Insert\nclick 8 2\n" + kLine,
       "OK: \"True\"\n    Tab: 0\n    Value: S1\n"},
      // A Reflect that left no record came between (ended by the Undo run after it): the second
      // Insert asked; the replays, without the Reflect, took it for a repeat, and the Units set
      // inside it found the Insert's answer.
      {"again_after_an_unrecorded_command",
       made + "answer insert S1 0\ncmd Insert\nclick 5 5\ncmd Reflect\ncmd Undo\ncmd Redo\n"
              "answer insert S1 0\ncmd Insert\nanswer pick 2\ncmd Units\nclick 8 2\n" + kLine,
       "OK: \"True\"\n    Tab: 0\n    Value: S1\n"},
      // Two symbols, the form of an Insert cancelled, then S1 placed: the replays held the symbols
      // in another order (the recording took the second Insert for a repeat).
      {"after_a_cancelled_form",
       made + "cmd Rect\nclick 4 0\nclick 5 1\nanswer entry S2\ncmd CreateSymbol\nclick 4 0\nrclick 9 9\nclick 4 0\n"
              "answer cancel\ncmd Insert\nanswer insert S1 0\ncmd Insert\nclick 6 6\n" + kLine,
       "OK: \"True\"\n    Tab: 0\n    Value: S1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Trio trio(TestFolder(std::string("insert_") + c.name));
    EXPECT_EQ(trio.Run(c.script), "") << trio.Folder();
    const std::string journal = trio.File("j.yaml");
    EXPECT_NE(journal.find(std::string("Dialog: Insert\n    ") + c.answer), std::string::npos) << journal;
    // The Line after the Insert is there.
    EXPECT_NE(Outlines(trio.Folder() + "/desk.yaml").find("0,0,Closed;3,3,Open\n"), std::string::npos);
  }
}

// The current colour or the units set inside a command that waits with nothing given yet, then
// a Rect that ends the waiting command: the waiting command's record comes before the Rect's,
// so both replays draw the Rect in the colour chosen (the record once came after it, and the
// replays drew it in the colour before).
TEST(JournalReplay, SettingsInsideACommandThatWaitsReplayBeforeTheCommandEndingIt) {
  const std::string setColor = "answer color RED\ncmd SetColor\n", units = "answer pick 4\ncmd Units\n";
  const struct {
    const char* waiting;
    std::string setting;
    bool red;
  } cases[] = {
      {"Pan", setColor, true}, {"Zoom", units, false}, {"Compass", setColor, true}, {"SeamAllowance", units, false},
      {"SeamAllowance", setColor, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.waiting) + (c.red ? " SetColor" : " Units"));
    Trio trio(TestFolder(std::string("setting_in_") + c.waiting + (c.red ? "_color" : "_units")));
    EXPECT_EQ(trio.Run("cmd Rect\nclick 0 0\nclick 1 1\ncmd " + std::string(c.waiting) + "\n" + c.setting +
                       "cmd Rect\nclick 3 0\nclick 5 2\n"),
              "")
        << trio.Folder();
    const std::string journal = trio.File("j.yaml");
    const std::size_t waiting = journal.find(std::string("- Command: ") + c.waiting + "\n");
    const std::size_t rect = journal.rfind("- Command: Rect\n");
    ASSERT_NE(waiting, std::string::npos) << journal;
    EXPECT_LT(waiting, rect) << journal;
    EXPECT_NE(journal.find("Cancelled: \"True\"", waiting), std::string::npos) << journal;
    // The colour each Rect was drawn in: the second in the colour chosen.
    const sarttest::ProgramOutput colours = sarttest::RunProgram(
        "/usr/bin/python3 -c 'import yaml,sys\nprint(\" \".join(str(o[\"Color\"]) for o in "
        "yaml.safe_load(open(sys.argv[1]))[\"Objects\"]))' '" + trio.Folder() + "/desk.yaml'");
    const std::size_t blank = colours.out.find(' ');
    ASSERT_NE(blank, std::string::npos) << colours.out;
    EXPECT_EQ(colours.out.substr(0, blank) + "\n" != colours.out.substr(blank + 1), c.red) << colours.out;
  }
}

// The background switched inside a command that waits (done, cancelled, or let go by the next
// command), also through a view command running in it, then a DXF file opened, which asks to switch a black background only: both replays
// have the background the recording had, and ask nothing (the switch left no entry in the
// journal, and the replays stopped at the question).
TEST(JournalReplay, BackgroundSwitchedInsideACommandReplaysBeforeADxfFileIsOpened) {
  const std::string open = "answer file lines.dxf\nanswer dxf inches\ncmd Open\n";
  const std::string toggle = "cmd ToggleBackground\n";
  const struct {
    const char* name;
    std::string script;
  } cases[] = {
      {"done", toggle + "cmd Rect\nclick 0 0\n" + toggle + "click 1 1\nanswer no\n"},
      {"cancelled", toggle + "cmd Rect\nclick 0 0\n" + toggle + "key Esc\n"},
      {"let_go", toggle + "cmd Pan\n" + toggle + "cmd Rect\nclick 0 0\nclick 1 1\nanswer no\n"},
      // Inside a view command that runs inside the waiting command: let go with it, done, cancelled.
      {"in_pan_let_go", toggle + "cmd Rect\nclick 6 0\nclick 7 1\ncmd Copy\ncmd Pan\n" + toggle +
                            "cmd Compass\nclick 3 3\nclick 4 4\nclick 5 3\nanswer no\n"},
      {"in_pan_done", toggle + "cmd Line\nclick 0 0\ncmd Pan\n" + toggle + "click 2 2\nclick 1 1\nanswer no\n"},
      {"in_zoom_cancelled", toggle + "cmd Rect\ncmd Zoom\n" + toggle + "key Esc\nkey Esc\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Trio trio(TestFolder(std::string("background_") + c.name));
    WriteAll(trio.Folder() + "/lines.dxf",
             "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n1\n20\n1\n11\n4\n21\n3\n0\nENDSEC\n0\nEOF\n");
    EXPECT_EQ(trio.Run(c.script + open), "") << trio.Folder();
    EXPECT_EQ(trio.File("record.out").find("The background is black"), std::string::npos);
    EXPECT_NE(Outlines(trio.Folder() + "/desk.yaml").find("1,1,Closed;4,3,Open\n"), std::string::npos);
  }
}

// Quit while Poly holds points: the editor closes as its close box does, Poly keeping its outline
// up to its last fixed point (an arc that waits for its end is dropped; a lone point is not
// kept), and the Quit runs after it. Both replays give the drawing the recording closed with
// (they once ended without the outline, and sartcheck's replay asked for a poly menu; Quit did
// nothing in sartcheck drive).
TEST(JournalReplay, ClosingWhilePolyHoldsPointsReplays) {
  const std::string rect = "cmd Rect\nclick 10 0\nclick 11 1\n";
  const std::string square = "11,0,Closed;11,1,Closed;10,1,Closed;10,0,Closed\n";
  const struct {
    const char* name;
    std::string script, outlines;
  } cases[] = {
      {"lines", rect + "cmd Poly\nclick 0 0\nclick 4 0\nclick 4 3\n", square + "0,0,Closed;4,0,Closed;4,3,Open\n"},
      {"arc_without_its_end", rect + "cmd Poly\nclick 0 0\nclick 4 0\nanswer poly Xarc\nrclick 4 0\nclick 5 1\n",
       square + "0,0,Closed;4,0,Open\n"},
      {"one_point", rect + "cmd Poly\nclick 0 0\n", square},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Trio trio(TestFolder(std::string("closing_") + c.name));
    EXPECT_EQ(trio.Run(c.script + "cmd Quit\n", "", {}, true), "") << trio.Folder();
    EXPECT_EQ(Outlines(trio.Folder() + "/recorded.yaml"), c.outlines);
    const std::string journal = trio.File("j.yaml");
    EXPECT_NE(journal.find("- Command: Quit\n"), std::string::npos) << journal;
  }
}

// A replay records every record it replays, the Quit included: the journal of the shipped demo's
// replay (to a file of its own, or to the run file itself) holds the Quit and replays as the demo
// does, to the same drawing (it held the Macro record only, and its replay never ended). A Rect
// and then Quit: the replays number the drawing as the recording's Quit did (the rectangle's
// StartPos was -1 where the recording had 0).
TEST(JournalReplay, AReplaysJournalReplaysAsItsRunFileDoes) {
  Trio trio(TestFolder("replays_journal"));
  const std::string& folder = trio.Folder();
  const std::string samples = std::string(SART_SOURCE_DIR) + "/resources/samples/";
  for (const char* name : {"demo.mac", "demo.yaml"}) std::filesystem::copy_file(samples + name, folder + "/" + name);
  std::filesystem::copy_file(folder + "/demo.yaml", folder + "/own.yaml");
  const std::string desk = "cd '" + folder + "' && " + trio.Environment() + " timeout 120 " + kSartdesk;
  ASSERT_EQ(Shell(desk + " -RunFile=demo.yaml -SaveDrawing=demo-drawing.yaml -DontSaveOnExit=1 > demo.out 2>&1"), 0)
      << trio.File("demo.out");
  const std::string drawing = trio.File("demo-drawing.yaml");
  ASSERT_FALSE(drawing.empty());
  WriteAll(folder + "/again.txt", "journal r.yaml\nreplay demo.yaml\n");
  ASSERT_EQ(Shell("cd '" + folder + "' && timeout 120 " + kSartcheck + " drive again.txt > again.out 2>&1"), 0)
      << trio.File("again.out");
  ASSERT_EQ(Shell(desk + " -RunFile=demo.yaml -TraceCommand=t.yaml -DontSaveOnExit=1 > t.out 2>&1"), 0)
      << trio.File("t.out");
  ASSERT_EQ(Shell(desk + " -TraceCommand=own.yaml -RunFile=own.yaml -DontSaveOnExit=1 > own.out 2>&1"), 0)
      << trio.File("own.out");
  for (const char* journal : {"r.yaml", "t.yaml", "own.yaml"}) {
    SCOPED_TRACE(journal);
    const std::string text = trio.File(journal);
    EXPECT_NE(text.find("- Command: Macro\n"), std::string::npos) << text;
    EXPECT_NE(text.find("- Command: Quit\n"), std::string::npos) << text;
    const std::string name = std::string(journal).substr(0, std::string(journal).find('.'));
    EXPECT_EQ(Shell(desk + " -RunFile=" + journal + " -SaveDrawing=" + name + "-drawing.yaml -DontSaveOnExit=1 > " +
                    name + "-replay.out 2>&1"),
              0)
        << trio.File(name + "-replay.out");
    const std::string replayed = trio.File(name + "-drawing.yaml");
    EXPECT_TRUE(replayed == drawing) << FirstDifference(drawing, replayed);
  }

  Trio quit(TestFolder("rect_then_quit"));
  EXPECT_EQ(quit.Run("cmd Rect\nclick 0 0\nclick 1 1\ncmd Quit\n", "", {}, true), "") << quit.Folder();
  EXPECT_NE(quit.File("recorded.yaml").find("StartPos: 0\n"), std::string::npos) << quit.File("recorded.yaml");
}

// Metric units chosen and the options stored (the options form's OK in its defaults mode) during
// the editor's replay: the lengths are stored in centimetres, as the file's units say (they were
// stored in inches, and the next start read the marker 2.54 times shorter).
TEST(JournalReplay, OptionsStoredInAReplayKeepTheirLengths) {
  Trio trio(TestFolder("options_stored"));
  ASSERT_EQ(trio.Run("answer pick 4\ncmd Units\nanswer yes\ncmd ConfigureDefault\n"), "") << trio.Folder();
  const std::string settings = trio.File("home/Documents/Sartova/Personal Files/Config/SV.cfg");
  EXPECT_NE(settings.find("  Units: 4\n"), std::string::npos) << settings;
  EXPECT_NE(settings.find("  MarkerHeight: 91.44\n"), std::string::npos) << settings;
}

// A macro run by the Macro command, its file answered in the file dialog, whose entry form is
// cancelled or answered: both replays once stopped at the form ("no answer for the entry dialog")
// and lost the Rect after it.
TEST(JournalReplay, EntryFormsOfTheMacroCommandsRunReplay) {
  const std::string sizes =
      "double waist;\nmain() {\n  object o;\n  point p;\n  o = newobject(\"poly\");\n"
      "  p = addpoint(0, 5, \"line\");\n  p = addpoint(1, 5, \"line\");\n  p = addpoint(1, 6, \"line\");\n"
      "  waist = 30;\n  dialog_box(\"Sizes\", \"Waist\", waist);\n  o = newobject(\"poly\");\n"
      "  p = addpoint(0, 0, \"line\");\n  p = addpoint(waist / 10, 0, \"line\");\n  p = addpoint(waist / 10, 2, \"line\");\n}\n";
  const std::string rect = "cmd Rect\nclick 6 0\nclick 7 1\n";
  const std::string first = "0,5,Closed;1,5,Closed;1,6,Closed\n", square = "7,0,Closed;7,1,Closed;6,1,Closed;6,0,Closed\n";
  ExpectReplays("macro_form_", "sizes.mac", sizes, {
      {"cancelled", "answer file sizes.mac\nanswer cancel\ncmd Macro\n" + rect, first + square},
      {"answered", "answer file sizes.mac\nanswer entry 40\ncmd Macro\n" + rect,
       first + "0,0,Closed;4,0,Closed;4,2,Closed\n" + square},
      // The file dialog cancelled: the command ends there.
      {"file_cancelled", "answer cancel\ncmd Macro\n" + rect, square},
  });
}

// A garment macro's picture choice, made or cancelled: the journals of both replays keep the
// choice (they once lost it, and their replays cancelled the run at the choice).
TEST(JournalReplay, PictureChoicesOfAMacroReplay) {
  const std::string collar =
      "main() {\n  object o;\n  point p;\n  double r;\n  double c;\n  start_pict_dialog(\"Collar\");\n"
      "  add_pict_item(\"Round\", \"r.jpg\");\n  add_pict_item(\"Square\", \"s.jpg\");\n  r = run_pict(\"OK\");\n"
      "  c = get_pict_result();\n  o = newobject(\"poly\");\n  p = addpoint(0, 0, \"line\");\n"
      "  p = addpoint(1 + c, 0, \"line\");\n  p = addpoint(1 + c, 2, \"line\");\n}\n";
  ExpectReplays("picture_choice_", "collar.mac", collar, {
      {"second", "answer file collar.mac\nanswer pick 1\ncmd Merge\n" + kLine,
       "0,0,Closed;2,0,Closed;2,2,Closed\n0,0,Closed;3,3,Open\n"},
      {"first", "answer file collar.mac\nanswer pick 0\ncmd Merge\n", "0,0,Closed;1,0,Closed;1,2,Closed\n"},
      {"cancelled", "answer file collar.mac\nanswer cancel\ncmd Merge\n" + kLine, "0,0,Closed;3,3,Open\n"},
  });
}

// A value a snap key asks (Ctrl+F8 the offsets, Ctrl+F9 the measured distance), answered or
// cancelled, before other commands and inside them: the answers stay with the snap change and
// replay there (they once went to the next journaled command, whose dialogs took them: SetColor
// and SaveAs stopped, a cancelled New went ahead, a cancelled NamePoint named the point), and
// both replays leave the snap values the recording left.
TEST(JournalReplay, SnapKeyValuesReplayWhereTheyWereAsked) {
  const std::string rect = "cmd Rect\nclick 0 0\nclick 2 3\n";
  const std::string values = "get SnapOffset1\nget SnapOffset2\nget SnapDistance\n";
  struct Case {
    const char* name;
    std::string script;
    std::vector<std::string> written = {};
  } cases[] = {
      {"offset_before_setcolor", rect + "answer entry 0.5 0.25\nkey Ctrl+F8\nanswer color RED\ncmd SetColor\n"
                                        "click 1 0\nrclick 9 9\n"},
      {"distance_before_saveas", rect + "answer entry 0.75\nkey Ctrl+F9\nanswer file s.PAT\ncmd SaveAs\n", {"s.PAT"}},
      {"distance_before_new_cancelled", rect + "answer entry 0.75\nkey Ctrl+F9\nanswer cancel\ncmd New\n"},
      {"offset_before_namepoint_cancelled",
       rect + "answer entry 0.5 0.5\nkey Ctrl+F8\nanswer cancel\ncmd NamePoint\nclick 0 0\nrclick 9 9\n"},
      {"cancelled_before_new_cancelled", rect + "answer cancel\nkey Ctrl+F9\nanswer cancel\ncmd New\n" + kLine},
      {"distance_inside_move",
       rect + "cmd Move\nclick 0 0\nrclick 9 9\nanswer entry 0.5\nkey Ctrl+F9\nclick 0 0\nclick 1 1\nclick 3 3\n"},
      {"offset_inside_a_selection",
       rect + "cmd Move\nclick 0 0\nanswer entry 0.25 0.5\nkey Ctrl+F8\nrclick 9 9\nclick 1 1\nclick 3 3\n"},
      {"cancelled_inside_move", rect + "cmd Move\nclick 0 0\nanswer cancel\nkey Ctrl+F8\nrclick 9 9\nclick 1 1\n"
                                       "click 3 3\n"},
      // The command cancelled after the snap change keeps its record for it.
      {"offset_inside_cancelled_move", rect + "cmd Move\nanswer entry 2 1\nkey Ctrl+F8\nkey Esc\n" + kLine},
  };
  // The "@ KEY VALUE" lines of the snap values in a drive's output.
  auto snapValues = [](const std::string& out) {
    std::string lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("@ Snap", 0) == 0) lines += line + "\n";
    return lines;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Trio trio(TestFolder("snap_" + std::string(c.name)));
    ASSERT_EQ(trio.Run(c.script + values, "", c.written), "") << trio.Folder();
    const std::string recorded = snapValues(trio.File("record.out"));
    ASSERT_EQ(std::count(recorded.begin(), recorded.end(), '\n'), 3) << trio.File("record.out");
    WriteAll(trio.Folder() + "/values.txt", "replay j.yaml\n" + values);
    ASSERT_EQ(Shell("cd '" + trio.Folder() + "' && timeout 60 " + kSartcheck + " drive values.txt > values.out 2>&1"),
              0);
    EXPECT_EQ(snapValues(trio.File("values.out")), recorded);
    // The editor keeps the offsets in its settings at exit.
    const std::string settings = trio.File("home/Documents/Sartova/Personal Files/Config/SV.cfg");
    for (const char* key : {"SnapOffset1", "SnapOffset2"}) {
      const std::size_t at = recorded.find(std::string("@ ") + key + " ");
      ASSERT_NE(at, std::string::npos);
      const std::size_t from = at + std::strlen(key) + 3;
      EXPECT_NE(settings.find(std::string("  ") + key + ": " + recorded.substr(from, recorded.find('\n', at) - from) +
                              "\n"),
                std::string::npos)
          << key << "\n" << recorded;
    }
    // No command's dialogs hold a snap value: every one is with its snap change (a record of its
    // own, whose dialogs follow its empty flow).
    const std::string journal = trio.File("j.yaml"), answer = "\n  Dialogs: \n  - Type: Dialog\n";
    for (std::size_t at = journal.find(answer); at != std::string::npos; at = journal.find(answer, at + 1))
      EXPECT_EQ(journal.substr(journal.rfind("\n", at - 1), at - journal.rfind("\n", at - 1)), "\n  Flow: ") << journal;
  }
}

// Join and Cut whose second selection takes several objects with the A key, one of them named:
// the replays pick the same objects (a selection of one once took only the last of them).
// AlignX and AlignY whose both selections the A key fills: the second holds every point, also
// those the first holds, which a pick by hand would not take (the replays once aligned nothing).
TEST(JournalReplay, PicksOfTheSelectAllKeyReplay) {
  const std::string pieces =
      "cmd Rect\nclick 0 0\nclick 4 4\ncmd Rect\nclick 2 2\nclick 6 6\ncmd Rect\nclick 3 -1\nclick 5 1\n"
      "cmd Rect\nclick 20 20\nclick 22 22\nanswer entry Front\ncmd NameObject\nclick 20 20\nrclick 30 30\n";
  const std::string both = "\nkey A\nrclick 30 30\nkey A\nrclick 30 30\n";
  const struct {
    const char* command;
    std::string steps;
    bool objects;  // the journal's first selection names the object picked
  } cases[] = {{"Join", "\nclick 0 0\nrclick 30 30\nkey A\nrclick 30 30\n", true},
               {"Cut", "\nclick 0 0\nrclick 30 30\nkey A\nrclick 30 30\n", true},
               {"AlignX", both, false},
               {"AlignY", both, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    Trio trio(TestFolder(std::string("select_all_") + c.command));
    EXPECT_EQ(trio.Run(pieces + "cmd " + c.command + c.steps), "") << trio.Folder();
    if (!c.objects) continue;
    const std::string journal = trio.File("j.yaml");
    const std::size_t at = journal.find("- Command: " + std::string(c.command));
    ASSERT_NE(at, std::string::npos) << journal;
    EXPECT_NE(journal.find("Name: Front", journal.find("    Position: 1\n", at)), std::string::npos)
        << journal.substr(at);
  }
}

// PackUp whose selection of one piece the A key fills with two marker pieces, one grouped with
// an outline that is no marker piece: the replays pack the group whole (they once left that
// outline out of the selection, which takes it only with its group, and did not move it).
TEST(JournalReplay, SelectAllKeyOfAMarkerPieceGroupReplays) {
  Trio trio(TestFolder("select_all_pack"));
  EXPECT_EQ(trio.Run("cmd Rect\nclick 1 1\nclick 2 2\ncmd Rect\nclick 4 1\nclick 5 2\ncmd Rect\nclick 7 1\nclick 8 2\n"
                     "cmd MarkerPiece\nclick 1 1.5\nrclick 1 1.5\ncmd MarkerPiece\nclick 4 1.5\nrclick 4 1.5\n"
                     "cmd Group\nclick 4 1.5\nclick 7 1.5\nrclick 7 1.5\ncmd PackUp\nkey A\nrclick 4 1.5\n"),
            "")
      << trio.Folder();
}

// A journal in UTF-8 with a byte-order mark, in UTF-16 with one (either byte order), and with lines
// ending in CR LF or CR alone replays as the UTF-8 journal recorded (UTF-16 was once taken as an
// empty journal, the mark refused; lines ending in CR alone made one record of the whole file).
TEST(JournalReplay, RunFilesInUtf8AndUtf16AndEveryLineEndReplay) {
  Trio trio(TestFolder("encodings"));
  ASSERT_EQ(trio.Run("answer entry Pièce\ncmd Rect\nclick 0 0\nclick 2 3\ncmd NameObject\nclick 0 0\nrclick 9 9\n" +
                     kLine),
            "")
      << trio.Folder();
  const std::string journal = trio.File("j.yaml"), recorded = trio.File("recorded.yaml");
  ASSERT_NE(journal.find("Pièce"), std::string::npos);
  std::u16string wide;
  for (std::size_t i = 0; i < journal.size();) {
    const unsigned char b = static_cast<unsigned char>(journal[i]);
    const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : 3;
    char16_t c = n == 1 ? b : n == 2 ? b & 0x1F : b & 0x0F;
    for (int k = 1; k < n; ++k) c = static_cast<char16_t>(c << 6 | (static_cast<unsigned char>(journal[i + k]) & 0x3F));
    wide += c;
    i += static_cast<std::size_t>(n);
  }
  auto utf16 = [&](bool little) {
    std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t c : wide) {
      const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
      out += little ? std::string{low, high} : std::string{high, low};
    }
    return out;
  };
  // Line ends as YAML tools write them (PyYAML's line_break): each record replays.
  auto lineEnds = [&](const std::string& end) {
    std::string out;
    for (char c : journal) out += c == '\n' ? end : std::string(1, c);
    return out;
  };
  const std::pair<const char*, std::string> files[] = {{"utf8_mark", "\xEF\xBB\xBF" + journal},
                                                       {"utf16le", utf16(true)},
                                                       {"utf16be", utf16(false)},
                                                       {"crlf", lineEnds("\r\n")},
                                                       {"cr", lineEnds("\r")}};
  for (const auto& [name, text] : files) {
    SCOPED_TRACE(name);
    WriteAll(trio.Folder() + "/run.yaml", text);
    WriteAll(trio.Folder() + "/replay2.txt", "replay run.yaml\nyaml again.yaml\n");
    EXPECT_EQ(Shell("cd '" + trio.Folder() + "' && timeout 60 " + kSartcheck + " drive replay2.txt > again.out 2>&1"), 0)
        << trio.File("again.out");
    EXPECT_EQ(trio.File("again.yaml"), recorded);
    EXPECT_EQ(Shell("cd '" + trio.Folder() + "' && " + trio.Environment() + " timeout 60 " + kSartdesk +
                    " -RunFile=run.yaml -SaveDrawing=desk2.yaml -DontSaveOnExit=1 > desk2.out 2>&1"),
              0)
        << trio.File("desk2.out");
    EXPECT_EQ(trio.File("desk2.yaml"), recorded);
  }
}

// A replay that records to its own run file (sartcheck's "journal" then "replay" of one file,
// sartdesk's -TraceCommand and -RunFile naming one file): the run file is read whole before the
// new journal replaces it (the recording once emptied it first, so nothing was replayed and the
// journal was lost).
TEST(JournalReplay, AReplayMayRecordToItsOwnRunFile) {
  Trio trio(TestFolder("own_run_file"));
  ASSERT_EQ(trio.Run("cmd Rect\nclick 0 0\nclick 2 3\n" + kLine), "") << trio.Folder();
  const std::string journal = trio.File("j.yaml"), recorded = trio.File("recorded.yaml");
  WriteAll(trio.Folder() + "/a.yaml", journal);
  WriteAll(trio.Folder() + "/b.yaml", journal);
  WriteAll(trio.Folder() + "/again.txt", "journal a.yaml\nreplay a.yaml\nyaml a-drawing.yaml\n");
  EXPECT_EQ(Shell("cd '" + trio.Folder() + "' && timeout 120 " + kSartcheck + " drive again.txt > again.out 2>&1"), 0)
      << trio.File("again.out");
  EXPECT_EQ(Shell("cd '" + trio.Folder() + "' && " + trio.Environment() + " timeout 120 " + kSartdesk +
                  " -TraceCommand=b.yaml -RunFile=b.yaml -SaveDrawing=b-drawing.yaml -DontSaveOnExit=1 > b.out 2>&1"),
            0)
      << trio.File("b.out");
  for (const char* who : {"a", "b"}) {
    SCOPED_TRACE(who);
    EXPECT_EQ(trio.File(std::string(who) + "-drawing.yaml"), recorded);
    const std::string again = trio.File(std::string(who) + ".yaml");
    EXPECT_NE(again.find("- Command: Rect\n"), std::string::npos) << again;
    EXPECT_NE(again.find("- Command: Line\n"), std::string::npos) << again;
  }
}

// A journal the editor cannot write during a replay (its folder is a file, a full disk, a file
// size limit) ends the replay with the reason on standard error and status 1, its drawing so far
// written (a failure at closing once waited for ever in an error box, the size limit's with
// nothing printed, and the others ended with 0).
TEST(JournalReplay, AJournalThatCannotBeWrittenEndsTheReplay) {
  Trio trio(TestFolder("unwritable_journal"));
  ASSERT_EQ(trio.Run("cmd Rect\nclick 0 0\nclick 2 3\n" + kLine), "") << trio.Folder();
  WriteAll(trio.Folder() + "/plain", "a file, no folder\n");
  const struct {
    const char* name;
    std::string limit, journal, reason;
  } cases[] = {
      {"folder", "", "plain/t.yaml", "Cannot create file plain/t.yaml: Not a directory"},
      {"full", "", "/dev/full", "Cannot write file /dev/full: No space left on device"},
      {"limit", "ulimit -f 2; ", "t.yaml", "Cannot write file t.yaml: File too large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = c.name;
    EXPECT_EQ(Shell("cd '" + trio.Folder() + "' && " + trio.Environment() + " timeout 120 sh -c '" + c.limit + "exec " +
                    kSartdesk + " -TraceCommand=" + c.journal + " -RunFile=j.yaml -SaveDrawing=" + name +
                    "-drawing.yaml -DontSaveOnExit=1' > " + name + ".out 2> " + name + ".err"),
              1)
        << trio.File(name + ".err");
    EXPECT_NE(trio.File(name + ".err").find("Replay stopped at record 1 (Rect): " + c.reason + "\n"), std::string::npos)
        << trio.File(name + ".err");
  }
  // The record that could not be written ended the replay: the drawing holds the rectangle only.
  const std::string drawing = trio.File("folder-drawing.yaml");
  const std::size_t objects = drawing.find("Objects: \n"), layers = drawing.find("Layers: \n");
  ASSERT_LT(objects, layers) << drawing;
  const std::string list = drawing.substr(objects, layers - objects);
  int items = 0;
  for (std::size_t at = list.find("\n- "); at != std::string::npos; at = list.find("\n- ", at + 1)) ++items;
  EXPECT_EQ(items, 1) << list;
}

// The editor writes each record into its journal as its command ends: killed while it stays open,
// it leaves every finished record readable (the journal was once written only at exit).
TEST(JournalReplay, AKilledEditorLeavesItsFinishedRecords) {
  Trio trio(TestFolder("killed"));
  WriteAll(trio.Folder() + "/run.yaml",
           "- Command: Rect\n  Inputs: \n  - Type: Mouse\n    Position: 1\n    X: 0\n    Y: 0\n"
           "  - Type: Mouse\n    Position: 2\n    X: 2\n    Y: 1\n"
           "- Command: Line\n  Inputs: \n  - Type: Mouse\n    Position: 1\n    X: 0\n    Y: 0\n"
           "  - Type: Mouse\n    Position: 2\n    X: 3\n    Y: 3\n");
  // The run file has no Quit: the editor stays open when it is done. The pid is the editor's own
  // (killing timeout would leave the editor running).
  ASSERT_EQ(Shell("cd '" + trio.Folder() + "' && (" + trio.Environment() + " timeout 300 sh -c 'echo $$ > pid; exec " +
                  kSartdesk + " -RunFile=run.yaml -TraceCommand=t.yaml -DontSaveOnExit=1' > desk.out 2>&1 &)"),
            0);
  std::string journal;
  for (int wait = 0; wait < 1200 && journal.empty(); ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::string text = trio.File("t.yaml");
    // Both records whole.
    std::size_t whole = 0;
    for (std::size_t at = text.find("\n  StyleIndexes: \n"); at != std::string::npos;
         at = text.find("\n  StyleIndexes: \n", at + 1))
      ++whole;
    if (whole == 2) journal = text;
  }
  // Written before the editor started, so there by the time its journal is.
  const std::string pid = trio.File("pid");
  ASSERT_NE(pid.find_first_of("0123456789"), std::string::npos) << trio.File("desk.out");
  EXPECT_EQ(Shell("kill -9 " + pid), 0);
  ASSERT_FALSE(journal.empty()) << trio.File("t.yaml") << trio.File("desk.out");
  const sarttest::ProgramOutput r = sarttest::RunProgram(
      "/usr/bin/python3 -c 'import yaml,sys\nprint(\" \".join(r[\"Command\"] for r in yaml.safe_load(open(sys.argv[1]))))' '" +
      trio.Folder() + "/t.yaml'");
  EXPECT_EQ(r.out, "Rect Line\n") << trio.File("t.yaml");
}

// A replay that cannot go on (a run file that cannot be read, a record cut short or damaged, a
// question or a point prompt the record holds no answer for) stops there: sartcheck's replay fails
// with the reason (also on the prompt line) and the editor ends with status 1 and the reason on
// standard error (they once waited, or went on, for ever). The editor writes the drawing replayed
// so far ("-SaveDrawing="); a run file refused before any record was replayed leaves the document
// as it was (it was once replaced by an empty drawing).
TEST(JournalReplay, AReplayThatCannotGoOnStopsWithItsReason) {
  Trio recorded(TestFolder("damaged_source"));
  const std::string piece = "cmd Rect\nclick 0 0\nclick 2 3\ncmd MarkerPiece\nclick 0 0\nrclick 9 9\n";
  ASSERT_EQ(recorded.Run(piece + "answer yes\ncmd CutRatio\nclick 1 1\nrclick 9 9\n" + kLine), "") << recorded.Folder();
  const std::string journal = recorded.File("j.yaml");
  // The Line's record cut in its inputs; the CutRatio's without its question's answer.
  const std::size_t line = journal.find("- Command: Line");
  ASSERT_NE(line, std::string::npos) << journal;
  const std::string cut = journal.substr(0, journal.find("    X: ", journal.find("  Inputs: ", line)));
  const std::string answer = "  - Type: Answer\n    Dialog: Question\n    Value: \"Yes\"\n";
  std::string unanswered = journal;
  ASSERT_NE(unanswered.find(answer), std::string::npos) << journal;
  unanswered.erase(unanswered.find(answer), answer.size());
  struct Case {
    const char* name;
    std::string journal;  // none: no run file
    std::string reason;
    int objects;  // in the drawing the editor leaves; -1: refused, the document left as it was
  } cases[] = {
      {"missing", "", "Replay stopped: cannot read the run file run.yaml", -1},
      {"no_list", "- Command: Quit\nCommand: Rect\n", "Replay stopped: the run file run.yaml is no list of records at its line 2",
       -1},
      {"cut_short", cut, "Replay stopped at record 4 (Line): the record is cut short", 1},
      {"no_command", "- Command: Frobnicate\n- Command: Quit\n",
       "Replay stopped at record 1 (Frobnicate): there is no command \"Frobnicate\"", -1},
      {"not_a_number",
       "- Command: Rect\n  Inputs: \n  - Type: Mouse\n    Position: 1\n    X: zero\n    Y: 0\n- Command: Quit\n",
       "Replay stopped at record 1 (Rect): input 1 is damaged: its X is no number", -1},
      {"question_unanswered", unanswered,
       "Replay stopped at record 3 (CutRatio): the record holds no answer for the question \"Pre-place pieces?\"", 1},
      {"point_unanswered",
       "- Command: Macro\n  Inputs: \n  - Type: Macro File\n    FileName: pt.mac\n- Command: Quit\n",
       "Replay stopped at record 1 (Macro): the record holds no answer for the point prompt \"Corner\"", 1},      // A run file in neither UTF-8 nor UTF-16 with its byte-order mark is refused (UTF-16 without
      // the mark was once an empty journal, which left the editor open).
      {"utf16_without_mark", Utf16le("- Command: Quit\n"),
       "Replay stopped: the run file run.yaml is in neither UTF-8 nor UTF-16 with a byte-order mark", -1},
      {"utf32", std::string("\xFF\xFE\0\0", 4) + "-\0\0\0",
       "Replay stopped: the run file run.yaml is in neither UTF-8 nor UTF-16 with a byte-order mark", -1},
      {"utf16_half_a_pair", "\xFF\xFE" + Utf16le("- Command: Quit\n") + std::string("\x00\xD8", 2),
       "Replay stopped: the run file run.yaml is in neither UTF-8 nor UTF-16 with a byte-order mark", -1},
      // Lines ending in a carriage return alone, which YAML reads as line ends: the record's input
      // has no X.
      {"carriage_returns", "- Command: Rect\r  Inputs: \r  - Type: Mouse\r    Position: 1\r- Command: Quit\r",
       "Replay stopped at record 1 (Rect): input 1 is damaged: its X is no number", -1},
      // A form no version of the journal wrote (once read as the text "*clicks"): the line named.
      {"alias_without_anchor", "- Command: Rect\n  Inputs: *clicks\n- Command: Quit\n",
       "Replay stopped at record 1: the run file run.yaml cannot be read: its record from line 1, at its line 2, "
       "column 11: the alias *clicks has no anchor",
       -1},
  };
  // The document the editor is to write holds a drawing of four outlines from an earlier run.
  Trio earlier(TestFolder("damaged_earlier"));
  WriteAll(earlier.Folder() + "/four.txt", "cmd Rect\nclick 0 0\nclick 1 1\ncmd Rect\nclick 2 0\nclick 3 1\n"
                                           "cmd Rect\nclick 4 0\nclick 5 1\ncmd Rect\nclick 6 0\nclick 7 1\n"
                                           "yaml four.yaml\n");
  ASSERT_EQ(Shell("cd '" + earlier.Folder() + "' && timeout 60 " + kSartcheck + " drive four.txt > four.out 2>&1"), 0);
  const std::string four = earlier.File("four.yaml");
  const std::string fourOutlines = Outlines(earlier.Folder() + "/four.yaml");
  ASSERT_EQ(std::count(fourOutlines.begin(), fourOutlines.end(), '\n'), 4) << four;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Trio trio(TestFolder("damaged_" + std::string(c.name)));
    WriteAll(trio.Folder() + "/pt.mac", kPointMacro);
    WriteAll(trio.Folder() + "/desk.yaml", four);
    if (!c.journal.empty()) WriteAll(trio.Folder() + "/run.yaml", c.journal);
    WriteAll(trio.Folder() + "/replay.txt", "replay run.yaml\nyaml replayed.yaml\n");
    EXPECT_EQ(Shell("cd '" + trio.Folder() + "' && timeout 60 " + kSartcheck + " drive replay.txt > replay.out 2>&1"), 1);
    const std::string replayed = "\n" + trio.File("replay.out");
    EXPECT_NE(replayed.find("\n" + c.reason + "\n"), std::string::npos) << "the prompt line: " << replayed;
    EXPECT_NE(replayed.find("drive: line 1: replay: " + c.reason + "\n"), std::string::npos) << replayed;
    EXPECT_EQ(Shell("cd '" + trio.Folder() + "' && " + trio.Environment() + " timeout 60 " + kSartdesk +
                    " -RunFile=run.yaml -SaveDrawing=desk.yaml -DontSaveOnExit=1 > desk.out 2> desk.err"),
              1)
        << trio.File("desk.out") << trio.File("desk.err");
    EXPECT_NE(trio.File("desk.err").find(c.reason + "\n"), std::string::npos) << trio.File("desk.err");
    if (c.objects >= 0) {
      const std::string outlines = Outlines(trio.Folder() + "/desk.yaml");
      EXPECT_EQ(std::count(outlines.begin(), outlines.end(), '\n'), c.objects) << outlines;
    } else {
      EXPECT_EQ(trio.File("desk.yaml"), four);
    }
  }
}

// ---- random sessions

constexpr int kShards = 24;
constexpr int kSessions = 10;  // a shard's sessions in CI
constexpr int kCommands = 40;  // commands a session at least

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

class JournalSessions : public ::testing::TestWithParam<int> {};

TEST_P(JournalSessions, ReplayToTheRecordedDrawing) {
  const int shard = GetParam();
  const int sessions = EnvInt("SART_JOURNAL_SESSIONS", kSessions);
  const unsigned first = static_cast<unsigned>(EnvInt("SART_JOURNAL_SEED", 1));
  std::set<std::string> used;
  // Lines of macro runs, view commands and other commands inside commands, of Esc.
  std::map<std::string, int> inners;
  std::size_t longest = 0;
  int failures = 0, neverEnding = 0;
  for (int i = 0; i < sessions; ++i) {
    const unsigned seed = first + static_cast<unsigned>(i * kShards + shard);
    std::mt19937 lengths(seed);
    const int count = kCommands + static_cast<int>(lengths() % 21);
    // One session in eight ends by closing the editor while Poly holds points.
    const PlannedSession session = PlanSession(seed, count, lengths() % 8 == 0);
    if (session.script.empty()) {
      ++failures;
      ADD_FAILURE() << "seed " << seed << ": the planning failed";
      continue;
    }
    used.insert(session.commands.begin(), session.commands.end());
    for (const char* inner : {"macro ", "cmd ZoomAll\n", "cmd ZoomPrevious\n", "cmd ZoomCenter\n", "cmd ZoomIn\n",
                              "cmd ZoomOut\n", "cmd MarkerReport\n", "key Esc\n", "# inside, ran\n",
                              "# inside, refused\n", "# inside, setting\n", "# inside, background\n"})
      for (std::size_t at = session.script.find(inner); at != std::string::npos;
           at = session.script.find(inner, at + 1))
        ++inners[inner[0] == 'm' ? "macro" : inner[0] == 'k' ? "Esc" : inner[0] == '#' ? inner : "view"];
    longest = std::max(longest, session.commands.size());
    Trio trio(TestFolder("session_" + std::to_string(seed)));
    trio.ReplayJournals();
    WriteAll(trio.Folder() + "/session.txt", session.script);
    PrepareSessionSaves(seed);
    const std::string failed = trio.Run(session.script, std::string(), {}, session.closes);
    inners["closing"] += session.closes;
    // What the journal answered: points and measurement forms of macro runs, given or cancelled,
    // the save question's Yes, and commands kept for their answers though cancelled.
    const std::string journal = trio.File("j.yaml");
    for (const char* entry : {"Type: Command\n", "Type: Macro Point\n    X: ", "Type: Macro Point\n    Cancelled: ",
                              "Type: Macro Measure\n    Value: ", "Type: Macro Measure\n    Cancelled: ",
                              "Dialog: Question\n    Value: \"Yes\"", "/journal-session-saves/",
                              "Dialog: Replace\n    Value: \"Yes\"", "Dialog: Replace\n    Value: \"No\"",
                              "  Cancelled: \"True\"\n  StyleIndexes: ", "- Command: CreateSymbol\n",
                              "Dialog: Symbol Name\n    Value: \"\"\n", "  - Type: Snap\n", "  Flow: \n  Dialogs: \n",
                              "/sizes.mac\n  - Type: Answer\n    Dialog: Entry\n    Value: Cancel\n",
                              "/sizes.mac\n  - Type: Dialog\n", "Dialog: Insert\n    OK: \"True\"",
                              "Dialog: DXF Units\n", "- Command: Merge\n"})
      for (std::size_t at = journal.find(entry); at != std::string::npos; at = journal.find(entry, at + 1))
        ++inners[entry];
    // Snap keys (cancelled: the answer before the key), the A key of the selections, settings
    // inside commands that wait with nothing given yet.
    for (const char* line : {"key Ctrl+F8\n", "key Ctrl+F9\n", "answer cancel\nkey Ctrl+F", "key A\n",
                             "cmd Pan\n# inside, setting\n", "cmd Zoom\n# inside, setting\n",
                             "cmd Compass\n# inside, setting\n", "cmd SeamAllowance\n# inside, setting\n"})
      for (std::size_t at = session.script.find(line); at != std::string::npos; at = session.script.find(line, at + 1))
        ++inners[line];
    if (failed.empty()) {
      std::filesystem::remove_all(trio.Folder());
    } else {
      // Kept in the build tree: the test program's folder goes at its end.
      ++failures;
      if (failed.find("never ended") != std::string::npos) ++neverEnding;
      const std::string kept = std::string(SART_BINARY_DIR) + "/journal-sessions/seed_" + std::to_string(seed);
      std::filesystem::remove_all(kept);
      std::filesystem::create_directories(kept);
      std::filesystem::copy(trio.Folder(), kept, std::filesystem::copy_options::recursive);
      std::filesystem::remove_all(trio.Folder());
      ADD_FAILURE() << "seed " << seed << " (kept in " << kept << "): " << failed;
    }
  }
  std::string names;
  for (const std::string& name : used) names += " " + name;
  std::cout << "sessions " << sessions << ", failures " << failures << " (never ending " << neverEnding
            << "), longest " << longest << " commands, macro runs " << inners["macro"] << ", view commands "
            << inners["view"] << ", other commands inside commands " << inners["# inside, ran\n"] << " run and "
            << inners["# inside, refused\n"] << " refused, settings inside commands " << inners["# inside, setting\n"]
            << " (journaled inside " << inners["Type: Command\n"] << "), Esc " << inners["Esc"] << ", points given "
            << inners["Type: Macro Point\n    X: "] << " and cancelled " << inners["Type: Macro Point\n    Cancelled: "]
            << ", measurement forms answered " << inners["Type: Macro Measure\n    Value: "] << " and cancelled "
            << inners["Type: Macro Measure\n    Cancelled: "] << ", questions answered yes "
            << inners["Dialog: Question\n    Value: \"Yes\""] << ", drawings saved "
            << inners["/journal-session-saves/"] << " (files of other drawings replaced "
            << inners["Dialog: Replace\n    Value: \"Yes\""] << ", kept " << inners["Dialog: Replace\n    Value: \"No\""]
            << "), cancelled commands kept "
            << inners["  Cancelled: \"True\"\n  StyleIndexes: "] << ", symbols "
            << inners["- Command: CreateSymbol\n"] << " (names cancelled " << inners["Dialog: Symbol Name\n    Value: \"\"\n"]
            << "), snap keys " << inners["key Ctrl+F8\n"] + inners["key Ctrl+F9\n"] << " (cancelled "
            << inners["answer cancel\nkey Ctrl+F"] << "; inside commands " << inners["  - Type: Snap\n"]
            << ", on their own " << inners["  Flow: \n  Dialogs: \n"] << "), forms of the Macro command answered "
            << inners["/sizes.mac\n  - Type: Dialog\n"] << " and cancelled "
            << inners["/sizes.mac\n  - Type: Answer\n    Dialog: Entry\n    Value: Cancel\n"] << ", A keys "
            << inners["key A\n"] << ", symbols inserted " << inners["Dialog: Insert\n    OK: \"True\""]
            << ", settings inside Pan " << inners["cmd Pan\n# inside, setting\n"] << ", Zoom "
            << inners["cmd Zoom\n# inside, setting\n"] << ", Compass " << inners["cmd Compass\n# inside, setting\n"]
            << ", SeamAllowance " << inners["cmd SeamAllowance\n# inside, setting\n"]
            << ", backgrounds switched inside view commands in waiting ones " << inners["# inside, background\n"]
            << ", closed with Poly holding points "
            << inners["closing"] << ", DXF units answered " << inners["Dialog: DXF Units\n"] << " (Merge records "
            << inners["- Command: Merge\n"] << "), commands used (" << used.size()
            << "):" << names << "\n";
}

INSTANTIATE_TEST_SUITE_P(Shards, JournalSessions, ::testing::Range(0, kShards));

}  // namespace
