// The command driver: starting a command, its state machine, the selections it makes, the
// normal end, the cancel and the queued macro input.
//
// A running command's selections, preview and temporary objects point into the drawing being
// edited. Two rules keep them from outliving it:
// - Only the outermost command not run by a macro takes the undo snapshot and commits it (Quit,
//   which changes no object, takes none); a command started inside another shares it, so a
//   snapshot never holds another command's preview, and the cancel of an inner command that may
//   have changed the drawing puts back the drawing from before the outermost command.
// - Before the drawing is switched (Undo, Redo), replaced by the snapshot (a cancel) or emptied
//   (Open, New, a load), DrawingReplacing lets every other running command go: its selections
//   and temporary objects are removed while the drawing still lives, its clean-up runs, the
//   drawing is put back as before the outermost command, and the command ends as cancelled
//   when it is next the current one. The command a macro run goes under stays (the run ends
//   first); a run that did not ask for the change is stopped, since its values point into the
//   drawing.
//
// A command the user starts while others wait nests only when it changes no object of the
// drawing (a view command, a display switch, the calculator, the units, the current colour).
// Any other command ends the waiting ones first, as cancelled, and is refused, saying why,
// while one of them holds what the user gave it (points, picks, values, a menu choice) or a
// macro run goes on: ending them then would lose that work, and a command run inside them and
// kept would have to be undone apart from theirs.
// A nested command takes no undo step: a setting it changes (the current colour, what is shown)
// goes into the pending snapshot too, so that neither a cancel nor an undo of the waiting command
// takes it back. The journal keeps no record of a nested view command or display switch (the
// drawing does not depend on them); the current colour and the units, which later steps of the
// waiting command depend on, are recorded as an entry of the waiting command's record, so that a
// replay runs them at the same place.
#include <algorithm>
#include <memory>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>
#include <unordered_map>

#include "core/availability.h"
#include "core/function.h"
#include "core/iconlist.h"
#include "macro/commandlog.h"
#include "macro/macrointerface.h"
#include "model/backup.h"
#include "model/drawing.h"
#include "model/extents.h"
#include "model/finite.h"
#include "model/graphics.h"
#include "model/itemwatch.h"
#include "model/object.h"
#include "model/point.h"
#include "model/selectkinds.h"
#include "model/selectsegment.h"
#include "model/snap.h"
#include "model/systemabs.h"
#include "model/undo.h"

namespace {

bool IsMoving(int state) { return state == 4 || state == 6 || state == 8 || state == 10; }

// Step number of a point state (4, 5 -> 1 ... 10, 11 -> 4).
int PointStep(int state) { return (state - 2) / 2; }

// The selection record of a selection state.
SelBackup& SelectionOf(TFunction& f, int state) {
  return state == StateSelectionOne ? f.FSelOne : state == StateSelectionTwo ? f.FSelTwo : f.FSelThree;
}

int SelectionStep(int state) { return state == StateSelectionOne ? 1 : state == StateSelectionTwo ? 2 : 3; }

FuncSelEnum SelectionKindOf(const TFunction& f, int state) {
  return state == StateSelectionOne ? f.SelOneType : state == StateSelectionTwo ? f.SelTwoType : f.SelThreeType;
}

// Ends a selection record that is not finished: its backup and its selection go.
void RestoreRecord(SystemAbstract& system, SelBackup& record) {
  if (record.Finished) return;
  delete record.Backup;
  record.Backup = nullptr;
  if (record.Selection) {
    if (system.ActiveSelection == record.Selection) system.ActiveSelection = nullptr;
    record.Selection->Clear(false, true);
    record.Selection = nullptr;
  }
}

// A command below the current one whose preview or temporary object is destroyed forgets it
// and ends as cancelled when it is next current; so does one a point of whose preview or
// temporary object is destroyed (the command may hold that point).
class HeldObjectWatch : public ItemWatcher {
 public:
  ~HeldObjectWatch() override { StopWatching(); }
  // The points of the held objects of the commands below the current one, as they stand when
  // the current one starts or ends (the commands below it make no step meanwhile).
  void Record(const std::vector<TFunction*>& stack) {
    // Under the watchers' lock (which ForEachWatcher takes), as ForgetItem reads the points.
    ForEachWatcher([&](ItemWatcher* watcher) {
      if (watcher != this) return;
      heldPoints.clear();
      for (std::size_t i = 0; i + 1 < stack.size(); ++i)
        for (ObjectClass* held : {stack[i]->FPreviewObject, stack[i]->FTempObject})
          if (held)
            for (PointClass* p = held->firstPoint; p; p = p->next)
              heldPoints.emplace(static_cast<const DrawFlags*>(p), stack[i]);
    });
  }

