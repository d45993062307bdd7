/*
 * Passes each step of an editor command to the handler assigned for it and lays out the order of
 * those steps. Create runs first: it fires OnCreate, and Init then turns Flow into the list of
 * state codes in FSteps. After that, step calls hand the handlers the command's three selection
 * records and its error flag by reference, so what one handler changes is seen by the next. The
 * numbered forms (MovingN, InputN and so on) only choose among the four sets of step methods.
 * CleanUp ends the use of the objects given to OwnObject.
 */
#include "core/function.h"

#include "model/object.h"

AnsiString FuncStateName(int state) {
  // The position in this table is the FuncState value, for example 13 gives "Selection Two". A new
  // state needs its name at the same position and a higher limit in the test below.
  static const char* const names[] = {"",           "Error",       "Selection One", "Start",
                                      "Moving One", "Input One",   "Moving Two",    "Input Two",
                                      "Moving Three", "Input Three", "Moving Four", "Input Four",
                                      "Done",       "Selection Two", "Selection Three"};
  if (state < 0 || state > 14) return AnsiString();
  return AnsiString(names[state]);
}

TFunction::TFunction(const AnsiString& name) : Name(name) {}

TFunction::~TFunction() = default;

// The handler runs first, while the owned objects still exist. The list is emptied before the
// deletions, so a second CleanUp finds nothing to delete again.
void TFunction::CleanUp() {
  if (OnCleanUp) OnCleanUp(this, FError);
  if (FOwnedObjects) {
    std::vector<ObjectClass*> objects;
    objects.swap(*FOwnedObjects);
    for (ObjectClass* object : objects) delete object;
  }
}

// FError is cleared before the handler runs, so an error left by an earlier run does not carry
// over, while one raised by OnStart stays.
void TFunction::Start() {
  FError = false;
  if (OnStart) OnStart(this, FError);
}

void TFunction::Done() {
  if (OnDone) OnDone(this, FSelOne, FSelTwo, FSelThree, FError);
}

// OnCreate must come before Init: a Flow chosen in the handler is then the one the step list is
// built from.
void TFunction::Create() {
  if (OnCreate) OnCreate(this);
  Init();
}

void TFunction::Error() {
  if (OnError) OnError(this, FSelOne, FSelTwo, FSelThree, FError);
}

void TFunction::SelOne() {
  if (OnSelOne) OnSelOne(this, FSelOne, FError);
}
void TFunction::SelTwo() {
  if (OnSelTwo) OnSelTwo(this, FSelOne, FSelTwo, FError);
}
void TFunction::SelThree() {
  if (OnSelThree) OnSelThree(this, FSelOne, FSelTwo, FSelThree, FError);
}

void TFunction::Mouse(const TMyMouseEvent& event, double x, double y) {
  // The handler gets this call's own copies of x and y.
  if (event) event(this, x, y, FSelOne, FSelTwo, FSelThree, FError);
}

// True means that a handler was there to take the value, not that it accepted it; a refusal shows
// in FError.
bool TFunction::Single(const TSingleEvent& event, double value) {
  if (!event) return false;
  event(this, value, FSelOne, FSelTwo, FSelThree, FError);
  return true;
}

// The handler gets a reference to this call's own copy of key, so a changed key does not reach the
// caller; processed does.
void TFunction::Accel(const TMyAccel& event, char key, bool& processed) {
  if (event) event(this, key, processed, FError);
}

void TFunction::MovingOne(double x, double y) { Mouse(OnMovingOne, x, y); }
void TFunction::InputOne(double x, double y) { Mouse(OnInputOne, x, y); }
void TFunction::TypedInputOne(double x, double y) { Mouse(OnTypedInputOne, x, y); }
bool TFunction::SingleInputOne(double value) { return Single(OnSingleInputOne, value); }
void TFunction::AccelOne(char key, bool& processed) { Accel(OnAccelOne, key, processed); }
void TFunction::MovingTwo(double x, double y) { Mouse(OnMovingTwo, x, y); }
void TFunction::InputTwo(double x, double y) { Mouse(OnInputTwo, x, y); }
void TFunction::TypedInputTwo(double x, double y) { Mouse(OnTypedInputTwo, x, y); }
bool TFunction::SingleInputTwo(double value) { return Single(OnSingleInputTwo, value); }
void TFunction::AccelTwo(char key, bool& processed) { Accel(OnAccelTwo, key, processed); }
void TFunction::MovingThree(double x, double y) { Mouse(OnMovingThree, x, y); }
void TFunction::InputThree(double x, double y) { Mouse(OnInputThree, x, y); }
void TFunction::TypedInputThree(double x, double y) { Mouse(OnTypedInputThree, x, y); }
bool TFunction::SingleInputThree(double value) { return Single(OnSingleInputThree, value); }
void TFunction::AccelThree(char key, bool& processed) { Accel(OnAccelThree, key, processed); }
void TFunction::MovingFour(double x, double y) { Mouse(OnMovingFour, x, y); }
void TFunction::InputFour(double x, double y) { Mouse(OnInputFour, x, y); }
void TFunction::TypedInputFour(double x, double y) { Mouse(OnTypedInputFour, x, y); }
bool TFunction::SingleInputFour(double value) { return Single(OnSingleInputFour, value); }
void TFunction::AccelFour(char key, bool& processed) { Accel(OnAccelFour, key, processed); }

