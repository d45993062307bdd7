/*
 * Turns lines of text into Answer records and hands them out in order. ParseAnswers cuts a text
 * into lines, passes over blank and comment lines and gives the others to ParseAnswer, which takes
 * the first word as the kind and reads the rest by that kind's own rules. A refusal comes back as
 * false with a reason, to which ParseAnswers adds the line number. AnswerQueue holds the answers
 * until a dialog takes them; Take does not ask the supplier itself, so Supply has to run first
 * when the queue may be empty.
 */
#include "core/answers.h"

#include <cstdlib>

#include "foundation/ansistring.h"
#include "model/colors.h"

namespace {

// Splits the rest of a line into words; double quotes group blanks. quoted tells which words
// were quoted.
bool SplitWords(const std::string& text, std::vector<std::string>& words, std::vector<bool>& quoted,
                std::string& error) {
  // A word ends only at a blank outside quotes, so bare and quoted parts join: a"b c"d is the
  // single word ab cd, marked as quoted. A pair of quotes with nothing between them still gives a
  // word, an empty one. A quote cannot be part of a word, as there is no escape for it.
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i >= text.size()) break;
    std::string word;
    bool wasQuoted = false;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') {
      if (text[i] == '"') {
        wasQuoted = true;
        const std::size_t close = text.find('"', i + 1);
        if (close == std::string::npos) {
          error = "unterminated quote";
          return false;
        }
        word += text.substr(i + 1, close - i - 1);
        i = close + 1;
      } else {
        word += text[i++];
      }
    }
    words.push_back(word);
    quoted.push_back(wasQuoted);
  }
  return true;
}

bool ReadNumber(const std::string& text, double& out) { return TryStrToFloat(text, out); }

// Takes a whole decimal number from -1000000000 to 1000000000 and leaves out alone on failure. The
// empty text needs its own test, because strtol would stop at its end at once and yield 0. Text
// after the digits is refused through *end, and a number too big for long comes back from strtol
// as its limit, which the range test refuses.
bool ReadInt(const std::string& text, int& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || v < -1000000000L || v > 1000000000L) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

// The words are the ones ParseAnswer accepts, so a new kind needs its word in both places.
const char* AnswerWord(Answer::Kind kind) {
  switch (kind) {
    case Answer::Entry: return "entry";
    case Answer::Yes: return "yes";
    case Answer::No: return "no";
    case Answer::Cancel: return "cancel";
    case Answer::Pick: return "pick";
    case Answer::Color: return "color";
    case Answer::File: return "file";
    case Answer::Point: return "point";
    case Answer::Seam: return "seam";
    case Answer::Poly: return "poly";
    case Answer::Order: return "order";
    case Answer::Insert: return "insert";
    case Answer::Dxf: return "dxf";
    case Answer::Table: return "table";
  }
  return "?";
}