 protected:
  void ForgetItem(const DrawFlags* item) override {
    SystemAbstract* system = TheSystem;
    if (!system) return;
    if (const auto point = heldPoints.find(item); point != heldPoints.end()) {
      point->second->FHeldGone = true;
      heldPoints.erase(point);
      return;
    }
    const std::vector<TFunction*>& stack = system->CommandStack;
    for (std::size_t i = 0; i + 1 < stack.size(); ++i) {
      TFunction& f = *stack[i];
      for (ObjectClass** held : {&f.FPreviewObject, &f.FTempObject})
        if (*held && static_cast<const DrawFlags*>(*held) == item) {
          *held = nullptr;
          f.FHeldGone = true;
        }
    }
  }

 private:
  std::unordered_map<const DrawFlags*, TFunction*> heldPoints;
};

// Watches while commands run inside others (every destroyed item costs the watchers a look).
std::unique_ptr<HeldObjectWatch> heldWatch;

void WatchHeldObjects(const std::vector<TFunction*>& stack) {
  if (stack.size() >= 2 && !heldWatch) heldWatch = std::make_unique<HeldObjectWatch>();
  if (stack.size() < 2 && heldWatch) heldWatch.reset();
  if (heldWatch) heldWatch->Record(stack);
}

// The journal's numbers of the drawing the pending snapshot copies, objects with points in order
// (a snapshot keeps neither them nor empty objects): a cancel puts them back with it, so that the
// drawing is as it was before the command, numbers and all.
std::vector<std::pair<int, int>> snapshotNumbers;

void TakeSnapshot(const AnsiString& label) {
  snapshotNumbers.clear();
  for (const ObjectClass* o = CurrentDrawing()->firstObject; o; o = o->next) {
    if (!o->firstPoint) continue;
    snapshotNumbers.emplace_back(o->startPos, o->endPos);
    for (const PointClass* p = o->firstPoint; p; p = p->next) snapshotNumbers.emplace_back(p->startPos, p->endPos);
  }
  UndoData().Snapshot(label);
}

void PutBackSnapshot() {
  if (!UndoData().Pending()) return;
  UndoData().ReplaceLast();
  std::size_t count = 0;
  DrawingData* drawing = CurrentDrawing();
  for (const ObjectClass* o = drawing->firstObject; o; o = o->next)
    for (const PointClass* p = o->firstPoint; p; p = p->next) count += p == o->firstPoint ? 2 : 1;
  if (count != snapshotNumbers.size()) return;
  auto number = snapshotNumbers.begin();
  for (ObjectClass* o = drawing->firstObject; o; o = o->next) {
    if (!o->firstPoint) continue;
    std::tie(o->startPos, o->endPos) = *number++;
    for (PointClass* p = o->firstPoint; p; p = p->next) std::tie(p->startPos, p->endPos) = *number++;
  }
}

// Whether a command the user runs sits below f and has not been let go: f then runs inside it.
// A command that changes the drawing may leave no number in it that is not finite (a scale that
// overflows, a value beyond every number): what would be written as "nan" reads back as no
// pattern. A drawing that held such a number before the command is not the command's doing.
bool LeavesNonFinite(const TFunction& f) {
  if (!f.ChangedWhenDone || NumbersFinite(*CurrentDrawing())) return false;
  const DrawingData* before = UndoData().Pending();
  return before == nullptr || NumbersFinite(*before);
}

constexpr const char* kNonFinitePrompt = "A position or size would not be a finite number: nothing changed";

bool UnderLiveCommand(const std::vector<TFunction*>& stack, const TFunction& f) {
  for (const TFunction* below : stack) {
    if (below == &f) break;
    if (!below->FNoLog && !below->FReleased) return true;
  }
  return false;
}

// Commands that change what the window shows and nothing else (the snap mode's form does what
// the snap buttons and keys of a command's icon list do): they run inside a waiting command.
bool IsViewCommand(const TFunction& f) {
  static constexpr std::string_view kViews[] = {
      "PAN",     "ZOOM",      "ZOOMALL",   "ZOOMPREVIOUS", "ZOOMIN",     "ZOOMOUT",       "ZOOMCENTER",
      "ZOOMTOALL", "REFRESH", "HELP",      "MANUALS",      "MARKERREPORT", "IDOBJECT",    "SNAPMODE",
      "TOGGLEGRID", "SHOWVERTEX", "SHOWPOINTNAME", "TOGGLEPRINTAREA", "TOGGLEYARDAGE"};
  const std::string name = f.Name.UpperCase().str();
  return std::find(std::begin(kViews), std::end(kViews), name) != std::end(kViews);
}

// Commands that change no object of the drawing: display switches, the calculator, the units
// and the current colour. They run inside a waiting command as the view commands do.
bool ChangesNoObject(const TFunction& f) {
  static constexpr std::string_view kSettings[] = {
      "TOGGLEARROWDISPLAY", "TOGGLEARROWVALUE", "TOGGLEARROWTEXT",  "ARROWON",    "ARROWOFF", "SHOWARROWNAME",
      "TOGGLEPLAIDPOINT",   "TOGGLEMARKERAREA", "TOGGLEBACKGROUND", "CALCULATOR", "UNITS",    "SETCOLOR"};
  const std::string name = f.Name.UpperCase().str();
  return std::find(std::begin(kSettings), std::end(kSettings), name) != std::end(kSettings);
}

bool Nests(const TFunction& f) { return IsViewCommand(f) || ChangesNoObject(f); }

// Quit changes no object, and the editor closes after it or stays as it was (its save question
// cancelled): it takes no undo step, whose snapshot would copy the whole drawing, and the
// objects' extents stand as they are.
bool LeavesObjectsAlone(const TFunction& f) { return f.Name.UpperCase() == "QUIT"; }

// The current colour and the units change what the waiting command's later steps make: inside
// another command such a command is journaled as an entry of that command's record.
bool JournaledInside(const TFunction& f) {
  const AnsiString name = f.Name.UpperCase();
  return name == "SETCOLOR" || name == "UNITS";
}

// The background decides whether a DXF file opened later asks to switch it: switched inside a
// command that keeps a record of its own (no macro run), also through a view command running in
// that one (which keeps none), it is journaled in that command's record. Elsewhere it runs
// unjournaled, as the view commands do.
bool BackgroundInsideRecord(const TFunction& f, const std::vector<TFunction*>& stack) {
  if (f.Name.UpperCase() != "TOGGLEBACKGROUND" || TheMacroInterface().RunActive()) return false;
  const auto at = std::find(stack.begin(), stack.end(), &f);
  if (at == stack.end()) return false;
  for (auto it = at; it != stack.begin();) {
    const TFunction* below = *--it;
    if (below->FNoLog || below->FReleased) return false;
    if (!below->FNested) return true;
  }
  return false;
}

// Inside another command it leaves no record of its own.
bool InsideRecord(const TFunction& f) {
  return f.FNested && (JournaledInside(f) || (TheSystem && BackgroundInsideRecord(f, TheSystem->CommandStack)));
}

// A command used inside another that leaves no record at all: run on its own by a replay, it
// would take an undo step that it did not take inside the other.
bool Unrecorded(const TFunction& f) { return f.FNested && Nests(f) && !InsideRecord(f); }

// The settings as a nested command found them, to carry what it changed into the snapshot.
std::vector<std::pair<const TFunction*, DrawingData::Settings>> nestedSettings;

void NoteSettingsBefore(const TFunction& f) {
  std::erase_if(nestedSettings, [&f](const auto& entry) { return entry.first == &f; });
  nestedSettings.emplace_back(&f, CurrentDrawing()->CurrentSettings());
}

// A nested command done: the settings it changed go into the pending snapshot as well.
void CarrySettings(const TFunction& f) {
  for (auto it = nestedSettings.begin(); it != nestedSettings.end(); ++it) {
    if (it->first != &f) continue;
    if (DrawingData* pending = UndoData().Pending())
      pending->TakeChangedSettings(it->second, CurrentDrawing()->CurrentSettings());
    nestedSettings.erase(it);
    return;
  }
}

// Whether a waiting command holds what the user gave it: an input it took, picks of a selection
// step not ended yet, or a preview or temporary object (a symbol or a text chosen at its start).
bool HoldsUserWork(const TFunction& f) {
  if (f.FGivenInput) return true;
  for (const SelBackup* record : {&f.FSelOne, &f.FSelTwo, &f.FSelThree})
    if (record->Selection && !record->Finished && record->Selection->HasSelection()) return true;
  for (const ObjectClass* held : {f.FPreviewObject, f.FTempObject})
    if (held && held->firstPoint) return true;
  return false;
}

// The innermost command the user runs that waits holding what the user gave it; none when none
// does.
const TFunction* HoldingCommand(const std::vector<TFunction*>& stack) {
  for (auto it = stack.rbegin(); it != stack.rend(); ++it)
    if (!(*it)->FNoLog && !(*it)->FReleased && HoldsUserWork(**it)) return *it;
  return nullptr;
}

// Lets go what the command holds in the current drawing (which still lives) and runs its
// clean-up; the command ends as cancelled when it is next current.
void ReleaseCommand(SystemAbstract& system, TFunction& f) {
  if (f.FReleased) return;
  f.FReleased = true;
  f.FOwnsSnapshot = false;
  for (SelBackup* record : {&f.FSelOne, &f.FSelTwo, &f.FSelThree}) RestoreRecord(system, *record);
  DrawingData* drawing = CurrentDrawing();
  if (f.FTempObject && drawing->HasObject(f.FTempObject)) {
    drawing->UnlinkObject(f.FTempObject);
    delete f.FTempObject;
  }
  f.FTempObject = nullptr;
  // The preview goes with the drawing that the snapshot replaces.
  f.FPreviewObject = nullptr;
  f.CleanUp();
}

}  // namespace

