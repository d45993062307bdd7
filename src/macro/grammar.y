/* Grammar of the macro language. Pure parser; each parse has its own ParseState. */
%code requires {
#include "macro/parsenode.h"
}

%code {
#include "macro/lexer.h"

static int macro_lex(MACRO_STYPE* value, ParseState& state);
static void macro_error(ParseState& state, const char* message);

#define YYMAXDEPTH 5000000
}

%define api.pure full
%define api.push-pull both
%define api.prefix {macro_}
%define api.token.prefix {TK_}
%param {ParseState& pst}

%union {
  double number;
  ParseNode* node;
}

%token NUMBER 258
%token IDENTIFIER 259 STRING_LITERAL 260
%token PTR_OP 261 INC_OP 262 DEC_OP 263 LEFT_OP 264 RIGHT_OP 265 LE_OP 266 GE_OP 267
%token EQ_OP 268 NE_OP 269 AND_OP 270 OR_OP 271 MUL_ASSIGN 272 DIV_ASSIGN 273
%token MOD_ASSIGN 274 ADD_ASSIGN 275 SUB_ASSIGN 276 LEFT_ASSIGN 277 RIGHT_ASSIGN 278
%token AND_ASSIGN 279 XOR_ASSIGN 280 OR_ASSIGN 281 TYPE_NAME 282
%token OBJECT 283 SELECTION 284 POINT 285 STRING 286 COLORTYPE 287 LINETYPE 288
%token PATTERNTYPE 289 DOUBLE 290 STRUCT 291 UNION 292 ELLIPSIS 293 CASE 294 DEFAULT 295
%token IF 296 ELSE 297 SWITCH 298 WHILE 299 DO 300 FOR 301 GOTO 302 CONTINUE 303
%token BREAK 304 RETURN 305
%token BODY_START 306  /* never scanned: starts the parse of one function body */
%token SIMPLE_STATEMENT 307  /* never scanned: a simple statement of a body, read already */
%token UNCLOSED_STRING 308  /* a quote that begins no complete string: no rule takes it */

%type <node> decl func_decl param_list param func_id var_decl var array var_list type
%type <node> stm stm_item then_stm normal_stm arg block stm_list expr op_assign op_or op_and
%type <node> op_equate op_compare op_add op_mult op_unary op_array value id

/* A prefix operator's operand takes a following "++" or "--" first. The one remaining
   (reduce/reduce) conflict, a statement followed by "}", is settled by the earlier rule:
   the list ends by "stm_list: stm_item", not by an empty list. */
%precedence PREFIX
%precedence INC_OP DEC_OP

%start input

%%

/* A whole program, or (after BODY_START) one function body read statement by statement: each
   statement of its list is handed over as soon as it is complete. */
input
  : decls
  | BODY_START '{' body_items '}'
  ;

body_items
  : %empty
  | body_items stm_item                 { pst.EmitStatement($2); }
  ;

decls
  : decl decls
  | %empty
  ;

decl
  : func_decl                           { $$ = $1; }
  | var_decl                            { $$ = pst.Make(PN_GLOBAL_VARIABLE, $1); pst.LinkTopLevelItem($$); }
  ;

func_decl
  : func_id '(' param_list ')' block    { $$ = pst.Make(PN_FUNCTION, $1, $3, $5); pst.LinkTopLevelItem($$); }
  | func_id '(' ')' block               { $$ = pst.Make(PN_FUNCTION, $1, nullptr, $4); pst.LinkTopLevelItem($$); }
  ;

param_list
  : param ',' param_list                { $$ = pst.Make(PN_PARAM, $1, $3); }
  | param                               { $$ = pst.Make(PN_PARAM, $1); }
  ;

param
  : type id                             { $$ = pst.Make(PN_PARAM_TYPE, $1, $2); }
  ;

func_id
  : type id                             { $$ = pst.Make(PN_RETURN_TYPE, $1, $2); }
  | id                                  { $$ = $1; }
  ;

var_decl
  : type var var_list ';'               { $$ = pst.Make(PN_VAR, $1, $2, $3); }
  ;

var
  : id array                            { $$ = pst.Make(PN_VAR, $1, $2); }
  | id array '=' op_or                  { $$ = pst.Make(PN_VAR, $1, $2, $4); }
  ;

array
  : '[' expr ']'                        { $$ = pst.Make(PN_ARRAY, $2); }
  | %empty                              { $$ = pst.Make(PN_NULL); }
  ;

var_list
  : ',' var var_list                    { $$ = pst.Make(PN_VAR_LIST, nullptr, $2, $3); }
  | %empty                              { $$ = pst.Make(PN_NULL); }
  ;

