// Object, attribute and point built-ins, and the rule for empty, deleted and foreign values.
#include <string>

#include "builtins_util.h"
#include "model/object.h"
#include "model/point.h"
#include "model/undo.h"

namespace {

using bt::BuiltinsTest;

// Runs short macros against a drawing and compares their debug output and error text with expected
// strings, for calls that create, walk and change objects and points. Tables of cases go through
// Check, which gives each case a new drawing, so first_obj and last_obj see just what that case
// made. The other tests run a macro and then read the drawing's objects directly, for values that
// the output does not show. A debug call prints its argument's text and value, so debug(n) gives
// "n = 1" and debug("none") gives "none = none".
struct Case {
  const char* text;
  const char* lines;  // debug lines joined by "|"
  const char* error;  // the run's error text, empty for none
};

// Runs each case on a fresh drawing.
class MacroCases : public BuiltinsTest {
 protected:
  // A macro that does not parse ends this function, so the cases after it are not run; a wrong
  // output or error text is reported and the loop goes on.
  void Check(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) {
      FreshDrawing();
      bt::Outcome out = Run(c->text);
      ASSERT_FALSE(out.parseError) << c->text;
      // Output is compared for failing cases too, so a case with an error must also list what it
      // printed before the error.
      EXPECT_EQ(out.Lines(), c->lines) << c->text;
      EXPECT_EQ(out.errorText, c->error) << c->text;
    }
  }
  // N is deduced from the array, so a table can grow without a count to keep in step. The
  // two-argument call inside resolves to the pointer overload.
  template <std::size_t N>
  void Check(const Case (&cases)[N]) {
    Check(cases, cases + N);
  }
};

// Follows one piece from creation to getters, then checks the stored fields. The kind and the
// point types are accepted in mixed case, and the layer 7.2 is truncated to 7.
TEST_F(MacroCases, PolyLineWithPointsAndAttributes) {
  bt::Outcome out = Run(
      "main() { object o; point p; double n; string s; "
      "o = newobject(\"Poly\", \"GREEN\", \"HATCH\", \"CENTER_LINE\", 7.2, 4); "
      "p = addpoint(1, 2, \"line\"); addpoint(4, 2, \"OPEN\"); n = getlayer(o); debug(n); "
      "s = get_obj_line(o); debug(s); p = last_point(o); s = get_point_type(p); debug(s); "
      "set_height(o, -1.5); n = get_height(o); debug(n); n = is_clockwise(o); debug(n); }");
  EXPECT_EQ(out.errorText, "");
  // The height keeps its minus sign. The last value shows that two points, (1, 2) and (4, 2),
  // already count as clockwise, whereas a piece without points gives 0.
  EXPECT_EQ(out.Lines(), "n = 7|s = CENTER_LINE|s = OPEN|n = -1.5|n = 1");
  ASSERT_EQ(ObjectCount(), 1);
  ObjectClass* o = drawing->firstObject;
  EXPECT_EQ(o->kind, ObjectPoly);
  EXPECT_EQ(o->color.Name(""), "GREEN");
  EXPECT_EQ(o->pattern.name, "HATCH");
  EXPECT_EQ(o->lineWidth, 4);
  ASSERT_EQ(o->PointCount(), 2);
  EXPECT_EQ(o->firstPoint->x, 1);
  EXPECT_EQ(o->firstPoint->kind, PointLine);
  EXPECT_EQ(o->lastPoint->x, 4);
  EXPECT_EQ(o->lastPoint->kind, PointOpen);
}

