// RegularExp: pattern matching with captured groups (PCRE2 underneath).
//
// Default mode: "." matches anything but a line feed, "^" only at the start of the subject,
// "$" only at its very end (not before a final line feed). Single-line mode: as the default,
// except that "." also matches a line feed. A pattern that does not compile never matches.
//
// An object keeps its subject and groups between calls and has no lock: use it on one
// thread at a time (keep cached objects thread_local).
#pragma once

#include <memory>
#include <vector>

#include "foundation/ansistring.h"

class RegularExp {
 public:
  explicit RegularExp(const AnsiString& pattern);
  // Stores the pattern and matches the subject at once (default mode).
  RegularExp(const AnsiString& pattern, const AnsiString& subject);
  ~RegularExp();
  RegularExp(const RegularExp&) = delete;
  RegularExp& operator=(const RegularExp&) = delete;

  // Search the subject for the leftmost match; returns matched.
  bool Match(const AnsiString& subject);
  bool MatchSingleLine(const AnsiString& subject);

  // Text of group i of the last successful match (0 = whole match); empty when the group took
  // no part, is beyond the pattern's groups, or after a failed match.
  AnsiString Group(int i) const;

  bool Matched() const { return matched_; }
  // Number of group texts stored by the last match (highest group number + 1; 0 after a failure).
  int GroupCount() const { return static_cast<int>(groups_.size()); }
  const AnsiString& Pattern() const { return pattern_; }
  const AnsiString& Subject() const { return subject_; }

 private:
  struct Compiled;
  bool Run(const AnsiString& subject, bool singleLine);

  AnsiString pattern_;
  AnsiString subject_;
  std::vector<AnsiString> groups_;
  bool matched_ = false;
  std::unique_ptr<Compiled> code_[2];  // per mode, compiled on first use
  bool failed_[2] = {false, false};    // the pattern did not compile in that mode
};
