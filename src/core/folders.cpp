/*
 * Finds the program folder and the version data folder, letting a folder set by the run win over
 * the derived one. Both overrides are process-wide, and an empty one means not set.
 */
#include "core/folders.h"

#include "foundation/datafolders.h"

namespace {
AnsiString programOverride;
AnsiString dataOverride;

AnsiString WithoutTrailingSlash(AnsiString folder) {
  // At least one character stays, so "/opt/app//" becomes "/opt/app" but "/" remains "/".
  std::string& s = folder.str();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return folder;
}
}  // namespace

AnsiString CoreProgramFolder() {
  return programOverride.IsEmpty() ? WithoutTrailingSlash(GetProgramFolder()) : programOverride;
}

void SetCoreProgramFolder(const AnsiString& folder) { programOverride = WithoutTrailingSlash(folder); }

AnsiString VersionDataFolder() {
  if (!dataOverride.IsEmpty()) return dataOverride;
  const std::string program = CoreProgramFolder().str();
  const std::size_t slash = program.find_last_of('/');
  // "/opt/app" has the parent "/opt"; "/app" has an empty one, which gives "/Sartova 7_5".
  const std::string parent = slash == std::string::npos || slash == 0 ? std::string() : program.substr(0, slash);
  return AnsiString(parent + "/" + VersionDataFolderName);
}

void SetVersionDataFolder(const AnsiString& folder) { dataOverride = WithoutTrailingSlash(folder); }