TEST_F(MacroCases, NewObjectKindsAndDefaults) {
  // These must be set before the run, since newobject takes them for a piece given no layer or
  // width of its own. Values other than 0 and 1 make it visible that they were used.
  drawing->currentLayer = 2;
  drawing->currentLineWidth = 3;
  bt::Outcome out = Run(
      "main() { object o; object q; double n; string s; "
      "o = newobject(\"POLY\"); q = last_obj(); n = o == q; debug(n); n = getlayer(o); debug(n); "
      "o = newobject(\"circle\"); n = o == q; debug(n); "
      "o = newobject(\"text\", \"T\", 1, 2, 3, \"F\", \"RED\"); n = getlayer(o); debug(n); "
      "o = newobject(\"poly\", \"RED\", \"SOLID\", \"DASHED_LINE\", 3.9, 2); n = getlayer(o); debug(n); "
      "s = get_obj_line(o); debug(s); s = get_obj_pattern(o); debug(s); s = get_obj_color(o); debug(s); }");
  EXPECT_EQ(out.errorText, "");
  // The third value is 0 because the unknown kind "circle" gives an empty object, which differs
  // from q, and raises no error. The text without a layer argument gets the current layer 2, and
  // the second piece has its own 3.9 truncated to 3.
  EXPECT_EQ(out.Lines(), "n = 1|n = 2|n = 0|n = 2|n = 3|s = DASHED_LINE|s = SOLID|s = RED");
  ASSERT_EQ(ObjectCount(), 3);  // "circle" made nothing
  ObjectClass* o = drawing->firstObject;
  EXPECT_EQ(o->lineWidth, 3);
  EXPECT_EQ(o->cutRatio, 1);
  EXPECT_EQ(o->next->kind, ObjectText);
  EXPECT_EQ(o->next->font.name, "F");
  // A new piece starts without points; newobject adds none by itself.
  EXPECT_EQ(o->lastPoint, nullptr);
}

TEST_F(MacroCases, WalksKindsNamesLayersAndMarkers) {
  // marker_piece changes the piece it is given and returns that same piece, which still counts as
  // a poly; its bundle 2.7 is truncated to 2. Clearing the marker leaves the bundle at 2, and
  // set_marker with 0.5 sets it again, so that flag is tested against zero without truncation. In
  // the layer case the refused 24 leaves a new piece on layer 0, 23.9 becomes 23, -2 changes
  // nothing, -1 is accepted and 1e300 leaves the -1. The last case passes an object that was never
  // assigned, which is an error.
  const Case cases[] = {
      {"main() { object o; double n; o = first_obj(); if (o) debug(\"some\"); else debug(\"none\"); o = last_obj(); "
       "if (o) debug(\"some\"); else debug(\"none\"); }",
       "none = none|none = none", ""},
      {"main() { object o; object q; double n; o = newobject(\"poly\"); q = newobject(\"dim\"); "
       "o = first_obj(); n = is_poly(o); debug(n); o = next_obj(o); n = o == q; debug(n); "
       "o = next_obj(o); if (o) debug(\"some\"); else debug(\"none\"); }",
       "n = 1|n = 1|none = none", ""},
      {"main() { object o; object m; double n; o = newobject(\"poly\"); m = marker_piece(o, 2.7); "
       "n = m == o; debug(n); n = get_bundle(o); debug(n); n = is_marker(o); debug(n); n = is_poly(o); debug(n); "
       "set_marker(o, 0); n = is_marker(o); debug(n); n = get_bundle(o); debug(n); "
       "set_marker(o, 0.5); n = is_marker(o); debug(n); }",
       "n = 1|n = 2|n = 1|n = 1|n = 0|n = 2|n = 1", ""},
      // Layers outside -1..23 are ignored; numbers are truncated.
      {"main() { object o; double n; o = newobject(\"poly\", \"RED\", \"NONE\", \"SOLID_LINE\", 24); "
       "n = getlayer(o); debug(n); layer(o, 23.9); n = getlayer(o); debug(n); layer(o, -2); n = getlayer(o); debug(n); "
       "layer(o, -1); n = getlayer(o); debug(n); layer(o, 1e300); n = getlayer(o); debug(n); "
       "o = newobject(\"text\", \"t\", 0, 1, 1, \"F\", \"RED\", 0, 0, 99); n = getlayer(o); debug(n); }",
       "n = 0|n = 23|n = 23|n = -1|n = -1|n = 0", ""},
      {"main() { object o; string s; o = newobject(\"poly\"); name_object(o, \"Back\"); s = get_object_name(o); "
       "debug(s); }",
       "s = Back", ""},
      // Counter-clockwise, clockwise and a zero area.
      {"main() { object o; double n; o = newobject(\"poly\"); addpoint(0, 0, \"line\"); addpoint(1, 0, \"line\"); "
       "addpoint(1, 1, \"line\"); n = is_clockwise(o); debug(n); o = newobject(\"poly\"); addpoint(0, 0, \"line\"); "
       "addpoint(1, 1, \"line\"); addpoint(1, 0, \"line\"); n = is_clockwise(o); debug(n); "
       "o = newobject(\"poly\"); n = is_clockwise(o); debug(n); }",
       "n = 0|n = 1|n = 0", ""},
      {"main() { object o; o = marker_piece(o, 1); }", "",
       "Error on code: marker_piece(o,1)\nFunction expecting type"},
  };
  Check(cases);
}

