// The mouse-events-stopped flag: set while a modal message box or dialog runs; the core's
// pointer and digitizer entry points do nothing while it is set.
#pragma once

bool MouseEventsStopped();

// Sets the flag for its lifetime and restores the value it found; guards nest.
class StopMouseEvent {
 public:
  StopMouseEvent();
  ~StopMouseEvent();
  StopMouseEvent(const StopMouseEvent&) = delete;
  StopMouseEvent& operator=(const StopMouseEvent&) = delete;

 private:
  bool saved_;
};
