// Dialog answers in the command journal. The entry dialog's: the entry the dialog service
// records ("Type": "Dialog", "Data": one map a field with "Value", "Lable" and "Type") and the
// filling of the fields from a recorded answer when a journal is replayed; numbers are written
// and read with "." whatever the locale. A file dialog's: "Type": "File", "Data": the chosen
// path (empty when cancelled), so that a replayed Save As or Open names the same file.
#pragma once

#include <vector>

#include "foundation/yaml.h"

// One field of an entry dialog: a text or a number variable and its caption.
struct EntryField {
  AnsiString* text = nullptr;
  double* number = nullptr;
  AnsiString label;
};

// The journal entry of a confirmed entry dialog.
pYamlStringList EntryAnswerYaml(const std::vector<EntryField>& fields);
// Records the answer when the process-wide journal records.
void LogEntryAnswer(const std::vector<EntryField>& fields);
// Fills the fields from a recorded "Data" sequence, in order; a missing value or a number
// that is no number leaves its field as it was.
void FillEntryFromRecord(const std::vector<EntryField>& fields, const pYamlNode& data);

// Records a file dialog's answer when the process-wide journal records.
void LogFileAnswer(const AnsiString& path);
// When the journal being replayed answers the next dialog with a file: path := that answer
// (used up), true. Otherwise false and the dialog is shown.
bool RecordedFileAnswer(AnsiString& path);
