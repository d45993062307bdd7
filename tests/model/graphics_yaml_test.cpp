// The YAML drawing-lines back end: its records, its numbers, and the drawing document's
// "DrawingLines" as an independent reader (PyYAML) sees them.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <fstream>
#include <string>

#include "currentdrawing.h"
#include "graphics_recorder.h"
#include "model/graphics.h"
#include "model/yamldoc.h"

namespace {

std::string Text(const pYamlStringList& list) { return list->ToText().str(); }

// Restores the numeric locale of the process.
class LocaleGuard {
 public:
  LocaleGuard() : saved(std::setlocale(LC_NUMERIC, nullptr)) {}
  ~LocaleGuard() { std::setlocale(LC_NUMERIC, saved.c_str()); }

 private:
  std::string saved;
};

TEST(YamlDrawingLines, RecordsAndNumbers) {
  LocaleGuard guard;
  // A decimal comma where the system has such a locale; the records keep ".".
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) std::setlocale(LC_NUMERIC, "C.UTF-8");
  auto list = std::make_shared<YamlStringList>();
  YamlGraphics g(list);
  const PointXY tri[3] = {{0, 0}, {1.0 / 3, 0}, {0, -2.5e-7}};
  g.Polygon(3, tri);
  g.Line(1, 2, 3, 4);
  PointClass p(5, 6);
  g.Dot(&p);
  EXPECT_EQ(g.SetPixel(1, 1, ColorType("RED")), ColorType("RED"));  // nothing recorded
  EXPECT_EQ(Text(list),
            "- Type: Polygone\n"
            "  Points: \n"
            "  - X: 0\n    Y: 0\n"
            "  - X: 0.333333333333333\n    Y: 0\n"
            "  - X: 0\n    Y: -2.5E-7\n"
            "  - X: 0\n    Y: 0\n"
            "- Type: Line\n"
            "  Points: \n"
            "  - X: 1\n    Y: 2\n"
            "  - X: 3\n    Y: 4\n"
            "- Type: Dot\n"
            "  Points: \n"
            "  - X: 5\n    Y: 6\n");
}

class HideLayer5 : public DrawingInterface {
 public:
  bool IsObjectShown(const ObjectClass* o) override { return o->layer != 5; }
};

class DrawingLinesDocument : public CurrentDrawingTest {
 protected:
  void SetUp() override {
    CurrentDrawingTest::SetUp();
    TheDrawingInterface = &hide;
    TheFontSize = &measurer;
    font.firstChar = 32;
    font.glyphCount = 96;
    font.capHeight = 10;
    font.glyphs.resize(96);
    for (auto& glyph : font.glyphs) {
      glyph.width = 5;
      glyph.strokes = {0x80, 0x00, 0x85, 0x8A, 0, 0};
    }
    SvBorlandFont = &font;
    screen = new RecordingGraphics;
    AbstractGraphics::SetScreen(screen);
  }
  void TearDown() override {
    AbstractGraphics::SetScreen(nullptr);
    TheDrawingInterface = nullptr;
    TheFontSize = nullptr;
    SvBorlandFont = nullptr;
    CurrentDrawingTest::TearDown();
  }
  HideLayer5 hide;
  FontSizeClass measurer;
  BorlandFont font;
  RecordingGraphics* screen = nullptr;
};

TEST_F(DrawingLinesDocument, WhatEachObjectWritesAsPyYamlReadsIt) {
  ObjectClass* closed = Add({{0, 0, 'L'}, {2, 0, 'L'}, {2, 2, 'L'}, {0, 2, 'L'}});
  closed->SetNotch(closed->PointAt(1), 1);
  closed->AddPlaidPoint(1, 1);  // a mark on the screen, no record
  closed->firstPoint->drawState = DrawMarked;
  Add({{0, 0, 'L'}, {1, 0, 'L'}, {1, 1, 'O'}});
  Add({{3, 3, 'L'}});
  ObjectClass* text = Add({{0, 5, 'L'}}, ObjectText);
  text->text = "Front %s";
  text->size = 1;
  text->width = 1;
  ObjectClass* hidden = Add({{0, 0, 'L'}, {9, 9, 'L'}, {9, 0, 'L'}});
  hidden->layer = 5;
  drawing.notchScale = 1;

  const std::string path = testing::TempDir() + "graphics_yaml_test.yaml";
  {
    std::ofstream out(path, std::ios::binary);
    out << Text(DrawingToYaml(drawing, true));
  }
  // Type and point count of every record, object by object.
  const std::string command =
      "/usr/bin/python3 -c \"import sys, yaml\n"
      "doc = yaml.safe_load(open(sys.argv[1]))\n"
      "for o in doc['Objects']:\n"
      "  records = o['DrawingLines'] or []\n"
      "  print(' '.join('%s:%d' % (r['Type'], len(r['Points'])) for r in records))\n"
      "\" " + path;
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string result;
  char buf[256];
  while (std::fgets(buf, sizeof buf, pipe)) result += buf;
  EXPECT_EQ(pclose(pipe), 0);
  EXPECT_EQ(result,
            "Polygone:7\n"        // 3 plain points, p - tip - p, the first again
            "Line:2 Line:2\n"     // open: one line per segment
            "Dot:1\n"             // one point
            "Line:2 Line:2 Line:2 Line:2\n"  // a text: its box
            "\n");                // hidden layer: nothing
  // The plaid point and the marked point went to the screen.
  EXPECT_EQ(screen->Types(), (std::vector<std::string>{"Plus3/0", "Cross5"}));
  std::remove(path.c_str());
}

}  // namespace
