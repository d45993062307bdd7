// The built-in table: every registration in table order, with its strictness and parameters.
#include <string>
#include <vector>

#include "builtins/builtins.h"
#include "builtins/families.h"
#include "builtins/runstate.h"
#include "model/drawing.h"

namespace {

// One built-in as written in the table below. Rows are filled by position, so the members must
// keep this order, with inOrder last because nearly all rows leave it out and take its default.
struct Row {
  // Handlers of strict rows, such as bi_set_x, find their values ready in r. A row is not strict
  // when its handler sees to the arguments itself, as bi_addpoint and bi_select do by counting
  // them and calling EvaluateArgument.
  bool strict;
  const char* name;
  // Split by Entries at the commas, then at the first blank of each piece. An empty text declares
  // no parameters, which does not mean the handler takes none: select is declared so and checks
  // for at least two arguments itself. Names may repeat within a row; name_object gets Parameter_T
  // twice.
  const char* params;  // "type Name, type Name"
  // Several rows may share a handler: test and refresh_drawing both run bi_refresh_drawing.
  StepHandler handler;
  // A built-in that evaluates its own arguments in order, each as its parameter's type, and
  // then does its work: the fewest arguments it takes (-1: it does more than that).
  int inOrder = -1;
};

// Entries and FillBuiltinTable go through the rows in this order, so it is also the order in which
// they are added to a program's table. The 3 in the addpoint row is the same limit as the n < 3
// test in bi_addpoint, and the two have to change together. The select row keeps -1 although its
// handler also evaluates its own arguments.
const Row kRows[] = {
    {true, "debug", "string A", bi_debug},
    {true, "sqrt", "double A", bi_sqrt},
    {true, "integer", "double A", bi_integer},
    {true, "sin", "double A", bi_sin},
    {true, "cos", "double A", bi_cos},
    {true, "atan", "double A, double B", bi_atan},
    {true, "asin", "double A", bi_asin},
    {true, "acos", "double A", bi_acos},
    {true, "polar", "double X, double Y, double Rho, double Theta", bi_polar},
    {true, "getresultx", "", bi_getresultx},
    {true, "getresulty", "", bi_getresulty},
    {false, "addpoint", "double X, double Y, string Type, object Obj", bi_addpoint, 3},
    {false, "newobject", "", bi_newobject},
    {true, "intersect", "double AX, double AY, double BX, double BY, double CX, double CY, double DX, double DY, double Inter", bi_intersect},
    {true, "arc_line_intersect", "double AX, double AY, double BX, double BY, double CX, double CY, double DX, double DY, double EX, double EY, double Inter", bi_arc_line_intersect},
    {true, "arc_arc_intersect", "double AX, double AY, double BX, double BY, double CX, double CY, double DX, double DY, double EX, double EY, double FX, double FY, double Inter", bi_arc_arc_intersect},
    {true, "interceptline", "double AX, double AY, double BX", bi_interceptline},
    {true, "distance", "double AX, double AY, double BX, double BY", bi_distance},
    {true, "is_function", "string AX", bi_is_function},
    {true, "normalizeangle", "double AX", bi_normalizeangle},
    {true, "pointx", "point AX", bi_pointx},
    {true, "pointy", "point AX", bi_pointy},
    {true, "set_x", "point AX, double Value", bi_set_x},
    {true, "set_y", "point AX, double Value", bi_set_y},
    {true, "next_point", "object O, point P", bi_next_point},
    {true, "insert_point", "object O, point P", bi_insert_point},
    {true, "set_point_type", "point P, string S", bi_set_point_type},
    {false, "addarrow", "", bi_addarrow},
    {true, "arrow_break", "point P, double L, double X, double Y", bi_arrow_break},
    {true, "angle", "double X1, double Y1, double X2, double Y2", bi_angle},
    {true, "sel_push", "selection P", bi_sel_push},
    {false, "var_push", "", bi_var_push},
    {true, "get_result_selection", "selection P", bi_get_result_selection},
    {true, "place_corner", "double StartX, double StartY, double MidX, double MidY, double EndX, double EndY, double StartLineX, double StartLineY, double EndLineX, double EndLineY", bi_place_corner},
    {true, "newselection", "string P", bi_newselection},
    {false, "select", "", bi_select},
    {true, "group", "selection P", bi_group},
    {false, "pop_up", "", bi_pop_up},
    {false, "dialog_box", "", bi_dialog_box},
    {true, "start_pict_dialog", "string P", bi_start_pict_dialog},
    {true, "add_pict_item", "string T, string P", bi_add_pict_item},
    {false, "run_pict", "", bi_run_pict},
    {true, "get_pict_result", "", bi_get_pict_result},
    {true, "deselect", "selection T", bi_deselect},
    {true, "notch_type", "point T, string S, double D", bi_notch_type},
    {true, "get_notch_type", "point T", bi_get_notch_type},
    {true, "measure_table", "string T", bi_measure_table},
    {true, "unit_mode", "", bi_unit_mode},
    {true, "run_command", "string T", bi_run_command},
    {true, "macsmith_write", "string T", bi_macsmith_write},
    {true, "first_point", "object T", bi_first_point},
    {true, "loop_sel", "selection T", bi_loop_sel},
    {true, "get_sel_obj", "", bi_get_sel_obj},
    {true, "name_object", "object T, string T", bi_name_object},
    {true, "name_group", "object T, string T", bi_name_group},
    {true, "name_point", "point T, string T", bi_name_point},
    {true, "marker_piece", "object T, double T", bi_marker_piece},
    {true, "check_overlap", "selection T", bi_check_overlap},
    {true, "line", "string T", bi_line},
    {true, "remove_point", "object T, point T", bi_remove_point},
    {true, "get_language", "", bi_get_language},
    {true, "is_line", "point T", bi_is_line},
    {true, "is_open", "point T", bi_is_open},
    {true, "is_corner", "point T", bi_is_corner},
    {true, "is_xarc", "point T", bi_is_xarc},
    {true, "last_point", "object T", bi_last_point},
    {true, "last_obj", "", bi_last_obj},
    {true, "start_picture_input", "string T", bi_start_picture_input},
    {false, "add_picture_input", "string T, double T, string T", bi_add_picture_input},
    {true, "run_picture_input", "", bi_run_picture_input},
    {true, "get_point_name", "point T", bi_get_point_name},
    {true, "get_notch_dir", "point T", bi_get_notch_dir},
    {true, "prev_point", "object T, point T", bi_prev_point},
    {true, "arrow_x", "point T, double T", bi_arrow_x},
    {true, "arrow_y", "point T, double T", bi_arrow_y},
    {true, "get_arrow_name", "point T", bi_get_arrow_name},
    {true, "get_object_name", "object T", bi_get_object_name},
    {true, "first_obj", "", bi_first_obj},
    {true, "next_obj", "object T", bi_next_obj},
    {true, "is_clockwise", "object T", bi_is_clockwise},
    {true, "is_text", "object T", bi_is_text},
    {true, "is_poly", "object T", bi_is_poly},
    {true, "is_marker", "object T", bi_is_marker},
    {true, "is_dim", "object T", bi_is_dim},
    {true, "is_insertion", "object T", bi_is_insertion},
    {true, "layer", "object T, double T", bi_layer},
    {true, "getlayer", "object T", bi_getlayer},
    {true, "set_layer", "double T, string T, string T, colortype T", bi_set_layer},
    {true, "circlesintersect", "double T1, double T2, double T3, double T4, double T5, double T6, double T7", bi_circlesintersect},
    {true, "grid", "string T", bi_grid},
    {true, "scale", "double T", bi_scale},
    {true, "origin", "double T, double T", bi_origin},
    {true, "marker_area", "string T", bi_marker_area},
    {true, "marker_origin", "double T, double T", bi_marker_origin},
    {true, "marker_width", "double T", bi_marker_width},
    {true, "get_marker_width", "", bi_get_marker_width},
    {true, "marker_fabric", "string T", bi_marker_fabric},
    {true, "get_marker_fabric", "", bi_get_marker_fabric},
    {true, "marker_style", "string T", bi_marker_style},
    {true, "get_marker_style", "", bi_get_marker_style},
    {true, "marker_notes", "double T, string T", bi_marker_notes},
    {true, "name_layer", "double T, string T", bi_name_layer},
    {true, "get_layer_name", "double T", bi_get_layer_name},
    {true, "prompt", "string T", bi_prompt},
    {true, "color_layer", "double T, colortype T", bi_color_layer},
    {true, "get_layer_color", "double T", bi_get_layer_color},
    {true, "set_layer_cutratio", "double T, double T", bi_set_layer_cutratio},
    {true, "get_layer_cutratio", "double T", bi_get_layer_cutratio},
    // Counts its own arguments: pattern files write three for every plaid point but the current.
    {false, "plaid_point", "object T, double T, double T, double T", bi_plaid_point},
    {true, "get_plaid_point", "object T", bi_get_plaid_point},
    {true, "get_bundle", "object T", bi_get_bundle},
    {true, "is_break", "point T, double T", bi_is_break},
    {true, "color", "colortype T", bi_color},
    {true, "get_color", "", bi_get_color},
    {true, "get_point_type", "point T", bi_get_point_type},
    {true, "get_markerarea", "", bi_get_markerarea},
    {true, "marker_origin", "double T, double T", bi_marker_origin},
    {true, "get_marker_origin", "", bi_get_marker_origin},
    {true, "get_group_name", "object T", bi_get_group_name},
    {true, "get_sel_point", "", bi_get_sel_point},
    {true, "erase", "selection T", bi_erase},
    {true, "symbol", "selection T, string T, double T, double T", bi_symbol},
    {true, "block_loaded", "string T", bi_block_loaded},
    {true, "get_width", "object T", bi_get_width},
    {true, "set_width", "object T, double T", bi_set_width},
    {true, "get_height", "object T", bi_get_height},
    {true, "set_height", "object T, double T", bi_set_height},
    {true, "get_angle", "object T", bi_get_angle},
    {true, "set_angle", "object T, double T", bi_set_angle},
    {true, "get_text", "object T", bi_get_text},
    {true, "set_text", "object T, string T", bi_set_text},
    {true, "get_symbol_name", "object T", bi_get_symbol_name},
    {true, "set_symbol_name", "object T, string T", bi_set_symbol_name},
    {true, "get_font", "object T", bi_get_font},
    {true, "set_font", "object T, string T", bi_set_font},
    {true, "get_line", "", bi_get_line},
    {true, "get_pattern", "", bi_get_pattern},
    {true, "pattern", "patterntype T", bi_pattern},
    {true, "get_obj_pattern", "object T", bi_get_obj_pattern},
    {true, "set_obj_pattern", "object T, patterntype T", bi_set_obj_pattern},
    {true, "get_obj_color", "object T", bi_get_obj_color},
    {true, "set_obj_color", "object T, colortype T", bi_set_obj_color},
    {true, "get_obj_line", "object T", bi_get_obj_line},
    {true, "set_obj_line", "object T, string T", bi_set_obj_line},
    {true, "prompt_point", "string T", bi_prompt_point},
    {true, "printer_area", "string T", bi_printer_area},
    {true, "printer_origin", "double T, double T", bi_printer_origin},
    {true, "user_input", "", bi_user_input},
    {true, "get_user_selection", "selection T", bi_get_user_selection},
    {true, "set_marker", "object T, double T", bi_set_marker},
    {false, "lock_layer", "", bi_lock_layer},
    {true, "origin_arrange", "selection T", bi_origin_arrange},
    {true, "set_open", "point T", bi_set_open},
    {true, "set_xarc", "point T", bi_set_xarc},
    {true, "set_corner", "point T", bi_set_corner},
    {true, "set_line", "point T", bi_set_line},
    {true, "version", "", bi_version},
    {true, "fill_picture", "object T, string T, double T, double T, double T, double T, double T", bi_fill_picture},
    {true, "test", "", bi_refresh_drawing},
    {true, "refresh_drawing", "", bi_refresh_drawing},
};

int TypeCode(const std::string& word) {
  // The words are matched exactly, in lower case, against the type words used in the rows.
  static const struct {
    const char* word;
    int code;
  } kTypes[] = {{"colortype", kTypeColor}, {"double", kTypeDouble},  {"linetype", kTypeLine},
                {"object", kTypeObject},   {"patterntype", kTypePattern}, {"point", kTypePoint},
                {"selection", kTypeSelection}, {"string", kTypeString}};
  for (const auto& t : kTypes)
    if (word == t.word) return t.code;
  // A word not listed is no error: a misspelt type in a row quietly declares a variant parameter,
  // so check the spelling when adding one.
  return kTypeVariant;
}

// The entries made once per process and copied into every program's table.
const std::vector<FuncListItem>& Entries() {
  // A local static is initialised once even when several threads get here together, and the list
  // is const afterwards, so later calls read it without a lock.
  static const std::vector<FuncListItem> entries = [] {
    std::vector<FuncListItem> list;
    for (const Row& row : kRows) {
      FuncListItem item;
      item.strict = row.strict;
      item.name = row.name;
      item.handler = row.handler;
      item.inOrder = row.inOrder;
      std::string params = row.params;
      std::size_t at = 0;
      // For "point AX, double Value" the first comma is at 8, which gives "point AX" and moves at
      // to 9. The second piece has no comma and ends at the length, 22, so at becomes 23 and the
      // loop stops.
      while (at < params.size()) {
        std::size_t comma = params.find(',', at);
        // Needed for the last parameter of each row: npos + 1 wraps round to 0, so without this
        // the loop would start again at the first parameter and never end.
        if (comma == std::string::npos) comma = params.size();
        std::string one = params.substr(at, comma - at);
        while (!one.empty() && one.front() == ' ') one.erase(0, 1);
        // The blank after the comma has been stripped by now. Otherwise this would find position
        // 0, the type word would be empty and TypeCode would make the parameter a variant.
        const std::size_t blank = one.find(' ');
        // In "double Rho" the blank is at 6, giving the type double and the name Rho. A piece
        // without a blank would serve as both: substr takes the whole text for the type, and npos
        // + 1 is 0, so the name is the whole text again.
        AddBuiltinParameter(item, TypeCode(one.substr(0, blank)), AnsiString(one.substr(blank + 1)));
        at = comma + 1;
      }
      list.push_back(std::move(item));
    }
    return list;
  }();
  return entries;
}

}  // namespace

