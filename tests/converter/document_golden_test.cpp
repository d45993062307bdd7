// The documents sartconv makes of a mixed drawing (every kind the shipped reading scripts read,
// awkward texts, folded layers, nested blocks) on both paths, byte for byte as kept in
// tests/converter/data, whether or not a document is at the output path already.
#include <gtest/gtest.h>

#include <string>

#include "convtest.h"

using namespace convtest;

TEST(ConverterDocument, MixedDrawingGivesTheKeptDocumentOnBothPaths) {
  const std::string data = std::string(SART_SOURCE_DIR) + "/tests/converter/data/";
  const std::string scripts = std::string(SART_SOURCE_DIR) + "/resources/converter/";
  struct {
    const char* type;
    const char* script;
    const char* expected;
  } cases[] = {
      {"ACAD2013", "teigha_read.js", "mixed_kit.yaml"},
      {"DIME", "dime_read.js", "mixed_dime.yaml"},
  };
  for (const auto& c : cases) {
    const std::string expected = ReadFile(data + c.expected);
    ASSERT_FALSE(expected.empty()) << c.expected;
    TempDir dir;
    // First with no document there, then over the one just written, then over a stranger one.
    for (const char* before : {"", "same", "Objects: \n- Name: old\n  Points: \n"}) {
      if (*before && std::string(before) != "same") dir.Write("out.yaml", before);
      RunResult r = RunConv(dir.path(), {"--type", c.type, "--read", "true", "-j", scripts + c.script, "-d",
                                         data + "mixed.dxf", "-y", "out.yaml"});
      ASSERT_EQ(r.code, 0) << c.type << "\n" << r.out << r.err;
      const std::string got = ReadFile(dir / "out.yaml");
      ASSERT_EQ(got.size(), expected.size()) << c.type << " " << before;
      EXPECT_TRUE(got == expected) << c.type << " " << before;
    }
  }
}
