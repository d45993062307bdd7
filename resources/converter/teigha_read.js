// Reads a DXF drawing through the CAD path into the drawing document.
//
// What it reads:
// - lines, arcs, circles, ellipses and elliptic arcs, light-weight and 2-D polylines (arc
//   segments as runs of points), splines: poly objects;
// - texts and multi-line texts: text objects (multi-line texts keep their format codes);
// - block references (INSERT): the block's contents are placed where each reference puts them
//   (position, rotation, x and y scale, mirrored by a negative scale), nested blocks too, at
//   any depth; a block's own entities are not drawn where the block is defined. A reference
//   to a block that it lies in (directly or through others) would repeat without end: it is
//   left out, and the read names how many and their blocks. Contents on layer "0" take
//   the reference's layer. A reference that repeats an earlier one exactly is drawn once.
//   Blocks are told apart by name only: several blocks of one name share their contents.
// - layers: the first 24 DXF layers met, in the order their entities are met, become the
//   document's layers 0 to 23 and keep their names; further DXF layers share the last one,
//   and the read says how many it folded there.
//
// What it leaves out, with one summary line per kind at the end of the read:
// - points (POINT), hatches, solids, faces, dimensions, leaders, images, tables, regions, 3-D
//   bodies and the other kinds without a function below: the script API gives no getters for
//   their geometry (POINT and HATCH have none at all);
// - block references in a grid (MINSERT): the API reads only single references;
// - a block's base point (the API has no getter for it: contents are placed as if it were
//   (0, 0)), attributes of block references, line widths and line types;
// - arcs, circles and texts whose extrusion direction puts them in a plane other than the
//   drawing's (named "DbArc out of the drawing plane" and so on); those seen from below (0, 0,
//   -1), as mirrored drawings hold them, are read where they lie. Ellipses are read in any
//   plane, projected onto the drawing's. Extrusion directions of light-weight polylines
//   and block references are not applied.

var scale = dxf_scale();

// ---- layers ----

var layerSlots = {};     // "L" + DXF layer name -> document layer
var layerCount = 0;
var foldedLayers = {};   // DXF layers beyond the 24th
var foldedCount = 0;
var lastLayerName = null, lastLayer = 0;  // the name looked up last and its layer

function documentLayer(name) {
  if (name === lastLayerName) return lastLayer;
  lastLayer = layerOf(name);
  lastLayerName = name;
  return lastLayer;
}