void SystemAbstract::DrawingReplacing() {
  // A step of the current command runs: that command makes the change and goes on.
  ReleaseRunningCommands(StepDepth > 0 ? CurrentCommand() : nullptr, true);
}

void SystemAbstract::ReleaseRunningCommands(TFunction* keep, bool keepTakesSnapshot) {
  static bool releasing = false;
  if (releasing || CommandStack.empty()) return;
  releasing = true;
  MacroInterface& macro = TheMacroInterface();
  const bool runActive = macro.RunActive();
  // The command a run goes under: the host, or below a command the macro itself started.
  TFunction* host = runActive ? MacroHost : nullptr;
  if (keep && keep->FNoLog) {
    for (auto it = CommandStack.rbegin(); it != CommandStack.rend(); ++it)
      if (*it != keep && !(*it)->FNoLog) {
        host = *it;
        break;
      }
  }
  bool released = false;
  // Innermost first, as Esc would end them.
  for (auto it = CommandStack.rbegin(); it != CommandStack.rend(); ++it) {
    TFunction* f = *it;
    if (f == keep || f == host || f->FReleased) continue;
    ReleaseCommand(*this, *f);
    released = true;
  }
  if (released) {
    PutBackSnapshot();
    if (keep && keep->FOwnsSnapshot) keep->FOwnsSnapshot = false;
    if (keepTakesSnapshot && keep && !keep->FNoLog) {
      TakeSnapshot(keep->Name);
      keep->FOwnsSnapshot = true;
    }
  }
  // The run's values point into the drawing: a run that did not ask for the change ends.
  if (runActive && !(keep && keep->FNoLog)) macro.RequestStop();
  releasing = false;
  // Nothing runs a step: the released commands end now.
  if (!keep)
    while (TFunction* f = CurrentCommand()) {
      if (!f->FReleased) break;
      EndReleasedCommand();
    }
}

