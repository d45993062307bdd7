// Editor commands run by a macro with their queued inputs, the redraw and journal requests, and
// what a macro asks of the editor itself (version, units, language, built-in names).
#include "builtins/builtins.h"
#include "builtins/families.h"
#include "builtins/runstate.h"
#include "macro/macrointerface.h"
#include "macro/macrointerfaces.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/select.h"

namespace {

const char* const kCancelPrefix = "Macro Parsing Error: ";

}  // namespace

SART_BUILTIN(bi_is_function) { result->SetDouble(p.IsBuiltin(TextArg(r, 0).LowerCase()) ? 1 : 0); }

// var_push(x) queues a number, var_push(x, y) a point; arguments after the second are not
// evaluated.
SART_BUILTIN(bi_var_push) {
  const std::size_t n = r->args.size();
  if (r->stage == 0) {
    if (n == 0) {
      p.Error(node, "Wrong number of parameters");
      return;
    }
    EvalArgumentAs(p, r, 0, kTypeDouble);
    if (n >= 2) EvalArgumentAs(p, r, 1, kTypeDouble);
    r->stage = 1;
    p.PushStep(bi_var_push, node, result, r);
    return;
  }
  // Queued values become the positions and lengths of commands.
  if (!FiniteArgs(p, node, r, {0}) || (n >= 2 && !FiniteArgs(p, node, r, {1}))) return;
  if (p.runCommand) {
    if (n < 2)
      p.runCommand->PushNumber(NumberArg(r, 0));
    else
      p.runCommand->PushPoint(NumberArg(r, 0), NumberArg(r, 1));
  }
  p.PushStep(ParseMacro::EndScope, node, result);
}

SART_BUILTIN(bi_sel_push) {
  SelectType* s = SelectionArg(p, node, r, 0);
  if (s && p.runCommand) p.runCommand->PushSelection(s);
}

SART_BUILTIN(bi_user_input) {
  if (p.runCommand) p.runCommand->PushUserInput();
}

SART_BUILTIN(bi_run_command) {
  if (!p.runCommand) return;
  try {
    p.runCommand->RunCommand(TextArg(r, 0));
  } catch (const ParserException& e) {
    // A cancelled command stops the run as the user's cancel does: without a quoted node.
    const AnsiString& text = e.Message();
    const AnsiString prefix(kCancelPrefix);
    if (text.Pos(prefix) != 1) throw;
    p.Error(nullptr, text.SubString(prefix.Length() + 1, text.Length() - prefix.Length()));
  }
}

// Before any run_command there is nothing to compare with: every object of the drawing counts
// as made.
SART_BUILTIN(bi_get_result_selection) {
  SelectType* s = SelectionArg(p, node, r, 0);
  if (!s) return;
  if (!TheMacroInterface().snapshot) {
    for (ObjectClass* o = CurrentDrawing()->firstObject; o; o = o->next) s->AddEntry(o, false, nullptr, GroupAlone);
    return;
  }
  if (p.runCommand) p.runCommand->ResultSelection(s);
}

SART_BUILTIN(bi_get_user_selection) {
  SelectType* s = SelectionArg(p, node, r, 0);
  if (s && p.system) p.system->UserSelection(s);
}

SART_BUILTIN(bi_refresh_drawing) {
  if (p.runCommand) p.runCommand->Refresh();
}

SART_BUILTIN(bi_macsmith_write) {
  if (p.system) p.system->JournalText(TextArg(r, 0));
}

SART_BUILTIN(bi_get_language) { result->SetDouble(p.system ? p.system->LanguageIndex() : 0); }

SART_BUILTIN(bi_version) { result->SetDouble(7.5); }

SART_BUILTIN(bi_unit_mode) { result->SetDouble(p.system && p.system->UnitMode() ? 1 : 0); }