bool ParseAnswer(const std::string& line, Answer& out, std::string& error) {
  std::string text = line;
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) {
    error = "empty answer";
    return false;
  }
  std::size_t wordEnd = text.find_first_of(" \t", start);
  const std::string word = text.substr(start, wordEnd == std::string::npos ? std::string::npos : wordEnd - start);
  std::string rest = wordEnd == std::string::npos ? std::string() : text.substr(wordEnd);
  // Values left from an earlier use of out are dropped here. A line refused after this point can
  // leave out partly filled, so callers use it only when the result is true.
  out = Answer();
  std::vector<std::string> words;
  std::vector<bool> quoted;
  // The kinds file, poly and table are read before the line is split into words: their text may
  // hold blanks without quotes, and a quote in it is an ordinary character.
  if (word == "file") {
    const std::size_t p = rest.find_first_not_of(" \t");
    if (p == std::string::npos) {
      error = "file: missing path";
      return false;
    }
    out.kind = Answer::File;
    out.path = rest.substr(p);
    return true;
  }
  if (word == "poly") {
    const std::size_t p = rest.find_first_not_of(" \t");
    const std::size_t e = rest.find_last_not_of(" \t");
    if (p == std::string::npos) {
      error = "poly: missing menu entry";
      return false;
    }
    out.kind = Answer::Poly;
    // Blanks at both ends are cut from the menu entry, whereas a path keeps the ones at its end.
    out.option = rest.substr(p, e - p + 1);
    return true;
  }
  if (word == "table") {
    const std::size_t p = rest.find_first_not_of(" \t");
    if (p == std::string::npos) {
      error = "table: missing path";
      return false;
    }
    out.kind = Answer::Table;
    out.path = rest.substr(p);
    return true;
  }
  if (!SplitWords(rest, words, quoted, error)) return false;
  if (word == "dxf") {
    // dxf inches|cm|mm|other [S] [noask]: pick the units kind, values[0] the factor's text.
    static const char* const units[] = {"inches", "cm", "mm", "other"};
    out.kind = Answer::Dxf;
    out.pick = -1;
    for (int i = 0; i < 4; ++i)
      if (!words.empty() && words[0] == units[i]) out.pick = i;
    std::size_t next = 1;
    // Only "other" takes a factor. For "dxf other 2.5 noask" the pick is 3, values[0] becomes
    // "2.5" and next moves to 2, then noask moves it to 3, the number of words.
    if (out.pick == 3 && words.size() > 1 && words[1] != "noask") out.values.push_back(words[next++]);
    if (next < words.size() && words[next] == "noask") {
      out.option = "noask";
      ++next;
    }
    // A word that was not consumed makes the line wrong: "dxf cm 2.5" stops with next at 1 of 2
    // words.
    if (out.pick < 0 || next != words.size()) {
      error = "dxf: expected inches, cm, mm or other [S], then noask";
      return false;
    }
    return true;
  }
  auto expect = [&](std::size_t n) {
    if (words.size() == n) return true;
    error = word + ": expected " + std::to_string(n) + " value" + (n == 1 ? "" : "s");
    return false;
  };
  if (word == "entry") {
    out.kind = Answer::Entry;
    for (std::size_t i = 0; i < words.size(); ++i) {
      // Only a bare - keeps the field; a quoted one is the text itself. So entry "a b" - "-" gives
      // the text a b, no value, and a dash.
      if (words[i] == "-" && !quoted[i])
        out.values.push_back(std::nullopt);
      else
        out.values.push_back(words[i]);
    }
    return true;
  }
  if (word == "yes" || word == "no" || word == "cancel") {
    if (!expect(0)) return false;
    out.kind = word == "yes" ? Answer::Yes : word == "no" ? Answer::No : Answer::Cancel;
    return true;
  }
  if (word == "pick") {
    // Two words pass directly and any other count goes to expect(1), so words[0] exists below, and
    // the message for a wrong count speaks of 1 value.
    if (words.size() != 2 && !expect(1)) return false;
    out.kind = Answer::Pick;
    if (!ReadInt(words[0], out.pick) || out.pick < 0) {
      error = "pick: not a number from 0: " + words[0];
      return false;
    }
    if (words.size() == 2 && (!ReadInt(words[1], out.button) || out.button < 1 || out.button > 2)) {
      error = "pick: the button is 1 or 2: " + words[1];
      return false;
    }
    return true;
  }
  if (word == "color") {
    if (!expect(1)) return false;
    out.kind = Answer::Color;
    const std::string& v = words[0];
    const std::size_t c1 = v.find(',');
    // Without a comma the word is a colour name, which must match USELAYERCOLOR or a palette name
    // exactly, case included.
    if (c1 == std::string::npos) {
      out.colorName = v;
      bool known = v == "USELAYERCOLOR";
      for (int i = 0; i < ColorType::PaletteSize && !known; ++i)
        known = ColorType::PaletteName(i).str() == v;
      if (!known) {
        error = "color: unknown colour name " + v;
        return false;
      }
      return true;
    }
    const std::size_t c2 = v.find(',', c1 + 1);
    int parts[3];
    // For 10,20,30 the commas are at 2 and 5, which gives "10", "20" and "30". A fourth component
    // stays in the last part and fails as a number, and an empty one fails in ReadInt. Blanks
    // after the commas would already have split the text into several words.
    if (c2 == std::string::npos || !ReadInt(v.substr(0, c1), parts[0]) ||
        !ReadInt(v.substr(c1 + 1, c2 - c1 - 1), parts[1]) || !ReadInt(v.substr(c2 + 1), parts[2])) {
      error = "color: expected NAME or R,G,B";
      return false;
    }
    for (int p : parts)
      if (p < 0 || p > 255) {
        error = "color: components run from 0 to 255";
        return false;
      }
    out.red = parts[0];
    out.green = parts[1];
    out.blue = parts[2];
    return true;
  }
  if (word == "point") {
    if (!expect(2)) return false;
    out.kind = Answer::Point;
    if (!ReadNumber(words[0], out.x) || !ReadNumber(words[1], out.y)) {
      error = "point: expected two numbers";
      return false;
    }
    return true;
  }
  if (word == "seam") {
    if (!expect(2)) return false;
    out.kind = Answer::Seam;
    // The distance as typed: the form refuses a text that is no number.
    if (words[0] == "-" && !quoted[0]) out.values.push_back(std::nullopt);
    else out.values.push_back(words[0]);
    const std::string& mode = words[1];
    // 0 stands for a mode that is none of the three and is refused below.
    out.pick = mode == "continue" ? 1 : mode == "closed" ? 2 : mode == "open" ? 3 : 0;
    if (out.pick == 0) {
      error = "seam: expected continue, closed or open";
      return false;
    }
    return true;
  }
  if (word == "order") {
    out.kind = Answer::Order;
    // A lone bare - leaves the order empty, which means keep it; a line with no positions at all
    // is an error instead.
    if (words.size() == 1 && words[0] == "-" && !quoted[0]) return true;
    if (words.empty()) {
      error = "order: expected positions or -";
      return false;
    }
    // Each position is tested by itself. Whether together they form a permutation is not tested
    // here, as the number of items shown is not known.
    for (const std::string& w : words) {
      int n = 0;
      if (!ReadInt(w, n) || n < 0) {
        error = "order: not a position from 0: " + w;
        return false;
      }
      out.order.push_back(n);
    }
    return true;
  }
  if (word == "insert") {
    if (!expect(2)) return false;
    out.kind = Answer::Insert;
    out.option = words[0];
    if (!ReadInt(words[1], out.pick) || out.pick < 0 || out.pick > 2) {
      error = "insert: the kind is 0, 1 or 2";
      return false;
    }
    return true;
  }
  error = "unknown answer: " + word;
  return false;
}

