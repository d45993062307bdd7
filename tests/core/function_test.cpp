// The command component: step lists, dispatch to handlers, CapName.
#include <gtest/gtest.h>

#include "core/function.h"

namespace {

TEST(Function, StepListsOfEveryFlow) {
  struct Case {
    int flow;
    std::vector<int> steps;
  };
  const Case cases[] = {
      {fDone, {12}},
      {fMove, {4, 12}},
      {fMoveMove, {4, 6, 12}},
      {fMoveMoveMove, {4, 6, 8, 12}},
      {fMoveMoveMoveMove, {4, 6, 8, 10, 12}},
      {fSel, {2, 12}},
      {fSelMove, {2, 4, 12}},
      {rSelMoveMove, {2, 4, 6, 12}},
      {rSelMoveMoveMove, {2, 4, 6, 8, 12}},
      {rSelSel, {2, 13, 12}},
      {rSelSelSel, {2, 13, 14, 12}},
      {fResize, {2, 4, 12, 6, 4, 12, 8, 10, 12}},
      {-1, {12}},
      {12, {12}},
  };
  for (const Case& c : cases) {
    TFunction f("F");
    // Every slot gets a marker first, so the check below can tell what Init writes from what it
    // leaves alone.
    for (int& s : f.FSteps) s = 99;  // positions behind the list stay as they were
    f.Flow = static_cast<TMoveEnumType>(c.flow);
    // The index, result and flags start away from their defaults. Without that, a reset that never
    // happened would look the same as one that did.
    f.FStepIndex = 5;
    f.FResult = 2;
    f.FError = true;
    f.FNoLog = true;
    f.Init();
    // All ten slots are compared, not just the list. For fMove, slots 0 and 1 must hold 4 and 12,
    // and slots 2 to 9 must still hold 99. Even fResize, with nine steps, leaves slot 9 to check.
    for (std::size_t i = 0; i < 10; ++i)
      EXPECT_EQ(f.FSteps[i], i < c.steps.size() ? c.steps[i] : 99) << "flow " << c.flow << " at " << i;
    EXPECT_EQ(f.FState, StateStart);
    EXPECT_EQ(f.FStepIndex, 0);
    EXPECT_EQ(f.FResult, 0);
    EXPECT_TRUE(f.FError);  // Init leaves these
    EXPECT_TRUE(f.FNoLog);
  }
}

TEST(Function, CapNameIsKept) {
  TFunction f("Poly");
  EXPECT_EQ(f.CapName(), "POLY");
  f.Name = "Other";
  // The capitals do not follow a later change of Name, so code that looks a function up by CapName
  // keeps finding it under "POLY".
  EXPECT_EQ(f.CapName(), "POLY");
}

TEST(Function, HandlersGetCopiesOfCoordinatesAndKey) {
  TFunction f("F");
  double seenX = 0;
  // One handler serves three hooks and overwrites both coordinates. If a call passed the caller's
  // variables through, x would be 100 after the first call and seenX would end as 100, not 1.
  auto change = [&](TFunction*, double& x, double& y, SelBackup&, SelBackup&, SelBackup&, bool&) {
    seenX = x;
    x = 100;
    y = 100;
  };
  f.OnMovingOne = change;
  f.OnInputTwo = change;
  f.OnTypedInputFour = change;
  double x = 1, y = 2;
  f.MovingOne(x, y);
  f.InputN(2, x, y);
  f.TypedInputN(4, x, y);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 2);
  EXPECT_EQ(seenX, 1);
  f.OnSingleInputThree = [](TFunction*, double& v, SelBackup&, SelBackup&, SelBackup&, bool&) { v = 0; };
  double value = 5;
  EXPECT_TRUE(f.SingleInputN(3, value));
  EXPECT_EQ(value, 5);
  char seenKey = 0;
  // Unlike the key, processed goes both ways: it is how a handler tells the caller that the key
  // was used.
  f.OnAccelOne = [&](TFunction*, char& key, bool& processed, bool&) {
    seenKey = key;
    key = 'Z';
    processed = true;
  };
  char key = 'A';
  bool processed = false;
  f.AccelOne(key, processed);
  EXPECT_EQ(key, 'A');
  EXPECT_EQ(seenKey, 'A');
  EXPECT_TRUE(processed);
}

TEST(Function, MissingHandlersFireNothing) {
  TFunction f("F");
  for (int n = 1; n <= 4; ++n) {
    EXPECT_FALSE(f.SingleInputN(n, 1)) << n;
    // Both start values are tried, because one alone could not tell an untouched flag from one set
    // to that same value.
    bool processed = true;
    f.AccelN(n, 'x', processed);
    EXPECT_TRUE(processed) << n;  // left as it was
    processed = false;
    f.AccelN(n, 'x', processed);
    EXPECT_FALSE(processed) << n;
    EXPECT_FALSE(f.HasTypedInputN(n));
  }
}

TEST(Function, StepOperationsHandTheRecordsAndErrorFlag) {
  TFunction f("F");
  std::string log;
  f.OnStart = [&](TFunction* s, bool& e) {
    log += "start(" + std::to_string(e) + ")";
    EXPECT_EQ(s, &f);
  };
  f.OnSelTwo = [&](TFunction*, SelBackup& one, SelBackup& two, bool& e) {
    // Comparing addresses proves that the handler works on the function's own selection records,
    // so what it writes there is kept.
    EXPECT_EQ(&one, &f.FSelOne);
    EXPECT_EQ(&two, &f.FSelTwo);
    e = true;
    log += "seltwo";
  };
  f.OnCreate = [&](TFunction*) { log += "create"; };
  f.OnCleanUp = [&](TFunction*, bool& e) { log += "cleanup(" + std::to_string(e) + ")"; };
  f.FError = true;
  f.Start();  // clears the flag first
  f.SelTwo();
  EXPECT_TRUE(f.FError);
  f.Create();
  EXPECT_EQ(f.FState, StateStart);
  f.CleanUp();
  // The digits trace FError: preset to true, cleared by Start before its handler runs (0), set by
  // the SelTwo handler, and still set when CleanUp passes it on (1).
  EXPECT_EQ(log, "start(0)seltwocreatecleanup(1)");
}

TEST(Function, StateNames) {
  EXPECT_EQ(FuncStateName(1), "Error");
  EXPECT_EQ(FuncStateName(2), "Selection One");
  EXPECT_EQ(FuncStateName(11), "Input Four");
  EXPECT_EQ(FuncStateName(14), "Selection Three");
  // Numbers just outside the named range, 0 and 15, give an empty text rather than an error.
  EXPECT_EQ(FuncStateName(0), "");
  EXPECT_EQ(FuncStateName(15), "");
}

}  // namespace
