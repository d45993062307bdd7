/*
 * Reads, writes, copies and deletes whole files, builds and takes apart paths, and splits lines
 * into fields. Writes and copies go through a temporary file that replaces the target only once
 * complete, and failures there throw EInOutError, whereas reading reports trouble as an empty
 * text. Most path functions end in FullPathOf, which resolves against the current folder by text
 * alone. The default file name and the home label are process-wide and share one mutex; the rest
 * keeps no state between calls, apart from what the line readers leave in the caller's stream.
 */
#include "foundation/files.h"

#include "foundation/atomicfile.h"
#include "foundation/threadheap.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A function-local static is built on first use, so callers that run during the start-up of other
// files find it ready. The same mutex guards both texts below.
std::mutex& DefaultNameMutex() {
  static std::mutex m;
  return m;
}

// Gives a bare reference, so the mutex must be held for as long as it is used.
AnsiString& DefaultNameText() {
  static AnsiString text("NONAME.PAT");
  return text;
}

AnsiString& HomeLabelText() {
  static AnsiString text("[Home]");
  return text;
}

fs::path ToPath(const AnsiString& s) { return fs::path(s.str()); }

std::string ErrorText(const char* what, const std::string& path, int err) {
  return std::string(what) + " \"" + path + "\": " + std::strerror(err);
}

}  // namespace

AnsiString DefaultFileName() {
  std::lock_guard<std::mutex> lock(DefaultNameMutex());
  // The copy for the caller is made before the lock is released.
  return DefaultNameText();
}

void SetDefaultFileName(const AnsiString& name) {
  std::lock_guard<std::mutex> lock(DefaultNameMutex());
  DefaultNameText() = name;
}

AnsiString HomeLabel() {
  std::lock_guard<std::mutex> lock(DefaultNameMutex());
  return HomeLabelText();
}

void SetHomeLabel(const AnsiString& label) {
  std::lock_guard<std::mutex> lock(DefaultNameMutex());
  HomeLabelText() = label;
}

// ---------------------------------------------------------------------------------------------
// Whole files

AnsiString ReadTextFile(const AnsiString& path) {
  std::error_code ec;
  // Folders, pipes and devices are turned away here. The caller can't tell a missing or unreadable
  // file from an empty one.
  if (path.IsEmpty() || !fs::is_regular_file(ToPath(path), ec)) return AnsiString();
  std::ifstream in(path.str(), std::ios::binary);
  if (!in) return AnsiString();
  // Read in blocks: a pattern file may hold megabytes.
  std::string data;
  // The size only serves to reserve memory. If it can't be had, or the file grows meanwhile, the
  // loop still reads to the end.
  const auto size = fs::file_size(ToPath(path), ec);
  if (!ec) data.reserve(static_cast<std::size_t>(size));
  // A big program read by a widened thread is read into large pages.
  WidenThreadHeapAt(data.data());
  // The last, partial read sets the fail state but still delivers bytes, hence the gcount test. A
  // file of 100000 bytes gives 65536, then 34464, then 0, which ends the loop.
  char block[1 << 16];
  while (in.read(block, sizeof block) || in.gcount() > 0) data.append(block, static_cast<std::size_t>(in.gcount()));
  return AnsiString(std::move(data));
}

AnsiString ReadFileText(const AnsiString& path) { return ReadTextFile(path); }

// The result is true whenever the function returns; failures arrive as exceptions.
bool WriteTextFile(const AnsiString& path, const AnsiString& text) {
  // A bare file name has an empty folder part; EnsureFolder then does nothing and its false is
  // ignored.
  EnsureFolder(ExtractFolderPart(path));
  // Written beside the target and renamed over it: a failed write leaves the old file.
  std::string error;
  if (!WriteFileAtomically(path, text, false, &error)) throw EInOutError(error);
  return true;
}

AnsiString WriteTempFile(const AnsiString& text, const AnsiString& extension) {
  std::error_code ec;
  fs::path dir = fs::temp_directory_path(ec);
  if (ec) dir = "/tmp";
  std::string name = (dir / "sv").string() + "XXXXXX";
  // mkstemps wants the six X directly before a suffix of known length. For "txt" that is 4, dot
  // included, as in "svXXXXXX.txt".
  const int suffix = extension.IsEmpty() ? 0 : extension.Length() + 1;
  if (suffix) name += "." + extension.str();
  // Creates the file and writes the chosen name into the string, which reserves that name until
  // the text replaces the empty file. Nothing here deletes it later; that is left to the caller.
  int fd = ::mkstemps(name.data(), suffix);
  if (fd < 0) throw EInOutError(ErrorText("Cannot create a temporary file in", dir.string(), errno));
  ::close(fd);
  AnsiString path(name);
  WriteTextFile(path, text);
  return path;
}

