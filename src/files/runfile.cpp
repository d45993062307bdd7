#include "files/runfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/codepage.h"

namespace {

constexpr std::size_t kChunk = 1 << 16;

// A blank as the YAML reader takes it (a control character too).
bool Blank(char c) { return static_cast<unsigned char>(c) <= 32; }

bool LineEnd(char c) { return c == '\n' || c == '\r'; }

// Reads up to n bytes at offset; the count read, -1 on an error.
ssize_t ReadAt(int fd, char* buffer, std::size_t n, std::uint64_t offset) {
  std::size_t done = 0;
  while (done < n) {
    const ssize_t got = ::pread(fd, buffer + done, n - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<ssize_t>(done);
}

// A piece of the file's text as UTF-8, with the offset in the file of the character each byte
// belongs to: base + i for a UTF-8 file, from the list for a UTF-16 one.
struct Text {
  const char* data = nullptr;
  std::size_t size = 0;
  std::uint64_t base = 0;
  const std::uint64_t* offsets = nullptr;
  std::uint64_t At(std::size_t i) const { return offsets ? offsets[i] : base + i; }
};

// The file's text: a UTF-8 file's bytes as they are, a UTF-16 file's code units decoded, a piece
// at a time; with offsets, the place in the file of each decoded byte is kept too.
class Decoder {
 public:
  Decoder(RunFileRecords::Encoding encoding, bool offsets) : encoding_(encoding), keepOffsets_(offsets) {}

  // The text of the file's bytes (which start at offset); false at a lone surrogate.
  bool Decode(const char* bytes, std::size_t n, std::uint64_t offset, Text& text) {
    if (encoding_ == RunFileRecords::Encoding::Utf8) {
      text = {bytes, n, offset, nullptr};
      return true;
    }
    out_.clear();
    offsets_.clear();
    for (std::size_t i = 0; i < n; ++i) {
      const unsigned b = static_cast<unsigned char>(bytes[i]);
      if (half_ < 0) {
        half_ = static_cast<int>(b);
        continue;
      }
      const auto first = static_cast<unsigned>(half_);
      const char32_t unit = encoding_ == RunFileRecords::Encoding::Utf16Little ? (first | b << 8) : (first << 8 | b);
      half_ = -1;
      const std::uint64_t at = offset + i - 1;
      if (high_ != 0) {
        if (unit < 0xDC00 || unit > 0xDFFF) return false;
        Emit(0x10000 + ((high_ - 0xD800) << 10) + (unit - 0xDC00), highAt_);
        high_ = 0;
      } else if (unit >= 0xD800 && unit <= 0xDBFF) {
        high_ = unit;
        highAt_ = at;
      } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
        return false;
      } else {
        Emit(unit, at);
      }
    }
    text = {out_.data(), out_.size(), offset, keepOffsets_ ? offsets_.data() : nullptr};
    return true;
  }
  // Nothing is left half (a byte of a code unit, the first half of a pair).
  bool Whole() const { return half_ < 0 && high_ == 0; }
  // The bytes of a character that ends a line.
  std::uint64_t LineEndSize() const { return encoding_ == RunFileRecords::Encoding::Utf8 ? 1 : 2; }

 private:
  void Emit(char32_t c, std::uint64_t at) {
    AppendUtf8(out_, c);
    if (keepOffsets_) offsets_.resize(out_.size(), at);
  }

  RunFileRecords::Encoding encoding_;
  bool keepOffsets_;
  int half_ = -1;
  char32_t high_ = 0;
  std::uint64_t highAt_ = 0;
  std::string out_;
  std::vector<std::uint64_t> offsets_;
};

// Finds the line ends of a piece of text from a place on: each search for a line feed or a
// carriage return is kept until the place has passed it, so that the piece is searched once.
class LineEnds {
 public:
  LineEnds(const char* begin, const char* end) : end_(end), lf_(Find(begin, '\n')), cr_(Find(begin, '\r')) {}
  // The first line feed or carriage return at p (of the piece) or after it; the end when none.
  const char* From(const char* p) {
    if (lf_ < p) lf_ = Find(p, '\n');
    if (cr_ < p) cr_ = Find(p, '\r');
    return lf_ < cr_ ? lf_ : cr_;
  }

 private:
  const char* Find(const char* p, char c) const {
    const void* found = std::memchr(p, c, static_cast<std::size_t>(end_ - p));
    return found ? static_cast<const char*>(found) : end_;
  }
  const char* end_;
  const char* lf_;
  const char* cr_;
};

// The lines of a record as they are read: each whole line, with its line end, goes to the text,
// except the lines at the left margin after its first (comments, directives and markers between
// records) and the lines under the record's "Drawings".
class RecordLines {
 public:
  explicit RecordLines(std::string& text) : text_(text) {}
  // The next piece of the record's text. A line ends at a line feed, a carriage return and line
  // feed, or a carriage return alone.
  void Add(const char* p, std::size_t n) {
    const char* const end = p + n;
    LineEnds ends(p, end);
    while (p < end) {
      if (cr_) {
        // The line held ends in a carriage return: a line feed right after it ends it too.
        cr_ = false;
        if (*p == '\n') line_ += *p++;
        Whole(line_);
        line_.clear();
        continue;
      }
      const char* const at = ends.From(p);
      if (at == end) {
        line_.append(p, end);
        return;
      }
      const char* next = at + 1;
      if (*at == '\r') {
        if (next == end) {
          line_.append(p, next);
          cr_ = true;
          return;
        }
        if (*next == '\n') ++next;
      }
      if (line_.empty()) {
        Whole(std::string_view(p, static_cast<std::size_t>(next - p)));
      } else {
        line_.append(p, next);
        Whole(line_);
        line_.clear();
      }
      p = next;
    }
  }
  // The record's text has ended.
  void End() {
    cr_ = false;
    if (!line_.empty()) Whole(line_);
    line_.clear();
  }

 private:
  void Whole(std::string_view line) {
    const bool first = first_;
    first_ = false;
    // Deeper than the record's keys under its "Drawings" (blank too, when all spaces).
    if (drawings_ && line.size() >= 3 && line[0] == ' ' && line[1] == ' ' && line[2] == ' ') return;
    std::string_view content(line);
    while (!content.empty() && LineEnd(content.back())) content.remove_suffix(1);
    const std::size_t lead = content.find_first_not_of(' ');
    const bool blank = content.find_first_not_of(" \t") == std::string_view::npos;
    const bool margin = !content.empty() && !Blank(content[0]);
    if ((margin && !first) || (drawings_ && (blank || lead > 2 || content[lead] == '#'))) return;
    drawings_ = lead == 2 && content.substr(2).starts_with("Drawings:") &&
                content.substr(11).find_first_not_of(" \t") == std::string_view::npos;
    text_.append(line);
  }

  std::string& text_;
  std::string line_;  // a line not ended yet
  bool first_ = true;
  bool drawings_ = false;
  bool cr_ = false;  // the line held ends in a carriage return
};

}  // namespace

RunFileRecords::~RunFileRecords() { Close(); }

void RunFileRecords::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  starts_.clear();
  firstLines_.clear();
  end_ = 0;
}

