// HPGL and DXF exchange: the writers' texts and what independent readers (hp2xx, ezdxf) make
// of them, the readers on small fixtures, and the Open, Merge and Save roads through the
// headless core.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "commands/driven.h"
#include "core/function.h"
#include "core/strokefont.h"
#include "files/dxf.h"
#include "files/exchange.h"
#include "files/hpgl.h"
#include "files/patternwriter.h"
#include "model/colors.h"
#include "model/group.h"
#include "model/systemabs.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Output of a shell command, stderr included.
std::string Shell(const std::string& command) {
  std::string out;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return out;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  pclose(pipe);
  return out;
}

// A DXF file of the entity records given (group code, value pairs as text), with a BLOCKS
// section when blocks is not empty.
std::string Dxf(const std::string& entities, const std::string& blocks = "") {
  std::string text;
  if (!blocks.empty()) text += "0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n";
  return text + "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

std::string Line(double x1, double y1, double x2, double y2, const std::string& extra = "") {
  std::ostringstream s;
  s << "0\nLINE\n8\n0\n" << extra << "10\n" << x1 << "\n20\n" << y1 << "\n11\n" << x2 << "\n21\n" << y2 << "\n";
  return s.str();
}

std::string LineOn(const std::string& layer, double x1, double y1, double x2, double y2) {
  std::string line = Line(x1, y1, x2, y2);
  return line.replace(line.find("8\n0\n"), 4, "8\n" + layer + "\n");
}

class ExchangeTest : public DrivenTest {
 protected:
  void SetUp() override {
    InstallPatternFileWriter();
    InstallExchangeFiles();
    DrivenTest::SetUp();
    folder = fs::temp_directory_path() / ("sart_exchange_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    SetScale(1);
  }
  void TearDown() override {
    fs::remove_all(folder);
    DrivenTest::TearDown();
  }
  void SetScale(double s) {
    run.System().DxfScale = s;
    run.System().ShowDxfOnLoad = false;
  }
  fs::path Write(const std::string& name, const std::string& text) {
    const fs::path path = folder / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Reads DXF text into the drawing.
  bool Read(const std::string& text, DXFHolder* holder = nullptr) {
    DXFHolder own;
    DXFHolder& h = holder ? *holder : own;
    return h.ReadText(text, "test.dxf");
  }
  ObjectClass* Text(const char* text, double x, double y, double size, double angle) {
    ObjectClass* t = CurrentDrawing()->NewObject(ObjectText);
    t->SetText(text);
    t->size = size;
    t->SetAngle(angle);
    t->AddPoint(x, y, PointOpen);
    return t;
  }

  fs::path folder;
};

// ---- HPGL

TEST(HpglUnits, TruncateTowardZeroAndClamp) {
  const std::pair<double, std::int32_t> cases[] = {
      {0.3, 304}, {-0.3, -304}, {1.99999, 2031}, {1.0, 1016}, {0.0009, 0}, {-0.5, -508},
      {1e12, std::numeric_limits<std::int32_t>::max()}, {-1e12, std::numeric_limits<std::int32_t>::min()},
      {std::nan(""), 0}};
  for (auto [inches, units] : cases) EXPECT_EQ(HpglUnits(inches), units) << inches;
}

TEST_F(ExchangeTest, HpglExportWritesPenMovesOnly) {
  Poly({{0, 0}, {2, 0}, {2, 1}}, true);
  Poly({{3, 0}, {4, 0}, {3, 1}}, false);
  HPGLgraphic graphic;
  graphic.DrawDrawing();
  EXPECT_EQ(graphic.Text(),
            "IN;\nPU0,0;\nPD2032,0;\nPD2032,1016;\nPU3048,0;\nPD4064,0;\nPD3048,1016;\nPD3048,0;\nPU;\n");
  HPGLgraphic empty;
  CurrentDrawing()->DeleteAllObjects();
  empty.DrawDrawing();
  EXPECT_EQ(empty.Text(), "IN;\n");
}

TEST_F(ExchangeTest, HpglSaveIsReadByHp2xxAndBackByTheImport) {
  Poly({{0, 0}, {2, 0}, {2, 1}}, true);
  Poly({{3, 0}, {4, 0}, {3, 1}}, false);
  const fs::path file = folder / "plot.hpgl";
  Script("save " + file.string());
  ASSERT_TRUE(fs::exists(file));
  if (fs::exists("/usr/bin/hp2xx")) {
    const std::string out = Shell("cd '" + folder.string() + "' && /usr/bin/hp2xx -m eps -f plot.eps plot.hpgl");
    EXPECT_TRUE(fs::exists(folder / "plot.eps")) << out;
    EXPECT_EQ(out.find("rror"), std::string::npos) << out;
  }
  // Read back: one outline per pen-down run, the triangle closed by its last point.
  CurrentDrawing()->changed = 0;
  run.System().PendingOpenFile = AnsiString(file.string());
  Script("cmd Open");
  EXPECT_EQ(Drawing(), "[0,0,L 2,0,L 2,1,O][3,0,L 4,0,L 3,1,L 3,0,O]");
  EXPECT_EQ(run.System().FileName, "NONAME.PAT");
}

// A text is plotted as the strokes of its letters in the stroked font (the font of a text that
// has no TrueType font), not as the box of the text that the XOR drawing gives; its UTF-8 "é"
// is the glyph of the 8-bit "é".
TEST_F(ExchangeTest, HpglTextsArePlottedAsLetters) {
  class SvBorlandFont font;
  BorlandFont* const saved = ::SvBorlandFont;
  ::SvBorlandFont = &font;
  Text("caf\xC3\xA9", 1, 2, 0.5, 0.3);
  HPGLgraphic plot;
  plot.DrawDrawing();
  HPGLgraphic letters;
  letters.DrawText(1, 2, 0.3, 0.5, 1, 0, FontTypeClass(), "caf\xE9");
  EXPECT_GT(letters.Lines().size(), 12u);
  EXPECT_EQ(plot.Text(), letters.Text());
  const fs::path file = folder / "text.hpgl";
  Script("save " + file.string());
  EXPECT_EQ(ReadAll(file), letters.Text());
  if (fs::exists("/usr/bin/hp2xx")) {
    const std::string out = Shell("cd '" + folder.string() + "' && /usr/bin/hp2xx -m eps -f text.eps text.hpgl");
    EXPECT_TRUE(fs::exists(folder / "text.eps")) << out;
    EXPECT_EQ(out.find("rror"), std::string::npos) << out;
  }
  ::SvBorlandFont = saved;
}

TEST_F(ExchangeTest, HpglImportReadsEveryCommandOfEveryLine) {
  struct Case {
    std::string text;
    const char* drawing;
    const char* notImported;
  } cases[] = {
      {"IN;SP1;PU0,0;PD1016,0,1016,1016;PU;PA5,5;", "[0,0,L 1,0,L 1,1,O]", "PA 1"},
      {"\n\npu -1016 , 508 ;\n\npd 0,0;\n", "[-1,0.5,L 0,0,O]", ""},
      // A pen-down run goes on from the last pen-down point after a bare PU.
      {"PD1016,0;PU;PD2032,0;CI5;PA1,1;CI2;", "[0,0,L 1,0,O][1,0,L 2,0,O]", "CI 2, PA 1"},
      {"PU0,0PD1016,0", "[0,0,L 1,0,O]", ""},
      {"LB text;PD;;PU1,2,3", "", "LB 1"},
      // A move beyond the range of a number is left out and named, not taken as 0.
      {"PU0,0;PD1016,0;PD1" + std::string(400, '0') + ",0;PD2032,0;PU-1" + std::string(400, '0') + ",0;PD2032,1016;",
       "[0,0,L 1,0,O][1,0,L 2,0,O][2,0,L 2,1,O]", "PD out of range 1, PU out of range 1"},
  };
  for (const Case& c : cases) {
    CurrentDrawing()->DeleteAllObjects();
    std::string left;
    ImportHpglText(c.text, left);
    EXPECT_EQ(Drawing(), c.drawing) << c.text;
    EXPECT_EQ(left, c.notImported) << c.text;
  }
  std::string error, left;
  EXPECT_FALSE(ImportHpglFile(AnsiString((folder / "missing.hpgl").string()), error, left));
  EXPECT_NE(error.find("missing.hpgl"), std::string::npos);
}

TEST_F(ExchangeTest, HpglOpenPrintsTheCommandsNotImported) {
  const fs::path file = Write("plot.HPGL", "IN;SP1;PU0,0;PD1016,0,1016,1016;PU;PA5,5;\n");
  run.System().PendingOpenFile = AnsiString(file.string());
  Script("cmd Open");
  EXPECT_EQ(run.System().CurrentCommand(), nullptr);
  EXPECT_EQ(Drawing(), "[0,0,L 1,0,L 1,1,O]");
  EXPECT_EQ(OutputCount("HPGL commands not imported: PA 1"), 1) << out.str();
}

// ---- DXF colours

TEST(DxfColours, NearestPaletteEntry) {
  const std::pair<ColorType, int> cases[] = {
      {ColorType(0, 255, 0), 3},     {ColorType(100, 100, 100), 250}, {ColorType(128, 128, 128), 8},
      {ColorType(255, 0, 0), 1},     {ColorType(255, 255, 255), 0},   {ColorType(0, 0, 0), 7},
      {ColorType("USELAYERCOLOR"), 7}, {ColorType(200, 10, 10, true), 7}, {ColorType(192, 192, 192), 9},
      {ColorType(192, 0, 0), 12},    {ColorType("LIGHTBLUE"), 5}};
  for (const auto& [colour, index] : cases)
    EXPECT_EQ(NearestDxfColour(colour), index) << colour.red << "," << colour.green << "," << colour.blue;
}

TEST(DxfColours, PaletteAndImportColours) {
  auto rgb = [](int i) {
    const DxfRgb& c = DxfPalette(i);
    return std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue);
  };
  EXPECT_EQ(rgb(10), "255,1,1");
  EXPECT_EQ(rgb(11), "255,127,127");
  EXPECT_EQ(rgb(12), "165,0,0");
  EXPECT_EQ(rgb(20), "255,63,0");
  EXPECT_EQ(rgb(210), "255,1,255");
  EXPECT_EQ(rgb(255), "252,252,252");
  EXPECT_EQ(DxfColourToColor(5), ColorType(0, 0, 255));
  for (int n : {0, 256, -3, 1000}) EXPECT_EQ(DxfColourToColor(n), ColorType(255, 255, 255, true)) << n;
}

// ---- DXF export

TEST_F(ExchangeTest, DxfExportOfATextAndAColouredLine) {
  SetScale(2.54);
  Text("Hem", 1, 2, 0.5, std::acos(-1.0) / 2);
  ObjectClass* line = Poly({{0, 0}, {1, 0}, {1, 1}}, true);
  line->color = ColorType("LIGHTBLUE");
  CurrentDrawing()->currentColor = ColorType("RED");
  const fs::path file = folder / "out.dxf";
  Script("save " + file.string());
  const std::string text = ReadAll(file);
  // TABLES, HEADER, ENTITIES, BLOCKS.
  const std::size_t tables = text.find("\nTABLES\n"), header = text.find("\nHEADER\n"),
                    entities = text.find("\nENTITIES\n"), blocks = text.find("\nBLOCKS\n");
  ASSERT_NE(blocks, std::string::npos);
  EXPECT_LT(tables, header);
  EXPECT_LT(header, entities);
  EXPECT_LT(entities, blocks);
  if (!fs::exists("/usr/bin/python3")) GTEST_SKIP() << "no python3";
  const std::string check = Shell("/usr/bin/python3 " SART_SOURCE_DIR "/tests/files/dxf_check.py '" + file.string() + "'");
  std::string layers = "LAYER0 BoundaryLineLayer TurnPointLayer CurvePointLayer VSlitNotchLayer "
                       "GradeReferenceLineLayer MirrorLineLayer GrainLineLayer InternalLineLayer "
                       "StripeReferenceLineLayerLayer PlaidReferenceLineLayerLayer InternalCutoutLayer ReservedLayer "
                       "DrillHoleLayer SewLineLayer AnnotationTextLayer";
  for (int i = 16; i < 80; ++i) layers += " LAYER" + std::to_string(i);
  layers += " TNotchLayer CastleNotchLayer CheckNotchLayer UNotchLayer QualityValidationCurveLayer";
  EXPECT_EQ(check, "audit 0 0\nlayers 85 " + layers +
                       "\nversion AC1009\n"
                       "TEXT Hem 2.54 5.08 1.27 90 0 colour 7\n"
                       "POLYLINE 2 0 closed 0 colour 5 0,0 2.54,0\n"
                       "POLYLINE 2 0 closed 0 colour 5 2.54,0 2.54,2.54\n");
}

TEST_F(ExchangeTest, DxfExportOfAClosedOutlineIsOneClosedPolyline) {
  Poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, false);
  DXFHolder holder;
  const std::string text = holder.Text();
  DXFHolder reader;
  CurrentDrawing()->DeleteAllObjects();
  ASSERT_TRUE(reader.ReadText(text, "closed.dxf")) << reader.Error();
  EXPECT_EQ(Drawing(), "[0,0,L 1,0,L 1,1,L 0,1,L]");
}

// ---- DXF import

TEST_F(ExchangeTest, DxfArcRunsThroughZeroDegrees) {
  ASSERT_TRUE(Read(Dxf("0\nARC\n8\n0\n10\n1\n20\n2\n40\n2\n50\n300\n51\n60\n")));
  ASSERT_EQ(Objects().size(), 1u);
  const ObjectClass* arc = Objects()[0];
  ASSERT_EQ(arc->PointCount(), 21);
  const double pi = std::acos(-1.0);
  for (int i = 0; i < 21; ++i) {
    const double a = (300 + i * 6.0) * pi / 180;
    const PointClass* p = arc->PointAt(i);
    EXPECT_NEAR(p->x, 1 + 2 * std::cos(a), 1e-12) << i;
    EXPECT_NEAR(p->y, 2 + 2 * std::sin(a), 1e-12) << i;
    EXPECT_EQ(p->kind, i < 20 ? PointLine : PointOpen);
  }
}

// A text and an arc seen from below (extrusion (0, 0, -1)), as mirrored drawings hold them:
// both where ezdxf places them, the text running the other way in x (its position once went
// back to its object coordinates, (10, 20)).
TEST_F(ExchangeTest, DxfTextAndArcSeenFromBelowLieMirrored) {
  ASSERT_TRUE(Read(Dxf("0\nTEXT\n8\n0\n10\n10\n20\n20\n40\n1\n50\n30\n1\nHem\n210\n0\n220\n0\n230\n-1\n"
                       "0\nARC\n8\n0\n10\n100\n20\n250\n40\n5\n50\n0\n51\n90\n210\n0\n220\n0\n230\n-1\n")));
  const std::vector<ObjectClass*> objects = Objects();
  ASSERT_EQ(objects.size(), 2u);
  const double pi = std::acos(-1.0);
  EXPECT_EQ(objects[0]->kind, ObjectText);
  EXPECT_EQ(Places(objects[0]), "-10,20,O");
  EXPECT_NEAR(objects[0]->angle, pi - pi / 6, 1e-12);
  const ObjectClass* arc = objects[1];
  ASSERT_EQ(arc->PointCount(), 21);
  EXPECT_NEAR(arc->PointAt(0)->x, -105, 1e-9);
  EXPECT_NEAR(arc->PointAt(0)->y, 250, 1e-9);
  EXPECT_NEAR(arc->PointAt(20)->x, -100, 1e-9);
  EXPECT_NEAR(arc->PointAt(20)->y, 255, 1e-9);
}

TEST_F(ExchangeTest, DxfPolylinesCloseOnTheirFirstVertexOrFlag) {
  auto poly = [](int flags, std::initializer_list<std::pair<double, double>> points) {
    std::ostringstream s;
    s << "0\nPOLYLINE\n8\n0\n66\n1\n70\n" << flags << "\n";
    for (auto [x, y] : points) s << "0\nVERTEX\n8\n0\n10\n" << x << "\n20\n" << y << "\n";
    return s.str() + "0\nSEQEND\n8\n0\n";
  };
  const struct {
    std::string entities;
    const char* drawing;
  } cases[] = {
      {poly(0, {{0, 0}, {4, 0}, {4, 3}, {0, 0}}), "[0,0,L 4,0,L 4,3,L]"},
      {poly(0, {{0, 0}, {4, 0}, {4, 3}}), "[0,0,L 4,0,L 4,3,O]"},
      {poly(1, {{0, 0}, {4, 0}, {4, 3}}), "[0,0,L 4,0,L 4,3,L]"},
      {poly(0, {}), ""},
  };
  for (const auto& c : cases) {
    CurrentDrawing()->DeleteAllObjects();
    ASSERT_TRUE(Read(Dxf(c.entities)));
    EXPECT_EQ(Drawing(), c.drawing) << c.entities;
  }
}

TEST_F(ExchangeTest, DxfInsertsArePlacedByTheirTransformOnce) {
  const std::string block = "0\nBLOCK\n8\n0\n2\nB\n70\n0\n10\n0\n20\n0\n" + Line(0, 0, 1, 0) + "0\nENDBLK\n8\n0\n";
  const std::string inserts = "0\nINSERT\n8\n0\n2\nB\n10\n2\n20\n3\n50\n90\n"
                              "0\nINSERT\n8\n0\n2\nB\n10\n0\n20\n10\n41\n2\n42\n2\n";
  ASSERT_TRUE(Read(Dxf(inserts, block)));
  const std::vector<ObjectClass*> objects = Objects();
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(Places(objects[0], 10, 1e9), "2,3,L 2,4,O");
  EXPECT_EQ(Places(objects[1], 10, 1e9), "0,10,L 2,10,O");
  EXPECT_NE(objects[0]->groupId, 0);
  EXPECT_NE(objects[1]->groupId, 0);
  EXPECT_NE(objects[0]->groupId, objects[1]->groupId);
}

// Apparel exports name every piece's block alike and insert each once, all at one place: in
// R12 by name alone, in 2000 also with BLOCKs whose owner handles all point at the last block
// record of that name. Every definition is drawn once for every different place, each a
// group of its own.
TEST_F(ExchangeTest, DxfBlocksOfOneNameAreEachDrawnOnce) {
  auto block = [](const std::string& owner, const std::string& name, const std::string& content) {
    return "0\nBLOCK\n5\n48\n" + owner + "8\n0\n2\n" + name + "\n70\n0\n10\n0\n20\n0\n" + content +
           "0\nENDBLK\n8\n0\n";
  };
  auto insert = [](const std::string& name, int x) {
    return "0\nINSERT\n8\n0\n2\n" + name + "\n10\n" + std::to_string(x) + "\n20\n0\n";
  };
  std::string r12, r2000;
  for (int k = 0; k < 3; ++k) {
    r12 += block("", k == 1 ? "detail" : "DETAIL", Line(0, 2 * k, 1, 2 * k));
    r2000 += block("330\n41\n", "Detail", "0\nLWPOLYLINE\n8\n0\n90\n2\n10\n0\n20\n0\n10\n1\n20\n1\n");
  }
  const std::string pieces = insert("DETAIL", 0) + insert("DETAIL", 0) + insert("Detail", 0);
  ASSERT_TRUE(Read(Dxf(pieces + insert("DETAIL", 10), r12)));
  EXPECT_EQ(Drawing(), "[0,0,L 1,0,O][0,2,L 1,2,O][0,4,L 1,4,O][10,0,L 11,0,O][10,2,L 11,2,O][10,4,L 11,4,O]");
  std::set<int> groups;
  for (const ObjectClass* o : Objects()) groups.insert(o->groupId);
  EXPECT_EQ(groups.size(), 6u);
  EXPECT_EQ(groups.count(0), 0u);

  // The 2000 file: three block records of one name, every BLOCK owned by the last. The editor
  // reads no LWPOLYLINE, and says so: nothing is imported silently.
  CurrentDrawing()->DeleteAllObjects();
  std::string records = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nBLOCK_RECORD\n5\n1\n70\n3\n";
  for (const char* handle : {"3B", "3E", "41"})
    records += std::string("0\nBLOCK_RECORD\n5\n") + handle + "\n330\n1\n100\nAcDbSymbolTableRecord\n100\n"
               "AcDbBlockTableRecord\n2\nDetail\n";
  records += "0\nENDTAB\n0\nENDSEC\n";
  const std::string header = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n";
  DXFHolder holder;
  ASSERT_TRUE(holder.ReadText(header + records + Dxf(pieces, r2000), "apparel.dxf")) << holder.Error();
  EXPECT_EQ(Objects().size(), 0u);
  EXPECT_EQ(holder.NotImported(), "LWPOLYLINE 3");
  // The same file with lines: one of each piece.
  CurrentDrawing()->DeleteAllObjects();
  r2000.clear();
  for (int k = 0; k < 3; ++k) r2000 += block("330\n41\n", "Detail", Line(0, 2 * k, 1, 2 * k));
  ASSERT_TRUE(Read(header + records + Dxf(pieces, r2000)));
  EXPECT_EQ(Drawing(), "[0,0,L 1,0,O][0,2,L 1,2,O][0,4,L 1,4,O]");

  // A reference to no block is named too.
  CurrentDrawing()->DeleteAllObjects();
  DXFHolder missing;
  ASSERT_TRUE(missing.ReadText(Dxf(insert("NOWHERE", 0) + Line(0, 0, 1, 0)), "missing.dxf")) << missing.Error();
  EXPECT_EQ(missing.NotImported(), "INSERT 1");
  EXPECT_EQ(Objects().size(), 1u);
}

// de Boor's algorithm on a clamped knot vector, independent of the CAD layer's.
std::pair<double, double> DeBoor(double t, int degree, const std::vector<double>& knots,
                                 const std::vector<std::pair<double, double>>& points) {
  int k = degree;
  while (k + 1 < static_cast<int>(points.size()) && t >= knots[static_cast<std::size_t>(k + 1)]) ++k;
  std::vector<std::pair<double, double>> d;
  for (int j = 0; j <= degree; ++j) d.push_back(points[static_cast<std::size_t>(j + k - degree)]);
  for (int r = 1; r <= degree; ++r)
    for (int j = degree; j >= r; --j) {
      const double lo = knots[static_cast<std::size_t>(j + k - degree)], hi = knots[static_cast<std::size_t>(j + 1 + k - r)];
      const double a = (t - lo) / (hi - lo);
      d[static_cast<std::size_t>(j)] = {(1 - a) * d[static_cast<std::size_t>(j - 1)].first + a * d[static_cast<std::size_t>(j)].first,
                                        (1 - a) * d[static_cast<std::size_t>(j - 1)].second + a * d[static_cast<std::size_t>(j)].second};
    }
  return d[static_cast<std::size_t>(degree)];
}

TEST_F(ExchangeTest, DxfSplineIsSampledOnItsKnots) {
  const std::vector<double> knots = {0, 0, 0, 0, 1, 3, 3, 3, 3};
  const std::vector<std::pair<double, double>> points = {{0, 0}, {1, 2}, {3, 3}, {5, 1}, {6, 0}};
  std::ostringstream s;
  s << "0\nSPLINE\n8\n0\n70\n8\n71\n3\n72\n9\n73\n5\n";
  for (double k : knots) s << "40\n" << k << "\n";
  for (auto [x, y] : points) s << "10\n" << x << "\n20\n" << y << "\n30\n0\n";
  SetScale(2);
  ASSERT_TRUE(Read(Dxf(s.str())));
  ASSERT_EQ(Objects().size(), 1u);
  const ObjectClass* spline = Objects()[0];
  ASSERT_EQ(spline->PointCount(), 11);
  for (int i = 0; i <= 10; ++i) {
    const auto [x, y] = DeBoor(i == 10 ? 3.0 : i * 0.3, 3, knots, points);
    EXPECT_NEAR(spline->PointAt(i)->x, x / 2, 1e-9) << i;
    EXPECT_NEAR(spline->PointAt(i)->y, y / 2, 1e-9) << i;
  }
  EXPECT_EQ(spline->lastPoint->kind, PointOpen);
}

TEST_F(ExchangeTest, DxfImportColoursTextsAndWhatItLeavesOut) {
  const std::string entities = Line(0, 0, 1, 0, "62\n5\n") + Line(5, 5, 6, 5, "62\n-3\n") + Line(8, 8, 9, 9) +
                               "0\nTEXT\n8\n0\n10\n25.4\n20\n0\n40\n12.7\n50\n90\n1\nHem\n" +
                               "0\nLWPOLYLINE\n8\n0\n90\n2\n10\n0\n20\n0\n10\n1\n20\n1\n" +
                               "0\nELLIPSE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n0\n40\n0.5\n" +
                               "0\nLWPOLYLINE\n8\n0\n90\n1\n10\n0\n20\n0\n";
  SetScale(25.4);
  DXFHolder holder;
  ASSERT_TRUE(holder.ReadText(Dxf(entities), "mixed.dxf")) << holder.Error();
  EXPECT_EQ(holder.NotImported(), "LWPOLYLINE 2, ELLIPSE 1");
  const std::vector<ObjectClass*> objects = Objects();
  ASSERT_EQ(objects.size(), 4u);
  EXPECT_EQ(objects[0]->color, ColorType(0, 0, 255));
  EXPECT_EQ(objects[1]->color, ColorType(255, 255, 255, true));
  EXPECT_EQ(objects[2]->color, ColorType(255, 255, 255, true));
  EXPECT_EQ(objects[3]->kind, ObjectText);
  EXPECT_EQ(objects[3]->text, "Hem");
  EXPECT_DOUBLE_EQ(objects[3]->size, 0.5);
  EXPECT_NEAR(objects[3]->angle, std::acos(-1.0) / 2, 1e-15);
  EXPECT_EQ(Places(objects[3]), "1,0,O");
}

// Geometry whose numbers overflow once computed, placed or scaled, or an arc whose angle is no
// finite number, is left out and named; the drawing holds no infinity or NaN, and nothing
// joins onto such an end.
TEST_F(ExchangeTest, DxfGeometryOutOfRangeIsLeftOutAndNamed) {
  const std::string block = "0\nBLOCK\n8\n0\n2\nB\n70\n0\n10\n0\n20\n0\n" + Line(1e308, 0, 1, 0) +
                            "0\nTEXT\n8\n0\n10\n0\n20\n0\n40\n1e308\n1\nHem\n" + Line(0, 0, 0, 1) +
                            "0\nENDBLK\n8\n0\n";
  const struct {
    const char* name;
    std::string entities, blocks;
    const char* drawing;
    const char* notImported;
  } cases[] = {
      {"an arc and a circle about a far centre", std::string("0\nARC\n8\n0\n10\n1e308\n20\n1e308\n40\n1e308\n50\n0\n51\n90\n") +
       "0\nCIRCLE\n8\n0\n10\n1e308\n20\n0\n40\n1e308\n" + Line(0, 0, 1, 0), "", "[0,0,L 1,0,O]",
       "ARC out of range 1, CIRCLE out of range 1"},
      {"a block placed ten times bigger", "0\nINSERT\n8\n0\n2\nB\n10\n0\n20\n0\n41\n10\n42\n10\n", block,
       "[0,0,L 0,10,O]", "LINE out of range 1, TEXT out of range 1"},
      {"the same block as it stands", "0\nINSERT\n8\n0\n2\nB\n10\n0\n20\n0\n", block, nullptr, ""},
      {"arcs of an angle that is no finite number (refused before as a bad number)",
       std::string("0\nARC\n8\n0\n10\n0\n20\n0\n40\n1\n50\n0\n51\ninf\n") +
           "0\nARC\n8\n0\n10\n0\n20\n0\n40\n1\n50\nNaN\n51\n90\n0\nARC\n8\n0\n10\n0\n20\n0\n40\n1\n50\n1e999\n51\n0\n" +
           Line(0, 0, 1, 0),
       "", "[0,0,L 1,0,O]", "ARC out of range 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CurrentDrawing()->DeleteAllObjects();
    DXFHolder holder;
    ASSERT_TRUE(holder.ReadText(Dxf(c.entities, c.blocks), "far.dxf")) << holder.Error();
    EXPECT_EQ(holder.NotImported(), c.notImported);
    if (c.drawing) {
      EXPECT_EQ(Drawing(), c.drawing);
    }
    for (ObjectClass* o : Objects()) {
      EXPECT_TRUE(std::isfinite(o->size));
      for (PointClass* p = o->firstPoint; p; p = p->next) EXPECT_TRUE(std::isfinite(p->x) && std::isfinite(p->y));
    }
  }
}

// The true colours (group 420) of the converter's colour fixture, in its line order: the import
// keeps each as the file holds it, also beside a colour number (5, 1, 7, BYLAYER) of its own; 12
// of the 16 once became the palette colour nearest in the CAD palette (black (38,0,0), white
// black). A plain colour number still gives its palette colour.
TEST_F(ExchangeTest, DxfImportKeepsTrueColoursAsTheFileHoldsThem) {
  const int colours[16][3] = {{0, 0, 0},       {255, 255, 255}, {0, 192, 0},     {12, 34, 56},
                              {255, 0, 0},     {38, 0, 0},      {128, 128, 128}, {192, 192, 192},
                              {1, 2, 3},       {250, 128, 114}, {0, 0, 255},     {100, 149, 237},
                              {255, 255, 0},   {64, 224, 208},  {218, 112, 214}, {139, 69, 19}};
  DXFHolder holder;
  ASSERT_TRUE(holder.Read(AnsiString(std::string(SART_SOURCE_DIR) + "/tests/converter/data/truecolours.dxf")))
      << holder.Error();
  const std::vector<ObjectClass*> objects = Objects();
  ASSERT_EQ(objects.size(), 16u);
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(objects[static_cast<std::size_t>(i)]->color, ColorType(colours[i][0], colours[i][1], colours[i][2]))
        << "line " << i;
  CurrentDrawing()->DeleteAllObjects();
  ASSERT_TRUE(Read(Dxf(Line(0, 0, 1, 0, "62\n12\n"))));
  EXPECT_EQ(Objects()[0]->color, ColorType(165, 0, 0));
}

// An arc, circle or text in a plane other than the drawing's (an extrusion other than (0, 0, 1)
// and (0, 0, -1)) is left out and named, as the converter's two paths do (it was drawn as its
// projection, silently); one seen from below is still read, mirrored.
TEST_F(ExchangeTest, DxfShapesInAnotherPlaneAreLeftOutAndNamed) {
  const std::string tilted = "210\n0.6\n220\n0\n230\n0.8\n";
  const std::string entities = "0\nARC\n8\n0\n10\n1\n20\n2\n40\n3\n50\n0\n51\n90\n" + tilted +
                               "0\nCIRCLE\n8\n0\n10\n1\n20\n2\n40\n3\n" + tilted +
                               "0\nTEXT\n8\n0\n10\n1\n20\n2\n40\n1\n1\nHem\n" + tilted +
                               "0\nCIRCLE\n8\n0\n10\n1\n20\n2\n40\n3\n210\n0\n220\n1\n230\n0\n" +
                               "0\nARC\n8\n0\n10\n100\n20\n250\n40\n5\n50\n0\n51\n90\n210\n0\n220\n0\n230\n-1\n" +
                               Line(0, 0, 1, 0);
  DXFHolder holder;
  ASSERT_TRUE(holder.ReadText(Dxf(entities), "planes.dxf")) << holder.Error();
  EXPECT_EQ(holder.NotImported(),
            "ARC out of the drawing plane 1, CIRCLE out of the drawing plane 2, TEXT out of the drawing plane 1");
  const std::vector<ObjectClass*> objects = Objects();
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_NEAR(objects[0]->PointAt(0)->x, -105, 1e-9);
  EXPECT_EQ(Places(objects[1]), "0,0,L 1,0,O");
}

// An arc's angles are read as ezdxf reads them, each modulo 360: an end at a million degrees is
// an arc of 280 degrees (the 21 points once went round the circle 2,778 times), 0 to 360 and 0 to
// 1e300 are the whole circle, -90 to 90 the right half.
TEST_F(ExchangeTest, DxfArcAnglesAreTakenModulo360) {
  const double pi = std::acos(-1.0);
  const struct {
    const char* start;
    const char* end;
    double from, to;  // degrees
  } cases[] = {{"0", "1e6", 0, 280}, {"0", "360", 0, 360}, {"0", "1e300", 0, 360}, {"-90", "90", 270, 450},
               {"-1e9", "1e9", 80, 280}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " " + c.end);
    CurrentDrawing()->DeleteAllObjects();
    ASSERT_TRUE(Read(Dxf(std::string("0\nARC\n8\n0\n10\n0\n20\n0\n40\n1\n50\n") + c.start + "\n51\n" + c.end + "\n")));
    ASSERT_EQ(Objects().size(), 1u);
    const ObjectClass* arc = Objects()[0];
    ASSERT_EQ(arc->PointCount(), 21);
    for (int i = 0; i < 21; ++i) {
      const double a = (c.from + i * (c.to - c.from) / 20) * pi / 180;
      EXPECT_NEAR(arc->PointAt(i)->x, std::cos(a), 1e-9) << i;
      EXPECT_NEAR(arc->PointAt(i)->y, std::sin(a), 1e-9) << i;
    }
  }
}

// The drawing's texts are UTF-8. Exported, they are written in the code page that the header
// names (Windows-1252, other characters as \U+XXXX escapes) and ezdxf reads what was typed;
// imported again they are the typed bytes; the drawing document is UTF-8 that PyYAML reads. A
// text of an older 8-bit file (a byte of no UTF-8 sequence) is its Windows-1252 text.
TEST_F(ExchangeTest, DxfTextsRoundTripInEveryCharacter) {
  const std::vector<std::string> typed = {"caf\xC3\xA9", "\xCE\xA9\xD0\xBC\xD0\xB5\xD0\xB3\xD0\xB0",
                                          "\xD0\x81\xD1\x81\xD1\x82\xD1\x8C \xE2\x82\xAC 5\xC2\xBD"};
  double y = 0;
  for (const std::string& t : typed) Text(t.c_str(), 0, y++, 0.5, 0);
  Text("caf\xE9", 0, y++, 0.5, 0);  // from an older 8-bit file
  const fs::path file = folder / "texts.dxf";
  Script("save " + file.string());
  const std::string dxf = ReadAll(file);
  EXPECT_NE(dxf.find("$DWGCODEPAGE\n  3\nANSI_1252\n"), std::string::npos);
  EXPECT_NE(dxf.find("\n  1\ncaf\xE9\n"), std::string::npos);
  EXPECT_NE(dxf.find("\n  1\n\\U+03A9\\U+043C\\U+0435\\U+0433\\U+0430\n"), std::string::npos);
  EXPECT_EQ(dxf.find("\xC3\xA9"), std::string::npos) << "no UTF-8 under a Windows-1252 header";

  std::vector<std::string> expected = typed;
  expected.push_back("caf\xC3\xA9");
  std::string hex;
  for (const std::string& t : expected) {
    for (unsigned char c : t) {
      char b[3];
      std::snprintf(b, sizeof b, "%02x", c);
      hex += b;
    }
    hex += "\n";
  }
  if (fs::exists("/usr/bin/python3")) {
    // ezdxf's recovering reader reads the \U+XXXX escapes; its plain reader keeps them as
    // written and reads the rest of the text.
    const std::string ezdxf = Shell("/usr/bin/python3 -c \"import sys, ezdxf, ezdxf.recover\n"
                                    "doc, auditor = ezdxf.recover.readfile(sys.argv[1])\n"
                                    "for e in doc.modelspace().query('TEXT'):\n"
                                    "    print(e.dxf.text.encode('utf-8').hex())\n"
                                    "print(ezdxf.readfile(sys.argv[1]).modelspace().query('TEXT')[0].dxf.text)\" '" +
                                    file.string() + "'");
    EXPECT_EQ(ezdxf, hex + "caf\xC3\xA9\n") << "what ezdxf reads";
  }

  CurrentDrawing()->DeleteAllObjects();
  const fs::path doc = folder / "doc.yaml";
  run.System().PendingOpenFile = AnsiString(file.string());
  Script("cmd Open\nyaml " + doc.string());
  std::vector<std::string> imported;
  for (ObjectClass* o : Objects())
    if (o->kind == ObjectText) imported.push_back(o->text.str());
  EXPECT_EQ(imported, expected) << "what the import reads";
  if (fs::exists("/usr/bin/python3")) {
    const std::string pyyaml = Shell("/usr/bin/python3 -c \"import sys, yaml\n"
                                     "doc = yaml.safe_load(open(sys.argv[1], encoding='utf-8'))\n"
                                     "for o in doc['Objects']:\n"
                                     "    print(o['Text'].encode('utf-8').hex())\" '" + doc.string() + "'");
    EXPECT_EQ(pyyaml, hex) << "what PyYAML reads of the drawing document";
  }
}

// An 8-bit file's texts are read in the code page its header names.
TEST_F(ExchangeTest, DxfTextsOfOtherCodePages) {
  const std::string file = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n9\n$DWGCODEPAGE\n3\nANSI_1251\n0\nENDSEC\n" +
                           Dxf("0\nTEXT\n8\n0\n10\n0\n20\n0\n40\n1\n1\n\xCE\xEC\xE5\xE3\xE0 \\U+03A9\n");
  ASSERT_TRUE(Read(file));
  ASSERT_EQ(Objects().size(), 1u);
  EXPECT_EQ(Objects()[0]->text, "\xD0\x9E\xD0\xBC\xD0\xB5\xD0\xB3\xD0\xB0 \xCE\xA9");
}

TEST_F(ExchangeTest, DxfUnreadableFilesFailNamingTheFile) {
  DXFHolder holder;
  EXPECT_FALSE(holder.Read(AnsiString((folder / "missing.dxf").string())));
  EXPECT_NE(holder.Error().find("missing.dxf"), std::string::npos) << holder.Error();
  const fs::path bad = Write("bad.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nnot a number\n");
  EXPECT_FALSE(holder.Read(AnsiString(bad.string())));
  EXPECT_NE(holder.Error().find("bad.dxf"), std::string::npos) << holder.Error();
  // A block that inserts itself is not followed.
  const std::string block = "0\nBLOCK\n8\n0\n2\nB\n70\n0\n10\n0\n20\n0\n" + Line(0, 0, 1, 0) +
                            "0\nINSERT\n8\n0\n2\nB\n10\n1\n20\n1\n0\nENDBLK\n8\n0\n";
  ASSERT_TRUE(Read(Dxf("0\nINSERT\n8\n0\n2\nB\n10\n0\n20\n0\n", block)));
  EXPECT_EQ(Objects().size(), 1u);
}

TEST_F(ExchangeTest, JoinTakesEndsInAnyDirection) {
  // Lines sharing ends join into one outline; a third closing the triangle joins too.
  ASSERT_TRUE(Read(Dxf(Line(1, 0, 0, 0) + Line(1, 0, 1, 1) + Line(0, 0, 1, 1))));
  EXPECT_EQ(Drawing(), "[1,1,L 1,0,L 0,0,L 1,1,O]");
}

// Apparel DXF keeps cut lines, internal lines and grain lines on layers of their own: outlines
// of different layers stay apart, and no outline doubles back over its duplicate.
TEST_F(ExchangeTest, JoinKeepsLayersApartAndNeverDoublesBackOverADuplicate) {
  const std::string block = "0\nBLOCK\n8\n0\n2\nP\n70\n0\n10\n0\n20\n0\n" + Line(0, 0, 1, 0) + "0\nENDBLK\n8\n0\n";
  const struct {
    const char* name;
    std::string entities, blocks;
    const char* drawing;
  } cases[] = {
      {"equal lines on two layers", LineOn("8", 10, 0, 0, 0) + LineOn("85", 0, 0, 10, 0), "",
       "[10,0,L 0,0,O][0,0,L 10,0,O]"},
      {"equal lines on one layer", Line(10, 0, 0, 0) + Line(0, 0, 10, 0), "", "[10,0,L 0,0,O][0,0,L 10,0,O]"},
      {"a chain and a duplicate of its end piece", Line(0, 0, 1, 0) + Line(1, 0, 2, 0) + Line(2, 0, 1, 0), "",
       "[0,0,L 1,0,L 2,0,O][2,0,L 1,0,O]"},
      {"lines of one layer join past another's", LineOn("8", 0, 0, 1, 0) + LineOn("85", 1, 0, 5, 5) +
       LineOn("8", 1, 0, 1, 1), "", "[0,0,L 1,0,L 1,1,O][1,0,L 5,5,O]"},
      {"a block's lines on layer 0 take the layer of the reference",
       "0\nINSERT\n8\nCut\n2\nP\n10\n0\n20\n0\n" + LineOn("CUT", 1, 0, 2, 0) + LineOn("Grain", 1, 0, 1, 1),
       block, "[0,0,L 1,0,L 2,0,O][1,0,L 1,1,O]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CurrentDrawing()->DeleteAllObjects();
    ASSERT_TRUE(Read(Dxf(c.entities, c.blocks)));
    EXPECT_EQ(Drawing(), c.drawing);
  }
}

TEST_F(ExchangeTest, MergeJoinsTheFilesLinesButNotTheDrawingsOwn) {
  ObjectClass* own = Poly({{-1, 0}, {0, 0}}, true);
  const fs::path file = Write("more.DXF", Dxf(Line(0, 0, 1, 0) + Line(1, 0, 2, 0)));
  Script("answer file " + file.string() + "\ncmd Merge");
  EXPECT_EQ(run.System().CurrentCommand(), nullptr);
  ASSERT_EQ(Objects().size(), 2u);
  EXPECT_EQ(Objects()[0], own);
  EXPECT_EQ(Drawing(), "[-1,0,L 0,0,O][0,0,L 1,0,L 2,0,O]");
}

TEST_F(ExchangeTest, OpenAsksTheUnitsAndNamesTheDrawing) {
  const fs::path file = Write("pieces.Dxf", Dxf(Line(0, 0, 25.4, 0)));
  run.System().ShowDxfOnLoad = true;
  run.System().PendingOpenFile = AnsiString(file.string());
  // A factor that is no positive number keeps the form open.
  Script("answer dxf other abc\nanswer dxf other -2\nanswer dxf mm noask\ncmd Open");
  EXPECT_EQ(OutputCount("error: 'abc' is not a valid floating point value"), 1) << out.str();
  EXPECT_EQ(OutputCount("error: Enter the number of DXF units per inch"), 1) << out.str();
  EXPECT_EQ(run.System().DxfScale, 25.4);
  EXPECT_EQ(run.System().DxfMode, 2);
  EXPECT_FALSE(run.System().ShowDxfOnLoad);
  EXPECT_EQ(Drawing(), "[0,0,L 1,0,O]");
  EXPECT_EQ(run.System().FileName.str(), file.string());
  // Cancelled: nothing is read.
  run.System().ShowDxfOnLoad = true;
  run.System().PendingOpenFile = AnsiString(file.string());
  Script("answer cancel\ncmd Open");
  EXPECT_EQ(run.System().CurrentCommand(), nullptr);
  EXPECT_EQ(run.System().DxfScale, 25.4);
}

// Merge asks the units as Open does: a 100 mm square merges 100 mm wide beside the drawing's own
// piece; cancelled, nothing is merged; without the question the stored scale is used.
TEST_F(ExchangeTest, MergeAsksTheUnitsAsOpenDoes) {
  const fs::path file = Write("square.DXF", Dxf(Line(0, 0, 100, 0) + Line(100, 0, 100, 100)));
  const struct {
    const char* answers;
    bool ask;
    const char* merged;  // after the drawing's own piece; empty: nothing merged
  } rows[] = {
      {"answer dxf mm\n", true, "[0,0,L 3.937007874,0,L 3.937007874,3.937007874,O]"},
      {"answer dxf cm\n", true, "[0,0,L 39.37007874,0,L 39.37007874,39.37007874,O]"},
      {"answer cancel\n", true, ""},
      {"", false, "[0,0,L 100,0,L 100,100,O]"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.answers);
    CurrentDrawing()->DeleteAllObjects();
    Poly({{-1, 0}, {0, 0}}, true);
    SetScale(1);
    run.System().ShowDxfOnLoad = row.ask;
    out.str("");
    Script("answer file " + file.string() + "\n" + row.answers + "cmd Merge");
    EXPECT_EQ(run.System().CurrentCommand(), nullptr);
    EXPECT_EQ(OutputCount("unanswered"), 0) << out.str();
    EXPECT_EQ(Drawing(), std::string("[-1,0,L 0,0,O]") + row.merged);
  }
}

TEST_F(ExchangeTest, SaveOfAnUnwritableDxfFails) {
  Poly({{0, 0}, {1, 0}}, true);
  CurrentDrawing()->changed = 1;
  const fs::path file = folder / "no folder" / "out.dxf";
  Script("save " + file.string());
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(CurrentDrawing()->changed, 1) << "a failed save keeps the drawing changed";
}

// Through the shared start-up (sartcheck drive): a DXF file's shapes in another plane are named
// on the prompt line, and its true colours reach the drawing document (packed red + green x 256
// + blue x 65536) as the file holds them.
TEST_F(ExchangeTest, DriveLoadNamesShapesOutOfPlaneAndKeepsTrueColours) {
  Write("planes.dxf", Dxf("0\nARC\n8\n0\n10\n1\n20\n2\n40\n3\n50\n0\n51\n90\n210\n0.6\n220\n0\n230\n0.8\n" +
                          Line(0, 0, 1, 0)));
  Write("script.txt", "dxf-scale 1\nload planes.dxf\nload " SART_SOURCE_DIR "/tests/converter/data/truecolours.dxf\n"
                      "yaml colours.yaml\n");
  const std::string output = Shell("cd '" + folder.string() + "' && XDG_DOCUMENTS_DIR='" + (folder / "docs").string() +
                                   "' timeout 60 " SART_BINARY_DIR "/tools/sartcheck drive script.txt");
  EXPECT_NE(output.find("DXF entities not imported: ARC out of the drawing plane 1\n"), std::string::npos) << output;
  const std::string check = Shell("/usr/bin/python3 -c \"import yaml; d = yaml.safe_load(open('" +
                                  (folder / "colours.yaml").string() +
                                  "', encoding='utf-8')); print([(c & 255, c >> 8 & 255, c >> 16 & 255) for c in "
                                  "(o['Color'] for o in d['Objects'])][:4])\"");
  EXPECT_EQ(check, "[(0, 0, 0), (255, 255, 255), (0, 192, 0), (12, 34, 56)]\n");
}

TEST_F(ExchangeTest, DriveVerbsLoadAndSaveExchangeFiles) {
  Write("plot.hpgl", "IN;SP1;PU0,0;PD1016,0,1016,1016;PU;PA5,5;\n");
  Write("script.txt",
        "load plot.hpgl\ndxf-scale 2.54\nsave out.dxf\nload out.dxf\nlines out.yaml\nload missing.dxf\n");
  const std::string command = "cd '" + folder.string() + "' && XDG_DOCUMENTS_DIR='" + (folder / "docs").string() +
                              "' timeout 60 " SART_BINARY_DIR "/tools/sartcheck drive script.txt";
  const std::string output = Shell(command);
  EXPECT_NE(output.find("HPGL commands not imported: PA 1\n"), std::string::npos) << output;
  EXPECT_NE(output.find("error: missing.dxf: "), std::string::npos) << output;
  const std::string dxf = ReadAll(folder / "out.dxf");
  EXPECT_NE(dxf.find("\n2.54\n"), std::string::npos) << "lengths times the scale";
  // Read back at the same scale: the two segments joined again, in inches.
  const std::string yaml = ReadAll(folder / "out.yaml");
  EXPECT_NE(yaml.find("X: 1\n"), std::string::npos) << yaml.substr(0, 2000);
  EXPECT_EQ(yaml.find("X: 2.54"), std::string::npos);
  Write("bad.txt", "dxf-scale 0\n");
  EXPECT_NE(Shell("cd '" + folder.string() + "' && timeout 60 " SART_BINARY_DIR "/tools/sartcheck drive bad.txt")
                .find("dxf-scale: expected a positive number"),
            std::string::npos);
}

}  // namespace
