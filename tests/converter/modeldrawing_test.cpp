#include "converter/modeldrawing.h"

#include <gtest/gtest.h>

#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "converter/convstring.h"
#include "converter/drawingjson.h"
#include "model/convyaml.h"

TEST(ModelDrawing, EmptyDrawingDocument) {
  ModelDrawing d;
  std::string text = writeDrawingYaml(d)->ToText().str();
  EXPECT_EQ(text.rfind("Symbols: \nObjects: \nLayers: \n- color: \n    red: 0\n    blue: 0\n    green: 0\n"
                       "    name: USELAYERCOLOR\n    useLayer: 1\n  cutratio: 1\n  layer: 0\n  locked: 0\n"
                       "  name: Layer0\n  layerOn: 1\n- color: \n    red: 0\n    blue: 0\n    green: 192\n"
                       "    name: GREEN\n",
                       0),
            0u)
      << text;
  const char* names[] = {"USELAYERCOLOR", "GREEN", "CYAN", "RED", "MAGENTA", "BROWN", "LIGHTGRAY", "DARKGRAY",
                         "LIGHTBLUE", "LIGHTGREEN", "LIGHTCYAN", "LIGHTRED", "LIGHTMAGENTA", "YELLOW", "WHITE",
                         "BLUE", "GREEN", "CYAN", "RED", "MAGENTA", "BROWN", "LIGHTGRAY", "DARKGRAY", "LIGHTBLUE"};
  ASSERT_EQ(d.layers.size(), 24u);
  for (int i = 0; i < 24; ++i) {
    EXPECT_EQ(d.layers[i].color.Name().str(), names[i]) << i;
    EXPECT_EQ(d.layers[i].name.str(), "Layer" + std::to_string(i));
  }
  // Writing twice gives the same text; so does the writer that goes object by object.
  EXPECT_EQ(writeDrawingYaml(d)->ToText().str(), text);
  EXPECT_EQ(writeDrawingYamlText(d), text);
  for (const char* type : {"poly", "text", "other"}) {
    d.objects.push_back(std::make_unique<ModelObject>(type));
    d.objects.back()->addPoint("open", 1, 2).newArrow("a", 3, 4);
    d.objects.back()->addPoint("corner", 5, 6);
  }
  EXPECT_EQ(writeDrawingYamlText(d), writeDrawingYaml(d)->ToText().str());
}

TEST(ModelDrawing, ObjectKindsAndKeys) {
  struct {
    const char* type;
    const char* keys;
  } cases[] = {
      {"text", "Name: \"\"\nLayer: 0\nColor: \n@Type: Text\nSize: 0\nAngle: 0\nText: \"\"\nFont: Sartova\nPoints: \n"},
      {"DIM", "Name: \"\"\nLayer: 0\nColor: \n@Type: Dim\nDimType: A\nPoints: \n"},
      {"Marker", "Name: \"\"\nLayer: 0\nColor: \n@Type: Poly\nPattern: \nLineWidth: 1\nLineStyle: SOLID_LINE\nPoints: \n"},
      {"insertion", "Name: \"\"\nLayer: 0\nColor: \n@Type: Symbol\nPoints: \n"},
      {"other", "Name: \"\"\nLayer: 0\nColor: \n@Points: \n"},
  };
  for (const auto& c : cases) {
    ModelObject o(c.type);
    std::string text = writeObjectYaml(o)->ToText().str();
    // The colour block stands for "@".
    auto a = text.find("  red: ");
    auto b = text.find("  useLayer: 0\n");
    ASSERT_NE(b, std::string::npos) << text;
    text.replace(a, b + 14 - a, "@");
    EXPECT_EQ(text, c.keys) << c.type;
  }
}

