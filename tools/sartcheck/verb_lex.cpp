// sartcheck lex FILE: the token stream of a macro text, one token per line.
#include <charconv>
#include <cstdio>

#include "macro/lexer.h"
#include "verbs.h"

namespace {

using sartcheck::ReadFileBytes;

}  // namespace

SARTCHECK_VERB("lex", "FILE", [](const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: sartcheck lex FILE\n");
    return 2;
  }
  std::string text;
  if (!ReadFileBytes(args[0], text)) {
    std::fprintf(stderr, "sartcheck: cannot read %s\n", args[0].c_str());
    return 2;
  }
  MacroLexer lexer{AnsiString(std::move(text))};
  // Output is collected here and written in one go, at the end or when the scanner throws.
  std::string out;
  try {
    for (;;) {
      int code = lexer.Next();
      out += std::to_string(code);
      if (code == TOKEN_NUMBER) {
        char buf[64];
        // to_chars writes no terminating null, so the digits are appended only up to res.ptr.
        auto res = std::to_chars(buf, buf + sizeof buf, lexer.Number());
        out += '\t';
        out.append(buf, res.ptr);
      } else if (code == TOKEN_IDENTIFIER || code == TOKEN_STRING_LITERAL) {
        out += '\t';
        out += lexer.Text();
      }
      out += '\n';
      // Code 0 ends the stream, and its own line is already in out, so a complete listing closes
      // with "0".
      if (code == 0) break;
    }
  } catch (const MacroScanError& e) {
    // The tokens read before the error are still printed; the message goes to standard error.
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
});