bool ParseAnswers(const std::string& text, std::vector<Answer>& out, std::string& error) {
  std::size_t pos = 0;
  int lineNo = 0;
  // The test is <= so that an empty text or one ending in a line break still gets its last, empty
  // line; the breaks on end == text.size() then leave the loop.
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    ++lineNo;
    pos = end + 1;
    const std::size_t first = line.find_first_not_of(" \t\r");
    // A # counts only as the first character after blanks; later in a line it belongs to the
    // answer. Skipped lines are counted too, so the number in an error matches the file.
    if (first == std::string::npos || line[first] == '#') {
      if (end == text.size()) break;
      continue;
    }
    Answer answer;
    std::string why;
    // Answers are appended to out as they are read, so after a bad line those from the lines
    // before it are still there.
    if (!ParseAnswer(line, answer, why)) {
      error = "line " + std::to_string(lineNo) + ": " + why;
      return false;
    }
    out.push_back(answer);
    if (end == text.size()) break;
  }
  return true;
}

// Queued answers go first: the supplier is asked only when none is left, and for one answer at a
// time. If it declines, the queue stays empty and the next Take returns false.
void AnswerQueue::Supply(const char* kind, int count) {
  if (!answers_.empty() || !supplier_) return;
  Answer answer;
  if (supplier_(kind, count, answer)) answers_.push_back(answer);
}

// With an empty queue out keeps its old value.
bool AnswerQueue::Take(Answer& out) {
  if (answers_.empty()) return false;
  out = answers_.front();
  answers_.pop_front();
  return true;
}