// Returns without a word when the source is missing or when the target exists and overwrite is
// false, so a normal return doesn't prove that a copy was made.
void CopyFileOver(const AnsiString& source, const AnsiString& target, bool overwrite) {
  if (!overwrite && IsExistingFile(target)) return;
  if (source == target) return;
  if (!IsExistingFile(source)) return;
  std::error_code ec;
  // Two names of one file: nothing to copy.
  if (fs::exists(ToPath(target), ec) && fs::equivalent(ToPath(source), ToPath(target), ec)) return;
  // Through a temporary file renamed over the target: a copy that fails or is killed leaves the
  // old target whole.
  auto fail = [&](int err) {
    throw EInOutError("Cannot copy \"" + source.str() + "\" to \"" + target.str() + "\": " + std::strerror(err));
  };
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) fail(errno);
  AtomicFile out(target);
  // From here errors are gathered in err rather than thrown, so that the source descriptor is
  // closed before fail throws.
  int err = out.IsOpen() ? 0 : out.ErrorNumber();
  std::vector<char> buffer(1 << 16);
  while (err == 0) {
    const ssize_t n = ::read(in, buffer.data(), buffer.size());
    // A signal interrupted the read before it delivered anything; try again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = errno;
    if (n <= 0) break;
    if (!out.Write(buffer.data(), static_cast<std::size_t>(n))) err = out.ErrorNumber();
  }
  ::close(in);
  // Commit is reached only when every read and write succeeded; otherwise the target is not
  // replaced.
  if (err == 0 && !out.Commit()) err = out.ErrorNumber();
  if (err != 0) fail(err);
}

void CopyFileToFolder(const AnsiString& source, const AnsiString& folder, bool overwrite) {
  if (!IsExistingFile(source)) return;
  CopyFileOver(source, CombineFullPath(folder, ExtractNamePart(source)), overwrite);
}

// The extension comes without its dot: "/w/x.pat" with "bak" is copied to "/w/x.bak", replacing an
// older one.
void CopyFileWithExtension(const AnsiString& path, const AnsiString& extension) {
  CopyFileOver(path, StripExtension(path, false) + "." + extension, true);
}

void DeleteFileChecked(const AnsiString& path) {
  if (path.IsEmpty()) return;
  // Only a file that is in use raises an error. Other failures, a missing file among them, pass
  // silently.
  if (::unlink(path.c_str()) != 0 && (errno == EBUSY || errno == ETXTBSY))
    throw EInOutError(ErrorText("Cannot delete", path.str(), errno));
}

// True for anything that exists and is not a folder, devices and pipes included. Links are
// followed, so a dangling one counts as missing.
bool IsExistingFile(const AnsiString& path) {
  std::error_code ec;
  if (path.IsEmpty()) return false;
  fs::file_status st = fs::status(ToPath(path), ec);
  return !ec && fs::exists(st) && !fs::is_directory(st);
}

// ---------------------------------------------------------------------------------------------
// Folders

bool FolderExists(const AnsiString& path) {
  std::error_code ec;
  return !path.IsEmpty() && fs::is_directory(ToPath(path), ec);
}

// A folder that is missing or can't be opened counts as empty.
bool FolderIsEmpty(const AnsiString& path) {
  if (!FolderExists(path)) return true;
  std::error_code ec;
  fs::directory_iterator it(ToPath(path), ec);
  return ec || it == fs::directory_iterator();
}

bool EnsureFolder(const AnsiString& path) {
  if (path.IsEmpty()) return false;
  if (IsExistingFile(path)) return true;
  std::error_code ec;
  fs::create_directories(ToPath(path), ec);
  // An error doesn't matter if the folder is there after all, for example because another process
  // made it in the meantime.
  if (ec && !FolderExists(path))
    throw EInOutError("Cannot create folder \"" + path.str() + "\": " + ec.message());
  return true;
}

AnsiString GetCurrentFolder() {
  std::error_code ec;
  fs::path p = fs::current_path(ec);
  // Empty when the system can't name the current folder, for instance after it was removed.
  return ec ? AnsiString() : AnsiString(p.string());
}

// ---------------------------------------------------------------------------------------------
// Paths

static AnsiString Combine2(const AnsiString& a, const AnsiString& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  if (b[1] == '/') return b;  // an absolute second part replaces the first
  if (a[a.Length()] == '/') return a + b;
  return a + "/" + b;
}

