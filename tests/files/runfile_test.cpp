// The run file read one record at a time: each record as the whole document reads it (its
// drawings left out), in every encoding and line end a run file may have; files that are no list
// of records or in another encoding are told apart.
#include "files/runfile.h"

#include <algorithm>

#include "files/journaled.h"
#include "foundation/codepage.h"

namespace {

// The record's keys as text, "Drawings" only by its presence.
std::string RecordText(const YamlNode& record) {
  std::string text;
  if (!record.IsMap()) return "not a map: " + record.AsText().str();
  for (const AnsiString& key : record.Keys()) {
    const pYamlNode& value = record.entries.at(key);
    text += key.str() + ":\n" + (key == "Drawings" || !value ? std::string() : value->AsText().str());
  }
  return text;
}

std::vector<std::string> WholeDocumentRecords(const std::string& text) {
  Yaml doc;
  doc.LoadText(text);
  std::vector<std::string> records;
  for (int i = 0; i < doc.Root()->ItemCount(); ++i) records.push_back(RecordText(*doc.Root()->Item(i)));
  return records;
}

std::vector<std::string> RecordsOneByOne(const std::string& path) {
  RunFileRecords file;
  EXPECT_EQ(file.Open(path), RunFileRecords::Opened::Ok) << path;
  std::vector<std::string> records;
  for (int i = 0; i < file.Count(); ++i) {
    std::string text;
    EXPECT_TRUE(file.Read(i, text)) << i;
    EXPECT_EQ(text.find("    Begin: "), std::string::npos) << "the drawings are left out";
    Yaml doc;
    doc.LoadText(text);
    EXPECT_EQ(doc.Root()->ItemCount(), 1) << text;
    records.push_back(doc.Root()->ItemCount() == 1 ? RecordText(*doc.Root()->Item(0)) : text);
  }
  return records;
}

std::string Utf16(const std::string& utf8, bool little) {
  std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
  std::u32string chars;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t code = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (int k = 1; k < n; ++k) code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    chars.push_back(code);
    i += static_cast<std::size_t>(n);
  }
  auto unit = [&](char32_t u) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += little ? std::string{lo, hi} : std::string{hi, lo};
  };
  for (char32_t c : chars) {
    if (c < 0x10000) {
      unit(c);
    } else {
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return out;
}

// The text with comment lines: one at the top, one at the left margin before each record and one
// indented after each record's first line and inside its drawings.
std::string Commented(const std::string& text) {
  std::string out = "# recorded by hand\n";
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("- ", 0) == 0) out += "# the next record\n" + line + "\n  # its keys\n";
    else if (line == "    Begin: ") out += line + "\n  # a comment in its drawings\n";
    else out += line + "\n";
  }
  return out;
}

// Each record in a document of its own, ended and started again with a comment between.
std::string Documents(const std::string& text) {
  std::string out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("- ", 0) == 0) out += out.empty() ? "--- # the first\n" : "...\n# the next\n---\n";
    out += line + "\n";
  }
  return out + "...\n";
}

// Where the texts read differ from those wanted: the record, its line and the text around the
// first byte that differs (empty when they are alike).
std::string Difference(const std::vector<std::string>& read, const std::vector<std::string>& wanted) {
  if (read.size() != wanted.size())
    return std::to_string(read.size()) + " records read, " + std::to_string(wanted.size()) + " wanted";
  for (std::size_t i = 0; i < read.size(); ++i) {
    const std::string &a = read[i], &b = wanted[i];
    if (a == b) continue;
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    const auto line = std::count(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(at), '\n') + 1;
    auto around = [at](const std::string& t) { return t.substr(std::min(t.size(), at < 20 ? 0 : at - 20), 40); };
    return "record " + std::to_string(i + 1) + ", its line " + std::to_string(line) + ": \"" + around(a) +
           "\" where \"" + around(b) + "\" was wanted";
  }
  return std::string();
}

class RunFileTest : public ::testing::Test {
 protected:
  TempFolder folder;
};

