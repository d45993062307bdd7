// The DXF-library reading path, run through the real program on DXF fixtures written here.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "convtest.h"
#include "foundation/yaml.h"

using namespace convtest;

namespace {

// Runs from (1,2) to (3,4), so each coordinate has its own value and a swapped axis or end point
// shows up in the output. It has no group 62, which is why its colour reads as 256, BYLAYER.
const Entity kLine12_34 = {{0, "LINE"}, {8, "0"}, {10, "1"}, {20, "2"}, {11, "3"}, {21, "4"}};

// std::to_string writes six decimals, so 1 goes into the file as "1.000000"; the reader parses it
// back to a number and the scripts still print plain 1.
Entity Line(double x1, double y1, double x2, double y2) {
  return {{0, "LINE"}, {8, "0"}, {10, std::to_string(x1)}, {20, std::to_string(y1)},
          {11, std::to_string(x2)}, {21, std::to_string(y2)}};
}

// The YAML document's text from "Objects:" up to "Layers:".
std::string ObjectsPart(const std::string& yaml) {
  // The search text needs its final s and colon: each object has a "Layer:" line of its own, and
  // only "Layers:" marks the end of the object list.
  auto a = yaml.find("Objects:");
  auto b = yaml.find("Layers:");
  // When a marker is missing the whole document is returned behind a note, so the failing
  // comparison prints what was really written instead of an empty text.
  if (a == std::string::npos || b == std::string::npos) return "<no objects part>\n" + yaml;
  // Relies on the objects standing before the layers; the other way round b - a would wrap to a
  // huge count and the cut would run to the end of the text.
  return yaml.substr(a, b - a);
}

// A script that reports every value its readers give.
const char* kReportScript = R"JS(
function p() { print(Array.prototype.join.call(arguments, " ")); }
function dime_entity_line(e) { p("line", dime_line_get_x(e,0), dime_line_get_y(e,0), dime_line_get_x(e,1), dime_line_get_y(e,1), "color", dime_get_color(e)); }
function dime_entity_circle(e) { p("circle", dime_circle_get_x(e), dime_circle_get_y(e), dime_circle_get_radius(e), "color", dime_get_color(e)); }
function dime_entity_arc(e) { p("arc", dime_arc_get_center_x(e), dime_arc_get_center_y(e), dime_arc_get_radius(e), dime_arc_get_start_angle(e), dime_arc_get_end_angle(e)); }
function dime_entity_text(e) {
  p("text", String(dime_text_get_words(e)), dime_text_get_x(e), dime_text_get_y(e), dime_text_get_height(e),
    dime_text_get_width(e).toFixed(4), dime_text_get_angle(e), "color", dime_get_color(e));
}
function dime_entity_polyline(e) {
  var n = dime_poly_get_point_count(e), s = [];
  for (var i = 0; i < n; i++) s.push(dime_poly_get_point_x(e, i) + "," + dime_poly_get_point_y(e, i));
  p("polyline", n, s.join(" "));
}
function dime_entity_lwpolyline(e) { p("lwpolyline color", dime_get_color(e)); }
function dime_entity_spline(e) {
  var k = [], c = [], w = [];
  for (var i = 0; i < dime_spline_get_number_of_knots(e); i++) k.push(dime_spline_get_knot_value(e, i));
  for (var i = 0; i < dime_spline_get_number_of_controls(e); i++) c.push(dime_spline_get_control_x(e, i) + "," + dime_spline_get_control_y(e, i));
  for (var i = 0; i < dime_spline_get_number_of_weights(e); i++) w.push(dime_spline_get_weight(e, i));
  p("spline flags", dime_spline_is_closed(e), dime_spline_is_periodic(e), dime_spline_is_rational(e), dime_spline_is_planar(e), dime_spline_is_linear(e));
  p("spline degree", dime_spline_get_degrees(e), "knots", k.join(" "), "controls", c.join(" "));
  p("spline weights", dime_spline_has_weight(e), w.join(" "), "tolerances", dime_spline_get_knot_tolerance(e),
    dime_spline_get_control_tolerance(e), dime_spline_get_fit_tolerance(e));
}
function dime_entity_block(e) {}
function dime_entity_endblk(e) {}
function done() { p("done", dime_get_group_id(), dime_get_group_id(), dime_get_group_id(), dxf_scale(), JSON.stringify(get_file_json())); }
)JS";

}  // namespace

