// The command journal: every command the user runs, with its inputs, selections, dialog
// answers and the drawing before and after it, as YAML lines. A record goes to the journal file
// when its command ends (the file is made anew with the first record), so that the journal
// holds no more than the records of the commands still running and a killed editor leaves every
// finished record in the file; records that cannot be written wait and are tried again with the
// next one, and the failure is reported at shut-down. Its numbering of the drawing's objects and
// points runs at every command start and end, recording or not, so that a replay finds objects
// by position.
//
// The journal file is locked from the start of recording (an advisory lock, which the system
// drops with the process): a second journal on a path in use records to a name of its own beside
// it ("NAME-2.yaml", the first such name not taken), or, when none can be made, not at all, and
// says which on standard error (Notice). While a replay reads the journal's own file, the new
// journal goes to a name of its own beside it (beside the file a link points at, with that file's
// permissions), which replaces the run file once the replay has ended whole; a replay that ends
// part-way or is killed leaves the run file as it was. Where no such name can be made, the
// replay records no journal and says so. A journal file made anew is a new file in the old one's
// place (its owner and permissions kept), so that a replay reading the old one reads it whole;
// a file with other names too, or whose place cannot be taken, is emptied in place.
//
// Besides the entries' usual keys, a key and a selection entry hold the pointer's snapped place
// ("PointerX", "PointerY"), a pointer entry too when the pointer was not at its point (a typed
// point), and a segment selection its ends ("Start", "End"); numbers are written so that they
// read back exactly. A command its error step finishes as done keeps its whole record. A command
// started inside another (a view command) has a record of its own; the other's goes on after it.
// A setting journaled inside a command (an input "Type: Command") goes to the record of the
// innermost command below that keeps one: through a view command running there, which keeps none.
//
// A macro's point prompt gives an input "Type: Macro Point" with "X" and "Y"; a point prompt or a
// measurement form that the user cancelled gives its entry ("Macro Point", "Macro Measure") with
// "Cancelled: True" in place of the answer. A command cancelled after its dialogs were answered
// keeps its record, marked "Cancelled: True": what the answers did (a file saved on the way, the
// drawing's name) stays, and a replay answers and cancels it at the same place.
//
// A snap key that asks a value (the offset and the measured distance snap) keeps its answers with
// it: inside a journaled command as an input "Type: Snap" with its "Change" (the hot key's item,
// "SnapOffset" or "SnapNearestDist") and its "Dialogs"; outside commands as a record of its own
// whose "Command" is that name, with "Flow", "Dialogs" and "StyleIndexes". A command cancelled
// after a snap change keeps its record, marked "Cancelled: True", as after answered dialogs.
//
// Every hook takes the journal's lock: the macro thread calls some of them while the window
// side runs commands.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "macro/commandlog.h"

class SystemAbstract;

class CommandLogSv : public CommandLog {
 public:
  CommandLogSv();
  // When recording, writes what waits; a failure not reported yet shows an error box.
  ~CommandLogSv() override;
  CommandLogSv(const CommandLogSv&) = delete;
  CommandLogSv& operator=(const CommandLogSv&) = delete;

  bool IsRecording() const override;
  AnsiString StateName(int state) const override;
  int StateCode(const AnsiString& name) const override;
  void LogCutData(const pYamlStringList& report) override;
  void LogCommand(TFunction* command) override;
  void LogCommandInside(const AnsiString& name) override;
  void CommitRecord(const AnsiString& commandName) override;
  void LogCancel(const AnsiString& commandName) override;
  void LogDrawing(DrawingData* drawing) override;
  void LogAccelerator(int n, const AnsiString& key) override;
  void LogTypedInput(int n, double x, double y) override;
  void LogSingleInput(int n, double value) override;
  void LogSelection(int n, SelectType* selection, int kind) override;
  void LogEnd(DrawingData* drawing) override;
  void LogBegin(DrawingData* drawing) override;
  void LogMacroStyle(int counter, int index) override;
  void LogMacroFile(const AnsiString& path) override;
  void LogDialogData(const pYamlStringList& entry) override;
  void LogDialogBox(const AnsiString& dialog, const pYamlStringList& value) override;
  void LogResizeData(double fx, double fy, double cx, double cy) override;
  void LogHiddenObject(const AnsiString& text) override;
  void LogMouseInput(int n, SnapType* snap, double x, double y, bool relative) override;
  void LogMacroMeasure(const PictBlockListType& pictures) override;
  void LogMacroPoint(double x, double y) override;
  void LogMacroCancel(const AnsiString& type) override;
  void ClearRecord() override;
  void NumberObjectsBefore() override;
  void NumberObjectsAfter() override;
  void SetFileName(const AnsiString& path) override;
  void SetMacroLists(const pYamlStringList& flow, const pYamlStringList& hidden) override;
  void BeginSnapChange(const AnsiString& name) override;
  void EndSnapChange() override;
  bool SnapChangeOpen() const override;

