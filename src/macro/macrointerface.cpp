/*
 * Passes control back and forth between two threads and stores what a macro leaves for later
 * commands. Suspend numbers a request, wakes the window and sleeps until Resume marks that number
 * answered or AbortRun gives up. A run goes from BeginRun through its requests to EndRun, and
 * RunFinished then makes room for the next one. The input queue and the recorded answers are
 * separate stores, each with its own mutex, so using them does not take the request lock.
 */
#include "macro/macrointerface.h"

#include <atomic>

#include "macro/commandlog.h"
#include "macro/macrocore.h"
#include "macro/macrothread.h"
#include "model/drawing.h"
#include "model/graphics.h"

MacroInterface::MacroInterface() = default;

MacroInterface::~MacroInterface() { AbortRun(); }

void MacroInterface::Suspend(int kind) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (aborting_) throw MacroRunAborted();
  kind_ = kind;
  const unsigned long serial = ++requests_;
  changed_.notify_all();
  // The waker runs with mutex_ held: it must not call a method that takes this lock, such as
  // WaitKind, or the thread would block on itself.
  if (waker_) waker_();
  // Waits on the serial rather than on kind_, because SetWaitKind changes the kind without
  // answering. The third request has serial 3 and sleeps while answered_ is 2; Resume copies
  // requests_, now 3, and the test passes.
  changed_.wait(lock, [&] { return answered_ >= serial || aborting_; });
  if (answered_ < serial) throw MacroRunAborted();
}

void MacroInterface::Resume() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    kind_ = kWaitNone;
    answered_ = requests_;
  }
  changed_.notify_all();
  MacroCore().SetBusyCursor();
}

bool MacroInterface::ResumeOnDrawingClick() {
  if (WaitKind() != kWaitClick) return false;
  const AbstractGraphics* screen = AbstractGraphics::Screen();
  AnswerPoint(screen ? screen->snappedX : pointX, screen ? screen->snappedY : pointY);
  return true;
}

void MacroInterface::AnswerPoint(double x, double y) {
  // Only this (the window's) side changes kind 6, so the answer can be filled unlocked.
  pointX = x;
  pointY = y;
  if (CommandLog* log = TheCommandLog()) log->LogMacroPoint(x, y);
  Resume();
}

void MacroInterface::CancelPoint() {
  // The stop flag is set before Resume, so it is already visible when the macro thread wakes;
  // pointX and pointY keep their old values.
  RequestStop();
  if (CommandLog* log = TheCommandLog()) log->LogMacroCancel("Macro Point");
  Resume();
}

void MacroInterface::SetWaitKind(int kind) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // answered_ stays as it is, so a thread in Suspend wakes, finds its serial unanswered and
    // sleeps on.
    kind_ = kind;
  }
  changed_.notify_all();
}

int MacroInterface::WaitKind() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return kind_;
}

unsigned long MacroInterface::RequestSerial() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

int MacroInterface::WaitForRequest(std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait_for(lock, timeout, [&] { return kind_ != kWaitNone; });
  return kind_;
}

// Makes no new serial, so there is nothing for Resume to answer. The error and the kind are stored
// under one lock, so whoever sees kWaitRunEnded also finds the text.
void MacroInterface::EndRun(const AnsiString& error) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    error_ = error;
    kind_ = kWaitRunEnded;
    if (waker_) waker_();
  }
  changed_.notify_all();
}

void MacroInterface::SetRequestWaker(std::function<void()> waker) {
  std::lock_guard<std::mutex> lock(mutex_);
  waker_ = std::move(waker);
}

AnsiString MacroInterface::RunError() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return error_;
}

void MacroInterface::ClearRunError() {
  std::lock_guard<std::mutex> lock(mutex_);
  error_ = AnsiString();
}

// Works in two locked parts. The first claims active_, so a second caller is refused from then on,
// and moves the old thread out. That one is destroyed between the parts without the lock, since a
// thread that still needs mutex_ could not end while it is held here.
bool MacroInterface::BeginRun(std::unique_ptr<MacroThread> thread) {
  std::unique_ptr<MacroThread> previous;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (active_) return false;
    active_ = true;
    stop_.store(false);
    error_ = AnsiString();
    previous = std::move(thread_);
  }
  previous.reset();  // a finished run: joins at once
  std::lock_guard<std::mutex> lock(mutex_);
  thread_ = std::move(thread);
  return true;
}

bool MacroInterface::RunActive() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return active_;
}

void MacroInterface::RunFinished() {
  std::lock_guard<std::mutex> lock(mutex_);
  active_ = false;
}

void MacroInterface::JoinThread() {
  MacroThread* thread;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only the pointer is fetched under the lock; joining with it held would deadlock with a run
    // that still has to call EndRun.
    thread = thread_.get();
  }
  if (thread) thread->Join();
}

// Both flags are set before the notify, so a sleeping Suspend throws and a running macro can see
// the stop request. After the join the state is reset, and answered_ catches up with requests_
// because an abandoned request got no Resume.
void MacroInterface::AbortRun() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    aborting_ = true;
  }
  // A run that never waits ends at its next step.
  stop_.store(true);
  changed_.notify_all();
  JoinThread();
  std::lock_guard<std::mutex> lock(mutex_);
  aborting_ = false;
  active_ = false;
  kind_ = kWaitNone;
  answered_ = requests_;
}

