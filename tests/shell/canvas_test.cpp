// The canvas back end on an image: pen modes and XOR, the marks, dots, fills, clipping, pixels,
// the view edges of its own surface, the printer and the text measurer's font scale.
#include <gtest/gtest.h>

#include <QImage>
#include <QPrinter>
#include <cmath>
#include <cstdio>
#include <memory>

#include "model/drawing.h"
#include "model/point.h"
#include "qt_environment.h"
#include "shell/canvas.h"
#include "shell/fonts.h"
#include "shell/graphicsimp.h"

namespace {

// A 200 x 100 image at 10 pixels per inch, world (0, 0) at the bottom-left corner.
class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(true); }

  void Reset(bool white) {
    image = QImage(200, 100, QImage::Format_RGB32);
    image.fill(white ? Qt::white : Qt::black);
    canvas = std::make_unique<Canvas>(image);
    g = std::make_unique<GraphicsImp>(canvas.get());
    g->deviceWidth = 200;
    g->deviceHeight = 100;
    g->View().scale = 10;
    g->whiteBackground = white;
  }

  // The image as it is now (painting ended).
  QImage Shot() {
    canvas->Flush();
    return image.copy();
  }

  int Changed(const QImage& before) {
    const QImage now = Shot();
    int n = 0;
    for (int y = 0; y < now.height(); ++y)
      for (int x = 0; x < now.width(); ++x)
        if ((now.pixel(x, y) & 0xFFFFFF) != (before.pixel(x, y) & 0xFFFFFF)) ++n;
    return n;
  }

  QRgb At(int x, int y) {
    canvas->Flush();
    return image.pixel(x, y) & 0xFFFFFF;
  }

  QImage image;
  std::unique_ptr<Canvas> canvas;
  std::unique_ptr<GraphicsImp> g;
};

// Each figure drawn in XOR shows, and drawn again leaves every pixel as it was: on white and
// on black, in every line style, at pen widths 1 and 3, with a fill set (XOR never fills).
TEST_F(CanvasTest, XorTwiceRestoresEveryPixel) {
  const PointXY square[] = {{2, 2}, {12, 2}, {12, 8}, {2, 8}};
  const PointXY star[] = {{3, 1}, {15, 9}, {17, 1}, {4, 7}, {18, 5}};
  PointClass dotPoint;
  dotPoint.x = 10;
  dotPoint.y = 5;
  struct Figure {
    const char* name;
    std::function<void(GraphicsImp&)> draw;
  } figures[] = {
      {"line", [](GraphicsImp& g) { g.Line(1, 1, 18, 7); }},
      {"steep line", [](GraphicsImp& g) { g.Line(5, 0.5, 6, 9.5); }},
      {"square", [&](GraphicsImp& g) { g.Polygon(4, square); }},
      {"crossing polygon", [&](GraphicsImp& g) { g.Polygon(5, star); }},
      {"dot", [&](GraphicsImp& g) { g.dotWidth = 0.8; g.Dot(&dotPoint); }},
      {"point dot", [&](GraphicsImp& g) { g.dotWidth = 0; g.Dot(&dotPoint); }},
      {"cross", [](GraphicsImp& g) { g.CrossMark(10, 5, 5); }},
      {"plus", [](GraphicsImp& g) { g.PlusMark(10, 5, 4, g.lineStyle); }},
  };
  for (bool white : {true, false}) {
    for (int style = 0; style <= 4; ++style) {
      for (int width : {1, 3}) {
        for (const Figure& f : figures) {
          Reset(white);
          const QImage before = Shot();
          g->SetXorMode(1);
          g->SetLineStyle(style);
          g->SetPenWidth(width);
          g->SetFill(PatternType("SOLID"));
          g->SetColour(ColorType("LIGHTRED"));
          f.draw(*g);
          const std::string what = std::string(f.name) + (white ? " on white" : " on black") +
                                   " style " + std::to_string(style) + " width " + std::to_string(width);
          EXPECT_GT(Changed(before), 0) << what;
          g->SetLineStyle(style);
          g->SetPenWidth(width);
          f.draw(*g);
          EXPECT_EQ(Changed(before), 0) << what;
        }
      }
    }
  }
}

