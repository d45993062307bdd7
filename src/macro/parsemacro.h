// ParseMacro: one macro program with its syntax tree, function tables, variables and the
// state of the stepping interpreter that runs it.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/ansistring.h"
#include "macro/flatindex.h"
#include "macro/genericvar.h"
#include "macro/nodearena.h"
#include "macro/refhandle.h"
#include "macro/symbol.h"

class MacroGraphicsInterface;
class MacroSystemInterface;
struct BodySpan;
class MacroRunCommandInterface;
class ParseMacro;

struct ParamType;
struct VarListItem;
struct FuncListItem;
using ParamTypePtr = RefHandle<ParamType>;
using VarListItemPtr = RefHandle<VarListItem>;

// A step handler: does a small piece of work on its node and schedules further steps.
using StepHandler = void (*)(ParseMacro& program, Symbol* node, const GenericVarPtr& result,
                             const ParamTypePtr& work);

// One declared parameter of a function: a value type code and a name.
struct ParamDefType {
  int type = 0;
  AnsiString name;
};

// One function of a function table: a user function (body set) or a built-in (handler set).
struct FuncListItem {
  bool strict = true;  // argument count and parameter types apply to calls
  AnsiString name;     // lower case
  Symbol* body = nullptr;
  StepHandler handler = nullptr;
  std::vector<ParamDefType> parameters;
  std::vector<int> atoms;  // the program's numbers of the parameter names, made on first call
  // A built-in without the strict flag that evaluates its first arguments in order, each into a
  // value of its parameter's type, and then does its work as its stage 1: the fewest arguments
  // it takes this way (up to as many as it has parameters); -1 for every other function.
  int inOrder = -1;
};

// A table of functions in the order of registration. Entries keep their address while the
// table lives.
class FuncListType {
 public:
  // The first entry of that (lower-case) name, or null.
  FuncListItem* Find(const AnsiString& lowerName) const;
  // Erases the first entry of that (lower-case) name.
  void Remove(const AnsiString& lowerName);
  FuncListItem& Add(FuncListItem item);
  // Room for n entries.
  void Reserve(std::size_t n);
  int Count() const { return static_cast<int>(items_.size()); }
  FuncListItem& operator[](int i) { return *items_[static_cast<std::size_t>(i)]; }

 private:
  FuncListItem* First(std::uint64_t hash, const AnsiString& lowerName) const;
  std::vector<std::unique_ptr<FuncListItem>> items_;
  FlatIndex<FuncListItem> first_;  // the first entry of each name
};

// The interpreter's work record, and the call record every built-in receives.
struct ParamType : RefCounted {
  GenericVarPtr target;               // the element an assignment writes
  int type = 0;                       // declared type of a local declaration
  AnsiString name;                    // name of the declarator being declared
  int stage = 0;                      // progress of a built-in evaluating its own arguments
  std::vector<Symbol*> args;          // argument nodes
  std::vector<GenericVarPtr> values;  // operands, evaluated arguments, a saved depth
  Symbol* condition = nullptr;        // condition of a loop
  Symbol* stepNode = nullptr;         // step clause of a for loop
  VarListItemPtr targetVar;           // the variable an assignment writes
  FuncListItem* function = nullptr;   // the called function

  // Appends n fresh values of the type code.
  void AddValues(int typeCode, int n);
  void SetTarget(const GenericVarPtr& v) { target = v; }
  // AsText of the value at the 0-based index.
  AnsiString GetString(int index) const;
  void Reset();
};

ParamTypePtr NewParamType();
void RefRelease(ParamType* r);
// AsText of the value at the 0-based index of an array of value handles.
AnsiString GetArgString(const std::vector<GenericVarPtr>& values, int index);

// One variable: its declared type, its name as written and its elements.
struct VarListItem : RefCounted {
  int type = 0;
  AnsiString name;
  std::vector<GenericVarPtr> values;
  Symbol* node = nullptr;
  int blockDepth = 0;
  int callDepth = 0;
  int atom = -1;  // the program's number of the upper-case name
};
void RefRelease(VarListItem* v);