TEST(ModelDrawing, GroupsPointsArrows) {
  ModelObject o("poly");
  o.groupId = -1;
  EXPECT_EQ(writeObjectYaml(o)->ToText().str().find("Group"), std::string::npos);
  o.groupId = 3;
  std::string text = writeObjectYaml(o)->ToText().str();
  EXPECT_NE(text.find("GroupId: 3\nType"), std::string::npos);
  o.groupName = "sleeve";
  EXPECT_NE(writeObjectYaml(o)->ToText().str().find("GroupId: 3\nGroup: sleeve\nType"), std::string::npos);

  for (auto [name, type] : std::vector<std::pair<const char*, const char*>>{
           {"Corner", "Corner"}, {"CORNER", "Corner"}, {"insertion", "Closed"}, {"xArc", "Xarc"}, {"open", "Open"}})
    EXPECT_EQ(pointTypeFromName(name).str(), type);

  ModelPoint& first = o.addPoint("open", 1, 2);
  ModelArrow& arrow = first.newArrow("a", 0.5, -1);
  ASSERT_EQ(arrow.breaks.size(), 1u);
  insertArrowEntry(arrow, 0, 0.25, -2);
  insertArrowEntry(arrow, 3, 7, 8);
  EXPECT_EQ(arrow.breaks.size(), 2u);
  EXPECT_EQ(arrow.xAt(2), 0.25);
  EXPECT_EQ(arrow.xAt(5), 7);
  EXPECT_EQ(arrow.yAt(-1), -2);
  // Points never move: the first point and its arrow survive many additions.
  for (int i = 0; i < 10000; ++i) o.addPoint("closed", i, i);
  EXPECT_EQ(&o.points.front(), &first);
  EXPECT_EQ(first.arrow.get(), &arrow);
  // A copied point has its own arrow, and the name and type of the original.
  first.setName("Grain");
  ModelPoint copy = first;
  EXPECT_EQ(copy.name().str(), "Grain");
  EXPECT_STREQ(copy.pointType(), "Open");
  ASSERT_TRUE(copy.arrow);
  EXPECT_NE(copy.arrow.get(), first.arrow.get());
  EXPECT_EQ(copy.arrow->breaks, first.arrow->breaks);

  ModelPoint p;
  notchTypeFromName(p, "DOUBLE_TAB");
  EXPECT_EQ(p.notchType, 4);
  notchTypeFromName(p, "none");
  EXPECT_EQ(p.notchType, 0);
  p.newArrow("x", 1, 2);
  p.arrow->breaks.clear();
  EXPECT_NE(writePointYaml(p)->ToText().str().find("Arrow: \n"), std::string::npos);
}