TEST_F(CanvasTest, WhiteInXorOnWhiteIsBlackAndErasable) {
  const QImage before = Shot();
  g->SetXorMode(1);
  g->SetColour(ColorType("WHITE"));
  g->Line(1, 5, 15, 5);
  EXPECT_EQ(At(50, 50), 0x000000u);
  g->Line(1, 5, 15, 5);
  EXPECT_EQ(Changed(before), 0);
}

// Black on the black background is drawn white, in copy mode and in XOR (erasable); white and
// black keep their colours on the other background.
TEST_F(CanvasTest, BlackOnBlackIsWhite) {
  for (bool xorMode : {false, true}) {
    SCOPED_TRACE(xorMode ? "xor" : "copy");
    Reset(false);
    const QImage before = Shot();
    g->SetXorMode(xorMode ? 1 : 0);
    g->SetColour(ColorType("BLACK"));
    g->Line(1, 5, 15, 5);
    EXPECT_EQ(At(50, 50), 0xFFFFFFu);
    if (xorMode) {
      g->Line(1, 5, 15, 5);
      EXPECT_EQ(Changed(before), 0);
    }
  }
  Reset(false);
  g->SetColour(ColorType("WHITE"));
  g->Line(1, 5, 15, 5);
  EXPECT_EQ(At(50, 50), 0xFFFFFFu);
  Reset(true);
  g->SetColour(ColorType("BLACK"));
  g->Line(1, 5, 15, 5);
  EXPECT_EQ(At(50, 50), 0x000000u);
}

TEST_F(CanvasTest, CopyModeColoursAndFillsOnlyOutsideXor) {
  const PointXY square[] = {{2, 2}, {12, 2}, {12, 8}, {2, 8}};
  g->SetColour(ColorType("LIGHTRED"));
  g->Polygon(4, square);
  EXPECT_EQ(At(20, 50), 0xFF0000u);   // left edge
  EXPECT_EQ(At(70, 50), 0xFFFFFFu);   // inside, no fill
  g->SetFill(PatternType("SOLID"));
  g->Polygon(4, square);
  EXPECT_EQ(At(70, 50), 0xFF0000u);   // filled
  Reset(true);
  g->SetFill(PatternType("SOLID"));
  g->SetXorMode(1);
  g->SetColour(ColorType("BLUE"));
  g->Polygon(4, square);
  EXPECT_EQ(At(70, 50), 0xFFFFFFu);   // XOR never fills
  EXPECT_NE(At(20, 50), 0xFFFFFFu);
}

// The cross of half size 5 covers 11 pixels a diagonal; both diagonals share their centre,
// which XOR inverts twice: 20 pixels.
TEST_F(CanvasTest, CrossMarkPixels) {
  struct Case {
    bool xorMode;
    int expected;
  } cases[] = {{false, 21}, {true, 20}};
  for (const Case& c : cases) {
    Reset(true);
    const QImage before = Shot();
    g->SetXorMode(c.xorMode ? 1 : 0);
    g->SetColour(ColorType("BLUE"));
    g->SetLineStyle(3);  // the cross is solid whatever the style
    g->CrossMark(10, 5, 5);
    EXPECT_EQ(Changed(before), c.expected) << c.xorMode;
    EXPECT_EQ(g->lineStyle, 3);  // given back
  }
  Reset(true);
  const QImage before = Shot();
  g->DeviceLine(100 - 5, 50 - 5, 100 + 6, 50 + 6);
  EXPECT_EQ(Changed(before), 11);
  EXPECT_EQ(At(105, 55), 0x000000u);
  EXPECT_EQ(At(106, 56), 0xFFFFFFu);  // the end pixel is left out
}

TEST_F(CanvasTest, PlusMarkKeepsItsStyleAndGivesThePenWidthBack) {
  g->SetPenWidth(3);
  g->PlusMark(10, 5, 4, 2);
  EXPECT_EQ(g->lineStyle, 2);
  EXPECT_EQ(g->penWidth, 3);
  g->PlusMark(10, 5, 4, HighlightLineStyle);
  EXPECT_EQ(g->lineStyle, 0);
  EXPECT_EQ(g->penWidth, 3);
}