void SystemAbstract::EndReleasedCommand() {
  TFunction* command = CurrentCommand();
  if (!command) return;
  TFunction& f = *command;
  if (f.FHeldGone && !f.FReleased) {
    // What it still holds goes; the drawing stays as the inner command left it, and the
    // snapshot it owns is committed below.
    const bool ownsSnapshot = f.FOwnsSnapshot;
    ReleaseCommand(*this, f);
    f.FOwnsSnapshot = ownsSnapshot;
  }
  f.FHeldGone = false;
  f.FReleased = false;
  Beep();
  if (!f.FQuiet) ShowPromptOrDefault(f.ErrorPrompt, "*Cancel*");
  f.FResult = 0;
  if (f.FOwnsSnapshot) UndoData().Commit();
  f.FOwnsSnapshot = false;
  if (!f.FNoLog && Journal) Journal->LogCancel(f.Name);
  PopCommand();
  if (!f.FQuiet) ShowPrompt("Command :");
}

bool SystemAbstract::RunsInsideCommands(const TFunction& command) {
  return Nests(command) || command.Name.UpperCase() == "QUIT";
}

bool SystemAbstract::CommandsHoldUserWork() const { return HoldingCommand(CommandStack) != nullptr; }

void SystemAbstract::RunCommand(const AnsiString& name, bool fromMacro) {
  const AnsiString upper = name.UpperCase();
  if (!IsCommand(upper)) return;
  TFunction* command = FindCommand(upper);
  if (!command) return;
  const bool onStack = std::find(CommandStack.begin(), CommandStack.end(), command) != CommandStack.end();
  // Started by the user while others wait and no step of theirs runs.
  if (!fromMacro && StepDepth == 0 && !CommandStack.empty()) {
    // Exit closes the window as its close box does: the save question weighs what they hold.
    if (command->CapName() == "QUIT" && !onStack && !IsCommandHidden(command)) {
      QuitAfterCommands = true;
      CloseMainWindow();
      return;
    }
    // The waiting command that keeps this one from running now, named on the prompt line: a
    // command that would end the waiting ones waits until the one holding the user's work (or
    // the macro run) is finished or cancelled; the current colour and the units go into the
    // waiting command's record, which a macro run or a nested command (whose record is not kept)
    // does not have; one command cannot run twice at once.
    const TFunction* busy = nullptr;
    const bool runActive = TheMacroInterface().RunActive();
    if (runActive && (!Nests(*command) || JournaledInside(*command))) {
      busy = MacroHost && std::find(CommandStack.begin(), CommandStack.end(), MacroHost) != CommandStack.end()
                 ? MacroHost
                 : CommandStack.front();
    } else if (!Nests(*command)) {
      busy = HoldingCommand(CommandStack);
    } else if (JournaledInside(*command) && (CurrentCommand()->FNested || CurrentCommand()->FNoLog)) {
      busy = CurrentCommand();
    }
    if (!busy && onStack) busy = command;
    if (busy) {
      ShowPrompt("Can not run command now: finish or cancel " + busy->DisplayName() + " first");
      return;
    }
    // A command that does not nest (none of the waiting ones holds the user's work, no step of
    // theirs runs) ends them first, as Esc would: it then starts as any command the user runs,
    // with its prompts, and is the one that Enter repeats; its work stays when they would have
    // been cancelled, as its journal record does.
    if (!Nests(*command) && !IsCommandHidden(command)) ReleaseRunningCommands(nullptr, false);
  }
  // One component cannot run twice at once: its run-time fields hold one run.
  if (onStack) {
    ShowPrompt("Can not run command now");
    return;
  }
  if (IsCommandHidden(command)) {
    ShowPrompt(HiddenCommandRefusal(*command));
    return;
  }
  command->FNoLog = fromMacro;
  command->FQuiet = true;
  if (!CurrentCommand()) {
    if (command->Repeat) SetLastCommand(name);
    command->FQuiet = false;
    SetCommandLine(command->DisplayName());
    ShowPrompt(command->DisplayName());
    HighlightCommandLine();
    UpdateStatusBar(false);
    ShowIconList(fRunIcon);
  }
  PushCommand(command);
  WatchHeldObjects(CommandStack);
  UpdateCommandStates();
  UpdateStatusBar(false);
  command->Create();
  StepCommand(0);
}

