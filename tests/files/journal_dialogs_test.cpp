// The answers a command gets from its dialogs go into its journal record, and a replay gives
// them back without asking: questions, lists, colours, patterns, styles, files, names, the
// value forms, the order list, the arrow form, a cancelled and a confirmed entry dialog; the
// layer, options, about and tip forms leave their state in the record. A message of a
// replayed command goes to the prompt line.
#include <cstdlib>
#include <functional>
#include <sstream>

#include "core/options.h"
#include "files/journaled.h"
#include "model/arrow.h"
#include "model/layer.h"
#include "model/dialogabs.h"
#include "foundation/datafolders.h"

namespace {

// A command that asks every dialog once and writes down what each answered.
class AskingModule {
 public:
  AskingModule() {
    TFunction& f = module.Add("AskAll");
    f.Flow = fDone;
    f.OnStart = [this](TFunction*, bool&) { Ask(); };
  }
  CommandModule module{"Probes"};
  std::vector<std::string> answers;

 private:
  void Ask() {
    DialogAbs& d = DialogIfc();
    auto say = [this](const std::string& s) { answers.push_back(s); };
    say("yes/no " + std::to_string(d.AskYesNo("First?")));
    say("yes/no/cancel " + std::to_string(d.AskYesNoCancel("Second?")));
    d.BeginList("Pick");
    for (const char* item : {"a", "b", "c"}) d.AddListItem(item);
    d.SetListSelection(0);
    say("list " + std::to_string(d.ShowList()));
    say("colour " + d.AskColor(ColorType("RED"), true).Name().str());
    say("fill " + d.AskFillPattern(ColorType("RED"), "NONE").str());
    say("line " + std::to_string(d.AskLineStyle(ColorType("RED"), 0)));
    PatDirType folder;
    say("file " + d.AskSaveFileName(folder, "", "").str());
    say("symbol " + d.AskSymbolName("S0").str());
    say("font " + d.AskFont("Sans").str());
    double depth = 1;
    say("pleat " + std::to_string(d.AskPleatDepth(depth)) + " " + std::to_string(depth));
    double distance = 0.5;
    say("seam " + std::to_string(d.AskSeamAllowance(distance)) + " " + std::to_string(distance));
    std::vector<AnsiString> items = {"x", "y", "z"};
    d.BeginOrderList("Order");
    for (const AnsiString& item : items) d.AddOrderListItem(item);
    const bool ordered = d.ShowOrderList(items);
    say("order " + std::to_string(ordered) + " " + items[0].str() + items[1].str() + items[2].str());
    ArrowPointClass arrow("A");
    arrow.SetBreak(3, 1, 2);
    bool cancelled = true;
    d.EditArrow(cancelled, &arrow);
    say("arrow " + std::to_string(cancelled) + " " + arrow.GetName().str() + " " + std::to_string(arrow.GetX(5)));
    double first = 7;
    d.BeginEntryDialog("Cancelled");
    d.AddNumberField("Width", &first);
    say("entry " + std::to_string(d.ShowEntryDialog()) + " " + std::to_string(first));
    AnsiString text = "t";
    d.BeginEntryDialog("Confirmed");
    d.AddTextField("Name", &text);
    say("entry " + std::to_string(d.ShowEntryDialog()) + " " + text.str());
    d.ShowMessage("All asked", "Probe");
  }
};

const char* const kAnswers =
    "answer yes\nanswer no\nanswer pick 2\nanswer color BLUE\nanswer pick 3\nanswer pick 2\n"
    "answer file /tmp/piece.pat\nanswer entry S1\nanswer entry Serif\nanswer entry 0.75\n"
    "answer seam 0.3 closed\nanswer order 2 0 1\nanswer yes\nanswer cancel\nanswer entry Front\n";

TEST(JournalDialogs, AnswersAreRecordedAndGivenBackOnReplay) {
  TempFolder folder;
  const std::string journal = folder.File("j.yaml");
  std::vector<std::string> recorded;
  {
    AskingModule probe;
    JournaledRun r(&probe.module);
    r.Script(std::string(kAnswers) + "journal " + journal + "\ncmd AskAll");
    std::string error;
    ASSERT_TRUE(r.journal.Finish(error)) << error;
    recorded = probe.answers;
    EXPECT_EQ(r.OutputCount("message: All asked"), 1);
  }
  ASSERT_EQ(recorded.size(), 15u);
  EXPECT_EQ(recorded[0], "yes/no 1");
  EXPECT_EQ(recorded[2], "list 3");
  EXPECT_EQ(recorded[3], "colour BLUE");
  EXPECT_EQ(recorded[11], "order 1 zxy");
  EXPECT_EQ(recorded[13], "entry 0 7.000000");
  EXPECT_EQ(recorded[14], "entry 1 Front");
  // An independent reader reads the answers.
  const std::string check = "/usr/bin/python3 -c 'import yaml,sys; d = yaml.safe_load(open(sys.argv[1]))[0][\"Dialogs\"]; "
                            "assert [e.get(\"Dialog\", e[\"Type\"]) for e in d] == [\"Question\", \"Question\", \"List\", "
                            "\"Color\", \"Fill Pattern\", \"Line Style\", \"File\", \"Symbol Name\", \"Font\", "
                            "\"Pleat Depth\", \"Seam Allowance\", \"Order\", \"Edit Arrow\", \"Entry\", \"Dialog\"], d' " +
                            journal;
  EXPECT_EQ(std::system(check.c_str()), 0) << ReadAll(journal);
  // The replay has no answers queued: every dialog takes its answer from the record.
  AskingModule probe;
  JournaledRun r(&probe.module);
  r.Script("replay " + journal);
  EXPECT_EQ(probe.answers, recorded);
  EXPECT_EQ(r.out.str().find("unanswered"), std::string::npos) << r.out.str();
  EXPECT_EQ(r.OutputCount("message: All asked"), 0) << "the replay shows no box";
  EXPECT_NE(r.out.str().find("All asked"), std::string::npos) << r.out.str();
}

TEST(JournalDialogs, AnAnswerOfAnotherDialogIsNotTaken) {
  // The record answers a question; the replayed command asks a list first: the list does not
  // take the question's answer. Nobody is there to answer the list: it is not shown, the replay
  // stops there and says why, and gives no more answers.
  TempFolder folder;
  const std::string path = folder.File("j.yaml");
  WriteAll(path,
           "- Command: AskTwo\n  Dialogs: \n  - Type: Answer\n    Dialog: Question\n    Value: \"Yes\"\n");
  CommandModule module("Probes");
  std::vector<int> got;
  TFunction& f = module.Add("AskTwo");
  f.Flow = fDone;
  f.OnStart = [&got](TFunction*, bool&) {
    DialogAbs& d = DialogIfc();
    d.BeginList("Pick");
    d.AddListItem("a");
    got.push_back(d.ShowList());
    got.push_back(d.AskYesNo("Sure?"));
  };
  JournaledRun r(&module);
  bool ok = true;
  std::string error;
  ASSERT_TRUE(r.journal.Line("replay " + path, ok, error));
  EXPECT_FALSE(ok);
  const std::string reason = "Replay stopped at record 1 (AskTwo): the record holds no answer for the list \"Pick\"";
  EXPECT_EQ(error, "replay: " + reason);
  r.run.Session().Finish();
  EXPECT_EQ(r.OutputCount(reason), 1) << r.out.str();
  EXPECT_EQ(got, (std::vector<int>{0, 0}));
  EXPECT_EQ(r.out.str().find("unanswered"), std::string::npos) << r.out.str();
}

// The layer and options forms record the state they leave, and a replay on a fresh core sets it
// without a form; the about and tip forms are answered from the record too. (The headless forms
// change nothing: the state is set before they close.)
TEST(JournalDialogs, SettingsFormsRecordTheStateTheyLeave) {
  TempFolder folder;
  const std::string journal = folder.File("j.yaml");
  auto defaults = [](SystemImp& system) {
    DrawingData* d = CurrentDrawing();
    d->boltWidth = 36;
    d->markerArea.height = 36;
    system.TipOfTheDay = false;
  };
  std::string recorded;
  {
    JournaledRun r;
    SystemImp& system = r.run.System();
    defaults(system);
    r.Script("journal " + journal + "\nanswer yes\ncmd Rect\nclick 0 0\nclick 2 2");
    DrawingData* d = CurrentDrawing();
    d->Layer(3).name = "Sleeves";
    d->Layer(3).on = 0;
    d->Layer(5).cutRatio = 2;
    d->Layer(5).locked = 1;
    d->Layer(5).color = ColorType("BLUE");
    d->currentLayer = 5;
    r.Script("answer yes\ncmd Layer");
    d->boltWidth = 45.5;
    d->markerArea.height = 20.25;
    system.DefaultDesigner = "Ann \"A\"";
    system.ShowAddArrowForm = false;
    r.Script("answer yes\ncmd Configure\nanswer yes\ncmd About");
    system.TipOfTheDay = true;
    r.Script("answer yes\ncmd TipsandHints\ncmd Rect\nclick 4 0\nclick 6 2");
    recorded = r.DrawingText();
    std::string error;
    ASSERT_TRUE(r.journal.Finish(error)) << error;
    EXPECT_EQ(r.out.str().find("unanswered"), std::string::npos) << r.out.str();
  }
  const std::string text = ReadAll(journal);
  for (const char* dialog : {"Layers", "Configure", "About", "Tip"})
    EXPECT_NE(text.find(std::string("Dialog: ") + dialog + "\n"), std::string::npos) << dialog << "\n" << text;
  JournaledRun r;
  SystemImp& system = r.run.System();
  defaults(system);
  ASSERT_NE(CurrentDrawing()->Layer(3).name.str(), "Sleeves");
  r.Script("replay " + journal);
  EXPECT_EQ(r.out.str().find("unanswered"), std::string::npos) << r.out.str();
  const DrawingData* d = CurrentDrawing();
  EXPECT_EQ(d->Layer(3).name.str(), "Sleeves");
  EXPECT_EQ(d->Layer(5).cutRatio, 2);
  EXPECT_EQ(d->currentLayer, 5);
  EXPECT_EQ(d->boltWidth, 45.5);
  EXPECT_EQ(d->markerArea.height, 20.25);
  EXPECT_EQ(system.DefaultDesigner.str(), "Ann \"A\"");
  EXPECT_FALSE(system.ShowAddArrowForm);
  EXPECT_TRUE(system.TipOfTheDay);
  EXPECT_EQ(r.DrawingText(), recorded);
}

// The run file with each flag of the recorder's spelling ("True" and "False" in quotes, a
// layer's "On" and "Locked" 1 and 0) as a plain flag word of YAML in another spelling.
std::string Respelled(const std::string& text, const char* yes, const char* no) {
  std::istringstream in(text);
  std::string out;
  for (std::string line; std::getline(in, line); out += line + "\n") {
    const std::size_t at = line.find_first_not_of(" -");
    if (at == std::string::npos) continue;
    const std::string content = line.substr(at);
    const std::size_t colon = content.find(": ");
    if (colon == std::string::npos) continue;
    const std::string key = content.substr(0, colon);
    std::string value = content.substr(colon + 2);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    const bool number = key == "On" || key == "Locked";
    if (value == (number ? "1" : "True")) line = line.substr(0, at) + key + ": " + yes;
    else if (value == (number ? "0" : "False")) line = line.substr(0, at) + key + ": " + no;
  }
  return out;
}

// YAML's flag words in a run file read as YAML reads them: where a number is taken (a layer's
// "On" and "Locked") as 1 and 0, and where a flag is taken (the tip form's "Show", the options'
// flags, "Cancelled") in every spelling. ("On: false" once left the layer on, and "Show: true"
// the tip off.)
TEST(JournalDialogs, FlagWordsOfARunFileReadAsYamlReadsThem) {
  TempFolder folder;
  const std::string journal = folder.File("j.yaml");
  auto defaults = [](SystemImp& system) {
    system.TipOfTheDay = false;
    system.ShowAddArrowForm = true;
  };
  {
    JournaledRun r;
    SystemImp& system = r.run.System();
    defaults(system);
    r.Script("journal " + journal + "\nanswer yes\ncmd Rect\nclick 0 0\nclick 2 2");
    CurrentDrawing()->Layer(3).on = 0;
    CurrentDrawing()->Layer(5).locked = 1;
    r.Script("answer yes\ncmd Layer");
    system.ShowAddArrowForm = false;
    system.ShowIconPane = false;
    r.Script("answer yes\ncmd Configure");
    system.TipOfTheDay = true;
    r.Script("answer yes\ncmd TipsandHints");
    std::string error;
    ASSERT_TRUE(r.journal.Finish(error)) << error;
  }
  const std::string recorded = ReadAll(journal);
  ASSERT_NE(recorded.find("      On: 0\n"), std::string::npos) << recorded;
  ASSERT_NE(recorded.find("Show: \"True\"\n"), std::string::npos) << recorded;
  const struct {
    const char* yes;
    const char* no;
  } spellings[] = {{"true", "false"}, {"TRUE", "FALSE"}, {"yes", "no"}, {"Yes", "No"}, {"YES", "NO"},
                   {"on", "off"},     {"On", "Off"},     {"ON", "OFF"}, {"True", "False"}};
  for (const auto& spelling : spellings) {
    SCOPED_TRACE(spelling.yes);
    const std::string respelled = folder.File(std::string("respelled_") + spelling.yes + ".yaml");
    WriteAll(respelled, Respelled(recorded, spelling.yes, spelling.no));
    JournaledRun r;
    SystemImp& system = r.run.System();
    defaults(system);
    r.Script("replay " + respelled);
    EXPECT_EQ(r.out.str().find("unanswered"), std::string::npos) << r.out.str();
    const DrawingData* d = CurrentDrawing();
    for (int n = 0; n < LayerCount; ++n) {
      EXPECT_EQ(d->Layer(n).on != 0, n != 3) << "layer " << n;
      EXPECT_EQ(d->Layer(n).locked != 0, n == 5) << "layer " << n;
    }
    EXPECT_TRUE(system.TipOfTheDay);
    EXPECT_FALSE(system.ShowAddArrowForm);
    EXPECT_FALSE(system.ShowIconPane);
    EXPECT_TRUE(system.ShowPromptPane);
  }
}

// A command started inside another does not take the outer command's record: the answer the
// outer command was given stays in the outer's record (it once went into the inner one's, and a
// finished outer command lost its record), also when the outer command is then cancelled (its
// record is kept for its answers). View commands used inside leave no record.
TEST(JournalDialogs, AnInnerCommandKeepsToItsOwnRecord) {
  struct Case {
    const char* name;
    const char* script;
    const char* records;  // each record's command and the dialogs it answers
  } cases[] = {
      {"outer cancelled", "answer entry S1\ncmd CreateSymbol\ncmd Refresh\nkey Esc\n",
       "Rect: ;CreateSymbol: Symbol Name;Rect: ;"},
      {"outer done", "answer entry S1\ncmd CreateSymbol\nclick 0 0\nrclick 5 5\ncmd ZoomIn\nclick 2 2\n",
       "Rect: ;CreateSymbol: Symbol Name;Rect: ;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string journal = folder.File("j.yaml");
    {
      JournaledRun r;
      r.Script("cmd Rect\nclick 0 0\nclick 1 1\njournal " + journal + "\ncmd Rect\nclick 3 3\nclick 4 4");
      r.Script(c.script);
      r.Script("cmd Rect\nclick 6 6\nclick 7 7");
      std::string error;
      ASSERT_TRUE(r.journal.Finish(error)) << error;
    }
    // Read by an independent reader.
    const std::string command =
        "/usr/bin/python3 -c 'import yaml,sys\n"
        "for r in yaml.safe_load(open(sys.argv[1])):\n"
        "  print(\"%s: %s;\" % (r[\"Command\"], \" \".join(d.get(\"Dialog\", \"\") for d in r.get(\"Dialogs\") or [])), end=\"\")' " +
        journal + " > " + folder.File("records.txt");
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadAll(journal);
    EXPECT_EQ(ReadAll(folder.File("records.txt")), c.records);
  }
}

// Whether a save replaces a file that is not the drawing's own (the pattern file beside an
// imported DXF file) is recorded after the file's name, and a replay answers it from the record,
// whether the file is there or not. A record without that answer (recorded by earlier versions,
// or where no file was there) replaces the file as the recording did, asking nothing.
TEST(JournalDialogs, AReplacedFileIsAnsweredAsRecorded) {
  TempFolder folder;
  const std::string journal = folder.File("j.yaml");
  const std::string front = folder.File("front.pat"), other = folder.File("other.pat");
  const std::string dxf = "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n3\n21\n2\n0\nENDSEC\n0\nEOF\n";
  auto fresh = [&] {
    for (const char* name : {"front.pat", "front.bak", "other.pat", "front.txt"}) std::filesystem::remove(folder.File(name));
    WriteAll(front, "the drafted pattern\n");
    WriteAll(folder.File("front.dxf"), dxf);
  };
  fresh();
  std::string drawing;
  {
    JournaledRun r;
    r.Script("set ShowDxfOnLoad 0\njournal " + journal + "\nanswer file " + folder.File("front.dxf") +
             "\ncmd Open\nanswer file " + front + "\nanswer no\nanswer file " + other + "\ncmd Save");
    EXPECT_EQ(ReadAll(front), "the drafted pattern\n");
    EXPECT_TRUE(std::filesystem::exists(other));
    r.Script("cmd Line\nclick 5 5\nclick 6 6\nkey Esc\nanswer file " + front + "\nanswer yes\ncmd SaveAs");
    EXPECT_EQ(r.OutputCount("question: " + front + " already exists. Replace it?"), 2) << r.out.str();
    EXPECT_EQ(r.out.str().find("unanswered"), std::string::npos) << r.out.str();
    drawing = r.DrawingText();
    std::string error;
    ASSERT_TRUE(r.journal.Finish(error)) << error;
  }
  const std::string recorded = ReadAll(journal);
  const std::string no = "  - Type: Answer\n    Dialog: Replace\n    Value: \"No\"\n";
  const std::string yes = "  - Type: Answer\n    Dialog: Replace\n    Value: \"Yes\"\n";
  const std::string otherName = "  - Type: Answer\n    Dialog: File\n    Value: " + other + "\n";
  ASSERT_NE(recorded.find(no + otherName), std::string::npos) << recorded;
  ASSERT_NE(recorded.find(yes), std::string::npos) << recorded;
  std::string earlier = recorded;
  for (const std::string& entry : {no + otherName, yes}) earlier.erase(earlier.find(entry), entry.size());
  const struct {
    const char* name;
    std::string journal;
    bool frontThere;  // front.pat is there when the replay starts
    bool otherWritten;
  } cases[] = {
      {"as recorded", recorded, true, true},
      {"as recorded, the file gone meanwhile", recorded, false, true},
      {"an earlier version's record", earlier, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    if (!c.frontThere) std::filesystem::remove(front);
    WriteAll(journal, c.journal);
    JournaledRun r;
    r.Script("set ShowDxfOnLoad 0\nreplay " + journal);
    EXPECT_EQ(r.out.str().find("question: "), std::string::npos) << r.out.str();
    EXPECT_EQ(r.out.str().find("Replay stopped"), std::string::npos) << r.out.str();
    EXPECT_EQ(r.DrawingText(), drawing);
    EXPECT_EQ(std::filesystem::exists(other), c.otherWritten);
    EXPECT_NE(ReadAll(front), "the drafted pattern\n");
    // The file replaced with the user's yes is kept as the backup (an earlier version's record
    // saves twice over it, as that version did).
    if (c.frontThere && c.otherWritten) {
      EXPECT_EQ(ReadAll(folder.File("front.bak")), "the drafted pattern\n");
    }
  }
}

}  // namespace
