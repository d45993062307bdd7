// The CAD database on its own: bad input, class chains, tables, world drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cmath>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "cad/database.h"
#include "cad/giworlddraw.h"

namespace fs = std::filesystem;

namespace {

// A quarter turn in radians, pi/2. The ellipse checks use it for parameters on an axis and, times
// four, for a full turn.
constexpr double kQuarter = 1.5707963267948966;

// Entities only, with neither a header nor tables, so version, layers and styles must come from
// the reader. The x of the line's end is 3 and its y is written 4e2, which is 400; the polyline
// repeats its last point and has a bulge of 1 on its first vertex only.
const char* kMinimalR12 =
    "  0\nSECTION\n  2\nENTITIES\n"
    "  0\nLINE\n  8\nPieces\n 62\n3\n 10\n1.5\n 20\n2\n 11\n3\n 21\n4e2\n"
    "  0\nLWPOLYLINE\n  8\nPieces\n 90\n3\n 70\n0\n 38\n2\n 10\n1\n 20\n0\n 42\n1\n 10\n2\n 20\n0\n 10\n2\n 20\n0\n"
    "210\n0\n220\n0\n230\n-1\n"
    "  0\nMULTILEADER\n  5\nAB\n100\nAcDbEntity\n  8\n0\n100\nAcDbMLeader\n"
    "  0\nWIDGET\n100\nAcDbEntity\n  8\n0\n100\nAcDbLine\n"
    "  0\nTEXT\n  8\n0\n 10\n0\n 20\n0\n 40\n1\n  1\nA^Jb caf\xE9\n"
    "  0\nENDSEC\n  0\nEOF\n";

// Writes the bytes as they are, binary mode keeping CR LF and control characters unchanged, and
// returns the path. The caller removes the file.
std::string writeTemp(const std::string& name, const std::string& content) {
  // The process id keeps test processes that run at the same time from overwriting each other's
  // files.
  fs::path p = fs::temp_directory_path() / ("sart_cad_db_" + std::to_string(::getpid()) + "_" + name);
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before a
  // caller opens the path.
  std::ofstream(p, std::ios::binary) << content;
  return p.string();
}

// One object plays the geometry, the traits, the draw and the context, and turns each drawing call
// it overrides into a line of text in calls. A test then compares the whole sequence, order
// included.
struct Recorder : OdGiWorldGeometry, OdGiSubEntityTraits, OdGiWorldDraw, OdGiContext {
  std::vector<std::string> calls;
  // The interface hands out a mutable geometry from a const method. The cast is sound as long as
  // the Recorder itself is not declared const, as in the test below.
  OdGiWorldGeometry& geometry() const override { return const_cast<Recorder&>(*this); }
  OdGiSubEntityTraits& subEntityTraits() const override { return const_cast<Recorder&>(*this); }
  OdGiContext* context() const override { return const_cast<Recorder*>(this); }
  OdDbDatabase* database() const override { return nullptr; }
  // Records the number of points and the y of the last one, so n must be at least 1.
  void polyline(int n, const CadPoint3d* p, const CadVector3d*, std::int64_t) override {
    calls.push_back("polyline " + std::to_string(n) + " " + std::to_string(p[n - 1].y));
  }
  void circle(const CadPoint3d& c, double r, const CadVector3d&) override {
    calls.push_back("circle " + std::to_string(c.x) + " " + std::to_string(r));
  }
  void pline(const OdDbPolyline& pl, unsigned, unsigned) override {
    calls.push_back("pline " + std::to_string(pl.numVerts()));
  }
  // Applied to the origin, the matrix yields its translation; only the x of that is recorded, so a
  // reference placed at (10, 0, 0) gives "push 10.000000".
  void pushModelTransform(const CadMatrix3d& m) override {
    calls.push_back("push " + std::to_string(m.apply({0, 0, 0}).x));
  }
  void popModelTransform() override { calls.push_back("pop"); }
  // Notes the class and does not go on to draw the entity, so the contents of a block show up as
  // "draw" lines and never as the circle or polyline calls they would lead to.
  void draw(const OdGiDrawable* d) override { calls.push_back("draw " + d->entity->isA()->name()); }
  void nurbs(const OdGiNurbsCurve& c) override { calls.push_back("nurbs " + std::to_string(c.controlPoints.size())); }
};

}  // namespace

