#include "core/saving.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <sstream>
#include <utility>
#include <vector>

#include "core/folders.h"
#include "core/systemimp.h"
#include "foundation/atomicfile.h"
#include "foundation/files.h"
#include "macro/commandlog.h"
#include "model/dialogabs.h"
#include "model/drawing.h"
#include "model/undo.h"
#include "model/yamldoc.h"

namespace {

DrawingFileWriter* g_writers[3] = {nullptr, nullptr, nullptr};

int Slot(DrawingFileKind kind) { return static_cast<int>(kind); }

const char* KindName(DrawingFileKind kind) {
  switch (kind) {
    case DrawingFileKind::Dxf: return "DXF";
    case DrawingFileKind::Hpgl: return "HPGL";
    default: return "pattern";
  }
}

// A file kind: caption, folder, extension without its dot, listed in the all-files entry.
PatExtType Kind(const char* caption, const AnsiString& folder, const char* extension, bool listed) {
  PatExtType kind;
  kind.caption = caption;
  kind.path = folder;
  kind.extension = extension;
  kind.enabled = listed;
  return kind;
}

}  // namespace

// ---- writers

void SetDrawingFileWriter(DrawingFileKind kind, DrawingFileWriter* writer) { g_writers[Slot(kind)] = writer; }

DrawingFileWriter* GetDrawingFileWriter(DrawingFileKind kind) { return g_writers[Slot(kind)]; }

DrawingFileKind SaveKindOfName(const AnsiString& fileName) {
  // The extension of the name alone: a dot in a folder name is no extension.
  const AnsiString extension = ExtractExtension(ExtractNamePart(fileName)).UpperCase();
  if (extension == ".HPGL" || extension == ".PLT") return DrawingFileKind::Hpgl;
  if (extension == ".DXF") return DrawingFileKind::Dxf;
  return DrawingFileKind::Pattern;
}