// One entry of the call-name stack.
struct FunctionStackType {
  AnsiString name;
  int callDepth = 0;
};

// One scheduled step.
struct FuncStackItem {
  Symbol* node = nullptr;
  GenericVarPtr result;
  StepHandler handler = nullptr;
  ParamTypePtr work;
};
// A stack of steps whose back is the top.
using MacroFuncStackType = std::vector<FuncStackItem>;

// An expression compiled for direct evaluation: the interpreter's own cache of the tree, made
// on first use.
struct MacroCodeNode {
  enum Kind : unsigned char {
    kNop, kNumber, kText, kVariable, kIndex, kNegate, kNot, kPostfix, kBinary, kEquate, kAssign, kCall,
    kMissing  // an empty clause of a for statement: its run error
  };
  Kind kind = kNop;
  bool calls = false;            // a function is called somewhere in it
  bool inPlace = false;          // kAssign: "x = x + e" appends e to x's text in place
  bool plainTarget = false;      // kAssign: "=", "+=" or "-=" into a variable, no index
  int op = 0;                    // operator symbol id; kCall: number of arguments
  Symbol* node = nullptr;        // the node whose step this stands for (quoted by errors)
  Symbol* nameNode = nullptr;    // the name of a variable or of a called function
  int atom = -1;
  unsigned epoch = 0;            // lookup cache of the variable
  union {
    double number = 0;           // kNumber
    const AnsiString* text;      // kText; kCall: the function's name as written
  };
  MacroCodeNode* a = nullptr;    // operand, left operand, value of an assignment
  MacroCodeNode* b = nullptr;    // right operand, index of an assignment target
  MacroCodeNode** args = nullptr;  // kCall: the arguments in source order
  Symbol** argNodes = nullptr;     // kCall: their nodes
  VarListItem* var = nullptr;      // the variable found at epoch
  GenericVarType* element = nullptr;  // its element 0, none when it has none
};

// A statement compiled for direct execution.
struct MacroStmtCode {
  enum Kind : unsigned char { kNop, kExpr, kBlock, kIf, kWhile, kDo, kFor, kReturn, kDecl, kSteps };
  Kind kind = kNop;
  bool calls = false;              // it calls a function somewhere
  Symbol* node = nullptr;          // the statement; kSteps: run through the steps
  MacroCodeNode* expr = nullptr;   // kExpr, kReturn: the expression; loops and kIf: the condition
  MacroCodeNode* init = nullptr;   // kFor: the first clause
  MacroCodeNode* step = nullptr;   // kFor: the step clause
  MacroStmtCode* body = nullptr;   // loops: the body; kIf: the branch taken when true
  MacroStmtCode* other = nullptr;  // kIf: the else branch
  MacroStmtCode** items = nullptr; // kBlock: its statements
  int count = 0;                   // kBlock: number of statements; kDecl: of declarators
  int type = 0;                    // kDecl: the declared type
  Symbol* list = nullptr;          // kBlock: the statement list, walked when items are not made
  struct MacroDeclarator* decls = nullptr;  // kDecl
};

// One declarator of a compiled declaration.
struct MacroDeclarator {
  Symbol* nameNode = nullptr;      // the Id
  Symbol* arrayNode = nullptr;     // the Array (quoted by errors of its size)
  const AnsiString* name = nullptr;
  int atom = -1;
  MacroCodeNode* size = nullptr;   // the array size, none for a plain variable
  Symbol* initNode = nullptr;      // the initializer
  MacroCodeNode* init = nullptr;
};

// Fills a program's built-in table. The built-in library installs it; until then the table
// stays empty.
using BuiltinTableFiller = void (*)(FuncListType& table);
void SetBuiltinTableFiller(BuiltinTableFiller filler);
// Makes the program's built-in table anew and fills it.
void RegisterBuiltinFunctions(ParseMacro& program);

// Evaluates an expression node into the value (the entry used by statements, calls and
// built-ins that evaluate their own arguments). A comma list evaluates nothing.
void EvalExpressionStep(ParseMacro& program, Symbol* node, const GenericVarPtr& result,
                        const ParamTypePtr& work);

