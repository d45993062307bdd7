/*
 * Reads and writes simple XML held as plain text. XMLReader loads the whole file, and Parse then
 * jumps from "<" to ">" using 1-based positions, where 0 means not found. Open elements sit on a
 * stack whose front collects text; whatever does not qualify as a tag is added to that text.
 * XMLSaver indents lines by depth, gathers them in a buffer and commits the file in Close.
 */
#include "foundation/xml.h"

#include <unordered_map>

#include "foundation/files.h"
#include "foundation/mathcommon.h"

AnsiString XmlEscape(const AnsiString& text) {
  const std::string& s = text.str();
  if (s.find_first_of("&<>") == std::string::npos) return text;
  std::string out;
  out.reserve(s.size() + 16);
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return AnsiString(std::move(out));
}

AnsiString XmlUnescape(const AnsiString& text) {
  const std::string& s = text.str();
  if (s.find('&') == std::string::npos) return text;
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] == '&') {
      if (s.compare(i, 4, "&lt;") == 0) { out += '<'; i += 4; continue; }
      if (s.compare(i, 4, "&gt;") == 0) { out += '>'; i += 4; continue; }
      // Decoded output is not scanned again: "&amp;lt;" yields "&" and then copies "lt;", giving
      // "&lt;" and not "<".
      if (s.compare(i, 5, "&amp;") == 0) { out += '&'; i += 5; continue; }
    }
    out += s[i++];
  }
  return AnsiString(std::move(out));
}

// ---- reader ----

XMLReader::XMLReader(const AnsiString& path) {
  try {
    std::string text = ReadTextFile(path).str();
    // A run of carriage returns shrinks to one.
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
      // For example, "\r\r\n" becomes "\r\n".
      if (c == '\r' && !out.empty() && out.back() == '\r') continue;
      out += c;
    }
    fileText = AnsiString(std::move(out));
    loaded = true;
  } catch (const std::exception&) {
    loaded = false;
  }
}

XMLReader::~XMLReader() = default;

void XMLReader::StartElement(const AnsiString&) {}

void XMLReader::EndElement(const AnsiString&, const AnsiString&) {}

void XMLReader::PushElement(const AnsiString& tag) { stack.push_front(XMLStackElement{tag, AnsiString()}); }

int XMLReader::FindText(const AnsiString& text, int from) const {
  // Parse relies on this: a start of 0 gives 0, which ends its loop.
  if (from <= 0) return 0;
  auto pos = fileText.str().find(text.str(), static_cast<std::size_t>(from - 1));
  return pos == std::string::npos ? 0 : static_cast<int>(pos) + 1;
}

void XMLReader::Parse() {
  if (!loaded) return;
  const std::string& t = fileText.str();
  const int length = fileText.Length();
  // Last position of each closing tag asked for: an opening tag counts only when its closing
  // tag occurs at or after it.
  std::unordered_map<std::string, int> lastClosing;
  // Caches one backward search per tag name, so a tag used many times does not rescan the text for
  // each opening.
  auto closingAfter = [&](const std::string& name, int a) {
    auto it = lastClosing.find(name);
    if (it == lastClosing.end()) {
      auto pos = t.rfind("</" + name + ">");
      int p = pos == std::string::npos ? 0 : static_cast<int>(pos) + 1;
      it = lastClosing.emplace(name, p).first;
    }
    return it->second >= a;
  };
  auto appendText = [&](int from, int count) {
    if (!stack.empty() && count > 0) stack.front().text += fileText.SubString(from, count);
  };

  int a = FindText("<", 1);
  int start = 1;
  while (a != 0) {
    appendText(start, a - start);
    int end = FindText(">", a);
    if (end == 0) {
      // A "<" with no ">" after it: the rest is text.
      appendText(a, length - a + 1);
      break;
    }
    // Since a is 1-based, t[a] is the character after "<". In "<a>x</a>" the closing tag has a = 5
    // and end = 8, so the name is one character from position 7.
    if (a < length && t[static_cast<std::size_t>(a)] == '/') {
      AnsiString name = fileText.SubString(a + 2, end - a - 2);
      if (stack.empty() || name != stack.front().tag || name.Pos(" ") != 0) {
        // A closing tag that does not close the open element is text.
        end = FindText("<", a + 1) - 1;
        // Here end is the position before the next "<", so the text up to there is taken along.
        // With no further "<" it is -1, and the search from end + 1 = 0 stops the loop.
        if (end != -1 && !stack.empty()) stack.front().text += "<" + fileText.SubString(a + 1, end - a);
      } else {
        // Called before the pop, so the handler still finds its element at the front of the stack.
        // Unescaping waits until the tags are split, which keeps an escaped "<" from being taken
        // for a tag.
        EndElement(name, XmlUnescape(stack.front().text));
        stack.pop_front();
      }
    } else {
      AnsiString name = fileText.SubString(a + 1, end - a - 1);
      // In "<t>1 < 2</t>" the second "<" gives the name " 2</t", whose blank marks it as text; "<
      // 2" is then appended and the scan resumes at "</t>".
      if (name.Pos(" ") != 0 || !closingAfter(name.str(), a)) {
        end = FindText("<", a + 1) - 1;
        if (end != -1 && !stack.empty()) stack.front().text += "<" + fileText.SubString(a + 1, end - a);
      } else {
        PushElement(name);
        StartElement(name);
      }
    }
    start = end + 1;
    a = FindText("<", end + 1);
  }
}

// ---- writer ----

XMLSaver::XMLSaver(const AnsiString& path) : file(path, false) {}

XMLSaver::~XMLSaver() {
  if (!closed_) Close();
}

void XMLSaver::Flush() {
  if (!buffer_.empty()) {
    file.Write(buffer_.data(), buffer_.size());
    buffer_.clear();
  }
}

void XMLSaver::WriteLine(const AnsiString& text) {
  if (closed_) return;
  // The guard matters when CloseElement calls outnumber OpenElement calls: a negative depth cast
  // to size_t would ask for an enormous run of blanks.
  buffer_.append(static_cast<std::size_t>(depth > 0 ? 2 * depth : 0), ' ');
  buffer_ += text.str();
  if (buffer_.size() >= 65536) Flush();
}

void XMLSaver::WriteElement(const AnsiString& tag, const AnsiString& text) {
  WriteLine("<" + tag + ">" + XmlEscape(text) + "</" + tag + ">\n");
}

void XMLSaver::WriteNumber(const AnsiString& tag, double number) {
  AnsiString text;
  // Values beyond the limits are replaced, not rejected: 12345 is written as 10000.
  if (NearlyEqual(number, 0, 0))
    text = "0";
  else if (number < -10000)
    text = "-10000";
  else if (number > 10000)
    text = "10000";
  else
    text = AnsiString(FloatToStrGeneral(number));
  WriteElement(tag, text);
}

void XMLSaver::OpenElement(const AnsiString& tag) {
  WriteLine("<" + tag + ">\n");
  ++depth;
}

void XMLSaver::CloseElement(const AnsiString& tag) {
  // Lowered before writing, as OpenElement raises it after writing, so both tags share one
  // indentation and the lines between them get two blanks more.
  --depth;
  WriteLine("</" + tag + ">\n");
}

bool XMLSaver::Close() {
  if (closed_) return result_;
  Flush();
  // Set before Commit, so the commit is tried once; later calls, the destructor's included, do not
  // repeat it.
  closed_ = true;
  result_ = file.Commit();
  return result_;
}