TEST_F(MacroCases, FillPictureIsStored) {
  Run("main() { object o; o = newobject(\"poly\"); fill_picture(o, \"cloth.bmp\", 0, 2, -1, 1.5, -2); }");
  ASSERT_EQ(ObjectCount(), 1);
  const PictureObjectData& pic = drawing->firstObject->picture;
  EXPECT_EQ(pic.name, "cloth.bmp");
  EXPECT_EQ(pic.switch1, 0);
  // Switches are reduced to 0 or 1, so both 2 and -1 are stored as 1, while the two numbers after
  // them keep their value and sign.
  EXPECT_EQ(pic.switch2, 1);
  EXPECT_EQ(pic.switch3, 1);
  EXPECT_EQ(pic.number1, 1.5);
  EXPECT_EQ(pic.number2, -2);
}

TEST_F(MacroCases, AttributePairs) {
  // Line names are matched with their case: "dashed_line" is not recognised and turns the line
  // into SOLID_LINE instead of leaving it alone. Angles are brought into one turn, so 7 becomes 7
  // - 2 * pi = 0.716815 and -1 becomes 5.283185, but a negative height stays as given. Text, font
  // and symbol name can be set on a poly, and a symbol name needs no existing block. A pattern can
  // also be given as a number, which reads back as a name.
  const Case cases[] = {
      {"main() { object o; string s; o = newobject(\"poly\"); set_obj_line(o, \"DASHED_LINE\"); s = get_obj_line(o); "
       "debug(s); set_obj_line(o, \"dashed_line\"); s = get_obj_line(o); debug(s); }",
       "s = DASHED_LINE|s = SOLID_LINE", ""},
      {"main() { object o; double n; o = newobject(\"text\", \"x\"); set_angle(o, 7.0); n = get_angle(o); debug(n); "
       "set_angle(o, -1.0); n = get_angle(o); debug(n); set_height(o, -2); n = get_height(o); debug(n); "
       "set_width(o, 0.25); n = get_width(o); debug(n); }",
       "n = 0.716815|n = 5.283185|n = -2|n = 0.25", ""},
      {"main() { object o; string s; o = newobject(\"poly\"); set_text(o, \"label\"); s = get_text(o); debug(s); "
       "set_symbol_name(o, \"NoSuchBlock\"); s = get_symbol_name(o); debug(s); set_font(o, \"Serif\"); "
       "s = get_font(o); debug(s); }",
       "s = label|s = NoSuchBlock|s = Serif", ""},
      {"main() { object o; colortype c; patterntype f; string s; o = newobject(\"poly\", \"RED\"); "
       "set_obj_color(o, \"USELAYERCOLOR\"); c = get_obj_color(o); s = c; debug(s); set_obj_color(o, \"BLUE\"); "
       "c = get_obj_color(o); s = c; debug(s); set_obj_pattern(o, \"MYFILL\"); f = get_obj_pattern(o); s = f; debug(s); "
       "set_obj_pattern(o, 7); f = get_obj_pattern(o); s = f; debug(s); }",
       "s = USELAYERCOLOR|s = BLUE|s = MYFILL|s = HATCH", ""},
  };
  Check(cases);
  // The getters on a text keep it a text: nothing else changes.
  FreshDrawing();
  // The piece must be the only object here, because the checks below look at firstObject.
  Run("main() { object o; o = newobject(\"poly\", \"RED\"); set_text(o, \"x\"); }");
  EXPECT_EQ(drawing->firstObject->kind, ObjectPoly);
  EXPECT_EQ(drawing->firstObject->color.Name(""), "RED");
}

