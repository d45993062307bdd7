// The diagnostic line of a macro (debug).
#include "builtins/families.h"
#include "foundation/regularexp.h"
#include "macro/macrointerfaces.h"

SART_BUILTIN(bi_debug) {
  (void)result;
  // The call's text without "debug(" and ")"; a quoted literal loses its quotes.
  const AnsiString call = SymbolTokenText(node);
  AnsiString label = call.SubString(7, call.Length() - 7);
  thread_local RegularExp quoted("^\"(.*)\"$");
  if (quoted.Match(label)) label = quoted.Group(1);
  const AnsiString line = label + " = " + GetArgString(r->values, 0);
  if (p.graphics) p.graphics->Prompt(line);
}
