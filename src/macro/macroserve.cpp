/*
 * Answers, on the window's side, the request the macro thread is waiting on. ServeMacroRequest
 * reads the wait kind and does one step per call, so it has to be called again while a request
 * stays open. Requests settled by a form, a dialog or a core call are resumed at once. A command,
 * a point or a selection moves to a second wait kind instead and is resumed when the editor has
 * finished with it.
 */
#include "macro/macroserve.h"

#include "foundation/ansistring.h"
#include "foundation/lengths.h"
#include "macro/commandlog.h"
#include "macro/macrocore.h"
#include "macro/macroforms.h"
#include "macro/macrointerface.h"
#include "macro/macrointerfaces.h"
#include "model/abstractroot.h"
#include "model/dialogabs.h"
#include "model/drawing.h"
#include "model/extents.h"
#include "model/graphics.h"

namespace {

void ServePictureInput(MacroInterface& rec, MacroPictureForms& forms) {
  PictBlockListType empty;
  PictBlockListType& pictures = rec.pictures ? *rec.pictures : empty;
  // The form works on text copies; numbers go back into the picture list only after OK.
  std::vector<MeasurementFormRow> rows;
  for (const PictureData& item : pictures.items)
    rows.push_back(MeasurementFormRow{item.label, FormatThreeDecimals(item.number), item.picture,
                                      pictures.tableName});
  if (!forms.RunMeasurementForm(rec.title, rec.folder, rows)) {
    // A cancelled form changes neither the values nor the drawing's notes.
    rec.result = 0;
    return;
  }
  rec.result = 1;
  AnsiString& notes = CurrentDrawing()->notes;
  for (int i = 0; i < pictures.Count() && static_cast<std::size_t>(i) < rows.size(); ++i) {
    const AnsiString& text = rows[static_cast<std::size_t>(i)].valueText;
    double value = 0;
    // Text that is no number leaves the old number and adds no note, while the other rows are
    // still taken.
    if (!TryStrToFloat(text.str(), value)) continue;
    pictures[i].number = value;
    notes += pictures[i].label + ": " + text + "\n";
  }
}

void ServePictureChoice(MacroInterface& rec, MacroPictureForms& forms) {
  PictBlockListType empty;
  PictBlockListType& pictures = rec.pictures ? *rec.pictures : empty;
  std::vector<StyleFormEntry> entries;
  for (const PictureData& item : pictures.items) entries.push_back(StyleFormEntry{item.label, item.picture});
  int selected = 0;
  rec.result = forms.RunStyleForm(rec.title, rec.folder, entries, rec.singleButton, rec.firstButton,
                                    rec.secondButton, selected);
  rec.chosenPicture = selected;
  // A cancelled choice leaves the drawing's notes as they were.
  if (rec.result != -1 && selected >= 0 && selected < pictures.Count())
    CurrentDrawing()->notes += rec.title + ": " + pictures[selected].label + "\n";
}

void ServeInputFields(MacroInterface& rec, DialogAbs& dialogs) {
  static const std::vector<AnsiString> kNone;
  const std::vector<AnsiString>& labels = rec.items ? *rec.items : kNone;
  // Sized once before the fields are added, because the dialog gets pointers to the elements and
  // growing the vector could move them.
  std::vector<AnsiString> texts(labels.size());
  for (std::size_t i = 0; i < labels.size(); ++i)
    if (rec.values && i < rec.values->size()) texts[i] = (*rec.values)[i];
  dialogs.BeginEntryDialog(rec.title);
  for (std::size_t i = 0; i < labels.size(); ++i) dialogs.AddTextField(labels[i], &texts[i]);
  const bool accepted = dialogs.ShowEntryDialog();
  rec.result = accepted ? 1 : 0;
  if (accepted && rec.values) {
    // Only grows the list: 2 values with 3 labels become 3, while values beyond the labels stay
    // untouched.
    if (rec.values->size() < texts.size()) rec.values->resize(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) (*rec.values)[i] = texts[i];
  }
}

void ServeNotify(MacroInterface& rec, MacroCoreServices& core) {
  switch (rec.notify) {
    case kNotifyGrid:
      CurrentDrawing()->showGrid = rec.notifyFlag ? 1 : 0;
      DrawingIfc().Grid(rec.notifyFlag);
      break;
    case kNotifyMarkerArea:
      CurrentDrawing()->showMarkerArea = rec.notifyFlag ? 1 : 0;
      DrawingIfc().DisplayMarkerArea(rec.notifyFlag);
      break;
    case kNotifyViewOrigin:
      core.SetViewOriginX(rec.notifyX);
      core.SetViewOriginY(rec.notifyY);
      break;
    case kNotifyViewScale: core.SetViewScale(rec.notifyX); break;
    default: break;
  }
}

// A replayed run's point prompt: the recorded point, as clicked (the pointer left there), or the
// recorded cancel. A prompt the record holds no answer for stops the replay and goes unanswered.
void AnswerRecordedPoint(MacroInterface& rec) {
  RecordedPoint point;
  if (!TakeRecordedPoint(point)) {
    if (RecordedDialogs* recorded = TheRecordedDialogs())
      recorded->Unanswered("the point prompt \"" + rec.prompt + "\"");
    rec.CancelPoint();
    return;
  }
  if (point.cancelled) {
    rec.CancelPoint();
    return;
  }
  if (AbstractGraphics* screen = AbstractGraphics::Screen()) {
    screen->mouseX = screen->snappedX = point.x;
    screen->mouseY = screen->snappedY = point.y;
  }
  rec.AnswerPoint(point.x, point.y);
}

// Serves a request the macro thread waits on; true when it is answered now.
bool ServeWaiting(int kind, MacroInterface& rec, MacroCoreServices& core, DialogAbs& dialogs,
                  MacroPictureForms& forms) {
  switch (kind) {
    case kWaitPrompt: core.ShowPrompt(rec.prompt); return true;
    case kWaitRunCommand: {
      DrawingData* drawing = CurrentDrawing();
      UpdateExtents(*drawing);
      rec.snapshot = drawing->Clone();
      // Read before RunCommand, which may change the current command; kWaitCommandEnd takes the
      // return to this one as the end. A command that finishes inside RunCommand is thus resumed
      // at the next call.
      rec.remembered = core.CurrentCommand();
      core.RunCommand(rec.command);
      // Output is turned on while the command runs, as it may need the user, and is suspended
      // again once its end is noticed.
      core.SetOutputSuspended(false);
      if (core.CurrentCommand() != rec.remembered) core.RefreshMouse();
      core.Redraw();
      rec.SetWaitKind(kWaitCommandEnd);
      return false;
    }
    case kWaitPoint:
      core.ShowPrompt(rec.prompt);
      core.SetOutputSuspended(false);
      core.Redraw();
      // Set before the recorded answer, since AnswerRecordedPoint ends in Resume, which stores
      // kind 0; setting the kind afterwards would overwrite that or the macro's next request.
      // False is returned so that the caller does not resume a second time.
      rec.SetWaitKind(kWaitClick);
      if (ReplayAnswers()) AnswerRecordedPoint(rec);
      return false;
    case kWaitPictureInput: ServePictureInput(rec, forms); return true;
    case kWaitListChoice: {
      dialogs.BeginList(rec.title);
      if (rec.items)
        for (const AnsiString& entry : *rec.items) dialogs.AddListItem(entry);
      // The list's answer counts from 1: 1 becomes index 0, and 0 becomes -1 for no choice.
      // Anything lower is cut to -1 as well.
      rec.result = dialogs.ShowList() - 1;
      if (rec.result < -1) rec.result = -1;
      return true;
    }
    case kWaitInputFields: ServeInputFields(rec, dialogs); return true;
    case kWaitMessage: dialogs.ShowMessage(rec.title, rec.caption); return true;
    case kWaitPictureChoice: ServePictureChoice(rec, forms); return true;
    case kWaitTableFile: {
      PatDirType none;
      rec.folder = dialogs.AskOpenFileName(rec.tableKind ? *rec.tableKind : none, core.TranslateText("Skip"));
      return true;
    }
    case kWaitSelection:
      core.SetActiveSelection(rec.selection);
      core.SetOutputSuspended(false);
      core.Redraw();
      rec.SetWaitKind(kWaitSelectionEnd);
      return false;
    case kWaitRefresh: core.Redraw(); return true;
    case kWaitNotify: ServeNotify(rec, core); return true;
    default: return true;  // an unknown request is let go rather than left waiting
  }
}

}  // namespace

