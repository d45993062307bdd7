// formshot TPrintForm [--mode 0|1|2] [--rect L,R,T,B] [--scale 100|50|25|fit|P]
//   [--order rows|columns] [--labels 0|1] [--marks 0|1] [--filename 0|1] [--offset H,V]
//   [--toggle C,R]... [--print-to OUT.pdf [--by-layer]]
// Prints "grid COLUMNS ROWS factor F shift SX SY" once the pages are computed and, for each
// page printed, "page N column C row R" (columns from the left, rows from the top, from 1),
// after "layer L " when printing by layer.
#pragma once

#include <string>
#include <utility>
#include <vector>

// Whether the option belongs to TPrintForm, and whether it takes a value.
bool IsPrintShotOption(const std::string& option, bool& takesValue);
// Shows the form on the current drawing (the core and the screen set up); the exit code.
int PrintFormShot(const std::vector<std::pair<std::string, std::string>>& options,
                  const std::string& out);
