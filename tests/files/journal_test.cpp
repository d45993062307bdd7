// The command journal: the records of finished commands, what a cancel leaves, the entries of
// pointer input, the numbering of objects and points, and the journal file.
#include "files/journaled.h"

#include <sys/stat.h>

#include <cstring>
#include <memory>

#include "files/journalnumbers.h"
#include "files/runfile.h"
#include "foundation/yaml.h"
#include "macro/commandlog.h"

namespace {

// Keys of the records of a journal text, record by record, in their written order.
std::vector<std::vector<std::string>> RecordKeys(const std::string& text) {
  std::vector<std::vector<std::string>> records;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::string rest;
    if (line.rfind("- ", 0) == 0) {
      records.emplace_back();
      rest = line.substr(2);
    } else if (line.rfind("  ", 0) == 0 && line.size() > 2 && line[2] != ' ' && line[2] != '-') {
      rest = line.substr(2);
    } else {
      continue;
    }
    if (!records.empty()) records.back().push_back(rest.substr(0, rest.find(':')));
  }
  return records;
}

// The lines of a record's block (without the key line), unindented by two blanks.
std::vector<std::string> BlockLines(const std::string& text, const std::string& key) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    const bool top = line.rfind("- ", 0) == 0 || (line.size() > 2 && line[2] != ' ' && line[2] != '-');
    if (top) {
      inside = line.substr(2).rfind(key + ":", 0) == 0;
      continue;
    }
    if (inside) lines.push_back(line.substr(2));
  }
  return lines;
}

std::string Text(const pYamlNode& node) { return node ? node->Text().Trim().str() : std::string(); }

// A record of a finished probe command of that name.
void Commit(CommandLogSv& log, const char* name) {
  TFunction f(name);
  f.Flow = fDone;
  f.Init();
  log.LogCommand(&f);
  log.LogEnd(nullptr);
  log.CommitRecord(name);
}

// The commands of the records in a journal file, blank-separated.
std::string Commands(const std::string& path) {
  std::string names;
  std::istringstream in(ReadAll(path));
  for (std::string line; std::getline(in, line);)
    if (line.rfind("- Command: ", 0) == 0) names += (names.empty() ? "" : " ") + line.substr(11);
  return names;
}

class JournalTest : public ::testing::Test {
 protected:
  TempFolder folder;
};

TEST_F(JournalTest, LineClickedTwiceIsOneRecordWithItsKeysAndPointerEntries) {
  JournaledRun r;
  const std::string path = folder.File("out/journal.yaml");
  r.Script("journal " + path + "\ncmd Line\nclick 0 0\nclick 2 1");
  std::string error;
  ASSERT_TRUE(r.journal.Finish(error)) << error;
  const std::string text = ReadAll(path);
  const auto keys = RecordKeys(text);
  ASSERT_EQ(keys.size(), 1u) << text;
  EXPECT_EQ(keys[0], (std::vector<std::string>{"Command", "Flow", "Drawings", "Inputs", "Selections", "Dialogs",
                                               "HiddenObjects", "StyleIndexes"}));
  EXPECT_EQ(BlockLines(text, "Flow"), (std::vector<std::string>{"- Moving One", "- Moving Two", "- Done"}));
  EXPECT_EQ(BlockLines(text, "Inputs"),
            (std::vector<std::string>{"- Type: Mouse", "  Position: 1", "  X: 0", "  Y: 0", "  Snap: ",
                                      "    Type: None", "- Type: Mouse", "  Position: 2", "  X: 2", "  Y: 1",
                                      "  Snap: ", "    Type: None"}));
  for (const char* empty : {"Selections", "Dialogs", "HiddenObjects", "StyleIndexes"})
    EXPECT_TRUE(BlockLines(text, empty).empty()) << empty;
  // The document reads back: Begin holds no object, End the line.
  Yaml doc{AnsiString(text)};
  pYamlNode record = doc.Item(0);
  EXPECT_EQ(Text(record->Child("Command")), "Line");
  pYamlNode drawings = record->Child("Drawings");
  EXPECT_TRUE(drawings->HasChild("Begin"));
  EXPECT_TRUE(drawings->HasChild("End"));
  EXPECT_NE(drawings->Child("End")->AsText(), drawings->Child("Begin")->AsText());
}

