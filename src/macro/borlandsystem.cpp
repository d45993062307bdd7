/*
 * Queues inputs for editor commands, runs those commands, and gives a macro its points,
 * selections, measurement tables and display settings. Inputs are pushed to MacroInputs before
 * RunCommand, and ResultSelection afterwards picks out the objects that were added since the
 * snapshot. Work for the window is described in fields of the shared MacroInterface, and Suspend
 * blocks the macro until it is done. Because those fields are reused by later requests, they are
 * set before each Suspend and read right after it.
 */
#include "macro/borlandsystem.h"

#include <cmath>
#include <typeinfo>

#include "foundation/files.h"
#include "foundation/mmt.h"
#include "foundation/regularexp.h"
#include "macro/commandlog.h"
#include "macro/macrocore.h"
#include "macro/macrointerface.h"
#include "macro/parsemacro.h"
#include "model/drawing.h"
#include "model/insertdata.h"
#include "model/select.h"

// ---- BorlandRunCommand

void BorlandRunCommand::Refresh() { TheMacroInterface().Suspend(kWaitRefresh); }

namespace {

// Reports its failures as plain texts; ResultSelection adds the prefix and turns them into
// ParserException.
void CollectResult(SelectType* selection) {
  MacroInterface& rec = TheMacroInterface();
  if (!rec.snapshot) throw "No command has been run";
  if (!selection) throw "No selection";
  InsertDataType made;
  CurrentDrawing()->CollectNewObjects(*rec.snapshot, made);
  // Each object alone (not its group), without drawing: the window is not touched from here.
  for (ObjectClass* object : made.objects) selection->AddEntry(object, false, nullptr, GroupAlone);
  made.Clear(false);
}

}  // namespace

// Gives the macro one exception type whatever went wrong below: "No selection" arrives as
// "Selection Error:No selection".
void BorlandRunCommand::ResultSelection(SelectType* selection) {
  try {
    CollectResult(selection);
  } catch (const char* text) {
    throw ParserException(AnsiString("Selection Error:") + text);
  } catch (const AnsiString& text) {
    throw ParserException(AnsiString("Selection Error:") + text);
  } catch (const ParserException&) {
    // Passed on unchanged, and caught ahead of the std::exception handler so that its text cannot
    // get a second prefix there.
    throw;
  } catch (const std::exception& e) {
    // An exception with an empty text is reported by its type name, so the message still says
    // something.
    throw ParserException(AnsiString("Selection Error:") + (*e.what() ? e.what() : typeid(e).name()));
  } catch (...) {
    throw ParserException("Selection Error - Unknown Error");
  }
}

// The kind tells the reader of the queue which fields count; a number travels in x alone.
void BorlandRunCommand::PushNumber(double number) {
  PassToFuncType r;
  r.kind = PassToFuncType::Number;
  r.x = number;
  MacroInputs().PushBack(r);
}

void BorlandRunCommand::PushPoint(double x, double y) {
  PassToFuncType r;
  r.kind = PassToFuncType::Point;
  r.x = x;
  r.y = y;
  MacroInputs().PushBack(r);
}

void BorlandRunCommand::PushSelection(SelectType* selection) {
  PassToFuncType r;
  r.kind = PassToFuncType::Selection;
  r.selection = selection;
  MacroInputs().PushBack(r);
}

void BorlandRunCommand::RunCommand(const AnsiString& commandName) {
  MacroInterface& rec = TheMacroInterface();
  rec.command = commandName;
  // The flag is shared by all runs. Without this reset, a cancel of an earlier command would make
  // this one fail too.
  rec.commandCancelled = false;
  rec.Suspend(kWaitRunCommand);
  // The cancel rolled the drawing back under the macro: no value of the run may go on.
  if (rec.commandCancelled) throw ParserException("Macro Parsing Error: User Cancel");
}

// Queues a marker without a value, which keeps the place of an input in the order of the queue.
void BorlandRunCommand::PushUserInput() {
  PassToFuncType r;
  r.kind = PassToFuncType::UserInput;
  MacroInputs().PushBack(r);
}

// ---- BorlandSystemInterface

