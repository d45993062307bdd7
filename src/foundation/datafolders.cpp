/*
 * Works out folder paths as text, finds and starts a desktop calculator, and fills and queries the
 * file browser's folder records. Shared paths derive from the running executable and personal ones
 * from the environment, with the password database as fallback for the home folder. The small
 * builders stack on one another up to the sub-folder functions, which Setup uses to give a record
 * its folder. Nothing here creates a folder, and paths are computed anew on each call, so a
 * changed environment shows at once.
 */
#include "foundation/datafolders.h"

#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <iterator>
#include <cstdlib>
#include <string>
#include <thread>

#include "foundation/files.h"

extern char** environ;

namespace {

AnsiString Env(const char* name) {
  // getenv gives null for an unset variable; unset and empty look the same to callers.
  const char* v = std::getenv(name);
  return AnsiString(v ? v : "");
}

// Indexes count from 1, so path[Length()] is the last character. The length test keeps the root
// "/" whole.
AnsiString WithoutTrailingSeparator(AnsiString path) {
  while (path.Length() > 1 && path[path.Length()] == '/') path.SetLength(path.Length() - 1);
  return path;
}

}  // namespace

AnsiString GetProgramFolder() {
  char buf[PATH_MAX];
  // readlink writes no terminating NUL, so the text is built from the returned length. The
  // fallback gets a "/" so that ExtractFolderPart, which cuts at the last one, keeps the whole
  // current folder.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  AnsiString exe = n > 0 ? AnsiString(buf, static_cast<std::size_t>(n)) : GetCurrentFolder() + "/";
  return WithoutTrailingSeparator(FullPathOf(ExtractFolderPart(exe)));
}

// The ".." is resolved by text: from "/opt/app/bin" with "Shared" and an empty sub comes
// "/opt/app/Shared".
AnsiString ProgramRelativePath(const AnsiString& folder, const AnsiString& sub) {
  return FullPathOf(CombineFullPath(GetProgramFolder(), "..", folder, sub));
}

AnsiString JoinFolder(const AnsiString& folder, const AnsiString& name) { return PathInFolder(folder, name); }

AnsiString GetDocumentationFolder() { return CombineFullPath(GetProgramFolder(), DocumentationFolderName); }

AnsiString SharedFolder() { return WithoutTrailingSeparator(ProgramRelativePath("Shared", AnsiString())); }

AnsiString GetSharedFolder(bool withSeparator) {
  AnsiString folder = SharedFolder();
  return withSeparator ? folder + "/" : folder;
}

AnsiString GetDocumentsFolder() {
  AnsiString path = Env("XDG_DOCUMENTS_DIR");
  if (path.IsEmpty()) {
    AnsiString home = Env("HOME");
    // HOME may be unset, for instance in a service; the user's password entry then supplies it.
    if (home.IsEmpty()) {
      if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    }
    if (!home.IsEmpty()) path = CombinePath(home, "Documents");
  }
  if (path.IsEmpty()) return "/";
  return WithoutTrailingSeparator(FullPathOf(path));
}

AnsiString GetPersonalFilesFolder(bool withSeparator) {
  AnsiString folder = WithoutTrailingSeparator(CombineFullPath(GetDocumentsFolder(), "Sartova", "Personal Files"));
  return withSeparator ? folder + "/" : folder;
}

AnsiString UserNameFromEnvironment() {
  AnsiString name = Env("USERNAME");
  return name.IsEmpty() ? Env("USER") : name;
}

AnsiString SharedSubfolder(const AnsiString& name) { return GetSharedFolder(true) + name + "/"; }

AnsiString PersonalSubfolder(const AnsiString& name) { return GetPersonalFilesFolder(true) + name + "/"; }

AnsiString DataFolderFile(const AnsiString& file) { return GetPersonalFilesFolder(true) + file; }

namespace {
// Known calculator programs, looked up on PATH; nothing from outside reaches the command.
const char* const kCalculators[] = {"gnome-calculator", "kcalc", "galculator", "mate-calc", "xcalc"};
}  // namespace

