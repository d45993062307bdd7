// Writes a drawing document as DXF through the CAD path: the document's layers become DXF
// layers, its poly objects 2-D polylines on them; a dashed line type and a text style are
// added for the outlines and notes of later edits.
//
// Coordinates are divided by the scale (-s), which the reading scripts multiply by, so that a
// round trip with the same scale gives the document's coordinates back. An arc of the document
// (a point of type Xarc, its Corner and the point after) is written as the curve's points at
// the curve steps, so that every vertex lies on the curve; the corner itself, which is off the
// curve, is not written.
//
// Colours: an object's colour, in either form of the document (the converter's block of red,
// green, blue and the use-layer flag, or the editor's packed number), is written as the DXF
// colour number nearest to it in hue (the document's light red, yellow, light green, light
// cyan, light blue, light magenta, black, dark grey and light grey are 1 to 9); the use-layer
// colour is written BYLAYER. Layers get the colour number of their colour the same way.
//
// Numbers: read as YAML reads them, so that YAML's flag words (true, no, On, ...) are 1 and 0. An
// outline with a coordinate that is no finite number (.inf, .nan, another word, 1e999, or an X
// or Y missing or empty) is left out, and the console says how many.
//
// Layer names: a character that DXF names may not hold (< > / \ " : ; ? * | = `) is written
// as "_", and the console names each layer so written.

var scale = dxf_scale();
var unit = scale !== 0 && isFinite(scale) ? 1 / scale : 1;
var CURVE_STEPS = 36;  // the editor's default number of points of an arc, its ends included

// A value of the document where a number is taken, as YAML reads it: YAML 1.1's flag words
// (true, yes, on and false, no, off, each in lower case, capitalised or in capitals) are 1 and
// 0, as a JSON true and false are; any other value as Number reads it.
var FLAG_WORDS = { "true": 1, "True": 1, "TRUE": 1, "yes": 1, "Yes": 1, "YES": 1, "on": 1, "On": 1, "ON": 1,
                   "false": 0, "False": 0, "FALSE": 0, "no": 0, "No": 0, "NO": 0, "off": 0, "Off": 0, "OFF": 0 };
function yamlNumber(v) {
  var t = typeof v === "string" ? v.trim() : v;
  return typeof t === "string" && FLAG_WORDS.hasOwnProperty(t) ? FLAG_WORDS[t] : Number(v);
}
function num(v) { var n = yamlNumber(v); return isNaN(n) ? 0 : n; }
// A flag that is set when it reads as 1 (as "1", "true", "yes" do).
function flagSet(v) { return yamlNumber(v) === 1; }
// A flag that is clear when it reads as 0 ("0", "false", "off"); missing or empty it is not.
function flagClear(v) { return v !== undefined && String(v).trim() !== "" && yamlNumber(v) === 0; }
// A coordinate of a point: NaN or an infinity when it is missing, empty (null) or no finite
// number (.inf, .nan, a word other than a flag word, 1e999), which leaves its object out.
function pointCoordinate(v) { return v === undefined || v === "" ? NaN : yamlNumber(v); }

// An object's colour packed as red + green * 256 + blue * 65536, -1 for the use-layer colour:
// the converter's block, or the editor's packed number (negative, or 16777216, for the
// use-layer colour).
function packedColor(c) {
  if (c !== null && typeof c === "object")
    return flagSet(c.useLayer) ? -1 : num(c.red) + num(c.green) * 256 + num(c.blue) * 65536;
  var n = num(c);
  return n < 0 || n >= 16777216 ? -1 : n;
}
function list(v) { return Array.isArray(v) ? v : []; }

