#include "files/runyaml.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "commands/polydata.h"
#include "core/function.h"
#include "core/macrocommands.h"
#include "files/journalnumbers.h"
#include "foundation/codepage.h"
#include "macro/macrointerface.h"
#include "model/dialogabs.h"
#include "model/drawing.h"
#include "model/graphics.h"
#include "model/object.h"
#include "model/point.h"
#include "model/select.h"
#include "model/selectsegment.h"
#include "model/systemabs.h"

namespace {

// A key of a map node; null when the node is no map or has no such key. Never changes the
// node (YamlNode::Child would).
const YamlNode* Get(const YamlNode* node, const char* key) {
  if (!node || !node->IsMap()) return nullptr;
  auto it = node->entries.find(AnsiString(key));
  return it == node->entries.end() ? nullptr : it->second.get();
}

// Item i of a sequence node; null when there is none.
const YamlNode* ItemOf(const YamlNode* node, int i) {
  if (!node || !node->IsSequence() || i < 0 || i >= node->ItemCount()) return nullptr;
  return node->items[static_cast<std::size_t>(i)].get();
}

int CountOf(const YamlNode* node) { return node ? node->ItemCount() : 0; }

// The text of a scalar, trimmed unless asked otherwise; empty for collections.
AnsiString TextOf(const YamlNode* node, bool trim = true) {
  if (!node || node->IsMap() || node->IsSequence()) return AnsiString();
  return trim ? node->Text().Trim() : node->Text();
}

bool NumberOf(const YamlNode* node, double& value) { return ParseJournalNumber(TextOf(node).str(), value); }
bool IntegerOf(const YamlNode* node, int& value) { return ParseJournalInteger(TextOf(node).str(), value); }

bool IsObjectKind(const AnsiString& type) {
  return type == "Object" || type == "One Object" || type == "One Group" || type == "One Marker Piece" ||
         type == "Object Without Group";
}

bool IsPointKind(const AnsiString& type) { return type == "Point" || type == "One Point" || type == "One Segment"; }

// Picks the object (point -1) or its point by their numbers at the command's start, unless the
// selection holds it already: a group's members are all listed, and the first pick of one of
// them took in the whole group. What it is to pick goes into picks.
void PickOnce(SelectType& selection, int objectPosition, int pointPosition, std::vector<SelectEntry>& picks) {
  for (ObjectClass* o = CurrentDrawing()->firstObject; o; o = o->next) {
    if (o->startPos != objectPosition) continue;
    PointClass* point = nullptr;
    if (pointPosition != -1) {
      for (point = o->firstPoint; point && point->startPos != pointPosition;) point = point->next;
      if (!point) return;
    }
    picks.push_back({o, point});
    if (!selection.Holds(o, point)) selection.PickByPosition(objectPosition, pointPosition);
    return;
  }
}

// A selection that the picks made again do not fill as recorded takes each recorded pick as it
// is, oldest first: the A key picked every object into a selection of one, whose every further
// pick replaces the last, or every point also where another selection of the command holds it,
// which a pick by hand leaves. A group member that its selection takes only with its group (the
// other members of a marker piece's group) goes in as recorded.
void KeepAllPicks(SelectType& selection, const std::vector<SelectEntry>& picks) {
  const bool held = std::all_of(picks.begin(), picks.end(),
                                [&](const SelectEntry& e) { return selection.Holds(e.object, e.point); });
  if (held) return;
  selection.Clear(true, false);
  for (const SelectEntry& e : picks) {
    if (!selection.Holds(e.object, e.point)) selection.TogglePick(e.object, true, e.point, GroupAlone, true);
    if (!selection.Holds(e.object, e.point) && e.object && e.object->groupId != 0)
      selection.AddEntry(e.object, true, e.point, GroupAlone);
  }
}

bool IsInputState(int state) {
  return state == StateInputOne || state == StateInputTwo || state == StateInputThree || state == StateInputFour;
}

// The pointer of an entry ("PointerX", "PointerY"); false when it has none.
bool PointerOf(const YamlNode* entry, double& x, double& y) {
  double px = 0, py = 0;
  if (!NumberOf(Get(entry, "PointerX"), px) || !NumberOf(Get(entry, "PointerY"), py)) return false;
  x = px;
  y = py;
  return true;
}

// Puts the pointer there (snapped as it was), without the side effects of a pointer move.
void PlacePointer(double x, double y) {
  if (AbstractGraphics* screen = AbstractGraphics::Screen()) {
    screen->mouseX = screen->snappedX = x;
    screen->mouseY = screen->snappedY = y;
  }
}

// Picks the point of a journal point reference ("StartObjPos", "StartPos") in the picker: on its
// restricted object when it has one (a walk may go on along a de-curved copy), else on the
// drawing's object of that number. False when nothing is picked.
bool PickReference(SelectOnePoint* picker, const YamlNode* reference) {
  int objectPosition = 0, pointPosition = 0;
  if (!picker || !IntegerOf(Get(reference, "StartObjPos"), objectPosition) ||
      !IntegerOf(Get(reference, "StartPos"), pointPosition))
    return false;
  ObjectClass* object = picker->RestrictedObject();
  for (ObjectClass* o = CurrentDrawing()->firstObject; o && !object; o = o->next)
    if (o->startPos == objectPosition) object = o;
  PointClass* point = object ? object->firstPoint : nullptr;
  while (point && point->startPos != pointPosition) point = point->next;
  if (!point) return false;
  picker->PickEntry(object, point);
  return picker->HasSelection();
}

// A segment selection made again as the user made it: the start picked and taken, then the
// end; the way round is chosen and confirmed as then (the confirmations come from the record).
void FeedSegment(SelectSegment& segment, const YamlNode* entry) {
  if (segment.PickingStart()) {
    if (!PickReference(segment.StartPicker(), Get(entry, "Start"))) return;
    segment.Advance();
    if (segment.PickingStart()) return;
  }
  PickReference(segment.EndPicker(), Get(entry, "End"));
  segment.Advance();
}

bool IsMovingState(int state) {
  return state == StateMovingOne || state == StateMovingTwo || state == StateMovingThree || state == StateMovingFour;
}

// The step (1..4) a point state feeds, or 0.
int PointStepOf(int state) { return state >= StateMovingOne && state <= StateInputFour ? (state - 2) / 2 : 0; }

// A block of entries: a sequence, or a key with nothing under it.
bool IsBlock(const YamlNode* node) {
  return !node || node->IsSequence() || (!node->IsMap() && TextOf(node).IsEmpty());
}

AnsiString Quoted(const AnsiString& text) { return "\"" + text + "\""; }

// A text up to its first line end, "..." standing for the rest (a file whose lines end in a
// carriage return alone reads as one line).
AnsiString OneLine(const AnsiString& text) {
  const std::size_t end = text.str().find_first_of("\r\n");
  return end == std::string::npos ? text : AnsiString(text.str().substr(0, end) + "...");
}

bool HasNumber(const YamlNode* entry, const char* key, AnsiString& why) {
  double v = 0;
  if (NumberOf(Get(entry, key), v)) return true;
  why = AnsiString("its ") + key + " is no number";
  return false;
}

bool HasInteger(const YamlNode* entry, const char* key, AnsiString& why) {
  int v = 0;
  if (IntegerOf(Get(entry, key), v)) return true;
  why = AnsiString("its ") + key + " is no whole number";
  return false;
}

bool IsCancelled(const YamlNode* entry) { return IsJournalTrue(TextOf(Get(entry, "Cancelled")).str()); }

// The snap changes that ask a value, by the name of their hot key's item (any letter case), as
// the journal records them: a record of their own, or a "Snap" input of a command.
bool IsSnapChange(const AnsiString& name) {
  const AnsiString upper = name.UpperCase();
  return upper == "SNAPOFFSET" || upper == "SNAPNEARESTDIST";
}

// Whether an input entry is whole: a type the journal writes, with the values the player reads.
bool CheckInput(const YamlNode* entry, AnsiString& why) {
  if (!entry || !entry->IsMap()) {
    why = "it is not a map of keys";
    return false;
  }
  const AnsiString type = TextOf(Get(entry, "Type"));
  if (type == "Mouse" || type == "Typed") return HasNumber(entry, "X", why) && HasNumber(entry, "Y", why);
  if (type == "Single") return HasNumber(entry, "Value", why);
  if (type == "Accelerator") {
    if (!TextOf(Get(entry, "Key"), false).IsEmpty()) return true;
    why = "its key is empty";
    return false;
  }
  if (type == "Macro Point") return IsCancelled(entry) || (HasNumber(entry, "X", why) && HasNumber(entry, "Y", why));
  if (type == "Macro Style") return HasInteger(entry, "Value", why);
  if (type == "Macro Measure") {
    const YamlNode* values = Get(entry, "Value");
    if (IsCancelled(entry)) return true;
    for (int k = 0; values && values->IsSequence() && k < values->ItemCount(); ++k) {
      double v = 0;
      if (NumberOf(ItemOf(values, k), v)) continue;
      why = "its value " + JournalInteger(k + 1) + " is no number";
      return false;
    }
    if (IsBlock(values)) return true;
    why = "its values are not a list";
    return false;
  }
  if (type == "Macro File") {
    if (!TextOf(Get(entry, "FileName")).IsEmpty()) return true;
    why = "it names no file";
    return false;
  }
  if (type == "Dialog Box") {
    if (TextOf(Get(entry, "Dialog")) != "Poly" || !TextOf(Get(Get(entry, "Value"), "Option")).IsEmpty()) return true;
    why = "its poly option is empty";
    return false;
  }
  if (type == "ResizeData") return true;
  if (type == "Command") {
    if (!TextOf(Get(entry, "Command")).IsEmpty()) return HasInteger(entry, "Selections", why);
    why = "it names no command";
    return false;
  }
  if (type == "Snap") {
    if (!IsSnapChange(TextOf(Get(entry, "Change")))) {
      why = "its snap change is unknown";
      return false;
    }
    if (IsBlock(Get(entry, "Dialogs"))) return true;
    why = "its answers are not a list";
    return false;
  }
  why = type.IsEmpty() ? AnsiString("it has no type") : "its type " + Quoted(type) + " is unknown";
  return false;
}

bool CheckSelection(const YamlNode* entry, AnsiString& why) {
  int position = 0;
  if (!entry || !entry->IsMap()) {
    why = "it is not a map of keys";
    return false;
  }
  if (!IntegerOf(Get(entry, "Position"), position) || position < 1 || position > 3) {
    why = "its position is not 1, 2 or 3";
    return false;
  }
  const AnsiString type = TextOf(Get(entry, "Type"));
  const YamlNode* list = Get(entry, "Selection");
  if (!IsBlock(list)) {
    why = "its selection is not a list";
    return false;
  }
  for (int k = 0; k < CountOf(list); ++k) {
    const YamlNode* element = ItemOf(list, k);
    if ((IsObjectKind(type) || IsPointKind(type)) && !HasInteger(element, "StartPos", why)) return false;
    if (IsPointKind(type) && !HasInteger(element, "StartObjPos", why)) return false;
  }
  return true;
}

// Whether the record can be replayed: why not when it cannot.
bool CheckRecord(SystemAbstract& system, const YamlNode* record, AnsiString& why) {
  if (!record || !record->IsMap()) {
    why = "the record is not a map of keys";
    return false;
  }
  const AnsiString command = TextOf(Get(record, "Command"));
  if (command.IsEmpty()) {
    why = "the record names no command";
    return false;
  }
  if (command.UpperCase() != "QUIT" && command.UpperCase() != "MACRO" && !IsSnapChange(command) &&
      !system.FindCommand(command)) {
    why = "there is no command " + Quoted(OneLine(command));
    return false;
  }
  // Every record the journal writes holds its drawings and ends with "StyleIndexes".
  if (Get(record, "Drawings") && !Get(record, "StyleIndexes")) {
    why = "the record is cut short";
    return false;
  }
  struct Block {
    const char* key;
    const char* entry;
    bool (*check)(const YamlNode*, AnsiString&);
  };
  static const Block blocks[] = {
      {"Inputs", "input", CheckInput},
      {"Selections", "selection", CheckSelection},
      {"Dialogs", "answer",
       [](const YamlNode* e, AnsiString& w) {
         if (e && e->IsMap() && !TextOf(Get(e, "Type")).IsEmpty()) return true;
         w = "it has no type";
         return false;
       }},
  };
  for (const Block& block : blocks) {
    const YamlNode* list = Get(record, block.key);
    if (!IsBlock(list)) {
      why = AnsiString("its ") + block.key + " are not a list";
      return false;
    }
    for (int i = 0; i < CountOf(list); ++i) {
      AnsiString what;
      if (block.check(ItemOf(list, i), what)) continue;
      why = AnsiString(block.entry) + " " + JournalInteger(i + 1) + " is damaged: " + what;
      return false;
    }
  }
  return true;
}

bool IsAnswerOf(const YamlNode* entry, const AnsiString& dialog) {
  return TextOf(Get(entry, "Type")) == "Answer" && TextOf(Get(entry, "Dialog")) == dialog;
}

// The place of the recorded entry that answers a dialog (answers tells), from at on; -1 when
// none. A journal of an earlier version holds answers of questions that are no longer asked (the
// save question of an Open after an Open left untouched): they are passed over when the entry
// after them answers.
template <class Answers>
int AnswerPlace(const YamlNode* dialogs, int at, Answers&& answers) {
  if (answers(ItemOf(dialogs, at))) return at;
  int next = at;
  while (IsAnswerOf(ItemOf(dialogs, next), "Question")) ++next;
  return next > at && answers(ItemOf(dialogs, next)) ? next : -1;
}

}  // namespace

