// Building and writing functions of the CAD path, the per-class dumpers and the database walk,
// run in the path's own heap on databases made here.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "cad/database.h"
#include "converter/dbdumper.h"
#include "converter/dumper.h"
#include "converter/exprotocolextension.h"
#include "converter/jsteigha.h"
#include "kit_test.h"

namespace {

using kittest::Eval;
using kittest::Stdout;

// A new database as the database of a write, released with every handle to it.
class KitWrite : public testing::Test {
 protected:
  // The write functions take no database argument: they work on the global currentDatabase, so it
  // has to point at db_ before a test calls the first of them.
  void SetUp() override {
    Eval("0");  // registers the functions
    db_ = std::make_unique<OdDbDatabase>(true, true);
    // db_ keeps the ownership. The global is a bare pointer to the same database and is valid only
    // until db_ is reset.
    currentDatabase = db_.get();
  }
  // The order matters: the global, the polyline list and the script handles refer to the database
  // or to objects in it and outlive the test, so they are dropped first and the database last.
  // Resetting db_ earlier would leave them dangling for a moment, and for the next test if one
  // were forgotten.
  void TearDown() override {
    currentDatabase = nullptr;
    jsTeighaState().polylines.clear();
    jsTeighaForgetKitHandles();
    db_.reset();
  }
  // Gives the C++ object behind a handle that a script stored in a global variable. The pointer in
  // the script is not cast straight to T: jsTeighaKitObjectOf turns it into an object and T::cast
  // checks the class. The handle is popped again, so the value stack keeps its height. A variable
  // that holds no pointer reads as null, which is why callers assert the result before they use
  // it.
  template <class T>
  T* Record(const std::string& handleVar) {
    duk_context* ctx = jsTeighaContext;
    duk_get_global_string(ctx, handleVar.c_str());
    void* h = duk_get_pointer(ctx, -1);
    duk_pop(ctx);
    return const_cast<T*>(T::cast(jsTeighaKitObjectOf(h)));
  }
  std::unique_ptr<OdDbDatabase> db_;
};

// The object most recently added to the path's drawing. The list must not be empty. The reference
// goes to the object itself, so a later teigha_object_new makes the next call return another one.
ModelObject& LastObject() { return *jsTeighaState().drawing.objects.back(); }

TEST_F(KitWrite, BuildersSetTheObjectOfTheHandle) {
  auto& objects = jsTeighaState().drawing.objects;
  // The fixture does not clear the drawing's objects, so ones from earlier tests may still be
  // there. Counts are therefore compared with this starting size and not with fixed numbers.
  const std::size_t before = objects.size();
  // Assigning o without var makes it a global of the heap, so the separate Eval calls below can go
  // on using the same handle.
  EXPECT_EQ(Eval("o = teigha_object_new('POLY'); typeof o"), "pointer");
  ASSERT_EQ(objects.size(), before + 1);
  EXPECT_EQ(LastObject().type, "POLY");
  // Exact upper-case names only, no trimming.
  for (const char* bad : {"poly", "Poly", "POLY ", "POLYLINE"})
    EXPECT_EQ(Eval(std::string("teigha_object_new('") + bad + "')"),
              "TypeError: Object type must be text, dim, marker, poly or insertion")
        << bad;
  // A refused type name must not leave a half-made object behind, so the count is still one above
  // the start.
  EXPECT_EQ(objects.size(), before + 1);

  // The document's colour of the number: its own colour from the table, by layer and by block
  // the use-layer colour.
  struct ColorCase {
    int number;
    ColorType color;
  };
  for (ColorCase c : {ColorCase{1, ColorType(255, 0, 0)}, {3, ColorType(0, 255, 0)}, {4, ColorType(0, 255, 255)},
                      {7, ColorType(0, 0, 0)}, {18, ColorType(38, 0, 0)}, {256, ColorType("USELAYERCOLOR")},
                      {0, ColorType("USELAYERCOLOR")}, {-1, ColorType("USELAYERCOLOR")}, {250, ColorType(84, 84, 84)}, {30, ColorType(255, 127, 0)}}) {
    // o is still the newest object, so each pass overwrites the colour of the pass before and
    // LastObject sees the result.
    Eval("teigha_object_set_color(o, " + std::to_string(c.number) + ")");
    EXPECT_EQ(LastObject().color, c.color) << c.number;
  }
  // The setters differ in how they store a number: the line width is cut towards zero, so -2.7
  // becomes -2 and not -3, while line style and pattern are kept as text, so 3 becomes "3".
  Eval("teigha_object_set_layer(o, 99); teigha_object_set_line_width(o, -2.7); teigha_object_set_line_style(o, 3);"
       "teigha_object_set_pattern(o, 12)");
  EXPECT_EQ(LastObject().layer, 99);
  EXPECT_EQ(LastObject().lineWidth, -2);
  EXPECT_EQ(LastObject().lineStyle, "3");
  EXPECT_EQ(LastObject().pattern, "12");

  // One call sets size, angle and text, in that order, and returns nothing. The accented letter
  // reaches the script as one character and must come back as the two bytes C3 A9.
  EXPECT_EQ(Eval("typeof teigha_object_text_settings(o, 0.25, 1.5708, 'A\u00e9')"), "undefined");
  EXPECT_EQ(LastObject().size, 0.25);
  EXPECT_EQ(LastObject().angle, 1.5708);
  EXPECT_EQ(LastObject().text, "A\xc3\xa9");  // kept as UTF-8

  // Point types, unlike object types, are accepted in any of the letter cases tried here: 'OPEN',
  // 'Corner' and 'xArc' all pass and are stored under one fixed spelling, "Open" or "Xarc".
  EXPECT_EQ(Eval("typeof teigha_object_add_point(o, 0.1, 2, 'OPEN')"), "pointer");
  EXPECT_EQ(Eval("teigha_object_add_point(o, 3, 4, 'Corner') != teigha_object_add_point(o, 5, 6, 'xArc')"), "true");
  EXPECT_EQ(Eval("teigha_object_add_point(o, 1, 1, 'line')"),
            "TypeError: Point type must be open, closed, xarc, corner or insertion");
  // Three points and not four: 'OPEN', 'Corner' and 'xArc' were added, the refused 'line' was not.
  ASSERT_EQ(LastObject().points.size(), 3u);
  EXPECT_EQ(LastObject().points.front().x, 0.1f);  // single precision
  EXPECT_STREQ(LastObject().points.front().pointType(), "Open");
  EXPECT_STREQ(LastObject().points.back().pointType(), "Xarc");

  // Handles of other kinds are no objects.
  EXPECT_EQ(Eval("teigha_object_set_layer(teigha_add_layer(0, 0, 0, 'L', false, true, ''), 1)"),
            "TypeError: teigha_object_set_layer param 0 should be an object");
}

// A shape's points in one call land as the read script's loop of single points put them: the
// same map and scale arithmetic, the same single-precision values and types.
TEST_F(KitWrite, PointsOfAShapeInOneCallAsOneByOne) {
  // The objects are compared by their place at the end of this list, so nothing may add another
  // object between the two teigha_object_new calls and the lookups below.
  auto& objects = jsTeighaState().drawing.objects;
  // Six points of three entries each, chosen to strain the arithmetic: a negative zero, a tiny and
  // a huge value, and kinds in mixed case. The map turns by 0.7 radians with the scales 2.5 and
  // 0.4, then adds the offset; k multiplies last, so it scales the offset too. The loop does this
  // in script numbers, which are double precision, and the single call must round to the same
  // floats.
  Eval("pts = [0.1, 2, 'closed', -0, 3.75, 'OPEN', 1e-9, -123456.789, 'xArc', 7, 1e30, 'Corner',"
       "       -2.5, 0.3, 'Insertion', 5, 5, 'closed'];"
       "m = { a: Math.cos(0.7) * 2.5, b: Math.sin(0.7) * 2.5, c: -Math.sin(0.7) * 0.4, d: Math.cos(0.7) * 0.4,"
       "      x: 10.125, y: -3.3 }; k = 25.4;"
       "one = teigha_object_new('POLY');"
       "for (var i = 0; i < pts.length; i += 3)"
       "  teigha_object_add_point(one, (m.a * pts[i] + m.c * pts[i + 1] + m.x) * k,"
       "                          (m.b * pts[i] + m.d * pts[i + 1] + m.y) * k, pts[i + 2]);"
       "all = teigha_object_new('POLY')");
  EXPECT_EQ(Eval("typeof teigha_object_add_points(all, pts, m.a, m.b, m.c, m.d, m.x, m.y, k)"), "undefined");
  // one was made before all, so it is the second from the end.
  const ModelObject& one = *objects[objects.size() - 2];
  const ModelObject& all = *objects.back();
  ASSERT_EQ(all.points.size(), 6u);
  ASSERT_EQ(one.points.size(), 6u);
  // p runs beside the loop over the other list without an end check; the two size assertions above
  // keep it in range.
  auto p = one.points.begin();
  for (const ModelPoint& q : all.points) {
    // Compares the bits and not the values: == would accept 0 for -0, and a tolerance would hide a
    // different order of rounding.
    EXPECT_EQ(std::memcmp(&q.x, &p->x, sizeof q.x), 0) << q.x << " " << p->x;
    EXPECT_EQ(std::memcmp(&q.y, &p->y, sizeof q.y), 0) << q.y << " " << p->y;
    EXPECT_STREQ(q.pointType(), p->pointType());
    ++p;
  }
  // An empty list is no error and adds nothing.
  Eval("teigha_object_add_points(all, [], 1, 0, 0, 1, 0, 0, 1)");
  EXPECT_EQ(all.points.size(), 6u);

  // Refused lists; the points before a bad one stay, as in a loop of single points.
  const struct {
    const char* call;
    const char* error;
  } cases[] = {
      {"teigha_object_add_points(all, [1, 2, 'open', 3, 4, 'line'], 1, 0, 0, 1, 0, 0, 1)",
       "TypeError: Point type must be open, closed, xarc, corner or insertion"},
      {"teigha_object_add_points(all, 'pts', 1, 0, 0, 1, 0, 0, 1)",
       "TypeError: teigha_object_add_points param 1 should be an array"},
      {"teigha_object_add_points(all, [1, 2], 1, 0, 0, 1, 0, 0, 1)",
       "RangeError: teigha_object_add_points: the list holds x, y and kind per point"},
      {"teigha_object_add_points(all, [1, '2', 'open'], 1, 0, 0, 1, 0, 0, 1)",
       "TypeError: teigha_object_add_points: the coordinates of point 0 should be floats"},
      {"teigha_object_add_points(all, [1, 2, 3], 1, 0, 0, 1, 0, 0, 1)",
       "TypeError: teigha_object_add_points: the kind of point 0 should be a string"},
      {"teigha_object_add_points(all, pts, 1, 0, 0, 1, 0, 0)", "RangeError: expected 9 parameters in teigha_object_add_points"},
      {"teigha_object_add_points(teigha_add_layer(0, 0, 0, 'L', false, true, ''), pts, 1, 0, 0, 1, 0, 0, 1)",
       "TypeError: teigha_object_add_points param 0 should be an object"},
  };
  // The cases all run on the same object, so the points they leave behind add up for the check
  // after the loop.
  for (const auto& c : cases) EXPECT_EQ(Eval(c.call), c.error) << c.call;
  // 6 + 1: in the first case the 'open' point at (1, 2) lands before 'line' is refused. The other
  // lists are refused before their first point is added.
  EXPECT_EQ(all.points.size(), 7u);
}

TEST_F(KitWrite, LayersTextStylesAndLineTypes) {
  // Blue first: (blue 0, green 0, red 255) is pure red.
  Eval("red = teigha_add_layer(0, 0, 255, 'Red', false, true, 'Continuous');"
       "hid = teigha_add_layer(10, 20, 300, 'Hidden', true, false, 'NoSuchType')");
  // The flags false, true of this layer mean unlocked and shown; the pair true, false of the other
  // one means locked and hidden. One of the two is therefore stored inverted.
  auto* red = Record<OdDbLayerTableRecord>("red");
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->getName(), "Red");
  EXPECT_EQ(red->color, OdCmEntityColor::fromIndex(1));  // the colour of number 1
  EXPECT_FALSE(red->isLocked);
  EXPECT_FALSE(red->isHidden);
  EXPECT_EQ(red->linetypeId, db_->getLinetypeContinuousId());
  // The colour arguments come as blue, green, red and only the low byte of each counts: 10, 20,
  // 300 gives red 300 - 256 = 44, green 20, blue 10.
  auto* hid = Record<OdDbLayerTableRecord>("hid");
  ASSERT_NE(hid, nullptr);
  EXPECT_TRUE(hid->isLocked);
  EXPECT_TRUE(hid->isHidden);
  // A colour of no number: the nearest number in hue (28: 76, 19, 0) beside the colour.
  EXPECT_EQ(hid->color, OdCmEntityColor::fromRGB(300 & 0xFF, 20, 10, 28));
  // An unknown line type name does not fail the call. The layer is still made and its line type id
  // stays null.
  EXPECT_TRUE(hid->linetypeId.isNull());
  // A name in use is the database's error, which the script sees.
  EXPECT_EQ(Eval("teigha_add_layer(0, 0, 0, 'red', false, true, '')"), "Error: Duplicate record name: red");

