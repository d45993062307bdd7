// The drafting routines' services (the seam-allowance dialog, prompts, beeps) served by the
// core's dialog and system services.
#pragma once

// Installs the command modules' implementation unless one is installed.
void InstallDraftingServices();