runYaml::~runYaml() {
  if (TheRecordedDialogs() == this) SetRecordedDialogs(nullptr);
}

void runYaml::Load(const AnsiString& path) {
  const RunFileRecords::Opened opened = file_.Open(path.str());
  runPath_ = path;
  recordIndex_ = 0;
  {
    std::lock_guard<std::mutex> lock(dialogMutex_);
    dialogCounter_ = 0;
    dialogRecord_ = -1;
    current_.reset();
    currentIndex_ = -1;
  }
  quit_ = false;
  finished_ = false;
  replayedAny_ = false;
  {
    std::lock_guard<std::mutex> lock(stopMutex_);
    stopWhy_ = stopCommand_ = AnsiString();
    stopRecord_ = 0;
    stopped_ = false;
    stopShown_ = false;
  }
  armed_ = true;
  SetRunYamlArmed(true);
  SetRecordedDialogs(this);
  // An empty file is a journal of no records; any other that is no list of records is not one.
  if (opened == RunFileRecords::Opened::Unreadable) Stop("cannot read the run file " + path);
  else if (opened == RunFileRecords::Opened::Encoding)
    Stop("the run file " + path + " is in neither UTF-8 nor UTF-16 with a byte-order mark");
  else if (opened == RunFileRecords::Opened::NotAList)
    Stop("the run file " + path + " is no list of records at its line " + JournalInteger(file_.RefusedLine()));
  KeepRunFileFromJournal();
}