void SystemAbstract::StepCommand(int kind) {
  if (!CurrentCommand()) return;
  if (kind == 2) {
    double x = 0, y = 0;
    const int result = ParseCommandLine(CommandLine, x, y);
    if (result == 1) ProcessInput(4, x, 0);
    else if (result == 2) ProcessInput(2, x, y);
    else if (result == 3) ProcessInput(3, x, y);
    else ProcessInput(5, x, y);  // no point and no number
    return;
  }
  AbstractGraphics* screen = AbstractGraphics::Screen();
  ProcessInput(kind == 5 ? 5 : 0, screen ? screen->snappedX : 0, screen ? screen->snappedY : 0);
}

void SystemAbstract::AcceptPoint() {
  if (ActiveSelection && ActiveSelection->eventKind == EventMove) {
    ActiveSelection->eventKind = EventClick;
    return;
  }
  TFunction* command = CurrentCommand();
  if (command && IsMoving(command->FState)) command->FState += 1;
}

bool SystemAbstract::ProcessInput(int kind, double x, double y) {
  TFunction* command = CurrentCommand();
  if (!command) return false;
  if (command->FReleased || command->FHeldGone) {
    EndReleasedCommand();
    return false;
  }
  TFunction& f = *command;
  struct Depth {
    int& n;
    explicit Depth(int& depth) : n(depth) { ++n; }
    ~Depth() { --n; }
  } depth(StepDepth);
  auto log = [&]() -> CommandLog* { return f.FNoLog || !Journal || InsideRecord(f) ? nullptr : Journal; };
  auto prompt = [&](const AnsiString& text) {
    if (!f.FQuiet) ShowPrompt(text);
  };
  // The command ends cancelled, the drawing put back as it was before it.
  auto cancel = [&]() {
    Beep();
    if (!f.FQuiet) ShowPromptOrDefault(f.ErrorPrompt, "*Cancel*");
    f.CleanUp();
    f.FResult = 0;
    CancelCommand();
    if (CommandLog* j = log()) j->LogCancel(f.Name);
    PopCommand();
    prompt("Command :");
    return false;
  };

  enum class Next { Advance, ErrorHandling, Loop };
  for (;;) {
    Next next = Next::Advance;
    const int state = f.FState;
    if (state == StateStart) {
      if (!f.FNoLog) {
        f.FNested = UnderLiveCommand(CommandStack, f);
        f.FOwnsSnapshot = !f.FNested && !LeavesObjectsAlone(f);
        // The snapshot is taken before the numbering, so that a cancel leaves the numbers too.
        if (f.FOwnsSnapshot) TakeSnapshot(f.Name);
        else if (Nests(f)) NoteSettingsBefore(f);
        if (InsideRecord(f)) {
          if (Journal) Journal->LogCommandInside(f.Name);
        } else if (Journal) {
          if (!f.FNested) Journal->NumberObjectsBefore();
          Journal->LogCommand(&f);
          Journal->LogBegin(CurrentDrawing());
        }
      }
      CreateSelections(&f);
      if (!f.FQuiet) ShowPromptIfSet(f.StartPrompt);
      const bool runBefore = TheMacroInterface().RunActive();
      f.Start();
      if (!runBefore && TheMacroInterface().RunActive()) MacroHost = &f;
      next = f.FError ? Next::ErrorHandling : Next::Advance;
    } else if (state == StateSelectionOne || state == StateSelectionTwo || state == StateSelectionThree) {
      SelBackup& record = SelectionOf(f, state);
      if (record.Selection && record.Selection->HasSelection()) {
        f.FGivenInput = true;
        SetBusyCursor();
        if (CommandLog* j = log())
          j->LogSelection(SelectionStep(state), record.Selection, SelectionKindOf(f, state));
        if (state == StateSelectionOne) f.SelOne();
        else if (state == StateSelectionTwo) f.SelTwo();
        else f.SelThree();
        SetNormalCursor();
        next = f.FError ? Next::ErrorHandling : Next::Advance;
      } else {
        next = Next::ErrorHandling;
      }
    } else if ((state >= StateMovingOne && state <= StateInputFour) || IsMoving(state)) {
      const int n = PointStep(state);
      bool goOn = true;
      if (IsMoving(state)) {
        if (Snap && log()) Snap->HoldDescription();
        f.MovingN(n, x, y);
        if (f.FError) {
          next = Next::ErrorHandling;
          goOn = false;
        }
      }
      if (goOn) {
        if (!TakeMacroInput(kind, x, y, state)) return false;
        bool processed = false;
        const char key = CommandLine.IsEmpty() ? '\0' : CommandLine.str()[0];
        f.AccelN(n, key, processed);
        if (processed || kind == 0 || kind == 2 || kind == 3) f.FGivenInput = true;
        if (processed) {
          if (CommandLog* j = log()) j->LogAccelerator(n, AnsiString(key));
          next = Next::Advance;
        } else {
          bool understood = true;
          if (kind == 0) {
            if (CommandLog* j = log()) j->LogMouseInput(n, Snap, x, y, false);
            f.InputN(n, x, y);
          } else if (kind == 2 || kind == 3) {
            if (f.HasTypedInputN(n)) {
              if (CommandLog* j = log()) j->LogTypedInput(n, x, y);
              f.TypedInputN(n, x, y);
            } else {
              if (CommandLog* j = log()) j->LogMouseInput(n, Snap, x, y, kind == 3);
              f.InputN(n, x, y);
            }
          } else if (kind == 4) {
            if (!f.SingleInputN(n, x)) {
              prompt("Sorry, didn't understand that.");
              f.FStepIndex -= 1;
              understood = false;
            } else {
              f.FGivenInput = true;
              if (CommandLog* j = log()) j->LogSingleInput(n, x);
            }
          } else if (kind == 5 && !f.FError) {
            // Typed text or a key that the command's letters did not take: no point at all, the
            // step waits again. An error that a letter of an earlier step raised ends the command.
            prompt("not a point");
            f.FStepIndex -= 1;
            understood = false;
          }
          next = understood && f.FError ? Next::ErrorHandling : Next::Advance;
        }
      }
    } else if (state == StateDone) {
      if (f.ChangedWhenDone) CurrentDrawing()->changed = 1;
      f.Done();
      if (!f.FError && LeavesNonFinite(f)) {
        ShowPrompt(kNonFinitePrompt);
        f.FError = true;
      }
      // An error at the end always cancels, whatever the result word says.
      if (f.FError) return cancel();
      if (!f.FQuiet) ShowPromptOrDefault(f.DonePrompt, "Done");
      if (f.FNested) CarrySettings(f);
      CommitCommand();
      f.CleanUp();
      if (Journal && !f.FNested) Journal->NumberObjectsAfter();
      if (CommandLog* j = log()) {
        if (Unrecorded(f)) {
          // Answers it took go too: a cancel keeps the record of a command that holds some.
          j->ClearRecord();
          j->LogCancel(f.Name);
        } else {
          j->LogEnd(CurrentDrawing());
          j->CommitRecord(f.Name);
        }
      }
      prompt("Command :");
      UpdateYardage();
      PopCommand();
      return true;
    } else {
      next = Next::ErrorHandling;
    }

    if (next == Next::ErrorHandling) {
      f.Error();
      switch (f.FResult) {
        case 0:
          return cancel();
        case 1:
          if (Journal && !f.FNested) Journal->NumberObjectsAfter();
          if (!f.FQuiet) ShowPromptOrDefault(f.DonePrompt, "Done");
          f.Done();
          if (LeavesNonFinite(f)) {
            ShowPrompt(kNonFinitePrompt);
            return cancel();
          }
          if (f.FNested) CarrySettings(f);
          CommitCommand();
          f.CleanUp();
          if (CommandLog* j = log()) {
            if (Unrecorded(f)) {
              j->LogCancel(f.Name);
            } else {
              j->LogDrawing(CurrentDrawing());
              j->CommitRecord(f.Name);
            }
          }
          PopCommand();
          prompt("Command :");
          return true;
        case 2:  // advance (a menu choice, as Poly's, goes on this way)
          f.FGivenInput = true;
          break;
        default:
          PopCommand();
          prompt("Command :");
          return false;
      }
    }

    // Advance.
    if (f.FStepIndex < 0 || f.FStepIndex >= 10) {
      // A step index moved outside the list: the command is cancelled.
      return cancel();
    }
    const int entered = f.FSteps[f.FStepIndex];
    f.FStepIndex += 1;
    f.FState = entered;
    if (IsMoving(entered)) {
      static const char* const defaults[] = {"Enter a point, <ESC> to cancel :", "Second point, <ESC> to cancel :",
                                             "Third point, <ESC> to cancel :", "Fourth point, <ESC> to cancel :"};
      const AnsiString* prompts[] = {&f.MovingOnePrompt, &f.MovingTwoPrompt, &f.MovingThreePrompt,
                                     &f.MovingFourPrompt};
      const int n = PointStep(entered);
      if (!f.FQuiet) ShowPromptOrDefault(*prompts[n - 1], defaults[n - 1]);
    } else if (entered == StateSelectionOne || entered == StateSelectionTwo || entered == StateSelectionThree) {
      SelBackup& record = SelectionOf(f, entered);
      SelectType* queued = nullptr;
      if (TakeMacroSelection(queued)) {
        if (record.Selection && queued) record.Selection->TakeOver(queued);
        continue;
      }
      if (!record.Selection) continue;  // no selection kind: the step finds nothing picked
      const AnsiString& own = entered == StateSelectionOne   ? f.SelOnePrompt
                              : entered == StateSelectionTwo ? f.SelTwoPrompt
                                                             : f.SelThreePrompt;
      if (!f.FQuiet) ShowPromptOrDefault(own, record.Selection->PromptText());
      record.Selection->SetCursorKind();
      record.Selection->OnInput(x, y, 0);
      return true;
    }
    // A typed number (or refused text) never serves as the position of the following moving step;
    // an error that a letter raised is handled there.
    if ((kind == 4 || (kind == 5 && !f.FError)) && IsMoving(entered)) return true;
  }
}

