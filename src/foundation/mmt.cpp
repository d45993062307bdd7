#include "foundation/mmt.h"

#include "foundation/files.h"
#include "foundation/regularexp.h"

bool LoadTableFile(MmtData& table, const AnsiString& path) {
  AnsiString text;
  try {
    text = ReadTextFile(path);
  } catch (const std::exception&) {
    text = AnsiString();
  }
  return ReadTableText(table, text);
}

bool ReadTableText(MmtData& table, const AnsiString& text) {
  table.names.clear();
  table.values.clear();
  table.variables.clear();
  table.pictures.clear();
  try {
    thread_local RegularExp header("(.*?)\t(.*?)\t(.*?)\n(.*)");
    thread_local RegularExp row("(.*?)\t(.*?)\t(.*?)\t(.*?)\n(.*)");
    if (!header.MatchSingleLine(text)) return false;
    table.setName = header.Group(1);
    table.tableName = header.Group(2);
    AnsiString rest = header.Group(4);
    while (!rest.IsEmpty()) {
      if (!row.MatchSingleLine(rest)) return false;
      rest = row.Group(5);
      double value = StrToFloat(row.Group(2).Trim());
      table.names.push_back(row.Group(1).Trim());
      table.values.push_back(value);
      table.variables.push_back(row.Group(3).Trim());
      table.pictures.push_back(row.Group(4).Trim());
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

AnsiString FormatTableRow(const MmtData& table) {
  std::string out = table.setName.str() + "\t" + table.tableName.str() + "\t0\n";
  std::size_t n = table.names.size();
  for (std::size_t i = 0; i < n; ++i) {
    out += table.names[i].str() + "\t";
    out += (i < table.values.size() ? FloatToStrGeneral(table.values[i]) : std::string("0")) + "\t";
    out += (i < table.variables.size() ? table.variables[i].str() : std::string()) + "\t";
    out += (i < table.pictures.size() ? table.pictures[i].str() : std::string()) + "\n";
  }
  return AnsiString(std::move(out));
}
