// Journal replay: a recorded session replayed while recording again gives the same drawing and
// the same records; hand-made run files with the cases a player meets; comma locales.
#include <clocale>
#include <cstdlib>

#include "files/journaled.h"
#include "foundation/yaml.h"
#include "model/graphics.h"

namespace {

// The parts of each record that a replay must give again.
std::vector<std::string> ComparableRecords(const std::string& path) {
  Yaml doc;
  EXPECT_TRUE(doc.LoadFile(AnsiString(path))) << path;
  std::vector<std::string> records;
  const pYamlNode& root = doc.Root();
  for (int i = 0; i < root->ItemCount(); ++i) {
    pYamlNode record = root->Item(i);
    std::string text;
    // Just these keys are compared; differences under other keys of a record do not count. A
    // missing key gives the same empty text as a key with nothing under it, and the key's name is
    // put in front so that text cannot pass from one key to the next unnoticed.
    for (const char* key : {"Command", "Flow", "Inputs", "Selections", "Dialogs"})
      text += std::string(key) + ":\n" + (record->HasChild(key) ? record->Child(key)->AsText().str() : "") + "\n";
    records.push_back(text);
  }
  return records;
}

// Five commands, so five records. The click at 6.5 5.5 that picks the line for Offset is the
// midpoint between 5 5 and 8 6, and the queued 0.25 answers its dialog, which puts a dialog answer
// into the journal as well as clicks, selections and view changes.
const char* const kSession =
    "cmd Circle\nclick 0 0\nclick 2 0\n"
    "cmd Line\nclick 5 5\nclick 8 6\n"
    "answer entry 0.25\ncmd Offset\nclick 6.5 5.5\nrclick 50 50\n"
    "cmd MoveTexture\nclick 2 0\nrclick 50 50\nclick 0 0\nmove 4 4\nclick 1 -1\n"
    "cmd Zoom\nclick 0.4 0.7\nclick 6.9 2.2\n";

// Record and Replay each work in a JournaledRun of their own, so the drawing, the view and the
// command stack start afresh and the files in the folder are all that passes from one to the
// other.
class ReplayTest : public ::testing::Test {
 protected:
  // Records the session into a journal; returns the drawing it left.
  std::string Record(const std::string& journal, const std::string& session) {
    JournaledRun r;
    // The journal line goes first, so that the session's first command is already recorded.
    r.Script("journal " + journal + "\n" + session);
    std::string error;
    // Finish reports a journal that could not be completed; it is called before any test reads the
    // file back.
    EXPECT_TRUE(r.journal.Finish(error)) << error;
    return r.DrawingText();
  }
  // Replays a run file (recording into a second journal when given); returns the drawing.
  std::string Replay(const std::string& runFile, const std::string& journal = std::string()) {
    JournaledRun r;
    // Recording starts before the replay, so the replayed commands land in the second journal.
    if (!journal.empty()) r.Script("journal " + journal);
    r.Script("replay " + runFile);
    std::string error;
    EXPECT_TRUE(r.journal.Finish(error)) << error;
    // A replay must leave no command waiting for input and must drop its running flag, or later
    // input would meet a half-finished state.
    EXPECT_TRUE(r.run.System().CommandStack.empty());
    EXPECT_FALSE(r.run.System().ReplayRunning);
    return r.DrawingText();
  }

