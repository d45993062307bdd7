// The tool-button lists of the icon pane, as far as the core needs them: each button's command
// and accelerator key.
#pragma once

#include <memory>
#include <vector>

#include "foundation/ansistring.h"

// The nine icon lists, in order.
enum EIconList : int {
  fRunIcon,
  fSelectObjectIcon,
  fSelectPointIcon,
  fResizeIcon,
  fZoomIcon,
  fMarkerMoveIcon,
  fLastMarkerMoveIcon,
  fMainIcon,
  fArrangeMarkerIcon,
  IconListCount
};

class AbstractIcon {
 public:
  virtual ~AbstractIcon() = default;
  // The accelerator key in upper case, 0 for none.
  virtual char AccelKey() const { return accelKey; }
  char accelKey = 0;
  AnsiString command;
  bool visible = false;
  bool enabled = true;  // the command exists and may run; a disabled button is left out
  // Shows or hides the icon's button.
  virtual void SetVisible(bool on) { visible = on; }
  // What the core asks of a button (IconImp answers from its tool button).
  virtual void Unhide() {}
  virtual void ResetHide() {}
  virtual bool IsHidden() const { return false; }
  virtual bool IsEnabled() const { return enabled; }
  virtual int Width() const { return 0; }
  virtual int Height() const { return 0; }
  virtual void SetLeft(int) {}
  virtual void SetTop(int) {}
  virtual int SortOrder() const { return 0; }
  virtual AnsiString Command() const { return command; }
};

class IconListType {
 public:
  std::vector<std::unique_ptr<AbstractIcon>> buttons;
};
