// The built-in table (order, names, strictness, parameter types and names) and the call
// protocol as macros meet it.
#include <string>

#include "builtins_util.h"

namespace {

using bt::BuiltinsTest;

// Every registration in order: name, "*" for a non-strict entry, the parameter types
// (c colortype, d double, o object, t patterntype, p point, S selection, s string). plaid_point
// counts its own arguments, so that three of them are accepted too.
const char* const kTable =
      "debug(s) sqrt(d) integer(d) sin(d) cos(d) atan(dd) asin(d) acos(d) polar(dddd) "
      "getresultx() getresulty() addpoint*(ddso) newobject*() intersect(ddddddddd) "
      "arc_line_intersect(ddddddddddd) arc_arc_intersect(ddddddddddddd) interceptline(ddd) "
      "distance(dddd) is_function(s) normalizeangle(d) pointx(p) pointy(p) set_x(pd) set_y(pd) "
      "next_point(op) insert_point(op) set_point_type(ps) addarrow*() arrow_break(pddd) "
      "angle(dddd) sel_push(S) var_push*() get_result_selection(S) place_corner(dddddddddd) "
      "newselection(s) select*() group(S) pop_up*() dialog_box*() start_pict_dialog(s) "
      "add_pict_item(ss) run_pict*() get_pict_result() deselect(S) notch_type(psd) "
      "get_notch_type(p) measure_table(s) unit_mode() run_command(s) macsmith_write(s) "
      "first_point(o) loop_sel(S) get_sel_obj() name_object(os) name_group(os) name_point(ps) "
      "marker_piece(od) check_overlap(S) line(s) remove_point(op) get_language() is_line(p) "
      "is_open(p) is_corner(p) is_xarc(p) last_point(o) last_obj() start_picture_input(s) "
      "add_picture_input*(sds) run_picture_input() get_point_name(p) get_notch_dir(p) "
      "prev_point(op) arrow_x(pd) arrow_y(pd) get_arrow_name(p) get_object_name(o) first_obj() "
      "next_obj(o) is_clockwise(o) is_text(o) is_poly(o) is_marker(o) is_dim(o) is_insertion(o) "
      "layer(od) getlayer(o) set_layer(dssc) circlesintersect(ddddddd) grid(s) scale(d) "
      "origin(dd) marker_area(s) marker_origin(dd) marker_width(d) get_marker_width() "
      "marker_fabric(s) get_marker_fabric() marker_style(s) get_marker_style() marker_notes(ds) "
      "name_layer(ds) get_layer_name(d) prompt(s) color_layer(dc) get_layer_color(d) "
      "set_layer_cutratio(dd) get_layer_cutratio(d) plaid_point*(oddd) get_plaid_point(o) "
      "get_bundle(o) is_break(pd) color(c) get_color() get_point_type(p) get_markerarea() "
      "marker_origin(dd) get_marker_origin() get_group_name(o) get_sel_point() erase(S) "
      "symbol(Ssdd) block_loaded(s) get_width(o) set_width(od) get_height(o) set_height(od) "
      "get_angle(o) set_angle(od) get_text(o) set_text(os) get_symbol_name(o) "
      "set_symbol_name(os) get_font(o) set_font(os) get_line() get_pattern() pattern(t) "
      "get_obj_pattern(o) set_obj_pattern(ot) get_obj_color(o) set_obj_color(oc) get_obj_line(o) "
      "set_obj_line(os) prompt_point(s) printer_area(s) printer_origin(dd) user_input() "
      "get_user_selection(S) set_marker(od) lock_layer*() origin_arrange(S) set_open(p) "
      "set_xarc(p) set_corner(p) set_line(p) version() fill_picture(osddddd) test() "
      "refresh_drawing()"
    ;

std::string Signature(FuncListItem& f) {
  std::string s = f.name.str() + (f.strict ? "" : "*") + "(";
  for (const ParamDefType& p : f.parameters) {
    switch (p.type) {
      case kTypeColor: s += 'c'; break;
      case kTypeDouble: s += 'd'; break;
      case kTypeLine: s += 'l'; break;
      case kTypeObject: s += 'o'; break;
      case kTypePattern: s += 't'; break;
      case kTypePoint: s += 'p'; break;
      case kTypeSelection: s += 'S'; break;
      case kTypeString: s += 's'; break;
      default: s += '?';
    }
  }
  return s + ")";
}

TEST_F(BuiltinsTest, TableHoldsEveryRegistrationInOrder) {
  FuncListType table;
  FillBuiltinTable(table);
  ASSERT_EQ(table.Count(), 160);
  std::string all;
  for (int i = 0; i < table.Count(); ++i) {
    all += (i ? " " : "") + Signature(table[i]);
    EXPECT_EQ(table[i].body, nullptr);
    EXPECT_NE(table[i].handler, nullptr) << table[i].name.str();
  }
  EXPECT_EQ(all, kTable);
  // Parameter names carry the prefix; the two marker_origin entries, the first one found.
  EXPECT_EQ(table[0].parameters[0].name.str(), "Parameter_A");
  EXPECT_EQ(table[8].parameters[2].name.str(), "Parameter_Rho");
  EXPECT_EQ(table[33].parameters[9].name.str(), "Parameter_EndLineY");
  EXPECT_EQ(table[93].name.str(), "marker_origin");
  EXPECT_EQ(table[116].name.str(), "marker_origin");
  EXPECT_EQ(table.Find("marker_origin"), &table[93]);
}

TEST_F(BuiltinsTest, CallProtocolCountsAndNamesArguments) {
  struct Case {
    const char* text;
    const char* lines;  // debug lines, "|" between them
    const char* error;  // empty: no error
  };
  const Case cases[] = {
      // Names are found whatever their case; a user function cannot replace a built-in.
      {"main() { Debug(\"a\"); DEBUG(\"b\"); }", "a = a|b = b", ""},
      {"double getlayer(object o) { return 5; } main() { object o; double n; o = newobject(\"poly\"); "
       "n = getlayer(o); debug(n); }",
       "n = 0", ""},
      // Strict entries: fewer arguments, more arguments (named as written), none.
      {"main() { object o; o = newobject(\"poly\"); name_object(o); }", "",
       "name_object(o)\nWrong number of parameters"},
      {"main() { object o; o = newobject(\"poly\"); GetLayer(o, 1); }", "",
       "GetLayer(o,1)\nToo many parameters for function GetLayer"},
      {"main() { first_point(); }", "", "first_point()\nWrong number of parameters"},
      {"main() { nosuch(1); }", "", "nosuch(1)\nFunction nosuch not found"},
      // Non-strict entries take any number of arguments; what they lack is their own error.
      {"main() { object o; o = newobject(); }", "", "newobject()\nWrong number of parameters"},
      {"main() { object o; o = newobject(\"text\"); }", "", "newobject(\"text\")\nWrong number of parameters"},
      {"main() { object o; o = newobject(\"symbol\"); }", "", "newobject(\"symbol\")\nWrong number of parameters"},
      {"main() { point p; newobject(\"poly\"); p = addpoint(1, 2); }", "", "addpoint(1,2)\nWrong number of parameters"},
      {"main() { point p; p = addpoint(1, 2, \"line\"); }", "", "addpoint(1,2,\"line\")\nFunction expecting type"},
      // debug's label: the call's text without its name and parentheses, unquoted.
      {"main() { double x; x = 2; debug( x ); debug(\"a\" + \"b\"); debug(\"abc\"); }",
       "x = 2|a\"+\"b = ab|abc = abc", ""},
  };
  for (const Case& c : cases) {
    FreshDrawing();
    bt::Outcome out = Run(c.text);
    ASSERT_FALSE(out.parseError) << c.text;
    EXPECT_EQ(out.Lines(), c.lines) << c.text;
    EXPECT_EQ(out.errorText, *c.error ? "Error on code: " + std::string(c.error) : "") << c.text;
  }
}

TEST_F(BuiltinsTest, ArgumentsOfNonStrictEntriesStandInRequestOrder) {
  // Text: arguments 8 and 9 are never evaluated (an unknown variable there raises nothing).
  bt::Outcome out = Run(
      "main() { object o; double n; string s; "
      "o = newobject(\"TEXT\", \"hi\", 7.0, 2.5, 0.5, \"Sartova\", \"RED\", nosuch, nosuch2, 5); "
      "s = get_text(o); debug(s); n = get_angle(o); debug(n); n = get_height(o); debug(n); "
      "n = get_width(o); debug(n); n = getlayer(o); debug(n); s = get_font(o); debug(s); "
      "o = newobject(\"Symbol\", \"B\", 0, 2, 3, \"RED\", nosuch, nosuch, 4); n = getlayer(o); debug(n); "
      "s = get_symbol_name(o); debug(s); n = is_insertion(o); debug(n); "
      "o = newobject(\"dim\", \"BLUE\", \"B\", nosuch, 6); n = getlayer(o); debug(n); n = is_dim(o); debug(n); }");
  EXPECT_EQ(out.errorText, "");
  EXPECT_EQ(out.Lines(),
            "s = hi|n = 0.716815|n = 2.5|n = 0.5|n = 5|s = Sartova|n = 4|s = B|n = 1|n = 6|n = 1");
}

}  // namespace
