// Drawing-wide settings: the current colour, line style and fill, the 24 layer records, the
// view's scale and origin and the grid display.
#include "builtins/builtins.h"
#include "builtins/families.h"
#include "builtins/runstate.h"
#include "macro/macrointerfaces.h"
#include "model/drawing.h"

namespace {

// The layer a number names (truncated toward zero, -1 for layer 0); false outside -1 to 23.
bool LayerOf(const ParamTypePtr& r, int i, int& layer) {
  const double n = NumberArg(r, i);
  if (!(n > -2.0 && n < LayerCount)) return false;
  layer = static_cast<int>(n);
  return true;
}

bool IsOnText(const AnsiString& text) { return text.UpperCase() == "ON"; }

}  // namespace

SART_BUILTIN(bi_color) { CurrentDrawing()->currentColor = r->values[0]->AsColor(); }
SART_BUILTIN(bi_get_color) { result->SetColor(CurrentDrawing()->currentColor); }
SART_BUILTIN(bi_line) { CurrentDrawing()->currentLineStyle = LineType(TextArg(r, 0)); }
SART_BUILTIN(bi_get_line) { result->AssignText(LineType::Name(CurrentDrawing()->currentLineStyle)); }
SART_BUILTIN(bi_pattern) { CurrentDrawing()->SetPattern(r->values[0]->AsPattern()); }
SART_BUILTIN(bi_get_pattern) { result->SetPattern(CurrentDrawing()->currentPattern); }

SART_BUILTIN(bi_set_layer) {
  int layer = 0;
  if (!LayerOf(r, 0, layer)) return;
  ApplyLayerSettings(*CurrentDrawing(), layer, IsOnText(TextArg(r, 1)) ? 1 : 0, TextArg(r, 2),
                     r->values[3]->AsColor());
}

SART_BUILTIN(bi_color_layer) {
  int layer = 0;
  if (!LayerOf(r, 0, layer)) return;
  DrawingData& d = *CurrentDrawing();
  const layerlist& record = d.Layer(layer);
  ApplyLayerSettings(d, layer, record.on, record.name, r->values[1]->AsColor());
}

SART_BUILTIN(bi_get_layer_color) {
  int layer = 0;
  result->SetColor(LayerOf(r, 0, layer) ? CurrentDrawing()->Layer(layer).color : ColorType("USELAYERCOLOR"));
}

SART_BUILTIN(bi_name_layer) {
  int layer = 0;
  if (LayerOf(r, 0, layer)) CurrentDrawing()->Layer(layer).name = TextArg(r, 1);
}

SART_BUILTIN(bi_get_layer_name) {
  int layer = 0;
  result->AssignText(LayerOf(r, 0, layer) ? CurrentDrawing()->Layer(layer).name : AnsiString());
}

SART_BUILTIN(bi_get_layer_cutratio) {
  int layer = 0;
  result->SetDouble(LayerOf(r, 0, layer) ? CurrentDrawing()->LayerCutRatio(layer) : 0);
}

SART_BUILTIN(bi_set_layer_cutratio) {
  int layer = 0;
  if (LayerOf(r, 0, layer)) CurrentDrawing()->Layer(layer).cutRatio = IntArg(r, 1);
}

// lock_layer(layer [, lock]): the lock is read only when the call has exactly two arguments;
// otherwise the layer is locked.
SART_BUILTIN(bi_lock_layer) {
  const std::size_t n = r->args.size();
  if (r->stage == 0) {
    if (n == 0) {
      p.Error(node, "Wrong number of parameters");
      return;
    }
    EvalArgumentAs(p, r, 0, kTypeDouble);
    if (n == 2) EvalArgumentAs(p, r, 1, kTypeDouble);
    r->stage = 1;
    p.PushStep(bi_lock_layer, node, result, r);
    return;
  }
  int layer = 0;
  if (LayerOf(r, 0, layer)) CurrentDrawing()->SetLayerLock(layer, n == 2 ? NumberArg(r, 1) != 0 : true);
  p.PushStep(ParseMacro::EndScope, node, result);
}

// The view and the grid change on the window's thread (the system interface's requests).
SART_BUILTIN(bi_scale) {
  if (FiniteArgs(p, node, r, {0}) && p.system) p.system->SetViewScale(NumberArg(r, 0));
}
SART_BUILTIN(bi_origin) {
  if (FiniteArgs(p, node, r, {0, 1}) && p.system) p.system->SetViewOrigin(NumberArg(r, 0), NumberArg(r, 1));
}
SART_BUILTIN(bi_grid) {
  if (p.system) p.system->SetGrid(IsOnText(TextArg(r, 0)));
}

// ---- marker area and printer

SART_BUILTIN(bi_marker_notes) {
  const double n = NumberArg(r, 0);
  if (n >= 0 && n <= 2) CurrentDrawing()->markerArea.notes[static_cast<std::size_t>(n)] = TextArg(r, 1);
}
SART_BUILTIN(bi_marker_style) { CurrentDrawing()->markerArea.styleName = TextArg(r, 0); }
SART_BUILTIN(bi_get_marker_style) { result->AssignText(CurrentDrawing()->markerArea.styleName); }
SART_BUILTIN(bi_marker_fabric) { CurrentDrawing()->markerArea.fabricName = TextArg(r, 0); }
SART_BUILTIN(bi_get_marker_fabric) { result->AssignText(CurrentDrawing()->markerArea.fabricName); }
SART_BUILTIN(bi_marker_width) {
  if (FiniteArgs(p, node, r, {0})) CurrentDrawing()->markerArea.height = NumberArg(r, 0);
}
SART_BUILTIN(bi_get_marker_width) { result->SetDouble(CurrentDrawing()->markerArea.height); }
// The marker area's origin is not reachable from macros: both take their arguments and go on.
SART_BUILTIN(bi_marker_origin) {}
SART_BUILTIN(bi_get_marker_origin) {}
SART_BUILTIN(bi_marker_area) {
  if (p.system) p.system->SetMarkerArea(IsOnText(TextArg(r, 0)));
}
SART_BUILTIN(bi_get_markerarea) {
  result->SetDouble((p.system ? p.system->MarkerArea() : CurrentDrawing()->GetMarkerArea()) ? 1 : 0);
}
SART_BUILTIN(bi_printer_origin) {
  if (FiniteArgs(p, node, r, {0, 1}) && p.system) p.system->PrinterOrigin(NumberArg(r, 0), NumberArg(r, 1));
}
SART_BUILTIN(bi_printer_area) {
  if (p.system) p.system->PrinterArea(IsOnText(TextArg(r, 0)));
}
