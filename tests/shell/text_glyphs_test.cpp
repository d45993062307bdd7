// Texts on the canvas with the program's fonts: every character of a text in the stroked font
// leaves strokes (the accented letters from the stroked font, the others from the fallback
// TrueType font), a text in a TrueType font is drawn with the font's outlines, and the canvas
// draws the same strokes as the HPGL plot.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "files/hpgl.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/point.h"
#include "qt_environment.h"
#include "shell/canvas.h"
#include "shell/fonts.h"
#include "shell/graphicsimp.h"
#include "shell/modelservices.h"

namespace {

// The canvas back end on an image that also keeps every line it was asked to draw.
class RecordingCanvasGraphics : public GraphicsImp {
 public:
  using GraphicsImp::GraphicsImp;
  void Line(double x1, double y1, double x2, double y2) override {
    lines.push_back({x1, y1, x2, y2});
    GraphicsImp::Line(x1, y1, x2, y2);
  }
  std::vector<HpglLine> PlotterLines() const {
    std::vector<HpglLine> out;
    for (const auto& l : lines) out.push_back({HpglUnits(l[0]), HpglUnits(l[1]), HpglUnits(l[2]), HpglUnits(l[3])});
    return out;
  }
  std::vector<std::array<double, 4>> lines;
};

bool SameLines(const std::vector<HpglLine>& a, const HpglArray& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const HpglLine& p, const HpglLine& q) {
    return p.x1 == q.x1 && p.y1 == q.y1 && p.x2 == q.x2 && p.y2 == q.y2;
  });
}

// The program's services (the shipped stroked font, the text measurer with the system's
// TrueType fonts), a drawing and a 400 x 100 image at 40 pixels per inch.
class TextGlyphs : public ::testing::Test {
 protected:
  void SetUp() override {
    services.fonts.FillFromSystem();
    services.Install();
    saved = SetCurrentDrawing(&drawing);
    image = QImage(400, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    canvas = std::make_unique<Canvas>(image);
    g = std::make_unique<RecordingCanvasGraphics>(canvas.get());
    g->deviceWidth = 400;
    g->deviceHeight = 100;
    g->View().scale = 40;
  }
  void TearDown() override {
    g.reset();
    canvas.reset();
    SetCurrentDrawing(saved);
    services.Uninstall();
  }
  ObjectClass* Text(const std::string& text, const char* font, double x, double y) {
    ObjectClass* o = drawing.NewObject(ObjectText);
    o->SetText(text.c_str());
    o->size = o->width = 0.5;
    o->SetAngle(0);
    o->AddPoint(x, y, PointOpen);
    o->SetFont(font);
    return o;
  }
  // Dark pixels of the image in device columns [left, right).
  int Inked(int left, int right) {
    canvas->Flush();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = std::max(left, 0); x < std::min(right, image.width()); ++x)
        if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ++n;
    return n;
  }

  ShellServices services;
  DrawingData drawing;
  DrawingData* saved = nullptr;
  QImage image;
  std::unique_ptr<Canvas> canvas;
  std::unique_ptr<RecordingCanvasGraphics> g;
};

// Each character, alone as a text in the stroked font, inks the canvas within its advance.
TEST_F(TextGlyphs, EveryCharacterOfAStrokedTextInksTheCanvas) {
  const char* characters[] = {"\xC3\xA9", "\xC3\xB6", "\xC3\xBC", "\xC3\xB1", "\xC3\x85",
                              "\xC3\x9F", "\xD0\x94", "\xE2\x80\x93", "\xE2\x82\xAC", "\xC2\xA7"};
  for (const char* c : characters) {
    SCOPED_TRACE(c);
    drawing.DeleteAllObjects();
    image.fill(Qt::white);
    ObjectClass* t = Text(c, "Sartova", 1, 1);
    g->lines.clear();
    g->DrawObject(t, ColorType("BLACK"), 0, nullptr, 0, 0);
    const double advance = FontSizeIfc().TextWidth(c, 0.5, t->font);
    EXPECT_GT(advance, 0.1);
    EXPECT_GT(Inked(40, 40 + static_cast<int>(std::ceil(advance * 40)) + 1), 5);
    // Its strokes lie within its advance.
    ASSERT_FALSE(g->lines.empty());
    for (const auto& l : g->lines) {
      EXPECT_GE(std::min(l[0], l[2]), 1 - 1e-9);
      EXPECT_LE(std::max(l[0], l[2]), 1 + advance + 1e-9);
    }
  }
}

// The canvas and the plot draw a text with the same strokes: a stroked text with letters of
// the stroked font and of the fallback font, and a text in a TrueType font, whose strokes are
// its font's outlines (not the stroked font's).
TEST_F(TextGlyphs, CanvasAndPlotDrawTheSameStrokes) {
  const std::string text = "Gr\xC3\xB6\xC3\x9F" "e \xC3\xA9 \xC3\xB1 \xD0\x94";  // Größe é ñ Д
  for (const char* font : {"Sartova", "DejaVu Sans"}) {
    SCOPED_TRACE(font);
    drawing.DeleteAllObjects();
    ObjectClass* t = Text(text, font, 0.25, 1);
    ASSERT_EQ(t->font.trueType, std::string(font) == "DejaVu Sans" ? 1 : 0);
    g->lines.clear();
    g->DrawObject(t, ColorType("BLACK"), 0, nullptr, 0, 0);
    HPGLgraphic plot;
    plot.DrawDrawing();
    ASSERT_FALSE(g->lines.empty());
    EXPECT_TRUE(SameLines(g->PlotterLines(), plot.Lines())) << g->lines.size() << " " << plot.Lines().size();
    // As wide as measured.
    double right = 0;
    for (const auto& l : g->lines) right = std::max({right, l[0], l[2]});
    const double width = FontSizeIfc().TextWidth(text, 0.5, t->font);
    EXPECT_LE(right, 0.25 + width);
    EXPECT_GT(right, 0.25 + width - 0.3);
  }
  // The TrueType text's first letter is the outline of its glyph.
  drawing.DeleteAllObjects();
  ObjectClass* t = Text("G", "DejaVu Sans", 0.25, 1);
  std::vector<PointXY> outline;
  double advance = 0;
  ASSERT_TRUE(FontSizeIfc().GlyphOutline(U'G', 0.5, t->font, outline, advance));
  g->lines.clear();
  g->DrawObject(t, ColorType("BLACK"), 0, nullptr, 0, 0);
  ASSERT_EQ(g->lines.size() * 2, outline.size());
  for (std::size_t i = 0; i < g->lines.size(); ++i) {
    EXPECT_DOUBLE_EQ(g->lines[i][0], 0.25 + outline[2 * i].x);
    EXPECT_DOUBLE_EQ(g->lines[i][3], 1 + outline[2 * i + 1].y);
  }
}

}  // namespace
