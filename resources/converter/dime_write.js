// Writes a drawing document as DXF (R12) through the DXF-library path (--type DIME).
//
// What it writes: the document's 24 layers as DXF layers (by name, in layer order), every poly
// object as a POLYLINE through its points (a closed one, whose last point is not open, ends on
// its first point again: the library's functions set no closed flag), every text object as a
// TEXT at its first point with its size and angle, on its layer.
//
// What it leaves out: the library's functions put polylines on no layer of their own (they
// stand on layer "0") and give them no colour, line type or width; arcs are written as the
// points the document holds; insertions, dimensions, grading arrows, notches and point names
// are not written. The library writes coordinates in single precision.

var scale = dxf_scale();

function num(v) { var n = Number(v); return isNaN(n) ? 0 : n; }
function list(v) { return Array.isArray(v) ? v : []; }

function load_file() {
  var doc = JSON.parse(get_file_json());
  if (typeof doc !== "object" || doc === null) throw new Error("the YAML document holds no drawing");

  dime_init_layer();             // TABLES first, then HEADER, ENTITIES and BLOCKS
  dime_write_section_headers();
  list(doc.Layers).forEach(function (l) { dime_add_layer(String(l.name), num(l.layer)); });

  var polylines = 0, texts = 0, others = 0;
  list(doc.Objects).forEach(function (o) {
    var points = list(o.Points);
    if (o.Type === "Poly" && points.length > 0) {
      dime_add_poly();
      points.forEach(function (p) { dime_add_poly_vertex(num(p.X) * scale, num(p.Y) * scale); });
      var first = points[0], last = points[points.length - 1];
      if (points.length > 2 && last.PointType !== "Open" && (num(last.X) != num(first.X) || num(last.Y) != num(first.Y)))
        dime_add_poly_vertex(num(first.X) * scale, num(first.Y) * scale);
      dime_add_poly_done();
      polylines++;
    } else if (o.Type === "Text" && points.length > 0) {
      dime_add_text(String(o.Text === undefined ? "" : o.Text), num(o.Size) * scale, num(o.Angle) * 180 / Math.PI,
                    num(o.Layer));
      dime_add_text_origin(num(points[0].X) * scale, num(points[0].Y) * scale);
      texts++;
    } else {
      others++;
    }
  });
  print("dime_write.js: " + polylines + " polylines and " + texts + " texts written" +
        (others > 0 ? ", " + others + " other objects not written" : ""));
}
