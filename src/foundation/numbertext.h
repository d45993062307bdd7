// Number texts that read back to the same double.
#pragma once

#include <string>

// The number in 15 significant digits where they read back to the same value, else 17 (a
// snapped or computed number comes back exactly); "." as separator, no trailing zeros, no "-0"
// ("0.1", "2", "1e+20", "0.30000000000000004").
std::string ExactNumberText(double v);
