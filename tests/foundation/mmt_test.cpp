/*
 * Checks the tab-separated text form of a measurement table: a header line with the set and table
 * names, then lines of name, value, variable and picture. The reader fills four parallel lists and
 * reports lines it cannot use in a separate problem list, while the remaining lines still load.
 * The writer turns the table back into text and, when handed that problem list, puts the unusable
 * lines back in their old places. Tests therefore read first, then pass the table and its problems
 * together to the writer.
 */
#include "foundation/mmt.h"

#include <gtest/gtest.h>

#include <clocale>

#include "testfolders.h"

using namespace testfolders;

namespace {

// One measurement gathered from the four parallel lists, so that a whole table can be compared and
// printed as a vector.
struct Row {
  std::string name;
  double value;
  std::string variable, picture;
};

// Uses one index for all four lists, so they must be equally long.
std::vector<Row> RowsOf(const MmtData& t) {
  std::vector<Row> rows;
  for (int i = 0; i < t.Count(); ++i)
    rows.push_back({t.names[i].str(), t.values[i], t.variables[i].str(), t.pictures[i].str()});
  return rows;
}

// EXPECT_EQ on vectors of Row needs this operator. Values are compared exactly, which suits the
// reader's cases because both sides come from the same decimal numbers.
bool operator==(const Row& a, const Row& b) {
  return a.name == b.name && a.value == b.value && a.variable == b.variable && a.picture == b.picture;
}

std::ostream& operator<<(std::ostream& os, const Row& r) {
  return os << "{" << r.name << "|" << r.value << "|" << r.variable << "|" << r.picture << "}";
}

TEST(MeasurementTable, Reader) {
  struct Case {
    const char* label;
    std::string text;
    // False as soon as one line is left out, even though the good rows are still delivered.
    bool result;
    // "keep" marks the cases where no complete header line was found: the old names stay, yet the
    // old rows are gone.
    const char* set;
    const char* table;
    std::vector<Row> rows;
    std::vector<std::pair<int, std::string>> problems;  // the lines left out and why
  } cases[] = {
      {"two rows", "Women\tAnna\t0\nBust\t36.5\tbust\tBust\nWaist\t28\tw[2]\tWaist\n", true, "Women", "Anna",
       {{"Bust", 36.5, "bust", "Bust"}, {"Waist", 28, "w[2]", "Waist"}}, {}},
      {"header only", "Women\tAnna\t0\n", true, "Women", "Anna", {}, {}},
      {"empty", "", false, "keep", "keep", {}, {}},
      {"header without line feed", "Women\tAnna\t0", false, "keep", "keep", {}, {}},
      {"last row without line feed", "S\tT\t0\nBust\t36\tb\tB\nWaist\t28\tw\tW", true, "S", "T",
       {{"Bust", 36, "b", "B"}, {"Waist", 28, "w", "W"}}, {}},
      {"extra tab stays in the picture", "S\tT\t0\nBust\t36\tb\tB\textra\n", true, "S", "T",
       {{"Bust", 36, "b", "B\textra"}}, {}},
      {"a bad value leaves out its line alone",
       "S\tT\t0\nBust\t36\tb\tB\nWaist\t1,5\tw\tW\nHip\tabc\th\tH\nLength\t26\tl\tL\n", false, "S", "T",
       {{"Bust", 36, "b", "B"}, {"Length", 26, "l", "L"}},
       {{3, "'1,5' is not a valid floating point value"}, {4, "'abc' is not a valid floating point value"}}},
      {"fields are trimmed, names are not", " S \t T\t0\n  Bust \t 36 \t b \t B \r\n", true, " S ", " T",
       {{"Bust", 36, "b", "B"}}, {}},
      {"short lines are left out", "S\tT\t0\nBust\t36\nb\tB\nHip\t40\th\tH\n", false, "S", "T",
       {{"Hip", 40, "h", "H"}},
       {{2, "the line has fewer than four fields"}, {3, "the line has fewer than four fields"}}},
      {"a line cut short at the end", "S\tT\t0\nBust\t36\tb\tB\nWaist\t2", false, "S", "T",
       {{"Bust", 36, "b", "B"}}, {{3, "the line has fewer than four fields"}}},
      {"blank lines hold nothing", "S\tT\t0\n\nBust\t36\tb\tB\r\n \n\n", true, "S", "T", {{"Bust", 36, "b", "B"}}, {}},
      {"empty value", "S\tT\t0\nBust\t\tb\tB\n", false, "S", "T", {}, {{2, "'' is not a valid floating point value"}}},
      {"infinite value", "S\tT\t0\nBust\tinf\tb\tB\n", false, "S", "T", {},
       {{2, "'inf' is not a valid floating point value"}}},
      {"exponent", "S\tT\t0\nX\t1E2\tx\t\n", true, "S", "T", {{"X", 100, "x", ""}}, {}},
  };
  for (const auto& c : cases) {
    // The table and the problem list start with stale entries, so a reader that appended to them
    // instead of clearing them would fail.
    MmtData t;
    t.setName = "keep";
    t.tableName = "keep";
    t.names = {"old"};
    t.values = {1};
    t.variables = {"old"};
    t.pictures = {"old"};
    std::vector<MmtProblem> problems{{9, "old", "old", 0}};
    EXPECT_EQ(ReadTableText(t, c.text, &problems), c.result) << c.label;
    EXPECT_EQ(t.setName, c.set) << c.label;
    EXPECT_EQ(t.tableName, c.table) << c.label;
    EXPECT_EQ(RowsOf(t), c.rows) << c.label;
    EXPECT_EQ(t.values.size(), t.names.size());
    EXPECT_EQ(t.variables.size(), t.names.size());
    EXPECT_EQ(t.pictures.size(), t.names.size());
    std::vector<std::pair<int, std::string>> seen;
    // The label goes unchecked here because only the position and the reason are compared; the
    // kept text of a bad line has its own test below.
    for (const MmtProblem& p : problems) seen.emplace_back(p.line, p.what.str());
    EXPECT_EQ(seen, c.problems) << c.label;
  }
  // Messages are joined by line feeds, with none after the last.
  EXPECT_EQ(TableProblemsText("/t/a.mtb", {{3, "'abc' is not a valid floating point value", "", 0}, {5, "why", "", 0}}),
            "Measurement table /t/a.mtb, line 3: 'abc' is not a valid floating point value; the line is left out, "
            "the other lines are used\n"
            "Measurement table /t/a.mtb, line 5: why; the line is left out, the other lines are used");
}

TEST(MeasurementTable, WriteThenRead) {
  MmtData t;
  t.setName = "Men";
  t.tableName = "Size 40";
  // The values probe number printing: 0.1 + 0.2 must come out as 0.3, 1e-7 in exponent form, and
  // an empty picture still needs the tab before it.
  const Row rows[] = {{"Chest", 40, "chest", "Chest"},
                      {"Neck size", 15.75, "neck", "Neck"},
                      {"Arm", 0.1 + 0.2, "arm[1]", ""},
                      {"Tiny", 1e-7, "t", "T"},
                      {"Negative", -2.125, "n", "N"}};
  for (const auto& r : rows) {
    t.names.push_back(r.name);
    t.values.push_back(r.value);
    t.variables.push_back(r.variable);
    t.pictures.push_back(r.picture);
  }
  std::string saved = std::setlocale(LC_ALL, nullptr);
  // The text must use a decimal point whatever the locale. If this locale is not installed, the
  // call changes nothing and the expected text is the same.
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  AnsiString text = FormatTableRow(t);
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(text, "Men\tSize 40\t0\nChest\t40\tchest\tChest\nNeck size\t15.75\tneck\tNeck\n"
                  "Arm\t0.3\tarm[1]\t\nTiny\t1E-7\tt\tT\nNegative\t-2.125\tn\tN\n");

  TempDir dir;
  Spit(dir / "t.mmt", text.str());
  MmtData back;
  ASSERT_TRUE(LoadTableFile(back, AnsiString(dir / "t.mmt")));
  EXPECT_EQ(back.setName, "Men");
  EXPECT_EQ(back.tableName, "Size 40");
  // Stops the test here on a wrong count, before the loop indexes lists that might be too short.
  ASSERT_EQ(back.Count(), 5);
  for (int i = 0; i < back.Count(); ++i) {
    EXPECT_EQ(back.names[i], t.names[i]);
    // Compared as text because 0.1 + 0.2 is written as 0.3 and reads back as a double that differs
    // in its last bits.
    EXPECT_EQ(FloatToStrGeneral(back.values[i]), FloatToStrGeneral(t.values[i]));  // as printed
    EXPECT_EQ(back.variables[i], t.variables[i]);
    EXPECT_EQ(back.pictures[i], t.pictures[i]);
  }
  EXPECT_EQ(FormatTableRow(back), text);
}

// The lines that cannot be read, written back with the table, stand where they stood: the table
// editor saves a damaged table without losing them.
TEST(MeasurementTable, LinesThatCannotBeReadAreWrittenBackWhereTheyStood) {
  const std::string text =
      "S\tT\t0\nHip\tabc\th\tH\nBust\t36\tb\tB\nshort\nWaist\t28\tw\tW\nLength\t1,5\tl\tL\r\n";
  MmtData t;
  std::vector<MmtProblem> problems;
  EXPECT_FALSE(ReadTableText(t, AnsiString(text), &problems));
  ASSERT_EQ(problems.size(), 3u);
  // The carriage return stays in the kept text, so the line goes back with its original ending
  // once the writer adds the line feed.
  EXPECT_EQ(problems[2].text, "Length\t1,5\tl\tL\r");
  EXPECT_EQ(FormatTableRow(t, &problems), text);
  // Without the problem list the writer knows only the good rows, and the bad lines are lost.
  EXPECT_EQ(FormatTableRow(t), "S\tT\t0\nBust\t36\tb\tB\nWaist\t28\tw\tW\n");
  // A last line cut short gets its line feed.
  EXPECT_FALSE(ReadTableText(t, AnsiString("S\tT\t0\nBust\t36\tb\tB\nWaist\t2"), &problems));
  EXPECT_EQ(FormatTableRow(t, &problems), "S\tT\t0\nBust\t36\tb\tB\nWaist\t2\n");
}

TEST(MeasurementTable, MissingFileReadsAsEmpty) {
  MmtData t;
  // A missing file is reported through the result, not by an exception.
  EXPECT_FALSE(LoadTableFile(t, "/nonexistent/table.mmt"));
  EXPECT_EQ(t.Count(), 0);
}

}  // namespace