TEST_F(MacroCases, PointBuiltins) {
  // A point added as "NO_TYPE" becomes LINE, whereas insert_point makes a NO_TYPE point at (0, 0),
  // to be filled in by set_x and set_y. set_point_type ignores both "no_type" and an unknown name,
  // so the point stays OPEN without an error. An unknown notch name does end the run. The notch
  // direction is truncated before it is tested: 0.5 gives 0 and -1 gives 1. is_break truncates its
  // layer too, so 0.7 counts as layer 0. Removing the single point must empty both the first and
  // the last point of the piece.
  const Case cases[] = {
      {"main() { object o; point p; string s; double n; o = newobject(\"poly\"); p = addpoint(1, 2, \"NO_TYPE\"); "
       "s = get_point_type(p); debug(s); n = is_line(p); debug(n); n = pointx(p); debug(n); n = pointy(p); debug(n); }",
       "s = LINE|n = 1|n = 1|n = 2", ""},
      {"main() { object o; object q; point p; double n; o = newobject(\"poly\"); q = newobject(\"poly\"); "
       "p = addpoint(5, 6, \"Xarc_Start\", o); n = is_xarc(p); debug(n); p = first_point(q); if (p) debug(\"some\"); else debug(\"none\"); "
       "p = last_point(o); n = pointy(p); debug(n); }",
       "n = 1|none = none|n = 6", ""},
      // Walks: next stops at the end, prev wraps; a point of another object gives empty.
      {"main() { object o; object q; point a; point b; point c; point x; point p; double n; "
       "o = newobject(\"poly\"); a = addpoint(0, 0, \"line\"); b = addpoint(1, 0, \"line\"); c = addpoint(2, 0, \"line\"); "
       "q = newobject(\"poly\"); x = addpoint(9, 9, \"line\"); "
       "p = next_point(o, c); if (p) debug(\"some\"); else debug(\"none\"); p = prev_point(o, a); n = p == c; debug(n); "
       "p = next_point(o, a); n = p == b; debug(n); p = next_point(o, x); if (p) debug(\"some\"); else debug(\"none\"); "
       "p = prev_point(o, x); if (p) debug(\"some\"); else debug(\"none\"); }",
       "none = none|n = 1|n = 1|none = none|none = none", ""},
      // insert_point: before the first point, appended for an empty point value or a point of another object.
      {"main() { object o; object q; point a; point p; point e; point x; double n; string s; "
       "o = newobject(\"poly\"); a = addpoint(3, 4, \"line\"); p = insert_point(o, a); n = pointx(p); debug(n); "
       "s = get_point_type(p); debug(s); p = first_point(o); n = pointx(p); debug(n); p = insert_point(o, e); set_x(p, 7); "
       "p = last_point(o); n = pointx(p); debug(n); q = newobject(\"poly\"); x = addpoint(9, 9, \"line\"); "
       "p = insert_point(o, x); set_y(p, 8); p = last_point(o); n = pointy(p); debug(n); }",
       "n = 0|s = NO_TYPE|n = 0|n = 7|n = 8", ""},
      {"main() { object o; point p; string s; double n; o = newobject(\"poly\"); p = addpoint(0, 0, \"open\"); "
       "set_point_type(p, \"no_type\"); s = get_point_type(p); debug(s); set_point_type(p, \"junk\"); "
       "s = get_point_type(p); debug(s); set_point_type(p, \"xarc_corner\"); s = get_point_type(p); debug(s); "
       "set_line(p); s = get_point_type(p); debug(s); set_open(p); s = get_point_type(p); debug(s); "
       "set_xarc(p); s = get_point_type(p); debug(s); set_corner(p); n = is_corner(p); debug(n); "
       "n = is_open(p); debug(n); }",
       "s = OPEN|s = OPEN|s = XARC_CORNER|s = LINE|s = OPEN|s = XARC_START|n = 1|n = 0", ""},
      {"main() { object o; point p; string s; o = newobject(\"poly\"); p = addpoint(0, 0, \"line\"); "
       "name_point(p, \"A1\"); s = get_point_name(p); debug(s); }",
       "s = A1", ""},
      // Notches: name in any case; a corner keeps notch 0 but takes the direction.
      {"main() { object o; point p; string s; double n; o = newobject(\"poly\"); p = addpoint(0, 0, \"line\"); "
       "notch_type(p, \"dbl_notch\", 1); s = get_notch_type(p); debug(s); n = get_notch_dir(p); debug(n); "
       "notch_type(p, \"BTN\", 0.5); s = get_notch_type(p); debug(s); n = get_notch_dir(p); debug(n); "
       "set_corner(p); notch_type(p, \"TAB\", -1); s = get_notch_type(p); debug(s); n = get_notch_dir(p); debug(n); }",
       "s = DBL_NOTCH|n = 1|s = BTN|n = 0|s = NONE|n = 1", ""},
      {"main() { object o; point p; o = newobject(\"poly\"); p = addpoint(0, 0, \"line\"); notch_type(p, \"V\", 1); }",
       "", "Error on code: notch_type(p,\"V\",1)\nUnknown notch type"},
      // A point without arrow: a break at layer 0 only.
      {"main() { object o; point p; double n; o = newobject(\"poly\"); p = addpoint(0, 0, \"line\"); "
       "n = is_break(p, 0.7); debug(n); n = is_break(p, 3); debug(n); n = is_break(p, -1); debug(n); }",
       "n = 1|n = 0|n = 0", ""},
      {"main() { object o; point p; double n; o = newobject(\"poly\"); p = addpoint(0, 0, \"line\"); "
       "remove_point(o, p); p = first_point(o); if (p) debug(\"some\"); else debug(\"none\"); p = last_point(o); "
       "if (p) debug(\"some\"); else debug(\"none\"); }",
       "none = none|none = none", ""},
  };
  Check(cases);
}