// Joins from left to right and skips empty parts. Since an absolute part replaces what came before
// it, "/a", "b", "/c" gives "/c".
AnsiString CombinePath(const AnsiString& a, const AnsiString& b, const AnsiString& c,
                       const AnsiString& d) {
  AnsiString r = Combine2(a, b);
  if (!c.IsEmpty()) r = Combine2(r, c);
  if (!d.IsEmpty()) r = Combine2(r, d);
  return r;
}

AnsiString CombineFullPath(const AnsiString& a, const AnsiString& b, const AnsiString& c,
                           const AnsiString& d) {
  return FullPathOf(CombinePath(a, b, c, d));
}

// With an empty folder the name comes back as given, not made into a full path.
AnsiString PathInFolder(const AnsiString& folder, const AnsiString& name) {
  if (folder.IsEmpty()) return name;
  return CombineFullPath(folder, name);
}

// The path need not exist, and links are not followed: "/a/b/../c//d/" becomes "/a/c/d/" even if b
// is a link to elsewhere. An empty path gives the current folder.
AnsiString FullPathOf(const AnsiString& path) {
  std::string p = path.str();
  if (p.empty() || p[0] != '/') p = CombinePath(GetCurrentFolder(), path).str();
  // Resolve "." and ".." and doubled separators by text; a trailing separator stays.
  const bool trailing = p.size() > 1 && p.back() == '/';
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i < p.size()) {
    std::size_t j = p.find('/', i);
    if (j == std::string::npos) j = p.size();
    std::string part = p.substr(i, j - i);
    if (part == "..") {
      // A ".." at the root has nothing to drop and is ignored, so "/../a" is "/a".
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(std::move(part));
    }
    i = j + 1;
  }
  std::string out;
  for (const std::string& part : parts) out += "/" + part;
  if (out.empty()) return AnsiString("/");
  if (trailing) out += "/";
  return AnsiString(std::move(out));
}

// Unlike ExtractFolderPart, this makes the path full first: "x.pat" gives the current folder, and
// "/x.pat" gives "/". A trailing separator is what gets cut, so "/a/b/" gives "/a/b".
AnsiString GetDirectoryName(const AnsiString& path) {
  AnsiString full = FullPathOf(path.IsEmpty() ? AnsiString("/") : path);
  const std::string& s = full.str();
  std::size_t last = s.rfind('/');
  if (last == std::string::npos || last == 0) return AnsiString("/");
  return AnsiString(s.substr(0, last));
}

// Works on the text alone. Both "x.pat" and "/x.pat" give an empty result, so the two can't be
// told apart here.
AnsiString ExtractFolderPart(const AnsiString& path) {
  std::size_t last = path.str().rfind('/');
  if (last == std::string::npos) return AnsiString();
  return AnsiString(path.str().substr(0, last));
}

AnsiString ExtractNamePart(const AnsiString& path) {
  std::size_t last = path.str().rfind('/');
  if (last == std::string::npos) return path;
  return AnsiString(path.str().substr(last + 1));
}

// The dot is part of the result, ".pat" for "x.pat", whereas ReplaceExtension and
// CopyFileWithExtension expect the extension without it.
AnsiString ExtractExtension(const AnsiString& path) {
  std::size_t dot = path.str().rfind('.');
  if (dot == std::string::npos) return AnsiString();
  return AnsiString(path.str().substr(dot));
}

// File name without folder and without the extension of the name itself.
static AnsiString NameWithoutExtension(const AnsiString& path) {
  AnsiString name = ExtractNamePart(path);
  // Only the last extension goes: "a.tar.gz" becomes "a.tar", and a name such as ".cfg" becomes
  // empty.
  std::size_t dot = name.str().rfind('.');
  if (dot == std::string::npos) return name;
  return AnsiString(name.str().substr(0, dot));
}

// With nameOnly the bare name is returned, otherwise a full path: "sub/x.pat" in the current
// folder "/w" gives "/w/sub/x".
AnsiString StripExtension(const AnsiString& path, bool nameOnly) {
  if (nameOnly) return NameWithoutExtension(path);
  return CombineFullPath(GetDirectoryName(path), NameWithoutExtension(path));
}

AnsiString ReplaceExtension(const AnsiString& path, const AnsiString& extension) {
  return StripExtension(path, false) + "." + extension;
}

// ---------------------------------------------------------------------------------------------
// Lines and texts