void SystemAbstract::CreateSelections(TFunction* command) {
  TFunction& f = *command;
  f.FSelOne = SelBackup();
  f.FSelTwo = SelBackup();
  f.FSelThree = SelBackup();
  f.FSelOne.Selection = CreateSelection(f.SelOneType, f.Option);
  f.FSelTwo.Selection = CreateSelection(f.SelTwoType, f.Option);
  f.FSelThree.Selection = CreateSelection(f.SelThreeType, f.Option);
  SelectType* a = f.FSelOne.Selection;
  SelectType* b = f.FSelTwo.Selection;
  SelectType* c = f.FSelThree.Selection;
  if (!a) return;
  a->SetLinks(a);
  if (!b) return;
  b->SetLinks(a, b);
  if (!c) return;
  c->SetLinks(a, b, c);
}

SelectType* SystemAbstract::CreateSelection(int kind, unsigned options) {
  switch (kind) {
    case fSelectPoint: return new SelectPoint(options);
    case fSelectOnePoint: return new SelectOnePoint(options);
    case fSelectOnePlaid: return new SelectOnePlaid(options);
    case fSelectPlaid: return new SelectPlaid(options);
    case fSelectOneSegment: return new SelectOneSegment(options);
    case fSelectSegment: return new SelectSegment(options);
    case fSelectObj: return new SelectObj(options);
    case fSelectOneObj: return new SelectOneObj(options);
    case fSelectOneGroup: return new SelectOneGroup(options);
    case fSelectOneMarkerPiece: return new SelectOneMarkerPiece(options);
    case fSelectObjectWithoutGroup: return new SelectObjectWithoutGroup(options);
    default: return nullptr;
  }
}

