// The options of one formshot form: taken out of the form's option list in order, each with its
// value; options the form does not know stay in the list (formshot refuses them).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "foundation/ansistring.h"

namespace formshot {

using OptionList = std::vector<std::pair<std::string, std::string>>;

// Moves every option named in known, with the value that follows it, from options to taken;
// false (error set) when one has no value.
bool TakeOptions(std::vector<std::string>& options, const std::vector<std::string>& known, OptionList& taken,
                 std::string& error);

// NAME=VALUE split at the first "="; false when there is none.
bool SplitPair(const std::string& text, std::string& name, std::string& value);

// A number option's value; false (error set) when it is not a number.
bool NumberOption(const std::string& option, const std::string& text, double& value, std::string& error);

// A text of the command line (UTF-8) as the editor keeps texts, and back for the output.
AnsiString ArgumentText(const std::string& text);
std::string OutputText(const AnsiString& text);

// A number as the answer lines print it: 15 significant digits, "." as decimal separator.
std::string AnswerNumber(double value);

}  // namespace formshot
