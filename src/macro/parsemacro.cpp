/*
 * Interprets a parsed macro as a series of small steps, each a handler with a tree node, a result
 * value and an optional work record. When stepping, PushStep stages the steps a handler asks for
 * and MoveStaging puts them on the stack that Step takes from; otherwise PushStep runs each
 * handler at once. Start comes first: it resets the run, collects functions and globals,
 * initialises the globals and calls main. Function bodies can stay text until the run reaches
 * them, and are then read in parts into arenas. Variables live in one list with an index by name
 * number, and a failure sets an error flag that keeps further steps from running.
 */
#include "macro/parsemacro.h"

#include <algorithm>
#include <functional>

#include "macro/parsenode.h"
#include "macro/treebuild.h"
#include <cmath>
#include <cstdint>
#include <exception>

namespace {

// Read anew at each Start, so it has to be set before; while it is null the built-in table stays
// empty.
BuiltinTableFiller g_builtinFiller = nullptr;

// AddParameter passes the id of a tree node here, so these type codes double as node ids.
bool IsValueType(int t) {
  switch (t) {
    case kTypeColor:
    case kTypeDouble:
    case kTypeLine:
    case kTypeObject:
    case kTypePattern:
    case kTypePoint:
    case kTypeSelection:
    case kTypeString: return true;
    default: return false;
  }
}

// The node that stands for a missing child: id 1 ("Error"), no children.
struct ErrorSymbol {
  ErrorSymbol() { node.id = SYM_ERROR; }
  Symbol node{0};
};

// One node for the whole process, made on first use. GetNode returns it in place of null, so a
// handler can read an id without a test.
Symbol* ErrorNode() {
  static ErrorSymbol error;
  return &error.node;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Function tables, work records, variables.

FuncListItem* FuncListType::First(std::uint64_t hash, const AnsiString& lowerName) const {
  // The hash narrows the search and the name comparison settles collisions. Stored names are
  // compared as they are, so the caller passes lower case.
  return first_.Find(hash, [&](const FuncListItem& f) { return f.name == lowerName; });
}

FuncListItem* FuncListType::Find(const AnsiString& lowerName) const {
  return First(FlatIndex<FuncListItem>::Hash(lowerName.str()), lowerName);
}

void FuncListType::Remove(const AnsiString& lowerName) {
  const std::uint64_t hash = FlatIndex<FuncListItem>::Hash(lowerName.str());
  const FuncListItem* gone = First(hash, lowerName);
  if (!gone) return;
  const auto it = std::find_if(items_.begin(), items_.end(), [gone](const auto& item) { return item.get() == gone; });
  // A later entry of the name, if any, becomes the first.
  const auto next = std::find_if(std::next(it), items_.end(), [&](const auto& item) { return item->name == lowerName; });
  // The index has to let go of the entry before the erase below destroys it. With two entries
  // named "f", removing the first makes the index point at the second.
  first_.Replace(hash, [gone](const FuncListItem& f) { return &f == gone; }, next == items_.end() ? nullptr : next->get());
  items_.erase(it);
}

// Entries sit behind unique_ptr, so the addresses kept in the index survive growth of the vector.
// A second entry of the same name is stored but stays hidden from Find until the first is removed.
FuncListItem& FuncListType::Add(FuncListItem item) {
  items_.push_back(std::make_unique<FuncListItem>(std::move(item)));
  FuncListItem* p = items_.back().get();
  const std::uint64_t hash = FlatIndex<FuncListItem>::Hash(p->name.str());
  if (!First(hash, p->name)) first_.Insert(hash, p);
  return *p;
}

void FuncListType::Reserve(std::size_t n) {
  items_.reserve(n);
  first_.Reserve(n);
}

void ParamType::AddValues(int typeCode, int n) {
  for (int i = 0; i < n; ++i) values.push_back(NewValue(typeCode));
}

AnsiString ParamType::GetString(int index) const { return GetArgString(values, index); }

void ParamType::Reset() {
  target.reset();
  type = 0;
  name.str().clear();
  stage = 0;
  args.clear();
  values.clear();
  condition = nullptr;
  stepNode = nullptr;
  targetVar.reset();
  function = nullptr;
}

// Emptied before it goes to the pool: a pooled record must not keep values or variables alive, and
// NewParamType hands it out again as it is.
void RefRelease(ParamType* r) {
  r->Reset();
  ObjectPool<ParamType>::Give(r);
}

ParamTypePtr NewParamType() {
  ParamType* r = ObjectPool<ParamType>::Take();
  return ParamTypePtr(r ? r : new ParamType);
}

// A negative index, one past the end or an empty slot gives empty text and no error.
AnsiString GetArgString(const std::vector<GenericVarPtr>& values, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= values.size() || !values[static_cast<std::size_t>(index)])
    return AnsiString();
  return values[static_cast<std::size_t>(index)]->AsText();
}

// Clears just the values and the node; MakeVariable overwrites the other fields when the record is
// used again. A new field has to be reset in one of the two places.
void RefRelease(VarListItem* v) {
  v->values.clear();
  v->node = nullptr;
  ObjectPool<VarListItem>::Give(v);
}

void SetBuiltinTableFiller(BuiltinTableFiller filler) { g_builtinFiller = filler; }

void RegisterBuiltinFunctions(ParseMacro& program) {
  auto table = std::make_unique<FuncListType>();
  if (g_builtinFiller) g_builtinFiller(*table);
  program.SetBuiltins(std::move(table));
}

AnsiString ParseErrorReport() {
  return AnsiString(ParseErrorMessage()) + "\nLine: " + AnsiString(ParseErrorLine()) + "\nColumn: " +
         AnsiString(ParseErrorColumn());
}

// Walks the tree with its own stack, so a deep tree costs no machine stack. The token texts are
// joined with nothing between them.
AnsiString SymbolTokenText(const Symbol* node) {
  std::string out;
  std::vector<const Symbol*> work;
  if (node) work.push_back(node);
  while (!work.empty()) {
    const Symbol* s = work.back();
    work.pop_back();
    if (s->terminal) {
      out += s->Text();
      continue;
    }
    // Pushed in reverse so that the leftmost child is popped first and the text comes out in
    // source order.
    PushChildrenReversed(s, work);
  }
  return AnsiString(std::move(out));
}

// ---------------------------------------------------------------------------------------------
// Node memory: records numbered in the nodes themselves.

ParseMacro::NodeInfo& ParseMacro::NodeInfoMap::Find(Symbol* s) {
  if (!s->Parent()) {
    // Shared between programs (the stand-in) or not numbered (the root): kept aside.
    auto it = detached_.find(s);
    if (it == detached_.end()) it = detached_.emplace(s, NewRecord()).first;
    return At(it->second);
  }
  const std::size_t i = NewRecord();
  // The note holds the index plus one: record 0 is noted as 1, which leaves 0 free for a node
  // without a record.
  s->SetNote(static_cast<std::uint32_t>(i + 1));
  return At(i);
}

// ---------------------------------------------------------------------------------------------
// Construction and the set-up of a run.

// One reading of a function body: its statements are read a part at a time as the run reaches
// them. A first run gives back each part once it has run, and the records of its nodes; from a
// function's second call on its body is read anew and kept.
struct ParseMacro::LazyBody {
  Symbol* block = nullptr;  // the Block whose statement list this reading fills
  // Index into spans_, which tells where the body lies in the text.
  int span = 0;
  // True for the first run, whose parts are given back; PrepareBody sets it to false for a body
  // that is kept.
  bool transient = true;
  bool ended = false;       // a first run has read its last statement
  std::unique_ptr<BodyParser> parser;  // while statements are left to read
  std::unique_ptr<NodeArena> current;  // first run: the part being run
  std::unique_ptr<NodeArena> pending;  // first run: the arena of the next part's list
  std::unique_ptr<NodeArena> kept;     // kept: every part
  Symbol* head = nullptr;              // first run: the list heading the part being run
};

namespace {
// A body of 600 statements is read as 256, 256 and 88.
constexpr std::size_t kPartStatements = 256;  // statements read at a time
}  // namespace

ParseMacro::ParseMacro(int flags, AnsiString text, std::shared_ptr<MacroGraphicsInterface> g,
                       std::shared_ptr<MacroSystemInterface> s,
                       std::shared_ptr<MacroRunCommandInterface> rc)
    : flags_(flags) {
  // Bit 1 selects the outline: each stub is an empty statement list whose parent is the Block and
  // whose grandparent is the function declaration. Without the bit the whole text is parsed here.
  if (flags & 1) {
    // Function bodies stay text until they run.
    text_ = std::move(text.str());
    std::vector<LazyStub> stubs;
    root_ = ParseMacroOutline(text_, spans_, stubs);
    treeArena_ = &Symbol::ArenaOf(root_.get());
    for (const LazyStub& stub : stubs) {
      Symbol* block = stub.stub->Parent();
      Symbol* decl = block ? block->Parent() : nullptr;
      if (!decl) continue;
      auto body = std::make_unique<LazyBody>();
      body->block = block;
      body->span = stub.span;
      // The map holds a plain pointer; lazyBodies_ owns the record, and moving its unique_ptr
      // leaves the address as it is.
      lazyLists_[stub.stub] = body.get();
      lazyBodies_.push_back(std::move(body));
      lazyFunctions_[decl].span = stub.span;
    }
  } else {
    root_ = ParseMacroText(text, false);
  }
  graphics = std::move(g);
  system = std::move(s);
  runCommand = std::move(rc);
}

ParseMacro::~ParseMacro() {
  // Steps and variables hold values only; drop them before the tree they point into.
  stack_.reset();
  staging_.reset();
  byAtom_.clear();
  variables_.clear();
  returnValue_.reset();
}

// ---------------------------------------------------------------------------------------------
// Function bodies read as they run.

void ParseMacro::ReleaseRecords(Symbol* head, Symbol* stop) {
  // Has to run while the nodes still exist, so before their arena is given back. The list that
  // begins the next part hangs below the last list of this one; passing it as stop keeps it and
  // what lies under it.
  std::vector<Symbol*> work{head};
  while (!work.empty()) {
    Symbol* s = work.back();
    work.pop_back();
    nodeInfo_.Release(s);
    for (Symbol* c = s->FirstChild(); c; c = c->NextSibling())
      if (c != stop) work.push_back(c);
  }
}

std::unique_ptr<NodeArena> ParseMacro::TakePartArena() {
  if (spareArenas_.empty()) return std::make_unique<NodeArena>();
  std::unique_ptr<NodeArena> arena = std::move(spareArenas_.back());
  spareArenas_.pop_back();
  return arena;
}

// Leaves the caller's pointer null whether the arena is kept or freed. With two spares already at
// hand, a third is destroyed.
void ParseMacro::GiveBackPartArena(std::unique_ptr<NodeArena>& arena) {
  if (!arena) return;
  // A part and the list after it are read at a time: a few arenas serve every part.
  if (spareArenas_.size() < 2) {
    arena->Clear();
    spareArenas_.push_back(std::move(arena));
  }
  arena.reset();
}

// Called with a statement list that may stand for unread text. True means the list now has
// statements. False means there is nothing to run in it: it was not waiting to be read, the body
// is empty or finished, or the parser failed, in which case the error flag is set as well.
bool ParseMacro::Materialize(Symbol* list) {
  auto it = lazyLists_.find(list);
  if (it == lazyLists_.end()) return false;
  LazyBody& b = *it->second;
  // Each list is read once. The reference b stays valid, since the map held only a pointer to the
  // record.
  lazyLists_.erase(it);
  // Child 1 of a Block is its statement list, between the two braces.
  Symbol* const middle = Symbol::GetChild(b.block, 1);
  if (b.ended) {
    // The end of a first run: every statement has run. The Block keeps an empty list.
    ReleaseRecords(b.head, nullptr);
    // The replacement comes from the arena of the whole tree, because the arena of the part is
    // given back on the next line.
    Symbol::ReplaceChild(b.block, middle, Symbol::NewNode(*treeArena_, SYM_STM_LIST, list->line));
    GiveBackPartArena(b.current);
    b.head = nullptr;
    return false;
  }
  if (b.transient) {
    if (b.head) {
      // The part before has run: its nodes go, the Block now begins with this list.
      ReleaseRecords(b.head, list);
      Symbol::ReplaceChild(b.block, middle, list);
      GiveBackPartArena(b.current);
      // The list being filled was made in the pending arena, so that arena now becomes the current
      // one and takes the statements too.
      b.current = std::move(b.pending);
    } else {
      b.current = TakePartArena();
    }
  } else if (!b.kept) {
    b.kept = std::make_unique<NodeArena>();
  }
  NodeArena& arena = b.transient ? *b.current : *b.kept;
  // Kept between calls, so that each part goes on where the one before stopped.
  if (!b.parser) b.parser = std::make_unique<BodyParser>(text_, spans_[static_cast<std::size_t>(b.span)]);
  const int line = spans_[static_cast<std::size_t>(b.span)].listLine;
  Symbol* at = list;
  Symbol* filled = nullptr;
  // Called by Read for each statement. The first goes into the list itself, each later one into a
  // new list under the one before, so s1, s2, s3 become list(s1, list(s2, list(s3))).
  const std::function<void(ParseNode*)> build = [&](ParseNode* statement) {
    if (filled) at = Symbol::AddChild(arena, filled, SYM_STM_LIST, "", line, true);
    BuildStatementItem(statement, at, arena);
    filled = at;
  };
  const bool ended = b.parser->Read(kPartStatements, build);
  if (b.parser->Failed()) {
    Error(nullptr, AnsiString(b.parser->Message()));
    return false;
  }
  if (ended) b.parser.reset();
  if (!filled) {
    // An empty body: the list stays empty.
    b.ended = true;
    if (b.transient) GiveBackPartArena(b.current);
    return false;
  }
  if (ended) {
    Symbol* last = Symbol::AddChild(arena, filled, SYM_STM_LIST, "", line, true);
    if (b.transient) {
      b.ended = true;
      // Reaching this empty list tells a first run that its last statement is done, and the ended
      // branch above cleans up. In a kept body the closing list is not registered and simply stays
      // empty.
      lazyLists_[last] = &b;
    }
  } else {
    if (b.transient) b.pending = TakePartArena();
    // In a first run the next list must not lie in the current arena, which is given back as soon
    // as that list is reached.
    Symbol* next = Symbol::AddChild(b.transient ? *b.pending : arena, filled, SYM_STM_LIST, "", line, true);
    lazyLists_[next] = &b;
  }
  // Remembered so that the next call knows which nodes to release.
  if (b.transient) b.head = list;
  return true;
}

// Reads what is left of a kept body, following child 1 from list to list. False for a first run,
// whose parts are never all in memory together, and after a reading error.
bool ParseMacro::MaterializeRest(Symbol* list) {
  for (Symbol* x = list; x && x->id == SYM_STM_LIST;) {
    if (!x->HasChildren()) {
      auto it = lazyLists_.find(x);
      if (it == lazyLists_.end()) return true;
      if (it->second->transient) return false;
      // Without an error, false means that the body is empty, and then nothing is missing.
      if (!Materialize(x)) return !errorFlag_;
    }
    x = Symbol::GetChild(x, 1);
  }
  return true;
}

void ParseMacro::PrepareBody(Symbol* funcDecl) {
  if (lazyFunctions_.empty() || !funcDecl) return;
  auto it = lazyFunctions_.find(funcDecl);
  if (it == lazyFunctions_.end()) return;
  LazyFunction& f = it->second;
  // The first call counts 1 and leaves the outline's Block in place; the second counts 2 and
  // builds the kept Block; later calls stop at the kept flag.
  if (++f.uses < 2 || f.kept) return;
  f.kept = true;
  Symbol* old = nullptr;
  for (Symbol* c = funcDecl->FirstChild(); c; c = c->NextSibling())
    if (c->id == SYM_BLOCK) old = c;
  if (!old) return;
  // A first run may still be under way (a recursive call): it keeps its own Block.
  auto body = std::make_unique<LazyBody>();
  body->transient = false;
  body->span = f.span;
  body->kept = std::make_unique<NodeArena>();
  NodeArena& arena = *body->kept;
  const int line = spans_[static_cast<std::size_t>(f.span)].listLine;
  // Built by hand in the shape Materialize relies on: brace, statement list, brace, with the list
  // as child 1.
  Symbol* block = Symbol::NewNode(arena, SYM_BLOCK, line);
  Symbol::AddChild(arena, block, SYM_LBRACE, "{", line, true);
  Symbol* stub = Symbol::AddChild(arena, block, SYM_STM_LIST, "", line, true);
  Symbol::AddChild(arena, block, SYM_RBRACE, "}", line, true);
  Symbol::ReplaceChild(funcDecl, old, block);
  body->block = block;
  lazyLists_[stub] = body.get();
  lazyBodies_.push_back(std::move(body));
}

// When stepping, this does not return until main has ended or an error stopped the run. Exceptions
// become the error text, so the caller checks the error flag afterwards.
void ParseMacro::Start() {
  stackBase_ = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  stepping_ = (flags_ & 2) != 0;
  errorFlag_ = false;
  errorText_ = AnsiString();
  returning_ = false;
  nesting_ = 0;
  steps_ = 0;
  stack_ = std::make_unique<MacroFuncStackType>();
  staging_ = std::make_unique<MacroFuncStackType>();
  userFunctions_ = std::make_unique<FuncListType>();
  userFunctions_->Reserve(spans_.size());
  ++run_;
  RegisterBuiltinFunctions(*this);
  if (!builtins_) builtins_ = std::make_unique<FuncListType>();
  blockDepth_ = 0;
  callDepth_ = 0;
  ++varEpoch_;
  // Variables left deeper than the globals by an earlier run break the depth order.
  depthsSorted_ = std::all_of(variables_.begin(), variables_.end(),
                              [](const VarListItemPtr& v) { return v->blockDepth == 0; });

  try {
    // Collected before anything runs, so a function can be called above the place where it is
    // declared.
    CollectDeclarations(root_.get());
    if (errorFlag_) return;
    // Globals are declared and initialised before "main" runs, as local declarations are.
    for (Symbol* decl : globals_) DeclareGlobals(decl);
    globals_.clear();
    if (stepping_) {
      // The declarations are still staged at this point; without the move Step would find an empty
      // stack and stop at once.
      MoveStaging();
      while (Step()) {
      }
    }
    if (errorFlag_) return;
    // While this flag is set PushStep drops everything but DoLeaveFunction, so a leftover true
    // would swallow the call of main.
    returning_ = false;
    CallFunction("main");
    if (stepping_) {
      while (Step()) {
      }
    }
  } catch (const std::exception& e) {
    Error(nullptr, e.what());
  }
}

void ParseMacro::CallFunction(const AnsiString& name) {
  GenericVarPtr v = NewTextValue(name);
  PushStep(DoEnterFunction, nullptr, v);
  CallByName(name, v);
  if (stepping_) MoveStaging();
  PushStep(DoLeaveFunction, nullptr, v);
}

void ParseMacro::DeclareGlobals(Symbol* varDecl) {
  // The declaration runs as a local one does, at block depth 0 and call depth 0.
  PushStep(DoVarDecl, varDecl, NewValue(kTypeDouble));
}

void ParseMacro::AddParameter(Symbol* param, std::vector<ParamDefType>& params) {
  if (!param || param->id != SYM_PARAM) return;
  // Child 1 is the name, and the first child of child 0 carries the type code as its id. After a
  // wrong type the entry is still added, but the error flag already stops the run.
  AnsiString name = GetSymbolText(GetNode(param, 1));
  int type = GetNode(param, 0, 0)->id;
  if (!IsValueType(type)) Error(param, "Invalid parameter type");
  params.push_back(ParamDefType{type, name});
}

// ---------------------------------------------------------------------------------------------
// Scheduling and running steps.

void ParseMacro::RunHandler(StepHandler handler, Symbol* node, const GenericVarPtr& result,
                            const ParamTypePtr& work) {
  // Without stepping, handlers run inside one another through PushStep. Saving the outer node lets
  // an error quote the innermost step and the outer step continue with its own node.
  Symbol* outer = stepNode_;
  const int nesting = nesting_;
  stepNode_ = node;
  try {
    handler(*this, node, result, work);
  } catch (const std::exception& e) {
    // Conversion errors and "Typing Error" end the run with their text, quoting the step
    // (or the step run at once in its place) that raised them.
    nesting_ = nesting;
    Error(stepNode_, *e.what() ? e.what() : "Unknown error");
  } catch (...) {
    nesting_ = nesting;
    Error(stepNode_, "Unknown error");
  }
  stepNode_ = outer;
}

void ParseMacro::PushStep(StepHandler handler, Symbol* node, const GenericVarPtr& result,
                          const ParamTypePtr& work) {
  if (errorFlag_ || !handler) return;
  // After a return the remaining steps are dropped until DoLeaveFunction comes; it receives the
  // return value and ends the returning state.
  if (returning_) {
    if (handler != DoLeaveFunction) return;
    if (returnValue_ && result) result->Copy(*returnValue_);
    returning_ = false;
  }
  if (stepping_) {
    // Nothing has run when this returns: the result is filled in by a later Step. In direct mode
    // below, the result is ready on return.
    staging_->push_back(FuncStackItem{node, result, handler, work});
  } else if (nesting_ >= kMaxDirectNesting) {
    Error(node, "Expression too deeply nested");
  } else {
    ++nesting_;
    RunHandler(handler, node, result, work);
    --nesting_;
  }
}

void ParseMacro::MoveStaging() {
  MacroFuncStackType& staging = *staging_;
  MacroFuncStackType& stack = *stack_;
  // Reversed so that the step staged first runs first. A, B, C are pushed as C, B, A; A is taken
  // next, and whatever A stages lands above B and runs before it.
  for (std::size_t i = staging.size(); i-- > 0;) stack.push_back(std::move(staging[i]));
  staging.clear();
}

// Runs at most one step. A step that fails still returns true; the next call sees the error flag
// and returns false.
bool ParseMacro::Step() {
  if (errorFlag_ || !stack_ || stack_->empty()) return false;
  // Compiled code measures the machine stack from the outermost step on.
  if (nestedRuns_ == 0) stackBase_ = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  // Zero means no limit. With a limit of 3, three steps run and the fourth call ends the run with
  // the error.
  if (stepLimit != 0 && ++steps_ > stepLimit) {
    Error(stack_->back().node, "Step limit reached");
    return false;
  }
  if (stopFlag && stopFlag->load(std::memory_order_relaxed)) {
    Error(nullptr, "User Cancel");
    return false;
  }
  // Taken off the stack before it runs, so the handler is free to change the stack.
  FuncStackItem item = std::move(stack_->back());
  stack_->pop_back();
  // During a return the popped steps are discarded, one per call, until DoLeaveFunction turns up.
  if (!returning_) {
    RunHandler(item.handler, item.node, item.result, item.work);
  } else if (item.handler == DoLeaveFunction) {
    RunHandler(item.handler, item.node, item.result, item.work);
    // Copied after the handler, so the return value replaces whatever the handler left in the
    // result.
    if (returnValue_ && item.result) item.result->Copy(*returnValue_);
    returning_ = false;
  }
  MoveStaging();
  return true;
}

void ParseMacro::PopStep(bool) {
  // Records are held by value: popping frees the step; a caller that keeps it copies it first.
  if (stack_ && !stack_->empty()) stack_->pop_back();
}

// Does not throw: the caller has to return by itself. A later error overwrites the text of an
// earlier one. A cancelled run reads "Macro Parsing Error: User Cancel".
void ParseMacro::Error(Symbol* node, const AnsiString& message) {
  errorFlag_ = true;
  // Without a node (the user's cancel) the message follows on the same line: the line is never
  // left without it.
  AnsiString text = node ? AnsiString("Error on code: ") + SymbolToSource(node, kMaxQuotedSource) + "\n"
                         : AnsiString("Macro Parsing Error: ");
  text += message.IsEmpty() ? AnsiString("Unknown error") : message;
  errorText_ = text;
}

Symbol* ParseMacro::GetNode(Symbol* node, int i, int j, int k) {
  Symbol* errorNode = ErrorNode();
  if (errorFlag_) return errorNode;
  Symbol* a = Symbol::GetChild(node, i);
  if (a && j == -1) return a;
  if (a) {
    Symbol* b = Symbol::GetChild(a, j);
    if (b && k == -1) return b;
    if (b) {
      Symbol* c = Symbol::GetChild(b, k);
      if (c) return c;
    }
  }
  // A run that fails carries a message.
  Error(node && node != errorNode ? node : nullptr, "Incomplete code: a part of it is missing");
  return errorNode;
}

// ---------------------------------------------------------------------------------------------
// Names, variables and scopes.

int ParseMacro::AtomOf(const AnsiString& name) {
  // Upper case makes names equal whatever their case: "Count" and "COUNT" share a number.
  std::string key = name.UpperCase().str();
  auto it = atoms_.find(key);
  if (it != atoms_.end()) return it->second;
  // Numbers run from 0 without gaps, so they can index the vector byAtom_.
  int atom = static_cast<int>(atoms_.size());
  atoms_.emplace(std::move(key), atom);
  return atom;
}

// Adds nothing for an unknown name; the -1 makes the variable lookup return empty.
int ParseMacro::FindAtom(const AnsiString& name) const {
  auto it = atoms_.find(name.UpperCase().str());
  return it == atoms_.end() ? -1 : it->second;
}

int ParseMacro::NodeAtom(Symbol* nameNode) {
  NodeInfo& info = nodeInfo_.Get(nameNode);
  // Stored in the record of the node, so the name is converted and looked up once while that
  // record lasts.
  if (info.atom < 0) info.atom = AtomOf(GetSymbolText(nameNode));
  return info.atom;
}

void ParseMacro::DeclareVariable(int typeCode, Symbol* node, const AnsiString& name, int count,
                                 const GenericVarPtr& initial) {
  DeclareVariableAtom(typeCode, node, name, AtomOf(name), count, initial);
}

void ParseMacro::DeclareVariableAtom(int typeCode, Symbol* node, const AnsiString& name, int atom,
                                     int count, const GenericVarPtr& initial) {
  const std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
  // Counted before anything is made, so a refused declaration leaves no variable behind.
  if (!ReserveElements(n, node)) return;
  VarListItemPtr v = MakeVariable(typeCode, node, name, atom);
  // Each element gets a clone of its own, so writing one does not change the others. A count of
  // zero or less gives a variable without elements.
  for (int i = 0; i < count; ++i) v->values.push_back(initial ? initial->Clone() : NewValue(typeCode));
  AddVariable(std::move(v));
}

VarListItemPtr ParseMacro::MakeVariable(int typeCode, Symbol* node, const AnsiString& name, int atom) {
  VarListItem* raw = ObjectPool<VarListItem>::Take();
  VarListItemPtr v(raw ? raw : new VarListItem);
  v->type = typeCode;
  v->name = name;
  v->node = node;
  v->blockDepth = blockDepth_;
  v->callDepth = callDepth_;
  v->atom = atom;
  return v;
}

void ParseMacro::AddVariable(VarListItemPtr v) {
  // Removal can pop from the end only while depths never fall along the list. Depths 0, 1, 2
  // followed by 1 break that.
  if (!variables_.empty() && variables_.back()->blockDepth > blockDepth_) depthsSorted_ = false;
  if (v->atom >= 0) {
    const auto atom = static_cast<std::size_t>(v->atom);
    if (atom >= byAtom_.size()) byAtom_.resize(atom + 1);
    // The index holds plain pointers and variables_ owns the records, so Unindex has to run before
    // a record is dropped.
    byAtom_[atom].push_back(v.get());
  }
  variables_.push_back(std::move(v));
  ++varEpoch_;
}

void ParseMacro::DeclareParameter(int typeCode, Symbol* node, const AnsiString& name, int atom,
                                  GenericVarPtr value) {
  if (!ReserveElements(1, node)) return;
  VarListItemPtr v = MakeVariable(typeCode, node, name, atom);
  // The value passed in becomes the element itself, without a clone.
  v->values.push_back(std::move(value));
  AddVariable(std::move(v));
}

// Searches from the newest variable of the name back to the oldest. Visible are those of the
// current call and those of call depth 0; in a function that calls itself, the variables of the
// outer call are skipped. Outside a call just the globals match.
VarListItem* ParseMacro::FindVariableRaw(int atom) const {
  if (atom < 0 || static_cast<std::size_t>(atom) >= byAtom_.size()) return nullptr;
  const int current = callNames_.empty() ? -1 : callNames_.back().callDepth;
  const std::vector<VarListItem*>& named = byAtom_[static_cast<std::size_t>(atom)];
  for (auto it = named.rbegin(); it != named.rend(); ++it) {
    VarListItem* v = *it;
    if (v->callDepth == current || v->callDepth == 0) return v;
  }
  return nullptr;
}

VarListItemPtr ParseMacro::FindVariableAtom(int atom) const { return VarListItemPtr(FindVariableRaw(atom)); }

VarListItemPtr ParseMacro::FindVariable(const AnsiString& name) { return FindVariableAtom(FindAtom(name)); }

VarListItemPtr ParseMacro::FindVariableOfNode(Symbol* node) {
  // A value node has the name as its first child; in other nodes it lies one level deeper.
  Symbol* nameNode = node && node->id == SYM_VALUE ? Symbol::GetChild(node, 0)
                                                   : Symbol::GetChild(Symbol::GetChild(node, 0), 0);
  if (!nameNode) return VarListItemPtr();
  return FindVariableAtom(NodeAtom(nameNode));
}

int ParseMacro::VariableType(Symbol* node) {
  VarListItemPtr v = FindVariableOfNode(node);
  if (!v || v->values.empty()) return 0;
  // Taken from the first element, not from the declared type; 0 stands for no variable or no
  // elements.
  return v->values[0]->type;
}

GenericVarPtr ParseMacro::ElementOf(VarListItem& v, const AnsiString& name, double index, Symbol* node) {
  // Cut toward zero: 2.9 becomes 2 and -0.5 becomes 0; NaN counts as 0. The range is checked while
  // the index is still a double, since converting one that does not fit is undefined.
  index = std::isnan(index) ? 0 : std::trunc(index);
  if (v.values.empty()) {
    if (node) Error(node, "Variable " + name + " has no elements");
    return GenericVarPtr();
  }
  if (index < 0) {
    if (node) Error(node, "Negative index " + MacroNumberText(index) + " of variable " + name);
    return GenericVarPtr();
  }
  if (index >= kMaxArrayElements) {
    if (node) Error(node, "Index " + MacroNumberText(index) + " of variable " + name + " is too large");
    return GenericVarPtr();
  }
  std::size_t i = static_cast<std::size_t>(index);
  if (i >= v.values.size()) {
    // An index past the end makes the array grow, for a read as well. With 3 elements, index 5
    // reserves 5 + 1 - 3 = 3 more. This limit sets the error even when node is null, unlike the
    // checks above.
    if (!ReserveElements(i + 1 - v.values.size(), node)) return GenericVarPtr();
    int type = v.values[0]->type;
    // Grown by at least half again: an array written element after element past its end is
    // copied a bounded number of times over.
    if (v.values.capacity() <= i) v.values.reserve(std::max(i + 1, v.values.capacity() + v.values.capacity() / 2));
    while (v.values.size() <= i) v.values.push_back(NewValue(type));
  }
  return v.values[i];
}

GenericVarPtr ParseMacro::GetArrayElement(const AnsiString& name, int index, Symbol* node) {
  VarListItemPtr v = FindVariable(name);
  if (!v) {
    if (node) Error(node, "Variable " + name + " not found");
    return GenericVarPtr();
  }
  return ElementOf(*v, name, index, node);
}

GenericVarPtr ParseMacro::ElementByAtom(int atom, Symbol* nameNode, int index, Symbol* node) {
  VarListItemPtr v = FindVariableAtom(atom);
  if (!v) {
    Error(node, "Variable " + GetSymbolText(nameNode) + " not found");
    return GenericVarPtr();
  }
  // The common case of a plain variable, answered without building the name text.
  if (index == 0 && !v->values.empty()) return v->values[0];
  return ElementOf(*v, GetSymbolText(nameNode), index, node);
}

bool ParseMacro::ReserveElements(std::size_t n, Symbol* node) {
  // One budget for the elements of all variables together. With a limit of 1000 and 990 in use, 10
  // more fit and 11 are refused, leaving the count as it was.
  if (elements_ + n > maxElements) {
    // A file must not take all memory, also with many arrays each within its own limit.
    Error(node, "Too many variable elements: more than " + AnsiString(std::to_string(maxElements)) + " in all");
    return false;
  }
  elements_ += n;
  return true;
}

// Removes the variables of the current depth, so it has to be called while blockDepth_ still names
// the scope that ends.
void ParseMacro::RemoveScopeVariables() {
  int depth = blockDepth_;
  std::size_t before = variables_.size();
  if (depthsSorted_) {
    // In sorted order the scope's variables lie together at the end, and the rest of the list need
    // not be searched.
    while (!variables_.empty() && variables_.back()->blockDepth == depth) {
      ReleaseElements(*variables_.back());
      Unindex(*variables_.back());
      variables_.pop_back();
    }
  } else {
    variables_.erase(std::remove_if(variables_.begin(), variables_.end(),
                                    [this, depth](const VarListItemPtr& v) {
                                      if (v->blockDepth != depth) return false;
                                      ReleaseElements(*v);
                                      Unindex(*v);
                                      return true;
                                    }),
                     variables_.end());
  }
  if (variables_.size() != before) ++varEpoch_;
}

void ParseMacro::Unindex(const VarListItem& v) {
  if (v.atom < 0 || static_cast<std::size_t>(v.atom) >= byAtom_.size()) return;
  std::vector<VarListItem*>& named = byAtom_[static_cast<std::size_t>(v.atom)];
  // Mostly the newest of its name.
  for (auto it = named.rbegin(); it != named.rend(); ++it)
    if (*it == &v) {
      // A reverse iterator's base lies one place after its element, so the next one's base is the
      // element itself. In a, b, c with it at c, the base of the next is c.
      named.erase(std::next(it).base());
      return;
    }
}

// ---------------------------------------------------------------------------------------------
// Functions.

FuncListItem* ParseMacro::FindFunction(const AnsiString& name, Symbol* node) {
  AnsiString lower = name.LowerCase();
  // Built-ins come first, so a user function of the same name is not found here. A null node makes
  // the search silent.
  FuncListItem* f = builtins_ ? builtins_->Find(lower) : nullptr;
  if (!f && userFunctions_) f = userFunctions_->Find(lower);
  if (!f && node) Error(node, "Function " + name + " not found");
  return f;
}

bool ParseMacro::IsBuiltin(const AnsiString& name) const {
  return builtins_ && builtins_->Find(name.LowerCase()) != nullptr;
}

// Does not go into a function or a variable declaration once found, so locals are not taken for
// globals. Source order is kept, and the globals are initialised in that order.
void ParseMacro::CollectDeclarations(Symbol* root) {
  std::vector<Symbol*> work;
  if (root) work.push_back(root);
  while (!work.empty() && !errorFlag_) {
    Symbol* s = work.back();
    work.pop_back();
    if (s->terminal) continue;
    if (s->id == SYM_FUNC_DECL) {
      RegisterUserFunction(s);
    } else if (s->id == SYM_VAR_DECL) {
      globals_.push_back(s);
    } else {
      PushChildrenReversed(s, work);
    }
  }
}

void ParseMacro::RegisterUserFunction(Symbol* funcDecl) {
  Symbol* funcId = GetNode(funcDecl, 0);
  // The name is the second child when there are two or more, otherwise the only one.
  Symbol* id = Symbol::ChildCount(funcId) >= 2 ? GetNode(funcId, 1) : GetNode(funcId, 0);
  AnsiString name = GetSymbolText(id).LowerCase();
  // A later declaration of the same name replaces the earlier one.
  userFunctions_->Remove(name);
  FuncListItem item;
  item.strict = true;
  item.name = name;
  item.body = funcDecl;
  // Child 2 of each list holds the rest. For a, b, c the loop adds a and b, and the last child 2
  // is the plain parameter c, added after the loop. A single parameter skips the loop.
  Symbol* p = Symbol::GetChild(funcDecl, 2);
  while (p && p->id == SYM_PARAM_LIST) {
    AddParameter(GetNode(p, 0), item.parameters);
    p = Symbol::GetChild(p, 2);
  }
  if (p && p->id == SYM_PARAM) AddParameter(p, item.parameters);
  userFunctions_->Add(std::move(item));
}

void ParseMacro::CallByName(const AnsiString& name, const GenericVarPtr& result) {
  FuncListItem* f = userFunctions_ ? userFunctions_->Find(name.LowerCase()) : nullptr;
  // A name without a user function pushes nothing and sets no error, so the result keeps what it
  // held.
  if (f && f->body) PushStep(DoFunctionStart, f->body, result);
}

GenericVarPtr ParseMacro::PushValue(const ParamTypePtr& r, int typeCode) {
  GenericVarPtr v = NewValue(typeCode);
  // The record and the caller share the value: a step that writes to it fills the argument in
  // place.
  r->values.push_back(v);
  return v;
}

void ParseMacro::EvaluateArgument(const ParamTypePtr& r, int index, int typeCode) {
  // The slot is added before the evaluation, so values stay in the order of the calls. When
  // stepping, it is filled only once the pushed step has run, so a handler has to read it at a
  // later stage.
  GenericVarPtr v = PushValue(r, typeCode);
  Symbol* arg = index >= 0 && static_cast<std::size_t>(index) < r->args.size() ? r->args[static_cast<std::size_t>(index)]
                                                                             : nullptr;
  if (!arg) {
    Error(nullptr, "Wrong number of parameters");
    return;
  }
  PushStep(EvalExpressionStep, arg, v);
}
