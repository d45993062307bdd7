// The records of the drawing document that the editor and the converter share: colour, layer
// and arrow, in both number dialects.
#include "model/convyaml.h"

#include <gtest/gtest.h>

#include "model/abstractroot.h"
#include "model/drawing.h"

namespace {

TEST(LayerYaml, EditorAndConverterWriteTheSameLayerRecord) {
  DrawingData d;
  DrawingIfc().InitLayers(d);
  const char* layer0 =
      "color: \n  red: 0\n  blue: 0\n  green: 0\n  name: USELAYERCOLOR\n  useLayer: 1\n"
      "cutratio: 1\nlayer: 0\nlocked: 0\nname: Layer0\nlayerOn: 1\n";
  EXPECT_EQ(d.Layer(0).ToYaml()->ToText(), layer0);
  EXPECT_EQ(writeLayerYaml(d.Layer(0))->ToText(), layer0);
  layerlist& l1 = d.Layer(1);
  l1.locked = 1;
  l1.on = 0;
  l1.cutRatio = 4;
  const char* layer1 =
      "color: \n  red: 0\n  blue: 0\n  green: 192\n  name: GREEN\n  useLayer: 0\n"
      "cutratio: 4\nlayer: 1\nlocked: 1\nname: Layer1\nlayerOn: 0\n";
  EXPECT_EQ(l1.ToYaml()->ToText(), layer1);
  EXPECT_EQ(writeLayerYaml(l1)->ToText(), layer1);
  // As an item of the "Layers" sequence.
  YamlStringList layers;
  layers.AddListItem(d.Layer(0).ToYaml());
  EXPECT_EQ(layers.ToText().SubString(1, 30), "- color: \n    red: 0\n    blue:");
}

TEST(ColorYaml, ConverterColourMap) {
  EXPECT_EQ(writeColorYaml(ColorType("LIGHTMAGENTA"))->ToText(),
            "red: 255\nblue: 255\ngreen: 0\nname: LIGHTMAGENTA\nuseLayer: 0\n");
  EXPECT_EQ(writeColorYaml(ColorType(0, 0, 0))->ToText(),
            "red: 0\nblue: 0\ngreen: 0\nname: USELAYERCOLOR\nuseLayer: 0\n");
}

TEST(ArrowYaml, NumberDialects) {
  struct Row {
    double value;
    const char* editor;     // 15 significant digits, as YAML writes them
    const char* converter;  // "%g", as YAML writes it
  };
  const Row rows[] = {
      {0.5, "0.5", "0.5"},          {-1, "-1", "-1"},
      {12.3456789, "12.3456789", "12.3457"}, {0.1, "0.1", "0.1"},
      {2.0, "2", "2"},              {1e-7, "1.0E-7", "1.0e-07"},
      {1234567.0, "1234567", "1.23457e+06"}, {0.0001, "0.0001", "0.0001"},
      {0, "0", "0"},  {-0.25, "-0.25", "-0.25"},
  };
  for (const Row& row : rows) {
    const ArrowBreakPoint b(3, row.value, 1);
    EXPECT_EQ(b.ToYaml()->ToText().str(), std::string("Layer: 3\nX: ") + row.editor + "\nY: 1\n");
    EXPECT_EQ(writeArrowBreakYaml(b)->ToText().str(),
              std::string("Layer: 3\nX: ") + row.converter + "\nY: 1\n");
  }
  // "%g" keeps the sign of a negative zero, the editor's format drops it.
  EXPECT_EQ(FormatG(-0.0), "-0");
  EXPECT_EQ(FormatG(-2.5e-5), "-2.5e-05");
}

TEST(ArrowYaml, ConverterArrowSequence) {
  ArrowBreakList breaks = {{0, 0.5, -1}, {3, 0.25, 0}};
  EXPECT_EQ(writeArrowYaml(breaks)->ToText(),
            "- Layer: 0\n  X: 0.5\n  Y: -1\n- Layer: 3\n  X: 0.25\n  Y: 0\n");
  EXPECT_EQ(writeArrowYaml({})->ToText(), "- \n");
  // Under a point's "Arrow" key the sequence stands at the key's column.
  YamlStringList point;
  point.AddKeyBlock("Arrow", writeArrowYaml(breaks));
  EXPECT_EQ(point.ToText().SubString(1, 22), "Arrow: \n- Layer: 0\n  X");
}

}  // namespace
