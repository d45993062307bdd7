// The records of a run file, read one at a time from the file: a replay keeps only the record it
// is working on, so that its memory follows the drawing, not the journal's length.
//
// Opening reads the file through once: its encoding (UTF-8 with or without a byte-order mark,
// UTF-16 with one), that it holds no NUL character and whole surrogate pairs, and where each
// record starts (a line beginning with "- "). Blank lines, comment lines and the markers of a
// document's start and end ("---", "...") stand anywhere, directives ("%YAML 1.1") before a
// document's start, as YAML tools write them; any other line at the left margin makes it no list
// of records. A record is read again from the file as UTF-8 text, without the lines at the left
// margin that are not its own and without the lines under its "Drawings" (the drawings before
// and after the command, which a replay does not read); the key itself stays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class RunFileRecords {
 public:
  enum class Opened { Ok, Unreadable, Encoding, NotAList };

  RunFileRecords() = default;
  ~RunFileRecords();
  RunFileRecords(const RunFileRecords&) = delete;
  RunFileRecords& operator=(const RunFileRecords&) = delete;

  Opened Open(const std::string& path);
  void Close();
  int Count() const { return static_cast<int>(starts_.size()); }
  // The line that made the file no list of records (the first is 1; 0 when none did).
  int RefusedLine() const { return refusedLine_; }
  // The line of the file at which record i starts (the first is 1).
  int FirstLine(int i) const { return firstLines_[static_cast<std::size_t>(i)]; }
  // The text of record i; false when it cannot be read.
  bool Read(int i, std::string& text) const;
  // Whether the file at path is the one being read (a journal recording to the run file's own
  // path would write over it).
  bool IsFile(const std::string& path) const;
  // Reads from a copy of its own from now on (an unnamed temporary file); false when none could
  // be made.
  bool KeepCopy();

  enum class Encoding { Utf8, Utf16Little, Utf16Big };

 private:
  int fd_ = -1;
  Encoding encoding_ = Encoding::Utf8;
  std::vector<std::uint64_t> starts_;  // byte offsets of the records in the file
  std::vector<int> firstLines_;         // their lines
  std::uint64_t end_ = 0;
  int refusedLine_ = 0;
};