  // The file the records go to: the path given, or the name of its own the journal took.
  AnsiString FileName() const;
  // What the journal said about where it records (empty: it records where it was asked to).
  AnsiString Notice() const;
  // The committed records as the file's text: what the file holds and what waits to be written.
  AnsiString JournalText() const;
  // Writes the records that wait (the file and its folder are made when missing); false with the
  // reason. Nothing happens when not recording. The destructor then reports no failure of them.
  bool WriteFile(std::string& error);
  // True with the reason while records wait that could not be written.
  bool WriteFailed(std::string& error) const;
  // A replay reads path: while it runs, a journal to that file records beside it.
  void ReplayStarts(const AnsiString& path);
  // The replay has ended, whole (every record replayed) or not: a journal recorded beside the run
  // file then replaces it, or stays where it is (and says so).
  void ReplayEnded(bool whole);

 private:
  bool Recording() const { return !fileName_.IsEmpty(); }
  void ClearRecordLocked();
  // Adds the drawing as "End" and the entry blocks to the record, then empties them.
  void CloseRecordLocked(DrawingData* drawing);
  // Ends the record with its "StyleIndexes" and adds it to the journal.
  void AppendRecordLocked();
  // Adds a whole record to the journal file (or to what waits for it).
  void WriteRecordLocked(const pYamlStringList& record);
  // Writes what waits to the file; false with the reason in writeError_.
  bool FlushLocked();
  // Opens and locks the journal file when it is not open yet (a path in use: a name of its own,
  // or none); false when no file could be opened.
  bool OpenLocked();
  // Makes the file anew for this journal: a new file in its place, or the file beside the run
  // file that a replay reads (none made: no journal); false with the reason in writeError_.
  bool MakeAnewLocked();
  // Opens the file beside the run file (the file its name points at) that takes the records
  // while the replay reads it; false with errno when none can be made.
  bool OpenSideLocked();
  // No file can take the records while the replay reads the journal's file: records nothing
  // from now on, and says so.
  void RecordNoJournalLocked(int error);
  // The file the records are written to.
  int OutputLocked() const { return sideFd_ >= 0 ? sideFd_ : fd_; }
  // The journal's file is the run file a replay reads.
  bool ReadsRunFileLocked() const;
  void CloseFilesLocked();
  void Say(const std::string& text);
  void AddInput(const pYamlStringList& entry);
  // A command started while journaled ones run: the record of the one it interrupts is kept
  // and comes back when it ends (committed or cancelled), so that neither takes the other's
  // inputs, selections or answers. At the end of a command with none below, the record is
  // emptied, and with clearEntries the entry lists too.
  void OpenRecordLocked(TFunction* command);
  void CloseNestedLocked(bool clearEntries);

  // The record of an interrupted command, with its entry lists.
  struct Interrupted {
    pYamlStringList record, inputs, drawings, selections, dialogs;
    bool snapped;
  };
  // The interrupted command was let go by the one starting: its record is written now, as its
  // cancel would write it, and what is left of it is empty.
  void EndInterruptedLocked(Interrupted& interrupted);

  mutable std::mutex mutex_;
  AnsiString fileName_;
  pYamlStringList record_;
  pYamlStringList inputs_;
  pYamlStringList drawings_;
  pYamlStringList selections_;
  pYamlStringList dialogs_;
  pYamlStringList texts_;
  std::vector<Interrupted> interrupted_;
  // The record holds a snap change.
  bool snapped_ = false;
  // The snap change being made (empty name: none) and its answers.
  AnsiString snapName_;
  pYamlStringList snapDialogs_;
  // The journal file: open and locked while recording (-1 when it cannot be opened yet), made
  // anew for this journal or not yet, the text that waits for it, and the last write failure.
  int fd_ = -1;
  bool made_ = false;
  std::string pending_;
  std::string writeError_;
  // The run file a replay reads (its device and file number), while the replay runs.
  bool runFile_ = false;
  unsigned long long runDevice_ = 0, runNumber_ = 0;
  // The file beside the journal's path that takes its records while the replay reads that path.
  int sideFd_ = -1;
  std::string sideName_;
  // The file the run file's name points at, which the file beside replaces.
  std::string runTarget_;
  AnsiString notice_;
  // WriteFile told the caller of what was written so far.
  bool reported_ = false;
};

// Gives the system object a CommandLogSv in place of its journal (deleting the old one) and
// makes it the process-wide journal when the old one was. Returns the new journal.
CommandLogSv& InstallCommandLogSv(SystemAbstract& system);
