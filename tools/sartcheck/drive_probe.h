// The probe module of `sartcheck drive`: small commands whose events print "> NAME EVENT ARGS".
#pragma once

#include "core/modules.h"

class DriveRun;

// Fills the module with PDONE, PMOVE, PNUM, PSEL, PUNDO and PNEST printing through the run.
void BuildProbeModule(CommandModule& module, DriveRun& run);