  // The size argument 7.5 is not stored as the style's height: textSize stays 0 and priorSize is
  // 0.2. The second style has no font file and shows that the last argument becomes the typeface.
  Eval("st = teigha_add_text_style('Notes', 'romans.shx', 7.5, ''); tf = teigha_add_text_style('Face', '', 1, 'Arial')");
  auto* st = Record<OdDbTextStyleTableRecord>("st");
  ASSERT_NE(st, nullptr);
  EXPECT_EQ(st->fileName, "romans.shx");
  EXPECT_EQ(st->textSize, 0);
  EXPECT_EQ(st->priorSize, 0.2);
  EXPECT_EQ(st->xScale, 1);
  EXPECT_TRUE(st->typeface.empty());
  EXPECT_EQ(Record<OdDbTextStyleTableRecord>("tf")->typeface, "Arial");

  struct DashCase {
    const char* args;
    std::vector<double> dashes;
    double length;
  };
  // The signs passed in are ignored: the dashes alternate, positive then negative, so -0.5, 0.25
  // is stored as 0.5, -0.25. The length is the sum of all six absolute values, for the third case
  // 0.5 + 0.25 + 0.1 + 0.1 + 0.2 + 0.3 = 1.45. In the last case the tiny first pair yields no
  // dashes and length 0, although four ones follow.
  const DashCase cases[] = {
      {"0.5, -0.25, 0, 0, 0, 0", {0.5, -0.25, 0, 0}, 0.75},
      {"-0.5, 0.25, 0.1, 0.1, 0, 0.005", {0.5, -0.25, 0.1, -0.1}, 0.955},  // four dashes, all six summed
      {"0.5, 0.25, 0.1, -0.1, 0.2, 0.3", {0.5, -0.25, 0.1, -0.1, 0.2, -0.3}, 1.45},
      {"0.009, -0.005, 1, 1, 1, 1", {}, 0},
  };
  int n = 0;
  for (const DashCase& c : cases) {
    // The number is used for the variable and the record alike, lt0 with Dash0 and so on; n is
    // raised only while the call text is built. The name Dash0 is needed again after the loop.
    const std::string var = "lt" + std::to_string(n);
    Eval(var + " = teigha_add_line_type('Dash" + std::to_string(n++) + "', 'd', " + c.args + ")");
    auto* lt = Record<OdDbLinetypeTableRecord>(var);
    ASSERT_NE(lt, nullptr) << c.args;
    EXPECT_EQ(lt->comments, "d");
    // Asserted and not just expected, since the next loop indexes the stored dashes by the
    // expected count.
    ASSERT_EQ(lt->dashes.size(), c.dashes.size()) << c.args;
    for (std::size_t i = 0; i < c.dashes.size(); ++i) EXPECT_DOUBLE_EQ(lt->dashes[i], c.dashes[i]) << c.args;
    EXPECT_DOUBLE_EQ(lt->patternLength, c.length) << c.args;
  }