bool WriteDrawingFile(DrawingFileKind kind, DrawingData& drawing, const SaveView& view, const AnsiString& path,
                      std::string& error, const AnsiString& backup) {
  DrawingFileWriter* writer = GetDrawingFileWriter(kind);
  if (!writer) {
    error = std::string("No ") + KindName(kind) + " file writer";
    return false;
  }
  AtomicFile out;
  if (!out.Open(path)) {
    error = out.Error();
    return false;
  }
  try {
    if (!writer->Write(drawing, view, out, error)) {
      if (error.empty()) error = "The file could not be written";
      return false;
    }
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  if (!out.Commit(backup)) {
    error = out.Error();
    return false;
  }
  return true;
}

AnsiString BackupNameOf(const AnsiString& fileName) {
  // A pattern file's backup takes the place of its extension; any other file keeps its own
  // extension before "bak", so that an export of the same name never replaces the pattern's.
  const AnsiString extension = ExtractExtension(ExtractNamePart(fileName));
  if (extension.IsEmpty() || extension.UpperCase() == ".PAT") return ReplaceExtension(fileName, "bak");
  return ReplaceExtension(fileName, extension.SubString(2, extension.Length() - 1) + ".bak");
}

// ---- notes files

namespace {

// What the editor wrote into a notes file is known by the mark of the text (its hash): the
// pattern program beside the notes keeps the marks in a comment line after its version line;
// the notes file carries the mark in an extended attribute where the file system keeps one; and
// the texts this process wrote, by real path, stand in for both.
constexpr char kNotesMark[] = "user.sartova.notes";
constexpr char kNotesComment[] = "// Notes mark";
// The comment lines of a pattern program are at its head.
constexpr std::size_t kPatternHead = 4096;
std::mutex g_notesMutex;
std::map<std::string, std::string> g_notesWritten;

std::string RealPathOf(const AnsiString& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path.str();
}

// The mark of a text: its 64-bit FNV-1a hash in hexadecimal.
std::string MarkOf(const std::string& text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  return digits;
}

// At most limit bytes of a regular file; false for anything else or when it cannot be read. A
// pipe or a device is not opened: that could block, or end another program's write.
bool ReadRegularFile(const AnsiString& path, std::string& text, std::size_t limit = SIZE_MAX) {
  text.clear();
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  char block[1 << 16];
  while (ok && text.size() < limit) {
    const ssize_t n = ::read(fd, block, std::min(sizeof block, limit - text.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    text.append(block, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return ok;
}

// The marks a pattern program keeps of the notes beside it: the words of its notes comment
// among the comment lines at its head. None for a file without one (an older pattern, another
// kind of file).
std::vector<std::string> MarksInPattern(const AnsiString& pattern) {
  std::vector<std::string> marks;
  std::string head;
  if (!ReadRegularFile(pattern, head, kPatternHead)) return marks;
  std::istringstream lines(head);
  const std::string prefix = std::string(kNotesComment) + " ";
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line.compare(0, 2, "//") != 0) break;
    if (line.compare(0, prefix.size(), prefix) != 0) continue;
    std::istringstream words(line.substr(prefix.size()));
    for (std::string word; words >> word;)
      if (word.size() == 16 && word.find_first_not_of("0123456789abcdef") == std::string::npos) marks.push_back(word);
  }
  return marks;
}

// The pattern program that keeps the marks of a saved file's notes: the file itself when it is
// saved as a pattern program, else the pattern of its name.
AnsiString MarksKeeperOf(const AnsiString& file) {
  return SaveKindOfName(file) == DrawingFileKind::Pattern ? file : ReplaceExtension(file, "pat");
}

// What a notes file holds before a save.
struct HeldNotes {
  bool present = false;  // something is there
  bool read = false;     // a regular file, read whole
  std::string text;
  bool editors = false;  // its text is what the editor wrote there
};

HeldNotes ExamineNotes(const AnsiString& notesFile, const std::vector<std::string>& keptMarks) {
  HeldNotes held;
  struct stat st;
  if (::stat(notesFile.c_str(), &st) != 0) return held;
  held.present = true;
  held.read = ReadRegularFile(notesFile, held.text);
  if (!held.read || held.text.empty()) return held;
  const std::string mark = MarkOf(held.text);
  for (const std::string& kept : keptMarks)
    if (kept == mark) held.editors = true;
  char attribute[32];
  const ssize_t size = ::getxattr(notesFile.c_str(), kNotesMark, attribute, sizeof attribute);
  if (size > 0 && std::string(attribute, static_cast<std::size_t>(size)) == mark) held.editors = true;
  const std::lock_guard<std::mutex> lock(g_notesMutex);
  const auto written = g_notesWritten.find(RealPathOf(notesFile));
  if (written != g_notesWritten.end() && written->second == held.text) held.editors = true;
  return held;
}

void MarkWritten(const AnsiString& path, const std::string& text) {
  const std::string mark = MarkOf(text);
  ::setxattr(path.c_str(), kNotesMark, mark.data(), mark.size(), 0);  // a file system without marks: the others
  const std::lock_guard<std::mutex> lock(g_notesMutex);
  g_notesWritten[RealPathOf(path)] = text;
}

// The comment a pattern program saved as file keeps of its notes file: the mark of the notes
// that the save writes there, and that of the editor's text the file holds (which stays when
// that write fails). Empty when there is neither.
std::string NotesCommentFor(const AnsiString& file, const AnsiString& notes) {
  const AnsiString notesFile = NotesFileOf(file);
  if (notesFile.IsEmpty()) return std::string();
  const HeldNotes held = ExamineNotes(notesFile, MarksInPattern(file));
  std::vector<std::string> marks;
  // A file that holds these notes already is not written: a user's text is never marked.
  if (!notes.IsEmpty() && !(held.read && held.text == notes.str())) marks.push_back(MarkOf(notes.str()));
  if (held.editors) marks.push_back(MarkOf(held.text));
  if (marks.empty()) return std::string();
  std::string line = kNotesComment;
  for (const std::string& mark : marks) line += " " + mark;
  return line + "\n";
}

}  // namespace

AnsiString NotesFileOf(const AnsiString& file) {
  const AnsiString notesFile = ReplaceExtension(file, "txt");
  return notesFile == file ? AnsiString() : notesFile;
}

bool WriteNotesBeside(const AnsiString& file, const AnsiString& notes, std::string& error) {
  const AnsiString notesFile = NotesFileOf(file);
  if (notes.IsEmpty() || notesFile.IsEmpty()) return true;
  const HeldNotes held = ExamineNotes(notesFile, MarksInPattern(MarksKeeperOf(file)));
  if (held.read && held.text == notes.str()) return true;
  // The file replaced is kept unless nothing of its own would be lost with it.
  const bool keep = held.present && !(held.read && (held.text.empty() || held.editors));
  AtomicFile out;
  if (!out.Open(notesFile) || !out.Write(notes) || !(keep ? out.Commit(BackupNameOf(notesFile)) : out.Commit())) {
    error = out.Error();
    return false;
  }
  MarkWritten(notesFile, notes.str());
  return true;
}

AnsiString NotesOfOpenedFile(const AnsiString& file) {
  const AnsiString notesFile = NotesFileOf(file);
  std::string text;
  if (notesFile.IsEmpty() || !ReadRegularFile(notesFile, text)) return AnsiString();
  return AnsiString(std::move(text));
}

bool YamlDocumentWriter::Write(DrawingData& drawing, const SaveView&, AtomicFile& out, std::string& error) {
  if (out.Write(DrawingToYaml(drawing, false)->ToText())) return true;
  error = out.Error();
  return false;
}

// ---- file kinds and folder records

void SystemAbstract::SetUpFileKinds() {
  const AnsiString data = GetPersonalFilesFolder(true);
  DesignerKind = Kind("", data + "Designer", "", true);
  CollectionKind = Kind("", data + "Collection", "", true);
  FileKinds[PatternKind] = Kind("Pattern Files", data + "Pattern", "pat", true);
  FileKinds[BackupKind] = Kind("Backup Files", data + "Pattern", "bak", false);
  FileKinds[HotkeyKind] = Kind("Hotkey Files", "", "key", true);
  FileKinds[MacroKind] = Kind("Garment File", data + "Macro", "mac", true);
  FileKinds[MasterMeasKind] = Kind("Master Measurement Tables", data + "MasterMeas", "mmt", true);
  FileKinds[MeasureKind] = Kind("Measurement Table", data + "Measure", "mtb", true);
  FileKinds[GradeKind] = Kind("Grading Table", data + "Grade", "grd", true);
  FileKinds[LibraryKind] = Kind("Sartova Library Files", data + "Library", "pat", true);
  FileKinds[MacroInfoKind] = Kind("Garment Info", data + "MacroInfo", "mif", true);
  FileKinds[DxfKind] = Kind("DXF File", data + "Dxf", "dxf", false);
  FileKinds[HpglKind] = Kind("Hpgl File", data + "Pattern", "hpgl", false);
  FileKinds[PictureKind] = Kind("Picture Library", data + "Pictures", "jpg", true);

  struct Row {
    EFolderRecord record;
    const char* folder;
    const char* openTitle;
    const char* saveTitle;
    EFileKind kind;
    int folderKind;
  };
  static const Row rows[] = {
      {OpenAnyDir, PatternsFolderName, "Select a file to open", "Save File", PatternKind, 1},
      {PatternDir, PatternsFolderName, "Open", "Save File", PatternKind, 1},
      {GarmentDir, PatternsFolderName, "Select a garment to open", "Save File", MacroKind, 2},
      {HotkeyDir, HotkeysFolderName, "Open Hotkey File", "Save Hotkey File", HotkeyKind, 1},
      {MasterMeasDir, MeasureTablesFolderName, "Open Master Measurement Table", "Save Master Measurement Table",
       MasterMeasKind, 0},
      {MeasurePictureDir, MeasurePicturesFolderName, "", "", MasterMeasKind, 0},
      {MeasureDir, MeasureTablesFolderName, "Open Measurement Table", "Save Measurement Table", MeasureKind, 1},
      {GradeDir, GradeFolderName, "Open Grading Table", "Save Grading Table", GradeKind, 1},
      {LibraryDir, PatternsFolderName, "Open Library", "Save Library", LibraryKind, 0},
      {MacroDir, PatternsFolderName, "Open Macro", "Save Macro", MacroKind, 1},
      {MacroInfoDir, PatternsFolderName, "Open Macro Information", "Save Macro Information", MacroInfoKind, 1},
      {DxfDir, PatternsFolderName, "Open DXF File", "Save DXF File", DxfKind, 1},
      {HpglDir, PatternsFolderName, "Open HPGL File", "Save HPGL File", HpglKind, 1},
      {PictureDir, FillPicturesFolderName, "Open Picture Library", "Save Picture Library", PictureKind, 1},
  };
  for (const Row& row : rows) {
    PatDirType& record = FolderRecords[row.record];
    record = PatDirType();
    record.Setup(row.folder, row.openTitle, row.saveTitle, FileKinds[row.kind], row.folderKind);
    // The kinds added at start-up were appended before this set-up put its kind in front.
    if (ExchangeKindsAdded && (row.record == PatternDir || row.record == OpenAnyDir)) {
      record.kinds.push_back(FileKinds[HpglKind]);
      record.kinds.push_back(FileKinds[DxfKind]);
    }
    if (row.record == OpenAnyDir) {
      record.kinds.push_back(FileKinds[MacroKind]);
      record.kinds.push_back(FileKinds[BackupKind]);
    }
  }

  const AnsiString none = TranslateText("Nothing Selected");
  if (TranslateText(DefaultDesigner) == none) DefaultDesigner = AnsiString();
  if (TranslateText(DefaultCollection) == none) DefaultCollection = AnsiString();
  UpdateDefaultFolder();
}

void SystemAbstract::AddExchangeKinds() {
  ExchangeKindsAdded = true;
  for (EFolderRecord record : {PatternDir, OpenAnyDir}) {
    FolderRecords[record].kinds.push_back(FileKinds[HpglKind]);
    FolderRecords[record].kinds.push_back(FileKinds[DxfKind]);
  }
}

void SystemAbstract::UpdateDefaultFolder() {
  if (TranslateText(DefaultDesigner) == TranslateText("Nothing Selected")) return;
  PatDirType& garments = FolderRecords[GarmentDir];
  const AnsiString designers = garments.collectionsRoot;
  const AnsiString path = CombineFullPath(designers, DefaultDesigner);
  if (FolderExists(path)) {
    garments.folder = path;
    const AnsiString collection = CombineFullPath(designers, DefaultDesigner, DefaultCollection);
    if (FolderExists(collection)) garments.folder = collection;
    return;
  }
  EnsureFolder(path);
  if (FolderExists(path)) garments.folder = path;
}

// ---- saving

bool SystemAbstract::GetShowFilePath() { return ShowFilePath || (Journal && Journal->IsRecording()); }

void SystemAbstract::SetShowFilePath(bool value) {
  if (!(Journal && Journal->IsRecording())) ShowFilePath = value;
}

AnsiString SystemAbstract::ProgramFilePath(const AnsiString& name) {
  return CombineFullPath(CoreProgramFolder(), name);
}

namespace {

// A new drawing's name: the default name (translated by start-up) or its untranslated form.
bool Unnamed(const SystemAbstract& system) {
  const AnsiString name = system.FileName.UpperCase();
  return name == DefaultFileName().UpperCase() || name == "NONAME.PAT";
}

// The note pane of the save dialog asking for the drawing's name: what it held at Save.
struct PaneNote {
  bool given = false;
  AnsiString text;
};
PaneNote* g_paneNote = nullptr;

// Asks for the name to save the drawing under, with the text for the dialog's note pane. The
// note the pane holds at Save becomes the drawing's notes (paneNote set); a dialog without a
// pane, or a replayed answer, leaves them. A name of an existing file other than the drawing's
// own is taken only with the user's yes; a no asks again, the name given proposed. Empty when
// cancelled.
AnsiString AskDrawingFileName(SystemAbstract& system, const AnsiString& text, AnsiString proposed,
                              bool& paneNote) {
  PaneNote pane;
  struct Asking {
    PaneNote* outer;
    explicit Asking(PaneNote* pane) : outer(std::exchange(g_paneNote, pane)) {}
    ~Asking() { g_paneNote = outer; }
  } asking(&pane);
  const DrawingSaveNaming naming(system);
  AnsiString name;
  for (;;) {
    pane = PaneNote();
    name = DialogIfc().AskSaveFileName(system.FolderRecords[PatternDir], text, proposed);
    if (name.IsEmpty() || DialogIfc().ConfirmReplace(name, ReplacesOtherFile(system, name))) break;
    proposed = name;
  }
  paneNote = pane.given && !name.IsEmpty();
  if (paneNote) CurrentDrawing()->notes = pane.text;
  return name;
}

// Saves under the name, or keeps the name the drawing had. The pane's note goes beside a DXF or
// HPGL file as well (a pattern file's save writes the notes itself).
bool SaveUnder(SystemAbstract& system, const AnsiString& name, bool paneNote) {
  const AnsiString previous = system.FileName;
  system.SetFileName(name);
  if (!system.SaveDrawing()) {
    system.SetFileName(previous);
    return false;
  }
  if (!paneNote || SaveKindOfName(name) == DrawingFileKind::Pattern) return true;
  std::string error;
  if (WriteNotesBeside(name, CurrentDrawing()->notes, error)) return true;
  DialogIfc().ShowError(system.TranslateText("Could not save ") + ReplaceExtension(name, "txt") + "\n" +
                        AnsiString(error));
  return false;
}

}  // namespace

namespace {
// The system whose drawing a save dialog names now; none when no drawing save asks.
const SystemAbstract* g_naming = nullptr;
}  // namespace

DrawingSaveNaming::DrawingSaveNaming(const SystemAbstract& system) : outer_(std::exchange(g_naming, &system)) {}
DrawingSaveNaming::~DrawingSaveNaming() { g_naming = outer_; }

bool DrawingSaveWouldReplace(const AnsiString& path) { return g_naming && ReplacesOtherFile(*g_naming, path); }

bool ReplacesOtherFile(const SystemAbstract& system, const AnsiString& path) {
  struct stat target;
  if (path.IsEmpty() || ::lstat(path.c_str(), &target) != 0) return false;
  // A link is the file it leads to; a folder is no file to replace (the save fails on it).
  if (struct stat followed; ::stat(path.c_str(), &followed) == 0) {
    if (S_ISDIR(followed.st_mode)) return false;
    target = followed;
  }
  if (SaveAsksForName(system)) return true;
  struct stat own;
  return ::stat(system.FileName.c_str(), &own) != 0 || own.st_dev != target.st_dev || own.st_ino != target.st_ino;
}

bool GiveNoteToDrawingSave(const AnsiString& note) {
  if (!g_paneNote) return false;
  g_paneNote->given = true;
  g_paneNote->text = note;
  return true;
}

bool SaveAsksForName(const SystemAbstract& system) {
  if (Unnamed(system)) return true;
  return SaveKindOfName(system.FileName) != DrawingFileKind::Pattern && system.FileName != system.SavedFileName;
}

AnsiString ProposedSaveName(const SystemAbstract& system) {
  if (Unnamed(system) || !SaveAsksForName(system)) return system.FileName;
  return ReplaceExtension(system.FileName, "pat");
}

bool SystemAbstract::SaveFileAs() {
  bool paneNote = false;
  const AnsiString name = AskDrawingFileName(*this, CurrentDrawing()->notes, ProposedSaveName(*this), paneNote);
  if (name.IsEmpty()) return false;
  return SaveUnder(*this, name, paneNote);
}

int SystemAbstract::QuerySaveChanges(bool ask, bool closing) {
  DrawingData* drawing = CurrentDrawing();
  // Closing, what a waiting command holds is work not saved yet, whatever the drawing says.
  const bool held = closing && CommandsHoldUserWork();
  if (!held && ((drawing->ObjectCount() == 0 && drawing->symbols.IsEmpty()) || (!drawing->changed && ask))) return 1;
  // A replay asks only when the record holds the recorded answer (the question asked while
  // recording): the answer comes from there.
  if (ReplayRunning && (!TheRecordedDialogs() || !TheRecordedDialogs()->NextDialogIs("Answer"))) return 1;
  if (ask) {
    const int answer = DialogIfc().AskYesNoCancel(FormatTranslated(TranslateText("Save File %s?"), "Save File %s?",
                                                                   FileName.c_str()));
    if (answer < 0) {
      SetNormalCursor();
      return -1;
    }
    if (answer == 0) return 0;
  }
  // Saved is what the user gave: the waiting commands end as closing ends them (Poly keeps its
  // outline without the point that follows the pointer; the others are cancelled), after the
  // file name is asked.
  if (SaveAsksForName(*this)) {
    const AnsiString proposed = Unnamed(*this) ? AnsiString() : ProposedSaveName(*this);
    // The pane shows the notes that will be saved; without any, the hint (the dialog translates
    // it and never takes it for a note).
    const AnsiString& notes = drawing->notes;
    bool paneNote = false;
    const AnsiString name =
        AskDrawingFileName(*this, notes.IsEmpty() ? AnsiString("Enter a file to save") : notes, proposed, paneNote);
    // No name after a Yes is a cancel: the drawing, its name, the waiting commands and the
    // window stay.
    if (name.IsEmpty()) {
      SetNormalCursor();
      return -1;
    }
    if (held) EndCommandsForExit();
    return SaveUnder(*this, name, paneNote) ? 1 : -1;
  }
  if (held) EndCommandsForExit();
  // A failed save keeps the drawing: the caller must not drop it.
  return SaveDrawing() ? 1 : -1;
}

namespace {

SaveView CurrentSaveView(SystemAbstract& system) {
  SaveView view;
  view.originX = system.GetViewOriginX();
  view.originY = system.GetViewOriginY();
  view.scale = system.GetViewScale();
  return view;
}

// The pattern program and its notes ".txt" (WriteNotesBeside); false with the reason and the
// file that could not be written (the pattern's, or the notes file's when only that failed).
// With a backup name the file replaced becomes that backup once the new one is written.
bool WritePatternFile(SystemAbstract& system, const AnsiString& file, std::string& error, const AnsiString& backup,
                      AnsiString& failed) {
  DrawingData* drawing = CurrentDrawing();
  SaveView view = CurrentSaveView(system);
  view.notesComment = NotesCommentFor(file, drawing->notes);
  failed = file;
  if (!WriteDrawingFile(DrawingFileKind::Pattern, *drawing, view, file, error, backup)) return false;
  // Only a file that was written goes into the history.
  system.AddToFileHistory(file);
  failed = NotesFileOf(file);
  if (!WriteNotesBeside(file, drawing->notes, error)) return false;
  failed = AnsiString();
  return true;
}

}  // namespace

bool SystemImp::SaveDrawing() {
  const DrawingFileKind kind = SaveKindOfName(FileName);
  if (kind == DrawingFileKind::Dxf && ShowDxfOnLoad) {
    // Asked first: a cancel leaves everything as it was.
    if (!DialogIfc().AskDxfUnits(DxfMode, DxfScale, ShowDxfOnLoad)) return false;
  }
  std::string error;
  bool written = false;
  AnsiString failed = FileName;
  // The file replaced becomes the backup only when the new one is written.
  const AnsiString backup = BackupNameOf(FileName);
  try {
    if (kind == DrawingFileKind::Pattern) {
      written = WritePatternFile(*this, FileName, error, backup, failed);
    } else {
      written = WriteDrawingFile(kind, *CurrentDrawing(), CurrentSaveView(*this), FileName, error, backup);
    }
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (!written) {
    const AnsiString message = TranslateText("Could not save ") + failed + "\n" + AnsiString(error);
    if (ReplayRunning) replaySavesFailed_.push_back(message.str());
    DialogIfc().ShowError(message);
    return false;
  }
  UndoData().ClearHistory(true);
  CurrentDrawing()->changed = 0;
  SavedFileName = FileName;
  SetTitle(FileName);
  return true;
}

bool SystemImp::SavePatternFile(const AnsiString& file) {
  std::string error;
  return SavePatternFileReporting(file, error);
}

bool SystemImp::SavePatternFileReporting(const AnsiString& file, std::string& error) {
  AnsiString failed;
  return WritePatternFile(*this, file, error, AnsiString(), failed);
}
