// The grading-table reader: the forms of line it takes, where a table ends, and the writer's
// text read back.
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/gradingtable.h"

namespace {

// Tests the grading-table reader and writer against fixed texts and against each other. Read puts
// a text into a temporary file and loads it into the member table; Entries then flattens the
// arrows into one string that a case can compare at a glance. The table lives through a whole
// test, so repeated reads also show what a read replaces and what a refusal leaves alone. The
// later tests write arrows with GradingTableText, read them back, and check that
// GradingTableWritable turns down what could not survive the trip.
class GradingTableReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time from sharing a file.
    path_ = std::filesystem::temp_directory_path() /
            ("sart_grd_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".GRD");
  }
  void TearDown() override { std::filesystem::remove(path_); }

  bool Read(const std::string& text) {
    // Binary mode keeps the line ends exactly as the case gives them. The unnamed stream closes at
    // the end of this statement, so the file is complete before the reader opens it.
    std::ofstream(path_, std::ios::binary) << text;
    return ReadGradingTable(table, AnsiString(path_.string()));
  }
  // "NAME: layer x y; ..." per entry.
  std::string Entries() const {
    std::string s;
    for (const ArrowPointClass& a : table.Arrows) {
      // An arrow without breaks still shows as its name and a colon, so a dropped name can be told
      // from a name with no values.
      s += (s.empty() ? "" : " | ") + a.GetName().str() + ":";
      for (const ArrowBreakPoint& b : a.Breaks())
        s += " " + std::to_string(b.layer) + "(" + FloatToStrGeneral(b.x) + "," + FloatToStrGeneral(b.y) + ")";
    }
    return s;
  }

  std::filesystem::path path_;
  GradingTableType table;
};