TEST(CadDatabase, UnreadableInputIsAnErrorWithItsReason) {
  // The content is a std::string since some cases contain NUL bytes.
  struct Case {
    const char* name;
    std::string content;
    OdResult code;
    const char* text;
  };
  // Literals with NUL bytes need their length spelled out, or the string would stop at the first
  // one: "AC1015" and three more bytes make 9. The DWG cases separate the two ways of being
  // recognized: dwg_named.dxf has only the content of one, and upper.DWG, being empty, only the
  // extension.
  const Case cases[] = {
      {"a.dwg", "AC1027\x01\x02\x03", OdResult::eDwgNotSupported, "DWG files are not supported"},
      {"dwg_named.dxf", std::string("AC1015\0\0\x13", 9), OdResult::eDwgNotSupported, "DWG files are not supported"},
      {"upper.DWG", "", OdResult::eDwgNotSupported, "DWG files are not supported"},
      {"binary.dxf", std::string("Acme CAD Binary DXF\r\n\x1a\0", 23), OdResult::eBinaryDxfNotSupported, "Binary DXF"},
      {"code.dxf", "  0\nSECTION\n  2\nENTITIES\nxx\nLINE\n", OdResult::eDxfSyntaxError, "line 5"},
      {"number.dxf", "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\n1,5\n  0\nENDSEC\n", OdResult::eDxfSyntaxError,
       "bad number \"1,5\" at line 8"},
      {"empty.dxf", "", OdResult::eDxfSyntaxError, "no section"},
      {"text.dxf", "hello\n", OdResult::eDxfSyntaxError, "bad group code"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = writeTemp(c.name, c.content);
    try {
      OdDbDatabase::readFile(path);
      // Reached only when the read returned, since a refusal jumps to the handler.
      ADD_FAILURE() << "no error";
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), c.code);
      // Only a part of the description is compared, enough to pin the reason and, where the case
      // gives it, the line of the input.
      EXPECT_NE(e.description().find(c.text), std::string::npos) << e.description();
    }
    fs::remove(path);
  }
  try {
    OdDbDatabase::readFile("/nonexistent/dir/x.dxf");
    ADD_FAILURE();
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), OdResult::eCantOpenFile);
    EXPECT_NE(e.description().find("/nonexistent/dir/x.dxf"), std::string::npos);
  }
}

TEST(CadDatabase, MinimalFileWithoutTablesGetsTheDefaults) {
  std::unique_ptr<OdDbDatabase> db = OdDbDatabase::readDxf(kMinimalR12);
  // The text has no $ACADVER, and a file without one counts as R12.
  EXPECT_EQ(db->originalFileVersion(), CadVersion::kR12);
  std::vector<OdDbObjectId> ents = db->modelSpace()->newIterator();
  ASSERT_EQ(ents.size(), 5u);

  auto* line = OdDbLine::cast(ents[0].object());
  ASSERT_TRUE(line);
  EXPECT_EQ(line->layer(), "Pieces");
  EXPECT_EQ(line->colorIndex(), 3);
  EXPECT_EQ(line->endPoint, CadPoint3d(3, 400, 0));
  // No LAYER table defines "Pieces"; naming it on an entity is enough for the layer to exist after
  // the read.
  EXPECT_FALSE(db->getLayerTable()->getAt("Pieces").isNull());
  EXPECT_FALSE(db->getLayerTable()->getAt("0").isNull());
  EXPECT_FALSE(db->getTextStyleStandardId().isNull());
  EXPECT_FALSE(db->getMLineStyleStandardId().isNull());
  // Every table and dictionary that a walk of the database opens is there.
  for (OdDbObjectId id : {db->getBlockTableId(), db->getLayerTableId(), db->getLinetypeTableId(),
                          db->getTextStyleTableId(), db->getDimStyleTableId(), db->getRegAppTableId(),
                          db->getViewTableId(), db->getViewportTableId(), db->getUCSTableId(),
                          db->getNamedObjectsDictionaryId(), db->getMLStyleDictionaryId(),
                          db->getMLeaderStyleDictionaryId(), db->getLayoutDictionaryId()})
    EXPECT_NO_THROW(id.safeOpenObject());
  // The line has no group 5, so this handle was given out by the reader.
  EXPECT_FALSE(line->handle().isNull());

  // Light-weight polyline with elevation 2 on a downward normal: x mirrored, z -2.
  auto* pl = OdDbPolyline::cast(ents[1].object());
  ASSERT_TRUE(pl);
  // For the normal (0, 0, -1) the plane's x axis is (-1, 0, 0) and its y axis stays (0, 1, 0), so
  // the stored point (1, 0) at elevation 2 lies at (-1, 0, -2) in the world.
  EXPECT_EQ(pl->getPointAt(0), CadPoint3d(-1, 0, -2));
  // The segment types follow from the three vertices: a bulge of 1 from (1, 0) to (2, 0) is a half
  // circle, vertices 1 and 2 share one point, and the last vertex of an open polyline starts no
  // segment.
  EXPECT_EQ(pl->segType(0), OdDbPolyline::kArc);
  EXPECT_EQ(pl->segType(1), OdDbPolyline::kCoincident);
  EXPECT_EQ(pl->segType(2), OdDbPolyline::kPoint);
  EXPECT_THROW(pl->getPointAt(3), OdError);

  // Entities of other kinds keep a class of their own, below AcDbEntity.
  const OdRxClass* ml = ents[2].object()->isA();
  // The name comes from the subclass marker AcDbMLeader, not from the entity name MULTILEADER.
  EXPECT_EQ(ml->name(), "AcDbMLeader");
  EXPECT_EQ(ml->parent(), OdDbEntity::desc());
  EXPECT_EQ(ents[2].handle().ascii(), "AB");
  // A marker that names one of the layer's own classes does not make a line of it.
  EXPECT_EQ(OdDbLine::cast(ents[3].object()), nullptr);
  EXPECT_NE(ents[3].object()->isA()->name(), "AcDbLine");

  auto* text = OdDbText::cast(ents[4].object());
  ASSERT_TRUE(text);
  EXPECT_EQ(text->textString, "A\nb caf\xC3\xA9");  // caret escape and Windows-1252 to UTF-8
}

