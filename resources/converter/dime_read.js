// Reads a DXF drawing through the DXF-library path (--type DIME) into the drawing document.
//
// What it reads:
// - lines, arcs, circles, polylines (POLYLINE, their vertices only), splines (the curve
//   through its control points, evaluated here), texts: poly and text objects;
// - block references (INSERT): the walk hands over the block's contents once for every
//   reference, already placed (position, scale, rotation, mirror, nested blocks at any depth;
//   a reference to a block that it lies in is left out, and the converter names it);
//   the block definitions themselves are passed over (dime_entity_is_placed tells them
//   apart), so nothing is drawn where a block is defined; contents on layer "0" take the
//   reference's layer;
// - layers: the first 24 DXF layers met, in the order their entities are met, become the
//   document's layers 0 to 23 and keep their names; further DXF layers share the last one,
//   and the read says how many it folded there.
//
// What it leaves out, with one summary line per kind at the end of the read:
// - light-weight polylines (LWPOLYLINE: the library gives only their colour), ellipses,
//   points, hatches, solids, multi-line texts, dimensions and every other kind: the library's
//   readers give no geometry for them;
// - arc segments of polylines (bulges) and whether a polyline is open (all are taken as
//   closed), line types and widths.
// The DXF library keeps coordinates in single precision.

var scale = dxf_scale();

// ---- layers ----

var layerSlots = {};
var layerCount = 0;
var foldedLayers = {};
var foldedCount = 0;

function documentLayer(name) {
  var key = "L" + name;
  if (layerSlots.hasOwnProperty(key)) return layerSlots[key];
  if (layerCount < 24) {
    layerSlots[key] = layerCount;
    set_layer_name(layerCount, name);
    return layerCount++;
  }
  if (!foldedLayers.hasOwnProperty(key)) {
    foldedLayers[key] = true;
    foldedCount++;
  }
  return 23;
}

// ---- block definitions are passed over ----

// The walk hands over every block definition (between BLOCK and ENDBLK) before the drawing's
// own entities; a reference's contents come between a BLOCK and an ENDBLK too, but placed.
var inDefinition = 0;
function dime_entity_block(e) { if (!dime_entity_is_placed(e)) inDefinition++; }
function dime_entity_endblk(e) { if (!dime_entity_is_placed(e) && inDefinition > 0) inDefinition--; }

function newObject(type, e) {
  if (inDefinition > 0) return null;
  var o = object_new(type);
  object_set_layer(o, documentLayer(dime_get_layer_name(e)));
  object_color(o, dime_get_color(e));
  return o;
}

function addPoint(o, x, y, type) { object_add_point(o, x * scale, y * scale, type); }

function arcPoints(o, cx, cy, r, a0, a1, lastType) {
  while (a1 <= a0) a1 += 2 * Math.PI;
  var steps = Math.max(2, Math.ceil((a1 - a0) / (Math.PI / 16)));
  for (var i = 0; i <= steps; i++) {
    var a = a0 + (a1 - a0) * i / steps;
    addPoint(o, cx + r * Math.cos(a), cy + r * Math.sin(a), i == steps ? lastType : "closed");
  }
}

// ---- entities ----

function dime_entity_line(e) {
  var o = newObject("poly", e);
  if (!o) return;
  addPoint(o, dime_line_get_x(e, 0), dime_line_get_y(e, 0), "closed");
  addPoint(o, dime_line_get_x(e, 1), dime_line_get_y(e, 1), "open");
}

function dime_entity_arc(e) {
  var o = newObject("poly", e);
  if (!o) return;
  arcPoints(o, dime_arc_get_center_x(e), dime_arc_get_center_y(e), dime_arc_get_radius(e),
            dime_arc_get_start_angle(e) * Math.PI / 180, dime_arc_get_end_angle(e) * Math.PI / 180, "open");
}

function dime_entity_circle(e) {
  var o = newObject("poly", e);
  if (!o) return;
  var cx = dime_circle_get_x(e), cy = dime_circle_get_y(e), r = dime_circle_get_radius(e);
  for (var i = 0; i < 32; i++) {
    var a = 2 * Math.PI * i / 32;
    addPoint(o, cx + r * Math.cos(a), cy + r * Math.sin(a), "closed");
  }
}

