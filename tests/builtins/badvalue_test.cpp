// Object and point values that are empty, deleted or not of the current drawing raise
// "Function expecting type" on the call; nothing is read through them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "builtins_util.h"
#include "model/object.h"

namespace {

// Probes added after the real table: each changes the drawing behind the macro's back.
std::unique_ptr<DrawingData>* g_drawing = nullptr;
std::unique_ptr<DrawingData> g_other;

void DeleteObjectProbe(ParseMacro& p, Symbol*, const GenericVarPtr&, const ParamTypePtr& r) {
  (void)p;
  ObjectClass* o = r->values[0]->GetObject();
  CurrentDrawing()->UnlinkObject(o);
  delete o;
}

// The current drawing is replaced by a new one and deleted.
void DropDrawingProbe(ParseMacro&, Symbol*, const GenericVarPtr&, const ParamTypePtr&) {
  auto next = std::make_unique<DrawingData>();
  SetCurrentDrawing(next.get());
  *g_drawing = std::move(next);
}

// Another drawing becomes current; the one before stays alive.
void SwitchDrawingProbe(ParseMacro&, Symbol*, const GenericVarPtr&, const ParamTypePtr&) {
  g_other = std::move(*g_drawing);
  *g_drawing = std::make_unique<DrawingData>();
  SetCurrentDrawing(g_drawing->get());
}

void FillWithProbes(FuncListType& table) {
  FillBuiltinTable(table);
  FuncListItem del;
  del.name = "probe_delete";
  del.handler = DeleteObjectProbe;
  AddBuiltinParameter(del, kTypeObject, "O");
  table.Add(del);
  FuncListItem drop;
  drop.name = "probe_drop";
  drop.handler = DropDrawingProbe;
  table.Add(drop);
  FuncListItem sw;
  sw.name = "probe_switch";
  sw.handler = SwitchDrawingProbe;
  table.Add(sw);
}

class BadValues : public bt::BuiltinsTest {
 protected:
  void SetUp() override {
    BuiltinsTest::SetUp();
    SetBuiltinTableFiller(FillWithProbes);
    g_drawing = &drawing;
  }
  void TearDown() override {
    BuiltinsTest::TearDown();
    g_other.reset();
    g_drawing = nullptr;
  }
};

TEST_F(BadValues, EveryKindOfBadValueEndsTheRun) {
  // Each macro prepares values, then one call receives a bad one.
  const char* const setup =
      "object o; object q; object e; point p; point r; point f; double n; "
      "o = newobject(\"poly\"); p = addpoint(1, 1, \"line\"); r = addpoint(2, 1, \"line\"); ";
  struct Case {
    const char* body;
    const char* call;  // the call that fails, as quoted by the error
  };
  const Case cases[] = {
      // Empty values.
      {"set_x(f, 1);", "set_x(f,1)"},
      {"n = getlayer(e);", "getlayer(e)"},
      {"n = pointx(f);", "pointx(f)"},
      {"first_point(e);", "first_point(e)"},
      {"next_point(o, f);", "next_point(o,f)"},
      {"addpoint(1, 1, \"line\", e);", "addpoint(1,1,\"line\",e)"},
      {"set_text(e, \"x\");", "set_text(e,\"x\")"},
      {"remove_point(o, f);", "remove_point(o,f)"},
      // A removed point, also passed where an empty one would be allowed.
      {"remove_point(o, p); n = pointx(p);", "pointx(p)"},
      {"remove_point(o, p); insert_point(o, p);", "insert_point(o,p)"},
      {"remove_point(o, p); remove_point(o, p);", "remove_point(o,p)"},
      // A point of another object is not removed from this one.
      {"q = newobject(\"poly\"); remove_point(q, p);", "remove_point(q,p)"},
      // A deleted object and its points.
      {"probe_delete(o); n = getlayer(o);", "getlayer(o)"},
      {"probe_delete(o); set_y(r, 3);", "set_y(r,3)"},
      {"probe_delete(o); next_obj(o);", "next_obj(o)"},
      // Values of a dropped drawing, and of one that is no longer current.
      {"probe_drop(); n = pointy(r);", "pointy(r)"},
      {"probe_drop(); layer(o, 2);", "layer(o,2)"},
      {"probe_switch(); n = pointx(r);", "pointx(r)"},
      {"probe_switch(); marker_piece(o, 2);", "marker_piece(o,2)"},
  };
  for (const Case& c : cases) {
    FreshDrawing();
    bt::Outcome out = Run(std::string("main() { ") + setup + c.body + " debug(\"after\"); }");
    EXPECT_EQ(out.errorText, std::string("Error on code: ") + c.call + "\nFunction expecting type") << c.body;
    EXPECT_EQ(out.Lines(), "") << c.body;
  }
}

TEST_F(BadValues, GoodValuesStayUsableAfterOtherItemsGo) {
  bt::Outcome out = Run(
      "main() { object o; object q; point p; point r; double n; o = newobject(\"poly\"); p = addpoint(1, 1, \"line\"); "
      "r = addpoint(2, 1, \"line\"); q = newobject(\"poly\"); remove_point(o, p); probe_delete(q); "
      "n = pointx(r); debug(n); n = getlayer(o); debug(n); }");
  EXPECT_EQ(out.errorText, "");
  EXPECT_EQ(out.Lines(), "n = 2|n = 0");
}

}  // namespace