AnsiString ReadLine(std::ifstream& stream) {
  if (!stream.is_open()) return AnsiString();
  // The previous call read a last line that had no line feed. The stream is closed only now, so
  // that line still reached the caller.
  if (stream.eof()) {
    stream.close();
    return AnsiString();
  }
  char buffer[1024];
  stream.getline(buffer, sizeof buffer);
  const std::streamsize got = stream.gcount();
  // gcount counts the consumed line feed too; the line may hold NUL bytes.
  std::streamsize length = got;
  // "abc" with a line feed counts 4 and has length 3. At the end of the file, or when the buffer
  // is full, no line feed was consumed and the count is already the length.
  if (!stream.fail() && !stream.eof() && length > 0) --length;
  AnsiString line(buffer, static_cast<std::size_t>(length));
  if (stream.fail()) {
    // getline stores at most 1023 characters and fails if the line goes on. A line of 1500
    // characters thus comes as 1023 and then 477; without the clear, the next call could read
    // nothing.
    if (!stream.eof() && !stream.bad() && got == static_cast<std::streamsize>(sizeof buffer - 1)) {
      // A line longer than the buffer: the rest comes with the next calls.
      stream.clear();
    } else {
      // End of file or a read error: close so that readers looping on the stream stop.
      stream.close();
      // Sets the end state after a read error too, for loops that test eof().
      stream.setstate(std::ios::eofbit);
    }
  }
  return line;
}

// False means no file, its end or a read error, with key and value untouched. A blank line gives
// true with both empty.
bool ReadKeyValueLine(std::FILE* file, AnsiString& key, AnsiString& value) {
  if (!file) return false;
  // A line longer than 799 characters comes in pieces, and each call parses its piece as a line of
  // its own.
  char buffer[800];
  if (!std::fgets(buffer, sizeof buffer, file)) return false;
  AnsiString line = AnsiString(buffer).Trim();
  const std::string& s = line.str();
  std::size_t sep;
  if (s.find(":::") != std::string::npos) {
    // With three colons the first belongs to the key: "Size:::12" gives "Size:" and "12", while
    // "Size::12" gives "Size" and "12".
    sep = s.find("::");
    key = AnsiString(s.substr(0, sep + 1));
    value = AnsiString(s.substr(std::min(s.size(), sep + 3)));
  } else if ((sep = s.find("::")) != std::string::npos) {
    key = AnsiString(s.substr(0, sep));
    value = AnsiString(s.substr(sep + 2));
  } else {
    key = line;
    value = AnsiString();
  }
  key = key.Trim();
  value = value.Trim();
  return true;
}

// Drops each carriage return, not just those before a line feed.
AnsiString RemoveCarriageReturns(const AnsiString& text) {
  std::string out;
  out.reserve(text.str().size());
  for (char c : text.str())
    if (c != '\r') out += c;
  return AnsiString(std::move(out));
}

// Gives the n-th field, counted from 1. Delimiters within double quotes belong to the field and
// the quotes are dropped: for a,"b,c",d and n = 2 the result is b,c. If there are fewer fields the
// result is empty.
AnsiString SplitAtDelimiter(const AnsiString& text, char delimiter, int n) {
  const std::string& s = text.str();
  std::string built;
  bool quoted = false;
  int count = 1;
  std::size_t pos = 0;
  for (;;) {
    // Longest run of characters other than the delimiter, the caret and the double quote.
    std::size_t end = pos;
    while (end < s.size() && s[end] != delimiter && s[end] != '^' && s[end] != '"') ++end;
    // A caret stops the splitting, and the rest of the text, caret included, belongs to the
    // current field: a,b^c,d has b^c,d as its second field.
    if (end >= s.size() || s[end] == '^') break;  // no delimiter or quote next
    built.append(s, pos, end - pos);
    const char next = s[end];
    pos = end + 1;
    if (next == '"') {
      quoted = !quoted;
    } else if (quoted) {
      // This delimiter was within quotes, so it is put back and the field goes on.
      built += delimiter;
    } else {
      if (count == n) return AnsiString(std::move(built));
      built.clear();
      ++count;
    }
  }
  if (count < n) return AnsiString();
  // The last field has no delimiter after it: what was built so far is joined to the trimmed
  // remainder.
  return AnsiString(built) + AnsiString(s.substr(pos)).Trim();
}

bool IsPrintableChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // strchr also finds the terminating NUL of its list, so '\0' must be ruled out first. Bytes
  // outside ASCII, as in UTF-8 letters, count as not printable.
  return c != '\0' && std::strchr("`~!@#$%^&*()-_=+\\|[]{};:'\",<.>/? ", c) != nullptr;
}

AnsiString TextBeforeDot(const AnsiString& text) {
  std::size_t dot = text.str().find('.');
  if (dot == std::string::npos) return text;
  // The dot itself is kept: "12.5" gives "12.", while a text without a dot comes back whole.
  return AnsiString(text.str().substr(0, dot + 1));
}