RunFileRecords::Opened RunFileRecords::Open(const std::string& path) {
  Close();
  refusedLine_ = 0;
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd_ < 0 || ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    Close();
    return Opened::Unreadable;
  }
  end_ = static_cast<std::uint64_t>(info.st_size);
  unsigned char mark[4] = {0, 0, 0, 0};
  const ssize_t marked = ReadAt(fd_, reinterpret_cast<char*>(mark), sizeof mark, 0);
  if (marked < 0) {
    Close();
    return Opened::Unreadable;
  }
  std::uint64_t at = 0;
  encoding_ = Encoding::Utf8;
  if (marked == 4 && ((mark[0] == 0xFF && mark[1] == 0xFE && mark[2] == 0 && mark[3] == 0) ||
                      (mark[0] == 0 && mark[1] == 0 && mark[2] == 0xFE && mark[3] == 0xFF))) {
    Close();
    return Opened::Encoding;
  }
  if (marked >= 2 && ((mark[0] == 0xFF && mark[1] == 0xFE) || (mark[0] == 0xFE && mark[1] == 0xFF))) {
    encoding_ = mark[0] == 0xFF ? Encoding::Utf16Little : Encoding::Utf16Big;
    at = 2;
    if (end_ % 2 != 0) {
      Close();
      return Opened::Encoding;
    }
  } else if (marked >= 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF) {
    at = 3;
  }
  // Each line by its start: a record ("- "), indented (a record's, or blank), a comment, a
  // directive, a marker ("---", "...", then a comment or nothing) or other. After a document's
  // end, and after directives, records wait for the next document's start. Once a line is
  // known for what it is, the rest of it is passed over up to its end.
  enum class Line { Start, Dash, Marker, MarkerRest, MarkerComment, Content, Blank, Ignored, Directive, Other };
  auto known = [](Line l) {
    return l == Line::Content || l == Line::Ignored || l == Line::Directive || l == Line::Other ||
           l == Line::MarkerComment;
  };
  Line line = Line::Start;
  std::string head;  // a marker line's marker
  std::uint64_t lineAt = at;
  int lineNumber = 1;
  bool nul = false, prologue = true, needStart = false, cr = false;
  int directiveLine = 0;  // a directive whose document has not started yet
  auto refuse = [&] {
    if (refusedLine_ == 0) refusedLine_ = lineNumber;
  };
  auto endLine = [&] {
    switch (line) {
      case Line::Dash:  // a dash alone
      case Line::Other:
        refuse();
        break;
      case Line::Marker:
      case Line::MarkerRest:
      case Line::MarkerComment:
        if (head == "---") {
          prologue = needStart = false;
          directiveLine = 0;
        } else if (head == "...") {
          prologue = needStart = true;
        } else {
          refuse();
        }
        break;
      case Line::Content:
        if (starts_.empty() || needStart) refuse();
        break;
      case Line::Directive:
        if (!prologue) refuse();
        needStart = true;
        if (directiveLine == 0) directiveLine = lineNumber;
        break;
      default:
        break;
    }
  };
  Decoder decoder(encoding_, true);
  char buffer[kChunk];
  for (std::uint64_t offset = at; offset < end_;) {
    const ssize_t n = ReadAt(fd_, buffer, static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, end_ - offset)), offset);
    if (n <= 0) {
      Close();
      return Opened::Unreadable;
    }
    Text text;
    if (!decoder.Decode(buffer, static_cast<std::size_t>(n), offset, text)) {
      Close();
      return Opened::Encoding;
    }
    offset += static_cast<std::uint64_t>(n);
    if (text.size == 0) continue;
    if (std::memchr(text.data, 0, text.size)) nul = true;
    const char* const data = text.data;
    LineEnds ends(data, data + text.size);
    for (std::size_t i = 0; i < text.size; ++i) {
      if (known(line)) {
        i = static_cast<std::size_t>(ends.From(data + i) - data);
        if (i == text.size) break;
      } else if (line == Line::Blank) {
        while (i < text.size && data[i] == ' ') ++i;
        if (i == text.size) break;
      }
      const char c = data[i];
      // Lines end as YAML ends them: a line feed, a carriage return, or both (one line end).
      if (LineEnd(c)) {
        const bool crlf = c == '\n' && cr;
        cr = c == '\r';
        lineAt = text.At(i) + decoder.LineEndSize();
        if (crlf) continue;
        endLine();
        ++lineNumber;
        line = Line::Start;
        head.clear();
        continue;
      }
      cr = false;
      switch (line) {
        case Line::Start:
          if (c == '-') {
            line = Line::Dash;
          } else if (c == '.') {
            line = Line::Marker;
            head.assign(1, c);
          } else if (c == '#') {
            line = Line::Ignored;
          } else if (c == '%') {
            line = Line::Directive;
          } else if (Blank(c)) {
            // Within a document's records an indented line is a record's, whatever it holds.
            line = starts_.empty() || needStart ? Line::Blank : Line::Content;
          } else {
            line = Line::Other;
          }
          break;
        case Line::Dash:
          if (c == ' ') {
            if (needStart) refuse();
            starts_.push_back(lineAt);
            firstLines_.push_back(lineNumber);
            prologue = false;
            line = Line::Content;
          } else {
            line = Blank(c) ? Line::MarkerRest : Line::Marker;
            head.assign(1, '-');
            if (!Blank(c)) head += c;
          }
          break;
        case Line::Marker:
          if (Blank(c)) line = Line::MarkerRest;
          else if (head.size() < 4) head += c;
          break;
        case Line::MarkerRest:
          if (c == '#') line = Line::MarkerComment;
          else if (!Blank(c)) head.clear();  // something after the marker
          break;
        case Line::Blank:
          if (c == '#') line = Line::Ignored;
          else if (!Blank(c)) line = Line::Content;
          break;
        case Line::Ignored:
        case Line::MarkerComment:
        case Line::Content:
        case Line::Directive:
        case Line::Other:
          break;
      }
    }
  }
  endLine();
  if (directiveLine != 0 && refusedLine_ == 0) refusedLine_ = directiveLine;
  if (!decoder.Whole() || nul) {
    refusedLine_ = 0;
    Close();
    return Opened::Encoding;
  }
  if (refusedLine_ != 0) {
    Close();
    return Opened::NotAList;
  }
  return Opened::Ok;
}

