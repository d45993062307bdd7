// The converter's run sequence: command line, echo, the chosen path, exit code.
#pragma once

// Runs the converter as the program does; returns the exit code.
int SartconvMain(int argc, const char* const* argv);
