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
    scratch.line = NodeLine();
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
  n.line = NodeLine();
  return &n;
}

ParseNode* ParseState::MakeNumber() {
  ParseNode* n = Make(PN_CONSTANT);
  if (n != &scratch) n->number = current ? MacroLexer::NumberOf(current->text) : lexer.Number();
  return n;
}

ParseNode* ParseState::MakeText(int kind, const std::string& text) {
  ParseNode* n = Make(kind);
  if (n != &scratch) n->text = nodes.CopyText(text.data(), text.size());
  return n;
}

void ParseState::Outline(int code) {
  if (code == '{') {
    if (depth++ == 0 && outline) {
      spans.emplace_back();
      spans.back().begin = current ? current->offset : lexer.TokenOffset();
      spans.back().start = current ? current->start : lexer.TokenStart();
    }
  } else if (code == '}' && depth > 0 && --depth == 0 && outline) {
    spans.back().end = current ? current->end : lexer.TokenEnd();
    spans.back().listLine = NodeLine();
  }
}

void ParseState::Record(TokenRecord& r, int code) const {
  r.code = code;
  if (code == TOKEN_IDENTIFIER || code == TOKEN_STRING_LITERAL || code == TOKEN_NUMBER) r.text = lexer.Text();
  r.offset = lexer.TokenOffset();
  r.end = lexer.TokenEnd();
  r.start = lexer.TokenStart();
  r.after = MacroLexCounters{lexer.Line(), lexer.Column(), lexer.NodeLine()};
}

int ParseState::NextToken() {
  {
    int code;
    if (!ahead.empty()) {
      held = std::move(ahead.front());
      ahead.pop_front();
      current = &held;
      code = held.code;
      lastAfter = held.after;
    } else {
      current = nullptr;
      code = lexer.Next();
      lastAfter = MacroLexCounters{lexer.Line(), lexer.Column(), lexer.NodeLine()};
      // A simple statement wherever a statement may begin inside a body (the parser checks the
      // position of what stands for it): an outline takes it as the empty statement, a body
      // parse hands it over as one token, one at a time.
      if (shortcut && code == TOKEN_IDENTIFIER && depth > 0 && parens == 0 &&
          (prev == ';' || prev == '{' || prev == '}') && (outline || simple.empty())) {
        if (SimpleStatement()) {
          // With the first token's counters: the parser makes the nodes of what stands before
          // it on those, and reports there what stands where no statement may.
          held = TokenRecord{};
          held.code = outline ? int{';'} : int{TOKEN_SIMPLE_STATEMENT};
          held.offset = ahead.front().offset;
          held.end = ahead.back().end;
          held.start = ahead.front().start;
          held.after = ahead.front().after;
          if (outline)
            ahead.clear();
          else
            simple.swap(ahead);
        } else {
          held = std::move(ahead.front());
          ahead.pop_front();
        }
        current = &held;
        code = held.code;
        lastAfter = held.after;
      }
    }
    Outline(code);
    if (code == '(')
      ++parens;
    else if (code == ')' && parens > 0)
      --parens;
    prev = code == TOKEN_SIMPLE_STATEMENT ? int{';'} : code;
    return code;
  }
}

bool ParseState::TakeSimpleStatement() {
  if (!ahead.empty() || depth != 1 || parens != 0) return false;
  const int code = lexer.Next();
  if (code == TOKEN_IDENTIFIER && SimpleStatement()) {
    prev = ';';
    if (sink) {
      const TokenRecord& semi = ahead.back();
      ParseNode* item = nodes.New<ParseNode>();
      item->kind = PN_STATEMENT;
      item->line = semi.after.nodeLine;
      item->first = BuildSimpleStatement(ahead);
      ahead.clear();
      EmitStatement(item);
    } else {
      ahead.clear();
    }
    return true;
  }
  if (ahead.empty()) {
    ahead.emplace_back();
    Record(ahead.back(), code);
  }
  return false;
}

bool ParseState::SimpleStatement() {
  ahead.emplace_back();
  Record(ahead.back(), TOKEN_IDENTIFIER);
  auto next = [&]() -> int {
    ahead.emplace_back();
    const int code = lexer.Next();
    Record(ahead.back(), code);
    return code;
  };
  // The code after an optional "[index]" that follows a name (code: the token after the name);
  // -1 when what follows is no simple element.
  auto element = [&](int code) -> int {
    if (code != '[') return code;
    code = next();
    if (code != TOKEN_NUMBER && code != TOKEN_IDENTIFIER) return -1;
    if (next() != ']') return -1;
    return next();
  };
  // Reads an argument beginning with code: the code after it, -1 when it is none.
  auto arg = [&](int code) -> int {
    if (code == '-') return next() == TOKEN_NUMBER ? next() : -1;
    if (code == TOKEN_NUMBER || code == TOKEN_STRING_LITERAL) return next();
    return code == TOKEN_IDENTIFIER ? element(next()) : -1;
  };
  // Reads the argument list of a call, its "(" read: the code after its ")", or -1.
  auto arguments = [&]() -> int {
    int code = next();
    if (code != ')') {
      for (;;) {
        code = arg(code);
        if (code == ')') break;
        if (code != ',') return -1;
        code = next();
      }
    }
    return next();
  };
  int code = next();
  if (code == '(') return arguments() == ';';
  if (element(code) != '=') return false;
  code = next();
  if (code == TOKEN_IDENTIFIER) {
    code = next();
    if (code == '(') return arguments() == ';';
    return element(code) == ';';
  }
  return arg(code) == ';';
}

