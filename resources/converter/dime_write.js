// Writes a drawing document as DXF (R12) through the DXF-library path (--type DIME).
//
// What it writes: the document's 24 layers as DXF layers (by name, in layer order, all on),
// every poly object as a POLYLINE through its points (a closed one, whose last point is not
// open, ends on its first point again: the library's functions set no closed flag), every text
// object as a TEXT at its first point with its size and angle, on its layer. An arc of the
// document (a point of type Xarc, its Corner and the point after) is written as the curve's
// points at the curve steps, so that every vertex lies on the curve. A layer without a valid
// name (empty, or with control characters) is written under a made-up name, which the console
// names. Coordinates are divided by the scale (-s), which the reading scripts multiply by.
//
// Colours: every polyline and text in its object's colour, in either form of the document (the
// converter's block of red, green, blue and the use-layer flag, or the editor's packed number),
// as its colour number (a number's own colour gives that number back, any other colour the
// number nearest to it in hue); the use-layer colour is written BYLAYER.
//
// Numbers are read as YAML reads them: YAML's flag words (true, no, On, ...) are 1 and 0.
//
// What it leaves out: an object with a number of its place or size that is no finite number
// (.inf, .nan, another word, 1e999; a point's X or Y missing or empty too) or beyond the library's
// single precision (the console says how many of each kind); the library's functions put
// polylines on no layer of their own (they stand on layer "0") and give them no line type or
// width; insertions, dimensions, grading arrows, notches and point names are not written. The
// library writes coordinates in single precision.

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
// A number of an object's size: 0 when missing, NaN or an infinity when it is no finite number
// (.inf, .nan, a word other than a flag word, 1e999), which leaves its object out.
function coordinate(v) { return v === undefined || v === "" ? 0 : yamlNumber(v); }
// A coordinate of a point: NaN when missing or empty (null), as for a word that is no flag
// word, which leaves its object out.
function pointCoordinate(v) { return v === undefined || v === "" ? NaN : yamlNumber(v); }
// A value the library can write: it keeps single precision.
function writable(v) { return isFinite(v) && Math.abs(v) <= 3.4028234663852886e38; }
function list(v) { return Array.isArray(v) ? v : []; }

// An object's colour packed as red + green * 256 + blue * 65536, -1 for the use-layer colour:
// the converter's block, or the editor's packed number (negative, or 16777216, for the
// use-layer colour).
function packedColor(c) {
  if (c !== null && typeof c === "object")
    return flagSet(c.useLayer) ? -1 : num(c.red) + num(c.green) * 256 + num(c.blue) * 65536;
  var n = num(c);
  return n < 0 || n >= 16777216 ? -1 : n;
}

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

// A name the library takes: not empty, no control characters.
function validName(name) { return name !== "" && !/[\x00-\x1f\x7f]/.test(name); }

function load_file() {
  var doc = JSON.parse(get_file_json());
  if (typeof doc !== "object" || doc === null) throw new Error("the YAML document holds no drawing");

  dime_init_layer();             // TABLES first, then HEADER, ENTITIES and BLOCKS
  dime_write_section_headers();
  list(doc.Layers).forEach(function (l) {
    var name = l.name === undefined ? "" : String(l.name);
    var number = num(l.layer);
    if (!validName(name)) {
      var made = "UNNAMED" + number;
      print("dime_write.js: layer " + number + " has no valid name (" + JSON.stringify(name) + "); written as " + made);
      name = made;
    }
    dime_add_layer(name, number);
  });

  // An object with a number that is no finite number, or that the scale or its arcs carry out
  // of range, is left out, and the console names how many of each kind.
  var polylines = 0, texts = 0, others = 0, badPolys = 0, badTexts = 0;
  list(doc.Objects).forEach(function (o) {
    var points = list(o.Points);
    if (o.Type === "Poly" && points.length > 0) {
      var xy = outlinePoints(points).map(function (p) { return [p[0] * unit, p[1] * unit]; });
      if (!xy.every(function (p) { return writable(p[0]) && writable(p[1]); })) {
        badPolys++;
        return;
      }
      dime_set_color(dime_add_poly(), packedColor(o.Color));
      xy.forEach(function (p) { dime_add_poly_vertex(p[0], p[1]); });
      var first = xy[0], last = xy[xy.length - 1];
      if (xy.length > 2 && points[points.length - 1].PointType !== "Open" && (last[0] != first[0] || last[1] != first[1]))
        dime_add_poly_vertex(first[0], first[1]);
      dime_add_poly_done();
      polylines++;
    } else if (o.Type === "Text" && points.length > 0) {
      var size = coordinate(o.Size) * unit, angle = coordinate(o.Angle) * 180 / Math.PI;
      var x = pointCoordinate(points[0].X) * unit, y = pointCoordinate(points[0].Y) * unit;
      if (![size, angle, x, y].every(writable)) {
        badTexts++;
        return;
      }
      var text = dime_add_text(String(o.Text === undefined ? "" : o.Text), size, angle, num(o.Layer));
      dime_set_color(text, packedColor(o.Color));
      dime_add_text_origin(x, y);
      texts++;
    } else {
      others++;
    }
  });
  print("dime_write.js: " + polylines + " polylines and " + texts + " texts written" +
        (others > 0 ? ", " + others + " other objects not written" : ""));
  var bad = badPolys + badTexts;
  if (bad > 0)
    print("dime_write.js: left out " + bad + (bad == 1 ? " object" : " objects") +
          " with values that are no numbers or out of range (" +
          [badPolys > 0 ? "Poly " + badPolys : "", badTexts > 0 ? "Text " + badTexts : ""].filter(Boolean).join(", ") +
          ")");
}