  // A name in use: one message, the record made under the name with "_" appended.
  std::string out = Stdout([] { Eval("dup = teigha_add_line_type('Dash0', 'again', 1, -1, 0, 0, 0, 0)"); });
  EXPECT_EQ(out, "\n\nError adding line style Dash0 (does name already exist?): Duplicate record name: Dash0");
  EXPECT_EQ(Record<OdDbLinetypeTableRecord>("dup")->getName(), "Dash0_");
  // Three refusals end in a script error that names the function.
  Eval("teigha_add_line_type('Dash0__', '', 0, 0, 0, 0, 0, 0)");
  // By now Dash0, Dash0_ and Dash0__ all exist, so the first name and both names with "_" appended
  // are refused, and no fourth name is tried. The output must show that the last attempt was made.
  std::string result;
  out = Stdout([&] { result = Eval("teigha_add_line_type('Dash0', '', 0, 0, 0, 0, 0, 0)"); });
  EXPECT_EQ(result, "Error: teigha_add_line_type: no record was added to the database");
  EXPECT_NE(out.find("Error adding line style Dash0__ (does name"), std::string::npos) << out;
}

TEST_F(KitWrite, PolylinesAndVertices) {
  // The last argument true leaves the outline open, false closes it. The colour number holds red
  // in its lowest byte: 255 is pure red, and 0x030201 is red 1, green 2, blue 3.
  Eval("teigha_add_layer(0, 0, 0, 'CUT', false, true, '');"
       "a = teigha_create_poly(7, 'CUT', 2.5, 255, true);"
       "b = teigha_create_poly(0, 'nope', 0, -1, false);"
       "c = teigha_create_poly(0, 'CUT', 0, 0x030201, false);"
       "v = teigha_add_polyline_point(a, 1.25, -2, 9); teigha_add_polyline_point(a, 3, 4, 0)");
  auto* a = Record<OdDb2dPolyline>("a");
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(a->isClosed());  // true means open
  EXPECT_EQ(a->layer(), "CUT");
  EXPECT_EQ(a->color, OdCmEntityColor::fromIndex(1));
  EXPECT_EQ(a->thickness, 2.5);  // the thickness the script passes
  // The third coordinate is dropped: the vertex was passed with 9 and is stored with z = 0.
  ASSERT_EQ(a->vertices().size(), 2u);
  EXPECT_EQ(a->vertices()[0]->position, CadPoint3d(1.25, -2, 0));
  EXPECT_EQ(Record<OdDb2dVertex>("v"), a->vertices()[0]);
  auto* b = Record<OdDb2dPolyline>("b");
  EXPECT_TRUE(b->isClosed());
  EXPECT_EQ(b->layer(), "0");  // unknown layer: silently the default
  EXPECT_TRUE(b->color.isByLayer());  // -1: the use-layer colour
  EXPECT_EQ(Record<OdDb2dPolyline>("c")->color, OdCmEntityColor::fromRGB(1, 2, 3, 158));  // 158: 0, 19, 38
  // The polyline on the unknown layer counts as well: a wrong layer name does not stop it from
  // being made and listed.
  EXPECT_EQ(jsTeighaState().polylines.size(), 3u);
  const auto model = db_->modelSpace()->newIterator();
  ASSERT_EQ(model.size(), 3u);
  EXPECT_EQ(model[0].object(), a);

  // Light-weight polylines pass the check but take no 2-D vertex.
  auto lw = std::make_unique<OdDbPolyline>();
  // The bare pointer is taken before the move, as the block owns the polyline afterwards and lw is
  // empty.
  OdDbPolyline* lwp = lw.get();
  db_->modelSpace()->appendOdDbEntity(std::move(lw));
  // The handle is made here and handed to the script as a global. Storing it takes the value off
  // the stack again, so the stack stays level.
  duk_push_pointer(jsTeighaContext, jsTeighaKitHandle(lwp));
  duk_put_global_string(jsTeighaContext, "lw");
  EXPECT_EQ(Eval("teigha_add_polyline_point(lw, 1, 1, 0)"),
            "TypeError: teigha_add_polyline_point argument 0 is of type OdDbPolyline, should be OdDb2dPolyline");
  EXPECT_EQ(Eval("teigha_add_polyline_point(teigha_add_layer(0, 0, 0, 'Q', false, true, ''), 1, 1, 0)"),
            "TypeError: teigha_add_polyline_point param 0 should be a ptr_OdDbPolyline");
  // The new polylines read back through the polyline getters.
  EXPECT_EQ(Eval("teigha_get_point_count(a) + ' ' + teigha_get_x(teigha_poly_get_point(a, 1))"), "2 3");
}

