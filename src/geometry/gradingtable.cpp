#include "geometry/gradingtable.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <string>

FuncReadTableData& ReadTableData() {
  static FuncReadTableData data;
  return data;
}

namespace {

// One line without its line feed and a carriage return before it; false at the end.
bool NextLine(std::ifstream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

bool ReadInteger(const std::string& text, int& out) {
  double v = 0;
  // The range first: a number beyond it has no integer to compare with.
  if (!TryStrToFloat(text, v) || !(v >= -1e9 && v <= 1e9) || v != static_cast<double>(static_cast<long long>(v)))
    return false;
  out = static_cast<int>(v);
  return true;
}

// A break line: three fields split at the last two blanks, or two at the only blank, all
// numbers (the layer an integer).
bool ParseBreak(const std::string& line, int& layer, double& x, double& y) {
  const std::size_t last = line.rfind(' ');
  if (last == std::string::npos) return false;
  const std::size_t before = last == 0 ? std::string::npos : line.rfind(' ', last - 1);
  if (before != std::string::npos) {
    return TryStrToFloat(std::string_view(line).substr(0, before), x) &&
           TryStrToFloat(std::string_view(line).substr(before + 1, last - before - 1), y) &&
           ReadInteger(line.substr(last + 1), layer);
  }
  layer = 0;
  return TryStrToFloat(std::string_view(line).substr(0, last), x) &&
         TryStrToFloat(std::string_view(line).substr(last + 1), y);
}

// A line written as "..." in a table whose title line is so written: the text between the quotes.
bool QuotedLine(const std::string& line, std::string& inner) {
  if (line.size() < 2 || line.front() != '"' || line.back() != '"') return false;
  inner = line.substr(1, line.size() - 2);
  return true;
}

}  // namespace

bool ReadGradingTable(GradingTableType& table, const AnsiString& fileName) {
  table.Arrows.clear();
  std::ifstream in(fileName.str(), std::ios::binary);
  std::string line;
  if (!in.is_open() || !NextLine(in, line) || line != kGradingTableHeader) return false;
  if (!NextLine(in, line)) line.clear();
  // A quoted title marks a table whose quoted lines are names (the writer quotes a name that
  // would read as something else); a table of earlier versions reads as it always did.
  std::string title;
  const bool quoting = QuotedLine(line, title);
  table.Title = AnsiString(quoting ? title : line);
  ArrowPointClass current;
  bool named = false;  // the current entry has had its name line
  while (NextLine(in, line) && !line.empty()) {
    int layer = 0;
    double x = 0, y = 0;
    std::string name;
    const bool quoted = quoting && QuotedLine(line, name);
    if (!quoted && ParseBreak(line, layer, x, y)) {
      current.SetBreak(layer, x, y);
      continue;
    }
    // A name line; breaks before the first name belong to no entry and are dropped.
    if (named) table.Arrows.push_back(current);
    current = ArrowPointClass(AnsiString(quoted ? name : line));
    named = true;
  }
  if (named) table.Arrows.push_back(current);
  return true;
}

namespace {

// The shortest text that reads back to the same value ("0.3125", "12.625", "1e-05"); "." as
// separator whatever the locale.
void AppendNumber(std::string& text, double v) {
  if (v == 0) v = 0;  // no "-0"
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
  text.append(buffer, end);
}

// The name must be quoted to read back as written: it is empty, would read as a break line,
// starts with a quote or ends in a carriage return.
bool NeedsQuotes(const std::string& name) {
  int layer = 0;
  double x = 0, y = 0;
  return name.empty() || name.front() == '"' || name.back() == '\r' || ParseBreak(name, layer, x, y);
}

}  // namespace

bool GradingTableWritable(const std::vector<const ArrowPointClass*>& arrows, AnsiString& why) {
  for (const ArrowPointClass* arrow : arrows) {
    const std::string name = arrow->GetName().str();
    if (name.find('\n') != std::string::npos) {
      why = AnsiString("A grading table can not hold the arrow name \"" + name + "\": it holds a line break");
      return false;
    }
    for (const ArrowBreakPoint& b : arrow->Breaks())
      if (!std::isfinite(b.x) || !std::isfinite(b.y)) {
        why = AnsiString("The arrow \"" + name + "\" has an offset that is not a finite number");
        return false;
      }
  }
  return true;
}

std::string GradingTableText(const std::vector<const ArrowPointClass*>& arrows) {
  bool quoting = false;
  for (const ArrowPointClass* arrow : arrows) quoting = quoting || NeedsQuotes(arrow->GetName().str());
  std::string text = std::string(kGradingTableHeader) + (quoting ? "\n\"Title\"\n" : "\nTitle\n");
  for (const ArrowPointClass* arrow : arrows) {
    const std::string name = arrow->GetName().str();
    text += quoting && NeedsQuotes(name) ? "\"" + name + "\"\n" : name + "\n";
    for (int layer = 0; layer < ArrowPointClass::SizeLayers; ++layer) {
      if (!arrow->HasBreak(layer)) continue;
      AppendNumber(text, arrow->GetX(layer));
      text += ' ';
      AppendNumber(text, arrow->GetY(layer));
      text += ' ';
      text += std::to_string(layer);
      text += '\n';
    }
  }
  return text;
}