AnsiString CalculatorProgramNames() {
  std::string names;
  const std::size_t n = std::size(kCalculators);
  // The last name is joined by " or ", the others by commas: "gnome-calculator, kcalc, galculator,
  // mate-calc or xcalc".
  for (std::size_t i = 0; i < n; ++i) names += (i == 0 ? "" : i + 1 == n ? " or " : ", ") + std::string(kCalculators[i]);
  return AnsiString(names);
}

bool RunCalculator() {
  std::string path = Env("PATH").str();
  // The program list is the outer loop, so its order outranks that of PATH: kcalc in the last
  // folder wins over xcalc in the first.
  for (const char* program : kCalculators) {
    std::size_t b = 0;
    while (b <= path.size()) {
      std::size_t e = path.find(':', b);
      if (e == std::string::npos) e = path.size();
      std::string dir = path.substr(b, e - b);
      b = e + 1;
      if (dir.empty() || dir[0] != '/') continue;  // only absolute folders
      std::string file = dir + "/" + program;
      struct stat st;
      if (stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(file.c_str(), X_OK) != 0) continue;
      char* argv[] = {const_cast<char*>(program), nullptr};
      pid_t pid;
      // A failed start is not final: the search goes on with the next folder, then the next
      // program.
      if (posix_spawn(&pid, file.c_str(), nullptr, nullptr, argv, environ) != 0) continue;
      // Collect the child when it ends so that it leaves no zombie behind.
      std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
      return true;
    }
  }
  return false;
}

void PatDirType::Setup(const AnsiString& name_, const AnsiString& openCaption_, const AnsiString& saveCaption_,
                       const PatExtType& kind, int folderKind) {
  name = name_;
  openCaption = openCaption_;
  saveCaption = saveCaption_;
  // The new kind goes in front of those already there, so it becomes index 0, and pointers from
  // ExtensionAt or FindExtension no longer hold.
  kinds.insert(kinds.begin(), kind);
  switch (folderKind) {
    case ProgramData:
      folder = SharedSubfolder(name);
      tabLabel = "0";
      break;
    case UserData:
      folder = PersonalSubfolder(name);
      tabLabel = UserNameFromEnvironment();
      break;
    case DesignerCollections:
      folder = SharedSubfolder(DesignersFolderName);
      tabLabel = CollectionsFolderName;
      collectionsRoot = folder;
      break;
    // An unknown folder kind leaves folder and tabLabel as they were.
    default:
      break;
  }
}

PatExtType* PatDirType::ExtensionAt(int i) {
  if (i < 0 || i >= static_cast<int>(kinds.size())) return nullptr;
  return &kinds[static_cast<std::size_t>(i)];
}

AnsiString PatDirType::ExtensionName(int i) const {
  if (i < 0 || i >= static_cast<int>(kinds.size())) return AnsiString();
  return kinds[static_cast<std::size_t>(i)].extension;
}

PatExtType* PatDirType::FindExtension(const AnsiString& ext) {
  AnsiString wanted = ext.LowerCase();
  for (auto& kind : kinds)
    if (wanted == "." + kind.extension.LowerCase()) return &kind;
  return nullptr;
}

bool PatDirType::ExtensionAllowed(int filterIndex, const AnsiString& ext) {
  // With an all-files caption, entry 0 stands for every enabled kind and the others move up by
  // one: entry 1 is kinds[0]. Without it, entry 0 is kinds[0]. A single kind's entry ignores the
  // enabled flag.
  if (!allFilesCaption.IsEmpty()) {
    if (filterIndex == 0) {
      PatExtType* kind = FindExtension(ext);
      return kind && kind->enabled;
    }
    --filterIndex;
  }
  PatExtType* kind = ExtensionAt(filterIndex);
  return kind && ext.LowerCase() == "." + kind->extension.LowerCase();
}