// A journal the editor recorded (drawings, a cut report, a name beyond the Basic Multilingual
// Plane), read record by record in UTF-8 with
// and without its mark, with CRLF line ends and in UTF-16 both ways: the records of the whole
// document, each one's "Drawings" key kept without what it holds.
TEST_F(RunFileTest, RecordsReadOneByOneAreTheDocumentsRecords) {
  const std::string journal = folder.File("j.yaml");
  {
    JournaledRun r;
    r.Script("journal " + journal +
             "\ncmd Rect\nclick 0 0\nclick 4 3\ncmd Rect\nclick 2 1\nclick 6 5\n"
             "cmd Cut\nclick 0 0\nrclick 30 30\nclick 6 5\nrclick 30 30\n"
             "answer entry Front\xF0\x9F\x98\x80\ncmd NameObject\nclick 0 0\nrclick 30 30\n"
             "cmd Line\nclick 9 9\nclick 12 9\n");
    std::string error;
    ASSERT_TRUE(r.journal.Finish(error)) << error;
  }
  const std::string text = ReadAll(journal);
  ASSERT_NE(text.find("  Drawings: \n    Begin: \n"), std::string::npos) << text;
  ASSERT_NE(text.find("CutData"), std::string::npos) << text;
  const std::vector<std::string> whole = WholeDocumentRecords(text);
  ASSERT_EQ(whole.size(), 5u);
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const struct {
    const char* what;
    std::string bytes;
  } forms[] = {
      {"UTF-8", text},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + text},
      {"CRLF", crlf},
      {"UTF-16 little-endian", Utf16(text, true)},
      {"UTF-16 big-endian", Utf16(crlf, false)},
      {"blank lines and a document start", "---\n\n" + text + "\n\n"},
      // As YAML tools write it: a directive, the document's start and end, comment lines.
      {"a directive, the document's start and end", "%YAML 1.1\n---\n" + text + "...\n"},
      {"comment lines", Commented(text)},
      {"documents of one record each", Documents(text)},
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.what);
    const std::string path = folder.File("run.yaml");
    WriteAll(path, form.bytes);
    EXPECT_EQ(RecordsOneByOne(path), whole);
  }
}

// The file is read in pieces (of 64 KiB), a record from its start: a line end (both characters of
// a CRLF too), a character of several bytes, lines kept and lines left out under "Drawings", and a
// line longer than a piece, fall anywhere across their ends. With the records shifted a byte at a
// time past a piece's end, in every form, each record reads as it was written, without its
// drawings.
TEST_F(RunFileTest, RecordsReadAlikeWhereverThePiecesOfTheFileEnd) {
  struct Record {
    std::string text, kept;
  };
  // A record of about 70 KB: its drawings, or its inputs, reach past 64 KiB from its start.
  auto record = [](const std::string& pad, bool drawings, const std::string& note) {
    Record r;
    r.kept = "- Command: Rect\n  Pad: " + pad + "\n  Flow: \n  - Done\n  Drawings: \n";
    r.text = r.kept + "    Begin: \n";
    for (int i = 0; drawings && r.text.size() < 65400; ++i)
      r.text += "      - Name: Piece \xF0\x9F\x98\x80 " + std::to_string(i) + "\n        X: 1.125\n";
    // Unshifted, the drawings' last line ends 16 bytes before 64 KiB from the record's start.
    if (drawings) r.text += "        Y: " + std::string(65536 - 16 - 12 + pad.size() - r.text.size(), '9') + "\n";
    std::string rest = "  Inputs: \n";
    for (int i = 0; !drawings && rest.size() < 70000; ++i)
      rest += "  - Type: Mouse\n    X: " + std::to_string(i) + "\n    Name: \"\xC3\xA9\xF0\x9F\x98\x80\"\n";
    rest += "  - Type: Single\n    Value: \"" + note + "\"\n  Dialogs: \n  HiddenObjects: \n  StyleIndexes: \n";
    r.text += rest;
    r.kept += rest;
    return r;
  };
  auto ends = [](const std::string& text, const char* end) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) {
      if (c == '\n') out += end;
      else out.push_back(c);
    }
    return out;
  };
  // Each record's first line, and its text with its line ends made line feeds.
  auto records = [&](const std::string& bytes) {
    const std::string path = folder.File("run.yaml");
    WriteAll(path, bytes);
    RunFileRecords file;
    EXPECT_EQ(file.Open(path), RunFileRecords::Opened::Ok);
    std::vector<std::string> texts;
    std::string text;
    for (int i = 0; i < file.Count(); ++i) {
      EXPECT_TRUE(file.Read(i, text)) << i;
      std::string lf;
      lf.reserve(text.size());
      for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] != '\r') lf.push_back(text[k]);
        else if (k + 1 == text.size() || text[k + 1] != '\n') lf.push_back('\n');
      }
      texts.push_back("line " + std::to_string(file.FirstLine(i)) + ": " + lf);
    }
    return texts;
  };
  auto everyForm = [&](const std::vector<Record>& written) {
    std::string plain;
    std::vector<std::string> expected, commented;
    for (const Record& r : written) {
      const auto line = std::count(plain.begin(), plain.end(), '\n') + 1;
      expected.push_back("line " + std::to_string(line) + ": " + r.kept);
      commented.push_back("line " + std::to_string(line + 1) + ": " + r.kept);
      plain += r.text;
    }
    EXPECT_EQ(Difference(records(plain), expected), "") << "UTF-8";
    EXPECT_EQ(Difference(records("\xEF\xBB\xBF# a comment\n" + plain), commented), "") << "UTF-8 with its mark";
    EXPECT_EQ(Difference(records(ends(plain, "\r\n")), expected), "") << "CRLF";
    EXPECT_EQ(Difference(records(ends(plain, "\r")), expected), "") << "CR";
    EXPECT_EQ(Difference(records(Utf16(ends(plain, "\r\n"), true)), expected), "") << "UTF-16 little-endian, CRLF";
    EXPECT_EQ(Difference(records(Utf16(ends(plain, "\r"), false)), expected), "") << "UTF-16 big-endian, CR";
  };
  for (int shift = 0; shift < 32; ++shift) {
    SCOPED_TRACE(shift);
    const std::string pad(static_cast<std::size_t>(shift), 'p');
    everyForm({record(pad, false, ""), record(pad, true, "")});
  }
  SCOPED_TRACE("a line longer than a piece");
  everyForm({record("", false, std::string(70000, 'x')), record("", true, "")});
  // As the whole document reads them.
  const Record whole[] = {record("", false, std::string(70000, 'x')), record("", true, "")};
  WriteAll(folder.File("run.yaml"), whole[0].text + whole[1].text);
  EXPECT_EQ(RecordsOneByOne(folder.File("run.yaml")), WholeDocumentRecords(whole[0].text + whole[1].text));
}

