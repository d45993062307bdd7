// Prompts, the point and list questions, the entry dialog, the two picture forms and the
// measurement table: every answer comes from the user through the graphics and system
// interfaces.
#include <vector>

#include "builtins/builtins.h"
#include "builtins/families.h"
#include "builtins/runstate.h"
#include "macro/macrointerfaces.h"

namespace {

void WrongCount(ParseMacro& p, Symbol* node) { p.Error(node, "Wrong number of parameters"); }

// The variable an argument is written as: its name and, for an array element, the index
// expression (none for a plain variable).
void VariableOf(Symbol* arg, AnsiString& name, Symbol*& index) {
  index = nullptr;
  Symbol* n = arg;
  while (n) {
    if (n->id == SYM_OP_ARRAY) {
      name = SymbolTokenText(Symbol::GetChild(n, 0));
      index = Symbol::GetChild(n, 2);
      return;
    }
    if (n->id == SYM_ID) {
      name = n->Text();
      return;
    }
    if (Symbol::ChildCount(n) == 0) break;
    n = Symbol::GetChild(n, 0);
  }
  name = SymbolTokenText(Symbol::GetChild(arg, 0));
}

// Schedules the index expression of every variable argument written as an array element;
// the index values follow the argument values in the call's values, in argument order.
void EvaluateIndexes(ParseMacro& p, const ParamTypePtr& r, const std::vector<int>& variableArgs) {
  for (int a : variableArgs) {
    AnsiString name;
    Symbol* index = nullptr;
    VariableOf(r->args[static_cast<std::size_t>(a)], name, index);
    if (!index) continue;
    GenericVarPtr v = p.PushValue(r, kTypeDouble);
    p.PushStep(EvalExpressionStep, index, v);
  }
}

// The element argument a names (after EvaluateIndexes); none after "Variable NAME not found".
GenericVarPtr BoundElement(ParseMacro& p, Symbol* node, const ParamTypePtr& r, int a, std::size_t& nextIndex) {
  AnsiString name;
  Symbol* indexNode = nullptr;
  VariableOf(r->args[static_cast<std::size_t>(a)], name, indexNode);
  int index = 0;
  if (indexNode) index = TruncToInt(r->values[nextIndex++]->AsDouble());
  return p.GetArrayElement(name, index, node);
}

void Cancelled(ParseMacro& p, const char* text) { p.Error(nullptr, text); }

}  // namespace

SART_BUILTIN(bi_prompt) {
  if (p.graphics) p.graphics->Prompt(TextArg(r, 0));
}

SART_BUILTIN(bi_prompt_point) {
  if (!p.system) return;
  double x = 0, y = 0;
  p.system->PromptPoint(TextArg(r, 0), x, y);
  CurrentRun().resultX = x;
  CurrentRun().resultY = y;
}

// pop_up(title, choice...): the title is the list's first entry, so the answer is the chosen
// argument's 0-based position.
SART_BUILTIN(bi_pop_up) {
  const std::size_t n = r->args.size();
  if (r->stage == 0) {
    if (n == 0) return WrongCount(p, node);
    for (std::size_t i = 0; i < n; ++i) EvalArgumentAs(p, r, static_cast<int>(i), kTypeString);
    r->stage = 1;
    p.PushStep(bi_pop_up, node, result, r);
    return;
  }
  std::vector<AnsiString> entries;
  for (std::size_t i = 0; i < n; ++i) entries.push_back(TextArg(r, static_cast<int>(i)));
  const int answer = p.graphics ? p.graphics->ChooseFromList(entries[0], entries) : -1;
  result->SetDouble(answer);
  if (answer == -1) return Cancelled(p, "User Cancelled");
  p.PushStep(ParseMacro::EndScope, node, result);
}