TEST_F(KitWrite, WritersWithoutADatabaseFailNamingThemselves) {
  // db_ still owns its database, so taking the global away loses nothing and TearDown works as
  // usual.
  currentDatabase = nullptr;
  std::string result;
  std::string out = Stdout([&] { result = Eval("teigha_add_layer(0, 0, 0, 'L', false, true, '')"); });
  EXPECT_EQ(result, "Error: teigha_add_layer: no record was added to the database");
  // The message is searched in two parts, so whatever stands between the file name and the text is
  // left open.
  EXPECT_NE(out.find("Error at dbfiller.cpp:"), std::string::npos) << out;
  EXPECT_NE(out.find(" : calling DXF write functions before the database is initialized\n"), std::string::npos);
  out = Stdout([&] { result = Eval("teigha_add_text_style('S', '', 0, '')"); });
  EXPECT_EQ(result, "Error: teigha_add_text_style: no record was added to the database");
  out = Stdout([&] { result = Eval("teigha_add_line_type('T', '', 1, 1, 0, 0, 0, 0)"); });
  EXPECT_EQ(result, "Error: teigha_add_line_type: no record was added to the database");
  EXPECT_EQ(Eval("teigha_create_poly(0, '0', 0, 0, true)"), "Error: teigha_create_poly: no database to add the polyline to");
}

