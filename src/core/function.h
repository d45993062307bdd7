// The command component: one TFunction per editor command. It declares the command's flow of
// steps, selection kinds, prompts and availability options, carries the run-time state the
// driver works with and turns each step into a call of the handler the command module
// assigned.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "foundation/ansistring.h"
#include "model/select.h"

class BackupType;
class ObjectClass;
class TFunction;

// The flow of a command (its steps).
enum TMoveEnumType : int {
  fDone,
  fMove,
  fMoveMove,
  fMoveMoveMove,
  fMoveMoveMoveMove,
  fSel,
  fSelMove,
  rSelMoveMove,
  rSelMoveMoveMove,
  rSelSel,
  rSelSelSel,
  fResize,
};

// The driver's state of a running command (FuncState).
enum FuncState : int {
  StateIdle = 0,
  StateError = 1,
  StateSelectionOne = 2,
  StateStart = 3,
  StateMovingOne = 4,
  StateInputOne = 5,
  StateMovingTwo = 6,
  StateInputTwo = 7,
  StateMovingThree = 8,
  StateInputThree = 9,
  StateMovingFour = 10,
  StateInputFour = 11,
  StateDone = 12,
  StateSelectionTwo = 13,
  StateSelectionThree = 14,
};

// The journal's name of a state ("Error", "Selection One", ...); empty for 0 and unknown codes.
AnsiString FuncStateName(int state);

// One selection step's selection and the backup a handler keeps of what it edits.
struct SelBackup {
  SelectType* Selection = nullptr;
  BackupType* Backup = nullptr;
  bool Finished = false;
};

using TNotifyEvent = std::function<void(TFunction* sender)>;
using TMyNoInput = std::function<void(TFunction* sender, bool& error)>;
using TSelOneEvent = std::function<void(TFunction* sender, SelBackup& selOne, bool& error)>;
using TSelTwoEvent =
    std::function<void(TFunction* sender, SelBackup& selOne, SelBackup& selTwo, bool& error)>;
using TSelThreeEvent = std::function<void(TFunction* sender, SelBackup& selOne, SelBackup& selTwo,
                                          SelBackup& selThree, bool& error)>;
using TMyMouseEvent =
    std::function<void(TFunction* sender, double& mouseX, double& mouseY, SelBackup& selOne,
                       SelBackup& selTwo, SelBackup& selThree, bool& error)>;
using TSingleEvent = std::function<void(TFunction* sender, double& value, SelBackup& selOne,
                                        SelBackup& selTwo, SelBackup& selThree, bool& error)>;
using TMyAccel = std::function<void(TFunction* sender, char& value, bool& processed, bool& error)>;

class TFunction {
 public:
  explicit TFunction(const AnsiString& name = AnsiString());
  // Frees the owned-object list (the objects still in it are not freed).
  virtual ~TFunction();
  TFunction(const TFunction&) = delete;
  TFunction& operator=(const TFunction&) = delete;

  // Step operations: each fires its event when one is assigned.
  // OnCleanUp, then deletes the owned objects.
  virtual void CleanUp();
  // Clears FError, then OnStart.
  virtual void Start();
  virtual void Done();
  // OnCreate, then Init.
  virtual void Create();
  virtual void Error();
  virtual void SelOne();
  virtual void SelTwo();
  virtual void SelThree();
  virtual void MovingOne(double x, double y);
  virtual void InputOne(double x, double y);
  virtual void TypedInputOne(double x, double y);
  // False (nothing fired) when no handler is assigned.
  virtual bool SingleInputOne(double value);
  virtual void AccelOne(char key, bool& processed);
  virtual void MovingTwo(double x, double y);
  virtual void InputTwo(double x, double y);
  virtual void TypedInputTwo(double x, double y);
  virtual bool SingleInputTwo(double value);
  virtual void AccelTwo(char key, bool& processed);
  virtual void MovingThree(double x, double y);
  virtual void InputThree(double x, double y);
  virtual void TypedInputThree(double x, double y);
  virtual bool SingleInputThree(double value);
  virtual void AccelThree(char key, bool& processed);
  virtual void MovingFour(double x, double y);
  virtual void InputFour(double x, double y);
  virtual void TypedInputFour(double x, double y);
  virtual bool SingleInputFour(double value);
  virtual void AccelFour(char key, bool& processed);

  // The same operations by step number n (1..4).
  void MovingN(int n, double x, double y);
  void InputN(int n, double x, double y);
  void TypedInputN(int n, double x, double y);
  bool SingleInputN(int n, double value);
  void AccelN(int n, char key, bool& processed);
  bool HasTypedInputN(int n) const;