bool RunFileRecords::Read(int i, std::string& text) const {
  text.clear();
  if (fd_ < 0 || i < 0 || i >= Count()) return false;
  const std::uint64_t from = starts_[static_cast<std::size_t>(i)];
  const std::uint64_t to = i + 1 < Count() ? starts_[static_cast<std::size_t>(i) + 1] : end_;
  Decoder decoder(encoding_, false);
  RecordLines lines(text);
  char buffer[kChunk];
  for (std::uint64_t offset = from; offset < to;) {
    const ssize_t n = ReadAt(fd_, buffer, static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, to - offset)), offset);
    if (n <= 0) return false;
    Text piece;
    if (!decoder.Decode(buffer, static_cast<std::size_t>(n), offset, piece)) return false;
    lines.Add(piece.data, piece.size);
    offset += static_cast<std::uint64_t>(n);
  }
  lines.End();
  return true;
}

bool RunFileRecords::IsFile(const std::string& path) const {
  struct stat mine {}, other {};
  return fd_ >= 0 && !path.empty() && ::fstat(fd_, &mine) == 0 && ::stat(path.c_str(), &other) == 0 &&
         mine.st_dev == other.st_dev && mine.st_ino == other.st_ino;
}

bool RunFileRecords::KeepCopy() {
  if (fd_ < 0) return false;
  std::FILE* copy = std::tmpfile();
  if (!copy) return false;
  const int fd = ::dup(::fileno(copy));
  std::fclose(copy);
  if (fd < 0) return false;
  char buffer[kChunk];
  for (std::uint64_t offset = 0; offset < end_;) {
    const ssize_t n = ReadAt(fd_, buffer, static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, end_ - offset)), offset);
    bool written = n > 0;
    for (ssize_t done = 0; written && done < n;) {
      const ssize_t w = ::pwrite(fd, buffer + done, static_cast<std::size_t>(n - done), static_cast<off_t>(offset) + done);
      if (w < 0 && errno == EINTR) continue;
      written = w > 0;
      done += w > 0 ? w : 0;
    }
    if (!written) {
      ::close(fd);
      return false;
    }
    offset += static_cast<std::uint64_t>(n);
  }
  ::close(fd_);
  fd_ = fd;
  return true;
}
