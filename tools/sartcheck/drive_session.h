// The headless editor session of `sartcheck drive`, shared with the monkey.
#pragma once

#include <functional>
#include <string>

#include "core/drive.h"

// Starts the headless core as `drive` does (built-ins, file writers and importers, the command
// modules with the probe module, the journal verbs, the first start-up tick with the options'
// command line), runs body, then shuts down as `drive` does. The exit code of `drive`: 1 with
// "drive: REASON" on standard error when the start, body or the journal's end fails.
int RunDrive(const DriveOptions& options, const std::function<bool(DriveRun& run, std::string& error)>& body);

// One script line; the `macro` and `load` lines are served here, every other by the run. A
// macro run that a line starts is served to its end before the line returns.
bool DriveLine(DriveRun& run, const std::string& line, std::string& error);
