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
  // Object and point numbering around a command (only while the journal records).
  virtual void NumberObjectsBefore() {}
  virtual void NumberObjectsAfter() {}
  virtual bool IsRecording() const { return false; }
  // The command driver's records of one command run, in the order it makes them.
  virtual void LogCommand(TFunction* command) { (void)command; }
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
  // The values entered in a picture-input form.
  virtual void LogMacroMeasure(const PictBlockListType& pictures) { (void)pictures; }
  virtual void LogHiddenObject(const AnsiString& text) { (void)text; }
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

// True while a journal is being replayed.
bool RunYamlArmed();
void SetRunYamlArmed(bool armed);
