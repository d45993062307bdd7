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
  if (outline && depth > 0) {
    // Inside a function body: checked, not kept.
    scratch.kind = kind;
    scratch.line = lexer.NodeLine();
    return &scratch;
  }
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
  if (n != &scratch) n->text = nodes.CopyText(text.data(), text.size());
  return n;
}

void ParseState::Outline(int code) {
  if (code == '{') {
    if (depth++ == 0) {
      spans.emplace_back();
      spans.back().begin = lexer.TokenOffset();
      spans.back().start = lexer.TokenStart();
    }
  } else if (code == '}' && depth > 0 && --depth == 0) {
    spans.back().end = lexer.TokenEnd();
    spans.back().listLine = lexer.NodeLine();
  }
}

void ParseState::EmitStatement(ParseNode* statement) {
  if (sink) sink->Statement(statement);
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
  if (outline && node->kind == PN_FUNCTION && !spans.empty()) {
    // The body just closed: its statements are read when the function runs.
    ParseNode* body = Make(PN_LAZY_BODY);
    body->number = static_cast<double>(spans.size() - 1);
    body->line = spans.back().listLine;
    if (!node->more) {
      node->more = static_cast<ParseNode**>(nodes.Allocate(2 * sizeof(ParseNode*), alignof(ParseNode*)));
      node->more[1] = nullptr;
    }
    node->more[0] = body;
  }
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

namespace {

// The text up to its first NUL character.
std::string_view UpToNul(const std::string& s) {
  const std::size_t n = s.find('\0');
  return std::string_view(s.data(), n == std::string::npos ? s.size() : n);
}

// Scans and parses the text; the tree of what parsed is built under a fresh root by the
// work-stack builder (or the recursive one), the lazy bodies of an outline noted in stubs.
std::unique_ptr<Symbol> Parse(std::string_view text, bool useWorkStack, bool outline, std::vector<BodySpan>* spans,
                              std::vector<LazyStub>* stubs) {
  g_parseError = ParseErrorState{};
  auto root = NewRootSymbol(SYM_DECLS, AnsiString(), 0, 0);
  std::unique_ptr<MacroLexer> lexer;
  try {
    lexer = std::make_unique<MacroLexer>(text, MacroLexCounters{});
  } catch (const MacroScanError& e) {
    ReportParseError(AnsiString(e.what()));
  } catch (const std::bad_alloc&) {
    ReportParseError(AnsiString("memory exhausted"));
  }
  if (lexer) {
    ParseState state(*lexer);
    state.outline = outline;
    try {
      ParseTokens(state);
    } catch (const std::bad_alloc&) {
      state.Report("memory exhausted");
    }
    g_parseError.line = lexer->Line();
    g_parseError.column = lexer->Column();
    lexer.reset();
#ifdef __GLIBC__
    // The parser's stack may sit in the heap's free lists: the tree about to be built would
    // come on top of it.
    if (text.size() >= kTrimFrom && !outline) malloc_trim(0);
#endif
    if (state.failed) ReportParseError(AnsiString(state.message));
    // The items completed before an error are built as well.
    if (useWorkStack)
      Tokenizer(state.head, root.get(), &state.nodes, stubs);
    else
      BuildSymbolTree(state.head, root.get());
    if (spans) *spans = std::move(state.spans);
    // Every parse node of this parse, an unfinished construct's included, is freed with state.
  }
  return root;
}

}  // namespace

std::unique_ptr<Symbol> ParseMacroText(const AnsiString& text, bool& error, bool useWorkStack) {
  auto root = Parse(UpToNul(text.str()), useWorkStack, false, nullptr, nullptr);
  error = ParseErrorFlag();
  return root;
}

std::unique_ptr<Symbol> ParseMacroOutline(std::string_view text, std::vector<BodySpan>& spans,
                                          std::vector<LazyStub>& stubs) {
  return Parse(text.substr(0, std::min(text.size(), text.find('\0'))), true, true, &spans, &stubs);
}

std::unique_ptr<Symbol> ParseMacroText(const AnsiString& text, bool useWorkStack) {
  bool error = false;
  return ParseMacroText(text, error, useWorkStack);
}
