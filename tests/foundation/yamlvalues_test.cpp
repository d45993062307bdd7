// Values of scalars where a number or a flag is taken, read as PyYAML resolves them; the bytes
// of files the YAML reader cannot take; the settings text, which keeps each value as it is.
#include "foundation/yamlvalues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/yaml.h"
#include "program_run.h"
#include "testfolders.h"
#include "yamltexts.h"

namespace {

// The flag words are those PyYAML's resolver takes for a bool: every candidate spelling (the
// words in each letter case, near misses, YAML 1.2's and other tools' words) is asked of PyYAML.
TEST(YamlValues, FlagWordsAreThoseOfPyYaml) {
  if (!yamltexts::HavePyYaml()) GTEST_SKIP() << "python3-yaml is not installed";
  std::vector<std::string> candidates = {"y", "Y", "n", "N", "1", "0", "", "truth", "nope", "onn", "of",
                                         "yes!", "+true", "t", "f", "null", "~", "1.0", "0x1", "tRUE"};
  for (const char* word : {"true", "false", "yes", "no", "on", "off"}) {
    std::string lower = word, capital = word, upper = word, last = word;
    capital[0] = static_cast<char>(capital[0] - 'a' + 'A');
    for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
    last.back() = static_cast<char>(last.back() - 'a' + 'A');  // "truE", "oN": no YAML spelling
    candidates.insert(candidates.end(), {lower, capital, upper, last});
  }
  testfolders::TempDir dir;
  std::string doc;
  for (std::size_t i = 0; i < candidates.size(); ++i) doc += "k" + std::to_string(i) + ": " + candidates[i] + "\n";
  sarttest::WriteAll(dir / "flags.yaml", doc);
  const sarttest::ProgramOutput read = sarttest::RunProgram(
      "/usr/bin/python3 -c 'import yaml,sys; d = yaml.safe_load(open(sys.argv[1]))\n"
      "for i in range(" + std::to_string(candidates.size()) + "):\n"
      "  v = d[\"k%d\" % i]\n"
      "  print(v if isinstance(v, bool) else \"-\")' " + dir / "flags.yaml");
  ASSERT_EQ(read.code, 0);
  std::string ours;
  for (const std::string& c : candidates) {
    bool value = false;
    ours += YamlFlagWord(c, value) ? (value ? "True\n" : "False\n") : "-\n";
  }
  EXPECT_EQ(ours, read.out) << doc;
  // Where a number is taken, a flag word is 1 or 0 and a number is itself.
  for (const auto& [text, number] : std::vector<std::pair<const char*, double>>{
           {"true", 1}, {" Off ", 0}, {"YES", 1}, {"no", 0}, {"2.5", 2.5}, {"-1e3", -1000}}) {
    double value = -7;
    EXPECT_TRUE(YamlNumber(text, value)) << text;
    EXPECT_EQ(value, number) << text;
  }
  for (const char* text : {"tRUE", "y", "", "silk"}) {
    double value = -7;
    EXPECT_FALSE(YamlNumber(text, value)) << text;
  }
}

// Texts the reader takes (UTF-8 with or without its mark, UTF-16 with its mark, 8-bit) and
// those it cannot take (UTF-16 without its mark, UTF-32), which a line-by-line reading once
// took for a document of no settings.
TEST(YamlValues, EncodingsTheReaderCannotTake) {
  const std::string text = "SARTOVA:\n  Units: 4\n";
  auto utf16 = [&](bool little) {
    std::string out;
    for (char c : text) out += little ? std::string{c, '\0'} : std::string{'\0', c};
    return out;
  };
  auto utf32 = [&](bool little) {
    std::string out;
    for (char c : text) out += little ? std::string{c, '\0', '\0', '\0'} : std::string{'\0', '\0', '\0', c};
    return out;
  };
  const struct {
    const char* name;
    std::string bytes;
    const char* problem;  // the start of the reason; empty when it reads
  } cases[] = {
      {"UTF-8", text, ""},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + text, ""},
      {"8-bit", "SARTOVA:\n  MarkerFabric: Caf\xE9\n", ""},
      {"UTF-16LE with its mark", "\xFF\xFE" + utf16(true), ""},
      {"UTF-16BE with its mark", "\xFE\xFF" + utf16(false), ""},
      {"UTF-16LE", utf16(true), "line 1, column 2: a NUL byte: the file is in an encoding YAML does not read"},
      {"UTF-16BE", utf16(false), "line 1, column 1: a NUL byte"},
      {"UTF-32LE", utf32(true), "line 1, column 2: a NUL byte"},
      {"UTF-32LE with its mark", std::string("\xFF\xFE\0\0", 4) + utf32(true), "it is in UTF-32"},
      {"UTF-32BE with its mark", std::string("\0\0\xFE\xFF", 4) + utf32(false), "it is in UTF-32"},
      {"a NUL byte further on", text + "  Big: 1" + std::string(1, '\0') + "\n", "line 3, column 9: a NUL byte"},
  };
  for (const auto& c : cases) {
    const std::string problem = YamlEncodingProblem(c.bytes);
    EXPECT_EQ(problem.substr(0, std::string(c.problem).size()), c.problem) << c.name << ": " << problem;
    EXPECT_EQ(problem.empty(), std::string(c.problem).empty()) << c.name;
  }
}