type
  : DOUBLE                              { $$ = pst.Make(PN_VAR_DOUBLE); }
  | OBJECT                              { $$ = pst.Make(PN_VAR_OBJECT); }
  | SELECTION                           { $$ = pst.Make(PN_VAR_SELECTION); }
  | POINT                               { $$ = pst.Make(PN_VAR_POINT); }
  | STRING                              { $$ = pst.Make(PN_VAR_STRING); }
  | COLORTYPE                           { $$ = pst.Make(PN_VAR_COLOR); }
  | LINETYPE                            { $$ = pst.Make(PN_VAR_LINE); }
  | PATTERNTYPE                         { $$ = pst.Make(PN_VAR_PATTERN); }
  ;

stm
  : var_decl                            { $$ = $1; }
  | IF '(' expr ')' stm                 { $$ = pst.Make(PN_IF, $3, nullptr, $5); }
  | IF '(' expr ')' then_stm ELSE stm   { $$ = pst.Make(PN_IF, $3, nullptr, $5, $7); }
  | WHILE '(' expr ')' stm              { $$ = pst.Make(PN_WHILE, $3, nullptr, $5); }
  | FOR '(' arg ';' arg ';' arg ')' stm { $$ = pst.Make(PN_FOR, $3, $5, $7, $9); }
  | normal_stm                          { $$ = $1; }
  ;

then_stm
  : IF '(' expr ')' then_stm ELSE then_stm   { $$ = pst.Make(PN_IF, $3, nullptr, $5, $7); }
  | WHILE '(' expr ')' then_stm              { $$ = pst.Make(PN_WHILE, $3, nullptr, $5); }
  | FOR '(' arg ';' arg ';' arg ')' then_stm { $$ = pst.Make(PN_FOR, $3, $5, $7, $9); }
  | normal_stm                               { $$ = $1; }
  ;

normal_stm
  : DO stm WHILE '(' expr ')'           { $$ = pst.Make(PN_DO, $5, nullptr, $2); }
  | block                               { $$ = $1; }
  | expr ';'                            { $$ = pst.Make(PN_EXPR_STATEMENT, $1); }
  | RETURN expr ';'                     { $$ = pst.Make(PN_RETURN, $2); }
  | RETURN ';'                          { $$ = pst.Make(PN_RETURN); }
  | ';'                                 { $$ = pst.Make(PN_NULL); }
  | SIMPLE_STATEMENT                    { $$ = pst.TakeSimple(); }
  ;

arg
  : expr                                { $$ = $1; }
  | %empty                              { $$ = pst.Make(PN_NULL); }
  ;

block
  : '{' stm_list '}'                    { $$ = $2; }
  ;

stm_list
  : stm_item stm_list                   { $$ = pst.LinkStatement($1, $2); }
  | stm_item                            { $$ = pst.LinkStatement($1, nullptr); }
  | %empty                              { $$ = pst.Make(PN_NULL); }
  ;

// The link of a statement is made right after it, beside its nodes: the tree builder gives
// back the parse nodes of a long list block by block as it goes.
stm_item
  : stm                                 { $$ = pst.Make(PN_STATEMENT, $1); }
  ;

expr
  : expr ',' op_assign                  { $$ = pst.Make(PN_OP_LIST, $1, $3); }
  | op_assign                           { $$ = $1; }
  ;

op_assign
  : op_or '=' op_assign                 { $$ = pst.Make(PN_ASSIGN, $1, $3); }
  | op_or ADD_ASSIGN op_assign          { $$ = pst.Make(PN_ADD_ASSIGN, $1, $3); }
  | op_or SUB_ASSIGN op_assign          { $$ = pst.Make(PN_SUB_ASSIGN, $1, $3); }
  | op_or MUL_ASSIGN op_assign          { $$ = pst.Make(PN_MUL_ASSIGN, $1, $3); }
  | op_or DIV_ASSIGN op_assign          { $$ = pst.Make(PN_DIV_ASSIGN, $1, $3); }
  | op_or MOD_ASSIGN op_assign          { $$ = pst.Make(PN_MOD_ASSIGN, $1, $3); }
  | op_or                               { $$ = $1; }
  ;

op_or
  : op_or OR_OP op_and                  { $$ = pst.Make(PN_OR, $1, $3); }
  | op_and                              { $$ = $1; }
  ;

op_and
  : op_and AND_OP op_equate             { $$ = pst.Make(PN_AND, $1, $3); }
  | op_equate                           { $$ = $1; }
  ;

op_equate
  : op_equate EQ_OP op_compare          { $$ = pst.Make(PN_EQ, $1, $3); }
  | op_equate NE_OP op_compare          { $$ = pst.Make(PN_NE, $1, $3); }
  | op_compare                          { $$ = $1; }
  ;

op_compare
  : op_compare '<' op_add               { $$ = pst.Make(PN_LT, $1, $3); }
  | op_compare '>' op_add               { $$ = pst.Make(PN_GT, $1, $3); }
  | op_compare LE_OP op_add             { $$ = pst.Make(PN_LE, $1, $3); }
  | op_compare GE_OP op_add             { $$ = pst.Make(PN_GE, $1, $3); }
  | op_add                              { $$ = $1; }
  ;

