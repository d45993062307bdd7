// The resize-macro project verbs of a headless editor run (see core/drive.h), on one project
// editor made at the first of them on the current drawing:
//   project-load PATH   "Load MIF..." of PATH
//   project-save PATH   writes the project as "Save MIF..." does, to PATH
//   resize-macro PATH   "Create MAC..." with PATH as the answer to its save question
// Failures are reported as the editor reports them, through the dialog service ("error: ...").
#pragma once

#include <string>

// A script line of these verbs: false when the line is no such verb; ok false with the reason
// when the verb has no path.
bool ProjectDriveLine(const std::string& line, bool& ok, std::string& error);
