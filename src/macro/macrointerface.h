// The hand-off between the macro thread and the window's thread: the one request record
// (MacroInterface), the queue of inputs a macro prepares for the next editor command, and the
// process-wide switches and recorded answers of test mode and journal replay.
//
// The macro thread fills a request's fields, then Suspend (kind) stores the wait kind and
// waits; the serving side (ServeMacroRequest) acts only on a wait kind that is not 0, fills
// the answer fields and lets the thread go on with Resume. Kind and serial numbers live under
// one mutex, so a request cannot be lost whichever side gets there first, and the lock orders
// the field accesses of the two threads.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <deque>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "foundation/ansistring.h"

class DrawingData;
class MacroThread;
class PatDirType;
class PictBlockListType;
class SelectType;
class TFunction;

enum MacroWaitKind : int {
  kWaitNone = 0,
  kWaitPrompt = 1,
  kWaitRunCommand = 2,
  kWaitCommandEnd = 3,   // the window's own wait: the command run for the macro ends
  kWaitRunEnded = 4,     // the macro has ended; nobody waits
  kWaitPoint = 5,
  kWaitClick = 6,        // the window's own wait: a click in the drawing frame
  kWaitPictureInput = 7,
  kWaitListChoice = 8,
  kWaitInputFields = 9,
  kWaitMessage = 10,
  kWaitPictureChoice = 11,
  kWaitTableFile = 12,
  kWaitSelection = 13,
  kWaitSelectionEnd = 14,  // the window's own wait: the selection ends
  kWaitRefresh = 15,
  kWaitNotify = 16,        // a display change the window applies (see MacroNotifyKind)
};

// What a kWaitNotify request asks the window to change.
enum MacroNotifyKind : int {
  kNotifyGrid = 1,        // flag
  kNotifyMarkerArea = 2,  // flag
  kNotifyViewOrigin = 3,  // x, y
  kNotifyViewScale = 4,   // x
};

// Raised on the macro thread when a run is aborted while it waits (program exit).
class MacroRunAborted : public std::runtime_error {
 public:
  MacroRunAborted() : std::runtime_error("Macro aborted") {}
};

class MacroInterface {
 public:
  MacroInterface();
  ~MacroInterface();  // aborts a waiting run and joins its thread
  MacroInterface(const MacroInterface&) = delete;
  MacroInterface& operator=(const MacroInterface&) = delete;

  // Macro thread: stores the wait kind and returns when the window has answered. Raises
  // MacroRunAborted when the run is aborted.
  void Suspend(int kind);
  // Window: stores wait kind 0 and lets the macro thread go on.
  void Resume();
  // Window, on a click in the drawing frame: with wait kind 6 stores the snapped pointer
  // position of the screen graphics as the point, Resume and true (the click is used up); else false.
  bool ResumeOnDrawingClick();
  // Window, with wait kind 6: the point prompt's answer (recorded in the journal), then Resume.
  void AnswerPoint(double x, double y);
  // Window, with wait kind 6 (Esc): the run is asked to stop and the prompt goes unanswered
  // (recorded in the journal as cancelled), then Resume.
  void CancelPoint();
  // Window: a change of kind that keeps the macro thread waiting (2 -> 3, 5 -> 6, 13 -> 14,
  // 4 -> 0).
  void SetWaitKind(int kind);
  int WaitKind() const;
  // Number of requests made so far.
  unsigned long RequestSerial() const;
  // Waits until the wait kind is not 0 or the time is up; returns the wait kind.
  int WaitForRequest(std::chrono::milliseconds timeout) const;
  // Called on the macro thread whenever it stores a request or ends its run, so that the window
  // serves it at once rather than at its next idle tick; none: nothing is called.
  void SetRequestWaker(std::function<void()> waker);

  // Macro thread, at the end of a run: keeps the error text (empty when none) for the window
  // to show and stores wait kind 4 without waiting.
  void EndRun(const AnsiString& error);
  // The run's error text as stored by EndRun.
  AnsiString RunError() const;
  // Window: the run's end is not an error to show (it was stopped at its own request).
  void ClearRunError();

  // A new run may start only when no run is active (from its start until the window has
  // served its wait kind 4). Takes the thread of the new run; false (thread not kept) while
  // another run is active.
  bool BeginRun(std::unique_ptr<MacroThread> thread);
  bool RunActive() const;
  // Window, serving wait kind 4: the run is no longer active.
  void RunFinished();
  // Waits for the thread of the last run to end.
  void JoinThread();
  // Lets a waiting macro thread go on with MacroRunAborted and joins it.
  void AbortRun();
  // Asks the run to end at its next interpreter step with "User Cancel" (Esc, closing the
  // window, the drawing replaced under it); a new run clears the request.
  void RequestStop() { stop_.store(true); }
  bool StopRequested() const { return stop_.load(); }
  const std::atomic<bool>& StopFlag() const { return stop_; }

