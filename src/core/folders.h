// The program folder and the version data folder of the editor and its test programs. The
// version data folder is "Sartova 7_5" beside the program's folder (in the same parent
// folder) unless a run names another.
#pragma once

#include "foundation/ansistring.h"

inline constexpr char VersionDataFolderName[] = "Sartova 7_5";

// The program folder: the one set, else the running program's.
AnsiString CoreProgramFolder();
// An empty text goes back to the running program's folder.
void SetCoreProgramFolder(const AnsiString& folder);
// The version data folder: the one set, else VersionDataFolderName beside the program folder.
AnsiString VersionDataFolder();
void SetVersionDataFolder(const AnsiString& folder);
