// formshot from outside: the drawing frame of a macro's drawing, the glyph listing, exit codes.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdio>
#include <fstream>
#include <string>

#include "qt_environment.h"

namespace {

// Runs formshot with the arguments in the test folder; its stdout in out.
int RunHere(const std::string& args, std::string& out) { return RunFormshot(args, out, {ShellTestFolder(), ""}); }

std::string Write(const std::string& name, const std::string& text) {
  const std::string path = ShellTestFolder() + "/" + name;
  std::ofstream(path) << text;
  return path;
}

// The closed "LIGHTRED" rectangle (1, 1)-(4, 3) at 20 pixels per inch on a 200 x 150 frame:
// its left edge is x 20, its bottom edge y 130.
TEST(FormshotTest, DrawFrameShowsTheDrawing) {
  const std::string mac = Write("sq.mac",
                                "main() { object o; o = newobject(\"Poly\", \"LIGHTRED\"); "
                                "addpoint(1, 1, \"line\"); addpoint(4, 1, \"line\"); "
                                "addpoint(4, 3, \"line\"); addpoint(1, 3, \"line\"); }\n");
  const std::string png = ShellTestFolder() + "/f.png";
  const std::string saved = ShellTestFolder() + "/f.yaml";
  std::string out;
  ASSERT_EQ(RunHere("DrawFrame " + png + " --drawing " + mac + " --size 200x150 --view 0,0,20 --save-drawing " + saved, out), 0);
  QImage shot(QString::fromStdString(png));
  ASSERT_EQ(shot.size(), QSize(200, 150));
  EXPECT_EQ(shot.pixel(20, 110) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(shot.pixel(50, 130) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(shot.pixel(50, 110) & 0xFFFFFF, 0xFFFFFFu);
  std::ifstream doc(saved);
  const std::string text((std::istreambuf_iterator<char>(doc)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("LIGHTRED"), std::string::npos);

  ASSERT_EQ(RunHere("DrawFrame " + png + " --drawing " + mac + " --size 200x150 --view 0,0,20 --black", out), 0);
  shot = QImage(QString::fromStdString(png));
  EXPECT_EQ(shot.pixel(20, 110) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(shot.pixel(50, 110) & 0xFFFFFF, 0x000000u);
}

// The drawing frame draws every letter of a text in the text's font: "é" and "Д" in the stroked
// font ("é" with its accent over the letter, "Д" from the fallback TrueType font) and in DejaVu
// Sans, whose outlines give another "é" than the stroked one. Letters 1 inch high at 40
// pixels per inch: a text at (x, y) inks the device box x 40 x .. 40 x + 40, rows 200 - 40 (y + 1)
// .. 200 - 40 y.
TEST(FormshotTest, DrawFrameDrawsEveryLetterInTheTextsFont) {
  const std::string mac = Write("letters.mac",
                                "main() { object o;\n"
                                "o = newobject(\"text\", \"\xC3\xA9\", 0, 1, 1, \"Sartova\"); addpoint(1, 1, \"open\");\n"
                                "o = newobject(\"text\", \"\xC3\xA9\", 0, 1, 1, \"DejaVu Sans\"); addpoint(1, 3, \"open\");\n"
                                "o = newobject(\"text\", \"\xD0\x94\", 0, 1, 1, \"Sartova\"); addpoint(3, 1, \"open\");\n"
                                "o = newobject(\"text\", \"\xD0\x94\", 0, 1, 1, \"DejaVu Sans\"); addpoint(3, 3, \"open\");\n}\n");
  const std::string png = ShellTestFolder() + "/letters.png";
  std::string out;
  ASSERT_EQ(RunHere("DrawFrame " + png + " --drawing " + mac + " --size 200x200 --view 0,0,40", out), 0) << out;
  const QImage shot(QString::fromStdString(png));
  ASSERT_EQ(shot.size(), QSize(200, 200));
  auto inked = [&](int x, int y) { return (shot.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF; };
  // Inked pixels of the letter box at (x, y), from `fromTop` of its height down to `toTop`.
  auto ink = [&](double x, double y, double fromTop = 0, double toTop = 1) {
    int n = 0;
    for (int dy = static_cast<int>(40 * fromTop); dy < static_cast<int>(40 * toTop); ++dy)
      for (int dx = 0; dx < 40; ++dx)
        if (inked(static_cast<int>(40 * x) + dx, static_cast<int>(200 - 40 * (y + 1)) + dy)) ++n;
    return n;
  };
  auto differing = [&](double x, double y1, double y2) {
    int n = 0;
    for (int dy = 0; dy < 40; ++dy)
      for (int dx = 0; dx < 40; ++dx) {
        const int px = static_cast<int>(40 * x) + dx;
        if (inked(px, static_cast<int>(200 - 40 * (y1 + 1)) + dy) != inked(px, static_cast<int>(200 - 40 * (y2 + 1)) + dy))
          ++n;
      }
    return n;
  };
  for (double x : {1.0, 3.0})
    for (double y : {1.0, 3.0}) EXPECT_GT(ink(x, y), 20) << x << "," << y;
  // The stroked "é": its accent above the small letters (the top third of the capitals' height).
  EXPECT_GT(ink(1, 1, 0, 0.3), 3);
  EXPECT_GT(differing(1, 1, 3), 20);
  // "Д" is the fallback font's outline in the stroked text: the picture of the DejaVu Sans text.
  EXPECT_EQ(differing(3, 1, 3), 0);
}

TEST(FormshotTest, GlyphListing) {
  const std::string png = ShellTestFolder() + "/g.png";
  std::string out;
  ASSERT_EQ(RunHere("--glyph 'o ' " + png, out), 0);
  EXPECT_EQ(out.rfind("U+006F contours 2 strokes ", 0), 0u) << out;
  EXPECT_NE(out.find("\nU+0020 contours 0 strokes 0 advance "), std::string::npos) << out;
  EXPECT_FALSE(QImage(QString::fromStdString(png)).isNull());
  ASSERT_EQ(RunHere("--glyph o " + png + " --precision 1", out), 0);
  const std::string one = out;
  ASSERT_EQ(RunHere("--glyph o " + png + " --precision 8", out), 0);
  EXPECT_NE(one, out);
}

TEST(FormshotTest, ExitCodes) {
  const std::string png = ShellTestFolder() + "/x.png";
  struct Case {
    std::string args;
    int code;
  } cases[] = {
      {"NoSuchForm " + png, 2},
      {"DrawFrame " + png + " --no-such-option", 2},
      {"DrawFrame " + png + " --size 0x5", 2},
      {"DrawFrame " + png + " --view 1,2", 2},
      {"DrawFrame", 2},
      {"DrawFrame " + png + " --drawing " + ShellTestFolder() + "/missing.mac", 1},
      {"DrawFrame " + ShellTestFolder() + "/no/such/folder/x.png", 1},
      {"DrawFrame " + png + " --save-drawing " + Write("plain.txt", "a file") + "/x.yaml", 1},
  };
  std::string out;
  for (const Case& c : cases) EXPECT_EQ(RunHere(c.args, out), c.code) << c.args;
  ASSERT_EQ(RunHere("DrawFrame " + png + " --drawing " + Write("bad.mac", "main() { this is not a macro"), out), 1);
}

}  // namespace