// ---------------------------------------------------------------------------- dumpers and walk

class KitWalk : public KitWrite {
 protected:
  // Builds on the database of the write fixture but clears the global again: the walk gets its
  // database as an argument. The dumpers have to be attached before an entity is looked up or
  // walked.
  void SetUp() override {
    KitWrite::SetUp();
    currentDatabase = nullptr;
    extension_.initialize();
  }
  // Undoes SetUp in reverse, with the dumpers detached while the database still exists. The global
  // seen is deleted because the heap is shared by the tests and would otherwise carry the recorded
  // calls along.
  void TearDown() override {
    extension_.uninitialize();
    Eval("delete this.seen; 0");
    KitWrite::TearDown();
  }
  template <class T>
  T* Add(OdDbBlockTableRecord* block = nullptr) {
    // The pointer is taken before the block becomes the owner, and stays usable as long as the
    // database does. Without a block the entity goes to model space.
    auto e = std::make_unique<T>();
    T* raw = e.get();
    (block ? block : db_->modelSpace())->appendOdDbEntity(std::move(e));
    return raw;
  }
  // Walks the database with a script that records each call; gives the calls and the output.
  std::string Walk(std::string& out) {
    // In the outer script this is the global object, so g['teigha_unpack...'] defines global
    // functions under computed names. Each forEach call has its own c, so every function records
    // its own class. Points and arcs are given no function on purpose, to test the missing case.
    Eval("seen = []; var g = this;"
         "['OdDbLine','OdDbText','OdDbSpline','OdDbBlockReference','OdDb3dSolid'].forEach(function(c) {"
         "  g['teigha_unpack' + c] = function(e) { seen.push(c); }; });"
         "teigha_unpackOdDbCircle = function(e) { throw new Error('circle failed'); }; 0");
    // The failure count is kept between runs, so it starts from zero here to belong to this walk
    // alone.
    resetEntityScriptFailures();
    out = Stdout([&] { DbDumper().dump(db_.get(), 0); });
    return Eval("seen.join(' ')");
  }
  ExProtocolExtension extension_;
};

