// The facts of a drawing that command availability looks at, collected in one pass over the
// objects when first asked for and then kept (one collection serves every command of a menu
// update).
#pragma once

#include "core/function.h"

class DrawingData;
class SystemAbstract;

class AvailabilityFacts {
 public:
  explicit AvailabilityFacts(const DrawingData& drawing) : drawing_(drawing) {}

  bool AnyShown() { return Collect().shown > 0; }
  bool ShownPlaid() { return Collect().shownPlaid; }
  bool ShownPolyMarkerOrInsert() { return Collect().shownPolyMarkerInsert; }
  bool AnyMarker() { return Collect().markers > 0; }
  int ShownArrows() { return Collect().shownArrows; }
  int PolysAndMarkers() { return Collect().polysAndMarkers; }
  int Shown() { return Collect().shown; }
  bool ShownPolyOrMarker() { return Collect().shownPolyMarker; }
  bool ShownGrouped() { return Collect().shownGrouped; }
  bool ShownText() { return Collect().shownText; }
  bool ShownNotch() { return Collect().shownNotch; }
  bool ShownDot() { return Collect().shownDot; }
  bool HasSymbols() const;

 private:
  struct Facts {
    int shown = 0;
    bool shownPlaid = false;
    bool shownPolyMarkerInsert = false;
    int markers = 0;
    int shownArrows = 0;  // counted up to 2
    int polysAndMarkers = 0;  // counted up to 2
    bool shownPolyMarker = false;
    bool shownGrouped = false;
    bool shownText = false;
    bool shownNotch = false;
    bool shownDot = false;
  };
  const Facts& Collect();

  const DrawingData& drawing_;
  bool collected_ = false;
  Facts facts_;
};

// The availability test on collected facts: true when the first condition the command's
// options ask for holds.
bool CommandHiddenBy(SystemAbstract& system, const TFunction& command, AvailabilityFacts& facts);

// The prompt that refuses a hidden command: the plain refusal, with the reason where the user
// cannot see it (Undo with nothing to undo, the history cut by the last save).
AnsiString HiddenCommandRefusal(const TFunction& command);
