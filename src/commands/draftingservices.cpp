/*
 * Gives the drafting geometry its seam allowance question, prompts and beep by passing them on to
 * the dialog and system interfaces.
 */
#include "commands/seamshared.h"
#include "geometry/drafting.h"
#include "model/dialogabs.h"
#include "model/systemabs.h"

namespace {

class CoreDraftingServices : public DraftingServices {
 public:
  int AskSeamAllowance(double& distance) override { return DialogIfc().AskSeamAllowance(distance); }
  void ShowPrompt(const AnsiString& text) override { SystemIfc().ShowPrompt(text); }
  void Beep() override { SystemIfc().Beep(); }
};

}  // namespace

void InstallDraftingServices() {
  static CoreDraftingServices services;
  // Services installed earlier stay in place, so repeated calls change nothing.
  if (TheDraftingServices == nullptr) TheDraftingServices = &services;
}
