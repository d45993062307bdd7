#include "foundation/ansistring.h"

#include <gtest/gtest.h>

TEST(AnsiString, GeneralNumberFormat) {
  struct Case { double v; const char* text; } cases[] = {
      {0, "0"},         {1, "1"},           {0.5, "0.5"},       {-2.25, "-2.25"},
      {0.1, "0.1"},     {2.54, "2.54"},     {1e-7, "1E-7"},     {1e20, "1E20"},
      {0.00001, "0.00001"}, {0.000001, "1E-6"}, {123456789012345.0, "123456789012345"},
      {1e15, "1E15"},   {1.5e-7, "1.5E-7"}, {0.12345678901234567, "0.123456789012346"},
      {1234567.0, "1234567"}, {-0.001, "-0.001"},
  };
  for (auto& c : cases) EXPECT_EQ(FloatToStrGeneral(c.v), c.text) << c.v;
}

TEST(AnsiString, SubStringPosAndTrim) {
  AnsiString s("abcdef");
  EXPECT_EQ(s.SubString(2, 3), "bcd");
  EXPECT_EQ(s.SubString(1, 0), "");
  EXPECT_EQ(s.SubString(5, 10), "ef");
  EXPECT_EQ(s.SubString(7, 1), "");
  EXPECT_EQ(s.Pos("cd"), 3);
  EXPECT_EQ(s.Pos("x"), 0);
  EXPECT_EQ(AnsiString("  a b\t\n").Trim(), "a b");
  EXPECT_EQ(AnsiString("poly").UpperCase(), "POLY");
  EXPECT_EQ(AnsiString("a/b/c").LastDelimiter("/"), 4);
}

TEST(AnsiString, NumberConversions) {
  EXPECT_DOUBLE_EQ(AnsiString(" 2.5 ").ToDouble(), 2.5);
  EXPECT_DOUBLE_EQ(AnsiString("1E-5").ToDouble(), 1e-5);
  EXPECT_THROW(AnsiString("2,5").ToDouble(), EConvertError);
  EXPECT_THROW(AnsiString("").ToDouble(), EConvertError);
  EXPECT_THROW(AnsiString("nan").ToDouble(), EConvertError);
  EXPECT_THROW(AnsiString("inf").ToDouble(), EConvertError);
  EXPECT_THROW(AnsiString("1e999").ToDouble(), EConvertError);
  EXPECT_EQ(AnsiString("-12").ToInt(), -12);
  EXPECT_EQ(AnsiString("1.5").ToIntDef(7), 7);
  EXPECT_THROW(AnsiString("99999999999").ToInt(), EConvertError);
}
