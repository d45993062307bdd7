// A text in a TrueType font is plotted as the outlines of its glyphs (the strokes that the
// outline converter gives, as the screen draws them), not as the box of the text, and hp2xx
// reads the plot.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "files/hpgl.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/point.h"
#include "program_run.h"
#include "qt_environment.h"
#include "shell/fonts.h"

namespace {

TEST(HpglTrueTypeText, PlottedAsTheOutlinesOfItsGlyphs) {
  TrueTypeFontList fonts;
  fonts.Add("DejaVu Sans");
  TrueTypeFontList* savedFonts = TheTrueTypeFonts;
  TheTrueTypeFonts = &fonts;
  FontSizeImp measurer;
  FontSizeClass* savedMeasurer = TheFontSize;
  TheFontSize = &measurer;
  DrawingData drawing;
  DrawingData* savedDrawing = SetCurrentDrawing(&drawing);

  ObjectClass* text = drawing.NewObject(ObjectText);
  text->SetText("H\xC3\xA9");  // UTF-8
  text->size = text->width = 2;  // as the Text command makes it
  text->SetAngle(0);
  text->AddPoint(1, 3, PointOpen);
  measurer.ResolveFont(text->font, "DejaVu Sans");
  ASSERT_EQ(text->font.trueType, 1);

  std::vector<PointXY> h, e;
  double hAdvance = 0, eAdvance = 0;
  ASSERT_TRUE(measurer.GlyphOutline(U'H', 2, text->font, h, hAdvance));
  ASSERT_TRUE(measurer.GlyphOutline(U'\u00E9', 2, text->font, e, eAdvance));
  ASSERT_GT(h.size(), 8u);
  ASSERT_GT(e.size(), 8u);
  EXPECT_GT(hAdvance, 1);

  HPGLgraphic plot;
  plot.DrawDrawing();
  const HpglArray& lines = plot.Lines();
  ASSERT_EQ(lines.size(), (h.size() + e.size()) / 2);
  // H from the text's point, é after H's advance.
  EXPECT_EQ(lines[0].x1, HpglUnits(1 + h[0].x));
  EXPECT_EQ(lines[0].y1, HpglUnits(3 + h[0].y));
  const HpglLine& first = lines[h.size() / 2];
  EXPECT_EQ(first.x1, HpglUnits(1 + hAdvance + e[0].x));
  EXPECT_EQ(first.y2, HpglUnits(3 + e[1].y));

  const std::string folder = ShellTestFolder() + "/hpgl_truetype";
  std::filesystem::create_directories(folder);
  std::string error;
  ASSERT_TRUE(plot.WriteFile(AnsiString(folder + "/text.hpgl"), &error)) << error;
  if (std::filesystem::exists("/usr/bin/hp2xx")) {
    const sarttest::ProgramOutput out =
        sarttest::RunProgram("cd '" + folder + "' && /usr/bin/hp2xx -m eps -f text.eps text.hpgl 2>&1");
    EXPECT_EQ(out.code, 0) << out.out;
    EXPECT_GT(std::filesystem::file_size(folder + "/text.eps"), 0u);
  }

  SetCurrentDrawing(savedDrawing);
  TheFontSize = savedMeasurer;
  TheTrueTypeFonts = savedFonts;
}

}  // namespace