TEST(CadDatabase, NumbersReadAsTheGeneralParseReadsThem) {
  // Each text as the x of a line; the value must be the one std::from_chars gives, to the bit.
  const char* texts[] = {"1.5",      "-12.375",          "0.1",
                         "-0",       "-0.0",             "007.25",
                         "0.3",      "123456789012345",  "1234567890123456",
                         "0.000000000000001", "9007199254740993", "2.675",
                         "+3.25",    "  42.125  ",       "5.",
                         ".5",       "1e3",              "-1.25E-3",
                         "0.1000000000000001", "999999999999999.9",
                         "0.8414709848078965", "-0.7568024953079282",
                         "14.32394487827058", "9007199254740992",
                         "900719925474099.3", "0.00000000000000001",
                         "12345678901234567", "1.2345678901234567"};
  std::string dxf = "  0\nSECTION\n  2\nENTITIES\n";
  for (const char* t : texts) dxf += std::string("  0\nLINE\n  8\n0\n 10\n") + t + "\n 20\n0\n 11\n0\n 21\n0\n";
  dxf += "  0\nENDSEC\n  0\nEOF\n";
  std::unique_ptr<OdDbDatabase> db = OdDbDatabase::readDxf(dxf);
  const std::vector<OdDbObjectId> ents = db->modelSpace()->newIterator();
  // The loop pairs entity i with text i, so a dropped entity has to stop the test here.
  ASSERT_EQ(ents.size(), std::size(texts));
  for (std::size_t i = 0; i < ents.size(); ++i) {
    std::string_view t = texts[i];
    while (t.front() == ' ') t.remove_prefix(1);
    while (t.back() == ' ') t.remove_suffix(1);
    // std::from_chars takes neither leading blanks nor a plus sign, while the reader accepts both,
    // so they are cut off before the reference value is computed.
    if (t.front() == '+') t.remove_prefix(1);
    double expected = 0;
    // The reference is the double nearest to the decimal text. 9007199254740993, for one, is 2^53
    // + 1, which no double holds, and becomes 9007199254740992.
    std::from_chars(t.data(), t.data() + t.size(), expected);
    const double x = OdDbLine::cast(ents[i].object())->startPoint.x;
    // Compares bytes because == takes 0 and -0 for equal and would miss a lost sign.
    EXPECT_EQ(std::memcmp(&x, &expected, sizeof x), 0) << texts[i] << " read as " << x;
  }
}

