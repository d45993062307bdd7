/*
 * Converts between the current drawing and HPGL pen commands. On export, drawn shapes end up in
 * Line, which collects segments in whole plotter units, and Text then turns that list alone into
 * pen moves. On import, each line is split into two-letter commands and their numbers, and one
 * reader carries the pen position and the open outline from line to line. Both directions work on
 * CurrentDrawing(), which is why the save writer swaps its drawing in before it draws.
 */
#include "files/hpgl.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

#include "foundation/atomicfile.h"
#include "model/abstractroot.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/point.h"

std::int32_t HpglUnits(double inches) {
  const double units = std::trunc(inches * HpglUnitsPerInch);
  // Tested first because NaN fails both range checks below and would reach the cast, which is
  // undefined for it.
  if (std::isnan(units)) return 0;
  // Clamping keeps the cast defined: 3,000,000 inches make 3,048,000,000 units, past the limit of
  // 2,147,483,647.
  if (units <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  if (units >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(units);
}

// ---- export

void HPGLgraphic::DrawObjectText(ObjectClass* object, int) {
  if (!object || !object->firstPoint || object->text.IsEmpty() || object->size == 0 || object->width == 0) return;
  DrawText(object->firstPoint->x, object->firstPoint->y, object->angle, object->size, object->width, 0, object->font,
           object->text);
}

void HPGLgraphic::Line(double x1, double y1, double x2, double y2) {
  lines_.push_back({HpglUnits(x1), HpglUnits(y1), HpglUnits(x2), HpglUnits(y2)});
}

void HPGLgraphic::Polygon(int count, const PointXY* points) {
  if (count <= 0 || !points) return;
  for (int i = 1; i < count; ++i) Line(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
  // Reading points[count - 1] relies on the count check above. With one point the loop adds
  // nothing and this segment runs from the point to itself.
  Line(points[count - 1].x, points[count - 1].y, points[0].x, points[0].y);
}

void HPGLgraphic::DrawDrawing() {
  for (ObjectClass* o = CurrentDrawing()->firstObject; o; o = o->next) DrawObject(*o);
}

std::string HPGLgraphic::Text() const {
  std::string text = "IN;\n";
  // Until a segment is written the pen position is unknown, so even a first segment starting at
  // 0,0 gets its PU. Segments (0,0)-(10,0) and (10,0)-(10,5) give PU0,0 PD10,0 PD10,5 and the
  // final PU: the second start equals the pen position and needs no move.
  bool penKnown = false;
  std::int32_t penX = 0, penY = 0;
  char buf[64];
  for (const HpglLine& l : lines_) {
    if (!penKnown || penX != l.x1 || penY != l.y1) {
      std::snprintf(buf, sizeof buf, "PU%d,%d;\n", static_cast<int>(l.x1), static_cast<int>(l.y1));
      text += buf;
    }
    std::snprintf(buf, sizeof buf, "PD%d,%d;\n", static_cast<int>(l.x2), static_cast<int>(l.y2));
    text += buf;
    penKnown = true;
    penX = l.x2;
    penY = l.y2;
  }
  if (!lines_.empty()) text += "PU;\n";
  return text;
}

bool HPGLgraphic::WriteFile(const AnsiString& fileName, std::string* error) {
  // Without this a second call would write the segments of the first one again.
  lines_.clear();
  DrawDrawing();
  return WriteFileAtomically(fileName, AnsiString(Text()), false, error);
}

bool HpglFileWriter::Write(DrawingData& drawing, const SaveView&, AtomicFile& out, std::string& error) {
  DrawingData* const current = CurrentDrawing();
  if (&drawing != current) SetCurrentDrawing(&drawing);
  HPGLgraphic graphic;
  graphic.DrawDrawing();
  // Text() needs only the collected segments, so the previous drawing is put back before the
  // write, whose failure returns early.
  if (&drawing != current) SetCurrentDrawing(current);
  const std::string text = graphic.Text();
  if (!out.Write(text.data(), text.size())) {
    error = out.Error();
    return false;
  }
  return true;
}

// ---- import

namespace {

// Reads the parameters of one command: numbers separated by commas or blanks, up to the
// next command letter or ';'. A number beyond the range of a double is read as NaN.
std::vector<double> Parameters(const std::string& text, std::size_t& pos) {
  std::vector<double> numbers;
  while (pos < text.size()) {
    const char c = text[pos];
    if (c == ';' || std::isalpha(static_cast<unsigned char>(c))) break;
    if (c == ',' || c == ' ' || c == '\t' || c == '\r') {
      ++pos;
      continue;
    }
    // A number: sign, digits, a decimal point.
    std::size_t end = pos;
    if (text[end] == '+' || text[end] == '-') ++end;
    const std::size_t digits = end;
    while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.')) ++end;
    if (end == digits) {
      // Stepping one character guarantees progress and lets a later sign count: "+-5" drops the
      // plus and reads -5.
      ++pos;  // a stray character
      continue;
    }
    // The whole run of digits and points is consumed though strtod stops at a second point, so
    // "1.2.3" yields the single number 1.2.
    const double value = std::strtod(text.substr(pos, end - pos).c_str(), nullptr);
    // NaN keeps the number's place in its pair, and Command rejects the whole move when it finds
    // one.
    numbers.push_back(std::isfinite(value) ? value : std::numeric_limits<double>::quiet_NaN());
    pos = end;
  }
  return numbers;
}

// State kept over a whole import. A null outline means the next pen-down starts a new object at
// the pen position.
struct HpglReader {
  double penX = 0, penY = 0;
  ObjectClass* outline = nullptr;
  std::vector<std::pair<std::string, int>> skipped;

  void Skip(const std::string& mnemonic) {
    for (auto& s : skipped)
      if (s.first == mnemonic) {
        ++s.second;
        return;
      }
    skipped.emplace_back(mnemonic, 1);
  }

  void PenDown(double x, double y) {
    if (!outline) {
      outline = CurrentDrawing()->NewObject(ObjectPoly);
      outline->AddPoint(penX, penY, PointLine);
    }
    // The previous end stops being the open end before a new one is added, so only the last point
    // is PointOpen. PU0,0 PD1016,0 PD1016,1016 gives (0,0) and (1,0) as PointLine and (1,1) as
    // PointOpen.
    outline->lastPoint->kind = PointLine;
    outline->AddPoint(x, y, PointOpen);
    penX = x;
    penY = y;
  }

  void Command(const std::string& mnemonic, const std::vector<double>& numbers) {
    if (mnemonic == "IN" || mnemonic == "SP") return;
    if ((mnemonic == "PU" || mnemonic == "PD") &&
        std::any_of(numbers.begin(), numbers.end(), [](double v) { return !std::isfinite(v / HpglUnitsPerInch); })) {
      // A move out of range is left out; the outline it would have drawn ends where it was.
      outline = nullptr;
      Skip(mnemonic + " out of range");
      return;
    }
    if (mnemonic == "PU") {
      outline = nullptr;
      // Stepping by pairs ignores an odd number at the end. Only the last pair of a PU matters,
      // since nothing is drawn on the way.
      for (std::size_t i = 0; i + 1 < numbers.size(); i += 2) {
        penX = numbers[i] / HpglUnitsPerInch;
        penY = numbers[i + 1] / HpglUnitsPerInch;
      }
      return;
    }
    if (mnemonic == "PD") {
      for (std::size_t i = 0; i + 1 < numbers.size(); i += 2)
        PenDown(numbers[i] / HpglUnitsPerInch, numbers[i + 1] / HpglUnitsPerInch);
      return;
    }
    Skip(mnemonic);
  }

  void Line(const std::string& line) {
    std::size_t pos = 0;
    while (pos < line.size()) {
      const unsigned char c = static_cast<unsigned char>(line[pos]);
      if (!std::isalpha(c)) {
        ++pos;
        continue;
      }
      // A mnemonic is two letters; a lone letter is no command.
      if (pos + 1 >= line.size() || !std::isalpha(static_cast<unsigned char>(line[pos + 1]))) {
        ++pos;
        continue;
      }
      std::string mnemonic{static_cast<char>(std::toupper(c)),
                           static_cast<char>(std::toupper(static_cast<unsigned char>(line[pos + 1])))};
      pos += 2;
      // Handled before Parameters, which stops at letters: the label's own text would otherwise be
      // read as commands.
      if (mnemonic == "LB") {
        // A label runs to its terminator (ETX) or the end of the line.
        const std::size_t end = line.find('\x03', pos);
        pos = end == std::string::npos ? line.size() : end + 1;
        Skip(mnemonic);
        continue;
      }
      // Parameters advances pos to the next letter or semicolon, so "PU0,0PD10,10" splits
      // correctly without a separator.
      Command(mnemonic, Parameters(line, pos));
    }
  }
};

}  // namespace

void ImportHpglText(const std::string& text, std::string& notImported) {
  // One reader for all lines, so a pen-down run spread over several lines stays one outline.
  HpglReader reader;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    reader.Line(line);
  }
  notImported.clear();
  for (const auto& [mnemonic, count] : reader.skipped) {
    if (!notImported.empty()) notImported += ", ";
    notImported += mnemonic + " " + std::to_string(count);
  }
}

bool ImportHpglFile(const AnsiString& fileName, std::string& error, std::string& notImported) {
  notImported.clear();
  std::ifstream in(fileName.str(), std::ios::binary);
  if (!in) {
    error = "Can't open file " + fileName.str();
    return false;
  }
  // The text is read completely before parsing, so a read error returns before any object is added
  // to the drawing.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "Can't read file " + fileName.str();
    return false;
  }
  ImportHpglText(text, notImported);
  return true;
}
