// Listing of a CAD read: the line writer, the value texts and the geometry and traits dumpers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "cad/database.h"
#include "converter/dumper.h"
#include "kit_test.h"

namespace {

using kittest::Stdout;

TEST(KitDumper, ListingLines) {
  // The value starts at column 38; the leader's dots stand on even columns.
  std::string line = listingLine(3, "center", "[1.0 2.0 0.0]");
  // Builds the expected leader from pairs of a dot and a blank, each two columns wide.
  auto leader = [](int pairs) {
    std::string s;
    for (int i = 0; i < pairs; ++i) s += ". ";
    return s;
  };
  // Level 3 indents by 6 and the label takes 6 more, so 13 pairs fill columns 12 to 37.
  EXPECT_EQ(line, "      center" + leader(13) + "[1.0 2.0 0.0]");
  EXPECT_EQ(line.find('['), 38u);
  // Without a value there is no leader either, and the line ends with its label.
  EXPECT_EQ(listingLine(1, "x", ""), "  x");
  // A label that reaches the column is followed by one blank.
  std::string label(36, 'L');
  // Two blanks and 36 letters already fill 38 columns, so no pair fits. Without the indentation,
  // in the next case, the label ends at 36 and exactly one pair does.
  EXPECT_EQ(listingLine(1, label, "v"), "  " + label + " v");
  EXPECT_EQ(listingLine(0, std::string(36, 'L'), "v"), std::string(36, 'L') + ". v");
  // Indentation stops growing at 60 blanks; a negative indent has none.
  EXPECT_EQ(listingLine(30, "a", ""), std::string(60, ' ') + "a");
  // Level 45 would be 90 blanks; it gets the same 60 as level 30.
  EXPECT_EQ(listingLine(45, "a", ""), std::string(60, ' ') + "a");
  EXPECT_EQ(listingLine(-2, "a", ""), "a");
  // An empty label: the leader starts right after the indentation.
  EXPECT_EQ(listingLine(2, "", "[1]"), "    " + leader(17) + "[1]");
  EXPECT_EQ(Stdout([] { writeLine(1, "Degree", "3"); }), listingLine(1, "Degree", "3") + "\n");
}

TEST(KitDumper, NumberTexts) {
  // Up to four decimals are kept and trailing zeros dropped, but one decimal always stays, as in
  // 100.0. Tiny negative values print without a sign, and the millions in the last cases switch to
  // an exponent with four fixed decimals.
  const std::pair<double, const char*> cases[] = {
      {0, "0.0"},          {0.00004, "0.0"},        {-0.00004, "0.0"},   {-0.000051, "0.0"},
      {1.5, "1.5"},        {100, "100.0"},          {0.125, "0.125"},    {2, "2.0"},
      {0.00006, "0.0001"}, {-3.25, "-3.25"},        {2.5e6, "2.5000E+06"}, {-1e7, "-1.0000E+07"},
  };
  for (const auto& [v, text] : cases) EXPECT_EQ(toString(v), text) << v;
  // The angle is held in radians and printed in degrees with a trailing d.
  EXPECT_EQ(toString(CadAngle{M_PI / 2}), "90.0d");
  EXPECT_EQ(toString(7), "7");
  EXPECT_EQ(toString(CadHex{34}), "0x22");
  EXPECT_EQ(toString(true), "true");
  // An empty text is shown as two quotes, so that its line doesn't look like one without a value;
  // other texts get no quotes.
  EXPECT_EQ(toString(std::string()), "\"\"");
  EXPECT_EQ(toString("abc"), "abc");
  EXPECT_EQ(toString("Vertex %d", 4), "Vertex 4");
  // The value doesn't fit 32 bits, so it would come out wrong if the %d were served with a plain
  // int.
  EXPECT_EQ(toString("Vertex %d", std::int64_t{5000000000}), "Vertex 5000000000");
}

TEST(KitDumper, PointTexts) {
  // Coordinates keep one decimal, unlike single numbers with their four, and a small negative one
  // becomes 0.0 rather than -0.0.
  EXPECT_EQ(toString(CadPoint3d(0.04, -0.03, 1.5)), "[0.0 0.0 1.5]");
  EXPECT_EQ(toString(CadPoint3d(-0.051, -0.06, 2)), "[0.0 -0.1 2.0]");
  EXPECT_EQ(toString(CadPoint2d(-0.04, 3.14)), "[0.0 3.1]");
  EXPECT_EQ(toString(CadVector3d(0, 0, 1)), "[0.0 0.0 1.0]");
  // 0.25 lies exactly between 0.2 and 0.3 and goes to the even digit, 0.2.
  EXPECT_EQ(toString(std::array<double, 4>{1, -0.01, 0.25, 4}), "[1.0 0.0 0.2 4.0]");
}

TEST(KitDumper, ColourAndTransparencyTexts) {
  EXPECT_EQ(toString(OdCmEntityColor::fromIndex(7)), "Foreground");
  EXPECT_EQ(toString(OdCmEntityColor::fromIndex(256)), "ByLayer");
  EXPECT_EQ(toString(OdCmEntityColor::fromIndex(0)), "ByBlock");
  // Index 257 is the one past ByLayer and has a word of its own. An ordinary index such as 1 is
  // printed by its number.
  EXPECT_EQ(toString(OdCmEntityColor::fromIndex(257)), "None");
  EXPECT_EQ(toString(OdCmEntityColor::fromIndex(1)), "ACI 1");
  EXPECT_EQ(toString(OdCmEntityColor::fromRGB(255, 0, 0)), "ByColor r255:g0:b0");
  OdCmEntityColor pen;
  pen.setColorMethod(OdCmEntityColor::kByPen);
  EXPECT_EQ(toString(pen), "???");

  // The first value chooses between layer, block and own alpha. The second counts only for own
  // alpha, where the two ends, 0 and 255, have words and a value between them is printed as a
  // number.
  EXPECT_EQ(toString(OdCmTransparency{0, 255}), "ByLayer");
  EXPECT_EQ(toString(OdCmTransparency{1, 255}), "ByBlock");
  EXPECT_EQ(toString(OdCmTransparency{2, 0}), "Clear");
  EXPECT_EQ(toString(OdCmTransparency{2, 255}), "Solid");
  EXPECT_EQ(toString(OdCmTransparency{2, 128}), "ByAlpha 128");
  EXPECT_EQ(toString(OdCmTransparency{7, 0}), "???");
}

TEST(KitDumper, EnumerationTexts) {
  EXPECT_EQ(toString(static_cast<OdDbLineWeight>(5)), "kLnWt005");
  EXPECT_EQ(toString(static_cast<OdDbLineWeight>(211)), "kLnWt211");
  EXPECT_EQ(toString(kLnWtByLayer), "kLnWtByLayer");
  EXPECT_EQ(toString(static_cast<OdDbLineWeight>(7)), "???");
  EXPECT_EQ(toString(kOdGiArcChord), "kOdGiArcChord");
  EXPECT_EQ(toString(kOdGiCounterClockwise), "kOdGiCounterClockwise");
  EXPECT_EQ(toString(OdDbPolyline::kCoincident), "kCoincident");
  // The printed text is longer than the enumerator's own name here, so it can't be derived from
  // the code's spelling.
  EXPECT_EQ(toString(PlotStyleNameType::kById), "kPlotStyleNameById");
  EXPECT_EQ(toString(static_cast<MapperProjection>(52)), "kDgnCylinder");
  EXPECT_EQ(toString(static_cast<MapperTiling>(4)), "kMirror");
  // The values have gaps: 3 has no text although 4 does, so a table indexed by position would name
  // the wrong one.
  EXPECT_EQ(toString(static_cast<MapperAutoTransform>(3)), "???");
  EXPECT_EQ(toString(static_cast<MapperAutoTransform>(4)), "kModel");
  EXPECT_EQ(toString(static_cast<ShadowFlags>(3)), "kShadowsIgnore");
  EXPECT_EQ(toString(static_cast<SelectionFlags>(1)), "kSelectionIgnore");
}

TEST(KitDumper, ClassHandleAndObjectIdTexts) {
  OdDbDatabase db;
  EXPECT_EQ(toString(OdDbLine::desc()), "<AcDbLine>");
  // Handles are printed as upper-case hex in brackets, without the 0x that CadHex writes.
  EXPECT_EQ(toString(OdDbHandle(0x1A)), "[1A]");
  // An id is shown by what it leads to: a layer record by its name, the dictionary, which has
  // none, by its class.
  EXPECT_EQ(toString(db.getLayerZeroId()), "0");
  EXPECT_EQ(toString(OdDbObjectId()), "Null");
  EXPECT_EQ(toString(db.getNamedObjectsDictionaryId()), "<AcDbDictionary>");
  auto layer = std::make_unique<OdDbLayerTableRecord>();
  layer->setName("gone");
  OdDbObjectId id = db.getLayerTable()->add(std::move(layer));
  // The record keeps its name "gone" after the erase, so the expected text shows that the erased
  // state is looked at before the name.
  id.object()->erase();
  EXPECT_EQ(toString(id), "Erased");
}

TEST(KitDumper, ShellFacesHolesAndEdgeData) {
  // The dumper starts at level 2: the heading of a call stands there, its values at level 3 and
  // nested ones at level 4.
  OdGiWorldGeometryDumper g(2);
  const CadPoint3d v[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  // Each run starts with its number of corners, followed by their vertex numbers; a negative
  // number marks a hole. Here 3 gives face {0 1 2} and -3 gives hole {1 2 3}, eight entries in
  // all.
  const std::int32_t faces[] = {3, 0, 1, 2, -3, 1, 2, 3};
  // One entry per edge, holes included: three for the face and three for the hole, hence Edge 0 to
  // Edge 5. Listing an Edge 6 would mean reading past this array.
  const std::uint8_t visible[6] = {1, 1, 1, 0, 0, 0};
  OdGiEdgeData edges;
  edges.visibility = visible;
  std::string out = Stdout([&] { g.shell(4, v, 8, faces, &edges, nullptr, nullptr); });
  EXPECT_NE(out.find(listingLine(3, "Face 0", "{0 1 2}") + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find(listingLine(3, "Hole 0", "{1 2 3}") + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find(listingLine(3, "Additional Edge Data", "") + "\n"), std::string::npos);
  EXPECT_NE(out.find(listingLine(4, "Edge 5", "") + "\n"), std::string::npos);
  EXPECT_EQ(out.find("Edge 6"), std::string::npos);
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // heading is the first line.
  EXPECT_EQ(out.rfind(listingLine(2, "shell()", "") + "\n", 0), 0u);

  // A face list whose counts run past its stated size stops there.
  const std::int32_t overrun[] = {3, 0, 1, 2, 4, 0, 1};
  // The second run announces 4 corners, but only 2 of the 7 entries are left, so Face 1 must not
  // appear at all.
  out = Stdout([&] { g.shell(4, v, 7, overrun, nullptr, nullptr, nullptr); });
  EXPECT_NE(out.find("Face 0"), std::string::npos);
  EXPECT_EQ(out.find("Face 1"), std::string::npos);
}

TEST(KitDumper, PlineListsItsVerticesWithoutRunningPastTheLast) {
  OdDbPolyline pl;
  // A bulge is the tangent of a quarter of the arc's angle, so 1.0 is a half circle, listed below
  // as 180.0d. The other vertices have no bulge given.
  pl.addVertexAt(0, {0, 0}, 1.0);
  pl.addVertexAt(1, {2, 0});
  pl.addVertexAt(2, {2, 2});
  OdGiWorldGeometryDumper g(2);
  // With 0 as the last argument the listing runs from the given vertex to the end: all three from
  // 0, and just Vertex 2 from 2 further down.
  std::string out = Stdout([&] { g.pline(pl, 0, 0); });
  for (const char* v : {"Vertex 0", "Vertex 1", "Vertex 2"})
    EXPECT_NE(out.find(listingLine(3, v, "") + "\n"), std::string::npos) << v;
  EXPECT_NE(out.find(listingLine(4, "Segment Type", "kArc")), std::string::npos) << out;
  EXPECT_NE(out.find(listingLine(4, "Bulge Angle", "180.0d")), std::string::npos) << out;
  EXPECT_NE(out.find(listingLine(3, "ConstantWidth", "0.0")), std::string::npos) << out;
  out = Stdout([&] { g.pline(pl, 2, 0); });
  EXPECT_NE(out.find("Vertex 2"), std::string::npos);
  EXPECT_EQ(out.find("Vertex 3"), std::string::npos);
  EXPECT_EQ(out.find("Vertex 1"), std::string::npos);
}

TEST(KitDumper, TextsMatricesAndClipBoundaries) {
  OdGiWorldGeometryDumper g(2);
  OdGiTextStyle style;
  style.typeface = "Arial";
  style.pitchAndFamily = 34;
  // A length of -1 is not taken as "the whole text": msg comes out empty and is shown as two
  // quotes. With length 3 below, "Hello" is cut to "Hel", and without a style the style's lines
  // are left out.
  std::string out = Stdout([&] { g.text({1, 2, 0}, {0, 0, 1}, {1, 0, 0}, "Hello", -1, false, &style); });
  EXPECT_NE(out.find(listingLine(3, "msg", "\"\"") + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find(listingLine(4, "Typeface", "Arial")), std::string::npos);
  EXPECT_NE(out.find(listingLine(4, "Font Pitch and Family", "0x22")), std::string::npos);
  out = Stdout([&] { g.text({1, 2, 0}, {0, 0, 1}, {1, 0, 0}, "Hello", 3, true, nullptr); });
  EXPECT_NE(out.find(listingLine(3, "msg", "Hel")), std::string::npos) << out;
  EXPECT_EQ(out.find("Typeface"), std::string::npos);

  CadMatrix3d m;
  // The first index is the row and the second the column, so this is the shift along x. The rest
  // stays as the identity the matrix starts with.
  m.m[0][3] = 5;
  out = Stdout([&] { g.dumpMatrix(3, "xfm", m); });
  // The first row is written with an empty label and the other three with the given one. The whole
  // output is compared, so a change of that order shows.
  EXPECT_EQ(out, listingLine(3, "", "[1.0 0.0 0.0 5.0]") + "\n" + listingLine(3, "xfm", "[0.0 1.0 0.0 0.0]") + "\n" +
                     listingLine(3, "xfm", "[0.0 0.0 1.0 0.0]") + "\n" + listingLine(3, "xfm", "[0.0 0.0 0.0 1.0]") +
                     "\n");

  OdGiClipBoundary b;
  b.drawBoundary = true;
  b.points = {{0, 0}, {1, 1}};
  out = Stdout([&] { g.pushClipBoundary(b); });
  // The clip flags were not set above, so these lines show their defaults and that both are listed
  // even when off.
  EXPECT_NE(out.find(listingLine(3, "Front Clip Enabled", "false")), std::string::npos);
  EXPECT_NE(out.find(listingLine(3, "DrawBoundary", "true")), std::string::npos);
  EXPECT_NE(out.find(listingLine(3, "Back Clip Enabled", "false")), std::string::npos);
  EXPECT_NE(out.find(listingLine(4, "Point 1", "[1.0 1.0]")), std::string::npos);
}

TEST(KitDumper, MeshNurbsEllipticalArcsAndPointLists) {
  OdGiWorldGeometryDumper g(2);
  // Two rows of three points, stored row after row; the last one, Vertex 5, is the end of the
  // second row.
  const CadPoint3d grid[6] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}};
  // Seven entries serve both uses: one for each of the mesh's seven edges, and the first two for
  // its faces.
  const std::int16_t colors[7] = {1, 2, 3, 4, 5, 6, 7};
  OdGiEdgeData edges;
  edges.colors = colors;
  OdGiFaceData faces;
  faces.colors = colors;
  std::string out = Stdout([&] { g.mesh(2, 3, grid, &edges, &faces, nullptr); });
  EXPECT_NE(out.find(listingLine(3, "Vertex 5", "[2.0 1.0 0.0]")), std::string::npos) << out;
  EXPECT_NE(out.find(listingLine(4, "Face 1", "")), std::string::npos);  // (2 - 1) * (3 - 1) faces
  EXPECT_EQ(out.find("Face 2"), std::string::npos);
  EXPECT_NE(out.find(listingLine(4, "Edge 6", "")), std::string::npos);  // 2 * 2 + 1 * 3 edges
  EXPECT_EQ(out.find("Edge 7"), std::string::npos);

  OdGiNurbsCurve c;
  c.degree = 2;
  c.rational = true;
  c.controlPoints = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
  // The knot count is the number of control points plus the degree plus one: 3 + 2 + 1 = 6.
  c.knots = {0, 0, 0, 1, 1, 1};
  c.weights = {1, 0.5, 1};
  out = Stdout([&] { g.nurbs(c); });
  EXPECT_NE(out.find(listingLine(3, "Number of Knots", "6")), std::string::npos) << out;
  EXPECT_NE(out.find(listingLine(3, "Weight 1", "0.5")), std::string::npos) << out;
  // The weights are still filled in, so this shows that the rational flag, and not the list,
  // decides whether they are printed.
  c.rational = false;
  EXPECT_EQ(Stdout([&] { g.nurbs(c); }).find("Weight"), std::string::npos);

  OdGiEllipArc a;
  a.startAngle = M_PI;
  // The first point replaces the arc's start and the second its end, which is why the end is
  // expected as [0.0 1.0 0.0].
  const CadPoint3d overrides[2] = {{1, 0, 0}, {0, 1, 0}};
  out = Stdout([&] { g.ellipArc(a, overrides, kOdGiArcSimple); });
  EXPECT_NE(out.find(listingLine(2, "Start Angle", "180.0d")), std::string::npos) << out;
  EXPECT_NE(out.find(listingLine(3, "End Point Override", "[0.0 1.0 0.0]")), std::string::npos) << out;
  EXPECT_EQ(out.find("Start Point\n"), std::string::npos);

  const OdCmTransparency alpha[2] = {{2, 10}, {0, 0}};
  // Only two of the six grid points are passed on by the count. Each array given as null leaves no
  // line, which the comparison of the whole output below proves.
  out = Stdout([&] { g.polypoint(2, grid, nullptr, alpha, nullptr, nullptr, 3); });
  EXPECT_EQ(out, listingLine(2, "polypoint()", "") + "\n" + listingLine(3, "vertexList[0]", "[0.0 0.0 0.0]") + "\n" +
                     listingLine(3, "vertexList[1]", "[1.0 0.0 0.0]") + "\n" +
                     listingLine(3, "pTransparency[0]", "ByAlpha 10") + "\n" +
                     listingLine(3, "pTransparency[1]", "ByLayer") + "\n" + listingLine(3, "nPointSize", "3") + "\n");
}

TEST(KitDumper, TraitSetters) {
  OdGiSubEntityTraitsDumper t(2);
  // Without a mapper the listing stops after the disabled flag; the default mapper below adds its
  // projection and an identity transform.
  EXPECT_EQ(Stdout([&] { t.setMapper(nullptr); }),
            listingLine(2, "setMapper()", "") + "\n" + listingLine(3, "mapperEnabled", "false") + "\n");
  OdGiMapper mapper;
  std::string out = Stdout([&] { t.setMapper(&mapper); });
  EXPECT_NE(out.find(listingLine(4, "projection", "kPlanar")), std::string::npos) << out;
  EXPECT_NE(out.find(listingLine(4, "transform", "[0.0 0.0 0.0 1.0]")), std::string::npos) << out;
  EXPECT_EQ(Stdout([&] { t.setDrawFlags(0x2A); }),
            listingLine(2, "setDrawFlags()", "") + "\n" + listingLine(3, "setDrawFlags", "0x2A") + "\n");
  // For this type no line follows for the id, since the expected text is the entire output.
  EXPECT_EQ(Stdout([&] { t.setPlotStyleName(1, OdDbObjectId()); }),
            listingLine(2, "setPlotStyleName()", "") + "\n" +
                listingLine(3, "plotStyleNameType", "kPlotStyleNameByBlock") + "\n");
  // Negative weights are the special ones: -2 is by block, and the setter takes the plain number.
  EXPECT_EQ(Stdout([&] { t.setLineWeight(-2); }),
            listingLine(2, "setLineWeight()", "") + "\n" + listingLine(3, "lineWeight", "kLnWtByBlock") + "\n");
}

TEST(KitDumper, EntityGeometryOfACircle) {
  OdDbCircle c;
  c.center = {1, 2, 0};
  c.radius = 3;
  // The call passes level 1, and the dumper writes one level deeper: the heading has 4 blanks and
  // the values 6. The normal was not set, so its default along z is listed.
  std::string out = Stdout([&] { dumpEntityGeometry(c, 1); });
  EXPECT_EQ(out, "    circle()\n" + listingLine(3, "center", "[1.0 2.0 0.0]") + "\n" + listingLine(3, "radius", "3.0") +
                     "\n" + listingLine(3, "normal", "[0.0 0.0 1.0]") + "\n");
}

}  // namespace
