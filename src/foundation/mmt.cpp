#include "foundation/mmt.h"

#include "foundation/files.h"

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
  // One pass over the text: each field ends at the first tab (the last at the first line feed)
  // after the one before; a field may hold line feeds, as the header and row patterns allow.
  const std::string& t = text.str();
  auto field = [&](std::size_t from, char end, std::size_t& stop) {
    stop = t.find(end, from);
    return stop != std::string::npos;
  };
  auto part = [&](std::size_t from, std::size_t stop) { return AnsiString(t.substr(from, stop - from)); };
  try {
    std::size_t a = 0, b = 0, c = 0;
    if (!field(0, '\t', a) || !field(a + 1, '\t', b) || !field(b + 1, '\n', c)) return false;
    table.setName = part(0, a);
    table.tableName = part(a + 1, b);
    std::size_t pos = c + 1;
    while (pos < t.size()) {
      std::size_t d = 0;
      if (!field(pos, '\t', a) || !field(a + 1, '\t', b) || !field(b + 1, '\t', c) || !field(c + 1, '\n', d))
        return false;
      const double value = StrToFloat(part(a + 1, b).Trim());
      table.names.push_back(part(pos, a).Trim());
      table.values.push_back(value);
      table.variables.push_back(part(b + 1, c).Trim());
      table.pictures.push_back(part(c + 1, d).Trim());
      pos = d + 1;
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