void SystemAbstract::CommitCommand() {
  TFunction* command = CurrentCommand();
  if (!command) return;
  TFunction& f = *command;
  if (f.FOwnsSnapshot) UndoData().Commit();
  f.FOwnsSnapshot = false;
  if (f.FNewHistory) {
    // Undo never goes back past a New or an Open to another pattern under this file's name.
    f.FNewHistory = false;
    UndoData().ClearHistory();
  }
  if (f.FResult == 3) return;
  // The backups of all three selections go (not only the first's).
  for (SelBackup* record : {&f.FSelOne, &f.FSelTwo, &f.FSelThree}) {
    delete record->Backup;
    record->Backup = nullptr;
  }
  SetBusyCursor();
  DrawingData* drawing = CurrentDrawing();
  if (f.FTempObject) {
    drawing->UnlinkObject(f.FTempObject);
    delete f.FTempObject;
    f.FTempObject = nullptr;
  }
  if (f.FPreviewObject) {
    f.FPreviewObject->state &= ~static_cast<unsigned>(ObjectTemporary);
    f.FPreviewObject = nullptr;
  }
  for (SelBackup* record : {&f.FSelOne, &f.FSelTwo, &f.FSelThree}) {
    if (!record->Selection || record->Finished) continue;
    if (ActiveSelection == record->Selection) ActiveSelection = nullptr;
    record->Selection->SetPreviewFlag(true);
    record->Selection->Clear(false, true);
    record->Selection = nullptr;
    record->Finished = true;
  }
  for (bool removed = true; removed;) {
    removed = false;
    for (ObjectClass* o = drawing->firstObject; o; o = o->next)
      if (!o->firstPoint) {
        drawing->UnlinkObject(o);
        delete o;
        removed = true;
        break;
      }
  }
  if (!LeavesObjectsAlone(f)) UpdateExtents(*drawing);
  SetNormalCursor();
}