void runYaml::RecordingTo(const AnsiString& path) {
  recordingPath_ = path;
  KeepRunFileFromJournal();
}

void runYaml::KeepRunFileFromJournal() {
  if (!armed_ || finished_ || recordingPath_.IsEmpty() || !file_.IsFile(recordingPath_.str())) return;
  if (!file_.KeepCopy()) Stop("cannot keep the run file " + runPath_ + " apart from the journal recorded into it");
}

bool runYaml::ReadRecord(int index, AnsiString& why) {
  std::string text;
  bool read = file_.Read(index, text);
  auto record = std::make_unique<Yaml>();
  if (!read) {
    why = "cannot read record " + JournalInteger(index + 1) + " of the run file " + runPath_;
  } else if (record->LoadText(text); !record->Error().empty()) {
    // Read as YAML reads it, or not at all: the line counts from the record's first line.
    why = "the run file " + runPath_ + " cannot be read: its record from line " + JournalInteger(file_.FirstLine(index)) +
          ", at its " + AnsiString(record->Error());
    read = false;
  }
  std::lock_guard<std::mutex> lock(dialogMutex_);
  current_ = std::move(record);
  currentIndex_ = index;
  return read;
}

void runYaml::Stop(const AnsiString& why) {
  std::lock_guard<std::mutex> lock(stopMutex_);
  if (stopped_) return;
  stopWhy_ = why;
  stopRecord_ = armed_ && recordIndex_ > 0 ? recordIndex_ : 0;
  stopCommand_ = stopRecord_ > 0 ? OneLine(TextOf(Get(Record(stopRecord_ - 1), "Command"))) : AnsiString();
  stopped_ = true;
}

