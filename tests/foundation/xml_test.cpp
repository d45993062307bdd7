/*
 * Tests the XML reader and saver through files in temporary folders. EventReader turns the
 * reader's callbacks into a list of strings, so that a whole parse can be compared at once, while
 * small savers write known documents that are compared as text or read back. Savers go through
 * Save and then Close, whose result tells whether the file was written; one test leaves that to
 * the destructor. The last test runs the sartcheck program, which must have been built beforehand.
 */
#include "foundation/xml.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/files.h"

namespace fs = std::filesystem;

namespace {

// Owns a fresh folder and deletes it with its contents. Declare it before the readers and savers
// that use it, so that it is destroyed after them.
class TempDir {
 public:
  TempDir() {
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/xmltestXXXXXX";
    path_ = mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path_); }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Reads in binary, so line ends are compared as they are stored. A file that can't be opened gives
// an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The folder must already exist. The stream closes on return, so the text is complete before
// anything reads it.
void Spit(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Records the handler calls as "start a" and "end a [text]".
class EventReader : public XMLReader {
 public:
  using XMLReader::XMLReader;
  void StartElement(const AnsiString& tag) override { events.push_back("start " + tag.str()); }
  // The text arrives only with the end event, after the events of the child elements.
  void EndElement(const AnsiString& tag, const AnsiString& text) override {
    events.push_back("end " + tag.str() + " [" + text.str() + "]");
  }
  std::vector<std::string> events;
};

std::vector<std::string> EventsOf(const std::string& text) {
  TempDir dir;
  Spit(dir / "f.xml", text);
  EventReader r(AnsiString(dir / "f.xml"));
  r.Parse();
  return r.events;
}

using Events = std::vector<std::string>;

// A tag starts an element only if its closing tag follows; otherwise it stays in the enclosing
// text, as <br/> does. A parent's text is what remains around its children. Entities are decoded
// once, so &amp;lt; gives &lt;, and &quot; is left as it is.
TEST(XmlReader, Events) {
  struct Case {
    const char* text;
    Events events;
  } cases[] = {
      {"<a><b>1</b><c>2</c></a>", {"start a", "start b", "end b [1]", "start c", "end c [2]", "end a []"}},
      {"<a>x<br/>y</a>", {"start a", "end a [x<br/>y]"}},
      {"<a>1</b></a>", {"start a", "end a [1</b>]"}},
      {"<a>\n  <b>1</b>\n</a>\n", {"start a", "start b", "end b [1]", "end a [\n  \n]"}},
      {"<?xml version=\"1.0\"?><a>t</a>", {"start a", "end a [t]"}},
      {"<a><!-- note --> t</a>", {"start a", "end a [<!-- note --> t]"}},
      {"<a><open>t</a>", {"start a", "end a [<open>t]"}},
      {"</x><a>t</a>", {"start a", "end a [t]"}},  // closing tag with nothing open
      {"lead<a>t</a>tail", {"start a", "end a [t]"}},
      {"<A>t</a></A>", {"start A", "end A [t</a>]"}},  // tags are case-sensitive
      {"<a>1 &lt; 2 &amp;&amp; 3 &gt; 2 &amp;lt; &quot;</a>", {"start a", "end a [1 < 2 && 3 > 2 &lt; &quot;]"}},
      {"<a>\r\r\r\nx\r\n</a>", {"start a", "end a [\r\nx\r\n]"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(EventsOf(c.text), c.events) << c.text;
}

// An unfinished tag counts as text, and text outside an element yields no event. Tags with an
// empty name still count as elements. In the last case both starts find the single </> ahead of
// them, so two starts are followed by only one end.
TEST(XmlReader, UnclosedAngleBracketNeitherFailsNorLoops) {
  struct Case {
    const char* text;
    Events events;
  } cases[] = {
      {"<a>1 < 2</a>", {"start a", "end a [1 < 2]"}},
      {"<a>x <</a>y <", {"start a", "end a [x <]"}},
      {"<a>x < </a>", {"start a", "end a [x < ]"}},
      {"<a>x </a", {}},  // a has no closing tag: text with nothing open
      {"<", {}},
      {"<a></a><></></", {"start a", "end a []", "start ", "end  []"}},
      {"<><></></", {"start ", "start ", "end  []"}},
  };
  for (const auto& c : cases) EXPECT_EQ(EventsOf(c.text), c.events) << c.text;
}

TEST(XmlReader, ArbitraryTextEndsWithBalancedEvents) {
  // Short texts of tag characters: every walk ends, and every end event closes the latest start.
  const char alphabet[] = "<>/ab \n&";
  // The fixed seed gives the same texts on each run, so a failure can be repeated.
  unsigned seed = 12345;
  TempDir dir;
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    seed = seed * 1103515245u + 12345u;
    // The upper bits are used because the low bits of such a generator repeat quickly. The length
    // is 0 to 23, so empty texts occur too.
    int length = static_cast<int>(seed >> 16) % 24;
    for (int i = 0; i < length; ++i) {
      seed = seed * 1103515245u + 12345u;
      // sizeof counts the terminating NUL; subtracting 1 leaves the eight real characters.
      text += alphabet[(seed >> 16) % (sizeof alphabet - 1)];
    }
    Spit(dir / "r.xml", text);
    EventReader r(AnsiString(dir / "r.xml"));
    r.Parse();
    // Names of the elements still open, innermost last. It isn't checked for being empty at the
    // end, since two starts can share one closing tag.
    std::vector<std::string> open;
    for (const std::string& e : r.events) {
      if (e.rfind("start ", 0) == 0) {
        open.push_back(e.substr(6));
      } else {
        // Has to stop the test here, because back() on an empty vector is undefined.
        ASSERT_FALSE(open.empty()) << text;
        // Skips "end " and compares the name together with " [", so that an open "a" can't pass
        // for "ab".
        EXPECT_EQ(e.substr(4, open.back().size() + 2), open.back() + " [") << text;
        open.pop_back();
      }
    }
  }
}

TEST(XmlReader, MissingFileGivesNoElements) {
  EventReader r("/nonexistent/folder/file.xml");
  r.Parse();
  EXPECT_TRUE(r.events.empty());
}

// Positions count from 1, and 0 means not found. In "abcabc" the search for "bc" from 3 gives 5,
// and from 6 only "c" is left. A start below 1 finds nothing.
TEST(XmlReader, FindText) {
  TempDir dir;
  Spit(dir / "f.xml", "abcabc");
  XMLReader r(AnsiString(dir / "f.xml"));
  EXPECT_EQ(r.FindText("bc", 1), 2);
  EXPECT_EQ(r.FindText("bc", 3), 5);
  EXPECT_EQ(r.FindText("bc", 6), 0);
  EXPECT_EQ(r.FindText("a", 0), 0);
  EXPECT_EQ(r.FindText("a", -3), 0);
  EXPECT_EQ(r.FindText("x", 1), 0);
}

// Writes a small fixed document.
class SampleSaver : public XMLSaver {
 public:
  using XMLSaver::XMLSaver;
  void Save() override {
    OpenElement("a");
    WriteElement("b", "1");
    OpenElement("c");
    WriteElement("name", "x<y & z>w");
    // Both 12345.6 values are expected back as the limits 10000 and -10000.
    WriteNumber("n", 12345.6);
    WriteNumber("n", -12345.6);
    // Comes out as 0, without a minus sign.
    WriteNumber("n", -0.00000000000001);
    WriteNumber("n", 2.54);
    WriteNumber("n", -0.1);
    CloseElement("c");
    CloseElement("a");
  }
};

TEST(XmlSaver, WritesOneElementPerLine) {
  TempDir dir;
  {
    SampleSaver s(AnsiString(dir / "out.xml"));
    ASSERT_TRUE(s.IsOpen());
    s.Save();
    EXPECT_TRUE(s.Close());
  }
  EXPECT_EQ(Slurp(dir / "out.xml"),
            "<a>\n"
            "  <b>1</b>\n"
            "  <c>\n"
            "    <name>x&lt;y &amp; z&gt;w</name>\n"
            "    <n>10000</n>\n"
            "    <n>-10000</n>\n"
            "    <n>0</n>\n"
            "    <n>2.54</n>\n"
            "    <n>-0.1</n>\n"
            "  </c>\n"
            "</a>\n");
  EventReader r(AnsiString(dir / "out.xml"));
  r.Parse();
  // The saver's indentation returns as the parents' text: c has six children, hence six line
  // breaks with four blanks and a last one with two.
  EXPECT_EQ(r.events, (Events{"start a", "start b", "end b [1]", "start c", "start name",
                              "end name [x<y & z>w]", "start n", "end n [10000]", "start n",
                              "end n [-10000]", "start n", "end n [0]", "start n", "end n [2.54]",
                              "start n", "end n [-0.1]", "end c [\n    \n    \n    \n    \n    \n    \n  ]",
                              "end a [\n  \n  \n]"}));
}

// Texts that look like markup or like entities must survive one escape and one decode: "&lt;"
// comes back as "&lt;" and not as "<".
TEST(XmlSaver, EscapingRoundTrips) {
  const char* texts[] = {"<", ">", "&", "&lt;", "&amp;amp;", "</a>", "a<b>c</b>d", "<a>", "&&<<>>", ""};
  for (const char* text : texts) {
    TempDir dir;
    struct One : XMLSaver {
      One(const AnsiString& p, const char* t) : XMLSaver(p), text(t) {}
      void Save() override {
        OpenElement("r");
        WriteElement("v", text);
        CloseElement("r");
      }
      const char* text;
    } saver(AnsiString(dir / "x.xml"), text);
    saver.Save();
    // The saver is still alive when the reader opens the file, so Close has to finish it, not the
    // destructor.
    ASSERT_TRUE(saver.Close());
    EventReader r(AnsiString(dir / "x.xml"));
    r.Parse();
    // Start r, start v, end v, end r: a further event would mean that part of the text was read as
    // a tag.
    ASSERT_EQ(r.events.size(), 4u) << text;
    EXPECT_EQ(r.events[2], "end v [" + std::string(text) + "]");
  }
}

TEST(XmlSaver, DestructorWritesTheFile) {
  TempDir dir;
  { SampleSaver(AnsiString(dir / "d.xml")).Save(); }
  // The unnamed saver is destroyed at the end of its statement without a Close call. The 14
  // characters are the first line with its line feed (4) and the indented b element (10).
  EXPECT_EQ(Slurp(dir / "d.xml").substr(0, 14), "<a>\n  <b>1</b>");
}

TEST(XmlSaver, OpenFailureIsReported) {
  TempDir dir;
  SampleSaver s(AnsiString(dir / "missing/out.xml"));
  EXPECT_FALSE(s.IsOpen());
  // Saving after a failed open must do no harm; the failure is reported by Close and Error, and
  // the missing folder isn't created.
  s.Save();
  EXPECT_FALSE(s.Close());
  EXPECT_NE(s.Error().find("missing/out.xml"), std::string::npos) << s.Error();
  EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST(XmlSaver, WriteFailureKeepsTheOldFile) {
  TempDir dir;
  Spit(dir / "old.xml", "<old>1</old>\n");
  struct Big : XMLSaver {
    using XMLSaver::XMLSaver;
    void Save() override {
      OpenElement("a");
      // Each item takes 42 bytes with indentation and line feed, about 840,000 in all, far beyond
      // the limit set below.
      for (int i = 0; i < 20000; ++i) WriteElement("item", "some text to fill the file");
      CloseElement("a");
    }
  } saver(AnsiString(dir / "old.xml"));
  ASSERT_TRUE(saver.IsOpen());
  // Files may grow to 4 KiB only: the writes past that fail.
  struct rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  // By default this signal ends the process when a file passes the limit; ignored, the write fails
  // with an error instead.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Only the soft limit is lowered, so the process may raise it again afterwards.
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  saver.Save();
  bool ok = saver.Close();
  // Restored before the checks, so that neither the test output nor later tests run under the
  // limit.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(saver.Error().empty());
  EXPECT_EQ(Slurp(dir / "old.xml"), "<old>1</old>\n");
  // Only old.xml may remain, which shows that the failed save left no temporary file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(XmlSartcheck, PrintsTheReadersEvents) {
  const std::string exe = std::string(SART_BINARY_DIR) + "/tools/sartcheck";
  ASSERT_TRUE(fs::exists(exe)) << "build the sartcheck target";
  TempDir dir;
  Spit(dir / "in.xml", "<project>\n  <name>a &amp; b</name>\n  <size>2.5</size>\n</project>\n");
  std::string command = exe + " xml " + (dir / "in.xml") + " > " + (dir / "out.txt");
  ASSERT_EQ(std::system(command.c_str()), 0);
  // A tab separates an element's name from its text, and line feeds are printed as \n, which keeps
  // each event on one line.
  EXPECT_EQ(Slurp(dir / "out.txt"),
            "start project\nstart name\nend name\ta & b\nstart size\nend size\t2.5\n"
            "end project\t\\n  \\n  \\n\n");
  command = exe + " xml " + (dir / "missing.xml") + " 2> " + (dir / "err.txt");
  EXPECT_NE(std::system(command.c_str()), 0);
  EXPECT_FALSE(Slurp(dir / "err.txt").empty());
}

}  // namespace
