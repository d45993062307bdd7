/*
 * Answers a macro's prompts, messages, lists, picture choices and measurement forms, either from
 * recorded answers or by asking the window's thread. A question to the user fills fields of the
 * shared MacroInterface, blocks in Suspend with a request code, and reads the reply from the same
 * object. Picture items are collected first and handed over when the dialog runs. Choices and form
 * answers are also passed to the journal, if there is one, whether they come from the user or from
 * a replay.
 */
#include "macro/borlandgraphics.h"

#include "macro/commandlog.h"
#include "macro/macrointerface.h"

MacroAutoRunGraphics::~MacroAutoRunGraphics() { ClearRecordedPictureIndexes(); }

int MacroAutoRunGraphics::PictResult() {
  int index = -1;
  // The position moves only when an index was found, so further calls after the end keep giving
  // -1.
  if (RecordedPictureIndex(replayPosition, index)) ++replayPosition;
  return index;
}

void MacroAutoRunGraphics::AddPictureInput(const AnsiString& label, const GenericVarPtr& value,
                                           double number, const AnsiString& picture) {
  pictures.Add(PictureData{value, number, picture, label});
}

bool MacroAutoRunGraphics::RunPictureInput() {
  std::vector<double> values;
  bool cancelled = false;
  if (!TakeRecordedValueSet(values, &cancelled)) return true;
  return TakeRecordedValues(values, cancelled);
}

bool MacroAutoRunGraphics::TakeRecordedValues(const std::vector<double>& values, bool cancelled) {
  // The shorter of the two lists ends the loop: with three items and the values 2.5 and 4, the
  // third variable keeps its value. Items without a variable still use up their number.
  for (int i = 0; !cancelled && i < pictures.Count() && static_cast<std::size_t>(i) < values.size(); ++i)
    if (pictures[i].value) pictures[i].value->AssignDouble(values[static_cast<std::size_t>(i)]);
  pictures.Clear();
  return !cancelled;
}

BorlandGraphicsClass::~BorlandGraphicsClass() {
  // This body runs before the base destructor, so replay answers are already off when the recorded
  // indexes are cleared.
  SetReplayAnswers(false);
  SetMacroTestMode(false);
}

void BorlandGraphicsClass::Prompt(const AnsiString& text) {
  MacroInterface& rec = TheMacroInterface();
  rec.prompt = text;
  rec.Suspend(kWaitPrompt);
}

void BorlandGraphicsClass::Message(const AnsiString& text) {
  MacroInterface& rec = TheMacroInterface();
  rec.title = text;
  // The interface is shared between requests, so a caption left by an earlier one must not appear
  // on this message.
  rec.caption = AnsiString();
  rec.Suspend(kWaitMessage);
}

// The note's message box is shown by the window's thread too.
void BorlandGraphicsClass::ShowNote(const AnsiString& text) { Message(text); }
void BorlandGraphicsClass::ShowNote2(const AnsiString& text) { Message(text); }

bool BorlandGraphicsClass::InputFields(const AnsiString& title, const std::vector<AnsiString>& labels,
                                       std::vector<AnsiString>& values) {
  MacroInterface& rec = TheMacroInterface();
  rec.title = title;
  // Labels and values are lent as pointers to the caller's vectors, so they are taken back once
  // the request is over.
  rec.items = &labels;
  rec.values = &values;
  rec.Suspend(kWaitInputFields);
  rec.items = nullptr;
  rec.values = nullptr;
  return rec.result != 0;
}

int BorlandGraphicsClass::PictResult() {
  // A replay's choice is the recorded one; a journal keeps it as it keeps the user's.
  const int chosen = ReplayAnswers() ? MacroAutoRunGraphics::PictResult() : TheMacroInterface().chosenPicture;
  // Choices are numbered from 0, and the number advances even without a journal. A replay that has
  // run out of indexes is logged as -1.
  if (CommandLog* log = TheCommandLog()) log->LogMacroStyle(choiceCounter, chosen);
  ++choiceCounter;
  return chosen;
}