// Each record is in the file as its command ends, before the journal is finished: a killed editor
// leaves them; a command that still runs has none yet.
TEST_F(JournalTest, RecordsAreInTheFileAsTheirCommandsEnd) {
  JournaledRun r;
  const std::string path = folder.File("j.yaml");
  WriteAll(path, "an older journal\n");
  r.Script("journal " + path);
  EXPECT_EQ(ReadAll(path), "an older journal\n") << "made anew with the first record";
  r.Script("cmd Line\nclick 0 0\nclick 2 1");
  const std::string one = ReadAll(path);
  EXPECT_EQ(RecordKeys(one).size(), 1u) << one;
  EXPECT_EQ(one.find("an older journal"), std::string::npos) << one;
  r.Script("cmd Rect\nclick 0 0");
  EXPECT_EQ(ReadAll(path), one) << "Rect still runs";
  r.Script("click 3 3\ncmd Dot\nclick 1 1");
  const std::string three = ReadAll(path);
  const auto keys = RecordKeys(three);
  ASSERT_EQ(keys.size(), 3u) << three;
  EXPECT_EQ(three.substr(0, one.size()), one);
  EXPECT_EQ(r.journal.Journal().JournalText().str(), three);
  Yaml doc{AnsiString(three)};
  EXPECT_EQ(Text(doc.Item(2)->Child("Command")), "Dot");
  std::string error;
  ASSERT_TRUE(r.journal.Finish(error)) << error;
  EXPECT_EQ(ReadAll(path), three);
}

TEST_F(JournalTest, CancelledCommandLeavesNoRecordAndAnEmptyFile) {
  JournaledRun r;
  const std::string path = folder.File("journal.yaml");
  r.Script("journal " + path + "\ncmd Line\nclick 0 0\nkey Esc\ncmd Rect\nkey Esc");
  EXPECT_EQ(r.journal.Journal().JournalText().str(), "");
  std::string error;
  ASSERT_TRUE(r.journal.Finish(error)) << error;
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(ReadAll(path), "");
  // The next finished command is recorded on its own.
  r.Script("cmd Dot\nclick 1 1");
  EXPECT_EQ(RecordKeys(r.journal.Journal().JournalText().str()).size(), 1u);
}

// Esc after a point, and the error handler finishes the command as done (as Arrange does after
// a drop): the record keeps its drawings and the point, so that it replays.
TEST_F(JournalTest, CommandFinishedByItsErrorHandlerKeepsItsRecord) {
  CommandModule probes("Probes");
  TFunction& f = probes.Add("FinishOnError");
  f.Flow = fMoveMove;
  f.OnError = [](TFunction* sender, SelBackup&, SelBackup&, SelBackup&, bool&) { sender->FResult = 1; };
  JournaledRun r(&probes);
  r.Script("journal " + folder.File("j.yaml") + "\ncmd FinishOnError\nclick 2 3\nkey Esc");
  const std::string text = r.journal.Journal().JournalText().str();
  const auto keys = RecordKeys(text);
  ASSERT_EQ(keys.size(), 1u) << text;
  EXPECT_EQ(keys[0], (std::vector<std::string>{"Command", "Flow", "Drawings", "Inputs", "Selections", "Dialogs",
                                               "HiddenObjects", "StyleIndexes"}));
  Yaml doc{AnsiString(text)};
  pYamlNode inputs = doc.Item(0)->Child("Inputs");
  ASSERT_EQ(inputs->ItemCount(), 1) << text;
  EXPECT_EQ(Text(inputs->Item(0)->Child("X")), "2");
  EXPECT_TRUE(doc.Item(0)->Child("Drawings")->HasChild("End")) << text;
}

TEST_F(JournalTest, RelativeTypedPointWithoutTypedHandlerIsMouseWithRelative) {
  JournaledRun r;
  r.Script("journal " + folder.File("j.yaml") + "\ncmd Line\nclick 1 1\ntype @2,3\nkey Enter");
  const std::string text = r.journal.Journal().JournalText().str();
  Yaml doc{AnsiString(text)};
  pYamlNode inputs = doc.Item(0)->Child("Inputs");
  ASSERT_EQ(inputs->ItemCount(), 2);
  EXPECT_FALSE(inputs->Item(0)->HasChild("Relative"));
  pYamlNode second = inputs->Item(1);
  EXPECT_EQ(Text(second->Child("Type")), "Mouse");
  EXPECT_EQ(Text(second->Child("Relative")), "True");
  EXPECT_EQ(Text(second->Child("X")), "3");
  EXPECT_EQ(Text(second->Child("Y")), "4");
  // The pointer stayed at the click: the typed point acted while it was there.
  EXPECT_FALSE(inputs->Item(0)->HasChild("PointerX"));
  EXPECT_EQ(Text(second->Child("PointerX")), "1");
  EXPECT_EQ(Text(second->Child("PointerY")), "1");
}