void SystemAbstract::RestoreSelection(int index) {
  TFunction* command = CurrentCommand();
  if (!command) return;
  RestoreRecord(*this, index == 0 ? command->FSelOne : index == 1 ? command->FSelTwo : command->FSelThree);
}

void SystemAbstract::CancelCommand() {
  TFunction* command = CurrentCommand();
  if (!command) return;
  TFunction& f = *command;
  f.FNewHistory = false;
  if (f.FResult == 3) return;
  for (int i = 0; i < 3; ++i) RestoreSelection(i);
  if (f.FTempObject) {
    CurrentDrawing()->UnlinkObject(f.FTempObject);
    delete f.FTempObject;
    f.FTempObject = nullptr;
  }
  SetNormalCursor();
  // An inner command that cannot have changed the drawing (it does not mark it changed and
  // keeps no result object) leaves the commands around it running.
  const bool inner = !f.FOwnsSnapshot && !f.FNoLog;
  if (inner && !f.ChangedWhenDone && !f.FPreviewObject) return;
  f.FPreviewObject = nullptr;
  f.FOwnsSnapshot = false;
  // A command a macro started took no snapshot: the enclosing command's pending one is put
  // back, and the macro is told, so none of its values outlives the drawing.
  if (f.FNoLog) TheMacroInterface().commandCancelled = true;
  ReleaseRunningCommands(&f, false);
  PutBackSnapshot();
}

void SystemAbstract::PopCommand() {
  TFunction* command = CurrentCommand();
  if (!command) return;
  if (command->RefreshWhenDone) Redraw();
  CommandStack.pop_back();
  WatchHeldObjects(CommandStack);
  // A command let go while an inner one ran ends now.
  if (TFunction* next = CurrentCommand(); next && (next->FReleased || next->FHeldGone)) {
    EndReleasedCommand();
    return;
  }
  if (CommandStack.empty()) {
    CurrentDrawing()->PurgeEmptyGroups();
    UpdateCommandStates();
    ShowIconList(fMainIcon);
    if (Snap) Snap->Reset();
    RefreshMouse();
  }
}

bool SystemAbstract::TakeMacroInput(int& kind, double& x, double& y, int state) {
  // While a run goes on, its queued values are for the commands it starts: the command it runs
  // under (and one the user starts meanwhile) takes none, even when the run queues them before
  // this step is reached.
  TFunction* command = CurrentCommand();
  if (TheMacroInterface().RunActive() && command && !command->FNoLog)
    return !(state == StateMovingOne || state == StateMovingTwo || state == StateMovingThree ||
             state == StateMovingFour);
  int taken = MacroInputQueue::NoInput;
  double qx = x, qy = y;
  if (!MacroInputs().TakeInput(state, taken, qx, qy)) return false;
  if (taken == MacroInputQueue::TypedValue) {
    kind = 4;
    x = qx;
  } else if (taken == MacroInputQueue::PointerInput) {
    kind = 0;
    x = qx;
    y = qy;
  }
  return true;
}

bool SystemAbstract::TakeMacroSelection(SelectType*& selection) {
  TFunction* command = CurrentCommand();
  const bool byMacro = command && command->FNoLog;
  SelectType* queued = nullptr;
  if (!MacroInputs().TakeSelection(byMacro, queued)) return false;
  selection = queued;
  return true;
}

bool SystemAbstract::StopMacroRunByUser() {
  MacroInterface& macro = TheMacroInterface();
  if (!MacroHost || CurrentCommand() != MacroHost || ActiveSelection || !macro.RunActive()) return false;
  // The point it waits for is not given: the run goes on to its next step and ends there.
  if (macro.WaitKind() == kWaitClick) macro.CancelPoint();
  else macro.RequestStop();
  return true;
}

void SystemAbstract::AbortCommand() {
  TFunction* f = CurrentCommand();
  if (!f) return;
  // As Esc does: the selection ends and the command goes to its error step.
  ActiveSelection = nullptr;
  f->FState = StateError;
  StepCommand(0);
  if (CurrentCommand() != f) return;
  // Its error handler went on: the command is cancelled without it.
  Beep();
  f->CleanUp();
  f->FResult = 0;
  CancelCommand();
  if (!f->FNoLog && Journal) Journal->LogCancel(f->Name);
  PopCommand();
  if (!f->FQuiet) ShowPrompt("Command :");
}
