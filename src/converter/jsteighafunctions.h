// The CAD path's script functions in registration order (an X-macro list).
#pragma once

#include <duktape.h>

// Turns one pair of name lists into code for the script functions, so that a name written once can
// serve every expansion of the list. Each list takes a macro X and applies it to its names in
// turn; nothing is generated until some code passes an X. The end of the header does so with a
// macro that writes prototypes, which gives the functions external linkage under a js_ prefix and
// Duktape's native signature. A name added to a list therefore needs a function of the matching
// js_ name defined somewhere before code that refers to it can link. Except on its last line, a
// list needs the trailing backslashes, since the macro ends at the first line without one.
#define JS_TEIGHA_FUNCTIONS(X) \
  X(get_file_json) \
  X(dxf_scale) \
  X(pause) \
  X(teigha_object_new) \
  X(teigha_object_set_color) \
  X(teigha_object_set_layer) \
  X(teigha_object_set_line_width) \
  X(teigha_object_set_line_style) \
  X(teigha_object_set_pattern) \
  X(teigha_getEntityColor) \
  X(teigha_getEntityLayer) \
  X(teigha_getEntityLineStyle) \
  X(teigha_getEntityExtrusion) \
  X(teigha_add_stack_entity_ptr) \
  X(teigha_object_add_point) \
  X(teigha_object_text_settings) \
  X(teigha_get_point_count) \
  X(teigha_get_mline_point_count) \
  X(teigha_getSegmentType) \
  X(teigha_getSegmentWidth) \
  X(teigha_getSegmentBulge) \
  X(teigha_isPolylineClosed) \
  X(teigha_getTextString) \
  X(teigha_getHMode) \
  X(teigha_getTextPosition) \
  X(teigha_getTextHeight) \
  X(teigha_getTextRotation) \
  X(teigha_getTextStyle_name) \
  X(teigha_poly_get_point) \
  X(teigha_mline_get_point) \
  X(teigha_get_x) \
  X(teigha_get_y) \
  X(teigha_getSplineIsClosed) \
  X(teigha_getNumSegments) \
  X(teigha_spline_get_point) \
  X(teigha_getDisplayUnits) \
  X(teigha_getPolyType) \
  X(teigha_convertPolyType) \
  X(teigha_getArcPoint) \
  X(teigha_getxLine1Start) \
  X(teigha_getxLine1End) \
  X(teigha_getxLine2Start) \
  X(teigha_getxLine2End) \
  X(teigha_getDimLinePoint) \
  X(teigha_getOblique) \
  X(teigha_getAlignedXLine1) \
  X(teigha_getAlignedXLine2) \
  X(teigha_getArcCenter) \
  X(teigha_getRadius) \
  X(teigha_getStartAngle) \
  X(teigha_getEndAngle) \
  X(teigha_getArcAlignedTextCenter) \
  X(teigha_getArcAlignedTextRadius) \
  X(teigha_getArcAlignedTextStartAngle) \
  X(teigha_getArcAlignedTextEndAngle) \
  X(teigha_getArcAlignedTextString) \
  X(teigha_getArcAlignedTextOffset) \
  X(teigha_getArcAlignedTextStyle_name) \
  X(teigha_getArcAlignedTextHeight) \
  X(teigha_getArcAlignedTextSize) \
  X(teigha_getArcAlignedTextFontFile) \
  X(teigha_getArcDimArcPoint) \
  X(teigha_getArcDimCenterPoint) \
  X(teigha_getBlkRefName) \
  X(teigha_getBlkRefPosition) \
  X(teigha_getBlkRefRotation) \
  X(teigha_getBlkRefScale_x) \
  X(teigha_getBlkRefScale_y) \
  X(teigha_getCircleCenter) \
  X(teigha_getCircleRadius) \
  X(teigha_getDiaDimChordPoint) \
  X(teigha_getDiaDimFarChordPoint) \
  X(teigha_getDiaDimLeader) \
  X(teigha_getEllipseCenter) \
  X(teigha_getMajorAxis) \
  X(teigha_getMinorAxis) \
  X(teigha_getEllipseStartAngle) \
  X(teigha_getEllipseEndAngle) \
  X(teigha_getLineStart) \
  X(teigha_getLineEnd) \
  X(teigha_getMLineStyle) \
  X(teigha_getMLineIsClosed) \
  X(teigha_getMLineScale) \
  X(teigha_getMLineSuppressStartCaps) \
  X(teigha_getMLineSuppressEndCaps) \
  X(teigha_getMTextString) \
  X(teigha_getMTextPosition) \
  X(teigha_getMTextHeight) \
  X(teigha_getMTextAngle) \
  X(teigha_getMTextStyle_name) \
  X(teigha_getMTextAttachment) \
  X(teigha_getMTextBGFillOn) \
  X(teigha_getMTextBoxWidth) \
  X(teigha_getMTextBoxHeight) \
  X(teigha_mtext_get_point) \
  X(teigha_getOrdDimDefiningPoint) \
  X(teigha_getOrdDimUsingX) \
  X(teigha_getOrdDimUsingY) \
  X(teigha_getOrdDimLeaderPoint) \
  X(teigha_getOrdDimOriginPoint) \
  X(teigha_getOLEUpperLeftPoint) \
  X(teigha_getOLELowerRightPoint) \
  X(teigha_getOLERotation) \
  X(teigha_getProxyClassName) \
  X(teigha_getProxyAppDescr) \
  X(teigha_getProxyDXFName) \
  X(teigha_getRadDimCenterPoint) \
  X(teigha_getRadDimChordPoint) \
  X(teigha_getRadDimLeader) \
  X(teigha_getRayBasePoint) \
  X(teigha_getRayDir) \
  X(teigha_getXlineBasePoint) \
  X(teigha_getXlineDir) \
  X(teigha_add_layer) \
  X(teigha_add_text_style) \
  X(teigha_get_file_json) \
  X(teigha_add_line_type) \
  X(teigha_create_poly) \
  X(teigha_add_polyline_point)

// Registered after those: the name of an entity's layer and of the block that holds it, and
// the name of a layer of the path's drawing, which the reading script needs to keep DXF
// layers apart by name and to place the contents of blocks where the block references are;
// and the points of a shape added in one call.
#define JS_TEIGHA_EXTRA_FUNCTIONS(X) \
  X(teigha_getEntityLayerName) \
  X(teigha_getEntityBlockName) \
  X(set_layer_name) \
  X(teigha_object_add_points)

// Pastes js_ in front of the name: X(teigha_get_x) becomes duk_ret_t js_teigha_get_x(duk_context*
// ctx). The prefix has to stay three characters long, because the getters find their registered
// name by skipping three characters of __func__. The semicolon belongs to the macro, as the lists
// put nothing between their entries.
#define JS_TEIGHA_DECLARE(n) duk_ret_t js_##n(duk_context* ctx);
// Both lists are expanded with the same macro, so functions of the second have the same signature
// as those of the first. The macro is undefined afterwards to keep the helper out of the files
// that include this header, while the lists themselves stay available to them.
JS_TEIGHA_FUNCTIONS(JS_TEIGHA_DECLARE)
JS_TEIGHA_EXTRA_FUNCTIONS(JS_TEIGHA_DECLARE)
#undef JS_TEIGHA_DECLARE
