// The writers of the save road. The files layer installs the pattern-program, DXF and HPGL
// writers; a kind without a writer fails like a failed write. A writer writes the whole file
// into the temporary file it is given; the save road renames it over the target only when the
// writer and the file both report success.
#pragma once

#include <string>

#include "foundation/ansistring.h"

class AtomicFile;
class DrawingData;

enum class DrawingFileKind { Pattern, Dxf, Hpgl };

// What the drawing is saved with: the view (a pattern program stores it) and, for a pattern
// program, a comment line ("// ...\n") that it keeps after its version line: the marks of the
// notes file beside it (empty: none).
struct SaveView {
  double originX = 0;
  double originY = 0;
  double scale = 0;
  std::string notesComment;
};

class DrawingFileWriter {
 public:
  virtual ~DrawingFileWriter() = default;
  // False with the reason in error when the drawing cannot be written.
  virtual bool Write(DrawingData& drawing, const SaveView& view, AtomicFile& out, std::string& error) = 0;
};

// Not owned; none removes the writer of that kind.
void SetDrawingFileWriter(DrawingFileKind kind, DrawingFileWriter* writer);
DrawingFileWriter* GetDrawingFileWriter(DrawingFileKind kind);

// The kind a file name is saved as, by the extension of its last path part (any case): ".HPGL"
// or ".PLT", ".DXF", else (no dot included) a pattern program.
DrawingFileKind SaveKindOfName(const AnsiString& fileName);

// Writes the drawing to path with the writer of the kind, through a temporary file renamed over
// path; with a backup name, the file it replaces becomes that backup. False with the reason in
// error; the old file and the backup are then untouched.
bool WriteDrawingFile(DrawingFileKind kind, DrawingData& drawing, const SaveView& view, const AnsiString& path,
                      std::string& error, const AnsiString& backup = AnsiString());

// The backup name of a saved file: a pattern file's (".pat", any case, or no extension) is the
// name with the extension "bak"; any other file keeps its extension before it (P.dxf.bak,
// P.hpgl.bak), so that a pattern and its exports keep backups of their own.
AnsiString BackupNameOf(const AnsiString& fileName);

// The notes file of a file: its name with the extension "txt"; empty for a file that is itself
// a ".txt" name.
AnsiString NotesFileOf(const AnsiString& file);

// Writes notes to the notes file of a saved file (none for empty notes). The notes file replaced
// is kept as its backup (BackupNameOf: NAME.txt.bak) when it holds text of its own: not when it
// already holds these notes (nothing is written then), is empty, or still holds what the editor
// wrote there (in this run or an earlier one); so the backup keeps the user's file however often
// the notes are saved. What the editor wrote is known from the marks the pattern program beside
// the notes keeps (the saved file itself when it is one, else NAME.pat), from an extended
// attribute of the notes file, or from what this run wrote; so it holds on file systems without
// such attributes and for a notes file copied without them. False with the reason in error.
bool WriteNotesBeside(const AnsiString& file, const AnsiString& notes, std::string& error);

// The notes a file opened starts with: the text of its notes file; empty when there is none, or
// it is no regular file or cannot be read.
AnsiString NotesOfOpenedFile(const AnsiString& file);

// While a drawing save asks for its name, the editor's save dialog gives what its note pane holds
// when Save is clicked here: it becomes the drawing's notes, written after the drawing (beside
// a DXF or HPGL file too). False when no drawing save asks: the dialog writes the note itself.
bool GiveNoteToDrawingSave(const AnsiString& note);

class SystemAbstract;
// Save asks for a name (as Save As) when the drawing has none, or when its name is a DXF or
// HPGL file that the editor has not saved it under (an imported file, one named on the command
// line): the export would replace what the file holds beyond what was read.
bool SaveAsksForName(const SystemAbstract& system);
// The name the save dialog proposes: for such a DXF or HPGL name, the name with the extension
// "pat"; else the file name.
AnsiString ProposedSaveName(const SystemAbstract& system);
// Whether saving the drawing under path replaces a file that is not the drawing's own: path
// names an existing file (not a folder) other than the one the drawing is named after and that
// Save writes without asking (SaveAsksForName false). Save As and the save question ask before
// they replace such a file (DialogAbs::ConfirmReplace); a no asks for the name again.
bool ReplacesOtherFile(const SystemAbstract& system, const AnsiString& path);

// While one lives, the save dialog asks for the name of the system's drawing, as Save As and the
// save question ask for it: DrawingSaveWouldReplace answers for that drawing.
class DrawingSaveNaming {
 public:
  explicit DrawingSaveNaming(const SystemAbstract& system);
  ~DrawingSaveNaming();
  DrawingSaveNaming(const DrawingSaveNaming&) = delete;
  DrawingSaveNaming& operator=(const DrawingSaveNaming&) = delete;

 private:
  const SystemAbstract* outer_;
};
// While a drawing save asks for its name: ReplacesOtherFile for its drawing (the editor's save
// dialog asks before it takes such a name). False when none asks.
bool DrawingSaveWouldReplace(const AnsiString& path);

// A writer of the YAML drawing document (without drawn lines): the test driver's stand-in for
// the pattern-program writer.
class YamlDocumentWriter : public DrawingFileWriter {
 public:
  bool Write(DrawingData& drawing, const SaveView& view, AtomicFile& out, std::string& error) override;
};
