// Helpers of the registered forms: their own "--NAME VALUE" options and quoted answer texts.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace formshot {

// The text in double quotes with " and \ escaped and tab and line feed written as \t and \n.
std::string Quoted(const std::string& text);

// Takes the "--NAME VALUE" pairs of the known names out of options, in order; false with error
// set for a name without a value.
bool TakeOptions(std::vector<std::string>& options, const std::vector<std::string>& known,
                 std::vector<std::pair<std::string, std::string>>& taken, std::string& error);

}  // namespace formshot