// A snapped or computed point replays where it was: its number reads back exactly, and a
// number 15 digits hold exactly keeps its short text.
TEST_F(JournalTest, NumbersReadBackExactly) {
  struct Case {
    double value;
    const char* text;  // expected text, or nullptr: only the exact read back is checked
  };
  const Case cases[] = {{0.1, "0.1"},          {2, "2"},           {-1.25, "-1.25"},  {1e20, "1e+20"},
                        {100000, "100000"},    {-0.0, "0"},        {1.0 / 3, nullptr}, {0.1 + 0.2, "0.30000000000000004"},
                        {26.414213562373096, nullptr}, {-1e-300, nullptr}};
  for (const Case& c : cases) {
    const std::string text = JournalNumber(c.value).str();
    double back = 1;
    EXPECT_TRUE(ParseJournalNumber(text, back)) << text;
    EXPECT_EQ(back, c.value) << text;
    if (c.text) {
      EXPECT_EQ(text, c.text);
    }
  }
}

TEST_F(JournalTest, NumberingRunsWithoutRecording) {
  JournaledRun r;
  ASSERT_FALSE(r.journal.Journal().IsRecording());
  r.Script("cmd Line\nclick 0 0\nclick 1 0\ncmd Rect\nclick 0 0\nclick 1 1");
  const auto objects = r.Objects();
  ASSERT_EQ(objects.size(), 2u);
  // The line was there when Rect started; the rectangle was numbered only at its end.
  EXPECT_EQ(objects[0]->startPos, 0);
  EXPECT_EQ(objects[0]->endPos, 0);
  EXPECT_EQ(objects[0]->lastPoint->startPos, 1);
  EXPECT_EQ(objects[1]->startPos, -1);
  EXPECT_EQ(objects[1]->endPos, 1);
  EXPECT_EQ(objects[1]->PointAt(3)->endPos, 3);
  EXPECT_EQ(r.journal.Journal().JournalText().str(), "");
}

TEST_F(JournalTest, StateNamesAndCodes) {
  CommandLogSv log;
  const char* names[] = {"Error",      "Selection One", "Start",       "Moving One",  "Input One",
                         "Moving Two", "Input Two",     "Moving Three", "Input Three", "Moving Four",
                         "Input Four", "Done",          "Selection Two", "Selection Three"};
  for (int code = 1; code <= 14; ++code) {
    EXPECT_EQ(log.StateName(code).str(), names[code - 1]);
    EXPECT_EQ(log.StateCode(names[code - 1]), code);
  }
  EXPECT_EQ(log.StateName(0).str(), "");
  EXPECT_EQ(log.StateName(15).str(), "");
  EXPECT_EQ(log.StateCode("Nothing"), 1);
}

TEST_F(JournalTest, EntriesBeforeAnyCommandGoWithTheNextRecord) {
  CommandLogSv log;
  log.SetFileName(AnsiString(folder.File("j.yaml")));
  log.LogResizeData(0.5, 2, 1.25, -3);
  TFunction f("Probe");
  f.Flow = fDone;
  f.Init();
  log.LogCommand(&f);
  log.LogEnd(nullptr);
  log.CommitRecord("Probe");
  Yaml doc{log.JournalText()};
  pYamlNode entry = doc.Item(0)->Child("Inputs")->Item(0);
  EXPECT_EQ(Text(entry->Child("Type")), "ResizeData");
  EXPECT_EQ(Text(entry->Child("Position")), "0");
  EXPECT_EQ(Text(entry->Child("ScaleX")), "0.5");
  EXPECT_EQ(Text(entry->Child("CenterY")), "-3");
  EXPECT_EQ(BlockLines(log.JournalText().str(), "Flow"), (std::vector<std::string>{"- Done"}));
}

