// Key of a record name compared without letter case, within the cad library.
#pragma once

#include <string>

// The name with a-z upper-cased; every other byte (of a UTF-8 name too) as it is.
inline std::string UpperName(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}