function dime_entity_polyline(e) {
  var n = dime_poly_get_point_count(e);
  if (n == 0) return;
  var o = newObject("poly", e);
  if (!o) return;
  // The library's readers do not tell open polylines from closed ones: all are taken as closed.
  for (var i = 0; i < n; i++) addPoint(o, dime_poly_get_point_x(e, i), dime_poly_get_point_y(e, i), "closed");
}

function dime_entity_text(e) {
  var o = newObject("text", e);
  if (!o) return;
  var words = dime_text_get_words(e);
  object_words(o, words === null ? "" : words);
  object_size(o, dime_text_get_height(e) * scale);
  object_angle(o, dime_text_get_angle(e));
  addPoint(o, dime_text_get_x(e), dime_text_get_y(e), "closed");
}

// A point of the B-spline on its own knots and weights by de Boor's algorithm.
function splinePoint(p, knots, cx, cy, w, t) {
  var n = cx.length, k = p;
  while (k < n - 1 && knots[k + 1] <= t) k++;
  var dx = [], dy = [], dw = [];
  for (var j = 0; j <= p; j++) {
    var i = k - p + j;
    dw[j] = w[i];
    dx[j] = cx[i] * w[i];
    dy[j] = cy[i] * w[i];
  }
  for (var r = 1; r <= p; r++)
    for (var j = p; j >= r; j--) {
      var i = k - p + j;
      var den = knots[i + p - r + 1] - knots[i];
      var a = den == 0 ? 0 : (t - knots[i]) / den;
      dx[j] = (1 - a) * dx[j - 1] + a * dx[j];
      dy[j] = (1 - a) * dy[j - 1] + a * dy[j];
      dw[j] = (1 - a) * dw[j - 1] + a * dw[j];
    }
  return [dx[p] / dw[p], dy[p] / dw[p]];
}

function dime_entity_spline(e) {
  var p = dime_spline_get_degrees(e), n = dime_spline_get_number_of_controls(e);
  var m = dime_spline_get_number_of_knots(e);
  if (n <= p || m != n + p + 1) {
    skip("SPLINE without a usable knot vector");
    return;
  }
  var o = newObject("poly", e);
  if (!o) return;
  var knots = [], cx = [], cy = [], w = [];
  for (var i = 0; i < m; i++) knots.push(dime_spline_get_knot_value(e, i));
  for (var i = 0; i < n; i++) {
    cx.push(dime_spline_get_control_x(e, i));
    cy.push(dime_spline_get_control_y(e, i));
    w.push(dime_spline_get_weight(e, i));
  }
  var t0 = knots[p], t1 = knots[n], steps = 16;
  for (var i = 0; i <= steps; i++) {
    var q = splinePoint(p, knots, cx, cy, w, t0 + (t1 - t0) * i / steps);
    addPoint(o, q[0], q[1], i == steps ? "open" : "closed");
  }
}

// ---- kinds that are not read: counted, reported once per kind ----

var notRead = {};
var notReadOrder = [];

function skip(kind) {
  if (inDefinition > 0) return;
  if (!notRead.hasOwnProperty(kind)) {
    notRead[kind] = 0;
    notReadOrder.push(kind);
  }
  notRead[kind]++;
}

["3dface", "attdef", "attrib", "dimension", "ellipse", "hatch", "image", "leader", "lwpolyline", "mline", "mtext",
 "point", "ray", "region", "solid", "trace", "viewport", "wipeout", "xline", "3dsolid", "body", "insert", "seqend",
 "vertex", "ole2frame", "shape", "tolerance", "mleader", "multileader", "acad_table"].forEach(function (kind) {
  this["dime_entity_" + kind] = function (e) { skip(kind.toUpperCase()); };
}, this);

// ---- the end of the read ----

function done() {
  for (var k = 0; k < notReadOrder.length; k++)
    print("dime_read.js: " + notRead[notReadOrder[k]] + " " + notReadOrder[k] + " not read");
  if (foldedCount > 0)
    print("dime_read.js: " + foldedCount + " more DXF layers folded into document layer 23 (" + layerCount +
          " named layers)");
}

print("dime_read.js loaded");