// dialog_box(title) shows a message; dialog_box(title, label, variable, ...) an entry dialog
// whose edited texts go back into the variables (a text variable keeps the text, any other
// becomes the number read from it).
SART_BUILTIN(bi_dialog_box) {
  const std::size_t n = r->args.size();
  std::vector<int> variables;
  for (std::size_t i = 2; i < n; i += 2) variables.push_back(static_cast<int>(i));
  if (r->stage == 0) {
    if (n == 0 || n % 2 == 0) return WrongCount(p, node);
    EvalArgumentAs(p, r, 0, kTypeString);
    for (std::size_t i = 1; i + 1 < n; i += 2) {
      EvalArgumentAs(p, r, static_cast<int>(i), kTypeString);
      EvalArgumentAs(p, r, static_cast<int>(i + 1), kTypeVariant);
    }
    EvaluateIndexes(p, r, variables);
    r->stage = 1;
    p.PushStep(bi_dialog_box, node, result, r);
    return;
  }
  const AnsiString title = TextArg(r, 0);
  if (n == 1) {
    if (p.graphics) p.graphics->Message(title);
    p.PushStep(ParseMacro::EndScope, node, result);
    return;
  }
  std::vector<AnsiString> labels, values;
  for (std::size_t i = 1; i + 1 < n; i += 2) {
    labels.push_back(TextArg(r, static_cast<int>(i)));
    values.push_back(TextArg(r, static_cast<int>(i + 1)));
  }
  if (!p.graphics || !p.graphics->InputFields(title, labels, values)) return Cancelled(p, "User Cancel");
  std::size_t nextIndex = n;
  for (std::size_t j = 0; j < variables.size() && j < values.size(); ++j) {
    GenericVarPtr element = BoundElement(p, node, r, variables[j], nextIndex);
    if (!element) return;
    if (element->type == kTypeString)
      element->SetString(values[j]);
    else
      element->SetDouble(MacroTextToNumber(values[j]));
  }
  p.PushStep(ParseMacro::EndScope, node, result);
}

SART_BUILTIN(bi_start_pict_dialog) {
  if (p.graphics) p.graphics->StartPictDialog(TextArg(r, 0));
}

SART_BUILTIN(bi_add_pict_item) {
  if (p.graphics) p.graphics->AddPictItem(TextArg(r, 0), TextArg(r, 1));
}

// run_pict(button) or run_pict(first, second): 0 for the first button, 1 for the second.
SART_BUILTIN(bi_run_pict) {
  const std::size_t n = r->args.size();
  if (r->stage == 0) {
    if (n == 0) return WrongCount(p, node);
    EvalArgumentAs(p, r, 0, kTypeString);
    if (n >= 2) EvalArgumentAs(p, r, 1, kTypeString);
    r->stage = 1;
    p.PushStep(bi_run_pict, node, result, r);
    return;
  }
  int answer = -1;
  if (p.graphics)
    answer = n == 1 ? p.graphics->RunPictureChoice(TextArg(r, 0))
                    : p.graphics->RunPictureChoice(TextArg(r, 0), TextArg(r, 1));
  if (answer == -1) return Cancelled(p, "User Cancel");
  result->SetDouble(answer);
  p.PushStep(ParseMacro::EndScope, node, result);
}

SART_BUILTIN(bi_get_pict_result) {
  const int answer = p.graphics ? p.graphics->PictResult() : -1;
  if (answer == -1) return Cancelled(p, "User Cancel");
  result->SetDouble(answer);
}

SART_BUILTIN(bi_start_picture_input) {
  if (p.graphics) p.graphics->StartPictureInput(TextArg(r, 0));
}

// add_picture_input(label, variable, picture): a form row bound to the variable's element.
SART_BUILTIN(bi_add_picture_input) {
  const std::size_t n = r->args.size();
  if (r->stage == 0) {
    if (n < 3) return WrongCount(p, node);
    EvalArgumentAs(p, r, 0, kTypeString);
    EvalArgumentAs(p, r, 1, kTypeDouble);
    EvalArgumentAs(p, r, 2, kTypeString);
    EvaluateIndexes(p, r, {1});
    r->stage = 1;
    p.PushStep(bi_add_picture_input, node, result, r);
    return;
  }
  std::size_t nextIndex = 3;
  GenericVarPtr element = BoundElement(p, node, r, 1, nextIndex);
  if (!element) return;
  if (p.graphics) p.graphics->AddPictureInput(TextArg(r, 0), element, NumberArg(r, 1), TextArg(r, 2));
  p.PushStep(ParseMacro::EndScope, node, result);
}

SART_BUILTIN(bi_run_picture_input) {
  if (!p.graphics || !p.graphics->RunPictureInput()) Cancelled(p, "User Cancel");
}

SART_BUILTIN(bi_measure_table) { result->SetDouble(p.system ? p.system->MeasureTable(p, TextArg(r, 0)) : 0); }
