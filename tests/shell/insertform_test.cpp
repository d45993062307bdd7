// The insert form on Qt, offscreen: the names each tab lists (with and without a symbol library),
// the objects an item puts into the request, the preview's fit and picture, the remembered
// selection of each tab, the base point, the vertex display while the form lives, and
// DialogAbs::AskInsert answered by the modal hook.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>

#include "core/systemimp.h"
#include "model/abstractroot.h"
#include "model/drawing.h"
#include "model/insertdata.h"
#include "model/object.h"
#include "model/symbol.h"
#include "dialog_fixture.h"
#include "qt_environment.h"
#include "shell/baseform.h"
#include "shell/dialogimp.h"
#include "shell/insertform.h"

namespace {

// The side of the square preview in pixels, as a double so that the divisions below keep their
// fractions.
constexpr double Box = TInsertForm::PreviewSize;

TEST(InsertPreviewFit, FillsNinetyPercentOfTheTighterDirectionCentred) {
  struct Case {
    const char* what;
    double left, right, bottom, top;
    double scale;  // pixels per inch
    double w, h;   // the size that is centred
  };
  // A direction without length takes the other one's length, and a point takes 1 inch in both. The
  // added length goes right or up from the low edge: the line of 4 at y 1 stands for y 1 to 5 with
  // its centre at 3, and the vertical line at x 5 for x 5 to 7 with its centre at 6.
  const Case cases[] = {
      {"a point is 1 x 1 inch", 2, 2, 3, 3, 0.9 * Box, 1, 1},
      {"a horizontal line of 4 is 4 x 4", 0, 4, 1, 1, 0.9 * Box / 4, 4, 4},
      {"a vertical line of 2 is 2 x 2", 5, 5, -1, 1, 0.9 * Box / 2, 2, 2},
      {"a tall box fits its height", 0, 1, 0, 8, 0.9 * Box / 8, 1, 8},
      {"a wide box fits its width", -3, 7, 0, 2, 0.9 * Box / 10, 10, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The origin is the drawing point at the view's lower left corner. For the horizontal line the
    // scale is 144.9 / 4 = 36.225, so the view spans 161 / 36.225 = 4.44 inches and originX is 2 -
    // 2.22 = -0.22.
    const PreviewFit fit = FitPreview(c.left, c.right, c.bottom, c.top, 161, 161);
    EXPECT_NEAR(fit.scale, c.scale, 1e-9);
    // The box's centre is the view's centre.
    const double view = Box / fit.scale;
    EXPECT_NEAR(fit.originX + view / 2, c.left + c.w / 2, 1e-9);
    EXPECT_NEAR(fit.originY + view / 2, c.bottom + c.h / 2, 1e-9);
  }
  // A box that is not square keeps its proportions to the box's sides.
  const PreviewFit wide = FitPreview(0, 4, 0, 1, 200, 100);
  // The width allows 0.9 * 200 / 4 = 45 pixels per inch and the height 0.9 * 100 / 1 = 90. The
  // smaller one wins, otherwise the box would run out at the sides.
  EXPECT_NEAR(wide.scale, 0.9 * 200 / 4, 1e-9);
  EXPECT_NEAR(wide.originY + 100 / wide.scale / 2, 0.5, 1e-9);
}

// Starts each test with an empty current drawing and no symbol library. A test that wants a
// library calls Library(), since having none is a case of its own for the form.
class InsertFormTest : public DialogServiceTest {
 protected:
  void SetUp() override {
    DialogServiceTest::SetUp();
    drawing = CurrentDrawing();
    DrawingIfc().InitLayers(*drawing);  // layers on: hidden objects are not drawn
    drawing->symbols.Clear();
    drawing->DeleteAllObjects();
  }
  // The library hangs on a raw pointer in the session's system, so it is deleted here and the
  // pointer cleared, both before the base class takes its own state down. Deleting null is
  // harmless for tests that made no library.
  void TearDown() override {
    drawing->symbols.Clear();
    delete session.System().SymbolLibrary;
    session.System().SymbolLibrary = nullptr;
    DialogServiceTest::TearDown();
  }

  // A two-point line at the end of the object list or of the block.
  static ObjectClass* Line(ObjectClass* o, double x1, double y1, double x2, double y2) {
    // The extent is computed after both points are in, so that it covers the whole line.
    o->AddPoint(x1, y1, PointLine);
    o->AddPoint(x2, y2, PointLine);
    o->ComputeExtent();
    return o;
  }
  // Adds a block with one line to d. The plain pointer is taken before the move: afterwards the
  // symbol list owns the block, and the pointer is good until the list is cleared. Names aren't
  // checked for duplicates here, which the tests use on purpose.
  static SymbolClass* Symbol(DrawingData& d, const char* name, double x1 = 0, double y1 = 0, double x2 = 1,
                             double y2 = 0) {
    auto block = std::make_unique<SymbolClass>(AnsiString(name));
    Line(block->NewObject(ObjectPoly), x1, y1, x2, y2);
    SymbolClass* b = block.get();
    d.symbols.Append(std::move(block));
    return b;
  }
  // Creates the library on the first call and returns the same one later. TearDown deletes it.
  DrawingData& Library() {
    if (!session.System().SymbolLibrary) session.System().SymbolLibrary = new DrawingData();
    return *session.System().SymbolLibrary;
  }
  static std::vector<std::string> Items(const TInsertForm& form) {
    std::vector<std::string> out;
    for (int i = 0; i < form.List()->count(); ++i) out.push_back(QStringToAnsi(form.List()->item(i)->text()));
    return out;
  }
  // Setting the row from code doesn't emit itemClicked in Qt, so the signal is sent by hand as a
  // mouse click would do.
  static void Choose(TInsertForm& form, int row) {
    form.List()->setCurrentRow(row);
    emit form.List()->itemClicked(form.List()->item(row));
  }

  // Not owned: the current drawing, fetched in SetUp.
  DrawingData* drawing = nullptr;
};

TEST_F(InsertFormTest, WithoutALibraryOnlyTheDrawingsSymbolsEachOnce) {
  Symbol(*drawing, "Star");
  Symbol(*drawing, "Button");
  Symbol(*drawing, "STAR");  // the list's search ignores case
  InsertDataType request;
  // The object gives the request something to lose: the form must start from an empty request, yet
  // the object has to stay in the drawing.
  request.Add(drawing->NewObject(ObjectPoly));  // emptied by the form, not deleted
  TInsertForm form(nullptr, request);
  EXPECT_EQ(request.Count(), 0);
  EXPECT_EQ(drawing->ObjectCount(), 1);
  EXPECT_EQ(form.windowTitle(), "Select an item to insert:");
  ASSERT_EQ(form.Tab()->count(), 3);
  EXPECT_EQ(form.Tab()->tabText(2), "Insert Named Goup");
  // The first tab is already the current one, so setting its index would signal nothing. The list
  // is filled by calling the handler directly.
  form.TabChange();
  // "STAR" is taken for "Star", and the spelling met first stays.
  EXPECT_EQ(Items(form), (std::vector<std::string>{"Star", "Button"}));
  EXPECT_EQ(form.List()->currentRow(), 0);
  EXPECT_TRUE(form.OkButton()->isEnabled());
  // Filling the list chooses row 0, so the request holds the first item before anything is
  // clicked.
  ASSERT_EQ(request.Count(), 1);
  EXPECT_EQ(request.objects.front(), drawing->FindSymbol("Star")->firstObject);
  // The library's tabs are empty and OK stays disabled.
  for (int tab : {1, 2}) {
    // Changing the tab also empties the request, otherwise the symbol from the first tab would
    // remain in it.
    form.Tab()->setCurrentIndex(tab);
    EXPECT_EQ(form.List()->count(), 0) << tab;
    EXPECT_FALSE(form.OkButton()->isEnabled()) << tab;
    EXPECT_EQ(request.Count(), 0) << tab;
  }
}

TEST_F(InsertFormTest, SymbolTabListsTheLibraryFirstAndTakesTheDrawingsBlock) {
  Symbol(Library(), "Lib");
  SymbolClass* libraryBoth = Symbol(Library(), "Both");
  Symbol(*drawing, "Own");
  // The same name as in the library but another block, so the pointers below show which of the two
  // was taken.
  SymbolClass* drawingBoth = Symbol(*drawing, "Both", 0, 0, 5, 5);
  InsertDataType request;
  TInsertForm form(nullptr, request);
  form.TabChange();
  EXPECT_EQ(Items(form), (std::vector<std::string>{"Lib", "Both", "Own"}));
  // The two orders differ: names are listed from the library first, but a name is looked up in the
  // drawing first. "Both" keeps its place among the library's names and still gives the drawing's
  // block.
  Choose(form, 1);
  ASSERT_EQ(request.Count(), 1);
  EXPECT_EQ(request.objects.front(), drawingBoth->firstObject);
  EXPECT_NE(request.objects.front(), libraryBoth->firstObject);
  // Choosing replaces the request's objects instead of adding to them. "Lib" isn't in the drawing,
  // so the library's block is used.
  Choose(form, 0);
  ASSERT_EQ(request.Count(), 1);
  EXPECT_EQ(request.objects.front(), Library().FindSymbol("Lib")->firstObject);
}

TEST_F(InsertFormTest, NamedObjectAndNamedGroupTabs) {
  DrawingData& library = Library();
  ObjectClass* collar1 = Line(library.NewObject(ObjectPoly), 0, 0, 1, 0);
  collar1->SetName("Collar");
  Line(library.NewObject(ObjectPoly), 0, 0, 1, 1);  // no name: not listed
  ObjectClass* cuff = Line(library.NewObject(ObjectPoly), 0, 0, 2, 0);
  cuff->SetName("Cuff");
  // Has the name of the first object, with "Cuff" between them, so that a search which stops at
  // the first match or at the first other name would be noticed.
  ObjectClass* collar2 = Line(library.NewObject(ObjectPoly), 0, 1, 1, 1);
  collar2->SetName("Collar");
  const int front = library.NewGroupId();
  library.SetGroupName(front, "Front");
  const int back = library.NewGroupId();
  library.SetGroupName(back, "Back");
  collar1->SetGroup(front);
  cuff->SetGroup(back);
  collar2->SetGroup(front);

  InsertDataType request;
  TInsertForm form(nullptr, request);
  form.Tab()->setCurrentIndex(1);
  // A name on several objects is listed as often; choosing it takes every object of the name.
  EXPECT_EQ(Items(form), (std::vector<std::string>{"Collar", "Cuff", "Collar"}));
  EXPECT_TRUE(form.OkButton()->isEnabled());
  // Row 0 is chosen on entering the tab, which already brings both collars, in the order of the
  // object list.
  ASSERT_EQ(request.Count(), 2);
  EXPECT_EQ(request.objects[0], collar1);
  EXPECT_EQ(request.objects[1], collar2);
  Choose(form, 1);
  ASSERT_EQ(request.Count(), 1);
  EXPECT_EQ(request.objects[0], cuff);

  form.Tab()->setCurrentIndex(2);
  // The expected order comes from the library's own walk over its group ids, where 0 ends the
  // walk. The test doesn't fix the order in which the ids come.
  std::vector<std::string> groups;
  for (int id = library.FirstGroupId(); id != 0; id = library.NextGroupId(id))
    groups.push_back(library.GroupName(id).str());
  EXPECT_EQ(Items(form), groups);
  // The row is looked up by its text because the order isn't fixed here. When the name is missing,
  // -1 makes the next check stop the test before front() could run on an empty list.
  const int row = form.List()->findItems("Front", Qt::MatchFixedString).isEmpty()
                      ? -1
                      : form.List()->row(form.List()->findItems("Front", Qt::MatchFixedString).front());
  ASSERT_GE(row, 0);
  Choose(form, row);
  // The group's members are chosen by their group id, so "Cuff" from the other group stays out.
  ASSERT_EQ(request.Count(), 2);
  EXPECT_EQ(request.objects[0], collar1);
  EXPECT_EQ(request.objects[1], collar2);
}

TEST_F(InsertFormTest, EachTabRestoresItsSelection) {
  Symbol(*drawing, "A");
  Symbol(*drawing, "B");
  Symbol(*drawing, "C");
  DrawingData& library = Library();
  for (const char* name : {"X", "Y"}) Line(library.NewObject(ObjectPoly), 0, 0, 1, 0)->SetName(name);
  InsertDataType request;
  TInsertForm form(nullptr, request);
  form.TabChange();
  // A row other than 0, so that a restored selection can't be mistaken for the default one.
  Choose(form, 2);
  form.Tab()->setCurrentIndex(1);
  EXPECT_EQ(form.List()->currentRow(), 0);  // first visit: position 0
  Choose(form, 1);
  form.Tab()->setCurrentIndex(0);
  EXPECT_EQ(form.List()->currentRow(), 2);
  // Coming back must also fill the request again. With just the row restored, OK would still
  // insert "Y" from the other tab.
  ASSERT_EQ(request.Count(), 1);
  EXPECT_EQ(request.objects.front(), drawing->FindSymbol("C")->firstObject);
  form.Tab()->setCurrentIndex(1);
  EXPECT_EQ(form.List()->currentRow(), 1);
  ASSERT_EQ(request.Count(), 1);
  EXPECT_EQ(request.objects.front()->GetName().str(), "Y");
}

TEST_F(InsertFormTest, PreviewFitsTheItemAndDrawsItInItsColour) {
  // Runs from x -2.5 to 1.5, a length of 4 with its centre at -0.5. The coordinates aren't whole
  // and not around zero, so errors in the shift show up.
  SymbolClass* block = Symbol(*drawing, "Bar", -2.5, 6.1, 1.5, 6.1);
  block->firstObject->color = ColorType(255, 0, 0);
  InsertDataType request;
  TInsertForm form(nullptr, request);
  form.TabChange();
  const GraphicsTabData& view = form.Preview().View();
  EXPECT_NEAR(view.scale, 0.9 * Box / 4, 1e-9);
  EXPECT_NEAR(view.originX + Box / view.scale / 2, -0.5, 1e-9);
  // The line of 4 stands for a 4 x 4 box from its own height up; that box is centred.
  EXPECT_NEAR(view.originY + Box / view.scale / 2, 6.1 + 2, 1e-9);
  // Draws the item into the image that is examined next, so it has to come first.
  form.PaintBoxPaint();
  const QImage& image = form.PreviewImage();
  ASSERT_EQ(image.size(), QSize(161, 161));
  // The limits start outside the image on the wrong sides. If no red pixel is found they stay
  // there, and the checks of the edges fail.
  int red = 0, white = 0, minX = 161, maxX = -1, minY = 161, maxY = -1;
  for (int y = 0; y < 161; ++y)
    for (int x = 0; x < 161; ++x) {
      // The mask removes the alpha byte, leaving the colour alone to be compared.
      const QRgb p = image.pixel(x, y) & 0xFFFFFF;
      white += p == 0xFFFFFFu;
      if (p != 0xFF0000u) continue;
      ++red;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  // A horizontal red line over 90 % of the width, centred, 5 % of the box above the bottom, on a
  // white ground.
  EXPECT_EQ(red + white, 161 * 161);
  EXPECT_NEAR(minX, 8, 1);
  EXPECT_NEAR(maxX, 152, 1);
  EXPECT_EQ(minY, maxY);
  EXPECT_NEAR(minY, 161 - 8, 1);

  // OK: kind, name, and the origin truncated toward zero (-2.72 -> -2, 5.88 -> 5).
  form.OkButtonClick();
  EXPECT_EQ(request.kind, 0);
  EXPECT_EQ(request.name.str(), "Bar");
  EXPECT_EQ(request.baseX, -2);
  EXPECT_EQ(request.baseY, 5);
}

TEST_F(InsertFormTest, ABasePointBeyondTheIntRangeIsHeldAtItsEdge) {
  // The view's origin lies near 1e12 and -1e12, far outside an int of 32 bits. Converting such a
  // double directly is undefined in C++, so the value has to be limited before the conversion.
  Symbol(*drawing, "Far", 1e12, -1e12, 1e12 + 4, -1e12);
  InsertDataType request;
  TInsertForm form(nullptr, request);
  form.TabChange();
  form.OkButtonClick();
  // x is held at the upper edge and y at the lower one, so both limits are covered.
  EXPECT_EQ(request.baseX, INT_MAX);
  EXPECT_EQ(request.baseY, INT_MIN);
}

TEST_F(InsertFormTest, TheVertexDisplayIsOffWhileTheFormLives) {
  // The form switches the display off when it is constructed and puts the earlier value back when
  // it is destroyed. The inner blocks end the form's life before the flag is read again.
  drawing->showVertices = 1;
  {
    InsertDataType request;
    TInsertForm form(nullptr, request);
    EXPECT_FALSE(drawing->GetShowVertices());
  }
  EXPECT_TRUE(drawing->GetShowVertices());
  // Starting from 0 shows that the earlier value is restored, not that the display is simply
  // switched on.
  drawing->showVertices = 0;
  {
    InsertDataType request;
    TInsertForm form(nullptr, request);
  }
  EXPECT_FALSE(drawing->GetShowVertices());
}

TEST_F(InsertFormTest, AskInsertSetsTheLastInsertedSymbolOnOkOnly) {
  Symbol(*drawing, "Star");
  Symbol(*drawing, "Moon");
  SystemAbstract& system = session.System();
  // The answer is set up before AskInsert, because that call doesn't return until the form is
  // closed.
  Answer<TInsertForm>([](TInsertForm& form) {
    form.List()->setCurrentRow(1);
    emit form.List()->itemClicked(form.List()->item(1));
    form.OkButton()->click();
  });
  InsertDataType request;
  ASSERT_TRUE(dialogs.AskInsert(request));
  // The caller gets everything through the request: name, kind and the block's first object.
  EXPECT_EQ(request.name.str(), "Moon");
  EXPECT_EQ(request.kind, 0);
  ASSERT_EQ(request.Count(), 1);
  EXPECT_EQ(request.objects.front(), drawing->FindSymbol("Moon")->firstObject);
  EXPECT_EQ(system.LastInsertedSymbol.str(), "Moon");
  // Cancel doesn't keep "Moon" from the call before: the last inserted symbol becomes the empty
  // string.
  Answer<TInsertForm>([](TInsertForm& form) { form.CancelButton()->click(); });
  EXPECT_FALSE(dialogs.AskInsert(request));
  EXPECT_EQ(system.LastInsertedSymbol.str(), "");
  // With nothing to list OK stays disabled: the form can only be cancelled.
  drawing->symbols.Clear();
  // The check runs inside the hook, while the form is open. reject() then closes it, since a
  // disabled OK button can't.
  Answer<TInsertForm>([](TInsertForm& form) {
    EXPECT_FALSE(form.OkButton()->isEnabled());
    form.reject();
  });
  EXPECT_FALSE(dialogs.AskInsert(request));
}

}  // namespace

namespace {

// A library with a symbol "Bar" (a line of 4), the named objects "Collar" and "Cuff" and the
// group "Front" of both; a drawing with its own "Bar" and "Dot".
TEST(InsertFormShot, LibraryTabsAndTheAnswer) {
  // Written as a macro because formshot is a separate program and can't see objects built in this
  // test. name_group gets one member, b, and names the whole group.
  const std::string library = ShellTestFolder() + "/library.mac";
  std::ofstream(library) << "main() {\n"
                            "  object a; object b; object c; point p; selection s;\n"
                            "  a = newobject(\"poly\"); p = addpoint(0, 0, \"line\"); p = addpoint(4, 0, \"open\");\n"
                            "  s = newselection(\"object\"); select(s, a); symbol(s, \"Bar\", 0, 0);\n"
                            "  b = newobject(\"poly\"); p = addpoint(0, 0, \"line\"); p = addpoint(2, 2, \"open\");\n"
                            "  name_object(b, \"Collar\");\n"
                            "  c = newobject(\"poly\"); p = addpoint(3, 0, \"line\"); p = addpoint(5, 2, \"open\");\n"
                            "  name_object(c, \"Cuff\");\n"
                            "  s = newselection(\"object\"); select(s, b); select(s, c); group(s);\n"
                            "  name_group(b, \"Front\");\n"
                            "}\n";
  const std::string drawing = ShellTestFolder() + "/drawing.mac";
  // Holds "BAR" in capitals to meet the library's "Bar", and "Dot", which the library doesn't
  // have.
  std::ofstream(drawing) << "main() {\n"
                            "  object a; point p; selection s;\n"
                            "  a = newobject(\"poly\"); p = addpoint(1, 1, \"open\");\n"
                            "  s = newselection(\"object\"); select(s, a); symbol(s, \"Dot\", 0, 0);\n"
                            "  symbol(s, \"BAR\", 0, 0);\n"
                            "}\n";
  const std::string png = ShellTestFolder() + "/insert.png";
  std::string out;
  // The base is the preview's origin truncated toward zero. "Cuff" spans 3 to 5 and 0 to 2: the
  // view is 2 / 0.9 = 2.22 inches, the origin (4 - 1.11, 1 - 1.11) = (2.89, -0.11), the base 2 0.
  // "Front" spans 0 to 5 and 0 to 2: the view is 5.56 inches, the origin (-0.28, -1.78), the base
  // 0 -1. List rows count from 0, and a tab without a List action answers with its first item.
  const struct {
    const char* actions;
    const char* answer;
  } cases[] = {
      // A line of 4 at y 0 is fitted as the 4 x 4 box above it: origin (-0.22, -0.22).
      {"--click OkButton", "kind 0 name \"Bar\" base 0 0 objects 1"},
      {"--select Tab=1 --select List=1 --click OkButton", "kind 1 name \"Cuff\" base 2 0 objects 1"},
      {"--select Tab=2 --click OkButton", "kind 2 name \"Front\" base 0 -1 objects 2"},
  };
  for (const auto& c : cases) {
    // All cases write the same picture file, and it is the printed answer that is compared.
    ASSERT_EQ(RunFormshot("TInsertForm " + png + " --library " + library + " " + c.actions, out), 0) << out;
    EXPECT_EQ(out, std::string("result: 1\nanswer: ") + c.answer + "\n") << c.actions;
  }
  // The library's "Bar" and the drawing's "BAR" are one entry.
  ASSERT_EQ(RunFormshot("TInsertForm " + png + " --library " + library + " --drawing " + drawing +
                            " --tree --click CancelButton",
                        out),
            0)
      << out;
  // Cancel leaves name and base unset. The text stops before the object count, so that number is
  // left open here.
  EXPECT_EQ(out.rfind("result: 2\nanswer: kind 0 name \"\" base 0 0 ", 0), 0u) << out;
  // The entry has the library's spelling and comes before "Dot", which the drawing adds.
  EXPECT_NE(out.find("\"*Bar|Dot\""), std::string::npos) << out;
  // The exit code is 0 although the form was never closed, so the missing answer is the only sign
  // that the click did nothing.
  ASSERT_EQ(RunFormshot("TInsertForm " + png + " --select Tab=1 --click OkButton", out), 0) << out;
  EXPECT_EQ(out, "") << "OK is disabled without a library: nothing closes the form";
}

}  // namespace