// Normal, thickness, line type scale, line weight, colour number and a text's alignment point
// are kept apart unless set, and polyline widths only once one is: each set value, -0 among
// them, must come back through a file as it went in, and a default one as the default.
TEST(CadDatabase, PropertiesKeptApartWriteAndReadBack) {
  const double negativeZero = -0.0;
  std::ostringstream out;
  {
    OdDbDatabase db;
    auto plain = std::make_unique<OdDbLine>();
    plain->endPoint = {1, 0, 0};
    // The database takes over the entity, and the order of these calls is the order of ents[0] to
    // ents[4] below.
    db.modelSpace()->appendOdDbEntity(std::move(plain));
    auto line = std::make_unique<OdDbLine>();
    line->endPoint = {1, 1, 0};
    line->setThickness(2.5);
    line->setNormal({0, 0, -1});
    line->setLinetypeScale(0.5);
    line->setLineWeight(35);
    db.modelSpace()->appendOdDbEntity(std::move(line));
    auto circle = std::make_unique<OdDbCircle>();
    circle->center = {3, 4, 0};
    circle->radius = 1;
    circle->setThickness(negativeZero);
    db.modelSpace()->appendOdDbEntity(std::move(circle));
    auto text = std::make_unique<OdDbText>();
    text->textString = "Hem";
    text->horizontalMode = 1;
    text->setAlignmentPoint({5, 6, 0});
    text->setNormal({0, 1, 0});
    db.modelSpace()->appendOdDbEntity(std::move(text));
    auto pl = std::make_unique<OdDbPolyline>();
    pl->addVertexAt(0, {0, 0});
    pl->addVertexAt(1, {1, 0}, 0, 0.25, 0.5);
    pl->addVertexAt(0, {-1, 0});  // before both: the widths move along
    pl->setWidthsAt(2, 0.75, 1);
    db.modelSpace()->appendOdDbEntity(std::move(pl));
    // Writing ends the scope of the source database, so what is checked below can come only from
    // the text.
    db.writeDxf(out, CadVersion::kR2013);
  }
  const std::string written = out.str();
  std::unique_ptr<OdDbDatabase> db = OdDbDatabase::readDxf(written);
  std::vector<OdDbObjectId> ents = db->modelSpace()->newIterator();
  ASSERT_EQ(ents.size(), 5u);
  const auto* plain = OdDbLine::cast(ents[0].object());
  const auto* line = OdDbLine::cast(ents[1].object());
  const auto* circle = OdDbCircle::cast(ents[2].object());
  const auto* text = OdDbText::cast(ents[3].object());
  const auto* pl = OdDbPolyline::cast(ents[4].object());
  ASSERT_TRUE(plain && line && circle && text && pl);
  // The first line had nothing set but its end point, so these are the defaults: 256 is the colour
  // "by layer", and -1 is the line weight of an entity that sets none.
  EXPECT_EQ(plain->normal(), CadVector3d::kZAxis());
  EXPECT_EQ(plain->thickness(), 0);
  EXPECT_EQ(plain->linetypeScale(), 1);
  EXPECT_EQ(plain->lineWeight(), -1);
  EXPECT_EQ(plain->colorNumberRead(), 256);
  EXPECT_EQ(line->normal(), CadVector3d(0, 0, -1));
  EXPECT_EQ(line->thickness(), 2.5);
  EXPECT_EQ(line->linetypeScale(), 0.5);
  EXPECT_EQ(line->lineWeight(), 35);
  EXPECT_EQ(circle->thickness(), 0);
  EXPECT_EQ(text->normal(), CadVector3d(0, 1, 0));
  EXPECT_NEAR(text->alignmentPoint().x, 5, 1e-12);
  EXPECT_NEAR(text->alignmentPoint().y, 6, 1e-12);
  EXPECT_EQ(text->alignmentPoint().z, 0);
  // Vertex (1, 0) came in at index 1 with widths 0.25 and 0.5, moved to index 2 when (-1, 0) was
  // put in front, and was then set to 0.75 and 1. The zeros at index 1 show that no widths stayed
  // behind at the old place.
  const double widths[][2] = {{0, 0}, {0, 0}, {0.75, 1}};
  ASSERT_EQ(pl->numVerts(), 3u);
  EXPECT_TRUE(pl->hasWidth());
  for (unsigned i = 0; i < 3; ++i) {
    // Starting at -1, which is not an expected width, exposes a getter that leaves its outputs
    // untouched.
    double start = -1, end = -1;
    pl->getWidthsAt(i, start, end);
    EXPECT_EQ(start, widths[i][0]) << i;
    EXPECT_EQ(end, widths[i][1]) << i;
  }

  // Set on an entity of no file: -0 stays -0, and the getters give what was set last.
  OdDbArc arc;
  arc.setThickness(negativeZero);
  // Needs signbit, since -0 == 0 would hold for a plain zero too.
  EXPECT_TRUE(std::signbit(arc.thickness()));
  arc.setNormal({1, 0, 0});
  // Going back to the default has to undo the normal set just before, not merely skip storing the
  // new one.
  arc.setNormal(CadVector3d::kZAxis());
  EXPECT_EQ(arc.normal(), CadVector3d::kZAxis());
  OdDbPolyline none;
  none.addVertexAt(0, {0, 0});
  // Setting both widths to zero must not make the polyline count as one with widths.
  none.setWidthsAt(0, 0, 0);
  EXPECT_FALSE(none.hasWidth());
  double w0 = -1, w1 = -1;
  none.getWidthsAt(0, w0, w1);
  EXPECT_EQ(w0 + w1, 0);
  // The only vertex has index 0, so index 1 is out of range and raises an error instead of adding
  // a vertex.
  EXPECT_THROW(none.setWidthsAt(1, 1, 1), OdError);

  // A constant width (group 43) gives every vertex without its own widths that width.
  const std::string constant =
      "  0\nSECTION\n  2\nENTITIES\n  0\nLWPOLYLINE\n  8\n0\n 90\n2\n 70\n0\n 43\n0.5\n"
      " 10\n0\n 20\n0\n 10\n1\n 20\n0\n 40\n2\n 41\n3\n  0\nENDSEC\n  0\nEOF\n";
  db = OdDbDatabase::readDxf(constant);
  ents = db->modelSpace()->newIterator();
  ASSERT_EQ(ents.size(), 1u);
  pl = OdDbPolyline::cast(ents[0].object());
  ASSERT_TRUE(pl);
  EXPECT_EQ(pl->constantWidth(), 0.5);
  pl->getWidthsAt(0, w0, w1);
  EXPECT_EQ(w0, 0.5);
  EXPECT_EQ(w1, 0.5);
  // This vertex has groups 40 and 41 of its own, and they take precedence over the 0.5 of group
  // 43.
  pl->getWidthsAt(1, w0, w1);
  EXPECT_EQ(w0, 2);
  EXPECT_EQ(w1, 3);
}