// The report of the last parse error as the user sees it: the message, then "\nLine: " and
// "\nColumn: " with the position.
AnsiString ParseErrorReport();

// Token texts of all terminals below the node, depth first, joined without separator.
AnsiString SymbolTokenText(const Symbol* node);

// The text of a string literal's lexeme: between its outer quotes, \" and \\ read as one
// character each.
std::string MacroLiteralText(const std::string& lexeme);

class ParseMacro {
 public:
  // Construction flags: bit 0 builds the tree with the work-stack builder, bit 1 runs the
  // interpreter in stepping mode.
  ParseMacro(int flags, AnsiString text, std::shared_ptr<MacroGraphicsInterface> graphics,
             std::shared_ptr<MacroSystemInterface> system,
             std::shared_ptr<MacroRunCommandInterface> runCommand);
  ~ParseMacro();
  ParseMacro(const ParseMacro&) = delete;
  ParseMacro& operator=(const ParseMacro&) = delete;

  // Sets up a run and runs the program ("main") to its end or to an error.
  void Start();
  // Schedules a call of the user function of that name without arguments.
  void CallFunction(const AnsiString& name);
  // Declares the variables of one top-level declaration (evaluated before "main" runs).
  void DeclareGlobals(Symbol* varDecl);
  // Appends the parameter record of one parameter node.
  void AddParameter(Symbol* param, std::vector<ParamDefType>& params);

  // Step machinery.
  void PushStep(StepHandler handler, Symbol* node, const GenericVarPtr& result,
                const ParamTypePtr& work = ParamTypePtr());
  bool Step();
  void PopStep(bool free);
  void Error(Symbol* node, const AnsiString& message);
  Symbol* GetNode(Symbol* node, int i, int j = -1, int k = -1);

  // Scopes, variables and functions.
  void PushScope() { ++blockDepth_; }
  void PopScope() {
    // Mostly a scope that declared nothing.
    if (!depthsSorted_ || (!variables_.empty() && variables_.back()->blockDepth == blockDepth_))
      RemoveScopeVariables();
    --blockDepth_;
  }
  void DeclareVariable(int typeCode, Symbol* node, const AnsiString& name, int count,
                       const GenericVarPtr& initial = GenericVarPtr());
  VarListItemPtr FindVariable(const AnsiString& name);
  VarListItemPtr FindVariableOfNode(Symbol* node);
  int VariableType(Symbol* node);
  GenericVarPtr GetArrayElement(const AnsiString& name, int index, Symbol* node = nullptr);
  FuncListItem* FindFunction(const AnsiString& name, Symbol* node = nullptr);
  bool IsBuiltin(const AnsiString& name) const;
  void CollectDeclarations(Symbol* root);
  void RegisterUserFunction(Symbol* funcDecl);
  void CallByName(const AnsiString& name, const GenericVarPtr& result);
  GenericVarPtr PushValue(const ParamTypePtr& r, int typeCode);
  // Appends a fresh value of the type to the record's values and schedules the evaluation of
  // argument node number index into it (for built-ins that evaluate their own arguments).
  void EvaluateArgument(const ParamTypePtr& r, int index, int typeCode);

  // State read after a run.
  bool ErrorFlag() const { return errorFlag_; }
  const AnsiString& ErrorText() const { return errorText_; }
  bool Returning() const { return returning_; }
  const GenericVarPtr& ReturnValue() const { return returnValue_; }
  int Flags() const { return flags_; }
  bool SteppingMode() const { return stepping_; }
  Symbol* Root() const { return root_.get(); }
  int BlockDepth() const { return blockDepth_; }
  int CallDepth() const { return callDepth_; }
  const std::deque<FunctionStackType>& CallNames() const { return callNames_; }
  const std::vector<VarListItemPtr>& Variables() const { return variables_; }
  FuncListType* UserFunctions() const { return userFunctions_.get(); }
  FuncListType* Builtins() const { return builtins_.get(); }
  void SetBuiltins(std::unique_ptr<FuncListType> table) { builtins_ = std::move(table); }
  std::size_t PendingSteps() const { return stack_ ? stack_->size() : 0; }