function layerOf(name) {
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

// ---- where an entity belongs ----

var lastOwner = null, lastInLayout = false;  // the owner asked about last and the answer

function inLayout(owner) {
  if (owner === lastOwner) return lastInLayout;
  var o = owner.toLowerCase();
  lastInLayout = o == "" || o.indexOf("*model_space") == 0 || o.indexOf("*paper_space") == 0;
  lastOwner = owner;
  return lastInLayout;
}

var blocks = {};     // "B" + block name -> list of shapes and references kept for done()
var placed = [];     // references in model and paper space

// A shape is { type, layer, color, points: [x, y, kind, x, y, kind, ...], text } in the coordinates of
// the block or layout that holds it.
function keep(e, shape) {
  shape.layer = teigha_getEntityLayerName(e);
  shape.color = teigha_getEntityColor(e);
  documentLayer(shape.layer);
  var owner = teigha_getEntityBlockName(e);
  if (inLayout(owner)) {
    build(shape, unmoved, "0");
  } else {
    var key = "B" + owner;
    if (!blocks.hasOwnProperty(key)) blocks[key] = [];
    blocks[key].push(shape);
  }
}

// ---- placement ----

function identity() { return { a: 1, b: 0, c: 0, d: 1, x: 0, y: 0 }; }
var unmoved = identity();  // never changed

// The map of a reference: scale, then turn, then move. Points map as (a x + c y + x, b x + d y + y).
function referenceMap(r) {
  var cs = Math.cos(r.rotation), sn = Math.sin(r.rotation);
  return { a: cs * r.sx, b: sn * r.sx, c: -sn * r.sy, d: cs * r.sy, x: r.x, y: r.y };
}

// m after n: first n, then m.
function compose(m, n) {
  return { a: m.a * n.a + m.c * n.b, b: m.b * n.a + m.d * n.b, c: m.a * n.c + m.c * n.d,
           d: m.b * n.c + m.d * n.d, x: m.a * n.x + m.c * n.y + m.x, y: m.b * n.x + m.d * n.y + m.y };
}

function build(shape, m, referenceLayer) {
  var layer = shape.layer == "0" && referenceLayer != "0" ? referenceLayer : shape.layer;
  var o = teigha_object_new(shape.type);
  teigha_object_set_layer(o, documentLayer(layer));
  teigha_object_set_color(o, shape.color);
  if (shape.type == "TEXT") {
    var t = shape.text;
    var size = Math.sqrt(Math.abs(m.a * m.d - m.b * m.c));
    teigha_object_text_settings(o, t.height * size * scale, t.angle + Math.atan2(m.b, m.a), t.string);
  }
  // Each point at ((a x + c y + m.x) scale, (b x + d y + m.y) scale).
  teigha_object_add_points(o, shape.points, m.a, m.b, m.c, m.d, m.x, m.y, scale);
}

var selfInserting = 0, selfInsertingNames = [];  // references left out, their blocks

// Draws the block's contents under the map, nested references followed at any depth with a
// list of frames (the script's call stack stays flat). A reference to a block that the way to
// it passes through already would repeat without end: it is left out and counted.
function place(name, m, referenceLayer) {
  var list = blocks["B" + name];
  if (!list) return;
  var onPath = {};
  onPath["B" + name] = true;
  var frames = [{ list: list, i: 0, m: m, layer: referenceLayer, key: "B" + name }];
  while (frames.length > 0) {
    var f = frames[frames.length - 1];
    if (f.i >= f.list.length) {
      delete onPath[f.key];
      frames.pop();
      continue;
    }
    var item = f.list[f.i++];
    if (!item.reference) {
      build(item, f.m, f.layer);
      continue;
    }
    var key = "B" + item.block;
    if (!blocks.hasOwnProperty(key)) continue;
    if (onPath.hasOwnProperty(key)) {
      if (selfInsertingNames.indexOf(item.block) < 0) selfInsertingNames.push(item.block);
      selfInserting++;
      continue;
    }
    onPath[key] = true;
    frames.push({ list: blocks[key], i: 0, m: compose(f.m, referenceMap(item)),
                  layer: item.layer == "0" ? f.layer : item.layer, key: key });
  }
}

function teigha_unpackOdDbBlockReference(e) {
  var p = teigha_getBlkRefPosition(e);
  var r = { reference: true, block: teigha_getBlkRefName(e), x: teigha_get_x(p), y: teigha_get_y(p),
            rotation: teigha_getBlkRefRotation(e), sx: teigha_getBlkRefScale_x(e), sy: teigha_getBlkRefScale_y(e),
            layer: teigha_getEntityLayerName(e) };
  documentLayer(r.layer);
  var owner = teigha_getEntityBlockName(e);
  if (inLayout(owner)) {
    placed.push(r);
  } else {
    var key = "B" + owner;
    if (!blocks.hasOwnProperty(key)) blocks[key] = [];
    blocks[key].push(r);
  }
}

// ---- entities ----

function shapeOf(type) { return { type: type, points: [] }; }

// Points of the arc from angle a0 to a1 (counter-clockwise) about (cx, cy).
function arcPoints(s, cx, cy, r, a0, a1, lastKind) {
  while (a1 <= a0) a1 += 2 * Math.PI;
  var steps = Math.max(2, Math.ceil((a1 - a0) / (Math.PI / 16)));
  var p = s.points, n = p.length, cos = Math.cos, sin = Math.sin;
  for (var i = 0; i <= steps; i++) {
    var a = a0 + (a1 - a0) * i / steps;
    p[n++] = cx + r * cos(a);
    p[n++] = cy + r * sin(a);
    p[n++] = i == steps ? lastKind : "closed";
  }
}

function teigha_unpackOdDbLine(e) {
  var a = teigha_getLineStart(e), b = teigha_getLineEnd(e);
  keep(e, { type: "POLY", points: [teigha_get_x(a), teigha_get_y(a), "closed", teigha_get_x(b), teigha_get_y(b), "open"] });
}

// An arc, circle or text lies in the plane of its extrusion direction: seen from below
// (teigha_getEntityExtrusion -1) its own x axis points the other way, so its points are
// mirrored about the vertical through its centre (in world coordinates); in any other plane
// it is not read (counted by kind).
function inDrawingPlane(e, kind) {
  var sense = teigha_getEntityExtrusion(e);
  if (sense === 0) skip(kind + " out of the drawing plane");
  return sense;
}

function mirrorAbout(s, cx) {
  for (var i = 0; i < s.points.length; i += 3) s.points[i] = 2 * cx - s.points[i];
}

function teigha_unpackOdDbArc(e) {
  var sense = inDrawingPlane(e, "DbArc");
  if (sense === 0) return;
  // An angle that is no finite number in the file ("inf", "nan") gives no arc.
  var a0 = teigha_getStartAngle(e), a1 = teigha_getEndAngle(e);
  if (!isFinite(a0) || !isFinite(a1)) {
    skip("DbArc of no finite angle");
    return;
  }
  var s = shapeOf("POLY");
  var c = teigha_getArcCenter(e), cx = teigha_get_x(c);
  arcPoints(s, cx, teigha_get_y(c), teigha_getRadius(e), a0, a1, "open");
  if (sense < 0) mirrorAbout(s, cx);
  keep(e, s);
}

function teigha_unpackOdDbCircle(e) {
  var sense = inDrawingPlane(e, "DbCircle");
  if (sense === 0) return;
  var s = shapeOf("POLY");
  var c = teigha_getCircleCenter(e), r = teigha_getCircleRadius(e);
  var cx = teigha_get_x(c), cy = teigha_get_y(c);
  var p = s.points, n = 0, turn = 2 * Math.PI, cos = Math.cos, sin = Math.sin;
  for (var i = 0; i < 32; i++) {
    var a = turn * i / 32;
    p[n++] = cx + r * cos(a);
    p[n++] = cy + r * sin(a);
    p[n++] = "closed";
  }
  if (sense < 0) mirrorAbout(s, cx);
  keep(e, s);
}

// Angles of an ellipse are measured from its major axis; its points are
// centre + cos(t) major + sin(t) minor, with t the parameter of that angle.
function teigha_unpackOdDbEllipse(e) {
  var s = shapeOf("POLY");
  var c = teigha_getEllipseCenter(e), ma = teigha_getMajorAxis(e), mi = teigha_getMinorAxis(e);
  var cx = teigha_get_x(c), cy = teigha_get_y(c);
  var mx = teigha_get_x(ma), my = teigha_get_y(ma), nx = teigha_get_x(mi), ny = teigha_get_y(mi);
  var ra = Math.sqrt(mx * mx + my * my), rb = Math.sqrt(nx * nx + ny * ny);
  var a0 = teigha_getEllipseStartAngle(e), a1 = teigha_getEllipseEndAngle(e);
  var t0 = Math.atan2(ra * Math.sin(a0), rb * Math.cos(a0)), t1 = Math.atan2(ra * Math.sin(a1), rb * Math.cos(a1));
  while (t1 <= t0) t1 += 2 * Math.PI;
  var whole = t1 - t0 > 2 * Math.PI - 1e-9;
  var steps = Math.max(4, Math.ceil((t1 - t0) / (Math.PI / 16)));
  for (var i = 0; i <= steps; i++) {
    if (whole && i == steps) break;
    var t = t0 + (t1 - t0) * i / steps, ct = Math.cos(t), st = Math.sin(t);
    s.points.push(cx + ct * mx + st * nx, cy + ct * my + st * ny, !whole && i == steps ? "open" : "closed");
  }
  keep(e, s);
}

// Light-weight and 2-D polylines alike; arc segments (bulges) become runs of points.
function unpackPolyline(e) {
  var n = teigha_get_point_count(e);
  if (n == 0) return;
  var closed = teigha_isPolylineClosed(e);
  var s = shapeOf("POLY");
  var pts = s.points, m = 0;
  var atan = Math.atan, sin = Math.sin, cos = Math.cos, sqrt = Math.sqrt, abs = Math.abs, atan2 = Math.atan2;
  for (var i = 0; i < n; i++) {
    var p = teigha_poly_get_point(e, i);
    var x = teigha_get_x(p), y = teigha_get_y(p);
    var last = i == n - 1 && !closed;
    pts[m++] = x;
    pts[m++] = y;
    pts[m++] = last ? "open" : "closed";
    var b = teigha_getSegmentBulge(e, i);
    if (b != 0 && !last) {
      var q = teigha_poly_get_point(e, (i + 1) % n);
      var qx = teigha_get_x(q), qy = teigha_get_y(q);
      var theta = 4 * atan(b);                       // included angle, negative clockwise
      var dx = qx - x, dy = qy - y, chord = sqrt(dx * dx + dy * dy);
      if (chord == 0) continue;
      var r = chord / (2 * sin(abs(theta) / 2));
      var h = r * cos(theta / 2);                    // centre distance from the chord
      var mx = (x + qx) / 2, my = (y + qy) / 2;
      var sign = theta > 0 ? 1 : -1;
      var cx = mx - sign * h * dy / chord, cy = my + sign * h * dx / chord;
      var a0 = atan2(y - cy, x - cx);
      for (var k = 1; k < 8; k++) {
        var a = a0 + theta * k / 8;
        pts[m++] = cx + r * cos(a);
        pts[m++] = cy + r * sin(a);
        pts[m++] = "closed";
      }
    }
  }
  keep(e, s);
}

function teigha_unpackOdDbPolyline(e) { unpackPolyline(e); }
function teigha_unpackOdDb2dPolyline(e) { unpackPolyline(e); }

function teigha_unpackOdDbText(e) {
  var sense = inDrawingPlane(e, "DbText");
  if (sense === 0) return;
  var s = shapeOf("TEXT");
  var p = teigha_getTextPosition(e), angle = teigha_getTextRotation(e);
  // Seen from below the text runs the other way in x.
  if (sense < 0) angle = Math.PI - angle;
  s.text = { height: teigha_getTextHeight(e), angle: angle, string: teigha_getTextString(e) };
  s.points = [teigha_get_x(p), teigha_get_y(p), "closed"];
  keep(e, s);
}

function teigha_unpackOdDbMText(e) {
  var s = shapeOf("TEXT");
  var p = teigha_getMTextPosition(e);
  s.text = { height: teigha_getMTextHeight(e), angle: teigha_getMTextAngle(e), string: teigha_getMTextString(e) };
  s.points = [teigha_get_x(p), teigha_get_y(p), "closed"];
  keep(e, s);
}

function teigha_unpackOdDbSpline(e) {
  var s = shapeOf("POLY");
  var closed = teigha_getSplineIsClosed(e);
  var steps = 16;
  for (var i = 0; i <= steps; i++) {
    if (closed && i == steps) break;
    var p = teigha_spline_get_point(e, i / steps);
    s.points.push(teigha_get_x(p), teigha_get_y(p), !closed && i == steps ? "open" : "closed");
  }
  keep(e, s);
}

// ---- kinds that are not read: counted, reported once per kind ----

var notRead = {};
var notReadOrder = [];

function skip(kind) {
  if (!notRead.hasOwnProperty(kind)) {
    notRead[kind] = 0;
    notReadOrder.push(kind);
  }
  notRead[kind]++;
}

["OdDb2LineAngularDimension", "OdDb3PointAngularDimension", "OdDb3dPolyline", "OdDb3dSolid", "OdDbAlignedDimension",
 "OdDbArcAlignedText", "OdDbArcDimension", "OdDbBody", "OdDbDiametricDimension", "OdDbFace", "OdDbFcf", "OdDbHatch",
 "OdDbLeader", "OdDbMInsertBlock", "OdDbMline", "OdDbOle2Frame", "OdDbOrdinateDimension", "OdDbPoint",
 "OdDbPolyFaceMesh", "OdDbPolygonMesh", "OdDbProxyEntity", "OdDbRadialDimension", "OdDbRasterImage", "OdDbRay",
 "OdDbRegion", "OdDbRotatedDimension", "OdDbShape", "OdDbSolid", "OdDbTable", "OdDbTrace", "OdDbViewport",
 "OdDbWipeout", "OdDbXline"].forEach(function (kind) {
  this["teigha_unpack" + kind] = function (e) { skip(kind.substring(4)); };
}, this);

// ---- the end of the read ----

function done() {
  // A reference that repeats an earlier one (same block, place, turn, scale and layer) is drawn
  // once: apparel exports give every piece a block of one shared name, which the walk cannot
  // tell apart, and place all of them at the origin.
  var seen = {}, repeated = 0;
  for (var i = 0; i < placed.length; i++) {
    var r = placed[i];
    var key = "K" + [r.block, r.x, r.y, r.rotation, r.sx, r.sy, r.layer].join("|");
    if (seen.hasOwnProperty(key)) {
      repeated++;
      continue;
    }
    seen[key] = true;
    place(r.block, referenceMap(r), r.layer);
  }
  if (selfInserting > 0)
    print("teigha_read.js: " + selfInserting + (selfInserting == 1 ? " block reference" : " block references") +
          " inserting a block it lies in not drawn (" + selfInsertingNames.join(", ") + ")");
  if (repeated > 0)
    print("teigha_read.js: " + repeated + (repeated == 1 ? " block reference" : " block references") +
          " repeating an earlier one drawn once");
  for (var k = 0; k < notReadOrder.length; k++)
    print("teigha_read.js: " + notRead[notReadOrder[k]] + " " + notReadOrder[k] + " not read");
  if (foldedCount > 0)
    print("teigha_read.js: " + foldedCount + " more DXF layers folded into document layer 23 (" + layerCount +
          " named layers)");
}

print("teigha_read.js loaded");
