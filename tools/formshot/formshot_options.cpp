/*
 * Checks a maker's options in one pass over the list and empties it only at the end, so a refused
 * list stays whole.
 */
#include "formshot_options.h"

namespace formshot {

bool TakeValueOptions(std::vector<std::string>& options, std::initializer_list<const char*> names,
                      std::vector<std::pair<std::string, std::string>>& values, std::string& error) {
  for (std::size_t i = 0; i < options.size(); ++i) {
    const std::string& o = options[i];
    bool known = false;
    for (const char* name : names) known = known || o == name;
    if (!known) {
      error = "unknown option " + o;
      return false;
    }
    if (i + 1 >= options.size()) {
      error = o + " needs a value";
      return false;
    }
    values.emplace_back(o, options[i + 1]);
    // Steps over the value, which may itself look like an option name.
    ++i;
  }
  options.clear();
  return true;
}

}  // namespace formshot