TEST_F(CanvasTest, DotOfNoWidthIsOnePixel) {
  g->View().scale = 14.3;
  g->dotWidth = 0;
  PointClass p;
  p.x = 3;
  p.y = 2;
  const QImage before = Shot();
  g->Dot(&p);
  EXPECT_EQ(Changed(before), 1);
  int dx, dy;
  g->WorldToDevice(3, 2, dx, dy);
  EXPECT_EQ(At(dx, dy), 0x000000u);
}

// Coordinates far off the surface are clipped, not walked: the visible part is drawn.
TEST_F(CanvasTest, FarLinesAreClipped) {
  g->Line(-1e9, 5, 1e9, 5);
  for (int x : {0, 99, 199}) EXPECT_EQ(At(x, 50), 0x000000u) << x;
  const PointXY far[] = {{-1e12, -1e12}, {1e12, -1e12}, {1e12, 1e12}, {-1e12, 1e12}};
  const QImage before = Shot();
  g->Polygon(4, far);  // a frame around the whole surface: nothing on it
  EXPECT_EQ(Changed(before), 0);
  // A diagonal through the middle, ends 10^9 pixels away: one pixel a row (truncation toward
  // zero may move it by one).
  g->Line(10 - 1e8, 5 - 1e8, 10 + 1e8, 5 + 1e8);
  const int drawn = Changed(before);  // the row y 50 was black already
  EXPECT_GE(drawn, 98);
  EXPECT_LE(drawn, 99);
  g->Line(-1e300, -1e300, 1e300, 1e300);  // clamped device coordinates: no endless walk
  g->Line(NAN, 0, 1, NAN);
}

// Marks and dots at points whose device position is clamped to the int range's end, and a
// dot whose radius does not fit in an int: drawn without overflowing, nothing on the surface.
TEST_F(CanvasTest, MarksAndDotsFarOffTheSurface) {
  PointClass far;
  far.x = 1e300;
  far.y = -1e300;
  const QImage before = Shot();
  for (const double x : {1e300, -1e300}) {
    for (const double y : {1e300, -1e300}) {
      g->SetXorMode(1);
      g->CrossMark(x, y, 5);
      g->SetXorMode(0);
      g->PlusMark(x, y, 4, 1);
      g->PlusMark(x, y, 4, 0);
    }
  }
  g->dotWidth = 1;
  g->Dot(&far);
  g->View().scale = MaxViewZoom * InitialViewScale;  // a dot of an inch is far wider than an int
  g->SetFill(PatternType("SOLID"));
  g->Dot(&far);
  EXPECT_EQ(Changed(before), 0);
  // A dot whose centre is on the surface but whose rim is beyond it fills it.
  far.x = far.y = 0;
  g->View().scale = 1e12;
  g->Dot(&far);
  EXPECT_GT(Changed(before), 0);
}

TEST_F(CanvasTest, PixelsAndViewEdgesOfItsOwnSurface) {
  EXPECT_EQ(g->SetPixel(4, 5, ColorType("LIGHTCYAN")), ColorType("LIGHTCYAN"));
  EXPECT_EQ(g->GetPixel(4, 5), ColorType("LIGHTCYAN"));
  EXPECT_EQ(g->GetPixel(-50, 5), ColorType(0, 0, 0));  // off the surface
  EXPECT_DOUBLE_EQ(g->ViewLeft(), 0);
  EXPECT_DOUBLE_EQ(g->ViewRight(), 20);
  EXPECT_DOUBLE_EQ(g->ViewTop(), 10);
  EXPECT_DOUBLE_EQ(g->ViewBottom(), 0);
  GraphicsImp none;  // without a canvas: nothing drawn, black read
  none.Line(0, 0, 1, 1);
  EXPECT_EQ(none.GetPixel(0, 0), ColorType(0, 0, 0));
}

