// Base bodies of the model-side interfaces, the font reference and the default layers.
#include "model/abstractroot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/drawing.h"
#include "model/object.h"

namespace {

TEST(DrawingInterface, InitLayersDefaults) {
  DrawingData d;
  // Two fields are set to other values first, so the checks below prove that InitLayers resets
  // them and does not just leave a new drawing as it was.
  d.currentLayer = 9;
  d.Layer(3).locked = 1;
  DrawingIfc().InitLayers(d);
  // Layer 0 takes the layer's own colour. Layers 1 to 15 run from GREEN to BLUE, and the sequence
  // starts again at 16, so layer 23 has the colour of layer 8, LIGHTBLUE.
  const char* expected[LayerCount] = {
      "USELAYERCOLOR", "GREEN",     "CYAN",      "RED",          "MAGENTA", "BROWN",
      "LIGHTGRAY",     "DARKGRAY",  "LIGHTBLUE", "LIGHTGREEN",   "LIGHTCYAN", "LIGHTRED",
      "LIGHTMAGENTA",  "YELLOW",    "WHITE",     "BLUE",         "GREEN",   "CYAN",
      "RED",           "MAGENTA",   "BROWN",     "LIGHTGRAY",    "DARKGRAY", "LIGHTBLUE"};
  for (int n = 0; n < LayerCount; ++n) {
    SCOPED_TRACE(n);
    const layerlist& l = d.Layer(n);
    EXPECT_EQ(l.number, n);
    EXPECT_EQ(l.name, "Layer" + std::to_string(n));
    EXPECT_EQ(l.color.Name("none"), expected[n]);
    EXPECT_EQ(l.color.UseLayer(), n == 0);
    EXPECT_EQ(l.on, 1);
    EXPECT_EQ(l.cutRatio, 1);
    EXPECT_EQ(l.locked, 0);
  }
  EXPECT_EQ(d.currentLayer, 0);
  // Index -1 is valid and refers to the very same entry as layer 0, not to a copy.
  EXPECT_EQ(&d.Layer(-1), &d.Layer(0));
}

// Construction alone leaves the layers unnamed and switched off; the defaults come only from
// InitLayers.
TEST(DrawingInterface, ConstructedLayersAreBlank) {
  DrawingData d;
  for (int n = 0; n < LayerCount; ++n) {
    EXPECT_TRUE(d.Layer(n).color.UseLayer());
    EXPECT_TRUE(d.Layer(n).name.IsEmpty());
    EXPECT_EQ(d.Layer(n).on, 0);
  }
}

TEST(ModelInterfaces, BaseBodies) {
  DrawingInterface& di = DrawingIfc();
  ObjectClass o(ObjectPoly);
  EXPECT_TRUE(di.IsObjectShown(&o));
  EXPECT_EQ(di.NewSymbolName(), "Symbol");

  SelectIterface& si = SelectIfc();
  ObjectClass a(ObjectPoly), b(ObjectPoly);
  PointClass* pa = a.AddPoint(0, 0, PointLine);
  ObjectClass* chosen = nullptr;
  PointClass* point = nullptr;
  // With nobody to ask, the base body picks the first entry and hands back its object together
  // with its point. An empty list has nothing to pick and returns false.
  EXPECT_TRUE(si.ChooseFromList(nullptr, {{&a, pa}, {&b, nullptr}}, chosen, point));
  EXPECT_EQ(chosen, &a);
  EXPECT_EQ(point, pa);
  EXPECT_FALSE(si.ChooseFromList(nullptr, {}, chosen, point));
  EXPECT_EQ(si.AskYesNo("?"), -1);
  EXPECT_EQ(si.ViewScale(), 1.0);
  EXPECT_EQ(si.ActiveSelection(), nullptr);
  EXPECT_EQ(si.ForegroundColour().ToInt(), 0);
  // The value 0 is a real colour here and must not be taken for the marker that means the layer's
  // colour.
  EXPECT_FALSE(si.ForegroundColour().UseLayer());

  FontSizeClass& fs = FontSizeIfc();
  EXPECT_EQ(fs.CharWidth('x', 5, FontTypeClass()), 1.0);
  EXPECT_EQ(fs.TextHeight(2.5), 2.5);
}

// Records the names it is asked to resolve and marks them TrueType.
struct RecordingFonts : FontSizeClass {
  std::vector<std::string> asked;
  // Changes both trueType and index, so a font that went through here can be told from one that
  // kept its initial zeros.
  void ResolveFont(FontTypeClass& font, const AnsiString& name) override {
    asked.push_back(name.str());
    font.trueType = 1;
    font.index = 4;
  }
};

TEST(FontTypeClass, OnlyOtherNamesAreResolved) {
  EXPECT_EQ(FontTypeClass().name, "Sartova");
  EXPECT_EQ(FontTypeClass().trueType, 0);
  EXPECT_EQ(FontTypeClass(AnsiString("Arial")).trueType, 0);  // no measurer installed

  CurrentDrawing();  // made before the measurer is installed (its fonts would be asked too)
  RecordingFonts fonts;
  // The measurer is a global pointer to a local object, so the old one is put back before the
  // checks and before fonts goes out of scope.
  FontSizeClass* saved = TheFontSize;
  TheFontSize = &fonts;
  const FontTypeClass builtin(AnsiString("Sartova"));
  const FontTypeClass arial(AnsiString("Arial"));
  ObjectClass text(ObjectText);
  // SetFont returns the font it stored in the object. Courier appears once in the asked list, so
  // setting a font resolves its name a single time, and creating the text object asks for nothing.
  const FontTypeClass set = text.SetFont("Courier");
  TheFontSize = saved;

  EXPECT_EQ(builtin.trueType, 0);
  EXPECT_EQ(builtin.index, 0);
  EXPECT_EQ(arial.trueType, 1);
  EXPECT_EQ(arial.index, 4);
  EXPECT_EQ(set.name, "Courier");
  EXPECT_TRUE(set == text.font);
  EXPECT_EQ(fonts.asked, (std::vector<std::string>{"Arial", "Courier"}));
}

TEST(ModelInterfaces, InstalledServicesAreUsed) {
  struct HideAll : DrawingInterface {
    bool IsObjectShown(const ObjectClass*) override { return false; }
  } hide;
  // The same object is hidden while the replacement is installed and shown once the old one is
  // back, so IsShown consults the current service at each call and keeps no earlier answer.
  DrawingInterface* saved = TheDrawingInterface;
  TheDrawingInterface = &hide;
  ObjectClass o(ObjectPoly);
  EXPECT_FALSE(o.IsShown());
  TheDrawingInterface = saved;
  EXPECT_TRUE(o.IsShown());
}

}  // namespace