// A point's lines are those the nested list writer makes of its keys, for every form a value
// takes: numbers with and without exponents, infinities, not-a-number, negative zero, names
// that need quotes, notches, an arrow.
TEST(ModelDrawing, PointLinesAreTheNestedListsLines) {
  const float values[] = {0, -0.0f, 1, -2.5f, 0.1f, 123456.7f, 1234567.f, 1e-5f, 1e-7f, 3e20f, -1e30f,
                          std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()};
  const std::size_t n = std::size(values);
  ModelObject o("POLY");
  YamlStringList points;
  for (std::size_t i = 0; i < 2 * n; ++i) {
    ModelPoint& p = o.addPoint(i % 4 ? "closed" : "Xarc", 0, 0);
    p.x = values[i % n];
    p.y = values[(i * 5 + 3) % n];
    if (i % 7 == 2) p.setName(i % 2 ? "Grain line" : "1: a");
    if (i % 5 == 1) p.notchType = 3, p.notchDir = 2;
    if (i == 9) p.newArrow("a", 0.5, -1);
    auto item = std::make_shared<YamlStringList>();
    item->AddKeyText("Name", p.name());
    item->AddKeyValue("X", ConvNumberText(static_cast<double>(p.x)));
    item->AddKeyValue("Y", ConvNumberText(static_cast<double>(p.y)));
    item->AddKeyValue("NotchDir", ConvNumberText(static_cast<int>(p.notchDir)));
    item->AddKeyValue("Notch", ConvNumberText(p.notchType));
    if (p.arrow) item->AddKeyBlock("Arrow", writeArrowYaml(p.arrow->breaks));
    item->AddKeyValue("PointType", p.pointType());
    points.AddListItem(item);
  }
  const std::string text = writeObjectYaml(o)->ToText().str();
  const std::size_t at = text.find("Points: \n");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(text.substr(at + 9), points.ToText().str());
  for (const char* line : {"X: 1.0e-05\n", "Y: \"-inf\"\n", "X: -0\n", "X: 1.23457e+06\n", "- Name: \"1: a\"\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST(DrawingJson, FromTheConvertersOwnDocument) {
  ModelDrawing d;
  auto& o = d.objects.emplace_back(std::make_unique<ModelObject>("text"));
  o->text = "caf\xe9";
  o->addPoint("open", 1.5, 2);
  Yaml doc(writeDrawingYaml(d)->ToText());
  std::string json = yamlNodeToJsonText(*doc.Root());
  // Members sorted by key, numbers kept as strings, texts as UTF-8.
  EXPECT_EQ(json.rfind("{\"Layers\":[{\"color\":{\"blue\":\"0\",\"green\":\"0\",\"name\":\"USELAYERCOLOR\",\"red\":\"0\","
                       "\"useLayer\":\"1\"},\"cutratio\":\"1\",\"layer\":\"0\",\"layerOn\":\"1\",\"locked\":\"0\","
                       "\"name\":\"Layer0\"},",
                       0),
            0u)
      << json.substr(0, 300);
  EXPECT_NE(json.find("\"Objects\":[{\"Angle\":\"0\",\"Color\":{"), std::string::npos) << json;
  EXPECT_NE(json.find("\"Points\":[{\"Name\":\"\",\"Notch\":\"0\",\"NotchDir\":\"0\",\"PointType\":\"Open\",\"X\":\"1.5\",\"Y\":\"2\"}]"),
            std::string::npos);
  EXPECT_NE(json.find("\"Text\":\"caf\xc3\xa9\""), std::string::npos);
  EXPECT_NE(json.find("\"Symbols\":"), std::string::npos);
  EXPECT_EQ(yamlFileToJsonText("/nonexistent/file.yaml"), "\"\"");

  // Written straight from the compact tree: the library's very text.
  YamlTree tree;
  tree.ParseText(writeDrawingYaml(d)->ToText().str());
  EXPECT_EQ(yamlTreeToJsonText(tree.Root()), json);
}

// Names and texts that the JSON text must escape or convert, keys that sort differently in
// the map and in byte order, repeated keys, items and keys on one node, and nesting.
TEST(DrawingJson, TreeWriterGivesTheLibrarysText) {
  const char* texts[] = {
      "b: 1\nB: 2\na: 3\n_x: 4\n\"quoted \\\" and \\\\\": 5\nk\xe9y: caf\xe9 \x80 \x9f\n",
      "t: \"\\x01\\x1f\\x7f tab\\x09 cr\\x0d\"\nblock: |-\n  one\n  two\n",
      "- a\n- - b\n  - c: d\n- {}\n- \"\"\n",
      "a: 1\na: 2\nl:\n- x\n  k: v\n- y\n",
      "Objects: \n- Name: \"\\x81\\x8d\"\n  Points: \n  - X: 1\n    Y: -2e-05\n",
      "",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    Yaml shared{AnsiString(text)};
    YamlTree tree;
    tree.ParseText(text);
    EXPECT_EQ(yamlTreeToJsonText(tree.Root()), yamlNodeToJsonText(*shared.Root()));
  }
}

// Points added to many objects in turn (their blocks interleaved in the drawing's arena) stay
// where they were put, come back in order, and write as the points of objects of their own do;
// objects dropped and made again reuse their memory without disturbing the others.
TEST(ModelDrawing, PointsOfManyObjectsStayPutAndWriteAlike) {
  ModelDrawing d, plain;
  const int kObjects = 60;
  for (int i = 0; i < kObjects; ++i) {
    d.objects.push_back(std::make_unique<ModelObject>("poly", &d.pointArena));
    plain.objects.push_back(std::make_unique<ModelObject>("poly"));
  }
  std::vector<std::vector<const ModelPoint*>> where(kObjects);
  for (int round = 0; round < 700; ++round)
    for (int i = 0; i < kObjects; ++i) {
      if (round >= (i * 37) % 700) continue;  // objects of 0 to 699 points
      const char* type = round % 3 ? "closed" : "open";
      where[i].push_back(&d.objects[i]->addPoint(type, round, i));
      plain.objects[i]->addPoint(type, round, i);
    }
  d.objects[5]->points.front().newArrow("a", 1, 2);
  plain.objects[5]->points.front().newArrow("a", 1, 2);
  for (int i = 0; i < kObjects; ++i) {
    const ModelPointList& points = d.objects[i]->points;
    ASSERT_EQ(points.size(), where[i].size()) << i;
    EXPECT_EQ(points.empty(), where[i].empty());
    std::size_t k = 0;
    for (const ModelPoint& p : points) {
      ASSERT_EQ(&p, where[i][k]) << i << " " << k;
      EXPECT_EQ(p.x, static_cast<float>(k));
      EXPECT_EQ(p.y, static_cast<float>(i));
      EXPECT_STREQ(p.pointType(), k % 3 ? "Closed" : "Open");
      ++k;
    }
    if (!points.empty()) {
      EXPECT_EQ(&d.objects[i]->points.back(), where[i].back());
    }
  }
  const std::string text = writeDrawingYamlText(d);
  EXPECT_EQ(text, writeDrawingYamlText(plain));
  EXPECT_EQ(writeDrawingYaml(d)->ToText().str(), text);
  EXPECT_NE(text.find("  - Name: \"\"\n    X: 0\n    Y: 5\n    NotchDir: 0\n    Notch: 0\n    Arrow: \n"),
            std::string::npos);

  // Drop every other object and make new ones in their place: the rest keep their points.
  for (int i = 0; i < kObjects; i += 2) {
    d.objects[i] = std::make_unique<ModelObject>("text", &d.pointArena);
    d.objects[i]->addPoint("corner", -1, -2);
  }
  for (int i = 1; i < kObjects; i += 2) {
    ASSERT_EQ(d.objects[i]->points.size(), where[i].size());
    if (!where[i].empty()) {
      EXPECT_EQ(&d.objects[i]->points.front(), where[i].front());
    }
  }
  EXPECT_STREQ(d.objects[0]->points.front().pointType(), "Corner");
  EXPECT_EQ(d.objects[0]->type.str(), "TEXT");
}