  TempFolder folder;
};

TEST_F(ReplayTest, ReplayWhileRecordingGivesTheSameDrawingAndRecords) {
  const std::string first = folder.File("first.yaml"), second = folder.File("second.yaml");
  const std::string recorded = Record(first, kSession);
  const std::string replayed = Replay(first, second);
  EXPECT_EQ(replayed, recorded);
  const auto a = ComparableRecords(first), b = ComparableRecords(second);
  // Fatal on a wrong count, because a[2] is read below.
  ASSERT_EQ(a.size(), 5u);
  EXPECT_EQ(a, b);
  // The third record is Offset. Finding its dialog's text there shows that the comparison above
  // really covered a dialog and did not just match empty texts.
  EXPECT_NE(a[2].find("Offset distance"), std::string::npos) << a[2];
}

TEST_F(ReplayTest, ReplayedViewCommandsMoveTheView) {
  const std::string file = folder.File("zoom.yaml");
  Record(file, "cmd Zoom\nclick 0.4 0.7\nclick 6.9 2.2");
  JournaledRun r;
  GraphicsTabData& view = r.run.Session().Screen().View();
  // The view starts away from the values expected below, with a scale of 14.3 against about 133.3,
  // so the checks can pass only if the replayed Zoom sets them.
  view.originX = view.originY = 0;
  view.scale = 14.3;
  r.Script("replay " + file);
  EXPECT_NEAR(view.scale, 800.0 / 6, 1e-9);
  EXPECT_NEAR(view.originY, -1.25, 1e-9);
}

// Run files written by hand: records of one or two lines around the case.
std::string Mouse(double x, double y) {
  // The two leading spaces make this an item of the Inputs list of the record it is appended to,
  // so it has to follow a line ending the Inputs key. Whole numbers are written without a decimal
  // point.
  std::ostringstream s;
  s << "  - Type: Mouse\n    Position: 1\n    X: " << x << "\n    Y: " << y << "\n";
  return s.str();
}

const std::string kDot = "- Command: Dot\n  Inputs: \n" + Mouse(4, 4);

TEST_F(ReplayTest, RunFileCases) {
  // Gives two objects, at positions 0 and 1 of the drawing, which the StartPos values of the Erase
  // cases refer to.
  const std::string twoLines = "- Command: Line\n  Inputs: \n" + Mouse(0, 0) + Mouse(1, 0) +
                               "- Command: Line\n  Inputs: \n" + Mouse(0, 3) + Mouse(1, 3);
  struct Case {
    const char* what;
    std::string runFile;
    int objects;         // left in the drawing
    std::string reason = {};  // the replay stops: why; empty: it goes to its end
  };
  // The object count tells a cancelled record from a stopped replay: a dot after a cancelled
  // record is still made, one after a stop is not. Lines and columns in the YAML messages are
  // counted within the record. In the alias case the star follows two spaces and the eight
  // characters of the key, so it stands at column 11; in the escape case the backslash comes after
  // the quote, the C and the colon, at column 14.
  const Case cases[] = {
      {"a record with no inputs is cancelled; the next is replayed", "- Command: Line\n" + kDot, 1},
      {"a record that runs out of inputs is cancelled", "- Command: Line\n  Inputs: \n" + Mouse(1, 1) + kDot, 1},
      {"an unknown command stops the replay", "- Command: NoSuchCommand\n" + kDot, 0,
       "record 1 (NoSuchCommand): there is no command \"NoSuchCommand\""},
      {"a record that is not a map stops the replay", kDot + "- just a text\n- - a\n  - list\n" + kDot, 1,
       "record 2: the record is not a map of keys"},
      {"an empty command stops the replay", "- Command: \n" + kDot, 0, "record 1: the record names no command"},
      {"a number that is no number stops the replay",
       "- Command: Dot\n  Inputs: \n  - Type: Mouse\n    X: 1,5\n    Y: zero\n" + Mouse(4, 4), 0,
       "record 1 (Dot): input 1 is damaged: its X is no number"},
      {"an empty key stops the replay", "- Command: Dot\n  Inputs: \n  - Type: Accelerator\n    Key: \n" + Mouse(4, 4),
       0, "record 1 (Dot): input 1 is damaged: its key is empty"},
      {"a record cut short stops the replay",
       kDot + "- Command: Dot\n  Flow: \n  - Moving One\n  Drawings: \n    Begin: \n      Symbols: \n" + kDot, 1,
       "record 2 (Dot): the record is cut short"},
      {"a dialog box other than Poly is consumed",
       "- Command: Dot\n  Inputs: \n  - Type: Dialog Box\n    Value: \n      Option: Done\n    Dialog: Other\n" +
           Mouse(4, 4),
       1},
      {"typed and resize entries feed nothing",
       "- Command: Dot\n  Inputs: \n  - Type: Typed\n    X: 9\n    Y: 9\n  - Position: 0\n    Type: ResizeData\n" +
           Mouse(4, 4),
       1},
      {"a selection step takes one entry of its position a visit (Erase visits once)",
       twoLines +
           "- Command: Erase\n  Selections: \n"
           "  - Selection: \n    - StartPos: 0\n    Position: 1\n    Type: Object\n"
           "  - Selection: \n    - StartPos: 1\n    Position: 1\n    Type: Object\n",
       1},
      {"every object of one entry is picked",
       twoLines +
           "- Command: Erase\n  Selections: \n"
           "  - Selection: \n    - StartPos: 0\n    - StartPos: 1\n    Position: 1\n    Type: Object\n",
       0},
      {"a selection step with no recorded selection is cancelled", twoLines + "- Command: Erase\n" + kDot, 3},
      {"a replayed Quit ends the replay", "- Command: Quit\n" + kDot, 0},
      {"an empty run file has no records", "", 0},
      {"a run file that is no sequence stops the replay", "# a map\nCommand: Dot\n", 0,
       "the run file PATH is no list of records at its line 2"},
      {"records as YAML tools write them: a directive, comments, the document's end",
       "%YAML 1.1\n---\n# one dot\n" + kDot + "  # another\n" + kDot + "...\n", 2},
      // Records that a YAML tool wrote in its own forms are replayed as YAML reads them; one that
      // YAML cannot read stops the replay there, naming its line.
      {"records in flow collections and quoted keys",
       "- {\"Command\": Dot, Inputs: [{Type: Mouse, Position: 1, X: 4, Y: 4}]}\n"
       "-   Command: Dot\n    Inputs:\n    -   Type: Mouse\n        Position: 1\n        X: 5\n        Y: 4\n",
       2},
      {"a run file that YAML cannot read stops the replay",
       kDot + "- {Command: Dot, Inputs: [{Type: Mouse, Position: 1, X: 4, Y: 4}]\n" + kDot, 1,
       "record 2: the run file PATH cannot be read: its record from line 7, at its line 2, column 1: did not find "
       "expected ',' or '}' (while parsing a flow mapping from line 1)"},
      {"a merge key in an input", "- Command: Dot\n  Inputs: \n  - {<<: {Type: Mouse, Position: 1}, X: 4, Y: 4}\n", 1},
      // Forms no version of the journal wrote are not read as texts: the replay stops, naming the line.
      {"an alias without its anchor stops the replay", kDot + "- Command: Dot\n  Inputs: *mouse\n", 1,
       "record 2: the run file PATH cannot be read: its record from line 7, at its line 2, column 11: the alias *mouse "
       "has no anchor"},
      {"anchors and aliases in a record that YAML cannot read stop the replay",
       kDot + "- Command: Dot\n  Folder: \"C:\\dir\"\n  Inputs: \n  - Type: &t Mouse\n    Position: 1\n    X: 4\n    Y: 4\n"
              "  - Type: *t\n    Position: 1\n    X: 5\n    Y: 5\n",
       1,
       "record 2: the run file PATH cannot be read: its record from line 7, at its line 2, column 14: found unknown "
       "escape character (while parsing a quoted scalar from line 2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = folder.File("run.yaml");
    WriteAll(path, c.runFile);
    // A new run for every case, since the object count must start from zero; the file at the path
    // is simply overwritten.
    JournaledRun r;
    bool ok = true;
    std::string error;
    // Line returns true for a replay that stops as well; whether it went to its end is told by ok,
    // and the reason by error. That is why the line is given directly here instead of through
    // Script.
    ASSERT_TRUE(r.journal.Line("replay " + path, ok, error));
    std::string reason = c.reason;
    // The folder's name is not known when the table is written, so PATH stands in for it and is
    // replaced here.
    if (const std::size_t at = reason.find("PATH"); at != std::string::npos) reason.replace(at, 4, path);
    // A reason that starts with a record is joined by "at", any other by a colon: "Replay stopped
    // at record 1: the record names no command", but "Replay stopped: the run file ...".
    if (reason.empty()) EXPECT_TRUE(ok) << error;
    else EXPECT_EQ(error, "replay: Replay stopped" + std::string(reason.rfind("record", 0) == 0 ? " at " : ": ") + reason);
    EXPECT_EQ(static_cast<int>(r.Objects().size()), c.objects);
    EXPECT_TRUE(r.run.System().CommandStack.empty());
    EXPECT_FALSE(r.run.System().ReplayRunning);
    // Asking for another command after the end or a stop must not start the replay again.
    EXPECT_FALSE(r.journal.Player().ReplayNextCommand()) << "the player stays done";
  }
}

// A Poly whose record runs out of inputs (a journal of a closing that ended it, before the end
// was journaled) is cancelled without bringing up its menu, which nobody would answer; the next
// record follows.
TEST_F(ReplayTest, APolyWhoseRecordRunsOutIsCancelledWithoutItsMenu) {
  const std::string path = folder.File("run.yaml");
  // Three points and then nothing: the Poly is still open when its inputs run out. The dot after
  // it shows that the replay went on.
  WriteAll(path, "- Command: Poly\n  Inputs: \n" + Mouse(1, 1) + Mouse(3, 1) + Mouse(3, 4) + kDot);
  JournaledRun r;
  r.Script("replay " + path);
  // The session prints "unanswered" when a dialog finds no answer queued, so its absence means
  // that the menu was not brought up.
  EXPECT_EQ(r.out.str().find("unanswered"), std::string::npos) << r.out.str();
  ASSERT_EQ(r.Objects().size(), 1u);
  // The one object is the dot at 4 4, so the cancelled Poly left nothing behind.
  EXPECT_EQ(r.Objects()[0]->firstPoint->x, 4);
  EXPECT_TRUE(r.run.System().CommandStack.empty());
}

TEST_F(ReplayTest, MissingRunFileGivesNoRecordsAndStopsTheReplay) {
  JournaledRun r;
  bool ok = true;
  std::string error;
  ASSERT_TRUE(r.journal.Line("replay " + folder.File("missing.yaml"), ok, error));
  EXPECT_FALSE(ok);
  EXPECT_EQ(error, "replay: Replay stopped: cannot read the run file " + folder.File("missing.yaml"));
  EXPECT_EQ(r.journal.Player().RecordCount(), 0);
  // The player counts as armed even with no records, yet it has no command to give.
  EXPECT_TRUE(r.journal.Player().Armed());
  EXPECT_FALSE(r.journal.Player().ReplayNextCommand());
  EXPECT_TRUE(r.Objects().empty());
}

TEST_F(ReplayTest, ASecondRunFileReplacesTheFirst) {
  const std::string first = folder.File("first.yaml"), second = folder.File("second.yaml");
  WriteAll(first, kDot);
  WriteAll(second, "- Command: Dot\n  Inputs: \n" + Mouse(7, 7));
  JournaledRun r;
  r.Script("replay " + first + "\nreplay " + second);
  // One record, not two: the second file's records take the place of the first's. The drawing is
  // kept between the two replays, which is why both dots are there.
  EXPECT_EQ(r.journal.Player().RecordCount(), 1);
  ASSERT_EQ(r.Objects().size(), 2u) << "each file's dot once";
  EXPECT_EQ(r.Objects()[1]->firstPoint->x, 7);
}

TEST_F(ReplayTest, DialogsPastTheRecordedAnswersStopTheReplay) {
  // The recorded Offset has no dialog answer: the replay cannot go on. The dialog is not shown
  // (a queued answer is not taken), Offset is cancelled and makes nothing, and the replay says
  // where and why.
  const std::string path = folder.File("run.yaml");
  // The selection of the line is recorded, so Offset gets past its picking step and stops only at
  // the dialog.
  WriteAll(path,
           "- Command: Line\n  Inputs: \n" + Mouse(0, 0) + Mouse(4, 0) +
               "- Command: Offset\n  Selections: \n  - Selection: \n    - StartPos: 0\n    Position: 1\n"
               "    Type: One Object\n- Command: Dot\n  Inputs: \n" + Mouse(7, 7));
  JournaledRun r;
  // If the dialog were shown it would take this answer and Offset would make a second object.
  r.Script("answer entry 2");
  bool ok = true;
  std::string error;
  ASSERT_TRUE(r.journal.Line("replay " + path, ok, error));
  EXPECT_FALSE(ok);
  // Compares only the start of the message; what follows the dialog's name is left open.
  EXPECT_EQ(error.rfind("replay: Replay stopped at record 2 (Offset): the record holds no answer for the entry dialog", 0),
            0u)
      << error;
  EXPECT_EQ(r.Objects().size(), 1u) << "neither the offset nor the next record's dot";
  EXPECT_FALSE(r.journal.Player().ReplayNextCommand());
  EXPECT_EQ(r.run.System().CurrentCommand(), nullptr);
}

// A locale whose decimal separator is a comma, made for the test; empty when none can be made.
std::string CommaLocale(const std::string& folder) {
  // The locale is compiled into the given folder under the name that setlocale is asked for later,
  // and LOCPATH then points the C library there. This fails where localedef or its sources are not
  // installed.
  if (std::system(("localedef -i de_DE -f UTF-8 " + folder + "/de_DE.UTF-8 >/dev/null 2>&1").c_str()) != 0)
    return std::string();
  return folder;
}

TEST_F(ReplayTest, RecordedAndReplayedUnderACommaLocale) {
  const std::string locales = CommaLocale(folder.File(""));
  if (locales.empty()) GTEST_SKIP() << "no locale with a comma separator can be made here";
  const char* oldPath = std::getenv("LOCPATH");
  // A copy, because the pointer from getenv may no longer hold after setenv.
  const std::string keep = oldPath ? oldPath : "";
  setenv("LOCPATH", locales.c_str(), 1);
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
  // Without a comma as the separator in force the test would pass and prove nothing.
  ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
  const std::string first = folder.File("first.yaml"), second = folder.File("second.yaml");
  const std::string recorded = Record(first, "cmd Line\nclick 0.5 0.25\nclick 2.75 1.5\n"
                                             "cmd Rotate\nclick 1 0.6\nrclick 50 50\nclick 0 0\ntype 22.5\nkey Enter");
  const std::string replayed = Replay(first, second);
  // Recording and replay both ran under the comma; the locale and LOCPATH go back before the
  // checks, so that a failing check cannot leave them to later tests.
  std::setlocale(LC_ALL, "C");
  if (oldPath) setenv("LOCPATH", keep.c_str(), 1);
  else unsetenv("LOCPATH");
  const std::string text = ReadAll(first);
  // The file must hold 0.5 whatever the locale. A comma there would also end the replay, as the
  // case with X: 1,5 above shows.
  EXPECT_NE(text.find("X: 0.5"), std::string::npos) << text;
  EXPECT_NE(text.find("Value: 22.5"), std::string::npos) << text;
  EXPECT_EQ(replayed, recorded);
  EXPECT_EQ(ComparableRecords(first), ComparableRecords(second));
}

}  // namespace