void runYaml::Unanswered(const AnsiString& what) { Stop("the record holds no answer for " + what); }

bool runYaml::Stopped() const { return stopped_.load(); }

AnsiString runYaml::StopMessage() const {
  std::lock_guard<std::mutex> lock(stopMutex_);
  if (!stopped_) return AnsiString();
  if (stopRecord_ == 0) return "Replay stopped: " + stopWhy_;
  return "Replay stopped at record " + JournalInteger(stopRecord_) +
         (stopCommand_.IsEmpty() ? AnsiString() : " (" + stopCommand_ + ")") + ": " + stopWhy_;
}

bool runYaml::EndStopped(SystemAbstract* system) {
  finished_ = true;
  {
    std::lock_guard<std::mutex> lock(dialogMutex_);
    dialogRecord_ = -1;
  }
  if (!system) return false;
  // Nothing of the record goes on: its commands are cancelled as Esc cancels them.
  for (std::size_t depth = system->CommandStack.size(); depth > 0 && system->CurrentCommand();) {
    CancelRunning(*system);
    if (system->CommandStack.size() >= depth) break;
    depth = system->CommandStack.size();
  }
  system->ReplayRunning = false;
  if (!TheMacroInterface().RunActive()) {
    SetReplayAnswers(false);
    ClearRecordedPictureIndexes();
    ClearRecordedValueSets();
    ClearRecordedPoints();
  }
  if (!stopShown_) {
    stopShown_ = true;
    system->ShowPrompt(StopMessage());
  }
  return false;
}

int runYaml::RecordCount() const { return file_.Count(); }

const YamlNode* runYaml::Record(int index) const {
  return index == currentIndex_ && current_ ? ItemOf(current_->Root().get(), 0) : nullptr;
}