namespace {

// The table behind the checks: after insertions and erasures in any order every entry left is
// found with its drawing and every erased one is gone.
TEST(ItemTableTest, EntriesSurviveErasuresAroundThem) {
  std::vector<DrawFlags> items(5000);
  DrawingData* const a = reinterpret_cast<DrawingData*>(0x1000);
  DrawingData* const b = reinterpret_cast<DrawingData*>(0x2000);
  ItemTable table;
  for (std::size_t i = 0; i < items.size(); ++i) table.Set(&items[i], i % 2 ? a : b);
  std::vector<bool> erased(items.size());
  unsigned seed = 7;
  for (int round = 0; round < 3000; ++round) {
    seed = seed * 1103515245u + 12345u;
    const std::size_t i = (seed >> 8) % items.size();
    table.Erase(&items[i]);
    erased[i] = true;
  }
  for (std::size_t i = 0; i < items.size(); ++i)
    ASSERT_EQ(table.Get(&items[i]), erased[i] ? nullptr : (i % 2 ? a : b)) << i;
  // Erased entries can come back; an entry set twice keeps the last drawing.
  for (std::size_t i = 0; i < items.size(); ++i) table.Set(&items[i], a);
  for (std::size_t i = 0; i < items.size(); ++i) ASSERT_EQ(table.Get(&items[i]), a) << i;
}

// Drawings come and go through a long run: an item moved to another drawing, or gone, leaves
// its old drawing's place to later ones, so any number of drawings in turn is served.
TEST(ItemTableTest, DrawingsInTurnWithoutEnd) {
  std::vector<DrawFlags> items(3);
  ItemTable table;
  auto drawing = [](std::uintptr_t n) { return reinterpret_cast<DrawingData*>(n * 64); };
  table.Set(&items[2], drawing(1));  // stays all along
  for (std::uintptr_t n = 2; n < 140000; ++n) {
    table.Set(&items[0], drawing(n));  // moved
    table.Set(&items[1], drawing(n + 1));
    table.Erase(&items[1]);            // gone
    ASSERT_EQ(table.Get(&items[0]), drawing(n)) << n;
    ASSERT_EQ(table.Get(&items[1]), nullptr) << n;
  }
  EXPECT_EQ(table.Get(&items[2]), drawing(1));
  // Items far apart in memory, of two drawings, on top of the ones above.
  std::vector<std::unique_ptr<DrawFlags>> apart;
  for (int i = 0; i < 3000; ++i) apart.push_back(std::make_unique<DrawFlags>());
  for (std::size_t i = 0; i < apart.size(); ++i) table.Set(apart[i].get(), drawing(i % 2 ? 7 : 9));
  for (std::size_t i = 0; i < apart.size(); i += 3) table.Erase(apart[i].get());
  for (std::size_t i = 0; i < apart.size(); ++i)
    ASSERT_EQ(table.Get(apart[i].get()), i % 3 == 0 ? nullptr : drawing(i % 2 ? 7 : 9)) << i;
  EXPECT_EQ(table.Get(&items[0]), drawing(139999));
}

}  // namespace