// What is no list of records or in another encoding is told before a record is read; a record
// of any text is a record (the replay tells what is wrong with it).
TEST_F(RunFileTest, FilesThatAreNoListOfRecordsAreToldApart) {
  using O = RunFileRecords::Opened;
  const struct {
    const char* what;
    std::string bytes;
    O opened;
    int records;
    int refusedLine = 0;
  } cases[] = {
      {"empty", "", O::Ok, 0},
      {"blank lines", "\n  \n\r\n", O::Ok, 0},
      {"records", "- Command: Dot\n- just a text\n- - a\n  - list\n", O::Ok, 3},
      {"a map", "Command: Dot\n", O::NotAList, 0, 1},
      {"a key between records", "- Command: Dot\nCommand: Line\n- Command: Quit\n", O::NotAList, 0, 2},
      {"indented text before the first record", "  Command: Dot\n- Command: Quit\n", O::NotAList, 0, 1},
      {"a dash alone", "- Command: Dot\n-\n", O::NotAList, 0, 2},
      {"comments, a directive and the markers",
       "# a journal\n%YAML 1.1\n%TAG ! tag:example.org,2024:\n--- # start\n  # indented\n- Command: Dot\n"
       "# between\n- Command: Quit\n... # end\n\n",
       O::Ok, 2},
      {"a second document", "- Command: Dot\n...\n%YAML 1.1\n---\n- Command: Quit\n", O::Ok, 2},
      {"a record after the document's end", "- Command: Dot\n...\n- Command: Quit\n", O::NotAList, 0, 3},
      {"indented text after the document's end", "- Command: Dot\n...\n  Flow: \n", O::NotAList, 0, 3},
      {"a directive without its document's start", "%YAML 1.1\n- Command: Dot\n", O::NotAList, 0, 2},
      {"a directive alone", "# nothing\n%YAML 1.1\n", O::NotAList, 0, 2},
      {"a directive inside the document", "- Command: Dot\n%YAML 1.1\n---\n- Command: Quit\n", O::NotAList, 0, 2},
      {"a marker of four", "- Command: Dot\n....\n", O::NotAList, 0, 2},
      {"lines ending in carriage returns alone", "- Command: Rect\r  Inputs: \r- Command: Quit\r", O::Ok, 2},
      {"lines ending in both and in either", "- Command: Rect\r\n  Inputs: \r- Command: Dot\n- Command: Quit\r\n", O::Ok, 3},
      {"a NUL", std::string("- Command: Dot\n\0", 16), O::Encoding, 0},
      {"UTF-16 without its mark", std::string("-\0 \0C\0", 6), O::Encoding, 0},
      {"UTF-32", std::string("\xFF\xFE\0\0-\0\0\0", 8), O::Encoding, 0},
      {"UTF-16 of an odd length", std::string("\xFF\xFE-\0 ", 5), O::Encoding, 0},
      {"UTF-16 with half a pair", std::string("\xFF\xFE-\0 \0\x00\xD8", 8), O::Encoding, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = folder.File("run.yaml");
    WriteAll(path, c.bytes);
    RunFileRecords file;
    EXPECT_EQ(file.Open(path), c.opened);
    EXPECT_EQ(file.Count(), c.records);
    EXPECT_EQ(file.RefusedLine(), c.refusedLine);
  }
  RunFileRecords missing;
  EXPECT_EQ(missing.Open(folder.File("missing.yaml")), O::Unreadable);
}

// The copy a replay keeps when its journal records into the run file: the records stay as they
// were read while the file is written over.
TEST_F(RunFileTest, ACopyKeepsTheRecordsWhenTheFileIsWrittenOver) {
  const std::string path = folder.File("run.yaml");
  WriteAll(path, "- Command: Dot\n- Command: Line\n");
  RunFileRecords file;
  ASSERT_EQ(file.Open(path), RunFileRecords::Opened::Ok);
  EXPECT_TRUE(file.IsFile(path));
  EXPECT_FALSE(file.IsFile(folder.File("other.yaml")));
  ASSERT_TRUE(file.KeepCopy());
  WriteAll(path, "");
  std::string text;
  ASSERT_TRUE(file.Read(1, text));
  EXPECT_EQ(text, "- Command: Line\n");
}

}  // namespace
