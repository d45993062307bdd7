#include "foundation/mmt.h"

#include "foundation/files.h"

bool LoadTableFile(MmtData& table, const AnsiString& path, std::vector<MmtProblem>* problems) {
  AnsiString text;
  try {
    text = ReadTextFile(path);
  } catch (const std::exception&) {
    text = AnsiString();
  }
  return ReadTableText(table, text, problems);
}

bool ReadTableText(MmtData& table, const AnsiString& text, std::vector<MmtProblem>* problems) {
  table.names.clear();
  table.values.clear();
  table.variables.clear();
  table.pictures.clear();
  if (problems) problems->clear();
  const std::string& t = text.str();
  auto part = [&](std::size_t from, std::size_t stop) { return AnsiString(t.substr(from, stop - from)); };
  bool whole = true;
  auto leftOut = [&](int line, std::string what, std::size_t from, std::size_t stop) {
    whole = false;
    if (problems) problems->push_back(MmtProblem{line, AnsiString(std::move(what)), part(from, stop), table.Count()});
  };
  try {
    // The header: the set name and the table name end at the first two tabs, the third field
    // at the line feed after them.
    const std::size_t a = t.find('\t');
    const std::size_t b = a == std::string::npos ? a : t.find('\t', a + 1);
    const std::size_t c = b == std::string::npos ? b : t.find('\n', b + 1);
    if (c == std::string::npos) return false;
    table.setName = part(0, a);
    table.tableName = part(a + 1, b);
    int line = 1;
    for (std::size_t i = 0; i < c; ++i)
      if (t[i] == '\n') ++line;
    // One row a line: its four fields end at the first three tabs and the line's end (a line
    // feed, or the end of the text for a last line without one).
    for (std::size_t pos = c + 1; pos < t.size();) {
      ++line;
      std::size_t end = t.find('\n', pos);
      if (end == std::string::npos) end = t.size();
      std::size_t tabs[3];
      std::size_t found = 0;
      for (std::size_t i = pos; i < end && found < 3; ++i)
        if (t[i] == '\t') tabs[found++] = i;
      if (found == 3) {
        const AnsiString valueText = part(tabs[0] + 1, tabs[1]).Trim();
        double value = 0;
        if (TryStrToFloat(valueText.str(), value)) {
          table.names.push_back(part(pos, tabs[0]).Trim());
          table.values.push_back(value);
          table.variables.push_back(part(tabs[1] + 1, tabs[2]).Trim());
          table.pictures.push_back(part(tabs[2] + 1, end).Trim());
        } else {
          leftOut(line, NotAFloatText(valueText.str()), pos, end);
        }
      } else if (!part(pos, end).Trim().IsEmpty()) {  // a blank line holds no measurement
        leftOut(line, "the line has fewer than four fields", pos, end);
      }
      pos = end + 1;
    }
    return whole;
  } catch (const std::exception&) {
    return false;
  }
}

AnsiString TableProblemsText(const AnsiString& path, const std::vector<MmtProblem>& problems) {
  std::string text;
  for (const MmtProblem& p : problems) {
    if (!text.empty()) text += "\n";
    text += "Measurement table " + path.str() + ", line " + std::to_string(p.line) + ": " + p.what.str() +
            "; the line is left out, the other lines are used";
  }
  return AnsiString(std::move(text));
}

AnsiString FormatTableRow(const MmtData& table, const std::vector<MmtProblem>* kept) {
  std::string out = table.setName.str() + "\t" + table.tableName.str() + "\t0\n";
  std::size_t n = table.names.size();
  std::size_t next = 0;  // the kept lines are in the order of the file
  auto keptBefore = [&](std::size_t row) {
    for (; kept && next < kept->size() && static_cast<std::size_t>((*kept)[next].row) <= row; ++next)
      out += (*kept)[next].text.str() + "\n";
  };
  for (std::size_t i = 0; i < n; ++i) {
    keptBefore(i);
    out += table.names[i].str() + "\t";
    out += (i < table.values.size() ? FloatToStrGeneral(table.values[i]) : std::string("0")) + "\t";
    out += (i < table.variables.size() ? table.variables[i].str() : std::string()) + "\t";
    out += (i < table.pictures.size() ? table.pictures[i].str() : std::string()) + "\n";
  }
  keptBefore(n);
  return AnsiString(std::move(out));
}
