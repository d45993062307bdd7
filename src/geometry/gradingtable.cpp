#include "geometry/gradingtable.h"

#include <charconv>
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

}  // namespace

bool ReadGradingTable(GradingTableType& table, const AnsiString& fileName) {
  table.Arrows.clear();
  std::ifstream in(fileName.str(), std::ios::binary);
  std::string line;
  if (!in.is_open() || !NextLine(in, line) || line != kGradingTableHeader) return false;
  if (!NextLine(in, line)) line.clear();
  table.Title = AnsiString(line);
  ArrowPointClass current;
  while (NextLine(in, line) && !line.empty()) {
    int layer = 0;
    double x = 0, y = 0;
    if (ParseBreak(line, layer, x, y)) {
      current.SetBreak(layer, x, y);
      continue;
    }
    // A name line; breaks before the first name belong to no entry and are dropped.
    if (!current.GetName().IsEmpty()) table.Arrows.push_back(current);
    current = ArrowPointClass(AnsiString(line));
  }
  if (!current.GetName().IsEmpty()) table.Arrows.push_back(current);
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

}  // namespace

std::string GradingTableText(const std::vector<const ArrowPointClass*>& arrows) {
  std::string text = std::string(kGradingTableHeader) + "\nTitle\n";
  for (const ArrowPointClass* arrow : arrows) {
    text += arrow->GetName().str() + "\n";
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