// One run covers the readers for lines, circles, arcs, texts, polylines and splines. The script
// prints each value and the whole output is compared, so the order of the calls is checked
// together with the values.
TEST(DimeReading, EveryReaderOnEveryKind) {
  TempDir dir;
  // The base point is 0,0,0, so an insert's own point is the full shift of the block's entities. A
  // line and an arc are enough to show a placement: the line shows shift, scale and turn, the arc
  // shows radius and angles.
  std::vector<Entity> blocks = {
      {{0, "BLOCK"}, {8, "0"}, {2, "B1"}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}},
      Line(0, 0, 1, 0),
      {{0, "ARC"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "1"}, {50, "0"}, {51, "90"}},
      {{0, "ENDBLK"}, {8, "0"}},
  };
  // The spline flags in group 70 are bits: 9 is 1 + 8, closed and planar; 24 is 8 + 16, planar and
  // linear. The first spline gives two tolerances (42 and 43) and no weights, the second gives
  // weights (41) and no tolerances, so both the read values and the defaults are seen.
  std::vector<Entity> entities = {
      kLine12_34,
      {{0, "CIRCLE"}, {8, "0"}, {62, "3"}, {10, "5"}, {20, "6"}, {40, "2.5"}},
      {{0, "ARC"}, {8, "0"}, {10, "1"}, {20, "1"}, {40, "0.5"}, {50, "0"}, {51, "90"}},
      {{0, "TEXT"}, {8, "0"}, {62, "5"}, {10, "1"}, {20, "2"}, {40, "2.5"}, {50, "90"}, {1, "Abcd"}},
      {{0, "TEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "2.5"}, {41, "0.5"}, {1, "Abcd"}},
      {{0, "TEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "1"}},
      {{0, "POLYLINE"}, {8, "0"}, {66, "1"}, {70, "1"}},
      {{0, "VERTEX"}, {8, "0"}, {10, "1"}, {20, "1"}},
      {{0, "VERTEX"}, {8, "0"}, {10, "2"}, {20, "1"}},
      {{0, "VERTEX"}, {8, "0"}, {10, "2"}, {20, "3"}},
      {{0, "SEQEND"}, {8, "0"}},
      {{0, "SPLINE"}, {8, "0"}, {70, "9"}, {71, "3"}, {72, "8"}, {73, "4"}, {74, "0"}, {42, "1e-10"}, {43, "1e-09"},
       {40, "0"}, {40, "0"}, {40, "0"}, {40, "0"}, {40, "1"}, {40, "1"}, {40, "1"}, {40, "1"},
       {10, "0"}, {20, "0"}, {30, "0"}, {10, "1"}, {20, "2"}, {30, "0"}, {10, "2"}, {20, "2"}, {30, "0"}, {10, "3"}, {20, "0"}, {30, "0"}},
      {{0, "SPLINE"}, {8, "0"}, {70, "24"}, {71, "1"}, {72, "4"}, {73, "2"}, {74, "0"},
       {40, "0"}, {40, "0"}, {40, "1"}, {40, "1"}, {10, "0"}, {20, "0"}, {30, "0"}, {41, "2"}, {10, "1"}, {20, "1"}, {30, "0"}, {41, "1"}},
      {{0, "LWPOLYLINE"}, {8, "0"}, {62, "7"}, {90, "2"}, {70, "0"}, {10, "0"}, {20, "0"}, {10, "1"}, {20, "1"}},
      // Inserts: plain; moved, scaled by 2 and turned by 90 degrees; mirrored in x.
      {{0, "INSERT"}, {8, "0"}, {2, "B1"}, {10, "10"}, {20, "0"}},
      {{0, "INSERT"}, {8, "0"}, {2, "B1"}, {10, "0"}, {20, "10"}, {41, "2"}, {42, "2"}, {50, "90"}},
      {{0, "INSERT"}, {8, "0"}, {2, "B1"}, {10, "0"}, {20, "0"}, {41, "-1"}},
  };
  // The scale of 0.5 reaches the script only through dxf_scale(), printed in the last line. The
  // coordinates are handed over as they stand in the file: the first line stays 1 2 3 4.
  RunResult r = ReadDxf(dir, Dxf(entities, blocks), kReportScript, {"-s", "0.5"});
  EXPECT_EQ(r.code, 0) << r.err;
  // The block's own line and arc come first, then the entities in file order. Text widths are
  // worked out: "Abcd" at height 2.5 gives 8.2, the width factor 0.5 halves it to 4.1, and a text
  // without words gives null and 0. Text angles arrive in radians, arc angles in degrees.
  // Tolerances show single-precision digits. In the second insert (1,0) becomes (2,0) by scale,
  // (0,2) by the turn and (0,12) by the shift. The mirrored arc swaps its ends, so 0 to 90 becomes
  // 90 to 180.
  EXPECT_EQ(r.out, Framed("line 0 0 1 0 color 256\n"
                          "arc 0 0 1 0 90\n"
                          "line 1 2 3 4 color 256\n"
                          "circle 5 6 2.5 color 3\n"
                          "arc 1 1 0.5 0 90\n"
                          "text Abcd 1 2 2.5 8.2000 1.5707963267948966 color 5\n"
                          "text Abcd 0 0 2.5 4.1000 0 color 256\n"
                          "text null 0 0 1 0.0000 0 color 256\n"
                          "polyline 3 1,1 2,1 2,3\n"
                          "spline flags 1 0 0 1 0\n"
                          "spline degree 3 knots 0 0 0 0 1 1 1 1 controls 0,0 1,2 2,2 3,0\n"
                          "spline weights 0 1 1 1 1 tolerances 1.000000013351432e-10 9.999999717180685e-10 1.0000000116860974e-7\n"
                          "spline flags 0 0 0 1 1\n"
                          "spline degree 1 knots 0 0 1 1 controls 0,0 1,1\n"
                          "spline weights 1 2 1 tolerances 1.0000000116860974e-7 1.0000000116860974e-7 1.0000000116860974e-7\n"
                          "lwpolyline color 7\n"
                          // The block's entities placed by each insert.
                          "line 10 0 11 0 color 256\n"
                          "arc 10 0 1 0 90\n"
                          "line 0 10 0 12 color 256\n"
                          "arc 0 10 2 90 180\n"
                          "line 0 0 -1 0 color 256\n"
                          "arc 0 0 1 90 180\n"
                          "done 0 1 2 0.5 \"\"\n",
                          "0.5"));
  EXPECT_EQ(r.err, "");
}

// Here the script writes instead of reporting: one line entity leads to five objects and several
// layer settings. The object part is compared as exact text, while the layers are read back as
// nodes and checked field by field.
TEST(DimeReading, BuildsTheDrawingDocument) {
  TempDir dir;
  // The values are picked to be changed on the way in. Fractions given for whole numbers lose
  // their decimals towards zero, so layer 2.7 becomes 2 and width -2.7 becomes -2. Notch direction
  // 5 is stored as 1. The arrow gets layer 5 twice, and the later breakpoint (3,3) takes the place
  // of (1,1). The group id is the run's first, 0, plus 3.
  const char* script = R"JS(
function dime_entity_line(e) {
  var o = object_new("Poly");
  object_color(o, 1);
  object_group(o, dime_get_group_id() + 3);
  object_set_layer(o, 2.7);
  object_set_line_style(o, 3);
  object_set_pattern(o, 4);
  object_set_line_width(o, -2.7);
  var p = object_add_point(o, dime_line_get_x(e, 0), dime_line_get_y(e, 0), "OPEN");
  point_set_name(p, "start");
  point_set_notch_type(p, "TAB");
  point_set_notch_direction(p, 5);
  var a = add_arrow(p, 0.5, -1, "grade");
  add_breakpoint(add_breakpoint(add_breakpoint(a, 1, 1, 5), 2, 2, 2), 3, 3, 5);
  object_add_point(o, 12.3456789, dime_line_get_y(e, 1), "insertion");
  var t = object_new("text");
  object_words(t, "Hello");
  object_size(t, 0.25);
  object_angle(t, 1.5);
  object_color(t, 256);
  object_add_point(t, 0, 0, "corner");
  object_new("dim");
  object_new("marker");
  object_new("insertion");
  set_layer_color(2, 255);
  set_layer_color(3, -255);
  set_layer_color(4, 16777216);
  set_layer_name(23, "Last");
  set_layer_visible(5, 7);
  set_layer_cut_ratio(6, 3.9);
}
)JS";
  // The script prints nothing, so an empty frame also proves that no call was refused with an
  // error.
  RunResult r = ReadDxf(dir, Dxf({kLine12_34}), script);
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_EQ(r.out, Framed(""));
  std::string yaml = ReadFile(dir / "out.yaml");
  // Colour of an object that never had object_color called. It bears the same name as the BYLAYER
  // colour below, and only the useLayer flag, 0 here and 1 there, tells them apart.
  const std::string color0 =
      "    red: 0\n    blue: 0\n    green: 0\n    name: USELAYERCOLOR\n    useLayer: 0\n";
  // object_color with 256 (BYLAYER): the use-layer colour.
  const std::string byLayer =
      "    red: 0\n    blue: 0\n    green: 0\n    name: USELAYERCOLOR\n    useLayer: 1\n";
  // Coordinates are written with six significant digits, so 12.3456789 becomes 12.3457. The
  // script's type names are not the document's: "marker" is written as Poly with an empty pattern,
  // "insertion" as Symbol, and the insertion point on the poly as Closed. The type names are
  // accepted in either case, as "Poly" and "OPEN" show.
  EXPECT_EQ(ObjectsPart(yaml),
            "Objects: \n"
            "- Name: \"\"\n  Layer: 2\n  Color: \n    red: 255\n    blue: 0\n    green: 0\n    name: LIGHTRED\n"
            "    useLayer: 0\n  GroupId: 3\n  Type: Poly\n  Pattern: 4\n  LineWidth: -2\n  LineStyle: DASHED_LINE\n"
            "  Points: \n"
            "  - Name: start\n    X: 1\n    Y: 2\n    NotchDir: 1\n    Notch: 3\n    Arrow: \n"
            "    - Layer: 0\n      X: 0.5\n      Y: -1\n"
            "    - Layer: 2\n      X: 2\n      Y: 2\n"
            "    - Layer: 5\n      X: 3\n      Y: 3\n"
            "    PointType: Open\n"
            "  - Name: \"\"\n    X: 12.3457\n    Y: 4\n    NotchDir: 0\n    Notch: 0\n    PointType: Closed\n"
            "- Name: \"\"\n  Layer: 0\n  Color: \n" + byLayer +
            "  Type: Text\n  Size: 0.25\n  Angle: 1.5\n  Text: Hello\n  Font: Sartova\n  Points: \n"
            "  - Name: \"\"\n    X: 0\n    Y: 0\n    NotchDir: 0\n    Notch: 0\n    PointType: Corner\n"
            "- Name: \"\"\n  Layer: 0\n  Color: \n" + color0 + "  Type: Dim\n  DimType: A\n  Points: \n"
            "- Name: \"\"\n  Layer: 0\n  Color: \n" + color0 +
            "  Type: Poly\n  Pattern: \n  LineWidth: 1\n  LineStyle: SOLID_LINE\n  Points: \n"
            "- Name: \"\"\n  Layer: 0\n  Color: \n" + color0 + "  Type: Symbol\n  Points: \n");
  // rfind with position 0 tests the start of the text only, so this holds just when the document
  // begins with the Symbols list.
  EXPECT_TRUE(yaml.rfind("Symbols: \n", 0) == 0) << yaml.substr(0, 40);

  // The layers, read back through the foundation's YAML reader.
  Yaml doc(AnsiString(yaml.c_str()));
  pYamlNode layers = doc.Root()->Child("Layers");
  // An assertion that ends the test, because the checks below index up to layer 23. All 24 layers
  // are written although the script touched only some of them.
  ASSERT_EQ(layers->ItemCount(), 24);
  auto field = [&](int layer, const char* key) { return layers->Item(layer)->Child(key)->Text().str(); };
  auto color = [&](int layer, const char* key) { return layers->Item(layer)->Child("color")->Child(key)->Text().str(); };
  // Layers 0, 1, 14 and 15 are not touched by the script, so these lines pin the colours a new
  // document starts with.
  EXPECT_EQ(color(0, "useLayer"), "1");
  EXPECT_EQ(color(1, "name"), "GREEN");
  EXPECT_EQ(color(1, "green"), "192");
  EXPECT_EQ(color(14, "name"), "WHITE");
  EXPECT_EQ(color(15, "name"), "BLUE");
  // Two fields are joined to compare both at once: red "255" and useLayer "0" read "2550". A
  // packed colour holds red in its lowest byte, so 255 is pure red.
  EXPECT_EQ(color(2, "red") + color(2, "useLayer"), "2550");
  // A negative number sets the use-layer flag and its magnitude still gives the colour: -255 is
  // red 255 with the flag on.
  EXPECT_EQ(color(3, "red") + color(3, "useLayer"), "2551");
  // 16777216 is 2 to the 24th, one more than three colour bytes can hold. The colour bytes are all
  // zero and the flag is on.
  EXPECT_EQ(color(4, "red") + color(4, "useLayer"), "01");
  // 23 is the highest layer number that is accepted; its neighbour 22 keeps its default name, so
  // the change hit one layer only.
  EXPECT_EQ(field(23, "name"), "Last");
  EXPECT_EQ(field(22, "name"), "Layer22");
  // The visible value is kept as the number given and not reduced to 0 or 1.
  EXPECT_EQ(field(5, "layerOn"), "7");
  EXPECT_EQ(field(6, "cutratio"), "3");
}

// Every refusal of the bridge, with its exact text, run inside one script.
TEST(DimeReading, ArgumentChecks) {
  TempDir dir;
  // t() catches each error and prints it, so a refusal doesn't end the script and the next check
  // still runs. The globals keep an entity and an object beyond the call that got them, and done()
  // uses them to show which handles outlive it: those of document objects do, those of entities
  // don't.
  const char* script = R"JS(
function t(label, f) {
  try { print(label + " -> " + f()); } catch (err) { print(label + " !! " + err); }
}
var kept, keptArrow, keptObject;
function dime_entity_line(e) {
  var o = object_new("poly"), p = object_add_point(o, 0, 0, "open"), a = add_arrow(p, 0, 0, "A");
  kept = e; keptObject = o;
  t("count few", function () { return object_words(o); });
  t("count many", function () { return object_words(o, "a", "b"); });
  t("count none", function () { return dime_get_group_id(1); });
  t("count scale", function () { return dxf_scale(1); });
  t("string", function () { return object_words(o, 5); });
  t("int", function () { return object_set_layer(o, "5"); });
  t("float", function () { return object_angle(o, "x"); });
  t("object from point", function () { return object_words(p, "a"); });
  t("object from number", function () { return object_words(5, "a"); });
  t("object from null", function () { return object_words(null, "a"); });
  t("first failing", function () { return object_words(5, 5); });
  t("point", function () { return point_set_name(o, "a"); });
  t("arrow", function () { return add_breakpoint(p, 1, 2, 3); });
  t("entity", function () { return dime_get_color(o); });
  t("text", function () { return dime_text_get_x(e); });
  t("arc", function () { return dime_arc_get_radius(e); });
  t("spline", function () { return dime_spline_get_degrees(e); });
  t("poly", function () { return dime_poly_get_point_count(e); });
  t("circle", function () { return dime_circle_get_x(e); });
  t("line", function () { return dime_line_get_x(e, 1); });
  t("same entity", function () { return _get_entity() === e; });
  t("index 2", function () { return dime_line_get_x(e, 2); });
  t("index -1", function () { return dime_line_get_y(e, -1); });
  t("index 1.9", function () { return dime_line_get_y(e, 1.9); });
  t("object type", function () { return object_new("POLYLINE"); });
  t("object type blank", function () { return object_new(" POLY"); });
  t("point type", function () { return object_add_point(o, 1, 2, "line"); });
  t("notch type", function () { return point_set_notch_type(p, "slot"); });
  t("break layer 24", function () { return add_breakpoint(a, 1, 1, 24); });
  t("break layer -1", function () { return add_breakpoint(a, 1, 1, -1); });
  t("break chained", function () { return add_breakpoint(a, 1, 1, 23) === a; });
  t("layer 24", function () { return set_layer_name(24, "x"); });
  t("layer -1", function () { return set_layer_color(-1, 0); });
  t("no check", function () { return pause(1, 2) + " " + JSON.stringify(get_file_json(3)); });
  t("int truncates", function () { object_set_layer(o, -2.7); return "ok"; });
  keptArrow = a;
  t("arrow replaced", function () { add_arrow(p, 1, 1, "B"); return add_breakpoint(a, 1, 1, 1); });
}
function done() {
  t("entity after its call", function () { return dime_line_get_x(kept, 0); });
  t("entity handle after its call", function () { return dime_get_color(kept); });
  t("current entity after the walk", function () { return dime_get_color(_get_entity()); });
  t("object stays", function () { object_words(keptObject, "still"); return "ok"; });
}
)JS";
  // Exit code 0 although most calls are refused: an error that the script catches itself does not
  // fail the run.
  RunResult r = ReadDxf(dir, Dxf({kLine12_34}), script);
  EXPECT_EQ(r.code, 0) << r.err;
  // One line per t() call, in the order of the script. With two bad arguments the first one is
  // reported. The type check comes before the range check, and an index is truncated before its
  // range is tested, so 1.9 reads end point 1 and gives 4. pause and get_file_json take any number
  // of arguments. A second add_arrow on a point makes the handle of the first arrow invalid.
  EXPECT_EQ(r.out, Framed("count few !! RangeError: expected 2 parameters in object_words\n"
                          "count many !! RangeError: expected 2 parameters in object_words\n"
                          "count none !! RangeError: expected 0 parameters in dime_get_group_id\n"
                          "count scale !! RangeError: expected 0 parameters in dxf_scale\n"
                          "string !! TypeError: object_words param 1 should be a string\n"
                          "int !! TypeError: object_set_layer param 1 should be a int\n"
                          "float !! TypeError: object_angle param 1 should be a float\n"
                          "object from point !! TypeError: object_words param 0 should be an object\n"
                          "object from number !! TypeError: object_words param 0 should be an object\n"
                          "object from null !! TypeError: object_words param 0 should be an object\n"
                          "first failing !! TypeError: object_words param 0 should be an object\n"
                          "point !! TypeError: point_set_name param 0 should be a point\n"
                          "arrow !! TypeError: add_breakpoint param 0 should be an arrow\n"
                          "entity !! TypeError: dime_get_color param 0 should be an entity\n"
                          "text !! TypeError: dime_text_get_x param 0 should be a text\n"
                          "arc !! TypeError: dime_arc_get_radius param 0 should be an arc\n"
                          "spline !! TypeError: dime_spline_get_degrees param 0 should be a spline\n"
                          "poly !! TypeError: dime_poly_get_point_count param 0 should be a poly\n"
                          "circle !! TypeError: dime_circle_get_x param 0 should be a circle\n"
                          "line -> 3\n"
                          "same entity -> true\n"
                          "index 2 !! TypeError: Out of range\n"
                          "index -1 !! TypeError: Out of range\n"
                          "index 1.9 -> 4\n"
                          "object type !! TypeError: Object type must be text, dim, marker, poly or insertion\n"
                          "object type blank !! TypeError: Object type must be text, dim, marker, poly or insertion\n"
                          "point type !! TypeError: Point type must be open, closed, xarc, corner or insertion\n"
                          "notch type !! TypeError: Notchtype muse be none, notch, double_notch, tab, double_tab or button\n"
                          "break layer 24 !! TypeError: Layer out of range\n"
                          "break layer -1 !! TypeError: Layer out of range\n"
                          "break chained -> true\n"
                          "layer 24 !! TypeError: Layer out of range\n"
                          "layer -1 !! TypeError: Layer out of range\n"
                          "no check -> undefined \"\"\n"
                          "int truncates -> ok\n"
                          "arrow replaced !! TypeError: add_breakpoint param 0 should be an arrow\n"
                          "entity after its call !! TypeError: dime_line_get_x param 0 should be a line\n"
                          "entity handle after its call !! TypeError: dime_get_color param 0 should be an entity\n"
                          "current entity after the walk !! TypeError: dime_get_color param 0 should be an entity\n"
                          "object stays -> ok\n"));
  // Refused calls changed nothing; the object's layer is the truncated -2.7 and its text set in done.
  std::string yaml = ObjectsPart(ReadFile(dir / "out.yaml"));
  EXPECT_NE(yaml.find("  Layer: -2\n"), std::string::npos) << yaml;
  EXPECT_EQ(yaml.find("  Text:"), std::string::npos) << yaml;  // a poly writes no text
  // Only the second arrow, at (1,1), is left. PointType must follow it directly, so the layer 23
  // breakpoint added to the first arrow has gone with that arrow.
  EXPECT_NE(yaml.find("    Arrow: \n    - Layer: 0\n      X: 1\n      Y: 1\n    PointType"), std::string::npos) << yaml;
}

// The function to call is found by name, dime_entity_ plus the entity's kind in lower case. Both
// halves of the test count calls: first for kinds without a function, then for the contents of
// blocks.
TEST(DimeReading, DispatchByEntityName) {
  TempDir dir;
  // Only lines have a function; deleted entities do not exist for the walk.
  const char* script =
      "var n = 0;\n"
      "function dime_entity_line(e) { n++; print('line ' + n + ' ' + dime_line_get_x(e, 0)); }\n";
  // Lines alternate with kinds that have no function, so the output shows that the walk goes on
  // after each missing one.
  std::vector<Entity> entities = {Line(1, 0, 0, 0), {{0, "CIRCLE"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "1"}},
                                  Line(2, 0, 0, 0), {{0, "ARC"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "1"}}};
  RunResult r = ReadDxf(dir, Dxf(entities), script);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, Framed("line 1 1\nMissing Entity dime_entity_circle\nline 2 2\nMissing Entity dime_entity_arc\n"));

  // A block of two lines inserted three times: two calls from the block, two per insert.
  std::vector<Entity> blocks = {{{0, "BLOCK"}, {8, "0"}, {2, "B"}, {70, "0"}, {10, "0"}, {20, "0"}},
                                Line(0, 0, 1, 0), Line(0, 0, 0, 1), {{0, "ENDBLK"}, {8, "0"}}};
  // The inserts differ only in x (0, 1, 2); the count of calls is what matters here, not the
  // positions.
  std::vector<Entity> inserts;
  for (int i = 0; i < 3; ++i) inserts.push_back({{0, "INSERT"}, {8, "0"}, {2, "B"}, {10, std::to_string(i)}, {20, "0"}});
  // The counters live in script globals, which last for the whole run, so done() can print the
  // totals after the walk.
  const char* counting =
      "var n = 0, other = {};\n"
      "function dime_entity_line(e) { n++; }\n"
      "function dime_entity_block(e) { other.block = (other.block || 0) + 1; }\n"
      "function dime_entity_endblk(e) { other.endblk = (other.endblk || 0) + 1; }\n"
      "function dime_entity_insert(e) { other.insert = 1; }\n"
      "function done() { print(n + ' ' + JSON.stringify(other)); }\n";
  r = ReadDxf(dir, Dxf(inserts, blocks), counting);
  // 8 lines are 2 from the block itself plus 3 times 2 from the inserts. Block and endblk come to
  // 4 in the same way, 1 + 3. There is no insert entry: an insert is replaced by its contents and
  // dime_entity_insert isn't called for it.
  EXPECT_EQ(r.out, Framed("8 {\"block\":4,\"endblk\":4}\n"));
}