TEST_F(CanvasTest, PackRGB) {
  EXPECT_EQ(PackRGB(1, 2, 3), 1 + 2 * 256 + 3 * 65536);
  EXPECT_EQ(ColourNameToRGB("LIGHTRED"), 255);
  EXPECT_EQ(ColourNameToRGB("WHITE"), 0xFFFFFF);
}

// The PDF printer: 4800 x 6300 pixels at 600 dpi, 8 x 10.5 inches; pages printed read back.
TEST_F(CanvasTest, PdfPrinterPagesAndPrinting) {
  const std::string file = ShellTestFolder() + "/pages.pdf";
  UsePdfPrinter(QString::fromStdString(file));
  GraphicsImp printer;
  EXPECT_TRUE(printer.HasPrinter());
  EXPECT_DOUBLE_EQ(printer.PageWidth(), 8);
  EXPECT_DOUBLE_EQ(printer.PageHeight(), 10.5);
  printer.pageFactor = 2;
  EXPECT_DOUBLE_EQ(printer.PageWidth(), 16);

  Canvas page(ShellPrinter());
  EXPECT_EQ(page.Width(), 4800);
  EXPECT_EQ(page.Height(), 6300);
  GraphicsImp g2(&page);
  g2.deviceHeight = page.Height();
  g2.View().scale = 600;
  g2.BeginDoc();
  g2.SetXorMode(1);  // drawn as copy on a printer
  g2.Line(1, 1, 7, 9);
  g2.NewPage();
  g2.Line(1, 9, 7, 1);
  g2.EndDoc();
  const std::string info = ShellTestFolder() + "/pages.txt";
  ASSERT_EQ(std::system(("pdfinfo " + file + " > " + info).c_str()), 0);
  std::FILE* f = std::fopen(info.c_str(), "r");
  ASSERT_NE(f, nullptr);
  char line[256];
  std::string pages;
  while (std::fgets(line, sizeof line, f))
    if (std::string(line).rfind("Pages:", 0) == 0) pages = line;
  std::fclose(f);
  EXPECT_NE(pages.find(" 2"), std::string::npos) << pages;
  UsePdfPrinter(QString::fromStdString(ShellTestFolder() + "/print.pdf"));
}

// The text measurer: fonts resolve through the list; capitals of size s are s high.
TEST_F(CanvasTest, FontScaleFromW) {
  TrueTypeFontList fonts;
  fonts.Add("DejaVu Serif");
  fonts.Add("Arial");
  TrueTypeFontList* saved = TheTrueTypeFonts;
  TheTrueTypeFonts = &fonts;
  FontSizeImp measurer;

  FontTypeClass unknown;
  measurer.ResolveFont(unknown, "No Such Font");
  EXPECT_EQ(unknown.trueType, 0);
  EXPECT_EQ(unknown.index, 0);

  FontTypeClass arial;
  measurer.ResolveFont(arial, "Arial");
  EXPECT_EQ(arial.trueType, 1);
  EXPECT_EQ(arial.index, 1);
  const TrueTypeFontEntry& entry = fonts.entries[1];
  ASSERT_TRUE(entry.font);
  fonts.converter.SetFont(*entry.font);
  fonts.converter.GetCharacterGlyphs('W');
  EXPECT_DOUBLE_EQ(entry.scale, 1 / fonts.converter.Metrics().blackBoxY);
  fonts.converter.GetCharacterGlyphs('o');
  EXPECT_DOUBLE_EQ(measurer.CharWidth('o', 2, arial), entry.scale * 2 * fonts.converter.Metrics().cellIncX);
  EXPECT_DOUBLE_EQ(measurer.CharWidth('o', 2, unknown), 1.0);  // not TrueType: the base body

  // "W" of size 5 drawn at 10 pixels per inch is about 50 pixels high.
  g->SetColour(ColorType("BLUE"));
  const double advance = g->TrueTypeText('W', 2, 2, 0, 5, arial);
  EXPECT_GT(advance, 3);
  const QImage shot = Shot();
  int top = shot.height(), bottom = -1;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if ((shot.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  EXPECT_NEAR(bottom - top + 1, 50, 2);
  TheTrueTypeFonts = saved;
}

}  // namespace
