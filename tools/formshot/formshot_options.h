// The options of a registered form's maker: each a name and its value.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace formshot {

// Takes every option out of options as NAME VALUE pairs, in order; names lists the names the form
// knows (each may come more than once). False with error "unknown option NAME" or "NAME needs a
// value" otherwise.
bool TakeValueOptions(std::vector<std::string>& options, std::initializer_list<const char*> names,
                      std::vector<std::pair<std::string, std::string>>& values, std::string& error);

}  // namespace formshot