namespace {

// Asks the window to apply a display change and waits until it has.
void Notify(int what, bool flag, double x = 0, double y = 0) {
  // All four fields are written on each call, so nothing is left over from the change before.
  MacroInterface& rec = TheMacroInterface();
  rec.notify = what;
  rec.notifyFlag = flag;
  rec.notifyX = x;
  rec.notifyY = y;
  rec.Suspend(kWaitNotify);
}

// Splits "name[index]" into the variable name and the index; a plain name has index 0. False
// when the bracketed index is no integer.
bool SplitMeasureVariable(const AnsiString& text, AnsiString& name, int& index) {
  // Match keeps its groups in the object, so each thread has its own, built once. "W[3]" gives the
  // name "W" and the index 3.
  thread_local RegularExp indexed("(.*)\\[(.*?)\\]");
  if (!indexed.Match(text)) {
    name = text;
    index = 0;
    return true;
  }
  name = indexed.Group(1);
  try {
    index = StrToInt(indexed.Group(2));
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

}  // namespace

// Returns 1 only when a table was read and applied, and 0 from each earlier exit. Variables are
// changed in the last loop only, after the checks of file and set name.
int BorlandSystemInterface::MeasureTable(ParseMacro& program, const AnsiString& tableName) {
  MacroInterface& rec = TheMacroInterface();
  // Done ahead of the exits below, so the picture list gets the table name even when no table is
  // loaded.
  if (rec.pictures) rec.pictures->tableName = tableName;
  CommandLog* log = TheCommandLog();
  MacroCoreServices& core = MacroCore();
  // No table is offered while a journal is recorded or replayed; the values assigned below are not
  // written to the journal here.
  if ((log && log->IsRecording()) || RunYamlArmed() || !core.HasCommand("MEAS")) return 0;

  PatDirType* kind = core.MeasureTableFolder();
  // Kept as a copy because the file request may change the caption of the shared folder entry; it
  // is put back after the request.
  const AnsiString openCaption = kind ? kind->openCaption : AnsiString();
  rec.tableKind = kind;
  rec.title = tableName;
  rec.Suspend(kWaitTableFile);
  const AnsiString file = rec.folder;
  if (kind) kind->openCaption = openCaption;

  if (!IsExistingFile(file)) return 0;
  MmtData table;
  std::vector<MmtProblem> problems;
  LoadTableFile(table, file, &problems);
  auto message = [&rec](const AnsiString& text) {
    rec.title = text;
    rec.caption = "Sartova";
    rec.Suspend(kWaitMessage);
    rec.caption = AnsiString();
  };
  // Checked before the notes and variables are touched, so a table made for another set changes
  // neither.
  if (table.setName != tableName) {
    message("Measurement table doesn't match macros measurement table");
    return 0;
  }
  // The lines that cannot be read are named; every other line is used.
  if (!problems.empty()) message(TableProblemsText(file, problems));

  DrawingData* drawing = CurrentDrawing();
  // Appended, so a macro that loads two tables leaves two entries in the notes.
  drawing->notes += "\n" + core.TranslateText("Measurement Table") + ": " + StripExtension(file, true) + "\n\n";

  const bool metric = UnitMode();
  for (int i = 0; i < table.Count(); ++i) {
    AnsiString name;
    int index = 0;
    if (!SplitMeasureVariable(table.variables[static_cast<std::size_t>(i)], name, index)) continue;
    VarListItemPtr var = program.FindVariable(name);
    if (!var || index < 0) continue;
    // With 3 elements, index 1003 is still accepted and 1004 is skipped. The sum is made in long
    // long so that it cannot overflow an int.
    if (static_cast<long long>(index) > static_cast<long long>(var->values.size()) + kMeasureIndexSlack)
      continue;
    GenericVarPtr element = program.GetArrayElement(name, index);
    if (!element) continue;
    double value = table.values[static_cast<std::size_t>(i)];
    // An inch has 2.54 centimetres: a table value of 10 reaches a metric macro as 25.4.
    if (metric) value *= 2.54;
    element->AssignDouble(value);
  }
  return 1;
}

bool BorlandSystemInterface::UnitMode() { return MacroCore().IsMetric(); }

void BorlandSystemInterface::PromptPoint(const AnsiString& prompt, double& x, double& y) {
  MacroInterface& rec = TheMacroInterface();
  rec.prompt = prompt;
  rec.Suspend(kWaitPoint);
  x = rec.pointX;
  y = rec.pointY;
}

void BorlandSystemInterface::UserSelection(SelectType* selection) {
  MacroInterface& rec = TheMacroInterface();
  rec.selection = selection;
  rec.Suspend(kWaitSelection);
}

void BorlandSystemInterface::SetMarkerArea(bool on) { Notify(kNotifyMarkerArea, on); }

// Reading needs no request: the drawing is asked directly, while a change goes through Notify.
bool BorlandSystemInterface::MarkerArea() { return CurrentDrawing()->GetMarkerArea(); }

int BorlandSystemInterface::LanguageIndex() {
  // The index is kept as a translation: a language whose entry reads "3" gives 3, and a text that
  // is no number gives 0.
  return StrToIntDef(MacroCore().TranslateText("Macrosmith Language Index"), 0);
}

void BorlandSystemInterface::SetGrid(bool on) { Notify(kNotifyGrid, on); }

void BorlandSystemInterface::SetViewOrigin(double x, double y) { Notify(kNotifyViewOrigin, false, x, y); }

// The scale travels in the x field; y stays 0 and the flag has no meaning here.
void BorlandSystemInterface::SetViewScale(double scale) { Notify(kNotifyViewScale, false, scale); }

void BorlandSystemInterface::JournalText(const AnsiString& text) {
  if (CommandLog* log = TheCommandLog()) log->LogHiddenObject(text);
}
