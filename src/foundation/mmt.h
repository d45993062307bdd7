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

// A line of a table file that could not be read: its number (the header is line 1), what is
// wrong with it, the line as written (without its line feed) and how many rows were read before it.
struct MmtProblem {
  int line = 0;
  AnsiString what;
  AnsiString text;
  int row = 0;
};

// Reads the file (a missing file reads as empty text) into the table with ReadTableText.
bool LoadTableFile(MmtData& table, const AnsiString& path, std::vector<MmtProblem>* problems = nullptr);
// Empties the rows, then reads the header and the rows of text, one row a line (a last line
// without its line feed too; a blank line is no row). A line with fewer than four fields or a
// value that is no number is left out and the lines after it are read. False for text without
// a header, and when a line was left out (each one then in problems). Never raises.
bool ReadTableText(MmtData& table, const AnsiString& text, std::vector<MmtProblem>* problems = nullptr);
// The lines left out of a table file, one line of text each: the file, the line, what is wrong
// and that the other lines are used.
AnsiString TableProblemsText(const AnsiString& path, const std::vector<MmtProblem>& problems);
// The whole file text of the table; with kept, those lines as written, each among the rows where
// it stood.
AnsiString FormatTableRow(const MmtData& table, const std::vector<MmtProblem>* kept = nullptr);
