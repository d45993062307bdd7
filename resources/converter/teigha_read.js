// Reads a DXF drawing through the CAD path: every line, arc, circle, polyline, text,
// multi-line text and spline becomes an object of the drawing document.
//
// The database walk calls teigha_unpack<Class>(entity) for every entity; classes without a
// function here are reported as "Java library Error: ..." and skipped.

var scale = dxf_scale();
var count = 0;

// Layer of the document: the DXF's own layer "0" comes first in its layer table, the
// drawing's layers (as the writing script adds them) follow it.
function layerOf(e) {
  var p = teigha_getEntityLayer(e);
  return p > 0 ? p - 1 : 0;
}

function newObject(type, e) {
  var o = teigha_object_new(type);
  teigha_object_set_layer(o, layerOf(e));
  teigha_object_set_color(o, teigha_getEntityColor(e));
  count++;
  return o;
}

function addPoint(o, x, y, type) {
  teigha_object_add_point(o, x * scale, y * scale, type);
}

// Points of the arc from angle a0 to a1 (counter-clockwise) about (cx, cy).
function addArc(o, cx, cy, r, a0, a1, lastType) {
  while (a1 <= a0) a1 += 2 * Math.PI;
  var steps = Math.max(2, Math.ceil((a1 - a0) / (Math.PI / 16)));
  for (var i = 0; i <= steps; i++) {
    var a = a0 + (a1 - a0) * i / steps;
    addPoint(o, cx + r * Math.cos(a), cy + r * Math.sin(a), i == steps ? lastType : "closed");
  }
}

function teigha_unpackOdDbLine(e) {
  var o = newObject("POLY", e);
  var s = teigha_getLineStart(e), t = teigha_getLineEnd(e);
  addPoint(o, teigha_get_x(s), teigha_get_y(s), "closed");
  addPoint(o, teigha_get_x(t), teigha_get_y(t), "open");
}

function teigha_unpackOdDbArc(e) {
  var o = newObject("POLY", e);
  var c = teigha_getArcCenter(e);
  addArc(o, teigha_get_x(c), teigha_get_y(c), teigha_getRadius(e), teigha_getStartAngle(e),
         teigha_getEndAngle(e), "open");
}

function teigha_unpackOdDbCircle(e) {
  var o = newObject("POLY", e);
  var c = teigha_getCircleCenter(e), r = teigha_getCircleRadius(e);
  var cx = teigha_get_x(c), cy = teigha_get_y(c);
  for (var i = 0; i < 32; i++) {
    var a = 2 * Math.PI * i / 32;
    addPoint(o, cx + r * Math.cos(a), cy + r * Math.sin(a), "closed");
  }
}

// Light-weight and 2-D polylines alike; arc segments (bulges) become runs of points.
function unpackPolyline(e) {
  var n = teigha_get_point_count(e);
  if (n == 0) return;
  var closed = teigha_isPolylineClosed(e);
  var o = newObject("POLY", e);
  for (var i = 0; i < n; i++) {
    var p = teigha_poly_get_point(e, i);
    var x = teigha_get_x(p), y = teigha_get_y(p);
    var last = i == n - 1 && !closed;
    addPoint(o, x, y, last ? "open" : "closed");
    var b = teigha_getSegmentBulge(e, i);
    if (b != 0 && !last) {
      var q = teigha_poly_get_point(e, (i + 1) % n);
      var qx = teigha_get_x(q), qy = teigha_get_y(q);
      var theta = 4 * Math.atan(b);                  // included angle, negative clockwise
      var dx = qx - x, dy = qy - y, chord = Math.sqrt(dx * dx + dy * dy);
      var r = chord / (2 * Math.sin(Math.abs(theta) / 2));
      var h = r * Math.cos(theta / 2);               // centre distance from the chord
      var mx = (x + qx) / 2, my = (y + qy) / 2;
      var sign = theta > 0 ? 1 : -1;
      var cx = mx - sign * h * dy / chord, cy = my + sign * h * dx / chord;
      var a0 = Math.atan2(y - cy, x - cx);
      var steps = 8;
      for (var k = 1; k < steps; k++) {
        var a = a0 + theta * k / steps;
        addPoint(o, cx + r * Math.cos(a), cy + r * Math.sin(a), "closed");
      }
    }
  }
}

function teigha_unpackOdDbPolyline(e) { unpackPolyline(e); }
function teigha_unpackOdDb2dPolyline(e) { unpackPolyline(e); }

function teigha_unpackOdDbText(e) {
  var o = newObject("TEXT", e);
  var p = teigha_getTextPosition(e);
  teigha_object_text_settings(o, teigha_getTextHeight(e) * scale, teigha_getTextRotation(e),
                              teigha_getTextString(e));
  addPoint(o, teigha_get_x(p), teigha_get_y(p), "closed");
}

function teigha_unpackOdDbMText(e) {
  var o = newObject("TEXT", e);
  var p = teigha_getMTextPosition(e);
  teigha_object_text_settings(o, teigha_getMTextHeight(e) * scale, teigha_getMTextAngle(e),
                              teigha_getMTextString(e));
  addPoint(o, teigha_get_x(p), teigha_get_y(p), "closed");
}

function teigha_unpackOdDbSpline(e) {
  var o = newObject("POLY", e);
  var closed = teigha_getSplineIsClosed(e);
  var steps = 16;
  for (var i = 0; i <= steps; i++) {
    if (closed && i == steps) break;
    var p = teigha_spline_get_point(e, i / steps);
    addPoint(o, teigha_get_x(p), teigha_get_y(p), !closed && i == steps ? "open" : "closed");
  }
}

function teigha_unpackOdDbEllipse(e) {
  // Ellipses are not drawn; the read goes on.
}

print("teigha_read.js loaded");