  // Builds FSteps from Flow; state "Start", step index 0, result 0, no preview or temporary
  // object.
  void Init();
  // The upper-case name, computed on the first call and kept.
  const AnsiString& CapName();
  // The display name: NameLang, or Name when that is empty.
  AnsiString DisplayName() const { return NameLang.IsEmpty() ? Name : NameLang; }

  // Flow methods: each writes its step list from position 0.
  void done();
  void move();
  void move_move();
  void move_move_move();
  void move_move_move_move();
  void sel();
  void sel_move();
  void sel_move_move();
  void sel_move_move_move();
  void sel_sel();
  void sel_sel_sel();
  void sel_move_expand_resize();

  // Property writers.
  void SetLines(const std::vector<AnsiString>& lines) { Prompts = lines; }
  void SetLangLines(const std::vector<AnsiString>& lines) { PromptLang = lines; }
  void SetMoveEnum(TMoveEnumType flow) { Flow = flow; }
  void SetFuncOptions(FuncOptions options) { Option = options; }
  bool HasOption(EFuncOptions option) const { return (Option & OptionBit(option)) != 0; }

  // Hands an object to the command; CleanUp deletes it.
  void OwnObject(ObjectClass* object);

  AnsiString Name;

  // Published properties.
  std::vector<AnsiString> Prompts;
  std::vector<AnsiString> PromptLang;
  TMoveEnumType Flow = fDone;
  FuncOptions Option = 0;
  FuncSelEnum SelOneType = fNone;
  FuncSelEnum SelTwoType = fNone;
  FuncSelEnum SelThreeType = fNone;
  bool RefreshWhenDone = false;
  bool ChangedWhenDone = false;
  bool Repeat = false;
  int Help = 0;
  TSelOneEvent OnSelOne;
  TSelTwoEvent OnSelTwo;
  TSelThreeEvent OnSelThree;
  TMyNoInput OnCleanUp;
  TMyNoInput OnStart;
  AnsiString NameLang;
  AnsiString StartPrompt;
  AnsiString DonePrompt;
  AnsiString ErrorPrompt;
  AnsiString MovingOnePrompt;
  AnsiString MovingTwoPrompt;
  AnsiString MovingThreePrompt;
  AnsiString MovingFourPrompt;
  AnsiString SelOnePrompt;
  AnsiString SelTwoPrompt;
  AnsiString SelThreePrompt;
  TNotifyEvent OnCreate;
  TSelThreeEvent OnDone;
  TSelThreeEvent OnError;
  TMyMouseEvent OnMovingOne, OnInputOne, OnTypedInputOne;
  TSingleEvent OnSingleInputOne;
  TMyAccel OnAccelOne;
  TMyMouseEvent OnMovingTwo, OnInputTwo, OnTypedInputTwo;
  TSingleEvent OnSingleInputTwo;
  TMyAccel OnAccelTwo;
  TMyMouseEvent OnMovingThree, OnInputThree, OnTypedInputThree;
  TSingleEvent OnSingleInputThree;
  TMyAccel OnAccelThree;
  TMyMouseEvent OnMovingFour, OnInputFour, OnTypedInputFour;
  TSingleEvent OnSingleInputFour;
  TMyAccel OnAccelFour;

  // Run-time fields.
  SelBackup FSelOne, FSelTwo, FSelThree;
  int FSteps[10] = {0};
  int FStepIndex = 0;
  bool FError = false;
  int FResult = 0;
  int FState = StateIdle;
  bool FNoLog = false;
  bool FQuiet = false;
  // Set by a command that replaced the drawing (New, Open): when it is done, the undo history
  // starts again from the drawing it leaves; a cancel drops the request.
  bool FNewHistory = false;
  ObjectClass* FPreviewObject = nullptr;
  ObjectClass* FTempObject = nullptr;
  // It took the pending undo snapshot: the outermost command not run by a macro.
  bool FOwnsSnapshot = false;
  // What it held in the drawing was let go when the drawing was replaced under it; it ends as
  // cancelled when it is next the current command.
  bool FReleased = false;
  // Its preview or temporary object was destroyed by a command run inside it (Erase picking the
  // piece being drawn): it ends as cancelled when it is next the current command.
  bool FHeldGone = false;
  // Started by the user inside another command that the user runs (a view command used within
  // it): it numbers no objects for the journal, as the enclosing command numbered them.
  bool FNested = false;
  // It has taken an input since it started (a point, a value, a key, a pick or a menu choice):
  // a command that would end it may not start while it waits.
  bool FGivenInput = false;
  std::unique_ptr<std::vector<ObjectClass*>> FOwnedObjects;
  AnsiString FCapName;

 private:
  void Steps(std::initializer_list<int> steps);
  void Mouse(const TMyMouseEvent& event, double x, double y);
  bool Single(const TSingleEvent& event, double value);
  void Accel(const TMyAccel& event, char key, bool& processed);
};
