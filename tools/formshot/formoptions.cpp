/*
 * Splits a form's argument list into the options it knows and the rest, and converts texts between
 * the command line's UTF-8 and the program's ANSI strings. Failures come back as false, and the
 * option parsers also set an error text.
 */
#include "formoptions.h"

#include <algorithm>

#include "shell/baseform.h"

namespace formshot {

// Repeated options are all kept, in order. On failure options is unchanged, but taken keeps the
// pairs found so far.
bool TakeOptions(std::vector<std::string>& options, const std::vector<std::string>& known, OptionList& taken,
                 std::string& error) {
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < options.size(); ++i) {
    if (std::find(known.begin(), known.end(), options[i]) == known.end()) {
      rest.push_back(options[i]);
      continue;
    }
    // A following "--" word counts as a missing value, while "-1" is accepted.
    if (i + 1 >= options.size() || options[i + 1].rfind("--", 0) == 0) {
      error = options[i] + " needs a value";
      return false;
    }
    taken.emplace_back(options[i], options[i + 1]);
    ++i;
  }
  options = std::move(rest);
  return true;
}

// "A=B=C" gives "A" and "B=C"; either side may be empty.
bool SplitPair(const std::string& text, std::string& name, std::string& value) {
  const std::size_t eq = text.find('=');
  if (eq == std::string::npos) return false;
  name = text.substr(0, eq);
  value = text.substr(eq + 1);
  return true;
}

bool NumberOption(const std::string& option, const std::string& text, double& value, std::string& error) {
  if (TryStrToFloat(text, value)) return true;
  error = option + " needs a number";
  return false;
}

AnsiString ArgumentText(const std::string& text) { return AnsiString(QStringToAnsi(QString::fromStdString(text))); }

std::string OutputText(const AnsiString& text) { return AnsiToQString(text.str()).toStdString(); }

std::string AnswerNumber(double value) { return FloatToStrGeneral(value, 15); }

}  // namespace formshot