TEST_F(KitWalk, DumpersFollowTheClassChain) {
  auto* line = Add<OdDbLine>();
  auto* attdef = Add<OdDbAttributeDefinition>();
  auto* spline = Add<OdDbSpline>();
  EXPECT_EQ(entityDumperOf(*line)->className(), "OdDbLine");
  EXPECT_EQ(entityDumperOf(*attdef)->className(), "OdDbText");  // the nearest ancestor's
  EXPECT_EQ(entityDumperOf(*spline)->className(), "OdDbSpline");
  // For a class known only by name, the name decides: AcDb3dSolid finds the dumper of the solids,
  // while AcDbMLeader has none and falls back to the one for plain entities.
  OdDbGenericEntity leader(db_->genericClass("AcDbMLeader", "MULTILEADER", true));
  OdDbGenericEntity solid(db_->genericClass("AcDb3dSolid", "3DSOLID", true));
  EXPECT_EQ(entityDumperOf(leader)->className(), "OdDbEntity");
  EXPECT_EQ(entityDumperOf(solid)->className(), "OdDb3dSolid");
  EXPECT_THROW(entityDumperOf(*line)->dump(line, 0), std::runtime_error);

  // One extension at a time; detached dumpers are found no more.
  ExProtocolExtension second;
  EXPECT_THROW(second.initialize(), OdError);
  // Only after the first extension lets go can the second attach. In between, the lookup gives
  // null and does not fail.
  extension_.uninitialize();
  EXPECT_EQ(entityDumperOf(*line), nullptr);
  second.initialize();
  EXPECT_NE(entityDumperOf(*line), nullptr);
  second.uninitialize();
  // TearDown detaches extension_, so it is attached again before the test ends.
  extension_.initialize();
}

