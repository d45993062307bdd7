// Writes a drawing document as DXF through the CAD path: the document's layers become DXF
// layers, its poly objects 2-D polylines on them; a dashed line type and a text style are
// added for the outlines and notes of later edits.

var scale = dxf_scale();

function num(v) { var n = Number(v); return isNaN(n) ? 0 : n; }
function list(v) { return Array.isArray(v) ? v : []; }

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
    var name = l.name === undefined ? "" : String(l.name);
    var key = "L" + name.replace(/[A-Z]/g, function (ch) { return ch.toLowerCase(); });
    if (name !== "" && !made.hasOwnProperty(key)) {
      var c = l.color || {};
      teigha_add_layer(num(c.blue), num(c.green), num(c.red), name, l.locked === "1", l.layerOn !== "0",
                       "Continuous");
      made[key] = name;
    }
    names[num(l.layer)] = name === "" ? "0" : made[key];
  });

  var written = 0;
  list(doc.Objects).forEach(function (o) {
    if (o.Type !== "Poly") return;
    var points = list(o.Points);
    if (points.length == 0) return;
    var c = o.Color || {};
    var color = c.useLayer === "1" ? -1 : num(c.red) + num(c.green) * 256 + num(c.blue) * 65536;
    var open = points[points.length - 1].PointType === "Open";
    var pl = teigha_create_poly(0, names[num(o.Layer)] || "0", 0, color, open);
    points.forEach(function (p) {
      teigha_add_polyline_point(pl, num(p.X) * scale, num(p.Y) * scale, 0);
    });
    written++;
  });
  print("teigha_write.js: " + written + " outlines written");
}
