#include "formoptions.h"

namespace formshot {

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += "\\\"";
    else if (c == '\\') out += "\\\\";
    else if (c == '\t') out += "\\t";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out + "\"";
}

bool TakeOptions(std::vector<std::string>& options, const std::vector<std::string>& known,
                 std::vector<std::pair<std::string, std::string>>& taken, std::string& error) {
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < options.size(); ++i) {
    bool isKnown = false;
    for (const std::string& k : known) isKnown = isKnown || options[i] == k;
    if (!isKnown) {
      rest.push_back(options[i]);
      continue;
    }
    if (i + 1 >= options.size()) {
      error = options[i] + " needs a value";
      return false;
    }
    taken.emplace_back(options[i], options[i + 1]);
    ++i;
  }
  options = rest;
  return true;
}

}  // namespace formshot