int ServeMacroRequest(DialogAbs& dialogs, MacroPictureForms& forms) {
  MacroInterface& rec = TheMacroInterface();
  MacroCoreServices& core = MacroCore();
  const int kind = rec.WaitKind();
  switch (kind) {
    case kWaitNone:
    case kWaitClick:  // answered by ResumeOnDrawingClick
      break;
    case kWaitCommandEnd:
      if (core.CurrentCommand() == rec.remembered) {
        rec.remembered = nullptr;
        core.SetOutputSuspended(true);
        rec.Resume();
      }
      break;
    case kWaitSelectionEnd:
      // No active selection is the sign that picking is over; until then each call leaves the
      // macro thread asleep.
      if (!core.ActiveSelection()) rec.Resume();
      break;
    case kWaitRunEnded: {
      const AnsiString error = rec.RunError();
      try {
        if (!error.IsEmpty()) dialogs.ShowError(error);
        core.FinishMacroCommand();
      } catch (...) {
        // The run is over whatever the window did.
      }
      core.SetOutputSuspended(false);
      core.UpdateStatusBar();
      core.SetNormalCursor();
      // The kind is cleared before RunFinished lets BeginRun accept a new run; the other way
      // round, this could wipe out that run's first request.
      rec.SetWaitKind(kWaitNone);
      rec.RunFinished();
      break;
    }
    default: {
      core.SetNormalCursor();
      bool answered = true;
      try {
        answered = ServeWaiting(kind, rec, core, dialogs, forms);
      } catch (...) {
        // A failing dialog answers as a cancelled one; the macro is never left waiting.
        rec.result = kind == kWaitListChoice || kind == kWaitPictureChoice ? -1 : 0;
        if (kind == kWaitTableFile) rec.folder = AnsiString();
        // Resumes only if the kind is still the one served. If a point request fails after moving
        // to kWaitClick, 6 differs from 5, so it stays open for the click. A request that was
        // already resumed must not be answered again either.
        answered = rec.WaitKind() == kind;
      }
      if (answered) rec.Resume();
      break;
    }
  }
  // Read afresh, since serving may have changed the kind and the macro thread may already have
  // stored its next request.
  return rec.WaitKind();
}