int BorlandGraphicsClass::ChooseFromList(const AnsiString& title, const std::vector<AnsiString>& entries) {
  MacroInterface& rec = TheMacroInterface();
  rec.title = title;
  rec.items = &entries;
  rec.Suspend(kWaitListChoice);
  rec.items = nullptr;
  return rec.result;
}

int BorlandGraphicsClass::RunChoice() {
  MacroInterface& rec = TheMacroInterface();
  // The request works on this object's own list, so the items must have been added before the
  // dialog runs.
  rec.pictures = &pictures;
  rec.Suspend(kWaitPictureChoice);
  pictures.Clear();
  return rec.result;
}

int BorlandGraphicsClass::RunPictureChoice(const AnsiString& button) {
  // No dialog is shown in a replay; the macro gets the recorded index from PictResult afterwards.
  if (ReplayAnswers()) return 1;
  MacroInterface& rec = TheMacroInterface();
  rec.singleButton = true;
  rec.firstButton = button;
  return RunChoice();
}

int BorlandGraphicsClass::RunPictureChoice(const AnsiString& first, const AnsiString& second) {
  if (ReplayAnswers()) return 1;
  MacroInterface& rec = TheMacroInterface();
  rec.singleButton = false;
  rec.firstButton = first;
  rec.secondButton = second;
  return RunChoice();
}

void BorlandGraphicsClass::StartPictDialog(const AnsiString& title) {
  MacroInterface& rec = TheMacroInterface();
  rec.folder = folder;
  rec.title = title;
}

void BorlandGraphicsClass::AddPictItem(const AnsiString& label, const AnsiString& picture) {
  // A replayed choice never reaches RunChoice, which empties the list. Items added here would stay
  // and take the first numbers of the next input form.
  if (ReplayAnswers()) return;
  pictures.Add(PictureData{GenericVarPtr(), 0, picture, label});
}

void BorlandGraphicsClass::StartPictureInput(const AnsiString& title) { StartPictDialog(title); }

bool BorlandGraphicsClass::RunPictureInput() {
  if (ReplayAnswers()) {
    std::vector<double> values;
    bool cancelled = false;
    if (TakeRecordedValueSet(values, &cancelled)) {
      // A journal keeps the recorded answer as it keeps the one given in the form.
      if (CommandLog* log = TheCommandLog(); log && cancelled) {
        log->LogMacroCancel("Macro Measure");
      } else if (log) {
        // The whole recorded set is journaled, including numbers beyond the items of the form.
        PictBlockListType answer;
        for (double v : values) answer.Add(PictureData{GenericVarPtr(), v, AnsiString(), AnsiString()});
        log->LogMacroMeasure(answer);
      }
      return TakeRecordedValues(values, cancelled);
    }
    // The record holds no answer for the form: the replay stops, and the form is cancelled.
    if (RecordedDialogs* recorded = TheRecordedDialogs())
      recorded->Unanswered("the form \"" + TheMacroInterface().title + "\"");
    // This path does not pass through TakeRecordedValues, so the list is emptied here to keep its
    // items out of the next form.
    pictures.Clear();
    return false;
  }
  CommandLog* log = TheCommandLog();
  if (MacroTestMode()) {
    // Not shown: the values stay, and a journal keeps them so that a replay answers the same.
    if (log) log->LogMacroMeasure(pictures);
    pictures.Clear();
    return true;
  }
  MacroInterface& rec = TheMacroInterface();
  rec.pictures = &pictures;
  rec.Suspend(kWaitPictureInput);
  const bool accepted = rec.result != 0;
  if (accepted) {
    if (log) log->LogMacroMeasure(pictures);
    // The form changes only the numbers of the items. They reach the variables here, after
    // acceptance, so a cancelled form leaves the variables as they were.
    for (PictureData& item : pictures.items)
      if (item.value) item.value->AssignDouble(item.number);
  } else if (log) {
    log->LogMacroCancel("Macro Measure");
  }
  pictures.Clear();
  return accepted;
}
