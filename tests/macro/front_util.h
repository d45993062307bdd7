// Helpers of the macro front-end tests: compact dumps of Symbol trees.
#pragma once

#include <string>
#include <vector>

#include "macro/symbol.h"

namespace front {

// "Name{child child}" for a nonterminal, the token text for a terminal; with lines when asked
// ("Name@3{...}", "text@3"). Built without recursion.
inline std::string Dump(const Symbol* root, bool lines = false) {
  std::string out;
  struct Item {
    const Symbol* sym;
    const Symbol* next;  // child to write next
  };
  std::vector<Item> stack{{root, root->FirstChild()}};
  auto head = [&](const Symbol* s) {
    out += s->terminal ? std::string(s->Text()) : s->Name().str();
    if (lines) out += "@" + std::to_string(s->line);
  };
  head(root);
  if (!root->terminal) out += '{';
  while (!stack.empty()) {
    Item& top = stack.back();
    if (top.next) {
      const Symbol* c = top.next;
      if (c != top.sym->FirstChild()) out += ' ';
      top.next = c->NextSibling();
      head(c);
      if (!c->terminal) {
        out += '{';
        stack.push_back({c, c->FirstChild()});
      }
      continue;
    }
    out += '}';
    stack.pop_back();
  }
  return out;
}

// Dump of a text's tree, or "ERROR message line column". Every text is built by both
// builders; a difference in shape or lines gives "BUILDERS DIFFER".
inline std::string Parse(const std::string& text, bool workStack = true, bool lines = false) {
  bool error = false, error2 = false;
  auto root = ParseMacroText(AnsiString(text), error, workStack);
  std::string result = error ? "ERROR " + std::string(ParseErrorMessage()) + " " +
                                   std::to_string(ParseErrorLine()) + " " +
                                   std::to_string(ParseErrorColumn())
                             : Dump(root.get(), lines);
  auto other = ParseMacroText(AnsiString(text), error2, !workStack);
  if (error != error2 || Dump(root.get(), true) != Dump(other.get(), true)) return "BUILDERS DIFFER";
  return result;
}

// The dump of the first child of the root (the first top-level item).
inline std::string First(const std::string& text) {
  std::string checked = Parse(text);
  if (checked.rfind("ERROR", 0) == 0 || checked == "BUILDERS DIFFER") return checked;
  bool error = false;
  auto root = ParseMacroText(AnsiString(text), error, true);
  const Symbol* c = Symbol::GetChild(root.get(), 0);
  return c ? Dump(c) : "";
}

}  // namespace front