// The points of an outline with its arcs as points on the curve: for an arc from S through its
// corner K to E, P(t) = S + E - K + (S - K) cos t + (E - K) sin t with t from -pi/2 (S) to
// -pi (E).
function outlinePoints(points) {
  var n = points.length;
  var closed = points[n - 1].PointType !== "Open";
  var xy = points.map(function (p) { return [pointCoordinate(p.X), pointCoordinate(p.Y)]; });
  var type = points.map(function (p) { return p.PointType; });
  // A closed outline starts at a point that is no arc's corner.
  var start = 0;
  if (closed)
    while (start < n && type[start] === "Corner") start++;
  if (start === n) start = 0;
  var out = [];
  for (var k = 0; k < n; k++) {
    var i = (start + k) % n;
    out.push(xy[i]);
    if (type[i] !== "Xarc" || (!closed && i + 2 >= n)) continue;
    var K = xy[(i + 1) % n], E = xy[(i + 2) % n], S = xy[i];
    for (var s = 1; s < CURVE_STEPS - 1; s++) {
      var t = -Math.PI / 2 - (Math.PI / 2) * s / (CURVE_STEPS - 1);
      var c = Math.cos(t), si = Math.sin(t);
      out.push([S[0] + E[0] - K[0] + (S[0] - K[0]) * c + (E[0] - K[0]) * si,
                S[1] + E[1] - K[1] + (S[1] - K[1]) * c + (E[1] - K[1]) * si]);
    }
    if (type[(i + 1) % n] === "Corner") k++;  // the corner is off the curve
  }
  return out;
}

function load_file() {
  var doc = JSON.parse(teigha_get_file_json());
  if (typeof doc !== "object" || doc === null) throw new Error("the YAML document holds no drawing");

  teigha_add_line_type("SARTDASH", "Dashed __ __ __", 0.5, -0.25, 0, 0, 0, 0);
  teigha_add_text_style("SARTOVA", "txt", 0, "");

  // Layers in document order after the DXF's own layer "0", which a new drawing already has. A
  // name the drawing has already (DXF names ignore the case of A to Z) is not added again: the
  // document layer shares that layer, which keeps its first settings. A layer without a name
  // is drawn on "0".
  var names = [];
  var made = { "L0": "0" };
  list(doc.Layers).forEach(function (l) {
    var given = l.name === undefined ? "" : String(l.name);
    // A DXF layer name holds none of < > / \ " : ; ? * | = ` (readers refuse a file whose
    // entities stand on such a layer): each is written as "_", and the console names the layer.
    var name = given.replace(/[<>\/\\":;?*|=`]/g, "_");
    if (name !== given)
      print("teigha_write.js: layer " + num(l.layer) + " (" + JSON.stringify(given) + ") written as " +
            JSON.stringify(name));
    var key = "L" + name.replace(/[A-Z]/g, function (ch) { return ch.toLowerCase(); });
    if (name !== "" && !made.hasOwnProperty(key)) {
      var c = l.color || {};
      teigha_add_layer(num(c.blue), num(c.green), num(c.red), name, flagSet(l.locked), !flagClear(l.layerOn),
                       "Continuous");
      made[key] = name;
    }
    names[num(l.layer)] = name === "" ? "0" : made[key];
  });

  // An outline with a coordinate that is no finite number, or that the scale or its arcs carry
  // out of range, is left out, and the console says how many.
  var written = 0, leftOut = 0;
  list(doc.Objects).forEach(function (o) {
    if (o.Type !== "Poly") return;
    var points = list(o.Points);
    if (points.length == 0) return;
    var xy = outlinePoints(points).map(function (p) { return [p[0] * unit, p[1] * unit]; });
    if (!xy.every(function (p) { return isFinite(p[0]) && isFinite(p[1]); })) {
      leftOut++;
      return;
    }
    var color = packedColor(o.Color);
    var open = points[points.length - 1].PointType === "Open";
    var pl = teigha_create_poly(0, names[num(o.Layer)] || "0", 0, color, open);
    xy.forEach(function (p) { teigha_add_polyline_point(pl, p[0], p[1], 0); });
    written++;
  });
  print("teigha_write.js: " + written + " outlines written");
  if (leftOut > 0)
    print("teigha_write.js: left out " + leftOut + (leftOut == 1 ? " object" : " objects") +
          " with values that are no numbers or out of range (Poly " + leftOut + ")");
}