// The next-handle header variable only hints at the room to make: a file that claims far more
// objects than it could hold reads as any other.
TEST(CadDatabase, ImplausibleHandleSeedIsOnlyAHint) {
  // The seeds are the largest 64-bit value, the largest positive 32-bit one, zero, and a text that
  // is no hexadecimal number.
  for (const char* seed : {"FFFFFFFFFFFFFFFF", "7FFFFFFF", "0", "zz"}) {
    const std::string dxf = std::string("  0\nSECTION\n  2\nHEADER\n  9\n$HANDSEED\n  5\n") + seed +
                            "\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n"
                            "  0\nLINE\n  5\n40\n  8\n0\n 10\n0\n 20\n0\n 11\n1\n 21\n1\n  0\nENDSEC\n  0\nEOF\n";
    std::unique_ptr<OdDbDatabase> db;
    // A reader that reserved room for as many objects as the seed claims would fail here with an
    // allocation error.
    ASSERT_NO_THROW(db = OdDbDatabase::readDxf(dxf)) << seed;
    EXPECT_EQ(db->modelSpace()->newIterator().size(), 1u) << seed;
  }
}

TEST(CadDatabase, TruncatedAndDamagedFilesNeverCrash) {
  std::ostringstream full;
  {
    OdDbDatabase db;
    auto l = std::make_unique<OdDbPolyline>();
    l->addVertexAt(0, {0, 0}, 1);
    l->addVertexAt(1, {1, 1});
    db.modelSpace()->appendOdDbEntity(std::move(l));
    auto t = std::make_unique<OdDbMText>();
    t->contents = "a\\Pb";
    db.modelSpace()->appendOdDbEntity(std::move(t));
    db.writeDxf(full, CadVersion::kR2013);
  }
  const std::string text = full.str();
  // A file cut anywhere before the end of its EOF mark lacks what followed: refused.
  const std::size_t end = text.rfind("EOF") + 3;
  int read = 0, refused = 0;
  std::vector<std::size_t> cuts;
  // Steps of 37 bytes make the cuts fall at varied places: inside group codes, inside values and
  // between groups. Cut 0 is the empty file.
  for (std::size_t cut = 0; cut < text.size(); cut += 37) cuts.push_back(cut);
  cuts.push_back(text.size());
  for (std::size_t cut : cuts) {
    for (int damage = 0; damage < 2; ++damage) {
      std::string data = text.substr(0, cut);
      // The second pass overwrites the middle byte, so it meets a damaged file at each length. An
      // empty text has no byte to change.
      if (damage && !data.empty()) data[data.size() / 2] = '9';
      try {
        OdDbDatabase::readDxf(data);
        ++read;
        // An undamaged text that was read must reach to the end of its EOF. A damaged one may be
        // read or refused, depending on where the byte fell.
        EXPECT_FALSE(!damage && cut < end) << cut;
      } catch (const OdError&) {
        // Only OdError counts as a refusal; another exception leaves the loop and fails the test.
        ++refused;
      }
    }
  }
  // Both outcomes must occur, or the loop would have shown nothing about one of them.
  EXPECT_GT(read, 0);
  EXPECT_GT(refused, 0);
}

// A file cut short at a group boundary holds no error of its own: inside a section (no ENDSEC)
// or after its last section (no EOF) it is refused, naming where it ends, not read in part.
TEST(CadDatabase, FileCutShortIsRefused) {
  const std::string whole =
      "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nENTITIES\n"
      "  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 11\n1\n 21\n1\n"
      "  0\nLINE\n  8\n0\n 10\n2\n 20\n2\n 11\n3\n 21\n3\n"
      "  0\nENDSEC\n  0\nEOF\n";
  EXPECT_EQ(OdDbDatabase::readDxf(whole)->modelSpace()->newIterator().size(), 2u);
  // Returns the first n lines with their line ends, stepping from one newline to the next. n may
  // not exceed the 42 lines of the text: a failed find gives npos, and npos + 1 wraps to 0, which
  // would start over.
  auto lines = [&](int n) {
    std::size_t at = 0;
    for (int i = 0; i < n; ++i) at = whole.find('\n', at) + 1;
    return whole.substr(0, at);
  };
  // Each group is two lines, so these even counts cut between groups. 8 stops before the ENDSEC of
  // the header, 24 inside the first LINE after its group 11, 38 after the second LINE, and 40
  // after the last ENDSEC.
  const struct {
    int lines;
    const char* message;
  } cuts[] = {
      {8, "Invalid DXF: the file ends inside the HEADER section, without its ENDSEC, at line 8"},
      {24, "Invalid DXF: the file ends inside the ENTITIES section, without its ENDSEC, at line 24"},
      {38, "Invalid DXF: the file ends inside the ENTITIES section, without its ENDSEC, at line 38"},
      {40, "Invalid DXF: the file ends without its EOF at line 40"},
  };
  for (const auto& cut : cuts) {
    try {
      OdDbDatabase::readDxf(lines(cut.lines));
      ADD_FAILURE() << cut.lines << " lines read";
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), OdResult::eDxfSyntaxError);
      EXPECT_EQ(std::string(e.what()), cut.message);
    }
  }
}

