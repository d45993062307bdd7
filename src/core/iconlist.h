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
  char AccelKey() const { return accelKey; }
  char accelKey = 0;
  AnsiString command;
  bool visible = false;
  // Shows or hides the icon's button.
  virtual void SetVisible(bool on) { visible = on; }
};

class IconListType {
 public:
  std::vector<std::unique_ptr<AbstractIcon>> buttons;
};