bool runYaml::ReplayNextCommand() {
  if (!armed_) return true;
  SystemAbstract* system = TheSystem;
  if (Stopped()) return EndStopped(system);
  const int n = RecordCount();
  if (recordIndex_ >= n || quit_ || !system) {
    finished_ = true;
    if (system) system->ReplayRunning = false;
    std::lock_guard<std::mutex> lock(dialogMutex_);
    dialogRecord_ = -1;
    current_.reset();
    currentIndex_ = -1;
    return false;
  }
  const int index = recordIndex_++;
  if (AnsiString why; !ReadRecord(index, why)) {
    Stop(why);
    return EndStopped(system);
  }
  const YamlNode* record = Record(index);
  if (AnsiString why; !CheckRecord(*system, record, why)) {
    Stop(why);
    return EndStopped(system);
  }
  system->ReplayRunning = true;
  replayedAny_ = true;
  {
    std::lock_guard<std::mutex> lock(dialogMutex_);
    dialogRecord_ = index;
    dialogCounter_ = 0;
  }
  const AnsiString command = TextOf(Get(record, "Command"));
  const AnsiString upper = command.UpperCase();
  if (upper == "MACRO") {
    ReplayMacroRecord();
    return true;
  }
  if (upper == "QUIT") {
    // The replay ends here: Quit runs as the user ran it (a journal records it, and it numbers
    // the drawing as it did) and the window closes.
    quit_ = true;
    TFunction* quit = system->FindCommand(command);
    if (quit && !system->IsCommandHidden(quit)) system->RunCommand(command, false);
    else system->CloseMainWindow();
    system->ReplayRunning = false;
    return false;
  }
  if (IsSnapChange(command)) {
    // A snap change made outside commands, its answers in the record.
    ReplaySnapChange(*system, command, nullptr);
    return EndRecord(system);
  }
  const std::size_t depth = system->CommandStack.size();
  auto running = [&] { return system->CommandStack.size() > depth; };
  // A command that ran a macro file (Open, Merge) recorded the run's answers in its record.
  const bool macroRun = TakeMacroAnswers(*record, false);
  const bool runBefore = TheMacroInterface().RunActive();
  const bool cancelled = IsCancelled(record);
  // Insert asks for the symbol unless it follows Insert, which commands that left no record
  // (one cancelled before any input) may have come between: the record says whether it asked.
  if (upper == "INSERT") system->LastCommand = HoldsAnswerOf("Insert") ? AnsiString() : command;
  if (!command.IsEmpty()) system->RunCommand(command, false);
  if (running()) system->AcceptPoint();
  int counter = 0;
  selectionsFed_[0] = selectionsFed_[1] = selectionsFed_[2] = 0;
  while (running()) {
    if (Stopped()) return EndStopped(system);
    // The snap changes made before what comes next (their place among the selections is not
    // kept: they change how points snap, and the record holds the points as given).
    FeedSnapChanges(counter, false);
    // The command started a macro run and waits for its end: the run is served by the idle
    // ticks as a macro record's is, its dialogs answered from this record, and the run's end
    // finishes the command.
    if (!runBefore && TheMacroInterface().RunActive()) {
      system->ReplayRunning = false;
      return true;
    }
    if (FeedCommandInside(counter)) continue;
    TFunction* f = system->CurrentCommand();
    const int state = f->FState;
    bool fed = false;
    if (state == StateSelectionOne || state == StateSelectionTwo || state == StateSelectionThree) {
      const int which = state == StateSelectionOne ? 1 : state == StateSelectionTwo ? 2 : 3;
      fed = FeedSelections(JournalInteger(which));
    } else if (const int step = PointStepOf(state)) {
      fed = FeedInput(JournalInteger(step), counter);
    } else if (state == StateDone && !cancelled) {
      // Resting at its done step: the step is run so the command ends.
      system->ProcessInput(0, 0, 0);
      fed = true;
      if (running() && system->CurrentCommand() == f && f->FState == StateDone) fed = false;
    }
    if (!fed && running()) CancelRunning(*system);
  }
  // Snap changes made after the command's last input.
  FeedSnapChanges(counter, true);
  // A run the record prepared for that did not start leaves no answers for a later run.
  if (macroRun && !TheMacroInterface().RunActive()) {
    SetReplayAnswers(false);
    ClearRecordedPictureIndexes();
    ClearRecordedValueSets();
    ClearRecordedPoints();
  }
  return EndRecord(system);
}

bool runYaml::EndRecord(SystemAbstract* system) {
  if (Stopped()) return EndStopped(system);
  {
    std::lock_guard<std::mutex> lock(dialogMutex_);
    dialogRecord_ = -1;
    dialogCounter_ = 0;
  }
  system->ReplayRunning = false;
  return true;
}