void AddBuiltinParameter(FuncListItem& entry, int typeCode, const AnsiString& name) {
  // Parameters are appended, so calls for one entry must come in argument order. The name is
  // stored with a prefix, AX becoming Parameter_AX, and any code that looks a parameter up by name
  // has to use that form.
  entry.parameters.push_back(ParamDefType{typeCode, "Parameter_" + name});
}

void FillBuiltinTable(FuncListType& table) {
  // Starting a program drops the previous run of this thread: its selections are destroyed, and
  // object and point values it handed out are no longer accepted, because the new item table is
  // empty. The run belongs to the calling thread, so the table must be filled on the thread that
  // will execute the program.
  BeginBuiltinRun();
  for (const FuncListItem& item : Entries()) table.Add(item);
}

// Only hands over the function. The shared entries are parsed when FillBuiltinTable first runs,
// and each run begins there too.
void InstallBuiltins() { SetBuiltinTableFiller(FillBuiltinTable); }

void EvalArgumentAs(ParseMacro& program, const ParamTypePtr& call, int index, int typeCode) {
  // The index counts from 0, as in the handlers that call EvaluateArgument directly; nothing is
  // checked here, so the caller has to make sure the call has that argument.
  program.EvaluateArgument(call, index, typeCode);
}

// Overwrites the switch, name and colour of one layer together; a caller that wants to change just
// one of them must pass the present values of the other two.
void ApplyLayerSettings(DrawingData& drawing, int layer, int on, const AnsiString& name,
                        const ColorType& colour) {
  // A reference, so the assignments below change the record that Layer returned and not a copy of
  // it.
  layerlist& record = drawing.Layer(layer);
  // Stored as given, without being reduced to 0 or 1.
  record.on = on;
  record.name = name;
  const int packed = colour.ToInt();
  ColorType plain;
  // The sign of the packed colour is dropped before it is stored: -5 and 5 both give the colour
  // that FromInt makes of 5. Going through a fresh ColorType means the record takes nothing else
  // over from the argument.
  plain.FromInt(packed < 0 ? -packed : packed);
  record.color = plain;
}