  // The three service interfaces the built-ins reach the editor through.
  std::shared_ptr<MacroGraphicsInterface> graphics;
  std::shared_ptr<MacroSystemInterface> system;
  std::shared_ptr<MacroRunCommandInterface> runCommand;

  // Step handlers: function bodies, calls and scopes.
  static void DoFunctionStart(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoCall(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoEnterFunction(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoLeaveFunction(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void EndScope(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  // Statements and local declarations.
  static void DoBlock(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoStatementList(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoStatement(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoNormalStatement(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoSetReturn(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoStartReturn(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoVarDecl(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoVarList(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoVar(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoArraySize(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoDeclareArray(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoInitializer(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoArg(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoThen(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoElse(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoWhileNext(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoDoNext(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoForNext(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  // Expression levels.
  static void DoAssign(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoOr(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoAnd(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoEquate(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoCompare(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoAdd(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoMult(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoUnary(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoArray(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoValue(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoAssignApply(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoIndexTarget(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoArrayRead(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  // Operators (result, operand record).
  static void DoStore(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoOrApply(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoAndApply(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoEquals(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoNotEquals(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoLess(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoLessEq(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoGreater(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoGreaterEq(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoAddApply(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoSubtractApply(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoMultiplyApply(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoDivideApply(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoModuloApply(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoNot(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);
  static void DoNegate(ParseMacro& p, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& r);

  // Statements and expressions run compiled, calls included, within the step that reaches them
  // (on by default; off runs every construct through its own steps, for comparison).
  bool directEvaluation = true;
  // Most elements of all variables together (a harness with little memory lowers it).
  std::size_t maxElements = kMaxTotalElements;
  // Steps a run may take, 0 for no limit: a harness ends endless programs with the run error
  // "Step limit reached".
  std::uint64_t stepLimit = 0;
  // Set by whoever runs the program on a thread: once it is true the run ends at its next step
  // with "User Cancel", as a cancelled dialog ends it.
  const std::atomic<bool>* stopFlag = nullptr;

  // Largest number of elements an array may have.
  static constexpr int kMaxArrayElements = 1000000;
  // Deepest nesting of user-function calls.
  static constexpr int kMaxCallDepth = 100000;
  // Longest source text an error quotes.
  static constexpr std::size_t kMaxQuotedSource = 65536;
  // Most elements of all variables together, by default.
  static constexpr std::size_t kMaxTotalElements = 4000000;
  // Handlers run inside one another (steps run at once): beyond kMaxChainNesting a follow-up
  // is scheduled instead; in direct mode, where every step runs at once, a run deeper than
  // kMaxDirectNesting ends with "Expression too deeply nested".
  static constexpr int kMaxChainNesting = 64;
  static constexpr int kMaxDirectNesting = 1000;
  // Machine stack that compiled code may take for calls inside calls; deeper calls run through
  // the steps, whose stack stays flat.
  static constexpr std::size_t kNativeStackBudget = std::size_t{1} << 20;

 private:
  // What the interpreter remembers of one tree node between its visits.
  struct NodeInfo {
    union {                             // a node is a number or a string literal
      double number = 0;                // literal read
      const AnsiString* text;           // string literal read; null (all bits 0) when not
    };
    FuncListItem* function = nullptr;   // function a call node calls
    union {
      MacroCodeNode* code = nullptr;    // an expression compiled for direct evaluation
      MacroStmtCode* stmt;              // a statement compiled for direct execution
    };
    int atom = -1;                      // name of the variable a node names
    unsigned functionRun = 0;           // the run the function was looked up in
    bool hasNumber = false;
    // 0 not run yet, 1 compiled (code kept), -1 runs through its steps, 3 ran once (its code
    // was made for that run only)
    signed char compiled = 0;
  };
  // The records of the nodes: a node of the program's own tree keeps the number of its record;
  // a node without a parent (the root, the shared stand-in for a missing child) is looked up.
  class NodeInfoMap {
   public:
    NodeInfo& Get(Symbol* s) {
      if (s->Note() != 0 && s->Parent()) return At(s->Note() - 1);
      return Find(s);
    }

    // Gives the node's record back (the node is about to go).
    void Release(Symbol* s) {
      if (s->Note() == 0 || !s->Parent()) return;
      free_.push_back(s->Note() - 1);
      s->SetNote(0);
    }

   private:
    static constexpr std::size_t kChunkBits = 10;  // records per chunk: 1 << kChunkBits
    NodeInfo& Find(Symbol* s);
    NodeInfo& At(std::size_t i) {
      return chunks_[i >> kChunkBits][i & ((std::size_t{1} << kChunkBits) - 1)];
    }
    // The number of a fresh record; records never move.
    std::size_t NewRecord() {
      if (!free_.empty()) {
        const std::size_t i = free_.back();
        free_.pop_back();
        At(i) = NodeInfo{};
        return i;
      }
      if ((count_ >> kChunkBits) == chunks_.size())
        chunks_.push_back(std::make_unique<NodeInfo[]>(std::size_t{1} << kChunkBits));
      return count_++;
    }
    std::vector<std::unique_ptr<NodeInfo[]>> chunks_;
    std::size_t count_ = 0;
    std::vector<std::size_t> free_;  // records given back
    std::unordered_map<const Symbol*, std::size_t> detached_;
  };

  // Function bodies are read from the text when they run (see parsemacro.cpp).
  struct LazyBody;
  struct LazyFunction {
    int span = -1;
    int uses = 0;
    bool kept = false;  // its body is read anew, to be kept
  };
  // A statement list reached empty: when it stands for statements still to be read, reads the
  // next part of its body (true: it has statements now); when it ends a body's first run, the
  // statements that ran are given back (false, the list has ended and is gone).
  bool Materialize(Symbol* list);
  // A function is about to run: from its second call on its body is read anew and kept.
  void PrepareBody(Symbol* funcDecl);
  // Reads what is left of a kept body; false when the list is one of a first run.
  bool MaterializeRest(Symbol* list);
  // Gives back the records of the nodes below head, stopping at stop.
  void ReleaseRecords(Symbol* head, Symbol* stop);
  // Arenas of the parts of first runs: one that has run is cleared and used again.
  std::unique_ptr<NodeArena> TakePartArena();
  void GiveBackPartArena(std::unique_ptr<NodeArena>& arena);

  friend void EvalExpressionStep(ParseMacro&, Symbol*, const GenericVarPtr&, const ParamTypePtr&);
  // A step scheduled as the first follow-up of a handler runs at once; beyond a fixed nesting
  // of such calls it is scheduled as a step, so the native stack stays flat.
  void Chain(StepHandler handler, Symbol* node, const GenericVarPtr& result,
             const ParamTypePtr& work = ParamTypePtr()) {
    if (errorFlag_ || returning_) return;
    if (nesting_ >= kMaxChainNesting) {
      PushStep(handler, node, result, work);
      return;
    }
    Symbol* outer = stepNode_;
    stepNode_ = node;
    ++nesting_;
    handler(*this, node, result, work);
    --nesting_;
    stepNode_ = outer;
  }
  void RunHandler(StepHandler handler, Symbol* node, const GenericVarPtr& result, const ParamTypePtr& work);
  void MoveStaging();
  // Runs a step and everything it schedules to its end before returning: compiled code hands
  // over to the steps this way (a built-in that evaluates its own arguments, a construct that
  // does not compile, a call where the machine stack has grown too deep).
  void RunNested(StepHandler handler, Symbol* node, const GenericVarPtr& result,
                 const ParamTypePtr& work = ParamTypePtr());
  // Whether the machine stack is too deep for compiled code to call further.
  bool DeepNative() const;
  // Counts one piece of work of compiled code against the step limit and looks for a stop
  // request; false (run error raised) when either ends the run.
  bool Tick(Symbol* node) {
    if (stopFlag && stopFlag->load(std::memory_order_relaxed)) {
      Error(nullptr, "User Cancel");
      return false;
    }
    if (stepLimit == 0 || ++steps_ <= stepLimit) return true;
    Error(node, "Step limit reached");
    return false;
  }
  int AtomOf(const AnsiString& name);   // interns the upper-case name
  void Unindex(const VarListItem& v);   // drops a removed variable from byAtom_
  void RemoveScopeVariables();          // those of the current block depth
  int FindAtom(const AnsiString& name) const;  // -1 when never interned
  int NodeAtom(Symbol* nameNode);       // atom of a terminal's text, cached
  VarListItemPtr FindVariableAtom(int atom) const;
  VarListItem* FindVariableRaw(int atom) const;
  void DeclareVariableAtom(int typeCode, Symbol* node, const AnsiString& name, int atom, int count,
                           const GenericVarPtr& initial);
  // A variable of one element that is the value itself (a parameter's fresh argument value:
  // the same as declaring it with a copy).
  void DeclareParameter(int typeCode, Symbol* node, const AnsiString& name, int atom, GenericVarPtr value);
  // A variable of the current block and call without values, and its entry among the variables.
  VarListItemPtr MakeVariable(int typeCode, Symbol* node, const AnsiString& name, int atom);
  void AddVariable(VarListItemPtr v);
  // Element access with the run errors of bad indices; empty on failure (error raised when a
  // node is given).
  GenericVarPtr ElementOf(VarListItem& v, const AnsiString& name, double index, Symbol* node);
  GenericVarPtr ElementByAtom(int atom, Symbol* nameNode, int index, Symbol* node);
  // Counts n more elements of variables; false (run error raised) beyond maxElements.
  bool ReserveElements(std::size_t n, Symbol* node);
  void ReleaseElements(const VarListItem& v) {
    elements_ -= std::min(elements_, v.values.size());
  }
  FuncListItem* CallTarget(Symbol* valueNode, Symbol* nameNode);
  void StartCall(Symbol* node, const GenericVarPtr& result);
  const AnsiString& StringLiteralText(Symbol* literal);
  double NumberLiteral(Symbol* literal);
  // A text kept while the program lives, one copy of each.
  const AnsiString& KeepText(std::string text);

  // Direct execution (interpdirect.cpp): statements and expressions compiled into code made on
  // first use, run with the same operations, order, values and run errors as their steps.
  // A statement or expression that runs once gets code made for that run only; from its second
  // run on its code is kept.
  MacroCodeNode* CompileExpression(Symbol* expr, NodeArena& arena);
  MacroCodeNode* Compile(Symbol* node, int rank, int depth);
  MacroStmtCode* CompileStatement(Symbol* stm, int depth);
  MacroStmtCode* CompileBlock(Symbol* block, int depth);
  MacroCodeNode* CompileCall(Symbol* node, int depth);
  MacroCodeNode* NewCode(MacroCodeNode::Kind kind, Symbol* node);
  // Runs an expression node from the steps (EvalExpressionStep): false when it does not compile.
  bool RunExpression(Symbol* expr, const GenericVarPtr& v);
  // Marks every part of an expression too tall to compile as one that runs through its steps.
  void MarkTall(Symbol* expr);
  void RunCompiled(MacroCodeNode* c, GenericVarType& v);
  void Eval(MacroCodeNode* c, GenericVarType& v);
  bool EvalNumber(MacroCodeNode* c, int type, double& out);
  bool NumberOperand(MacroCodeNode* c, int type, double& out);
  bool EvalNumberTree(MacroCodeNode* c, int type, double& out);
  void EvalIndex(MacroCodeNode* c, GenericVarType& v);
  void EvalPostfix(MacroCodeNode* c, GenericVarType& v);
  void EvalBinary(MacroCodeNode* c, GenericVarType& v);
  void EvalEquate(MacroCodeNode* c, GenericVarType& v);
  void EvalAssign(MacroCodeNode* c, GenericVarType& v);
  void EvalCall(MacroCodeNode* c, GenericVarType& v);
  void CallFunctionNow(MacroCodeNode* c, FuncListItem* f, const GenericVarPtr& result);
  void CallInOrder(MacroCodeNode* c, FuncListItem* f, const GenericVarPtr& result);
  [[gnu::cold, gnu::noinline]] void VariableError(Symbol* node, Symbol* nameNode, bool found);
  VarListItem* Lookup(MacroCodeNode* c) {
    if (c->epoch != varEpoch_) Relookup(c);
    return c->var;
  }
  // Element 0 of the variable a code node names; none when it has none or is not found.
  GenericVarType* Element0(MacroCodeNode* c) {
    if (c->epoch != varEpoch_) Relookup(c);
    return c->element;
  }
  void Relookup(MacroCodeNode* c);
  // A statement's expression: a number into a number variable at once, anything else compiled;
  // false when it may have failed or returned.
  bool RunStatementExpression(MacroCodeNode* c, GenericVarType& v);
  GenericVarType* Scratch(int typeCode);
  // Runs the statements of a list (a function body or a block's middle child), as
  // DoStatementList does.
  void ExecList(Symbol* list, const GenericVarPtr& result);
  void ExecBlockNode(Symbol* block, const GenericVarPtr& result);
  // Runs one statement node: compiled (made for this run or kept) or through its steps.
  void ExecStatementNode(Symbol* stm, const GenericVarPtr& result);
  void Exec(MacroStmtCode* s, const GenericVarPtr& result);
  void ExecLoop(MacroStmtCode* s);
  void ExecDecl(MacroStmtCode* s, const GenericVarPtr& result);
  // Evaluates a condition or clause into w; false when the run stops.
  bool Condition(MacroCodeNode* c, const GenericVarPtr& w);

  std::unique_ptr<MacroFuncStackType> stack_;    // continuation stack
  std::unique_ptr<MacroFuncStackType> staging_;  // steps scheduled by the running handler
  bool returning_ = false;
  GenericVarPtr returnValue_;
  bool errorFlag_ = false;
  AnsiString errorText_;
  int flags_ = 0;
  std::unique_ptr<Symbol> root_;
  bool stepping_ = false;
  int callDepth_ = 0;
  std::deque<FunctionStackType> callNames_;
  int blockDepth_ = 0;
  std::unique_ptr<FuncListType> userFunctions_;
  std::unique_ptr<FuncListType> builtins_;
  std::vector<VarListItemPtr> variables_;
  std::string text_;                  // the program text, bodies are read from it
  std::vector<BodySpan> spans_;       // where each function body stands in it
  std::unordered_map<const Symbol*, LazyFunction> lazyFunctions_;  // by Func Decl
  std::unordered_map<const Symbol*, LazyBody*> lazyLists_;  // lists standing for what is unread
  std::vector<std::unique_ptr<LazyBody>> lazyBodies_;
  NodeArena* treeArena_ = nullptr;    // the arena of the root's tree
  std::vector<std::unique_ptr<NodeArena>> spareArenas_;  // parts' arenas, cleared
  // The variables of each name (by atom) in the order of declaration: a lookup reads the
  // newest of its own name first, whatever else was declared since.
  std::vector<std::vector<VarListItem*>> byAtom_;

  std::vector<Symbol*> globals_;  // top-level declarations found by CollectDeclarations
  bool depthsSorted_ = true;      // variables stand in the order of their block depths
  unsigned run_ = 0;              // number of the current run
  std::unordered_map<std::string, int> atoms_;
  NodeInfoMap nodeInfo_;
  std::deque<AnsiString> texts_;  // KeepText
  FlatIndex<const AnsiString> textIndex_;
  NodeArena code_;                       // kept compiled code
  NodeArena transientCode_;              // code of a first run, given back when it has run
  NodeArena* codeArena_ = &code_;        // where Compile puts its nodes
  std::vector<GenericVarPtr> scratch_;   // temporaries of direct evaluation
  std::size_t scratchTop_ = 0;
  std::uintptr_t stackBase_ = 0;         // machine stack address of the outermost step
  int nestedRuns_ = 0;                   // RunNested loops under way
  unsigned varEpoch_ = 1;       // changes whenever the visible variables may change
  Symbol* failNode_ = nullptr;  // node of the operation under way in direct evaluation
  Symbol* stepNode_ = nullptr;  // node of the step running now (errors of exceptions quote it)
  int nesting_ = 0;             // handlers running inside one another
  std::uint64_t steps_ = 0;     // steps taken by the run
  std::size_t elements_ = 0;    // elements of all variables
};
