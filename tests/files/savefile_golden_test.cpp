// The writer's text of small drawings against golden files (tests/files/golden/NAME.pat, with
// @VERSION@ standing for the program's version). A mismatch leaves the text written beside the
// build as NAME.pat.actual.
#include <functional>

#include "files_util.h"
#include "model/insertdata.h"
#include "model/object.h"
#include "model/point.h"

namespace {

using ft::PatternFileTest;

ObjectClass* Poly(DrawingData& d, std::initializer_list<std::pair<double, double>> points) {
  ObjectClass* o = d.NewObject(ObjectPoly);
  for (const auto& [x, y] : points) o->AddPoint(x, y, PointLine);
  o->lastPoint->kind = PointOpen;
  return o;
}

void Empty(DrawingData&) {}

// Number formats and snapping; a black poly (packed 0) is written with the layer colour.
void Numbers(DrawingData& d) {
  ObjectClass* o = Poly(d, {{1234.5678, 0.00042}, {-0.001, 1000000}, {0.5, 12.3456789}});
  o->color = ColorType(0, 0, 0);
  o->picture.name = "cloth.bmp";
  o->picture.number1 = 0.00025;
  o->picture.number2 = -0.0009;
  ObjectClass* blue = Poly(d, {{1, 2}, {3, 4}});
  blue->color = ColorType("BLUE");
  blue->layer = 3;
  blue->SetLineWidth(2);
  blue->SetLineStyle(LineType("DASHED_LINE"));
  blue->SetPattern(PatternType("SOLID_FILL"));
}

// Texts and names with quotes and backslashes; cut ratio and lock of layers.
void Escapes(DrawingData& d) {
  ObjectClass* t = d.NewObject(ObjectText);
  t->SetText(R"(say "hi" \ ok)");
  t->AddPoint(1, 1, PointLine);
  t->SetAngle(0.5);
  t->size = 0.25;
  t->width = 0.25;
  t->font.name = "Stroke";
  d.Layer(1).name = R"(Back "B")";
  d.Layer(2).cutRatio = 3;
  d.Layer(5).locked = 1;
  ObjectClass* o = Poly(d, {{0, 0}, {1, 0}});
  o->SetName(R"(piece "A")");
  o->firstPoint->SetName(R"(p\1)");
}

// Objects A (named, no group), B (grouped) and C (grouped, named) in a named group.
void Groups(DrawingData& d) {
  Poly(d, {{0, 0}, {1, 0}})->SetName("A");
  ObjectClass* b = Poly(d, {{0, 1}, {1, 1}});
  ObjectClass* c = Poly(d, {{0, 2}, {1, 2}});
  c->SetName("C");
  const int id = d.NewGroupId();
  b->SetGroup(id);
  c->SetGroup(id);
  d.SetGroupName(id, "front");
}

// A block, an insertion of it and one of a block the drawing lacks.
void Symbols(DrawingData& d) {
  ObjectClass* part = Poly(d, {{2, 2}, {3, 2}});
  InsertDataType objects;
  objects.AddToHead(part);
  d.DefineSymbol(objects, "star", 2, 2);
  d.UnlinkObject(part);
  delete part;
  ObjectClass* in = d.NewObject(ObjectInsertion);
  in->SetSymbolName("star");
  in->AddPoint(5, 5, PointLine);
  ObjectClass* lost = d.NewObject(ObjectInsertion);
  lost->SetSymbolName("gone");
  lost->AddPoint(6, 6, PointLine);
}

// A block of three objects (a square, an arc, a line) and an insertion of it: the file selects
// them last to first and gives the block back in its order.
void Block(DrawingData& d) {
  ObjectClass* square = Poly(d, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  square->lastPoint->kind = PointLine;
  ObjectClass* arc = Poly(d, {{2, 0}, {3, 0}, {3, 1}});
  arc->firstPoint->kind = PointXarc;
  arc->PointAt(1)->kind = PointCorner;
  ObjectClass* line = Poly(d, {{4, 0}, {5, 1}});
  InsertDataType objects;
  for (ObjectClass* o : {square, arc, line}) objects.Add(o);
  d.DefineSymbol(objects, "trio", 0, 0);
  for (ObjectClass* o : {square, arc, line}) {
    d.UnlinkObject(o);
    delete o;
  }
  ObjectClass* in = d.NewObject(ObjectInsertion);
  in->SetSymbolName("trio");
  in->AddPoint(10, 10, PointLine);
}

// A marker piece of two copies with three plaid points, the second one current.
void Marker(DrawingData& d) {
  ObjectClass* o = Poly(d, {{0, 0}, {4, 0}, {4, 3}});
  o->lastPoint->kind = PointLine;
  o->SetKind(ObjectMarker);
  o->cutRatio = 2;
  o->AddPlaidPoint(1, 1);
  o->SetCurrentPlaid(o->AddPlaidPoint(2, 1));
  o->AddPlaidPoint(3, 1);
}

struct GoldenCase {
  const char* name;
  std::function<void(DrawingData&)> build;
  friend void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }
};

class GoldenFile : public PatternFileTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(GoldenFile, WriterGivesTheGoldenText) {
  GetParam().build(D());
  const std::string actual = Saved();
  std::string expected =
      ft::ReadFile(std::filesystem::path(SART_SOURCE_DIR) / "tests/files/golden" / (std::string(GetParam().name) + ".pat"));
  const std::string marker = "@VERSION@";
  if (expected.find(marker) != std::string::npos)
    expected.replace(expected.find(marker), marker.size(), SaveFile::ProgramVersion().str());
  if (actual != expected) {
    std::ofstream(std::filesystem::path(SART_BINARY_DIR) / (std::string(GetParam().name) + ".pat.actual"),
                  std::ios::binary)
        << actual;
  }
  EXPECT_EQ(actual, expected);
}

INSTANTIATE_TEST_SUITE_P(Drawings, GoldenFile,
                         ::testing::Values(GoldenCase{"empty", Empty}, GoldenCase{"numbers", Numbers},
                                           GoldenCase{"escapes", Escapes}, GoldenCase{"groups", Groups},
                                           GoldenCase{"symbols", Symbols}, GoldenCase{"block", Block},
                                           GoldenCase{"marker", Marker}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