// The point is appended before its kind is looked up, so the error ends the run but does not take
// the point back.
TEST_F(MacroCases, AddPointWithUnknownKindKeepsThePoint) {
  bt::Outcome out = Run("main() { object o; o = newobject(\"poly\"); addpoint(3, 4, \"ARC\"); }");
  EXPECT_EQ(out.errorText, "Error on code: addpoint(3,4,\"ARC\")\nUnknown Type");
  ASSERT_EQ(ObjectCount(), 1);
  ASSERT_EQ(drawing->firstObject->PointCount(), 1);
  // The kind stays PointNone, unlike with the known name "NO_TYPE", which addpoint turns into
  // LINE.
  EXPECT_EQ(drawing->firstObject->firstPoint->kind, PointNone);
  EXPECT_EQ(drawing->firstObject->firstPoint->x, 3);
}

// Creates a piece, adds a point and changes two attributes, so that each of these ways of editing
// is covered by the two checks. A built-in that recorded an undo step or marked the drawing as
// changed would fail here.
TEST_F(MacroCases, BuiltinsChangeNoUndoNorChangedFlag) {
  Run("main() { object o; o = newobject(\"poly\"); addpoint(0, 0, \"line\"); layer(o, 3); set_text(o, \"x\"); }");
  EXPECT_EQ(drawing->changed, 0);
  EXPECT_EQ(UndoData().Pending(), nullptr);
}

}  // namespace