TEST(CadDatabase, DeepDictionaryChainsReadAndWriteWithoutRecursion) {
  // 200,000 dictionaries, each the only entry of the one before.
  constexpr int kDepth = 200000;
  std::string text = "  0\nSECTION\n  2\nOBJECTS\n";
  for (int i = 1; i <= kDepth; ++i) {
    char h[16], next[16];
    // Handles are hexadecimal and run on from 101: dictionary 1 is 101 and points to 102, which is
    // dictionary 2.
    std::snprintf(h, sizeof h, "%X", 0x100 + i);
    std::snprintf(next, sizeof next, "%X", 0x101 + i);
    text += std::string("  0\nDICTIONARY\n  5\n") + h + "\n100\nAcDbDictionary\n";
    // The last dictionary gets no entry, since the handle after it belongs to no object.
    if (i < kDepth) text += std::string("  3\nNEXT\n350\n") + next + "\n";
  }
  text += "  0\nENDSEC\n  0\nEOF\n";
  // A reader or writer that followed each entry by calling itself would go 200,000 calls deep and
  // could run out of stack.
  std::unique_ptr<OdDbDatabase> db = OdDbDatabase::readDxf(text);
  std::ostringstream out;
  db->writeDxf(out, CadVersion::kR2013);
  const std::string written = out.str();
  std::size_t dictionaries = 0;
  // The line ends on both sides match the name only as a whole line. Moving on by one character is
  // enough to get past the match just counted.
  for (std::size_t at = 0; (at = written.find("\nDICTIONARY\n", at)) != std::string::npos; ++at) ++dictionaries;
  // At least, not exactly: a database also has dictionaries of its own, such as the named objects
  // dictionary, and they are written too.
  EXPECT_GE(dictionaries, static_cast<std::size_t>(kDepth));
}

// A long multi-line text comes in chunks of 250 characters (groups 3, then 1): escapes and
// control codes that a chunk boundary cuts are read as one.
TEST(CadDatabase, MultiLineTextChunksAreJoinedBeforeTheirEscapesAreRead) {
  // The first chunk ends in the middle of an escape and the second in a backslash. Joined, they
  // read \U+00E9, " b" and \U+20AC, that is an e with acute accent and a euro sign; read chunk by
  // chunk, neither escape would be complete.
  const std::string first = std::string(244, 'a') + "\\U+00";  // 250 characters
  const std::string second = "E9 b\\";
  const std::string text = "  0\nSECTION\n  2\nENTITIES\n  0\nMTEXT\n  8\n0\n 10\n0\n 20\n0\n 40\n1\n"
                           "  3\n" + first + "\n  3\n" + second + "\n  1\nU+20AC c^\n"
                           "  0\nENDSEC\n  0\nEOF\n";
  std::unique_ptr<OdDbDatabase> db = OdDbDatabase::readDxf(text);
  std::vector<OdDbObjectId> ents = db->modelSpace()->newIterator();
  ASSERT_EQ(ents.size(), 1u);
  auto* mtext = OdDbMText::cast(ents[0].object());
  ASSERT_TRUE(mtext);
  EXPECT_EQ(mtext->contents, std::string(244, 'a') + "\xC3\xA9 b\xE2\x82\xAC c^");
}

