#include "foundation/regularexp.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

struct Case {
  const char* pattern;
  std::string subject;
  bool singleLine;
  bool matched;
  std::vector<std::string> groups;  // from group 0
};

TEST(RegularExp, MatchesAndGroups) {
  const Case cases[] = {
      // Greedy first group splits at the last dot / slash.
      {"(.*)[.](.*)", "a.b.c", false, true, {"a.b.c", "a.b", "c"}},
      {"(.*)/(.*)", "/home/u/x.pat", false, true, {"/home/u/x.pat", "/home/u", "x.pat"}},
      {"(.*)[.](.*)", "nodot", false, false, {}},
      // "." stops at a line feed in the default mode, not in single-line mode.
      {"(.*)\n(.*)", "a\nb\nc", false, true, {"a\nb", "a", "b"}},
      {"(.*)\n(.*)", "a\nb\nc", true, true, {"a\nb\nc", "a\nb", "c"}},
      // The line splitter: first line, then the whole rest.
      {"([^\n]*)\n(.*$)", "one\ntwo\nthree", true, true, {"one\ntwo\nthree", "one", "two\nthree"}},
      {"([^\n]*)\n(.*$)", "one\ntwo\nthree", false, true, {"two\nthree", "two", "three"}},
      // "^" and "$" only at the ends of the subject.
      {"^( *)- (.*)$", "  - item", false, true, {"  - item", "  ", "item"}},
      {"^( *)- (.*)$", "-item", false, false, {}},
      {"^b$", "a\nb", false, false, {}},
      {"^a$", "a\nb", false, false, {}},
      {"a$", "a\n", false, false, {}},  // not before a final line feed
      {"a$", "a\n", true, false, {}},
      {"b$", "a\nb", false, true, {"b"}},
      // A group that took no part gives the empty text.
      {"(a+)|(b+)", "xbb", false, true, {"bb", "", "bb"}},
      {"(x)?y", "y", false, true, {"y", ""}},
      // Leftmost match wins; lazy quantifier.
      {"a(.*?)c", "zabcbc", false, true, {"abc", "b"}},
      {"[|]([^:]+):", "k|v1:v2:", false, true, {"|v1:", "v1"}},
      // Empty subject and empty match.
      {"^$", "", false, true, {""}},
      {"x*", "", false, true, {""}},
      {"[ ]+", "", false, false, {}},
      // Backslashes, case sensitivity.
      {"(.*)\\\\(.*)", "C:\\a\\b.txt", false, true, {"C:\\a\\b.txt", "C:\\a", "b.txt"}},
      {"abc", "ABC", false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " on \"" + c.subject + "\"");
    RegularExp re(c.pattern);
    bool got = c.singleLine ? re.MatchSingleLine(c.subject) : re.Match(c.subject);
    EXPECT_EQ(got, c.matched);
    EXPECT_EQ(re.Matched(), c.matched);
    ASSERT_EQ(re.GroupCount(), static_cast<int>(c.groups.size()));
    for (std::size_t i = 0; i < c.groups.size(); ++i)
      EXPECT_EQ(re.Group(static_cast<int>(i)).str(), c.groups[i]) << "group " << i;
  }
}

TEST(RegularExp, ConstructorMatchesAtOnce) {
  RegularExp re("(.*)[.](.*)", "file.yaml");
  EXPECT_TRUE(re.Matched());
  EXPECT_EQ(re.Group(2), "yaml");
  EXPECT_EQ(re.Subject(), "file.yaml");
  EXPECT_EQ(re.Pattern(), "(.*)[.](.*)");
}

TEST(RegularExp, FailedMatchClearsGroupsAndOutOfRangeGroupsAreEmpty) {
  RegularExp re("(a)(b)");
  ASSERT_TRUE(re.Match("ab"));
  EXPECT_EQ(re.Group(3), "");
  EXPECT_EQ(re.Group(-1), "");
  EXPECT_FALSE(re.Match("ba"));
  EXPECT_EQ(re.GroupCount(), 0);
  EXPECT_EQ(re.Group(1), "");
  // The object is reused across modes and subjects.
  EXPECT_TRUE(re.MatchSingleLine("xab"));
  EXPECT_EQ(re.Group(2), "b");
}

TEST(RegularExp, BadPatternNeverMatches) {
  for (const char* pattern : {"(", "[a-", "a{2,1}", "*"}) {
    RegularExp re(pattern, "a(b");
    EXPECT_FALSE(re.Matched()) << pattern;
    EXPECT_FALSE(re.MatchSingleLine("(")) << pattern;
    EXPECT_EQ(re.GroupCount(), 0);
  }
}

TEST(RegularExp, BytesAndLongSubjects) {
  // 8-bit text is matched byte for byte, NUL included.
  std::string subject("a\xe9\0b.c", 6);
  RegularExp re("(.*)[.](.*)", subject);
  ASSERT_TRUE(re.Matched());
  EXPECT_EQ(re.Group(1).str(), std::string("a\xe9\0b", 4));
  // A long subject with a greedy group does not overflow the stack.
  std::string big(4'000'000, 'x');
  big += "\nend";
  RegularExp split("([^\n]*)\n(.*$)");
  ASSERT_TRUE(split.MatchSingleLine(big));
  EXPECT_EQ(split.Group(1).Length(), 4'000'000);
  EXPECT_EQ(split.Group(2), "end");
}

TEST(RegularExp, ObjectsOnTwoThreads) {
  auto work = [](const char* subject, const char* ext, bool* ok) {
    thread_local RegularExp re("(.*)[.](.*)");
    *ok = true;
    for (int i = 0; i < 2000; ++i)
      if (!re.Match(subject) || re.Group(2) != ext) *ok = false;
  };
  bool ok1 = false, ok2 = false;
  std::thread a(work, "x.pat", "pat", &ok1);
  std::thread b(work, "y.mac", "mac", &ok2);
  a.join();
  b.join();
  EXPECT_TRUE(ok1);
  EXPECT_TRUE(ok2);
}

}  // namespace