// Step numbers outside 1 to 4 are ignored here and in the other numbered forms; those that return
// a bool give false.
void TFunction::MovingN(int n, double x, double y) {
  switch (n) {
    case 1: MovingOne(x, y); break;
    case 2: MovingTwo(x, y); break;
    case 3: MovingThree(x, y); break;
    case 4: MovingFour(x, y); break;
    default: break;
  }
}
void TFunction::InputN(int n, double x, double y) {
  switch (n) {
    case 1: InputOne(x, y); break;
    case 2: InputTwo(x, y); break;
    case 3: InputThree(x, y); break;
    case 4: InputFour(x, y); break;
    default: break;
  }
}
void TFunction::TypedInputN(int n, double x, double y) {
  switch (n) {
    case 1: TypedInputOne(x, y); break;
    case 2: TypedInputTwo(x, y); break;
    case 3: TypedInputThree(x, y); break;
    case 4: TypedInputFour(x, y); break;
    default: break;
  }
}
bool TFunction::SingleInputN(int n, double value) {
  switch (n) {
    case 1: return SingleInputOne(value);
    case 2: return SingleInputTwo(value);
    case 3: return SingleInputThree(value);
    case 4: return SingleInputFour(value);
    default: return false;
  }
}
void TFunction::AccelN(int n, char key, bool& processed) {
  switch (n) {
    case 1: AccelOne(key, processed); break;
    case 2: AccelTwo(key, processed); break;
    case 3: AccelThree(key, processed); break;
    case 4: AccelFour(key, processed); break;
    default: break;
  }
}
// Tells whether typed input has a handler of its own, since TypedInputN gives no sign when nothing
// was fired.
bool TFunction::HasTypedInputN(int n) const {
  switch (n) {
    case 1: return static_cast<bool>(OnTypedInputOne);
    case 2: return static_cast<bool>(OnTypedInputTwo);
    case 3: return static_cast<bool>(OnTypedInputThree);
    case 4: return static_cast<bool>(OnTypedInputFour);
    default: return false;
  }
}

// Writes without a bounds check, so a list may hold at most the 10 entries of FSteps; the longest
// here has 9. Entries after the list keep their old values, so a reader has to go by the closing
// 12 (StateDone) and not by the array's end.
void TFunction::Steps(std::initializer_list<int> steps) {
  int i = 0;
  for (int s : steps) FSteps[i++] = s;
}

void TFunction::done() { Steps({12}); }
void TFunction::move() { Steps({4, 12}); }
void TFunction::move_move() { Steps({4, 6, 12}); }
void TFunction::move_move_move() { Steps({4, 6, 8, 12}); }
void TFunction::move_move_move_move() { Steps({4, 6, 8, 10, 12}); }
void TFunction::sel() { Steps({2, 12}); }
void TFunction::sel_move() { Steps({2, 4, 12}); }
void TFunction::sel_move_move() { Steps({2, 4, 6, 12}); }
void TFunction::sel_move_move_move() { Steps({2, 4, 6, 8, 12}); }
void TFunction::sel_sel() { Steps({2, 13, 12}); }
void TFunction::sel_sel_sel() { Steps({2, 13, 14, 12}); }
// Three rounds, each closed by 12: select and move one, then moving two and moving one, then
// moving three and moving four. A 12 is therefore not the end of the list in this flow.
void TFunction::sel_move_expand_resize() { Steps({2, 4, 12, 6, 4, 12, 8, 10, 12}); }

// Readies the command for a new run. FError and the three selection records are not touched here;
// Start clears the error. Flow fDone, like a value without a case, gives the list that holds only
// StateDone.
void TFunction::Init() {
  switch (Flow) {
    case fMove: move(); break;
    case fMoveMove: move_move(); break;
    case fMoveMoveMove: move_move_move(); break;
    case fMoveMoveMoveMove: move_move_move_move(); break;
    case fSel: sel(); break;
    case fSelMove: sel_move(); break;
    case rSelMoveMove: sel_move_move(); break;
    case rSelMoveMoveMove: sel_move_move_move(); break;
    case rSelSel: sel_sel(); break;
    case rSelSelSel: sel_sel_sel(); break;
    case fResize: sel_move_expand_resize(); break;
    default: done(); break;
  }
  // The state is Start although no list contains it: the index already points at the first real
  // step, which comes after the start.
  FState = StateStart;
  FStepIndex = 0;
  FResult = 0;
  FPreviewObject = nullptr;
  FTempObject = nullptr;
  FOwnsSnapshot = false;
  FReleased = false;
  FNested = false;
  FGivenInput = false;
}

// Once a non-empty name is kept, later changes of Name do not show here. While Name is empty, the
// text is worked out again on each call.
const AnsiString& TFunction::CapName() {
  if (FCapName.IsEmpty()) FCapName = Name.UpperCase();
  return FCapName;
}

// Hand over an object once only: there is no check for duplicates, and CleanUp deletes each entry.
// The list is created on first use, so a command that owns nothing carries just a null pointer.
void TFunction::OwnObject(ObjectClass* object) {
  if (!FOwnedObjects) FOwnedObjects = std::make_unique<std::vector<ObjectClass*>>();
  FOwnedObjects->push_back(object);
}