  // Request and answer fields; see the serving side for which kind uses which.
  std::unique_ptr<DrawingData> snapshot;  // copy taken before the macro's last command
  AnsiString prompt;
  AnsiString command;
  SelectType* selection = nullptr;
  PatDirType* tableKind = nullptr;
  AnsiString folder;
  AnsiString title;
  AnsiString caption;  // caption of the message box of kind 10 (normally empty)
  int result = 0;
  PictBlockListType* pictures = nullptr;
  const std::vector<AnsiString>* items = nullptr;
  std::vector<AnsiString>* values = nullptr;
  bool singleButton = false;
  AnsiString firstButton;
  AnsiString secondButton;
  int chosenPicture = 0;
  TFunction* remembered = nullptr;  // the command current when kind 2 was served
  // Set by the core when the command run for the macro was cancelled (its drawing rolled
  // back); run_command then ends the run.
  bool commandCancelled = false;
  double pointX = 0;  // the clicked point of kind 6
  double pointY = 0;
  int notify = 0;     // MacroNotifyKind of kind 16
  bool notifyFlag = false;
  double notifyX = 0;
  double notifyY = 0;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::function<void()> waker_;  // under mutex_
  int kind_ = kWaitNone;
  unsigned long requests_ = 0;  // requests made by Suspend
  unsigned long answered_ = 0;  // requests answered by Resume
  bool aborting_ = false;
  bool active_ = false;
  std::atomic<bool> stop_{false};
  AnsiString error_;
  std::unique_ptr<MacroThread> thread_;
};

// The one hand-off record of the program.
MacroInterface& TheMacroInterface();

// One input queued by a macro for the next editor command.
struct PassToFuncType {
  enum Kind : int { Number = 0, Point = 1, UserInput = 2, Selection = 5 };
  double x = 0;
  double y = 0;
  AnsiString text;  // text of an entry-dialog field; empty for the records a macro queues
  SelectType* selection = nullptr;  // not owned
  int kind = Number;
};

// The core's queue of macro inputs: first in, first out, guarded by its own lock.
class MacroInputQueue {
 public:
  void PushBack(const PassToFuncType& record);
  // Takes the head record; false when the queue is empty.
  bool PopFront(PassToFuncType& record);
  bool Empty() const;
  int Count() const;
  void Clear();
  std::vector<PassToFuncType> Records() const;

  // What a command's point step gets from the queue.
  enum InputKind { NoInput = 0, TypedValue = 1, PointerInput = 2 };
  // A command's point step (moving steps 4, 6, 8, 10 and the input step after each): true
  // when the step goes on (with kind NoInput: with the user's input), false when it waits.
  bool TakeInput(int step, int& kind, double& x, double& y);
  // A command's selection step: true with the queued selection; false when the user selects.
  bool TakeSelection(bool startedByMacro, SelectType*& selection);

 private:
  mutable std::mutex mutex_;
  std::deque<PassToFuncType> records_;
};

MacroInputQueue& MacroInputs();

// The process-wide switches: test mode ("-Macsmith", "-Test": picture-input forms are not
// shown) and replay answers (the journal player answers picture dialogs).
bool MacroTestMode();
void SetMacroTestMode(bool on);
bool ReplayAnswers();
void SetReplayAnswers(bool on);

// The recorded answers the journal player fills: the chosen picture indexes in order, and the
// value sets of the picture-input forms in order.
void AddRecordedPictureIndex(int index);
// The recorded index at the position; false when there is none.
bool RecordedPictureIndex(int position, int& index);
void ClearRecordedPictureIndexes();
// A cancelled form is a set marked cancelled (its values empty).
void AddRecordedValueSet(const std::vector<double>& values, bool cancelled = false);
// Takes the first recorded value set; false when none is left.
bool TakeRecordedValueSet(std::vector<double>& values, bool* cancelled = nullptr);
void ClearRecordedValueSets();
// The recorded answers of point prompts in order: a point, or the prompt cancelled.
struct RecordedPoint {
  double x = 0, y = 0;
  bool cancelled = false;
};
void AddRecordedPoint(const RecordedPoint& point);
// Takes the first recorded point; false when none is left.
bool TakeRecordedPoint(RecordedPoint& point);
void ClearRecordedPoints();
