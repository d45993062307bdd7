#include "files/runyaml.h"

#include "commands/polydata.h"
#include "core/function.h"
#include "core/macrocommands.h"
#include "files/journalnumbers.h"
#include "macro/macrointerface.h"
#include "model/dialogabs.h"
#include "model/select.h"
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

bool IsPointKind(const AnsiString& type) { return type == "Point" || type == "One Point"; }

// The step (1..4) a point state feeds, or 0.
int PointStepOf(int state) { return state >= StateMovingOne && state <= StateInputFour ? (state - 2) / 2 : 0; }

}  // namespace

runYaml::~runYaml() {
  if (TheRecordedDialogs() == this) SetRecordedDialogs(nullptr);
}

void runYaml::Load(const AnsiString& path) {
  // The parser adds to what it holds: a second run file replaces the first one's records.
  document_.Reset();
  if (!document_.LoadFile(path)) document_.Reset();
  recordIndex_ = 0;
  {
    std::lock_guard<std::mutex> lock(dialogMutex_);
    dialogCounter_ = 0;
    dialogRecord_ = -1;
  }
  quit_ = false;
  armed_ = true;
  SetRunYamlArmed(true);
  SetRecordedDialogs(this);
}

int runYaml::RecordCount() const {
  const pYamlNode& root = document_.Root();
  return root && root->IsSequence() ? root->ItemCount() : 0;
}

const YamlNode* runYaml::Record(int index) const { return ItemOf(document_.Root().get(), index); }

bool runYaml::ReplayNextCommand() {
  if (!armed_) return true;
  SystemAbstract* system = TheSystem;
  const int n = RecordCount();
  if (recordIndex_ >= n || quit_ || !system) {
    if (system) system->ReplayRunning = false;
    std::lock_guard<std::mutex> lock(dialogMutex_);
    dialogRecord_ = -1;
    return false;
  }
  const int index = recordIndex_++;
  const YamlNode* record = Record(index);
  // A record that is not a map is passed over.
  if (!record || !record->IsMap()) return true;
  system->ReplayRunning = true;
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
    // The replay ends here and the window closes; the command itself is not run.
    quit_ = true;
    system->ReplayRunning = false;
    system->CloseMainWindow();
    return false;
  }
  const std::size_t depth = system->CommandStack.size();
  auto running = [&] { return system->CommandStack.size() > depth; };
  if (!command.IsEmpty()) system->RunCommand(command, false);
  if (running()) system->AcceptPoint();
  int counter = 0;
  bool fedSelection[3] = {false, false, false};
  while (running()) {
    TFunction* f = system->CurrentCommand();
    const int state = f->FState;
    bool fed = false;
    if (state == StateSelectionOne || state == StateSelectionTwo || state == StateSelectionThree) {
      const int which = state == StateSelectionOne ? 0 : state == StateSelectionTwo ? 1 : 2;
      // Each selection step is fed once: a command that comes back to it is not fed again.
      if (!fedSelection[which]) {
        fedSelection[which] = true;
        fed = FeedSelections(JournalInteger(which + 1));
      }
    } else if (const int step = PointStepOf(state)) {
      fed = FeedInput(JournalInteger(step), counter);
    } else if (state == StateDone) {
      // Resting at its done step: the step is run so the command ends.
      system->ProcessInput(0, 0, 0);
      fed = true;
      if (running() && system->CurrentCommand() == f && f->FState == StateDone) fed = false;
    }
    if (!fed && running()) CancelRunning(*system);
  }
  {
    std::lock_guard<std::mutex> lock(dialogMutex_);
    dialogRecord_ = -1;
    dialogCounter_ = 0;
  }
  system->ReplayRunning = false;
  return true;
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
    system->ReplayAccelerator(key.str()[0]);
    system->AcceptPoint();
  } else if (type == "Mouse") {
    double x = 0, y = 0;
    if (!NumberOf(Get(entry, "X"), x) || !NumberOf(Get(entry, "Y"), y)) return true;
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
    DialogIfc().PolyOption(option);
    if (TFunction* f = system->CurrentCommand()) {
      f->FStepIndex -= 1;
      if (f == PolyData().PolyCommand) PolyOptionReplayed(f->FStepIndex);
    }
    system->MouseMove(0, 0);
  }
  return true;
}