TEST(CadDatabase, TablesRecordsAndErasedEntities) {
  OdDbDatabase db;
  auto dup = std::make_unique<OdDbLayerTableRecord>();
  // A new database already has a layer "0", so this name collides.
  dup->setName("0");
  try {
    db.getLayerTable()->add(std::move(dup));
    ADD_FAILURE();
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), OdResult::eDuplicateRecordName);
  }
  // A table takes only records of its own kind, here layers.
  EXPECT_THROW(db.getLayerTable()->add(std::make_unique<OdDbLinetypeTableRecord>()), OdError);

  auto line = std::make_unique<OdDbLine>();
  // Moving the unique_ptr hands over ownership but not the address, so raw stays usable while the
  // database lives.
  OdDbLine* raw = line.get();
  // A layer is looked up by name in the entity's database, and there is none before the append.
  EXPECT_THROW(raw->setLayer("0"), OdError);  // not in a database yet
  db.modelSpace()->appendOdDbEntity(std::move(line));
  EXPECT_EQ(raw->layer(), "0");
  try {
    raw->setLayer("Missing");
    ADD_FAILURE();
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), OdResult::eKeyNotFound);
  }
  // The failed call must leave the entity on the layer it had.
  EXPECT_EQ(raw->layer(), "0");
  EXPECT_EQ(raw->ownerId(), db.getModelSpaceId());

  // Erasing marks the entity and does not free it: raw is still used below, and a walk that does
  // not skip erased entities still meets it.
  raw->erase();
  EXPECT_TRUE(db.modelSpace()->newIterator(true).empty());
  EXPECT_EQ(db.modelSpace()->newIterator(false).size(), 1u);
  // The two ways to open an erased object differ: openObject gives null, safeOpenObject throws.
  EXPECT_EQ(raw->objectId().openObject(), nullptr);
  EXPECT_THROW(raw->objectId().safeOpenObject(), OdError);

  // Ellipse angles are measured in its plane; its parameters are not.
  OdDbEllipse el;
  // The half axes are 2 and 1. The start parameter pi/2 lies on the minor axis, where angle and
  // parameter agree. The end parameter pi + 0.5, about 3.642, gives the point (-1.755, -0.479),
  // whose angle is about 3.408.
  el.majorAxis = {2, 0, 0};
  el.radiusRatio = 0.5;
  el.startParam = kQuarter;
  el.endParam = 2 * kQuarter + 0.5;
  EXPECT_NEAR(el.startAngle(), kQuarter, 1e-12);
  CadPoint3d e = el.pointAtParam(el.endParam);
  EXPECT_NEAR(el.endAngle(), std::atan2(e.y, e.x) + 4 * kQuarter, 1e-12);  // in 0..2 pi

  // Class chains: an attribute definition is a text, but not exactly one.
  OdDbAttributeDefinition def;
  EXPECT_TRUE(def.isKindOf(OdDbText::desc()));
  EXPECT_EQ(def.isA()->name(), "AcDbAttributeDefinition");
  // A cast succeeds for a class derived from the one asked for, while isA above names the exact
  // class.
  EXPECT_EQ(OdDbText::cast(static_cast<OdDbObject*>(&def)), &def);
  EXPECT_EQ(OdDbLine::cast(static_cast<OdDbObject*>(&def)), nullptr);
  EXPECT_EQ(OdRxClass::findBuiltin("AcDbMInsertBlock")->parent(), OdDbBlockReference::desc());

  // Colours: true colours map to the nearest palette index; the palette's own colours
  // map to themselves.
  EXPECT_EQ(OdCmEntityColor::fromRGB(255, 0, 0).colorIndex(), 1);
  EXPECT_EQ(OdCmEntityColor::byLayer().colorIndex(), 256);
  EXPECT_EQ(OdCmEntityColor::byBlock().colorIndex(), 0);
  // paletteRGB packs red, green and blue into one number from the high byte to the low one, hence
  // the shifts by 16 and 8.
  for (int i : {1, 5, 18, 30, 141, 250})
    EXPECT_EQ(OdCmEntityColor::nearestIndex((OdCmEntityColor::paletteRGB(i) >> 16) & 0xFF,
                                            (OdCmEntityColor::paletteRGB(i) >> 8) & 0xFF,
                                            OdCmEntityColor::paletteRGB(i) & 0xFF),
              i);
}

TEST(CadDatabase, WorldDrawOfEntitiesAndBlockReferences) {
  OdDbDatabase db;
  auto block = std::make_unique<OdDbBlockTableRecord>();
  block->setName("Notch");
  OdDbObjectId bid = db.getBlockTable()->add(std::move(block));
  auto* rec = OdDbBlockTableRecord::cast(bid.object());
  auto c = std::make_unique<OdDbCircle>();
  c->center = {1, 0, 0};
  c->radius = 0.5;
  rec->appendOdDbEntity(std::move(c));
  rec->appendOdDbEntity(std::make_unique<OdDbLine>());

  auto ref = std::make_unique<OdDbBlockReference>();
  ref->blockTableRecord = bid;
  ref->position = {10, 0, 0};
  OdDbBlockReference* r = ref.get();
  db.modelSpace()->appendOdDbEntity(std::move(ref));

  Recorder rd;
  r->worldDraw(&rd);
  // The block's entities are drawn in the order they were added, between the push and its pop, so
  // the transform of the reference covers them and nothing after them.
  EXPECT_EQ(rd.calls, (std::vector<std::string>{"push 10.000000", "draw AcDbCircle", "draw AcDbLine", "pop"}));

  rd.calls.clear();
  OdDbLine line;
  line.endPoint = {0, 3, 0};
  // A line reaches the geometry as a polyline of two points; the recorded y of 3 is that of its
  // end point.
  line.worldDraw(&rd);
  OdDbPolyline pl;
  pl.addVertexAt(0, {0, 0});
  // A light-weight polyline is passed on whole, here even with a single vertex, instead of being
  // split into segments.
  pl.worldDraw(&rd);
  OdDbSpline sp;
  sp.controlPoints = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
  sp.worldDraw(&rd);
  EXPECT_EQ(rd.calls, (std::vector<std::string>{"polyline 2 3.000000", "pline 1", "nurbs 3"}));
}