TEST_F(KitWalk, EveryEntityOfEveryBlockReachesItsScriptFunctionOnce) {
  // A block holding a line, a reference to it with an attribute, a paper-space text, a
  // spline, a circle whose function throws, a point without a function, a multileader.
  auto block = std::make_unique<OdDbBlockTableRecord>();
  block->setName("B");
  OdDbBlockTableRecord* b = block.get();
  db_->getBlockTable()->add(std::move(block));
  Add<OdDbLine>(b);
  auto* ref = Add<OdDbBlockReference>();
  ref->blockTableRecord = b;
  ref->appendAttribute(std::make_unique<OdDbAttribute>());
  Add<OdDbText>(db_->paperSpace());
  auto* spline = Add<OdDbSpline>();
  // The data fit together as a spline must: 3 control points + degree 2 + 1 = 6 knots, and one
  // weight per control point.
  spline->degree = 2;
  spline->controlPoints = {{0, 0}, {1, 1}, {2, 0}};
  spline->knots = {0, 0, 0, 1, 1, 1};
  spline->flags = 8 | 4;
  spline->weights = {1, 2, 1};
  Add<OdDbCircle>();
  Add<OdDbPoint>();
  auto leader = std::make_unique<OdDbGenericEntity>(db_->genericClass("AcDbMLeader", "MULTILEADER", true));
  db_->modelSpace()->appendOdDbEntity(std::move(leader));
  // An erased entity must be passed over: the only OdDbLine in the recorded calls is the one
  // inside the block.
  auto* erased = Add<OdDbLine>();
  erased->erase();

  std::string out;
  // The circle and the point show up only as errors in the output, and the walk goes on after
  // each. The multileader is named in neither the calls nor the output.
  const std::string seen = Walk(out);
  // Block-table order: model space, paper space, then the block.
  EXPECT_EQ(seen, "OdDbBlockReference OdDbSpline OdDbText OdDbLine");
  const std::string spl = "[" + spline->handle().ascii() + "]";
  const std::string text = "[" + db_->paperSpace()->entities()[0]->handle().ascii() + "]";
  // The output is compared as a whole, so a missing line, an extra one or a changed order fails
  // the test.
  EXPECT_EQ(out, listingLine(1, "<AcDbAttribute>", "0") + "\n" +   // after the reference's call
                     listingLine(1, "<AcDbSpline>", spl) + "\n" +    // before the spline's call
                     listingLine(2, "Degree", "2") + "\n" + listingLine(2, "Rational", "true") + "\n" +
                     listingLine(2, "Periodic", "false") + "\n" +
                     listingLine(2, "Control Point Tolerance", "1.0000E-10") + "\n" +
                     listingLine(2, "Knot Tolerance", "1.0000E-10") + "\n" +
                     listingLine(2, "Number of control points", "3") + "\n" +
                     listingLine(2, "Number of Knots", "6") + "\n" + listingLine(2, "Number of Weights", "3") + "\n" +
                     "Java library Error: Error: circle failed\n"
                     "Java library Error: ReferenceError: identifier 'teigha_unpackOdDbPoint' undefined\n"
                     "\n" + listingLine(1, "<AcDbText>", text) + "\n");
  // Only the function that exists and failed counts.
  EXPECT_EQ(entityScriptFailures(), 1);
  // Null before the walk and null after it, so no database stays set for a later write function.
  EXPECT_EQ(currentDatabase, nullptr);
}

