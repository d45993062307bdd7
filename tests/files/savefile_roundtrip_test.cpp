// Writer and macro engine together: loading a saved file and saving it again gives the same
// bytes, and a drawing whose numbers have at most six significant digits comes back equal.
#include <unistd.h>

#include <vector>

#include "files_util.h"
#include "model/insertdata.h"
#include "model/object.h"
#include "model/point.h"
#include "model/symbol.h"

namespace {

using ft::PatternFileTest;

ObjectClass* Outline(DrawingData& d, std::initializer_list<std::pair<double, double>> points, int last) {
  ObjectClass* o = d.NewObject(ObjectPoly);
  for (const auto& [x, y] : points) o->AddPoint(x, y, PointLine);
  o->lastPoint->kind = last;
  return o;
}

void DefineBlock(DrawingData& d, const char* name, double x) {
  ObjectClass* part = Outline(d, {{x, 0}, {x + 1, 0}, {x + 1, 1}}, PointLine);
  InsertDataType objects;
  objects.AddToHead(part);
  d.DefineSymbol(objects, name, x, 0);
  d.UnlinkObject(part);
  delete part;
}

// A block of three objects told apart by their first points (8, 0), (9, 0), (10, 0).
void DefineTrio(DrawingData& d) {
  InsertDataType objects;
  std::vector<ObjectClass*> parts;
  for (double x : {8.0, 9.0, 10.0}) {
    parts.push_back(Outline(d, {{x, 0}, {x + 0.5, 1}}, PointOpen));
    objects.Add(parts.back());
  }
  d.DefineSymbol(objects, "trio", 0, 0);
  for (ObjectClass* o : parts) {
    d.UnlinkObject(o);
    delete o;
  }
}

// Every kind of object and attribute the file carries.
void BuildFixture(DrawingData& d, bool lineFeedInText = true) {
  DefineBlock(d, "star", 2);
  DefineBlock(d, "moon", 5);
  DefineTrio(d);
  // An outline with an arc, grading arrows with breaks, point names and notches.
  ObjectClass* front = Outline(d, {{0, 0}, {4, 0}, {5, 1}, {4, 3}, {0, 3}}, PointLine);
  front->PointAt(1)->kind = PointXarc;
  front->PointAt(2)->kind = PointCorner;
  front->color = ColorType("RED");
  front->layer = 2;
  front->SetLineWidth(3);
  front->firstPoint->NewArrow("hem", 0.125, -0.25);
  front->firstPoint->Arrow()->SetBreak(4, 0.5, -0.75);
  front->firstPoint->Arrow()->SetBreak(9, 1.5, 0.0625);
  front->PointAt(3)->NewArrow("", 0, 0.5);
  front->PointAt(3)->SetName(R"(waist "W")");
  front->firstPoint->SetNotchType(NotchDouble);
  front->PointAt(4)->SetNotchType(NotchButton);
  front->PointAt(4)->notchDir = 1;
  front->SetName("front");
  // A named group of a named and an unnamed object.
  ObjectClass* left = Outline(d, {{10, 0}, {11, 0}}, PointOpen);
  left->SetName("left");
  ObjectClass* right = Outline(d, {{12, 0}, {13, 0}}, PointOpen);
  const int id = d.NewGroupId();
  left->SetGroup(id);
  right->SetGroup(id);
  d.SetGroupName(id, R"(pair \ "two")");
  // A dimension and texts with quotes, backslashes and a line feed.
  ObjectClass* dim = d.NewObject(ObjectDimension);
  dim->AddPoint(0, -1, PointLine);
  dim->AddPoint(4, -1, PointLine);
  dim->AddPoint(2, -2, PointLine);
  ObjectClass* text = d.NewObject(ObjectText);
  text->SetText(lineFeedInText ? "say \"hi\" \\ ok\nsecond line \\\\ end\\" : "one line \\ \"q\"");
  text->AddPoint(1, 5, PointLine);
  text->SetAngle(0.25);
  text->size = 0.5;
  text->width = 0.5;
  // Insertions of a block and of a block the drawing lacks.
  ObjectClass* in = d.NewObject(ObjectInsertion);
  in->SetSymbolName("star");
  in->AddPoint(6, 6, PointLine);
  in->SetAngle(1.5);
  ObjectClass* lost = d.NewObject(ObjectInsertion);
  lost->SetSymbolName("gone");
  lost->AddPoint(7, 7, PointLine);
  // A marker piece with three plaid points and a fill picture.
  ObjectClass* piece = Outline(d, {{20, 0}, {24, 0}, {24, 3}}, PointLine);
  piece->SetKind(ObjectMarker);
  piece->cutRatio = 2;
  piece->AddPlaidPoint(21, 1);
  piece->SetCurrentPlaid(piece->AddPlaidPoint(22, 1));
  piece->AddPlaidPoint(23, 1);
  piece->picture.name = "check \"red\".bmp";
  piece->picture.number1 = 0.00025;
  piece->picture.number2 = 2.5;
  // Layers: a quoted name, a cut ratio, a lock, one hidden.
  d.Layer(1).name = R"(Back "B")";
  d.Layer(2).cutRatio = 3;
  d.Layer(5).locked = 1;
  d.Layer(7).on = 0;
  d.Layer(7).color = ColorType(10, 20, 30);
  d.markerArea.height = 58;
  d.markerArea.fabricName = R"(wool "fine")";
  d.markerArea.notes[1] = R"(a\b)";
}

TEST_F(PatternFileTest, SavingWhatALoadGaveIsAFixedPoint) {
  BuildFixture(D());
  const std::string original = Yaml(D());
  const std::string first = Saved();
  ASSERT_TRUE(Load(first));
  EXPECT_EQ(Yaml(D()), original);
  // The block keeps the order of its objects.
  const SymbolClass* trio = D().FindSymbol("trio");
  ASSERT_NE(trio, nullptr);
  ASSERT_EQ(trio->ObjectCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(trio->ObjectAt(i)->firstPoint->x, 8 + i) << "object " << i;
  const std::string second = Saved();
  EXPECT_EQ(second, first);
  ASSERT_TRUE(Load(second));
  EXPECT_EQ(Saved(), second);
}

// Older files end their lines with CR LF; they load as well (a line feed inside a text would
// keep its CR, so the texts here have none).
TEST_F(PatternFileTest, FileWithCarriageReturnsLoads) {
  BuildFixture(D(), false);
  const std::string original = Yaml(D());
  std::string text;
  for (char c : Saved()) {
    if (c == '\n') text += '\r';
    text += c;
  }
  ASSERT_TRUE(Load(text));
  EXPECT_EQ(Yaml(D()), original);
}

}  // namespace

namespace {

// A failed save says so and leaves the file it would have replaced as it was; a good one
// replaces it and leaves nothing else behind.
TEST_F(PatternFileTest, FailedSaveReportsItAndKeepsTheOldFile) {
  BuildFixture(D());
  const std::filesystem::path plain = folder_.Path() / "plain";
  std::ofstream(plain) << "not a folder";
  std::string error;
  EXPECT_FALSE(SavePatternFileAs(AnsiString((plain / "drawing.pat").string()), 0, 0, 1, &error));
  EXPECT_NE(error.find("drawing.pat"), std::string::npos) << error;

  const std::filesystem::path target = folder_.Path() / "kept.pat";
  std::ofstream(target) << "old text";
  std::filesystem::permissions(folder_.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const bool writable = ::access(folder_.Path().c_str(), W_OK) == 0;  // root writes anyway
  if (!writable) {
    EXPECT_FALSE(SavePatternFileAs(AnsiString(target.string()), 0, 0, 1, &error));
    EXPECT_EQ(ft::ReadFile(target), "old text");
  }
  std::filesystem::permissions(folder_.Path(), std::filesystem::perms::owner_all);

  ASSERT_TRUE(SavePatternFileAs(AnsiString(target.string()), 0, 0, 1, &error)) << error;
  EXPECT_EQ(ft::ReadFile(target).substr(0, 23), "\n// Created by Version ");
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder_.Path())) ++entries;
  EXPECT_EQ(entries, 2) << "plain and kept.pat, no temporary file";
}

}  // namespace