MacroInterface& TheMacroInterface() {
  static MacroInterface record;
  return record;
}

// ---- the queue of inputs

void MacroInputQueue::PushBack(const PassToFuncType& record) {
  std::lock_guard<std::mutex> lock(mutex_);
  records_.push_back(record);
}

bool MacroInputQueue::PopFront(PassToFuncType& record) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (records_.empty()) return false;
  record = std::move(records_.front());
  records_.pop_front();
  return true;
}

bool MacroInputQueue::Empty() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return records_.empty();
}

int MacroInputQueue::Count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(records_.size());
}

void MacroInputQueue::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  records_.clear();
}

std::vector<PassToFuncType> MacroInputQueue::Records() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::vector<PassToFuncType>(records_.begin(), records_.end());
}

// With an empty queue, moving step 4 returns false and step 5 returns true with NoInput. A
// UserInput head gives the same results, but step 5 also removes it, so the record behind it
// serves step 6. A number or point is used up by whichever step asks first.
bool MacroInputQueue::TakeInput(int step, int& kind, double& x, double& y) {
  const bool moving = step == 4 || step == 6 || step == 8 || step == 10;
  std::lock_guard<std::mutex> lock(mutex_);
  kind = NoInput;
  if (records_.empty()) return !moving;
  PassToFuncType head = records_.front();
  switch (head.kind) {
    case PassToFuncType::Number:
      records_.pop_front();
      kind = TypedValue;
      x = head.x;
      return true;
    case PassToFuncType::Point:
      records_.pop_front();
      kind = PointerInput;
      x = head.x;
      y = head.y;
      return true;
    case PassToFuncType::UserInput:
      // Stays at the head while the step waits for the user; dropped once the input came.
      if (moving) return false;
      records_.pop_front();
      return true;
    default:
      records_.pop_front();
      // A record of another kind, such as Selection, goes to the back so that a number or point
      // behind it can reach the head for a later call.
      records_.push_back(head);
      return false;
  }
}

bool MacroInputQueue::TakeSelection(bool startedByMacro, SelectType*& selection) {
  if (!startedByMacro) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  if (records_.empty()) return false;
  PassToFuncType head = records_.front();
  records_.pop_front();
  if (head.kind == PassToFuncType::UserInput) return false;
  selection = head.selection;
  return true;
}

MacroInputQueue& MacroInputs() {
  static MacroInputQueue queue;
  return queue;
}

// ---- switches and recorded answers

namespace {

std::atomic<bool> g_testMode{false};
std::atomic<bool> g_replayAnswers{false};

// One mutex guards all three lists. Picture indexes are read by position and stay until cleared,
// while value sets and points are removed as they are taken.
struct RecordedAnswers {
  std::mutex mutex;
  std::vector<int> pictureIndexes;
  std::deque<std::pair<std::vector<double>, bool>> valueSets;  // values, cancelled
  std::deque<RecordedPoint> points;
};

RecordedAnswers& Recorded() {
  static RecordedAnswers answers;
  return answers;
}

}  // namespace

bool MacroTestMode() { return g_testMode.load(); }
void SetMacroTestMode(bool on) { g_testMode.store(on); }
bool ReplayAnswers() { return g_replayAnswers.load(); }
void SetReplayAnswers(bool on) { g_replayAnswers.store(on); }

void AddRecordedPictureIndex(int index) {
  std::lock_guard<std::mutex> lock(Recorded().mutex);
  Recorded().pictureIndexes.push_back(index);
}

bool RecordedPictureIndex(int position, int& index) {
  std::lock_guard<std::mutex> lock(Recorded().mutex);
  const std::vector<int>& list = Recorded().pictureIndexes;
  if (position < 0 || static_cast<std::size_t>(position) >= list.size()) return false;
  index = list[static_cast<std::size_t>(position)];
  return true;
}

void ClearRecordedPictureIndexes() {
  std::lock_guard<std::mutex> lock(Recorded().mutex);
  Recorded().pictureIndexes.clear();
}

void AddRecordedValueSet(const std::vector<double>& values, bool cancelled) {
  std::lock_guard<std::mutex> lock(Recorded().mutex);
  Recorded().valueSets.emplace_back(values, cancelled);
}

bool TakeRecordedValueSet(std::vector<double>& values, bool* cancelled) {
  std::lock_guard<std::mutex> lock(Recorded().mutex);
  if (Recorded().valueSets.empty()) return false;
  values = std::move(Recorded().valueSets.front().first);
  if (cancelled) *cancelled = Recorded().valueSets.front().second;
  Recorded().valueSets.pop_front();
  return true;
}

void ClearRecordedValueSets() {
  std::lock_guard<std::mutex> lock(Recorded().mutex);
  Recorded().valueSets.clear();
}

void AddRecordedPoint(const RecordedPoint& point) {
  std::lock_guard<std::mutex> lock(Recorded().mutex);
  Recorded().points.push_back(point);
}

bool TakeRecordedPoint(RecordedPoint& point) {
  std::lock_guard<std::mutex> lock(Recorded().mutex);
  if (Recorded().points.empty()) return false;
  point = Recorded().points.front();
  Recorded().points.pop_front();
  return true;
}

void ClearRecordedPoints() {
  std::lock_guard<std::mutex> lock(Recorded().mutex);
  Recorded().points.clear();
}
