/*
 * Compiles a pattern with PCRE2 on first use and stores the group texts of the latest search. Both
 * kinds of search go through Run, which keeps one compiled form per mode because the dot option is
 * fixed at compile time. Run clears the old result first, so a failed search leaves no groups
 * behind.
 */
#include "foundation/regularexp.h"

// Must be defined before pcre2.h is included; it maps the unsuffixed names to the 8-bit library.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

// Owns both PCRE2 objects; data is still null if its allocation fails after a successful compile.
struct RegularExp::Compiled {
  pcre2_code* code = nullptr;
  pcre2_match_data* data = nullptr;
  ~Compiled() {
    if (data) pcre2_match_data_free(data);
    if (code) pcre2_code_free(code);
  }
};

RegularExp::RegularExp(const AnsiString& pattern) : pattern_(pattern) {}

RegularExp::RegularExp(const AnsiString& pattern, const AnsiString& subject) : pattern_(pattern) {
  Match(subject);
}

// Defined here because unique_ptr needs the complete Compiled type to delete it.
RegularExp::~RegularExp() = default;

bool RegularExp::Match(const AnsiString& subject) { return Run(subject, false); }

bool RegularExp::MatchSingleLine(const AnsiString& subject) { return Run(subject, true); }

AnsiString RegularExp::Group(int i) const {
  if (!matched_ || i < 0 || i >= static_cast<int>(groups_.size())) return AnsiString();
  return groups_[static_cast<std::size_t>(i)];
}

bool RegularExp::Run(const AnsiString& subject, bool singleLine) {
  groups_.clear();
  matched_ = false;
  subject_ = subject;
  const int mode = singleLine ? 1 : 0;
  if (failed_[mode]) return false;
  if (!code_[mode]) {
    // "$" only at the very end; no multi-line mode; "\n" is the only line end for ".".
    uint32_t options = PCRE2_DOLLAR_ENDONLY;
    if (singleLine) options |= PCRE2_DOTALL;
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_compile_context* ctx = pcre2_compile_context_create(nullptr);
    if (ctx) pcre2_set_newline(ctx, PCRE2_NEWLINE_LF);
    pcre2_code* code =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern_.c_str()),
                      static_cast<PCRE2_SIZE>(pattern_.Length()), options, &error, &offset, ctx);
    if (ctx) pcre2_compile_context_free(ctx);
    if (!code) {
      failed_[mode] = true;
      return false;
    }
    auto compiled = std::make_unique<Compiled>();
    compiled->code = code;
    compiled->data = pcre2_match_data_create_from_pattern(code, nullptr);
    if (!compiled->data) {
      failed_[mode] = true;
      return false;
    }
    code_[mode] = std::move(compiled);
  }
  Compiled& c = *code_[mode];
  const std::string& text = subject_.str();
  int rc = pcre2_match(c.code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0,
                       c.data, nullptr);
  // Negative codes cover both "no match" and matching errors.
  if (rc < 0) return false;
  uint32_t groupCount = 0;
  pcre2_pattern_info(c.code, PCRE2_INFO_CAPTURECOUNT, &groupCount);
  const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(c.data);
  const uint32_t pairs = pcre2_get_ovector_count(c.data);
  groups_.reserve(groupCount + 1);
  for (uint32_t g = 0; g <= groupCount; ++g) {
    // Group g spans ov[2g] to ov[2g+1]. An unused group still gets an empty entry, so that index
    // and group number agree: "(a)|(b)" on "b" gives "b", "", "b".
    if (g >= pairs || ov[2 * g] == PCRE2_UNSET || ov[2 * g + 1] < ov[2 * g]) {
      groups_.emplace_back();
      continue;
    }
    groups_.emplace_back(text.data() + ov[2 * g], ov[2 * g + 1] - ov[2 * g]);
  }
  matched_ = true;
  return true;
}