void runYaml::FeedSnapChanges(int& counter, bool all) {
  SystemAbstract* system = TheSystem;
  const YamlNode* inputs = Get(Record(recordIndex_ - 1), "Inputs");
  for (int i = counter; system && i < CountOf(inputs) && !Stopped(); ++i) {
    const YamlNode* entry = ItemOf(inputs, i);
    if (TextOf(Get(entry, "Type")) != "Snap") {
      if (!all) break;
      continue;
    }
    if (!all) counter = i + 1;
    ReplaySnapChange(*system, TextOf(Get(entry, "Change")), Get(entry, "Dialogs"));
  }
}

void runYaml::ReplaySnapChange(SystemAbstract& system, const AnsiString& name, const YamlNode* answers) {
  {
    std::lock_guard<std::mutex> lock(dialogMutex_);
    snapAnswers_ = answers;
    snapCounter_ = 0;
  }
  if (name.UpperCase() == "SNAPOFFSET") system.SnapToOffset();
  else system.SnapToMeasuredDistance();
  std::lock_guard<std::mutex> lock(dialogMutex_);
  snapAnswers_ = nullptr;
}

void runYaml::CancelRunning(SystemAbstract& system) {
  TFunction* f = system.CurrentCommand();
  if (!f) return;
  // As Esc does: the selection ends and the command goes to its error step.
  system.ActiveSelection = nullptr;
  f->FState = StateError;
  system.ProcessInput(0, 0, 0);
  if (system.CurrentCommand() != f) return;
  // The error handler went on: the command is cancelled without it.
  system.Beep();
  f->CleanUp();
  f->FResult = 0;
  system.CancelCommand();
  if (!f->FNoLog && system.Journal) system.Journal->LogCancel(f->Name);
  system.PopCommand();
  system.ShowPrompt("Command :");
}

bool runYaml::FeedInput(const AnsiString&, int& counter) {
  SystemAbstract* system = TheSystem;
  const YamlNode* record = Record(recordIndex_ - 1);
  const YamlNode* entry = ItemOf(Get(record, "Inputs"), counter);
  if (!entry || !system) return false;
  ++counter;
  if (!entry->IsMap()) return true;
  const AnsiString type = TextOf(Get(entry, "Type"));
  if (type == "Accelerator") {
    const AnsiString key = TextOf(Get(entry, "Key"), false);
    if (key.IsEmpty()) return true;
    double x = 0, y = 0;
    if (PointerOf(entry, x, y)) PlacePointer(x, y);
    system->ReplayAccelerator(key.str()[0]);
    system->AcceptPoint();
  } else if (type == "Mouse") {
    double x = 0, y = 0;
    if (!NumberOf(Get(entry, "X"), x) || !NumberOf(Get(entry, "Y"), y)) return true;
    // As a click, the pointer comes to the point first and the command's moving event sees it
    // there; a typed point acts while the pointer is where the journal says it was (an old
    // journal's typed relative point does not say: no move).
    double px = x, py = y;
    const bool pointer = PointerOf(entry, px, py);
    TFunction* f = system->CurrentCommand();
    if ((pointer || !IsJournalTrue(TextOf(Get(entry, "Relative")).str())) && f && IsInputState(f->FState)) {
      PlacePointer(px, py);
      f->FState -= 1;
      system->ProcessInput(0, px, py);
      if (system->CurrentCommand() != f || !IsMovingState(f->FState)) return true;
      system->AcceptPoint();
    }
    system->ProcessInput(0, x, y);
    system->AcceptPoint();
  } else if (type == "Single") {
    double value = 0;
    if (!NumberOf(Get(entry, "Value"), value)) return true;
    value = system->ToInternalUnits(value, 0);
    system->ProcessInput(4, value, 0);
    system->AcceptPoint();
  } else if (type == "Dialog Box" && TextOf(Get(entry, "Dialog")) == "Poly") {
    const AnsiString option = TextOf(Get(Get(entry, "Value"), "Option"));
    if (option.IsEmpty()) return true;
    ReplayPolyOption(*system, option);
  }
  return true;
}

bool runYaml::FeedCommandInside(int& counter) {
  SystemAbstract* system = TheSystem;
  const YamlNode* entry = ItemOf(Get(Record(recordIndex_ - 1), "Inputs"), counter);
  if (!system || TextOf(Get(entry, "Type")) != "Command") return false;
  int selections = 0;
  IntegerOf(Get(entry, "Selections"), selections);
  if (selectionsFed_[0] + selectionsFed_[1] + selectionsFed_[2] < selections) return false;
  ++counter;
  const std::size_t depth = system->CommandStack.size();
  system->RunCommand(TextOf(Get(entry, "Command")), false);
  // It ends at its start; one that waits for more is not what was recorded.
  if (system->CommandStack.size() > depth) CancelRunning(*system);
  return true;
}

