// Where the editor's files live: the program folder and the folders beside it, the user's
// documents and personal-files folders, the data sub-folder names and the file browser's
// folder records.
//
// Shared data: the folder "Shared" beside the program's folder (the install prefix when the
// program lies in its bin folder). Personal files: the documents folder ($XDG_DOCUMENTS_DIR,
// else $HOME/Documents) + "Sartova/Personal Files". Paths use "/"; folder texts carry no
// trailing separator unless asked for.
#pragma once

#include <vector>

#include "foundation/ansistring.h"

inline constexpr char PatternsFolderName[] = "Patterns";
inline constexpr char HotkeysFolderName[] = "Hotkeys";
inline constexpr char MeasureTablesFolderName[] = "MeasureTables";
inline constexpr char FillPicturesFolderName[] = "FillPictures";
inline constexpr char GradeFolderName[] = "Grade";
inline constexpr char MeasurePicturesFolderName[] = "MeasurePictures";
inline constexpr char DesignersFolderName[] = "Designers";
inline constexpr char DocumentationFolderName[] = "Documentation";
inline constexpr char ConfigFolderName[] = "Config";
inline constexpr char SharedFilesFolderName[] = "Shared Files";
inline constexpr char CollectionsFolderName[] = "Collections";

// Folder of the running program, full path.
AnsiString GetProgramFolder();
// A path beside the program's folder: program folder + "/../" + folder + sub.
AnsiString ProgramRelativePath(const AnsiString& folder, const AnsiString& sub);
// name alone when folder is empty, else the combined full path.
AnsiString JoinFolder(const AnsiString& folder, const AnsiString& name);
AnsiString GetDocumentationFolder();
// "Shared" beside the program's folder.
AnsiString SharedFolder();
AnsiString GetSharedFolder(bool withSeparator);
// The user's documents folder; "/" when none can be found.
AnsiString GetDocumentsFolder();
AnsiString GetPersonalFilesFolder(bool withSeparator);
// The user's login name for labels ("USERNAME", else "USER"); empty when unknown.
AnsiString UserNameFromEnvironment();

// Shared folder + "/" + name + "/"; only builds the text.
AnsiString SharedSubfolder(const AnsiString& name);
// Personal-files folder + "/" + name + "/"; only builds the text.
AnsiString PersonalSubfolder(const AnsiString& name);
// Personal-files folder + "/" + file (which may hold a sub-folder, e.g. "Config/SV.cfg").
AnsiString DataFolderFile(const AnsiString& file);

// Starts the desktop's calculator when one is installed: false when none could be started.
bool RunCalculator();
// The calculator programs RunCalculator looks for, for a message: "a, b or c".
AnsiString CalculatorProgramNames();

// One file kind of the file browser.
struct PatExtType {
  AnsiString caption;    // filter caption, e.g. "Hotkey Files"
  AnsiString path;       // formed by the core from the shared folder and a kind word
  AnsiString extension;  // without the dot, e.g. "key"
  bool enabled = true;
};

// One folder of the file browser with its file kinds.
class PatDirType {
 public:
  enum FolderKind { ProgramData = 0, UserData = 1, DesignerCollections = 2 };

  void Setup(const AnsiString& name, const AnsiString& openCaption, const AnsiString& saveCaption,
             const PatExtType& kind, int folderKind);
  // The i-th file kind (0-based), null past the end. Valid until the kinds change.
  PatExtType* ExtensionAt(int i);
  AnsiString ExtensionName(int i) const;
  // First kind whose "." + extension equals ext, both in lower case; null when none.
  PatExtType* FindExtension(const AnsiString& ext);
  // Whether the browser's filter entry filterIndex accepts ext (given with its dot).
  bool ExtensionAllowed(int filterIndex, const AnsiString& ext);

  AnsiString name;
  std::vector<PatExtType> kinds;
  AnsiString folder;  // ends in "/"
  AnsiString tabLabel;
  AnsiString tableFilter;  // measurement set a listed table must belong to; empty: any file
  AnsiString openCaption;
  AnsiString saveCaption;
  AnsiString collectionsRoot;
  AnsiString allFilesCaption;  // caption of a first filter entry for every enabled kind, or empty
};