TEST_F(JournalTest, UnwritableJournalIsReportedAndKeepsNothingHalfWritten) {
  const std::string blocker = folder.File("file");
  WriteAll(blocker, "x");
  CommandLogSv log;
  log.SetFileName(AnsiString(blocker + "/journal.yaml"));
  std::string error;
  EXPECT_FALSE(log.WriteFile(error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(ReadAll(blocker), "x");
}

TEST_F(JournalTest, WritingReplacesThePreviousFile) {
  const std::string path = folder.File("j.yaml");
  WriteAll(path, "old contents\n");
  CommandLogSv log;
  std::string error;
  EXPECT_TRUE(log.WriteFile(error)) << "not recording: nothing to write";
  EXPECT_EQ(ReadAll(path), "old contents\n");
  log.SetFileName(AnsiString(path));
  EXPECT_TRUE(log.WriteFile(error)) << error;
  EXPECT_EQ(ReadAll(path), "");
}

// Journals on one path (two editors started alike): the first holds the path, each other records
// to the first name of its own not taken and says so; none writes into another's file. The path
// is free again once its journal has gone.
TEST_F(JournalTest, JournalsOnOnePathNeverShareAFile) {
  const std::string path = folder.File("j.yaml");
  WriteAll(folder.File("j-2.yaml"), "an older journal\n");
  auto first = std::make_unique<CommandLogSv>();
  first->SetFileName(AnsiString(path));
  CommandLogSv second, third;
  second.SetFileName(AnsiString(path));
  third.SetFileName(AnsiString(path));
  EXPECT_EQ(first->FileName().str(), path);
  EXPECT_EQ(first->Notice().str(), "");
  EXPECT_EQ(second.FileName().str(), folder.File("j-3.yaml"));
  EXPECT_EQ(second.Notice().str(),
            "The journal " + path + " is in use by another editor: this one records to " + folder.File("j-3.yaml"));
  EXPECT_EQ(third.FileName().str(), folder.File("j-4.yaml"));
  Commit(*first, "First");
  Commit(second, "Second");
  Commit(third, "Third");
  Commit(*first, "Again");
  EXPECT_EQ(Commands(path), "First Again");
  EXPECT_EQ(Commands(folder.File("j-3.yaml")), "Second");
  EXPECT_EQ(Commands(folder.File("j-4.yaml")), "Third");
  EXPECT_EQ(ReadAll(folder.File("j-2.yaml")), "an older journal\n");
  first.reset();
  CommandLogSv fourth;
  fourth.SetFileName(AnsiString(path));
  EXPECT_EQ(fourth.FileName().str(), path);
  EXPECT_EQ(fourth.Notice().str(), "");
  Commit(fourth, "Fourth");
  EXPECT_EQ(Commands(path), "Fourth");
}

// A replay that reads the journal's own file: the file stays as it was while the replay runs
// (the records go beside it), then the new journal takes its place when the replay ended whole,
// or stays beside it when the replay ended part-way. A journal started before the replay goes on
// from its records.
TEST_F(JournalTest, AReplayOfTheJournalsOwnFileLeavesItWholeUntilItEnds) {
  const struct {
    const char* name;
    bool recordedBefore, whole;
  } cases[] = {{"whole", false, true}, {"part", false, false}, {"before", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.File(std::string(c.name) + ".yaml");
    const std::string beside = folder.File(std::string(c.name) + "-2.yaml");
    WriteAll(path, "- Command: Old\n");
    CommandLogSv log;
    log.SetFileName(AnsiString(path));
    if (c.recordedBefore) Commit(log, "Before");
    const std::string run = ReadAll(path);
    log.ReplayStarts(AnsiString(path));
    Commit(log, "Replayed");
    EXPECT_EQ(ReadAll(path), run);
    const std::string journal = c.recordedBefore ? "Before Replayed" : "Replayed";
    EXPECT_EQ(Commands(beside), journal);
    EXPECT_EQ(log.JournalText().str(), ReadAll(beside));
    log.ReplayEnded(c.whole);
    Commit(log, "After");
    EXPECT_EQ(Commands(c.whole ? path : beside), journal + " After");
    if (c.whole) {
      EXPECT_FALSE(std::filesystem::exists(beside));
      EXPECT_EQ(log.FileName().str(), path);
      EXPECT_EQ(log.Notice().str(), "");
    } else {
      EXPECT_EQ(ReadAll(path), run);
      EXPECT_EQ(log.FileName().str(), beside);
      EXPECT_EQ(log.Notice().str(), "The replay of " + path +
                                        " ended part-way: the run file is kept and the journal is recorded to " + beside);
    }
  }
}

// The permissions of a file.
unsigned Mode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A journal made anew on the file that another editor's replay reads: that replay reads the file
// it began with to its end (once emptied under it part-way). The new journal is a new file where
// the old one was: a link stays a link to it, its permissions are kept; a file with a second name
// is emptied in place, so that both names keep showing the journal.
TEST_F(JournalTest, AJournalMadeAnewLeavesTheOldFileWholeToItsReader) {
  const struct {
    const char* name;
    const char* link;  // "symbolic", "hard" or none
  } cases[] = {{"plain", ""}, {"linked", "symbolic"}, {"hard", "hard"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = folder.File(std::string(c.name) + ".yaml");
    const std::string path = *c.link ? folder.File(std::string(c.name) + "-name.yaml") : file;
    WriteAll(file, "- Command: Old\n- Command: Older\n");
    ASSERT_EQ(::chmod(file.c_str(), 0604), 0);
    if (std::string(c.link) == "symbolic") std::filesystem::create_symlink(file, path);
    if (std::string(c.link) == "hard") std::filesystem::create_hard_link(file, path);
    RunFileRecords reader;
    ASSERT_EQ(reader.Open(path), RunFileRecords::Opened::Ok);
    CommandLogSv log;
    log.SetFileName(AnsiString(path));
    Commit(log, "New");
    EXPECT_EQ(Commands(path), "New");
    EXPECT_EQ(Commands(file), "New");
    EXPECT_EQ(Mode(file), 0604u);
    EXPECT_EQ(std::filesystem::is_symlink(path), std::string(c.link) == "symbolic");
    std::string text;
    if (std::string(c.link) != "hard") {
      EXPECT_TRUE(reader.Read(1, text));
      EXPECT_EQ(text, "- Command: Older\n");
    }
    // Still the journal's file and locked: a second journal records beside it.
    CommandLogSv second;
    second.SetFileName(AnsiString(path));
    EXPECT_NE(second.FileName().str(), path);
  }
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder.File(""))) {
    const std::string name = entry.path().filename().string();
    if (name.rfind('.', 0) == 0) left.push_back(name);
  }
  EXPECT_EQ(left, std::vector<std::string>()) << "no temporary file is left";
}

// A replay of the journal's own file named through a link: the new journal replaces the file the
// link points at and keeps its permissions (it once replaced the link with a file anyone could
// read); where no file can be made beside it (here a name too long), the replay records no
// journal and says so (it once stopped the replay at its first record).
TEST_F(JournalTest, AReplayOfTheJournalsOwnFileThroughALinkOrWithNoRoomBesideIt) {
  std::filesystem::create_directories(folder.File("store"));
  const std::string file = folder.File("store/private.yaml"), link = folder.File("j.yaml");
  WriteAll(file, "- Command: Old\n");
  ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
  std::filesystem::create_symlink(file, link);
  {
    CommandLogSv log;
    log.SetFileName(AnsiString(link));
    log.ReplayStarts(AnsiString(link));
    Commit(log, "Replayed");
    EXPECT_EQ(Mode(folder.File("store/private-2.yaml")), 0600u) << "private while it is written";
    EXPECT_EQ(Commands(file), "Old");
    log.ReplayEnded(true);
    Commit(log, "After");
  }
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(Commands(file), "Replayed After");
  EXPECT_EQ(Mode(file), 0600u);
  EXPECT_FALSE(std::filesystem::exists(folder.File("store/private-2.yaml")));

  const std::string full = folder.File(std::string(250, 'n') + ".yaml");
  WriteAll(full, "- Command: Old\n");
  CommandLogSv log;
  log.SetFileName(AnsiString(full));
  log.ReplayStarts(AnsiString(full));
  EXPECT_EQ(log.Notice().str(), "The journal " + full +
                                    " is the run file this replay reads, and no file can be made beside it (" +
                                    std::strerror(ENAMETOOLONG) + "): this one records no journal");
  EXPECT_FALSE(log.IsRecording());
  Commit(log, "Replayed");
  std::string error;
  EXPECT_FALSE(log.WriteFailed(error)) << error;
  log.ReplayEnded(true);
  EXPECT_TRUE(log.WriteFile(error)) << error;
  EXPECT_EQ(ReadAll(full), "- Command: Old\n");
}

}  // namespace
