// The runner of the registered forms (formshot.h).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace formshot {

struct Form;

struct RunOptions {
  std::string form, out, lang;
  bool tree = false;
  bool sized = false;
  int width = 640, height = 480;
  std::vector<std::pair<std::string, std::string>> actions;
  std::vector<std::string> formOptions;
};

// The registered form of that name, or null.
const Form* Find(const std::string& name);
// Makes, drives, prints and saves the form; the exit code (2 for an option the form refuses or
// an action on no such control).
int RunForm(const RunOptions& options);

}  // namespace formshot