TEST_F(GradingTableReaderTest, ReadsTheFormsOfLineItTakes) {
  struct Case {
    const char* what;
    const char* text;
    const char* entries;
  };
  // Two or three numbers on a line are a break, x, y and then the layer, for the name above it;
  // other text starts a new entry. A third field that fits no layer number turns the whole line
  // into a name.
  const Case cases[] = {
      {"LF", "Sartova Grading Table\nT\nBack\n1.06 -0.5 3\nFront\n0.25 0.5 0\n",
       "Back: 3(1.06,-0.5) | Front: 0(0.25,0.5)"},
      {"CRLF", "Sartova Grading Table\r\nT\r\nBack\r\n1.06 -0.5 3\r\nFront\r\n0.25 0.5 0\r\n",
       "Back: 3(1.06,-0.5) | Front: 0(0.25,0.5)"},
      {"two fields set layer 0", "Sartova Grading Table\nT\nA\n0.25 0.5\n", "A: 0(0.25,0.5)"},
      {"a repeated layer replaces", "Sartova Grading Table\nT\nA\n1 2 3\n4 5 3\n", "A: 3(4,5)"},
      {"breaks before the first name are dropped", "Sartova Grading Table\nT\n1 2 0\n3 4 5\nA\n", "A:"},
      {"an empty line ends the table", "Sartova Grading Table\nT\nA\n1 2 0\n\nB\n3 4 0\n", "A: 0(1,2)"},
      {"a name with blanks is a name", "Sartova Grading Table\nT\nSide Seam\n1 2 0\nCentre back line\n",
       "Side Seam: 0(1,2) | Centre back line:"},
      {"equal names are separate entries", "Sartova Grading Table\nT\nA\n1 1 0\nA\n2 2 0\n",
       "A: 0(1,1) | A: 0(2,2)"},
      {"the header alone", "Sartova Grading Table\nT\n", ""},
      {"a file that ends without a line feed", "Sartova Grading Table\nT\nA\n-1e+03 2e-05 23", "A: 23(-1000,0.00002)"},
      {"a layer beyond every integer makes the line a name", "Sartova Grading Table\nT\nA\n1 1 1e300\n",
       "A: | 1 1 1e300:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A wrong title and the arrows of the case before are still in the table here, so each case
    // also proves that a read replaces both.
    table.Title = "old";
    ASSERT_TRUE(Read(c.text));
    EXPECT_EQ(Entries(), c.entries);
    EXPECT_EQ(table.Title.str(), "T");
  }
}

TEST_F(GradingTableReaderTest, RefusesWhatIsNoGradingTable) {
  // The first line must match exactly: a trailing blank, small letters, an empty file and a blank
  // first line are all refused.
  for (const char* text : {"Sartova Grading Table \nT\nA\n", "sartova grading table\nT\nA\n", "", "\nT\n"}) {
    SCOPED_TRACE(text);
    table.Title = "kept";
    // A refused read empties the arrows but leaves the title, so both are given old values first.
    table.Arrows.emplace_back(AnsiString("stale"));
    EXPECT_FALSE(Read(text));
    EXPECT_TRUE(table.Arrows.empty());
    EXPECT_EQ(table.Title.str(), "kept");
  }
  // Filled again, because the refusals above left the list empty and the missing file could not be
  // seen to clear it.
  table.Arrows.emplace_back(AnsiString("stale"));
  EXPECT_FALSE(ReadGradingTable(table, AnsiString((path_.string() + ".missing"))));
  EXPECT_TRUE(table.Arrows.empty());
}

// Every value is written with the digits it needs to read back the same: sixteenths of an inch
// whole, long fractions, magnitudes far from 1.
TEST_F(GradingTableReaderTest, WrittenTablesReadBackExactly) {
  ArrowPointClass a(AnsiString("Side Seam"));
  a.SetBreak(0, 0.3125, 1.0625);
  a.SetBreak(5, 12.625, 0.1875);
  a.SetBreak(7, 1234.5, -0.00005);
  a.SetBreak(9, 1.0 / 3, 0.1 + 0.2);
  // Minus zero is written as plain 0. The comparison below still holds, since -0.0 equals 0.0.
  a.SetBreak(23, 12.345, -0.0);
  ArrowPointClass b(AnsiString("Hem"));
  const std::string text = GradingTableText({&a, &b});
  EXPECT_EQ(text,
            "Sartova Grading Table\nTitle\nSide Seam\n0.3125 1.0625 0\n12.625 0.1875 5\n1234.5 -5e-05 7\n"
            "0.3333333333333333 0.30000000000000004 9\n12.345 0 23\nHem\n0 0 0\n");
  ASSERT_TRUE(Read(text));
  // Must stop the test on a wrong count, as the loop below indexes both entries.
  ASSERT_EQ(table.Arrows.size(), 2u);
  EXPECT_EQ(table.Title.str(), "Title");
  for (std::size_t i = 0; i < 2; ++i) {
    const ArrowPointClass& written = i == 0 ? a : b;
    const ArrowPointClass& read = table.Arrows[i];
    EXPECT_EQ(read.GetName(), written.GetName());
    // Goes over all layers and not just those set, so a break that turns up on a wrong layer fails
    // too.
    for (int layer = 0; layer < ArrowPointClass::SizeLayers; ++layer) {
      SCOPED_TRACE(layer);
      ASSERT_EQ(read.HasBreak(layer), written.HasBreak(layer));
      EXPECT_EQ(read.GetX(layer), written.GetX(layer));
      EXPECT_EQ(read.GetY(layer), written.GetY(layer));
    }
  }
}

// Names that would read as something else (none, break lines, a quote, a carriage return at the
// end) are written in quotes under a quoted title; every entry reads back with its own name and
// values, the plain names among them written as before.
TEST_F(GradingTableReaderTest, EveryEntryReadsBackWhateverItsName) {
  const char* const names[] = {"Waist", "", "10 12", "1 2 3", "\"Front\"", "\"half", "Hem\r", " ", "Side Seam", "-0.5 2"};
  std::vector<ArrowPointClass> arrows;
  for (const char* name : names) {
    // The position in the list goes into the values, for instance 2.25, -2 and 4, 0.5 for the
    // third name, so entries that changed places would be noticed even with their names right.
    const double n = static_cast<double>(arrows.size());
    arrows.emplace_back(AnsiString(name));
    arrows.back().SetBreak(0, n + 0.25, -n);
    arrows.back().SetBreak(7, n * 2, 0.5);
  }
  std::vector<const ArrowPointClass*> written;
  // The pointers are taken once the vector is full; taken while it grows, they would dangle after
  // a reallocation.
  for (const ArrowPointClass& a : arrows) written.push_back(&a);
  AnsiString why;
  EXPECT_TRUE(GradingTableWritable(written, why)) << why.str();
  const std::string text = GradingTableText(written);
  const std::string head = "Sartova Grading Table\n\"Title\"\nWaist\n0.25 0 0\n";
  EXPECT_EQ(text.substr(0, head.size()), head);
  // The line feeds on both sides make each search match a whole line. Quotes inside a name are not
  // doubled or escaped, just wrapped in another pair, and a name of one blank stays plain.
  for (const char* line : {"\n\"\"\n", "\n\"10 12\"\n", "\n\"1 2 3\"\n", "\n\"\"Front\"\"\n", "\n\"\"half\"\n",
                           "\n\"Hem\r\"\n", "\n \n", "\nSide Seam\n", "\n\"-0.5 2\"\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  ASSERT_TRUE(Read(text));
  EXPECT_EQ(table.Title.str(), "Title");
  ASSERT_EQ(table.Arrows.size(), arrows.size()) << Entries();
  for (std::size_t i = 0; i < arrows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(table.Arrows[i].GetName(), arrows[i].GetName());
    EXPECT_EQ(table.Arrows[i].Breaks(), arrows[i].Breaks());
  }
}

// Tables of earlier versions (a plain title) read as they always did, quotes and all.
TEST_F(GradingTableReaderTest, PlainTitledTablesReadAsBefore) {
  // Under a plain title 10 12 is a break of Back on layer 0, and the two quotes are themselves the
  // name. Under a quoted title the same text would be unwrapped.
  ASSERT_TRUE(Read("Sartova Grading Table\nTitle\n\"Front\"\n1 2 0\nBack\n10 12\n\"\"\n"));
  EXPECT_EQ(Entries(), "\"Front\": 0(1,2) | Back: 0(10,12) | \"\":");
}

TEST_F(GradingTableReaderTest, RefusesTablesThatCannotReadBack) {
  // Quoting cannot help a name with a line break, because the table is read line by line.
  ArrowPointClass broken(AnsiString("two\nlines")), odd(AnsiString("A")), fine(AnsiString("B"));
  odd.SetBreak(3, 1, std::nan(""));
  fine.SetBreak(3, 1, 2);
  AnsiString why;
  // The good arrow comes first, so the check has to go on past it to find the bad one.
  EXPECT_FALSE(GradingTableWritable({&fine, &broken}, why));
  EXPECT_EQ(why.str(), "A grading table can not hold the arrow name \"two\nlines\": it holds a line break");
  EXPECT_FALSE(GradingTableWritable({&odd}, why));
  EXPECT_EQ(why.str(), "The arrow \"A\" has an offset that is not a finite number");
  // Infinity is refused just as NaN is. The last check shows that a finite offset on the same
  // layer passes.
  odd.SetBreak(3, 1, HUGE_VAL);
  EXPECT_FALSE(GradingTableWritable({&odd}, why));
  EXPECT_TRUE(GradingTableWritable({&fine}, why));
}

TEST_F(GradingTableReaderTest, TheWriterPrintsPointsUnderACommaLocale) {
  const std::filesystem::path folder = path_.string() + ".locales";
  std::filesystem::create_directories(folder);
  const bool made =
      std::system(("localedef -i de_DE -f UTF-8 " + folder.string() + "/de_DE.UTF-8 >/dev/null 2>&1").c_str()) == 0;
  // Building the locale depends on the machine, so a failure skips the test instead of failing it.
  if (!made) {
    std::filesystem::remove_all(folder);
    GTEST_SKIP() << "no locale with a comma separator can be made here";
  }
  const char* oldPath = std::getenv("LOCPATH");
  // Copied into a string, because the pointer from getenv may no longer be valid once setenv
  // changes the variable.
  const std::string keep = oldPath ? oldPath : "";
  setenv("LOCPATH", folder.c_str(), 1);
  ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
  ArrowPointClass a(AnsiString("A"));
  a.SetBreak(0, 0.0625, -1.5);
  const std::string text = GradingTableText({&a});
  // The number format is put back before the text is compared, so a failed comparison does not
  // leave later tests with a decimal comma.
  std::setlocale(LC_NUMERIC, "C");
  // A variable that was not set has to be removed again; setting it to an empty string would not
  // be the same state.
  if (oldPath) setenv("LOCPATH", keep.c_str(), 1);
  else unsetenv("LOCPATH");
  std::filesystem::remove_all(folder);
  EXPECT_EQ(text, "Sartova Grading Table\nTitle\nA\n0.0625 -1.5 0\n");
}

}  // namespace