TEST_F(KitWalk, ManyEntitiesLeaveTheValueStackAsItWas) {
  for (int i = 0; i < 1500; ++i) {
    Add<OdDbLine>();
    Add<OdDbArc>();  // no function: an error value every time
  }
  // Taken just before the walk. Eval puts the stack back by itself, so any growth would come from
  // the 3000 entity calls, half of which end in an error value.
  const duk_idx_t top = duk_get_top(jsTeighaContext);
  std::string out;
  Walk(out);
  EXPECT_EQ(duk_get_top(jsTeighaContext), top);
  EXPECT_EQ(Eval("seen.length"), "1500");
}

TEST_F(KitWalk, GuardsAndNamedObjects) {
  Add<OdDbLine>();
  std::string out = Stdout([&] { DbDumper().dump(nullptr, 0); });
  EXPECT_EQ(out, "Error: Teigha dump without a valid database -- skipping\n");
  duk_context* saved = jsTeighaContext;
  // The context is put back right after the dump and before the check, because Eval and TearDown
  // need it.
  jsTeighaContext = nullptr;
  out = Stdout([&] { DbDumper().dump(db_.get(), 0); });
  jsTeighaContext = saved;
  EXPECT_EQ(out, "Error: Teigha dump without a valid Duktape context -- skipping\n");

  // Dictionaries that hold each other: the walk visits each once and ends.
  auto* named = db_->namedObjectsDictionary();
  auto loop = std::make_unique<OdDbDictionary>();
  OdDbDictionary* a = loop.get();
  db_->addObject(std::move(loop), named);
  named->setAt("LOOP", a);
  // The links form two loops, named to LOOP and back to named, and LOOP to itself. A walk that did
  // not remember where it had been would never return.
  a->setAt("BACK", named);
  a->setAt("SELF", a);
  EXPECT_EQ(Walk(out), "OdDbLine");
}

}  // namespace
