// The command journal as the macro engine sees it: the records a macro run writes and the two
// lists it hands over at the end of a run. The base records nothing; the journal of the files
// layer derives from it.
#pragma once

#include "foundation/yaml.h"

class PictBlockListType;

class CommandLog {
 public:
  virtual ~CommandLog() = default;
  // Object and point numbering around a command (only while the journal records).
  virtual void NumberObjectsBefore() {}
  virtual void NumberObjectsAfter() {}
  virtual bool IsRecording() const { return false; }
  virtual void LogMacroFile(const AnsiString& path) { (void)path; }
  // A picture choice answer.
  virtual void LogMacroStyle(int counter, int index) { (void)counter, (void)index; }
  // The factors and centre of a resize or scale (its "ResizeData").
  virtual void LogResizeData(double fx, double fy, double cx, double cy) {
    (void)fx, (void)fy, (void)cx, (void)cy;
  }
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