ParseNode* ParseState::BuildSimpleStatement(TokenQueue& r) {
  // The nodes the grammar makes, each with the node line it takes: a name, number or text when
  // read; a name used as a value, a negation and a comma list when the token after them is; an
  // element at its "]", a call at its ")", the assignment and the statement at the ";".
  auto make = [&](int kind, const TokenRecord& at) {
    ParseNode* n = nodes.New<ParseNode>();
    n->kind = kind;
    n->line = at.after.nodeLine;
    return n;
  };
  auto text = [&](int kind, const TokenRecord& t) {
    ParseNode* n = make(kind, t);
    n->text = nodes.CopyText(t.text.data(), t.text.size());
    return n;
  };
  auto number = [&](const TokenRecord& t) {
    ParseNode* n = make(PN_CONSTANT, t);
    n->number = MacroLexer::NumberOf(t.text);
    return n;
  };
  auto var = [&](std::size_t i) {
    ParseNode* n = make(PN_VAR, r[i + 1]);
    n->first = text(PN_IDENTIFIER, r[i]);
    return n;
  };
  // A name or an element at i; i then at the token after it.
  auto element = [&](std::size_t& i) {
    ParseNode* v = var(i);
    ++i;
    if (r[i].code != '[') return v;
    ParseNode* a = make(PN_ARRAY, r[i + 2]);
    a->first = v;
    a->second = r[i + 1].code == TOKEN_NUMBER ? number(r[i + 1]) : var(i + 1);
    i += 3;
    return a;
  };
  auto arg = [&](std::size_t& i) {
    ParseNode* n;
    if (r[i].code == '-') {
      n = make(PN_NEG, r[i + 2]);
      n->first = number(r[i + 1]);
      i += 2;
    } else if (r[i].code == TOKEN_NUMBER) {
      n = number(r[i++]);
    } else if (r[i].code == TOKEN_STRING_LITERAL) {
      n = text(PN_STRING, r[i++]);
    } else {
      n = element(i);
    }
    return n;
  };
  // A call at i; i then at the token after its ")".
  auto call = [&](std::size_t& i) {
    const std::size_t name = i;
    ParseNode* args = nullptr;
    for (i += 2; r[i].code != ')';) {
      ParseNode* a = arg(i);
      // i is at the "," or ")" after the argument.
      if (args) {
        ParseNode* list = make(PN_OP_LIST, r[i]);
        list->first = args;
        list->second = a;
        args = list;
      } else {
        args = a;
      }
      if (r[i].code == ',') ++i;
    }
    ParseNode* n = make(PN_CALL, r[i]);
    n->first = text(PN_IDENTIFIER, r[name]);
    n->second = args;
    ++i;
    return n;
  };
  const TokenRecord& semi = r.back();
  std::size_t i = 0;
  ParseNode* expr;
  if (r[1].code == '(') {
    expr = call(i);
  } else {
    ParseNode* target = element(i);
    ++i;  // the "="
    expr = make(PN_ASSIGN, semi);
    expr->first = target;
    expr->second = r[i].code == TOKEN_IDENTIFIER && r[i + 1].code == '(' ? call(i) : arg(i);
  }
  ParseNode* statement = make(PN_EXPR_STATEMENT, semi);
  statement->first = expr;
  return statement;
}

ParseNode* ParseState::TakeSimple() {
  ParseNode* statement = BuildSimpleStatement(simple);
  simple.clear();
  return statement;
}

void ParseState::EmitStatement(ParseNode* statement) {
  if (sink) sink->Statement(statement);
}

ParseNode* ParseState::LinkStatement(ParseNode* statement, ParseNode* rest) {
  statement->second = rest;
  statement->line = NodeLine();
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
    state.shortcut = outline;
    try {
      ParseTokens(state);
    } catch (const std::bad_alloc&) {
      state.Report("memory exhausted");
    }
    // Just after the token the parser took last (the scanner may have read on).
    g_parseError.line = state.lastAfter.line;
    g_parseError.column = state.lastAfter.column;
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
