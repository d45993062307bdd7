// Grading tables (".GRD"): named grading arrows carried from one pattern to another. The
// reader fills the table in memory; the grading-table commands place its entries on points.
#pragma once

#include <vector>

#include "foundation/ansistring.h"
#include "model/arrow.h"

// The table in memory: the file's second line and its entries in file order.
struct GradingTableType {
  AnsiString Title;
  std::vector<ArrowPointClass> Arrows;
};

// The shared state of the grading-table commands: one process-wide instance.
struct FuncReadTableData {
  unsigned EntryIndex = 0;  // the entry InsertGradingTable offers next
  GradingTableType Table;
  AnsiString FileName;
};
FuncReadTableData& ReadTableData();

// The first line of every grading table.
inline constexpr const char* kGradingTableHeader = "Sartova Grading Table";

// Reads the file into the table (its entries are replaced, even on failure). False when the
// file cannot be opened or its first line is not the header; Title then stays as it was.
// A line of three (two) fields that are numbers sets a break of the current entry at the layer
// of the third field (at layer 0); any other non-empty line starts a new entry of that name.
// When the title line is written in double quotes, so is the title, and a line in double quotes
// is always a name: the text between them. An empty line or the end of the file ends the
// table. Line ends may be CRLF or LF.
bool ReadGradingTable(GradingTableType& table, const AnsiString& fileName);

// Whether every arrow reads back as written: no name holds a line feed and every offset is a
// finite number. False with the reason in why.
bool GradingTableWritable(const std::vector<const ArrowPointClass*>& arrows, AnsiString& why);

// The file text of arrows as the writer lays it out: the header, "Title", then per arrow its
// name and one line per layer 0..23 that has a break: x, y (each in the shortest text that reads
// back to the same value) and the layer, separated by blanks. Lines end in LF. When a name would
// not read back as itself (it is empty, reads as a break line, starts with a double quote or
// ends in a carriage return), the title and those names are written in double quotes.
std::string GradingTableText(const std::vector<const ArrowPointClass*>& arrows);
