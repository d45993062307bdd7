// sartcheck run FILE --macsmith LOGPATH: runs the macro on the macro thread in test mode,
// with the run result written beside LOGPATH (its extension replaced by ".log").
#pragma once

#include <string>
#include <vector>

// Prints the run's error, if any, and returns 1 then; 0 after a run without error.
int RunMacsmith(const std::string& file, const std::string& logPath);

// The option of the verb run: with "--macsmith LOGPATH" among the arguments runs RunMacsmith
// on the first other argument, stores its result (2 for a missing file or log path) and
// returns true; false when the option is not given.
bool DispatchMacsmith(const std::vector<std::string>& args, int& result);
