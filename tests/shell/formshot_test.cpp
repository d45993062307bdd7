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
