// The queue of inputs, the graphics and system interfaces called directly, with the macro
// side on a thread of its own and the test serving its requests.
#include "macro/borlandgraphics.h"
#include "macro/borlandsystem.h"
#include "model/abstractroot.h"
#include "thread_util.h"

namespace thread_test {
namespace {

using Kinds = std::vector<int>;

// Sets the kind and coordinates only. A test that needs a selection has to fill in that member
// itself.
PassToFuncType Record(int kind, double x = 0, double y = 0) {
  PassToFuncType r;
  r.kind = kind;
  r.x = x;
  r.y = y;
  return r;
}

// ---- the queue of inputs

struct TakeCase {
  const char* name;
  std::vector<int> queued;  // kinds, x = 10 + position
  // The command step that asks for input. It decides what happens when the head of the queue holds
  // no number or point.
  int step;
  // Expected return value of TakeInput: true lets the step go on, false keeps it waiting.
  bool go;
  int kind;
  // Compared only when kind is not NoInput, so the rows without input carry a plain 0.
  double x;
  std::vector<int> left;  // kinds left, head first
};

class QueueTakeTest : public ::testing::TestWithParam<TakeCase> {
 protected:
  // MacroInputs() is shared by the whole test program, so records left here would reach the next
  // test.
  void TearDown() override { MacroInputs().Clear(); }
};

TEST_P(QueueTakeTest, PointStepTakesTheHead) {
  const TakeCase& c = GetParam();
  MacroInputs().Clear();
  // x encodes the position, 10 for the head and 11 for the next record, so the value taken tells
  // which record it came from.
  for (std::size_t i = 0; i < c.queued.size(); ++i) MacroInputs().PushBack(Record(c.queued[i], 10.0 + i, 20));
  int kind = -1;
  // Starting at -1 makes a coordinate that was never written differ from the expected 10.
  double x = -1, y = -1;
  EXPECT_EQ(MacroInputs().TakeInput(c.step, kind, x, y), c.go);
  EXPECT_EQ(kind, c.kind);
  if (c.kind != MacroInputQueue::NoInput) {
    EXPECT_EQ(x, c.x);
  }
  std::vector<int> left;
  for (const PassToFuncType& r : MacroInputs().Records()) left.push_back(r.kind);
  EXPECT_EQ(left, c.left);
}

// A number or point at the head is taken: {0, 1} at step 6 gives 10 and leaves {1}. Otherwise the
// step decides. Steps 4, 8 and 10 answer false and wait, while 5 and 11 answer true with NoInput.
// A user-input record stays at the head while step 8 waits and is dropped at step 11, without the
// number behind it being taken. A selection is no use to a point step, so {5, 0} turns into {0, 5}
// and the number comes to the head.
const TakeCase kTakeCases[] = {
    {"EmptyAtMovingStepWaits", {}, 4, false, MacroInputQueue::NoInput, 0, {}},
    {"EmptyAtInputStepUsesTheUser", {}, 5, true, MacroInputQueue::NoInput, 0, {}},
    {"NumberIsATypedValue", {0, 1}, 6, true, MacroInputQueue::TypedValue, 10, {1}},
    {"PointIsAPointerInput", {1}, 9, true, MacroInputQueue::PointerInput, 10, {}},
    {"UserInputStaysWhileTheStepWaits", {2, 0}, 8, false, MacroInputQueue::NoInput, 0, {2, 0}},
    {"UserInputIsDroppedOnceInputCame", {2, 0}, 11, true, MacroInputQueue::NoInput, 0, {0}},
    {"SelectionMovesToTheTail", {5, 0}, 10, false, MacroInputQueue::NoInput, 0, {0, 5}},
};

INSTANTIATE_TEST_SUITE_P(Queue, QueueTakeTest, ::testing::ValuesIn(kTakeCases),
                         [](const ::testing::TestParamInfo<TakeCase>& i) { return std::string(i.param.name); });

TEST(QueueSelectionTest, SelectionStepTakesAndDropsTheHead) {
  MacroInputQueue q;
  int token = 0;
  // The address of token serves as a recognisable pointer that is compared but never dereferenced.
  SelectType* sel = reinterpret_cast<SelectType*>(&token);
  SelectType* out = nullptr;
  EXPECT_FALSE(q.TakeSelection(true, out));  // empty: the user selects
  PassToFuncType r = Record(PassToFuncType::Selection);
  r.selection = sel;
  q.PushBack(r);
  // With false as first argument the queue is left alone even though a selection is at its head,
  // as the count of 1 then confirms.
  EXPECT_FALSE(q.TakeSelection(false, out));  // a command the user started ignores the queue
  EXPECT_EQ(q.Count(), 1);
  EXPECT_TRUE(q.TakeSelection(true, out));
  EXPECT_EQ(out, sel);
  q.PushBack(Record(PassToFuncType::UserInput));
  out = nullptr;
  // A user-input record means that the user selects. The call returns false and leaves out as it
  // was, yet it uses up the record, so the queue is empty afterwards.
  EXPECT_FALSE(q.TakeSelection(true, out));
  EXPECT_EQ(out, nullptr);
  EXPECT_TRUE(q.Empty());
}

TEST(QueueConcurrencyTest, ProducerAndConsumerKeepEveryRecordInOrder) {
  MacroInputQueue q;
  constexpr int kCount = 20000;
  std::thread producer([&] {
    for (int i = 0; i < kCount; ++i) q.PushBack(Record(PassToFuncType::Number, i));
  });
  std::vector<double> got;
  while (static_cast<int>(got.size()) < kCount) {
    int kind = 0;
    double x = 0, y = 0;
    // On an empty queue step 5 answers true with NoInput. The check of kind keeps those polls out
    // of got while the producer is behind.
    if (q.TakeInput(5, kind, x, y) && kind == MacroInputQueue::TypedValue) got.push_back(x);
  }
  // Must come before the assertions: a failing ASSERT_EQ returns from the test, and destroying a
  // thread that is still joinable terminates the program.
  producer.join();
  // Value i at place i shows at once that no record was lost, repeated or moved.
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(got[static_cast<std::size_t>(i)], i);
}

// ---- graphics interface

class GraphicsTest : public ThreadFixture {};

TEST_F(GraphicsTest, PictureChoiceWritesTheJournalAndTheNotes) {
  RecordingJournal journal;
  SetCommandLog(&journal);
  CurrentDrawing()->notes = "Earlier\n";
  // The code is the dialog's answer and comes back from RunPictureChoice. The selected index is
  // separate and is read with PictResult: 1 is the second picture, "Pointed".
  dialogs.styleCode = 2;
  dialogs.styleSelected = 1;
  BorlandGraphicsClass g;
  g.folder = "/macros";
  int answer = 0, index = 0;
  // The dialog call blocks until its request is served, so it runs on the macro side while this
  // thread serves. The results are read after both are done.
  Kinds seen = RunOnMacroSide(
      [&] {
        g.StartPictDialog("Collar");
        g.AddPictItem("Round", "r.jpg");
        g.AddPictItem("Pointed", "p.jpg");
        g.AddPictItem("Band", "b.jpg");
        answer = g.RunPictureChoice("Take", "Other");
        index = g.PictResult();
      },
      dialogs);
  EXPECT_EQ(seen, Kinds{kWaitPictureChoice});
  EXPECT_EQ(answer, 2);
  EXPECT_EQ(index, 1);
  // The added pictures travel in one request, together with the title, the folder and both button
  // texts.
  EXPECT_EQ(dialogs.log, std::vector<std::string>{"style:Collar@/macros [Take|Other];Round,r.jpg;Pointed,p.jpg;Band,b.jpg"});
  EXPECT_EQ(journal.log, std::vector<std::string>{"style:0,1"});
  // The list is emptied after the dialog, so the next one does not begin with these pictures.
  EXPECT_EQ(g.pictures.Count(), 0);
  // The title and the name of the chosen picture are appended as a line, and the earlier notes
  // stay.
  EXPECT_EQ(CurrentDrawing()->notes, "Earlier\nCollar: Pointed\n");
}

TEST_F(GraphicsTest, CancelledPictureDialogsKeepTheNotes) {
  CurrentDrawing()->notes = "Earlier\n";
  dialogs.styleCode = -1;
  dialogs.formOk = false;
  // A number is entered but the form is cancelled, so 99 must not reach v, which stays 4.
  dialogs.formTexts = {"99"};
  BorlandGraphicsClass g;
  GenericVarPtr v = NewValue(kTypeDouble);
  v->SetDouble(4);
  int answer = 0;
  bool accepted = true;
  Kinds seen = RunOnMacroSide(
      [&] {
        g.StartPictDialog("Collar");
        g.AddPictItem("Round", "r.jpg");
        answer = g.RunPictureChoice("Take");
        g.StartPictureInput("Sizes");
        g.AddPictureInput("Waist", v, 4, "w.jpg");
        accepted = g.RunPictureInput();
      },
      dialogs);
  EXPECT_EQ(seen, (Kinds{kWaitPictureChoice, kWaitPictureInput}));
  EXPECT_EQ(answer, -1);
  EXPECT_FALSE(accepted);
  EXPECT_EQ(v->AsDouble(), 4);
  EXPECT_EQ(CurrentDrawing()->notes, "Earlier\n");
  // Cancelling empties the list as well, for the choice and for the input form.
  EXPECT_EQ(g.pictures.Count(), 0);
}

TEST_F(GraphicsTest, PictureInputAssignsTheEnteredNumbers) {
  RecordingJournal journal;
  SetCommandLog(&journal);
  dialogs.formTexts = {"31.5", "abc"};
  BorlandGraphicsClass g;
  g.folder = "/m";
  GenericVarPtr a = NewValue(kTypeDouble), b = NewValue(kTypeDouble);
  bool accepted = false;
  RunOnMacroSide(
      [&] {
        g.StartPictureInput("Sizes");
        // Set before the rows are added. The form then shows the table name with both of them.
        g.pictures.tableName = "Women";
        g.AddPictureInput("Waist", a, 30, "w.jpg");
        // The form shows this default rounded, as 0.667. The variable must still end with the full
        // 2.0 / 3, so the rounded text may not be read back into it.
        g.AddPictureInput("Hip", b, 2.0 / 3, "h.jpg");
        accepted = g.RunPictureInput();
      },
      dialogs);
  EXPECT_TRUE(accepted);
  EXPECT_EQ(dialogs.log, std::vector<std::string>{"form:Sizes@/m;Waist=30,w.jpg,Women;Hip=0.667,h.jpg,Women"});
  EXPECT_EQ(a->AsDouble(), 31.5);
  EXPECT_DOUBLE_EQ(b->AsDouble(), 2.0 / 3);  // a row that is no number keeps its value
  // The Hip row, whose text was no number, adds no line to the notes.
  EXPECT_EQ(CurrentDrawing()->notes, "Waist: 31.5\n");
  EXPECT_EQ(journal.log, std::vector<std::string>{"measure:2"});
}

TEST_F(GraphicsTest, TestModeShowsNoPictureInputForm) {
  SetMacroTestMode(true);
  GenericVarPtr v = NewValue(kTypeDouble);
  // The value 7 differs from the default 9 passed below, so the last check in the block shows that
  // test mode does not assign the default.
  v->SetDouble(7);
  {
    // The inner block ends the life of g before the mode is checked, since it is the destruction
    // of g that turns test mode off.
    BorlandGraphicsClass g;
    g.AddPictureInput("Waist", v, 9, "w.jpg");
    EXPECT_TRUE(g.RunPictureInput());  // no request: runs on this thread without a server
    EXPECT_EQ(g.pictures.Count(), 0);
    EXPECT_EQ(v->AsDouble(), 7);
  }
  EXPECT_FALSE(MacroTestMode());  // the end of a run turns it off
}

TEST_F(GraphicsTest, ReplayAnswersComeFromTheRecordedLists) {
  SetReplayAnswers(true);
  // Recorded answers are used in the order they were added: 2 first, then 0.
  AddRecordedPictureIndex(2);
  AddRecordedPictureIndex(0);
  AddRecordedValueSet({4.5, 6});
  // The second argument marks this set as a cancelled form, which differs from having no set left.
  AddRecordedValueSet({}, true);
  GenericVarPtr a = NewValue(kTypeDouble), b = NewValue(kTypeDouble);
  {
    // The block matters here too: replay ends when g is destroyed, and the checks after it rely on
    // that.
    BorlandGraphicsClass g;
    g.AddPictItem("Round", "r.jpg");
    // During a replay no picture is collected, because no dialog will show it.
    EXPECT_EQ(g.pictures.Count(), 0);
    // Answers 1 without using up a recorded index. Two choices are made before the first
    // PictResult, and that call still returns 2.
    EXPECT_EQ(g.RunPictureChoice("Take"), 1);
    EXPECT_EQ(g.RunPictureChoice("Take", "Other"), 1);
    EXPECT_EQ(g.PictResult(), 2);
    EXPECT_EQ(g.PictResult(), 0);
    EXPECT_EQ(g.PictResult(), -1);  // the recorded answers ran out
    g.AddPictureInput("Waist", a, 1, "w.jpg");
    g.AddPictureInput("Hip", b, 2, "h.jpg");
    // The first set is handed out by row: 4.5 to Waist and 6 to Hip, in place of the defaults 1
    // and 2.
    EXPECT_TRUE(g.RunPictureInput());
    EXPECT_EQ(g.pictures.Count(), 0);
    // A form recorded as cancelled is cancelled again: the variable keeps its value.
    g.AddPictureInput("Waist", a, 1, "w.jpg");
    EXPECT_FALSE(g.RunPictureInput());
    EXPECT_EQ(g.pictures.Count(), 0);
    // No set left: the replay cannot go on, and the form answers as cancelled.
    g.AddPictureInput("Waist", a, 1, "w.jpg");
    EXPECT_FALSE(g.RunPictureInput());
    EXPECT_EQ(g.pictures.Count(), 0);
  }
  EXPECT_EQ(a->AsDouble(), 4.5);
  EXPECT_EQ(b->AsDouble(), 6);
  EXPECT_FALSE(ReplayAnswers());
  int index = 0;
  // Index 0 held a 2 earlier. That it is gone now shows that the recorded lists were emptied along
  // with the replay mode.
  EXPECT_FALSE(RecordedPictureIndex(0, index));
  EXPECT_TRUE(dialogs.log.empty());
}

TEST_F(GraphicsTest, AutoRunGraphicsAnswersWithoutTheUser) {
  MacroAutoRunGraphics g;
  std::vector<AnsiString> values{"v"};
  // Called on the test's own thread with no server running, so an answer that needed a request
  // would never come. A list counts as not chosen, while the entry fields are accepted with their
  // values unchanged.
  EXPECT_EQ(g.ChooseFromList("t", {"a", "b"}), -1);
  EXPECT_TRUE(g.InputFields("t", {"A"}, values));
  EXPECT_EQ(values, std::vector<AnsiString>{"v"});
  EXPECT_EQ(g.RunPictureChoice("x"), 1);
  EXPECT_EQ(TheMacroInterface().WaitKind(), kWaitNone);
}

TEST_F(GraphicsTest, NotesAndMessagesGoThroughTheWindow) {
  BorlandGraphicsClass g;
  Kinds seen = RunOnMacroSide([&] { g.ShowNote("n1"); g.ShowNote2("n2"); g.Message("m"); }, dialogs);
  EXPECT_EQ(seen, (Kinds{kWaitMessage, kWaitMessage, kWaitMessage}));
  EXPECT_EQ(dialogs.log, (std::vector<std::string>{"message:n1/", "message:n2/", "message:m/"}));
}

// ---- system interface

class SystemTest : public ThreadFixture {
 protected:
  // A program whose variables receive a table.
  std::unique_ptr<ParseMacro> Program() {
    // Waist has three elements, so indexes 0 to 2 are valid for the table rows. main() is empty,
    // which leaves the variables at their initial values.
    auto p = std::make_unique<ParseMacro>(3, AnsiString("double Waist[3]; double Hip; string s; main() {}"), nullptr,
                                          nullptr, nullptr);
    p->Start();
    return p;
  }
  std::string Table(const std::string& body) {
    const std::string path = (dir / "Anna.MMT").string();
    // Binary mode keeps the line ends exactly as given on any platform. The temporary stream
    // closes at the end of the statement, so the file is complete before its path is returned.
    std::ofstream(path, std::ios::binary) << body;
    return path;
  }
};

TEST_F(SystemTest, MeasureTableAssignsTheRowsOfAMatchingTable) {
  auto program = Program();
  core.metric = true;
  core.tables.openCaption = "Open";
  core.translations["Skip"] = "Weiter";
  CurrentDrawing()->notes = "N\n";
  // The first field of the header must match the name passed to MeasureTable, and the second goes
  // into the notes. The last four rows have an index that is no number, a negative one, one past
  // the array and an unknown variable. They are skipped without a message, and the good rows still
  // count.
  dialogs.openFile = Table(
      "Women\tAnna\t0\n"
      "Waist\t30\tWaist[2]\tw\n"
      "Hip\t40\tHip\th\n"
      "Bad\t1\tWaist[x]\tb\n"
      "Neg\t1\tWaist[-1]\tb\n"
      "Far\t1\tWaist[5000]\tb\n"
      "None\t1\tNothing\tb\n");
  BorlandSystemInterface sys;
  int loaded = -1;
  Kinds seen = RunOnMacroSide([&] { loaded = sys.MeasureTable(*program, "Women"); }, dialogs);
  EXPECT_EQ(seen, Kinds{kWaitTableFile});
  // A flag for success, not a count: two rows were assigned.
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(dialogs.log, std::vector<std::string>{"open:Open/Weiter"});
  EXPECT_EQ(core.tables.openCaption, "Open");
  VarListItemPtr waist = program->FindVariable("Waist");
  // Guards the indexing below and shows that the row for Waist[5000] did not enlarge the array.
  ASSERT_EQ(waist->values.size(), 3u);
  // Metric mode multiplies the table's values by 2.54: 30 becomes 76.2, and 40 for Hip becomes
  // 101.6.
  EXPECT_DOUBLE_EQ(waist->values[2]->AsDouble(), 76.2);
  EXPECT_EQ(waist->values[0]->AsDouble(), 0);
  EXPECT_DOUBLE_EQ(program->FindVariable("Hip")->values[0]->AsDouble(), 101.6);
  EXPECT_EQ(CurrentDrawing()->notes, "N\n\nMeasurement Table: Anna\n\n");
}

TEST_F(SystemTest, MeasureTableOfAnotherSetShowsTheMismatch) {
  auto program = Program();
  // The header says "Men" while the macro asks for "Women". The Waist row is valid in itself, so
  // the mismatch alone must keep it from being assigned.
  dialogs.openFile = Table("Men\tAnna\t0\nWaist\t30\tWaist[2]\tw\n");
  BorlandSystemInterface sys;
  int loaded = -1;
  Kinds seen = RunOnMacroSide([&] { loaded = sys.MeasureTable(*program, "Women"); }, dialogs);
  EXPECT_EQ(seen, (Kinds{kWaitTableFile, kWaitMessage}));
  EXPECT_EQ(loaded, 0);
  EXPECT_EQ(dialogs.Matching("message:"),
            std::vector<std::string>{"message:Measurement table doesn't match macros measurement table/Sartova"});
  EXPECT_EQ(program->FindVariable("Waist")->values[2]->AsDouble(), 0);
  EXPECT_EQ(CurrentDrawing()->notes, "");
}

TEST_F(SystemTest, MeasureTableAsksNothingWhenItMayNot) {
  auto program = Program();
  BorlandSystemInterface sys;
  RecordingJournal journal;
  PictBlockListType pictures;
  // Points at a local, so it is set back to null before the test goes on.
  TheMacroInterface().pictures = &pictures;
  core.hasMeas = false;
  EXPECT_EQ(sys.MeasureTable(*program, "Women"), 0);
  // The table name is passed on to the pictures even though no table is loaded.
  EXPECT_EQ(pictures.tableName, "Women");
  TheMacroInterface().pictures = nullptr;
  // From here one condition at a time refuses the table: measurements are available again, so
  // first the recording journal and then the armed run must be the reason. These calls run without
  // a server, so a request would block the test.
  core.hasMeas = true;
  journal.recording = true;
  SetCommandLog(&journal);
  EXPECT_EQ(sys.MeasureTable(*program, "Women"), 0);
  journal.recording = false;
  SetRunYamlArmed(true);
  EXPECT_EQ(sys.MeasureTable(*program, "Women"), 0);
  SetRunYamlArmed(false);
  // No file chosen, or a file that does not exist: nothing assigned, nothing shown.
  for (const char* file : {"", "/nonexistent/x.mmt"}) {
    dialogs.openFile = file;
    int loaded = -1;
    // These two cases do reach the file dialog, so the call needs the macro side and a server.
    RunOnMacroSide([&] { loaded = sys.MeasureTable(*program, "Women"); }, dialogs);
    EXPECT_EQ(loaded, 0);
  }
  EXPECT_EQ(dialogs.Matching("message:").size(), 0u);
  EXPECT_EQ(TheMacroInterface().WaitKind(), kWaitNone);
}

TEST_F(SystemTest, DirectOperations) {
  BorlandSystemInterface sys;
  RecordingJournal journal;
  SetCommandLog(&journal);
  core.metric = true;
  EXPECT_TRUE(sys.UnitMode());
  EXPECT_EQ(sys.LanguageIndex(), 0);
  core.translations["Macrosmith Language Index"] = "3";
  EXPECT_EQ(sys.LanguageIndex(), 3);
  core.translations["Macrosmith Language Index"] = "three";
  // A missing translation and one that is no number both give index 0.
  EXPECT_EQ(sys.LanguageIndex(), 0);
  sys.JournalText("hide me");
  EXPECT_EQ(journal.log, std::vector<std::string>{"hidden:hide me"});
  CurrentDrawing()->showMarkerArea = 1;
  EXPECT_TRUE(sys.MarkerArea());
  sys.PrinterArea(true);
  sys.PrinterOrigin(1, 2);
  // Neither printer call leaves an entry in the core log.
  EXPECT_TRUE(core.log.empty());
  EXPECT_EQ(TheMacroInterface().WaitKind(), kWaitNone);
}

// Overrides just the two calls whose order the test checks, and logs the value passed as 1 or 0.
class RecordingDrawingInterface : public DrawingInterface {
 public:
  void Grid(bool on) override { log.push_back(std::string("grid:") + (on ? "1" : "0")); }
  void DisplayMarkerArea(bool on) override { log.push_back(std::string("marker:") + (on ? "1" : "0")); }
  std::vector<std::string> log;
};

TEST_F(SystemTest, DisplayChangesAreMadeByTheWindow) {
  RecordingDrawingInterface display;
  // A global pointer to a local object, so it is cleared as soon as the macro side is done.
  TheDrawingInterface = &display;
  BorlandSystemInterface sys;
  std::vector<bool> gridSeenByWindow;
  Kinds seen = RunOnMacroSide(
      [&] {
        sys.SetGrid(true);
        sys.SetMarkerArea(true);
        sys.SetViewOrigin(1.5, -2);
        sys.SetViewScale(4);
        sys.SetGrid(false);
      },
      dialogs);
  TheDrawingInterface = nullptr;
  // Five setter calls make five separate requests, and turning the grid off again is not merged
  // with turning it on.
  EXPECT_EQ(seen, Kinds(5, kWaitNotify));
  EXPECT_EQ(display.log, (std::vector<std::string>{"grid:1", "marker:1", "grid:0"}));
  EXPECT_EQ(core.Joined(), "originx:1.500000|originy:-2.000000|scale:4.000000");
  // The drawing keeps the last value set: the grid went on and off again, the marker area stayed
  // on.
  EXPECT_FALSE(CurrentDrawing()->GetGrid());
  EXPECT_TRUE(CurrentDrawing()->GetMarkerArea());
}

TEST_F(SystemTest, QueueProducers) {
  BorlandRunCommand run;
  int token = 0;
  SelectType* sel = reinterpret_cast<SelectType*>(&token);
  run.PushNumber(2);
  run.PushPoint(3, 4);
  run.PushSelection(sel);
  run.PushUserInput();
  run.TakeText("ignored");
  std::vector<PassToFuncType> r = MacroInputs().Records();
  // Five calls but four records, as TakeText queues nothing. The assertion also guards the
  // indexing that follows.
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].kind, 0);
  EXPECT_EQ(r[0].x, 2);
  EXPECT_EQ(r[0].y, 0);
  EXPECT_EQ(r[1].kind, 1);
  EXPECT_EQ(r[1].x, 3);
  EXPECT_EQ(r[1].y, 4);
  EXPECT_EQ(r[2].kind, 5);
  EXPECT_EQ(r[2].selection, sel);
  EXPECT_EQ(r[3].kind, 2);
  for (const PassToFuncType& p : r) EXPECT_TRUE(p.text.IsEmpty());
}

TEST_F(SystemTest, ResultSelectionWithoutSnapshotRaises) {
  BorlandRunCommand run;
  int token = 0;
  try {
    // The pointer does not lead to a real selection, so the exception has to come before it is
    // used.
    run.ResultSelection(reinterpret_cast<SelectType*>(&token));
    // Reached only if the call returns normally. Without this line a missing exception would let
    // the test pass.
    ADD_FAILURE() << "no exception";
  } catch (const ParserException& e) {
    EXPECT_STREQ(e.what(), "Selection Error:No command has been run");
  }
}

}  // namespace
}  // namespace thread_test