namespace {

// A drawing of n entities of several kinds, old-style polylines (whose sequence ends have
// handles of their own) and extended data among them, as DXF 2013 text.
std::string ManyEntities(int n) {
  OdDbDatabase db;
  for (int i = 0; i < n; ++i) {
    // Lays the entities out on a grid of 100 to a row; i / 100 is an integer division, so 250
    // gives x 50 and y 2.
    const double x = i % 100, y = i / 100;
    std::unique_ptr<OdDbEntity> e;
    switch (i % 4) {
      case 0: {
        auto l = std::make_unique<OdDbLine>();
        l->startPoint = {x, y, 0};
        l->endPoint = {x + 0.5, y + 0.125, 0};
        e = std::move(l);
        break;
      }
      case 1: {
        auto p = std::make_unique<OdDb2dPolyline>();
        for (int k = 0; k < 3; ++k) {
          auto v = std::make_unique<OdDb2dVertex>();
          v->position = {x + k, y - k, 0};
          p->appendVertex(std::move(v));
        }
        e = std::move(p);
        break;
      }
      case 2: {
        auto t = std::make_unique<OdDbText>();
        t->position = {x, y, 0};
        t->textString = "Piece " + std::to_string(i);
        e = std::move(t);
        break;
      }
      default: {
        auto c = std::make_unique<OdDbCircle>();
        c->center = {x, y, 0};
        c->radius = 0.25;
        e = std::move(c);
        break;
      }
    }
    // Because 7 and 4 have no common factor, the extended data falls on all four kinds in turn.
    // The application name (1001) has to stand before the data it owns (1000).
    if (i % 7 == 0) e->xData() = {{1001, "ACAD"}, {1000, "note " + std::to_string(i)}};
    db.modelSpace()->appendOdDbEntity(std::move(e));
  }
  std::ostringstream out;
  db.writeDxf(out, CadVersion::kR2013);
  return out.str();
}

// Two databases are compared through the text they write, which spares a comparison entity by
// entity.
std::string Written(const OdDbDatabase& db) {
  std::ostringstream out;
  db.writeDxf(out, CadVersion::kR2013);
  return out.str();
}

// Returns the message of the error, or "read" when there was none, so that the failures of two
// ways of reading can be compared as strings.
std::string Failure(const std::function<void()>& read) {
  try {
    read();
  } catch (const OdError& e) {
    return e.what();
  }
  return "read";
}

}  // namespace

TEST(CadDatabase, BigFilesReadFromDiskAsFromMemory) {
  // Several megabytes: the file is read piece by piece, so lines, CR LF pairs and records
  // fall across the pieces' edges.
  const std::string lf = ManyEntities(24000);
  // The second form starts with a UTF-8 byte order mark and ends its lines with CR LF, and must
  // give the same drawing.
  std::string crlf = "\xEF\xBB\xBF";
  for (char c : lf) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  // Guards the premise of the test: a text of 3 MiB or less might not be split into enough pieces.
  ASSERT_GT(lf.size(), std::size_t(3) << 20);
  // The cast gives both pointers one type, which the braced list needs for its element type to be
  // deduced.
  for (const std::string* text : {&lf, static_cast<const std::string*>(&crlf)}) {
    const std::string path = writeTemp("big.dxf", *text);
    std::unique_ptr<OdDbDatabase> fromDisk = OdDbDatabase::readFile(path);
    std::unique_ptr<OdDbDatabase> fromMemory = OdDbDatabase::readDxf(*text);
    EXPECT_EQ(fromDisk->modelSpace()->entities().size(), 24000u);
    EXPECT_EQ(Written(*fromDisk), Written(*fromMemory));

    // Every entity found by its handle; the sequence ends' handles name no object and are
    // never given out again.
    std::vector<std::uint64_t> seqends;
    for (OdDbEntity* e : fromDisk->modelSpace()->entities()) {
      ASSERT_EQ(fromDisk->getOdDbObjectId(e->handle()).object(), e);
      if (auto* p = OdDb2dPolyline::cast(e)) {
        EXPECT_TRUE(fromDisk->getOdDbObjectId(p->seqendHandle).isNull());
        seqends.push_back(p->seqendHandle.value());
        for (OdDbVertex* v : p->vertices()) ASSERT_EQ(fromDisk->getOdDbObjectId(v->handle()).object(), v);
      }
    }
    // Sorted because binary_search requires it; with 24000 entities, one in four a polyline, there
    // are 6000 handles to search.
    std::sort(seqends.begin(), seqends.end());
    // Appending makes the database give out fresh handles. One that equals a sequence end's would
    // give two things in a written file the same handle.
    for (int k = 0; k < 2000; ++k) {
      OdDbObjectId id = fromDisk->modelSpace()->appendOdDbEntity(std::make_unique<OdDbLine>());
      ASSERT_FALSE(std::binary_search(seqends.begin(), seqends.end(), id.handle().value()));
      ASSERT_EQ(fromDisk->getOdDbObjectId(id.handle()), id);
    }
    fs::remove(path);
  }

  // A fault deep in the file names the same line either way.
  std::string bad = lf;
  // Starts three quarters into the text, so that the fault lies well beyond the first pieces read
  // from disk.
  const std::size_t at = bad.find("\nLINE\n", bad.size() * 3 / 4);
  ASSERT_NE(at, std::string::npos);
  // The text searched for is 6 characters long, so the insertion falls right after the line LINE,
  // where a group code is due and "x1" is none.
  bad.insert(at + 6, "x1\nA\n");
  const std::string path = writeTemp("bad.dxf", bad);
  const std::string fromDisk = Failure([&] { OdDbDatabase::readFile(path); });
  EXPECT_NE(fromDisk.find("bad group code \"x1\" at line"), std::string::npos) << fromDisk;
  // Equal messages include an equal line number, so the count of lines must carry on across the
  // pieces. The check before this one rules out that both simply returned "read".
  EXPECT_EQ(fromDisk, Failure([&] { OdDbDatabase::readDxf(bad); }));
  fs::remove(path);
}
