// The application object of the shell tests: offscreen, with a private runtime folder, and the
// PDF printer forced. Made once per test program before the first test.
#pragma once

#include <string>

// The folder of the test program's files (the runtime folder's parent is not used).
const std::string& ShellTestFolder();
