// Fuzz target of the macro front end: any bytes end in a tree or a parse error; both tree
// builders give the same tree; the source text and the token stream can be made of anything.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "macro/lexer.h"
#include "macro/symbol.h"

namespace {

std::string Dump(const Symbol* root) {
  std::string out;
  std::vector<std::pair<const Symbol*, int>> stack{{root, 0}};
  while (!stack.empty()) {
    auto [s, depth] = stack.back();
    stack.pop_back();
    out += std::to_string(depth) + ' ' + std::to_string(s->id) + ' ' + std::to_string(s->line) +
           ' ' + std::to_string(s->terminal) + ' ' + s->Text() + '\n';
    const std::size_t at = stack.size();
    for (const Symbol* c = s->FirstChild(); c; c = c->NextSibling()) {
      if (c->Parent() != s) std::abort();
      stack.push_back({c, depth + 1});
    }
    std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(at), stack.end());
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AnsiString text(reinterpret_cast<const char*>(data), size);

  bool error1 = false, error2 = false;
  auto a = ParseMacroText(text, error1, true);
  std::string message1 = ParseErrorMessage();
  int line1 = ParseErrorLine(), column1 = ParseErrorColumn();
  auto b = ParseMacroText(text, error2, false);
  if (error1 != error2 || message1 != ParseErrorMessage() || line1 != ParseErrorLine() ||
      column1 != ParseErrorColumn())
    std::abort();
  if (error1 && message1.empty()) std::abort();
  if (Dump(a.get()) != Dump(b.get())) std::abort();
  (void)SymbolToSource(a.get());

  MacroLexer lexer(text);
  try {
    while (lexer.Next() != 0) {
    }
  } catch (const MacroScanError&) {
  }
  return 0;
}
