/*
 * Registers small commands whose handlers print a line per event, so the run's output shows which
 * callbacks the command flow made and in what order. The handlers share one printing lambda and
 * keep a reference to the run, which must therefore outlive them.
 */
#include "drive_probe.h"

#include "core/drive.h"
#include "core/systemimp.h"
#include "macro/genericvar.h"
#include "model/select.h"

namespace {

std::string Num(double v) { return MacroNumberText(v).str(); }

}  // namespace

void BuildProbeModule(CommandModule& module, DriveRun& run) {
  // A point at 3, 4 given to PMOVE prints as "> PMOVE InputOne 3 4". The handlers copy this
  // lambda, since they are called after this function has returned.
  auto say = [&run](TFunction* f, const std::string& event, const std::string& args = std::string()) {
    run.Print("> " + f->Name.str() + " " + event + (args.empty() ? "" : " " + args));
  };
  auto onError = [say](TFunction* f, SelBackup&, SelBackup&, SelBackup&, bool&) { say(f, "Error"); };
  auto onStart = [say](TFunction* f, bool&) { say(f, "Start"); };
  auto onDone = [say](TFunction* f, SelBackup&, SelBackup&, SelBackup&, bool&) { say(f, "Done"); };
  // The closure keeps only the pointer, so the event name must be a string literal or live as
  // long.
  auto mouse = [say](const char* event) {
    return [say, event](TFunction* f, double& x, double& y, SelBackup&, SelBackup&, SelBackup&, bool&) {
      say(f, event, Num(x) + " " + Num(y));
    };
  };

  TFunction& done = module.Add("PDONE");
  done.Flow = fDone;
  done.ChangedWhenDone = true;
  done.OnStart = onStart;
  done.OnDone = onDone;
  done.OnError = onError;

  TFunction& move = module.Add("PMOVE");
  move.Flow = fMove;
  move.Repeat = true;
  move.OnInputOne = mouse("InputOne");
  move.OnError = onError;

  // Separate handlers let the output tell a single value, a typed point and another point apart.
  TFunction& num = module.Add("PNUM");
  num.Flow = fMove;
  num.OnSingleInputOne = [say](TFunction* f, double& v, SelBackup&, SelBackup&, SelBackup&, bool&) {
    say(f, "SingleInputOne", Num(v));
  };
  num.OnTypedInputOne = mouse("TypedInputOne");
  num.OnInputOne = mouse("InputOne");
  num.OnError = onError;

  TFunction& sel = module.Add("PSEL");
  sel.Flow = fSel;
  sel.SelOneType = fSelectObj;
  sel.OnSelOne = [say](TFunction* f, SelBackup& one, bool&) {
    // Without a selection the count printed is 0.
    say(f, "SelOne", std::to_string(one.Selection ? one.Selection->EntryCount() : 0));
  };
  sel.OnError = onError;

  // Only errors are printed here; a normal run of this command gives no line.
  TFunction& undo = module.Add("PUNDO");
  undo.Flow = fDone;
  undo.Option = OptionBit(fHideNoUndo);
  undo.OnError = onError;

  TFunction& nest = module.Add("PNEST");
  nest.Flow = fDone;
  // Printing before the nested call puts PNEST's Start ahead of PDONE's lines.
  nest.OnStart = [say, &run](TFunction* f, bool&) {
    say(f, "Start");
    run.System().RunCommand("PDONE", false);
  };
  nest.OnDone = onDone;
  nest.OnError = onError;
}