void runYaml::ReplayPolyOption(SystemAbstract& system, const AnsiString& option) {
  TFunction* f = system.CurrentCommand();
  if (!f || f != PolyData().PolyCommand) {
    // No Poly to bring up the menu: the option acts on nothing, as the menu's own would.
    DialogIfc().PolyOption(option);
    return;
  }
  pendingPoly_ = option;
  f->FState = StateError;
  system.StepCommand(0);
  pendingPoly_ = AnsiString();
  if (system.CurrentCommand() == f && IsMovingState(f->FState)) system.AcceptPoint();
}

bool runYaml::TakePolyOption(AnsiString& option) {
  if (pendingPoly_.IsEmpty()) return false;
  option = pendingPoly_;
  pendingPoly_ = AnsiString();
  return true;
}

bool runYaml::FeedSelections(const AnsiString& position) {
  SystemAbstract* system = TheSystem;
  int wanted = 0;
  if (!system || !ParseJournalInteger(position.str(), wanted) || wanted < 1 || wanted > 3) return false;
  // Each visit of the step takes the next entry of its position (a command that comes back to
  // a selection step, as SeamAllowance does for every further stretch, made one entry a visit).
  const YamlNode* record = Record(recordIndex_ - 1);
  const YamlNode* selections = Get(record, "Selections");
  const YamlNode* entry = nullptr;
  for (int i = 0, seen = 0; i < CountOf(selections) && !entry; ++i) {
    const YamlNode* candidate = ItemOf(selections, i);
    int at = 0;
    if (IntegerOf(Get(candidate, "Position"), at) && at == wanted && seen++ == selectionsFed_[wanted - 1])
      entry = candidate;
  }
  if (!entry) return false;
  ++selectionsFed_[wanted - 1];
  const AnsiString type = TextOf(Get(entry, "Type"));
  const YamlNode* list = Get(entry, "Selection");
  auto* segment = dynamic_cast<SelectSegment*>(system->ActiveSelection);
  if (segment && Get(entry, "End")) {
    FeedSegment(*segment, entry);
    list = nullptr;
  }
  // The journal lists a selection newest pick first: the picks are made again oldest first, so
  // that the selection holds them in the order the user made them.
  SelectType* picked = system->ActiveSelection;
  std::vector<SelectEntry> picks;
  for (int k = CountOf(list) - 1; k >= 0; --k) {
    const YamlNode* element = ItemOf(list, k);
    SelectType* active = system->ActiveSelection;
    int object = 0, point = 0;
    if (active != picked) picks.clear();
    picked = active;
    if (active && IsObjectKind(type) && IntegerOf(Get(element, "StartPos"), object)) {
      PickOnce(*active, object, -1, picks);
    } else if (active && IsPointKind(type) && IntegerOf(Get(element, "StartObjPos"), object) &&
               IntegerOf(Get(element, "StartPos"), point)) {
      PickOnce(*active, object, point, picks);
    }
    system->AcceptPoint();
  }
  if (picked && picked == system->ActiveSelection) KeepAllPicks(*picked, picks);
  // Then the step ends; the command's next step sees the pointer where it was (a journal
  // that does not say: at (0, 0)).
  if (SelectType* active = system->ActiveSelection) active->PopupMenu(false);
  double x = 0, y = 0;
  if (PointerOf(entry, x, y)) PlacePointer(x, y);
  system->ProcessInput(0, x, y);
  system->AcceptPoint();
  return true;
}

bool runYaml::TakeMacroAnswers(const YamlNode& record, bool macroCommand) {
  const YamlNode* inputs = Get(&record, "Inputs");
  bool run = macroCommand;
  for (int i = 0; i < CountOf(inputs) && !run; ++i) run = TextOf(Get(ItemOf(inputs, i), "Type")) == "Macro File";
  if (!run) return false;
  // The answers of an earlier run that it left unused answer nothing of this one.
  ClearRecordedPictureIndexes();
  ClearRecordedValueSets();
  ClearRecordedPoints();
  SetReplayAnswers(true);
  // The command Macro asked for its file (the record's first answer names the file run): it asks
  // again, and the record answers.
  const YamlNode* first = ItemOf(Get(&record, "Dialogs"), 0);
  const bool fileAsked = TextOf(Get(first, "Type")) == "Answer" && TextOf(Get(first, "Dialog")) == "File";
  for (int i = 0; i < CountOf(inputs); ++i) {
    const YamlNode* entry = ItemOf(inputs, i);
    const AnsiString type = TextOf(Get(entry, "Type"));
    if (type == "Macro File") {
      // The command Macro runs the recorded file; Open and Merge take theirs from the record's
      // file answer.
      const AnsiString file = TextOf(Get(entry, "FileName"));
      if (macroCommand && !file.IsEmpty() && !(fileAsked && TextOf(Get(first, "Value")) == file))
        SetPendingMacroFile(file);
    } else if (type == "Macro Style") {
      int index = 0;
      if (IntegerOf(Get(entry, "Value"), index)) AddRecordedPictureIndex(index);
    } else if (type == "Macro Measure") {
      const YamlNode* values = Get(entry, "Value");
      std::vector<double> set;
      for (int k = 0; k < CountOf(values); ++k) {
        double v = 0;
        if (NumberOf(ItemOf(values, k), v)) set.push_back(v);
      }
      AddRecordedValueSet(set, IsCancelled(entry));
    } else if (type == "Macro Point") {
      RecordedPoint point;
      point.cancelled = IsCancelled(entry);
      if (!point.cancelled) {
        NumberOf(Get(entry, "X"), point.x);
        NumberOf(Get(entry, "Y"), point.y);
      }
      AddRecordedPoint(point);
    }
  }
  return true;
}

