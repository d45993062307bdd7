// The operations of the system object that a driven run calls by name (the `call` verb): snap
// modes, view, units and display switches, the window services and the status bar, each
// taking no argument or numbers.
#pragma once

#include <optional>
#include <string>
#include <vector>

class SystemImp;

// Runs OP with the numbers; result holds what the operation returns (truth values as 1 and
// 0), none for an operation without result. False with the reason for an unknown operation
// or a wrong count of numbers.
bool CallSystemOperation(SystemImp& system, const std::string& op, const std::vector<double>& numbers,
                         std::optional<double>& result, std::string& error);

// The names CallSystemOperation knows, in alphabetical order.
std::vector<std::string> SystemOperationNames();
