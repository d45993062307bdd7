// Parse driver: scanner, parser and tree builder over one program text.
#include <malloc.h>

#include <new>

#include "macro/lexer.h"
#include "macro/parsenode.h"
#include "macro/symbol.h"
#include "macro/treebuild.h"

namespace {

struct ParseErrorState {
  bool flag = false;
  AnsiString message;
  int line = 1;
  int column = 0;
};

// One per thread: the macro thread parses and reads the result right after.
thread_local ParseErrorState g_parseError;

const char* const kKindNames[] = {
    "Constant", "String", "Function Call", "ID", "Array", "!", "Unary -", "Unary +", "*", "/",
    "%", "+", "-", "++", "Post ++", "Pre --", "--", "<", ">", "<=", ">=", "==", "!=", "&&",
    "||", "=", "+=", "-=", "*=", "/=", "%=", "Identifier", "Function", "Param Type", "Param",
    "Double", "Var Double", "Var Object", "Var Selection", "Var Point", "Var String",
    "Var Color", "Var Line", "Var Pattern", "NULL", "Return", "Statement", "Var ", "Var List",
    "Return Type", "Op List", "Do", "If", "While", "For", "Statement List", "Global Function",
    "Global Variable", "Local Variable"};
static_assert(sizeof(kKindNames) / sizeof(kKindNames[0]) == 59);

}  // namespace

const char* ParseNodeKindName(int kind) {
  if (kind < 0 || kind > 58) return "Unknown";
  return kKindNames[kind];
}

ParseNode* ParseState::Make(int kind, ParseNode* a, ParseNode* b, ParseNode* c, ParseNode* d) {
  ParseNode& n = *nodes.New<ParseNode>();
  n.kind = kind;
  n.first = a;
  n.second = b;
  if ((c || d) && !n.Leaf()) {
    n.more = static_cast<ParseNode**>(nodes.Allocate(2 * sizeof(ParseNode*), alignof(ParseNode*)));
    n.more[0] = c;
    n.more[1] = d;
  }
  n.line = lexer.NodeLine();
  return &n;
}

ParseNode* ParseState::MakeNumber(double value) {
  ParseNode* n = Make(PN_CONSTANT);
  n->number = value;
  return n;
}

ParseNode* ParseState::MakeText(int kind, const std::string& text) {
  ParseNode* n = Make(kind);
  n->text = nodes.CopyText(text.data(), text.size());
  return n;
}

ParseNode* ParseState::LinkStatement(ParseNode* statement, ParseNode* rest) {
  statement->second = rest;
  statement->line = lexer.NodeLine();
  return statement;
}

void ParseState::SetFourth(ParseNode* node, ParseNode* fourth) {
  if (node->Leaf()) return;
  if (!node->more) {
    node->more = static_cast<ParseNode**>(nodes.Allocate(2 * sizeof(ParseNode*), alignof(ParseNode*)));
    node->more[0] = nullptr;
  }
  node->more[1] = fourth;
}

void ParseState::LinkTopLevelItem(ParseNode* node) {
  if (!head)
    head = node;
  else
    SetFourth(last, node);
  last = node;
}

void ParseState::Report(const char* msg) {
  if (failed) return;  // the first error ends the parse
  failed = true;
  message = msg;
}

void ReportParseError(const AnsiString& message) {
  g_parseError.flag = true;
  g_parseError.message = message;
}

bool ParseErrorFlag() { return g_parseError.flag; }
const char* ParseErrorMessage() { return g_parseError.message.c_str(); }
int ParseErrorLine() { return g_parseError.line; }
int ParseErrorColumn() { return g_parseError.column; }

namespace {
constexpr std::size_t kTrimFrom = std::size_t{256} << 10;  // text length that makes a parse trim the heap
}  // namespace

std::unique_ptr<Symbol> ParseMacroText(const AnsiString& text, bool& error, bool useWorkStack) {
  g_parseError = ParseErrorState{};
  auto root = NewRootSymbol(SYM_DECLS, AnsiString(), 0, 0);
  std::unique_ptr<MacroLexer> lexer;
  try {
    lexer = std::make_unique<MacroLexer>(text);
  } catch (const MacroScanError& e) {  // no memory for the scanner's copy of the text
    ReportParseError(AnsiString(e.what()));
  } catch (const std::bad_alloc&) {
    ReportParseError(AnsiString("memory exhausted"));
  }
  if (lexer) {
    ParseState state(*lexer);
    try {
      ParseTokens(state);
    } catch (const std::bad_alloc&) {
      state.Report("memory exhausted");
    }
    g_parseError.line = lexer->Line();
    g_parseError.column = lexer->Column();
    lexer.reset();  // its copy of the text is not needed to build the tree
#ifdef __GLIBC__
    // The copy of a long text and the parser's stack may sit in the heap's free lists: the
    // tree about to be built would come on top of them.
    if (text.str().size() >= kTrimFrom) malloc_trim(0);
#endif
    if (state.failed) ReportParseError(AnsiString(state.message));
    // The items completed before an error are built as well.
    if (useWorkStack)
      Tokenizer(state.head, root.get(), &state.nodes);
    else
      BuildSymbolTree(state.head, root.get());
    // Every parse node of this parse, an unfinished construct's included, is freed with state.
  }
  error = ParseErrorFlag();
  return root;
}

std::unique_ptr<Symbol> ParseMacroText(const AnsiString& text, bool useWorkStack) {
  bool error = false;
  return ParseMacroText(text, error, useWorkStack);
}