bool runYaml::FeedSelections(const AnsiString& position) {
  SystemAbstract* system = TheSystem;
  if (!system) return false;
  int wanted = 0;
  ParseJournalInteger(position.str(), wanted);
  const YamlNode* record = Record(recordIndex_ - 1);
  const YamlNode* selections = Get(record, "Selections");
  bool any = false;
  for (int i = 0; i < CountOf(selections); ++i) {
    const YamlNode* entry = ItemOf(selections, i);
    int at = 0;
    if (!IntegerOf(Get(entry, "Position"), at) || at != wanted) continue;
    any = true;
    const AnsiString type = TextOf(Get(entry, "Type"));
    const YamlNode* list = Get(entry, "Selection");
    for (int k = 0; k < CountOf(list); ++k) {
      const YamlNode* element = ItemOf(list, k);
      SelectType* active = system->ActiveSelection;
      int object = 0, point = 0;
      if (active && IsObjectKind(type) && IntegerOf(Get(element, "StartPos"), object)) {
        active->PickByPosition(object, -1);
      } else if (active && IsPointKind(type) && IntegerOf(Get(element, "StartObjPos"), object) &&
                 IntegerOf(Get(element, "StartPos"), point)) {
        active->PickByPosition(object, point);
      }
      system->AcceptPoint();
    }
  }
  // The step ends once, after the picks of every entry of its position.
  if (any) {
    if (SelectType* active = system->ActiveSelection) active->PopupMenu(false);
    system->ProcessInput(0, 0, 0);
    system->AcceptPoint();
  }
  return any;
}

void runYaml::ReplayMacroRecord() {
  SystemAbstract* system = TheSystem;
  const YamlNode* record = Record(recordIndex_ - 1);
  SetReplayAnswers(true);
  const YamlNode* inputs = Get(record, "Inputs");
  for (int i = 0; i < CountOf(inputs); ++i) {
    const YamlNode* entry = ItemOf(inputs, i);
    const AnsiString type = TextOf(Get(entry, "Type"));
    if (type == "Macro File") {
      const AnsiString file = TextOf(Get(entry, "FileName"));
      if (!file.IsEmpty()) SetPendingMacroFile(file);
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
      AddRecordedValueSet(set);
    }
  }
  if (!system) return;
  system->ReplayRunning = false;
  system->RunCommand("Macro", false);
  system->SetCommandLine(AnsiString());
}

bool runYaml::NextDialogIs(const AnsiString& type) {
  std::lock_guard<std::mutex> lock(dialogMutex_);
  if (!armed_ || dialogRecord_ < 0) return false;
  const YamlNode* entry = ItemOf(Get(Record(dialogRecord_), "Dialogs"), dialogCounter_);
  if (!entry) return false;  // answers used up: the dialog is shown as usual
  if (ReplayAnswers()) return true;
  return TextOf(Get(entry, "Type")) == type;
}

bool runYaml::NextDialogTypeIs(const AnsiString& type) {
  std::lock_guard<std::mutex> lock(dialogMutex_);
  if (!armed_ || dialogRecord_ < 0) return false;
  const YamlNode* entry = ItemOf(Get(Record(dialogRecord_), "Dialogs"), dialogCounter_);
  return entry && TextOf(Get(entry, "Type")) == type;
}

pYamlNode runYaml::NextDialogData() {
  std::lock_guard<std::mutex> lock(dialogMutex_);
  if (!armed_ || dialogRecord_ < 0) return nullptr;
  const YamlNode* dialogs = Get(Record(dialogRecord_), "Dialogs");
  const YamlNode* entry = ItemOf(dialogs, dialogCounter_);
  if (!entry) return nullptr;
  ++dialogCounter_;
  if (!entry->IsMap()) return nullptr;
  auto it = entry->entries.find(AnsiString("Data"));
  return it == entry->entries.end() ? nullptr : it->second;
}
