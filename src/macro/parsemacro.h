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
#include "macro/genericvar.h"
#include "macro/nodearena.h"
#include "macro/refhandle.h"
#include "macro/symbol.h"

class MacroGraphicsInterface;
class MacroSystemInterface;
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
  int Count() const { return static_cast<int>(items_.size()); }
  FuncListItem& operator[](int i) { return *items_[static_cast<std::size_t>(i)]; }

 private:
  void Reindex();
  std::vector<std::unique_ptr<FuncListItem>> items_;
  std::unordered_map<std::string, FuncListItem*> first_;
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

// An expression without calls compiled for direct evaluation: the interpreter's own cache of
// the tree, made on first use.
struct MacroCodeNode {
  enum Kind : unsigned char { kNop, kNumber, kText, kVariable, kIndex, kNegate, kNot, kPostfix, kBinary, kEquate, kAssign };
  Kind kind = kNop;
  int op = 0;                    // operator symbol id
  Symbol* node = nullptr;        // the node whose step this stands for (quoted by errors)
  Symbol* nameNode = nullptr;    // the name of a variable
  int atom = -1;
  unsigned epoch = 0;            // lookup cache of the variable
  union {
    double number = 0;           // kNumber
    const AnsiString* text;      // kText
  };
  MacroCodeNode* a = nullptr;    // operand, left operand, value of an assignment
  MacroCodeNode* b = nullptr;    // right operand, index of an assignment target
  VarListItem* var = nullptr;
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

class ParseMacro {
 public:
  // Construction flags: bit 0 builds the tree with the work-stack builder, bit 1 runs the
  // interpreter in stepping mode.
  ParseMacro(int flags, const AnsiString& text, std::shared_ptr<MacroGraphicsInterface> graphics,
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
  void PopScope();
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

  // Expressions that call nothing, and loops made of them, run within one step (on by default;
  // off runs every construct through its own steps, for comparison).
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

 private:
  // What the interpreter remembers of one tree node between its visits.
  struct NodeInfo {
    union {                             // a node is a number or a string literal
      double number = 0;                // literal read
      const AnsiString* text;           // string literal read; null (all bits 0) when not
    };
    FuncListItem* function = nullptr;   // function a call node calls
    MacroCodeNode* code = nullptr;      // the expression compiled for direct evaluation
    int atom = -1;                      // name of the variable a node names
    unsigned functionRun = 0;           // the run the function was looked up in
    int plan = 0;                       // loop body: index + 1 of its plan, -1 needs steps
    bool hasNumber = false;
    // 0 not tried, 1 compiled (code kept), -1 needs steps, 2 compiles (code not kept), 3 the
    // same after its first run
    signed char compiled = 0;
  };
  // A loop whose body, condition and step clause call nothing: one iteration per step.
  struct LoopPlan {
    std::vector<MacroCodeNode*> body;
    MacroCodeNode* condition = nullptr;
    MacroCodeNode* step = nullptr;
  };
  // The records of the nodes: a node of the program's own tree keeps the number of its record;
  // a node without a parent (the root, the shared stand-in for a missing child) is looked up.
  class NodeInfoMap {
   public:
    NodeInfo& Get(Symbol* s) {
      if (s->Note() != 0 && s->Parent()) return At(s->Note() - 1);
      return Find(s);
    }
    // Keeps a string literal's text while the program lives.
    const AnsiString* KeepText(AnsiString text) { return &texts_.emplace_back(std::move(text)); }

   private:
    static constexpr std::size_t kChunkBits = 10;  // records per chunk: 1 << kChunkBits
    NodeInfo& Find(Symbol* s);
    NodeInfo& At(std::size_t i) {
      return chunks_[i >> kChunkBits][i & ((std::size_t{1} << kChunkBits) - 1)];
    }
    // A fresh record; records never move.
    NodeInfo& Append() {
      if ((count_ >> kChunkBits) == chunks_.size())
        chunks_.push_back(std::make_unique<NodeInfo[]>(std::size_t{1} << kChunkBits));
      return At(count_++);
    }
    std::vector<std::unique_ptr<NodeInfo[]>> chunks_;
    std::size_t count_ = 0;
    std::unordered_map<const Symbol*, std::size_t> detached_;
    std::deque<AnsiString> texts_;
  };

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
  int AtomOf(const AnsiString& name);   // interns the upper-case name
  int FindAtom(const AnsiString& name) const;  // -1 when never interned
  int NodeAtom(Symbol* nameNode);       // atom of a terminal's text, cached
  VarListItemPtr FindVariableAtom(int atom) const;
  void DeclareVariableAtom(int typeCode, Symbol* node, const AnsiString& name, int atom, int count,
                           const GenericVarPtr& initial);
  // Element access with the run errors of bad indices; empty on failure (error raised when a
  // node is given).
  GenericVarPtr ElementOf(VarListItem& v, const AnsiString& name, double index, Symbol* node);
  GenericVarPtr ElementByAtom(int atom, Symbol* nameNode, int index, Symbol* node);
  // Counts n more elements of variables; false (run error raised) beyond maxElements.
  bool ReserveElements(std::size_t n, Symbol* node);
  void ReleaseElements(const VarListItem& v) {
    elements_ -= std::min(elements_, v.values.size());
  }
  FuncListItem* CallTarget(Symbol* valueNode, const AnsiString& name);
  void StartCall(Symbol* node, const GenericVarPtr& result);
  const AnsiString& StringLiteralText(Symbol* literal);
  double NumberLiteral(Symbol* literal);

  // Direct evaluation of expressions without calls: the same operations in the same order as
  // their steps, within one step (see interpdirect.cpp).
  MacroCodeNode* Compiled(Symbol* expr);
  MacroCodeNode* CompileExpression(Symbol* expr, NodeArena& arena);
  // A statement of straight-line code mostly runs once: its code is made in a scratch arena
  // for the first run and kept only from the second on.
  MacroCodeNode* CompileTransient(Symbol* expr);  // valid until the next call
  bool Compilable(Symbol* expr);                   // compiles without keeping the code
  MacroCodeNode* CodeToRun(Symbol* expr);
  MacroCodeNode* Compile(Symbol* node, int rank, int depth);
  void RunCompiled(MacroCodeNode* c, GenericVarType& v);
  void Eval(MacroCodeNode* c, GenericVarType& v);
  bool EvalNumber(MacroCodeNode* c, int type, double& out);
  void EvalIndex(MacroCodeNode* c, GenericVarType& v);
  void EvalPostfix(MacroCodeNode* c, GenericVarType& v);
  void EvalBinary(MacroCodeNode* c, GenericVarType& v);
  void EvalEquate(MacroCodeNode* c, GenericVarType& v);
  void EvalAssign(MacroCodeNode* c, GenericVarType& v);
  [[gnu::cold, gnu::noinline]] void VariableError(Symbol* node, Symbol* nameNode, bool found);
  VarListItem* Lookup(MacroCodeNode* c);
  GenericVarType* Scratch(int typeCode);
  bool SimpleStatement(Symbol* stm);
  bool SimpleList(Symbol* list);
  void RunSimpleList(Symbol* list, GenericVarType& v);
  // The plan of a loop (cached in the loop record's stage), or null when it needs steps.
  const LoopPlan* PlanOf(const ParamTypePtr& loop, Symbol* body);
  void RunIteration(const LoopPlan& plan, GenericVarType& w);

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

  std::vector<Symbol*> globals_;  // top-level declarations found by CollectDeclarations
  bool depthsSorted_ = true;      // variables stand in the order of their block depths
  unsigned run_ = 0;              // number of the current run
  std::unordered_map<std::string, int> atoms_;
  NodeInfoMap nodeInfo_;
  NodeArena code_;                                        // compiled expressions
  NodeArena transientCode_;                               // code of a first run
  NodeArena* codeArena_ = &code_;                         // where Compile puts its nodes
  Symbol* pendingExpr_ = nullptr;                         // expression compiled last in transientCode_
  MacroCodeNode* pendingCode_ = nullptr;
  std::vector<std::unique_ptr<GenericVarType>> scratch_;  // temporaries of direct evaluation
  std::size_t scratchTop_ = 0;
  std::vector<LoopPlan> plans_;
  GenericVarPtr loopBodyValue_;  // what planned loop bodies' statements write
  unsigned varEpoch_ = 1;       // changes whenever the visible variables may change
  Symbol* failNode_ = nullptr;  // node of the operation under way in direct evaluation
  Symbol* stepNode_ = nullptr;  // node of the step running now (errors of exceptions quote it)
  int nesting_ = 0;             // handlers running inside one another
  std::uint64_t steps_ = 0;     // steps taken by the run
  std::size_t elements_ = 0;    // elements of all variables
};