// The settings text keeps a text in the form of a number with an exponent ("1e3", which YAML
// 1.1 reads as a text) as it is, where the document writer makes a number of it ("1.0e+3"),
// and a number the store writes keeps the form every reader takes for a number.
TEST(YamlValues, SettingsTextKeepsEveryValueAsItIs) {
  Yaml doc;
  const std::vector<std::pair<std::string, std::string>> values = {
      {"Big", YamlSettingsNumber(1e20).str()}, {"Small", YamlSettingsNumber(-2.5e-7).str()},
      {"Half", YamlSettingsNumber(0.5).str()}, {"Note1", "1e3"},
      {"Note2", "2E5"},                        {"Note3", "1.5e-2"},
      {"Note4", "yes"},                        {"Note5", "Raw silk"},
      {"Note6", ""},                           {"Note7", "12"}};
  for (const auto& [key, value] : values) doc.Child("SARTOVA")->Child(key)->SetText(value);
  doc.Child("Other")->Item(0)->SetText("3e4");
  const std::string text = YamlDocumentTextAsIs(doc).str();
  for (const char* line : {"  Big: 1.0E+20\n", "  Small: -2.5E-7\n", "  Half: 0.5\n", "  Note1: \"1e3\"\n",
                           "  Note2: \"2E5\"\n", "  Note3: 1.5e-2\n", "  Note4: \"yes\"\n", "  Note5: Raw silk\n",
                           "  Note6: \n", "  Note7: 12\n", "- \"3e4\"\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << text;
  Yaml back(AnsiString{text});
  for (const auto& [key, value] : values) EXPECT_EQ(back.Child("SARTOVA")->Child(key)->Text().str(), value) << key;
  EXPECT_EQ(back.Child("Other")->Item(0)->Text().str(), "3e4");
  if (!yamltexts::HavePyYaml()) return;
  // PyYAML reads the texts as texts and the numbers as numbers ("1.5e-2" is one to it).
  testfolders::TempDir dir;
  sarttest::WriteAll(dir / "SV.cfg", text);
  const sarttest::ProgramOutput read = sarttest::RunProgram(
      "/usr/bin/python3 -c 'import yaml,sys; d = yaml.safe_load(open(sys.argv[1]))[\"SARTOVA\"]\n"
      "print(\" \".join(\"%s=%r\" % (k, d[k]) for k in sorted(d)))' " + dir / "SV.cfg");
  ASSERT_EQ(read.code, 0);
  EXPECT_EQ(read.out, "Big=1e+20 Half=0.5 Note1='1e3' Note2='2E5' Note3=0.015 Note4='yes' Note5='Raw silk' "
                      "Note6=None Note7=12 Small=-2.5e-07\n");
}

}  // namespace