void runYaml::ReplayMacroRecord() {
  SystemAbstract* system = TheSystem;
  const YamlNode* record = Record(recordIndex_ - 1);
  if (record) TakeMacroAnswers(*record, true);
  if (!system) return;
  system->ReplayRunning = false;
  system->RunCommand("Macro", false);
  system->SetCommandLine(AnsiString());
}

const YamlNode* runYaml::AnswersLocked(int*& counter) {
  if (snapAnswers_) {
    counter = &snapCounter_;
    return snapAnswers_;
  }
  counter = &dialogCounter_;
  return Get(Record(dialogRecord_), "Dialogs");
}

bool runYaml::NextDialogIs(const AnsiString& type) {
  std::lock_guard<std::mutex> lock(dialogMutex_);
  if (!armed_ || dialogRecord_ < 0 || Stopped()) return false;
  int* counter = nullptr;
  const YamlNode* dialogs = AnswersLocked(counter);
  // A macro's entry dialogs take its record's answers whatever their type, except the answers
  // of the other dialogs (JournalDialogs). Answers used up: the dialog is shown as usual.
  return AnswerPlace(dialogs, *counter, [&](const YamlNode* entry) {
           const AnsiString next = TextOf(Get(entry, "Type"));
           return entry && (next == type || (ReplayAnswers() && next != "Answer"));
         }) >= 0;
}

bool runYaml::Replaying() const {
  std::lock_guard<std::mutex> lock(dialogMutex_);
  return armed_ && dialogRecord_ >= 0;
}

pYamlNode runYaml::NextAnswer(const AnsiString& dialog) {
  std::lock_guard<std::mutex> lock(dialogMutex_);
  if (!armed_ || dialogRecord_ < 0 || Stopped()) return nullptr;
  int* counter = nullptr;
  const YamlNode* dialogs = AnswersLocked(counter);
  const int at = AnswerPlace(dialogs, *counter, [&](const YamlNode* entry) { return IsAnswerOf(entry, dialog); });
  if (at < 0) return nullptr;
  *counter = at + 1;
  return dialogs->items[static_cast<std::size_t>(at)];
}

AnsiString runYaml::AnsweringCommand() const {
  std::lock_guard<std::mutex> lock(dialogMutex_);
  return armed_ && dialogRecord_ >= 0 ? TextOf(Get(Record(dialogRecord_), "Command")) : AnsiString();
}

bool runYaml::HoldsAnswerOf(const AnsiString& dialog) const {
  std::lock_guard<std::mutex> lock(dialogMutex_);
  const YamlNode* dialogs = armed_ && dialogRecord_ >= 0 ? Get(Record(dialogRecord_), "Dialogs") : nullptr;
  for (int i = 0; i < CountOf(dialogs); ++i)
    if (IsAnswerOf(ItemOf(dialogs, i), dialog)) return true;
  return false;
}

pYamlNode runYaml::NextDialogData() {
  std::lock_guard<std::mutex> lock(dialogMutex_);
  if (!armed_ || dialogRecord_ < 0 || Stopped()) return nullptr;
  int* counter = nullptr;
  const YamlNode* dialogs = AnswersLocked(counter);
  const int at = AnswerPlace(dialogs, *counter, [](const YamlNode* entry) {
    return entry && TextOf(Get(entry, "Type")) != "Answer";
  });
  const YamlNode* entry = ItemOf(dialogs, at >= 0 ? at : *counter);
  if (!entry) return nullptr;
  *counter = (at >= 0 ? at : *counter) + 1;
  if (!entry->IsMap()) return nullptr;
  auto it = entry->entries.find(AnsiString("Data"));
  return it == entry->entries.end() ? nullptr : it->second;
}
