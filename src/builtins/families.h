// Implementations of the built-ins, one per table entry (the step handler of its call).
#pragma once

#include "macro/parsemacro.h"

// Each built-in takes the same four parameters, because a handler that evaluates its own arguments
// hands itself back to PushStep and so must keep the step signature. The macro serves both uses:
// with a semicolon it declares, with a body it defines. The maybe_unused marks let a body ignore
// what it does not need.
#define SART_BUILTIN(name) \
  void name([[maybe_unused]] ParseMacro& p, [[maybe_unused]] Symbol* node, \
            [[maybe_unused]] const GenericVarPtr& result, [[maybe_unused]] const ParamTypePtr& r)

SART_BUILTIN(bi_addpoint);
// Changes the drawing by moving marker pieces and leaves the result untouched.
SART_BUILTIN(bi_check_overlap);
SART_BUILTIN(bi_debug);
// Uses up the selection passed to it: the run gives up its ownership and the selection is gone
// afterwards.
SART_BUILTIN(bi_erase);
SART_BUILTIN(bi_fill_picture);
SART_BUILTIN(bi_first_obj);
SART_BUILTIN(bi_first_point);
SART_BUILTIN(bi_get_angle);
SART_BUILTIN(bi_get_bundle);
SART_BUILTIN(bi_get_font);
SART_BUILTIN(bi_get_height);
SART_BUILTIN(bi_get_notch_dir);
SART_BUILTIN(bi_get_notch_type);
SART_BUILTIN(bi_get_obj_color);
SART_BUILTIN(bi_get_obj_line);
SART_BUILTIN(bi_get_obj_pattern);
SART_BUILTIN(bi_get_object_name);
SART_BUILTIN(bi_get_point_name);
SART_BUILTIN(bi_get_point_type);
SART_BUILTIN(bi_get_sel_obj);
SART_BUILTIN(bi_get_sel_point);
SART_BUILTIN(bi_get_symbol_name);
SART_BUILTIN(bi_get_text);
SART_BUILTIN(bi_get_width);
SART_BUILTIN(bi_getlayer);
SART_BUILTIN(bi_insert_point);
SART_BUILTIN(bi_is_break);
SART_BUILTIN(bi_is_clockwise);
SART_BUILTIN(bi_is_corner);
SART_BUILTIN(bi_is_dim);
SART_BUILTIN(bi_is_insertion);
SART_BUILTIN(bi_is_line);
SART_BUILTIN(bi_is_marker);
SART_BUILTIN(bi_is_open);
SART_BUILTIN(bi_is_poly);
SART_BUILTIN(bi_is_text);
SART_BUILTIN(bi_is_xarc);
SART_BUILTIN(bi_last_obj);
SART_BUILTIN(bi_last_point);
SART_BUILTIN(bi_layer);
SART_BUILTIN(bi_marker_piece);
SART_BUILTIN(bi_name_object);
SART_BUILTIN(bi_name_point);
SART_BUILTIN(bi_newobject);
// Continues the walk that bi_first_obj starts, following the object's own next link.
SART_BUILTIN(bi_next_obj);
SART_BUILTIN(bi_next_point);
SART_BUILTIN(bi_notch_type);
SART_BUILTIN(bi_pointx);
SART_BUILTIN(bi_pointy);
SART_BUILTIN(bi_prev_point);
SART_BUILTIN(bi_remove_point);
SART_BUILTIN(bi_set_angle);
SART_BUILTIN(bi_set_corner);
SART_BUILTIN(bi_set_font);
SART_BUILTIN(bi_set_height);
SART_BUILTIN(bi_set_line);
// Switches an object between polygon and marker piece without touching its cutRatio, which
// bi_marker_piece does set.
SART_BUILTIN(bi_set_marker);
SART_BUILTIN(bi_set_obj_color);
SART_BUILTIN(bi_set_obj_line);
SART_BUILTIN(bi_set_obj_pattern);
SART_BUILTIN(bi_set_open);
SART_BUILTIN(bi_set_point_type);
SART_BUILTIN(bi_set_symbol_name);
SART_BUILTIN(bi_set_text);
SART_BUILTIN(bi_set_width);
SART_BUILTIN(bi_set_x);
SART_BUILTIN(bi_set_xarc);
SART_BUILTIN(bi_set_y);
