// Building and writing functions of the CAD path. Until they are built, each one fails
// with an error that names it.
#include "converter/jsteighafunctions.h"

namespace {

duk_ret_t NotAvailable(duk_context* ctx, const char* name) {
  return duk_error(ctx, DUK_ERR_ERROR, "%s is not available", name);
}

}  // namespace

duk_ret_t js_teigha_object_new(duk_context* ctx) { return NotAvailable(ctx, "teigha_object_new"); }
duk_ret_t js_teigha_object_set_color(duk_context* ctx) { return NotAvailable(ctx, "teigha_object_set_color"); }
duk_ret_t js_teigha_object_set_layer(duk_context* ctx) { return NotAvailable(ctx, "teigha_object_set_layer"); }
duk_ret_t js_teigha_object_set_line_width(duk_context* ctx) { return NotAvailable(ctx, "teigha_object_set_line_width"); }
duk_ret_t js_teigha_object_set_line_style(duk_context* ctx) { return NotAvailable(ctx, "teigha_object_set_line_style"); }
duk_ret_t js_teigha_object_set_pattern(duk_context* ctx) { return NotAvailable(ctx, "teigha_object_set_pattern"); }
duk_ret_t js_teigha_object_add_point(duk_context* ctx) { return NotAvailable(ctx, "teigha_object_add_point"); }
duk_ret_t js_teigha_object_text_settings(duk_context* ctx) { return NotAvailable(ctx, "teigha_object_text_settings"); }
duk_ret_t js_teigha_add_layer(duk_context* ctx) { return NotAvailable(ctx, "teigha_add_layer"); }
duk_ret_t js_teigha_add_text_style(duk_context* ctx) { return NotAvailable(ctx, "teigha_add_text_style"); }
duk_ret_t js_teigha_add_line_type(duk_context* ctx) { return NotAvailable(ctx, "teigha_add_line_type"); }
duk_ret_t js_teigha_create_poly(duk_context* ctx) { return NotAvailable(ctx, "teigha_create_poly"); }
duk_ret_t js_teigha_add_polyline_point(duk_context* ctx) { return NotAvailable(ctx, "teigha_add_polyline_point"); }
