// Handlers of the deluxe module: Cut and Join of two outlines.
#include "commands/handlers.h"
#include "core/function.h"
#include "geometry/cutclass.h"
#include "geometry/cutorjoin.h"
#include "model/dialogabs.h"

namespace {

// The engine's link errors leave the drawing as the command found it (bar two-point polys made
// open); the driver's cancel puts back its start state.
void RunCutOrJoin(SelBackup& selOne, SelBackup& selTwo, bool& error, bool cut) {
  try {
    CutOrJoin(selOne.Selection, selTwo.Selection, error, cut);
  } catch (const CutLinkError& e) {
    DialogIfc().ShowError(e.what());
    error = true;
  }
}

void CutSelTwo(TFunction*, SelBackup& selOne, SelBackup& selTwo, bool& error) {
  RunCutOrJoin(selOne, selTwo, error, true);
}

void JoinSelTwo(TFunction*, SelBackup& selOne, SelBackup& selTwo, bool& error) {
  RunCutOrJoin(selOne, selTwo, error, false);
}

}  // namespace

void AddCutJoinHandlers(HandlerTable& h) {
  h["CutSelTwo"] = TSelTwoEvent(CutSelTwo);
  h["JoinSelTwo"] = TSelTwoEvent(JoinSelTwo);
}
