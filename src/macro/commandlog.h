// The command journal as the macro engine sees it: the records a macro run writes and the two
// lists it hands over at the end of a run. The base records nothing; the journal of the files
// layer derives from it.
#pragma once

#include "foundation/yaml.h"

class DrawingData;
class PictBlockListType;
class SelectType;
class SnapType;
class TFunction;

class CommandLog {
 public:
  virtual ~CommandLog() = default;
  // Object and point numbering around a command (the journal numbers whether or not it records).
  virtual void NumberObjectsBefore() {}
  virtual void NumberObjectsAfter() {}
  virtual bool IsRecording() const { return false; }
  // The journal's name of a driver state code, empty for others; the code of a name, 1 for
  // an unknown one. Base: empty and 0.
  virtual AnsiString StateName(int state) const { (void)state; return AnsiString(); }
  virtual int StateCode(const AnsiString& name) const { (void)name; return 0; }
  // An entry dialog's answer as the dialog service built it ("Type": "Dialog", "Data").
  virtual void LogDialogData(const pYamlStringList& entry) { (void)entry; }
  // A dialog box's data block under its name ("Poly" for the poly-line options).
  virtual void LogDialogBox(const AnsiString& dialog, const pYamlStringList& value) {
    (void)dialog, (void)value;
  }
  // Empties the record's inputs, drawings, dialogs and selections.
  virtual void ClearRecord() {}
  // A non-empty name starts recording into that file.
  virtual void SetFileName(const AnsiString& path) { (void)path; }
  // The command driver's records of one command run, in the order it makes them.
  virtual void LogCommand(TFunction* command) { (void)command; }
  // A command run inside the running one that keeps no record of its own (it changes what the
  // running one's later steps make: the current colour, the units): an input entry of the running
  // one's record naming it, after that record's selections so far; its answers follow among the
  // running one's.
  virtual void LogCommandInside(const AnsiString& name) { (void)name; }
  virtual void LogBegin(DrawingData* drawing) { (void)drawing; }
  // Selection step n (1..3) with its selection and selection kind.
  virtual void LogSelection(int n, SelectType* selection, int kind) { (void)n, (void)selection, (void)kind; }
  // Point step n (1..4): a pointer input with the snap mode that made it.
  virtual void LogMouseInput(int n, SnapType* snap, double x, double y, bool relative) {
    (void)n, (void)snap, (void)x, (void)y, (void)relative;
  }
  virtual void LogTypedInput(int n, double x, double y) { (void)n, (void)x, (void)y; }
  virtual void LogSingleInput(int n, double value) { (void)n, (void)value; }
  virtual void LogAccelerator(int n, const AnsiString& key) { (void)n, (void)key; }
  virtual void LogEnd(DrawingData* drawing) { (void)drawing; }
  virtual void LogDrawing(DrawingData* drawing) { (void)drawing; }
  virtual void CommitRecord(const AnsiString& commandName) { (void)commandName; }
  virtual void LogCancel(const AnsiString& commandName) { (void)commandName; }
  virtual void LogMacroFile(const AnsiString& path) { (void)path; }
  // A picture choice answer.
  virtual void LogMacroStyle(int counter, int index) { (void)counter, (void)index; }
  // The factors and centre of a resize or scale (its "ResizeData").
  virtual void LogResizeData(double fx, double fy, double cx, double cy) {
    (void)fx, (void)fy, (void)cx, (void)cy;
  }
  // The values entered in a picture-input form.
  virtual void LogMacroMeasure(const PictBlockListType& pictures) { (void)pictures; }
  // The point given to a macro's point prompt.
  virtual void LogMacroPoint(double x, double y) { (void)x, (void)y; }
  // A macro's form or point prompt that the user cancelled: the entry of that type ("Macro
  // Measure", "Macro Point") marked cancelled.
  virtual void LogMacroCancel(const AnsiString& type) { (void)type; }
  virtual void LogHiddenObject(const AnsiString& text) { (void)text; }
  // A snap change that asks a value (the offset and the measured distance snap): the answers
  // given between the two calls belong to it, with the command it is made in, or as a record of
  // its own outside commands. SnapChangeOpen: while such a change is being made.
  virtual void BeginSnapChange(const AnsiString& name) { (void)name; }
  virtual void EndSnapChange() {}
  virtual bool SnapChangeOpen() const { return false; }
  // The report of a Cut or Join ("CutData" of the running command's record).
  virtual void LogCutData(const pYamlStringList& report) { (void)report; }
  // Replaces the flow list and the hidden-object list (at the end of a successful macro run).
  virtual void SetMacroLists(const pYamlStringList& flow, const pYamlStringList& hidden) {
    flowList = flow;
    hiddenList = hidden;
  }

  pYamlStringList flowList;
  pYamlStringList hiddenList;
};

// The journal object of the editor; none when it keeps no journal. Not owned.
CommandLog* TheCommandLog();
void SetCommandLog(CommandLog* log);

// The recorded dialog answers of the journal being replayed; the dialog service asks them
// before it shows an entry dialog.
class RecordedDialogs {
 public:
  virtual ~RecordedDialogs() = default;
  // Whether the next recorded answer is of that type ("Dialog").
  virtual bool NextDialogIs(const AnsiString& type) = 0;
  // The next answer's "Data" node (null when none is left); the answer is used up.
  virtual pYamlNode NextDialogData() = 0;
  // A question, form or prompt of the replay that the record holds no answer for: the replay
  // cannot go on and stops (the caller answers it as cancelled). Either thread may call it.
  virtual void Unanswered(const AnsiString& what) { (void)what; }
};
// The player's answers; none while no journal is replayed. Not owned.
RecordedDialogs* TheRecordedDialogs();
void SetRecordedDialogs(RecordedDialogs* answers);

// True while a journal is being replayed.
bool RunYamlArmed();
void SetRunYamlArmed(bool armed);