op_add
  : op_add '+' op_mult                  { $$ = pst.Make(PN_ADD, $1, $3); }
  | op_add '-' op_mult                  { $$ = pst.Make(PN_SUB, $1, $3); }
  | op_mult                             { $$ = $1; }
  ;

op_mult
  : op_mult '*' op_unary                { $$ = pst.Make(PN_MUL, $1, $3); }
  | op_mult '/' op_unary                { $$ = pst.Make(PN_DIV, $1, $3); }
  | op_mult '%' op_unary                { $$ = pst.Make(PN_MOD, $1, $3); }
  | op_unary                            { $$ = $1; }
  ;

op_unary
  : '!' op_unary %prec PREFIX          { $$ = pst.Make(PN_NOT, $2); }
  | '-' op_unary %prec PREFIX          { $$ = pst.Make(PN_NEG, $2); }
  | '+' op_unary %prec PREFIX          { $$ = pst.Make(PN_POS, $2); }
  | op_unary DEC_OP                     { $$ = pst.Make(PN_POST_DEC, $1); }
  | op_unary INC_OP                     { $$ = pst.Make(PN_POST_INC, $1); }
  | op_array                            { $$ = $1; }
  ;

op_array
  : op_array '[' expr ']'               { $$ = pst.Make(PN_ARRAY, $1, $3); }
  | value                               { $$ = $1; }
  ;

value
  : NUMBER                              { $$ = pst.MakeNumber(); }
  | STRING_LITERAL                      { $$ = pst.MakeText(PN_STRING, pst.TokenText()); }
  | id '(' ')'                          { $$ = pst.Make(PN_CALL, $1); }
  | id '(' expr ')'                     { $$ = pst.Make(PN_CALL, $1, $3); }
  | id                                  { $$ = pst.Make(PN_VAR, $1); }
  | '(' expr ')'                        { $$ = pst.Make(PN_PAREN, $2); }
  ;

id
  : IDENTIFIER                          { $$ = pst.MakeText(PN_IDENTIFIER, pst.TokenText()); }
  ;

%%

// The token's text (and a number's value) is read from the lexer when "id" and "value" reduce:
// the states after IDENTIFIER, STRING_LITERAL and NUMBER reduce without reading a lookahead
// token.
static int macro_lex(MACRO_STYPE* value, ParseState& state) {
  try {
    value->node = nullptr;  // values are read from the lexer when their rules reduce
    const int code = state.NextToken();
    // No rule takes it: the parse fails on it, with this message rather than the bare one.
    if (code == TOKEN_UNCLOSED_STRING) state.Report("syntax error, unterminated string");
    return code;
  } catch (const MacroScanError& e) {
    state.Report(e.what());
    return TK_MACRO_error;  // ends the parse without a "syntax error" of its own
  }
}

static void macro_error(ParseState& state, const char* message) { state.Report(message); }

int ParseTokens(ParseState& state) { return macro_parse(state); }

BodyParser::BodyParser(std::string_view text, const BodySpan& span)
    : lexer_(text.substr(span.begin, span.end - span.begin), span.start), state_(lexer_), span_(span) {
  pstate_ = macro_pstate_new();
  if (!pstate_) throw std::bad_alloc();
  state_.sink = this;
  state_.shortcut = true;
  MACRO_STYPE value{};
  if (macro_push_parse(static_cast<macro_pstate*>(pstate_), TK_BODY_START, &value, state_) != YYPUSH_MORE)
    done_ = true;
}

BodyParser::~BodyParser() { macro_pstate_delete(static_cast<macro_pstate*>(pstate_)); }

bool BodyParser::Read(std::size_t limit, const std::function<void(ParseNode*)>& build) {
  build_ = &build;
  count_ = 0;
  while (!done_ && count_ < limit) {
    if (state_.clean && state_.TakeSimpleStatement()) continue;
    MACRO_STYPE value{};
    const int code = macro_lex(&value, state_);
    const std::size_t before = count_;
    const int status = macro_push_parse(static_cast<macro_pstate*>(pstate_), code, &value, state_);
    if (status != YYPUSH_MORE || code == 0) {
      done_ = true;
      if (status != 0 && state_.message.empty()) state_.message = "syntax error";
    }
    // A statement completed by its own last token leaves nothing in the parser; one that needed
    // the token after it (an if that may have an else) leaves that token.
    state_.clean = (count_ > before && (code == ';' || code == '}' || code == TOKEN_SIMPLE_STATEMENT)) ||
                   (code == '{' && state_.depth == 1);
  }
  build_ = nullptr;
  return done_;
}

void BodyParser::Statement(ParseNode* statement) {
  // The statements of a list take the line where the list ends, as they do in a whole parse.
  statement->line = span_.listLine;
  (*build_)(statement);
  ++count_;
  // Nothing of the parse holds a node now: the next statement's tokens are not read yet.
  state_.nodes.Reset();
}