// Goes through the failures in the order a run can meet them in the script and then in the DXF
// file. Each step checks the exit code, the printed text or the state of out.yaml, and the steps
// share one folder, so a file left by one step is there for the next.
TEST(DimeReading, ScriptErrorsAndFailures) {
  TempDir dir;
  // Four lines although the third one fails: if the walk went on, n would reach 4 and done() would
  // print that.
  std::string dxf = Dxf({Line(1, 0, 0, 0), Line(2, 0, 0, 0), Line(3, 0, 0, 0), Line(4, 0, 0, 0)});

  // A per-entity function that throws on the third entity: the walk ends, done() is called,
  // the run fails and an earlier document stays as it was.
  dir.Write("out.yaml", "earlier\n");
  RunResult r = ReadDxf(dir, dxf,
                        "var n = 0;\n"
                        "function dime_entity_line(e) { if (++n == 3) throw new Error('third'); object_new('poly'); }\n"
                        "function done() { print('done ' + n); }\n");
  EXPECT_EQ(r.code, 1);
  // The first "Error: " is the converter's, the second belongs to the script's Error object turned
  // into text.
  EXPECT_EQ(r.out, Framed("Error: Error: third\ndone 3\n"));
  EXPECT_EQ(ReadFile(dir / "out.yaml"), "earlier\n");

  // A script that does not compile: nothing converted, no output file.
  std::filesystem::remove(dir / "out.yaml");
  r = ReadDxf(dir, dxf, "function dime_entity_line(e) {\n");
  EXPECT_EQ(r.code, 1);
  // Only the beginning is compared, because the rest of the message is the script engine's own
  // wording.
  EXPECT_EQ(r.out.rfind(Echo("script.js", "out.yaml", "fixture.dxf") + "Syntax error: SyntaxError: ", 0), 0u) << r.out;
  EXPECT_FALSE(std::filesystem::exists(dir / "out.yaml"));

  // A script that fails while it runs its top level: the same road, done() still asked for.
  r = ReadDxf(dir, dxf, "function done() { print('done'); }\nundefinedFunction();\n");
  EXPECT_EQ(r.code, 1);
  // A failure at the top level is printed with the same "Syntax error" label as one in compiling.
  // The difference is that the script's functions exist by then, so done() can be called.
  EXPECT_EQ(r.out, Framed("Syntax error: ReferenceError: identifier 'undefinedFunction' undefined\ndone\n"));

  // done() that fails: the run fails and writes nothing; a done that is no function.
  dir.Write("out.yaml", "earlier\n");
  r = ReadDxf(dir, Dxf({}), "function dime_entity_line(e) {}\nfunction done() { null.x; }\n");
  EXPECT_EQ(r.code, 1);
  // Framed("") without its last character is the echo alone. The error text follows there, and its
  // ending is left open because it is the engine's wording.
  EXPECT_EQ(r.out.rfind(Framed("").substr(0, Framed("").size() - 1) + "Error: TypeError: ", 0), 0u) << r.out;
  EXPECT_EQ(ReadFile(dir / "out.yaml"), "earlier\n");
  // A done that is a number counts as no done at all: it is neither called nor reported, and the
  // run succeeds.
  r = ReadDxf(dir, Dxf({}), "function dime_entity_line(e) {}\nvar done = 5;\n");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, Framed(""));

  // A script file that cannot be read is reported by its path; it never runs as a text.
  r = RunConv(dir.path(), {"--type", "DIME", "--read", "1", "-j", "missing.js", "-d", "fixture.dxf", "-y", "out.yaml"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, Echo("missing.js", "out.yaml", "fixture.dxf") + "Error: cannot read the script missing.js\n\n");

  // A DXF file that cannot be read: no YAML, no done().
  std::filesystem::remove(dir / "out.yaml");
  // The script has to be a good one with a done() that prints, so that the failure can only come
  // from the DXF file and a missing "done" proves that it wasn't called.
  dir.Write("script.js", "function dime_entity_line(e) {}\nfunction done() { print('done'); }\n");
  // Three ways to fail: a file that isn't there, one whose group 10 holds a word where a number
  // belongs, and a folder in place of a file.
  for (std::string bad : {"missing.dxf", "garbage.dxf", "."}) {
    dir.Write("garbage.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nnot a number\n");
    r = RunConv(dir.path(), {"--type", "DIME", "--read", "1", "-j", "script.js", "-d", bad, "-y", "out.yaml"});
    EXPECT_EQ(r.code, 1) << bad;
    EXPECT_NE(r.out.find("Error: cannot "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(bad), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("done"), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.yaml"));
  }
}

TEST(DimeReading, OutputFileIsReplacedOnlyWhenWritten) {
  TempDir dir;
  std::filesystem::create_directory(dir / "out");
  dir.Write("out/old.yaml", "previous\n");
  std::string script = "function dime_entity_line(e) { object_new('poly'); }\n";
  dir.Write("fixture.dxf", Dxf({kLine12_34}));
  dir.Write("script.js", script);
  std::vector<std::string> args{"--type", "DIME", "--read", "1", "-j", "script.js", "-d", "fixture.dxf", "-y", "out/old.yaml"};
  // Root may write into a folder whatever its mode bits say, so as root this part could not fail
  // as expected and is left out.
  if (geteuid() != 0) {
    // Takes away the right to create files in the folder, not the right to write old.yaml itself.
    // That the run still fails shows that the converter needs a new file beside the old one.
    chmod((dir / "out").c_str(), 0555);
    RunResult r = RunConv(dir.path(), args);
    // The mode is restored before the checks, so the later good run can write here whatever they
    // find.
    chmod((dir / "out").c_str(), 0755);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("Error: Cannot create file out/old.yaml"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("out/old.yaml"), std::string::npos) << r.out;
    EXPECT_EQ(ReadFile(dir / "out/old.yaml"), "previous\n");
  }
  // A folder that does not exist.
  args.back() = "nofolder/out.yaml";
  RunResult r = RunConv(dir.path(), args);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("nofolder/out.yaml"), std::string::npos) << r.out;
  // A good run replaces the old file whole.
  args.back() = "out/old.yaml";
  r = RunConv(dir.path(), args);
  EXPECT_EQ(r.code, 0);
  // The "- Name: " after "Objects:" is the one poly the script makes, so the file holds the new
  // document from its first byte and nothing of the old text.
  EXPECT_EQ(ReadFile(dir / "out/old.yaml").rfind("Symbols: \nObjects: \n- Name: ", 0), 0u);
  // Counts the entries of the folder: old.yaml alone, so no helper file stays behind after a good
  // run.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "out"), {}), 1);
}

TEST(DimeReading, TextsCrossAsUtf8AndStayUtf8InTheDocument) {
  TempDir dir;
  // A DXF text in Windows-1252 ("\xe9" e acute, "\x80" euro sign).
  std::vector<Entity> entities = {{{0, "TEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "1"}, {1, "caf\xe9 \x80"}}};
  const char* script =
      "function dime_entity_text(e) {\n"
      "  var w = dime_text_get_words(e);\n"
      "  print(w.length, w.charCodeAt(3), w.charCodeAt(5));\n"
      "  var o = object_new('text');\n"
      "  object_words(o, w + ' \\u03a9 \\ud83d\\ude00');\n"
      "  set_layer_name(1, '\\u00fc');\n"
      "}\n";
  RunResult r = ReadDxf(dir, Dxf(entities), script);
  EXPECT_EQ(r.code, 0) << r.err;
  // The document is UTF-8: omega and the emoji (two halves in the engine) are kept too.
  EXPECT_EQ(r.out, Framed("6 233 8364\n"));
  std::string yaml = ReadFile(dir / "out.yaml");
  // The emoji must be one sequence of four bytes; its halves written separately would take three
  // bytes each.
  EXPECT_NE(yaml.find("  Text: caf\xc3\xa9 \xe2\x82\xac \xce\xa9 \xf0\x9f\x98\x80\n"), std::string::npos) << yaml;
  EXPECT_NE(yaml.find("  name: \xc3\xbc\n"), std::string::npos);
}

// A script without any function for entities reads nothing (a writing script, say): refused
// before the file is read; an earlier document stays as it was. One that has a function for
// some kinds names the others and reads on.
TEST(DimeReading, ScriptWithoutAnyEntityFunctionIsRefused) {
  TempDir dir;
  // Three ways to have no entity function: an empty script, one with functions of other names, and
  // one where the right name holds a number. done() prints in the second, so the exact output also
  // shows that it isn't called.
  for (const char* script : {"", "function load_file() {}\nfunction done() { print('done'); }\n",
                             "var dime_entity_line = 1;\n"}) {
    SCOPED_TRACE(script);
    dir.Write("out.yaml", "earlier\n");
    RunResult r = ReadDxf(dir, Dxf({kLine12_34}), script);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, Framed("Error: script.js is no reading script: it has no function dime_entity_... for any entity\n"));
    EXPECT_EQ(ReadFile(dir / "out.yaml"), "earlier\n");
  }
  RunResult r = ReadDxf(dir, Dxf({kLine12_34}), "function dime_entity_circle(e) {}\n");
  EXPECT_EQ(r.code, 0);
  // The missing function is named but the run succeeds, and the document is written with its 24
  // layers and no objects.
  EXPECT_EQ(r.out, Framed("Missing Entity dime_entity_line\n"));
  Yaml doc(AnsiString(ReadFile(dir / "out.yaml").c_str()));
  EXPECT_EQ(doc.Root()->Child("Objects")->ItemCount(), 0);
  EXPECT_EQ(doc.Root()->Child("Layers")->ItemCount(), 24);
}
