// sartcheck run FILE --macsmith LOGPATH: runs the macro on the macro thread in test mode,
// with the run result written beside LOGPATH (its extension replaced by ".log").
#pragma once

#include <string>

// Prints the run's error, if any, and returns 1 then; 0 after a run without error.
int RunMacsmith(const std::string& file, const std::string& logPath);
