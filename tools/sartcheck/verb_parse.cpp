// sartcheck parse FILE [--recursive]: the Symbol tree of a macro text, one Symbol per line.
#include <algorithm>
#include <cstdio>

#include "macro/parsemacro.h"
#include "macro/symbol.h"
#include "verbs.h"

namespace {

using sartcheck::ReadFileBytes;

// Walks the tree in preorder with its own stack instead of recursion, so a deeply nested tree
// cannot exhaust the call stack. The root must not be null.
void PrintTree(const Symbol* root, std::string& out) {
  struct Item {
    const Symbol* sym;
    int depth;
  };
  std::vector<Item> stack{{root, 0}};
  while (!stack.empty()) {
    // Copied before the pop, since the pushes below may reallocate the vector.
    Item it = stack.back();
    stack.pop_back();
    out.append(static_cast<std::size_t>(2 * it.depth), ' ');
    out += std::to_string(it.sym->id);
    if (it.sym->terminal) {
      out += " \"";
      out += it.sym->Text();
      out += '"';
    } else {
      out += ' ';
      out += it.sym->Name().str();
    }
    out += '\n';
    // Children pushed as A, B, C are reversed from this index up to C, B, A, so A pops first and
    // its whole subtree prints before B.
    const std::size_t at = stack.size();
    for (const Symbol* c = it.sym->FirstChild(); c; c = c->NextSibling()) stack.push_back({c, it.depth + 1});
    std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(at), stack.end());
  }
}

}  // namespace

SARTCHECK_VERB("parse", "FILE [--recursive]", [](const std::vector<std::string>& args) {
  bool recursive = args.size() == 2 && args[1] == "--recursive";
  if (args.empty() || args.size() > 2 || (args.size() == 2 && !recursive)) {
    std::fprintf(stderr, "usage: sartcheck parse FILE [--recursive]\n");
    return 2;
  }
  std::string text;
  if (!ReadFileBytes(args[0], text)) {
    std::fprintf(stderr, "sartcheck: cannot read %s\n", args[0].c_str());
    return 2;
  }
  bool error = false;
  auto root = ParseMacroText(AnsiString(std::move(text)), error, !recursive);
  // On a parse error the report goes to stdout with exit code 1 and no tree; bad usage or an
  // unreadable file gives 2.
  if (error) {
    std::printf("%s\n", ParseErrorReport().c_str());
    return 1;
  }
  std::string out;
  PrintTree(root.get(), out);
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
});
