// Measurement tables (".MMT", ".MTB"): a header line "SET\tTABLE\t0", then one line per
// measurement "NAME\tVALUE\tVARIABLE\tPICTURE", every line ended by a line feed. Values are
// inches written in the general number format with "." as decimal separator.
#pragma once

#include <vector>

#include "foundation/ansistring.h"

struct MmtData {
  AnsiString setName;    // measurement set; also the sub-folder of the measurements' pictures
  AnsiString tableName;
  std::vector<AnsiString> names;      // display names
  std::vector<double> values;         // inches
  std::vector<AnsiString> variables;  // macro variable receiving the value, e.g. "a" or "a[2]"
  std::vector<AnsiString> pictures;   // base name of the picture (.jpg) and note (.txt)

  int Count() const { return static_cast<int>(names.size()); }
};

// Reads the file (a missing file reads as empty text) into the table with ReadTableText.
bool LoadTableFile(MmtData& table, const AnsiString& path);
// Empties the rows, then reads the header and the rows of text. False for text without a
// header, or at the first row that is incomplete (no line feed after its three tabs) or holds
// a value that is not a number; the rows before it stay. Never raises.
bool ReadTableText(MmtData& table, const AnsiString& text);
// The whole file text of the table.
AnsiString FormatTableRow(const MmtData& table);
