#include "files/runfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "foundation/codepage.h"

namespace {

constexpr std::size_t kChunk = 1 << 16;

// A blank as the YAML reader takes it (a control character too).
bool Blank(char c) { return static_cast<unsigned char>(c) <= 32; }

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

// The file's text as UTF-8 bytes, each with the offset in the file of the character it belongs
// to: a UTF-8 file's bytes as they are, a UTF-16 file's code units decoded.
class Decoder {
 public:
  explicit Decoder(RunFileRecords::Encoding encoding) : encoding_(encoding) {}

  // Calls take(byte, offset) for each byte of the text of the file's bytes (which start at
  // offset). False at a lone surrogate.
  template <class Take>
  bool Feed(const char* bytes, std::size_t n, std::uint64_t offset, Take&& take) {
    if (encoding_ == RunFileRecords::Encoding::Utf8) {
      for (std::size_t i = 0; i < n; ++i) take(bytes[i], offset + i);
      return true;
    }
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
        Emit(0x10000 + ((high_ - 0xD800) << 10) + (unit - 0xDC00), highAt_, take);
        high_ = 0;
      } else if (unit >= 0xD800 && unit <= 0xDBFF) {
        high_ = unit;
        highAt_ = at;
      } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
        return false;
      } else {
        Emit(unit, at, take);
      }
    }
    return true;
  }
  // Nothing is left half (a byte of a code unit, the first half of a pair).
  bool Whole() const { return half_ < 0 && high_ == 0; }

 private:
  template <class Take>
  void Emit(char32_t c, std::uint64_t at, Take& take) {
    utf8_.clear();
    AppendUtf8(utf8_, c);
    for (char byte : utf8_) take(byte, at);
  }

  RunFileRecords::Encoding encoding_;
  int half_ = -1;
  char32_t high_ = 0;
  std::uint64_t highAt_ = 0;
  std::string utf8_;
};

// The lines of a record as they are read: each whole line, with its line feed, goes to the
// text, except the lines at the left margin after its first (comments, directives and markers
// between records) and the lines under the record's "Drawings".
class RecordLines {
 public:
  explicit RecordLines(std::string& text) : text_(text) {}
  // A line ends at a line feed, a carriage return and line feed, or a carriage return alone.
  void Add(char c) {
    if (cr_) {
      cr_ = false;
      if (c == '\n') {
        line_ += c;
        End();
        return;
      }
      End();
    }
    line_ += c;
    if (c == '\n') End();
    else if (c == '\r') cr_ = true;
  }
  void End() {
    cr_ = false;
    if (line_.empty()) return;
    std::string_view content(line_);
    while (!content.empty() && (content.back() == '\n' || content.back() == '\r')) content.remove_suffix(1);
    const std::size_t lead = content.find_first_not_of(' ');
    const bool blank = content.find_first_not_of(" \t") == std::string_view::npos;
    const bool margin = !content.empty() && !Blank(content[0]);
    const bool first = first_;
    first_ = false;
    if ((margin && !first) || (drawings_ && (blank || lead > 2 || content[lead] == '#'))) {
      line_.clear();
      return;
    }
    drawings_ = false;
    if (lead == 2 && content.substr(2).starts_with("Drawings:") &&
        content.substr(11).find_first_not_of(" \t") == std::string_view::npos)
      drawings_ = true;
    text_ += line_;
    line_.clear();
  }

 private:
  std::string& text_;
  std::string line_;
  bool first_ = true;
  bool drawings_ = false;
  bool cr_ = false;  // the line's last character is a carriage return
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
  // end, and after directives, records wait for the next document's start.
  enum class Line { Start, Dash, Marker, MarkerRest, MarkerComment, Content, Blank, Ignored, Directive, Other };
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
  Decoder decoder(encoding_);
  char buffer[kChunk];
  for (std::uint64_t offset = at; offset < end_;) {
    const ssize_t n = ReadAt(fd_, buffer, static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, end_ - offset)), offset);
    if (n <= 0) {
      Close();
      return Opened::Unreadable;
    }
    const bool decoded = decoder.Feed(buffer, static_cast<std::size_t>(n), offset, [&](char c, std::uint64_t cAt) {
      if (c == 0) nul = true;
      // Lines end as YAML ends them: a line feed, a carriage return, or both (one line end).
      const bool lf = c == '\n', crlf = lf && cr;
      cr = c == '\r';
      if (crlf) {
        lineAt = cAt + (encoding_ == Encoding::Utf8 ? 1 : 2);
        return;
      }
      if (lf || cr) {
        endLine();
        ++lineNumber;
        line = Line::Start;
        head.clear();
        lineAt = cAt + (encoding_ == Encoding::Utf8 ? 1 : 2);
        return;
      }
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
            line = Line::Blank;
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
    });
    if (!decoded) {
      Close();
      return Opened::Encoding;
    }
    offset += static_cast<std::uint64_t>(n);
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
  Decoder decoder(encoding_);
  RecordLines lines(text);
  char buffer[kChunk];
  for (std::uint64_t offset = from; offset < to;) {
    const ssize_t n = ReadAt(fd_, buffer, static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, to - offset)), offset);
    if (n <= 0) return false;
    if (!decoder.Feed(buffer, static_cast<std::size_t>(n), offset, [&](char c, std::uint64_t) { lines.Add(c); }))
      return false;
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
