// The CAD database against an independent DXF reader: fixtures made by ezdxf are read,
// and files written here are read back and audited by ezdxf.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

#include "cad/database.h"

namespace fs = std::filesystem;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A folder of this test run, removed at exit.
struct WorkDir {
  // The process id in the name keeps two runs at the same time apart; with a shared name, the
  // first to finish would delete the other's files.
  fs::path path = fs::temp_directory_path() / ("sart_cad_test_" + std::to_string(::getpid()));
  WorkDir() { fs::create_directories(path); }
  ~WorkDir() {
    // The error_code overload reports a failed removal instead of throwing, since an exception
    // leaving a destructor ends the process.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// The folder is made on the first call and removed when statics are destroyed at normal exit. All
// tests of the process share it, so each test needs file names of its own.
fs::path workDir() {
  static WorkDir dir;
  return dir.path;
}

// Runs the ezdxf helper; returns its standard output and sets its exit code.
std::string runHelper(const std::string& args, int& rc) {
  // The arguments are pasted into a shell command as they are, so callers put file paths in single
  // quotes, and a path with such a quote in it would break the command. Standard error is merged
  // into the result: that puts the helper's messages into failure texts, but a warning printed
  // during a dump would also count as a line of the drawing.
  std::string cmd = "/usr/bin/python3 '" SART_SOURCE_DIR "/tests/cad/cad_ezdxf.py' " + args + " 2>&1";
  FILE* p = ::popen(cmd.c_str(), "r");
  std::string out;
  if (!p) {
    rc = -1;
    return out;
  }
  std::array<char, 4096> buf;
  std::size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  // The pipe is read to its end before this, so the helper cannot block on a full pipe while
  // pclose waits for it. A helper ended by a signal has no exit code and gives -1.
  int status = ::pclose(p);
  rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

// A final newline adds no empty last line, while empty lines in between are kept: "a\n\nb\n" gives
// "a", "" and "b".
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string l;
  while (std::getline(in, l)) out.push_back(l);
  return out;
}

std::string upper(std::string s) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // the bytes of UTF-8 names can be where char is signed.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Values nearer to zero than 1e-9 become plain 0, so neither "-0" nor a rounding rest such as
// 6e-17 makes two equal drawings differ. Ten significant digits hide the last-bit noise of angle
// conversions: a third is printed as 0.3333333333.
std::string num(double v) {
  if (std::fabs(v) < 1e-9) v = 0.0;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

std::string pt(const CadPoint3d& p) { return "(" + num(p.x) + " " + num(p.y) + " " + num(p.z) + ")"; }
double deg(double r) { return r * 180.0 / kPi; }

// The canonical line of an entity, as cad_ezdxf.py makes it.
std::string entityLine(const OdDbEntity* e) {
  // The class name comes from the object itself, and the chain below adds the fields of the first
  // type that matches. An entity of a type not listed still gets its common fields, so its
  // presence and order are compared, though not its geometry.
  std::string cls = e->isA()->name();
  std::string s = cls + " layer=" + e->layer() + " lt=" + upper(e->linetype()) +
                  " color=" + std::to_string(e->color.colorIndex());
  if (e->color.isByColor()) {
    char buf[16];
    // Six digits with leading zeros give the field a fixed width, which the write test relies on
    // when it cuts the colour out of a line.
    std::snprintf(buf, sizeof buf, "%06X", e->color.rgb());
    s += std::string(" rgb=") + buf;
  }
  if (auto* l = OdDbLine::cast(e)) {
    s += " s=" + pt(l->startPoint) + " e=" + pt(l->endPoint);
  } else if (auto* c = OdDbCircle::cast(e)) {
    s += " c=" + pt(c->center) + " r=" + num(c->radius);
  } else if (auto* a = OdDbArc::cast(e)) {
    s += " c=" + pt(a->center) + " r=" + num(a->radius) + " a=" + num(deg(a->startAngle)) +
         " b=" + num(deg(a->endAngle));
  } else if (auto* p = OdDbPolyline::cast(e)) {
    s += std::string(" closed=") + (p->isClosed() ? "1" : "0");
    // The third number of these vertices is the bulge, not a height: an arc segment from (0, 0)
    // with bulge 0.5 gives v=(0 0 0.5). The older 2-D polylines below use the same form, so a
    // light-weight polyline turned into one keeps its vertex text.
    for (const auto& v : p->vertices) s += " v=" + pt({v.pt.x, v.pt.y, v.bulge});
  } else if (auto* p2 = OdDb2dPolyline::cast(e)) {
    s += std::string(" closed=") + (p2->isClosed() ? "1" : "0");
    for (const OdDbVertex* v : p2->vertices()) {
      // The vertex list holds the base type, so the bulge is reached by a cast, and a vertex of
      // another kind counts as straight.
      double b = OdDb2dVertex::cast(v) ? OdDb2dVertex::cast(v)->bulge : 0.0;
      s += " v=" + pt({v->position.x, v->position.y, b});
    }
  } else if (auto* p3 = OdDb3dPolyline::cast(e)) {
    s += std::string(" closed=") + (p3->isClosed() ? "1" : "0");
    for (const OdDbVertex* v : p3->vertices()) s += " v=" + pt({v->position.x, v->position.y, 0});
  } else if (auto* ad = OdDbAttributeDefinition::cast(e)) {
    // This stands before the OdDbText branch so that a definition is printed with its tag even if
    // the text cast would accept it as well.
    s += " tag=" + ad->tag + " p=" + pt(ad->position) + " text=" + ad->textString;
  } else if (auto* t = OdDbText::cast(e)) {
    // The style is looked up through its id; if that does not open as a table record, the name
    // Standard is printed.
    auto* st = OdDbSymbolTableRecord::cast(t->textStyleOrDefault().openObject());
    s += " p=" + pt(t->position) + " h=" + num(t->height) + " text=" + t->textString + " rot=" +
         num(deg(t->rotation)) + " style=" + (st ? st->getName() : "Standard");
  } else if (auto* m = OdDbMText::cast(e)) {
    s += " p=" + pt(m->location) + " h=" + num(m->textHeight) + " text=" + m->contents + " w=" + num(m->width) +
         " att=" + std::to_string(m->attachment);
  } else if (auto* sp = OdDbSpline::cast(e)) {
    s += " deg=" + std::to_string(sp->degree);
    for (const auto& c : sp->controlPoints) s += " cp=" + pt(c);
    for (double k : sp->knots) s += " k=" + num(k);
    if (sp->isRational())
      for (double w : sp->weights) s += " w=" + num(w);
  } else if (auto* br = OdDbBlockReference::cast(e)) {
    s += " name=" + br->blockName() + " p=" + pt(br->position) + " sx=" + num(br->scaleFactors.x) +
         " sy=" + num(br->scaleFactors.y) + " rot=" + num(deg(br->rotation));
    // Attributes are part of the line of their block reference; they get no lines of their own.
    for (const OdDbAttribute* a : br->attributes()) s += " att=" + a->tag + ":" + a->textString;
  } else if (auto* po = OdDbPoint::cast(e)) {
    s += " p=" + pt(po->position);
  } else if (auto* d = OdDbDimension::cast(e)) {
    // Each kind of dimension fills only the points it has, and the others are printed with their
    // initial value. Radial and diametric dimensions set d4 alone, rotated, aligned and ordinate
    // ones d2 and d3, and the angular ones all three.
    CadPoint3d d2, d3, d4;
    if (auto* r = OdDbRotatedDimension::cast(d)) { d2 = r->xLine1Point; d3 = r->xLine2Point; }
    if (auto* r = OdDbAlignedDimension::cast(d)) { d2 = r->xLine1Point; d3 = r->xLine2Point; }
    if (auto* r = OdDbRadialDimension::cast(d)) d4 = r->chordPoint;
    if (auto* r = OdDbDiametricDimension::cast(d)) d4 = r->chordPoint;
    if (auto* r = OdDb2LineAngularDimension::cast(d)) { d2 = r->xLine1Start; d3 = r->xLine1End; d4 = r->xLine2Start; }
    if (auto* r = OdDb3PointAngularDimension::cast(d)) { d2 = r->xLine1Point; d3 = r->xLine2Point; d4 = r->centerPoint; }
    if (auto* r = OdDbOrdinateDimension::cast(d)) { d2 = r->definingPoint; d3 = r->leaderEndPoint; }
    s += " d=" + pt(d->definitionPoint) + " d2=" + pt(d2) + " d3=" + pt(d3) + " d4=" + pt(d4);
  }
  return s;
}

// The canonical lines of a database, as cad_ezdxf.py makes them.
std::vector<std::string> dumpDb(const OdDbDatabase& db) {
  // The order of the lines is part of the comparison. Layers, line types, text styles and paper
  // spaces are sorted by upper-case name, so their table order does not matter; entities and block
  // definitions keep the order of the database, so a reader or writer that shuffles them fails.
  std::vector<std::string> out;
  std::vector<std::pair<std::string, std::string>> layers, ltypes;
  for (OdDbObjectId id : db.getLayerTable()->newIterator()) {
    auto* l = OdDbLayerTableRecord::cast(id.object());
    if (l->getName() == "Defpoints") continue;  // ezdxf adds it on loading
    int c = l->color.colorIndex();
    // An index outside 1 to 255 cannot stand as a layer's own colour here and is replaced by 7.
    // This must come before the sign is applied, as a negative index would otherwise be caught by
    // the range check.
    if (c < 1 || c > 255) c = 7;
    // DXF marks a layer that is off by a negative colour, and a hidden layer is shown in the same
    // way: colour 3 becomes -3.
    if (l->isOff || l->isHidden) c = -c;
    layers.push_back({upper(l->getName()), "LAYER " + l->getName() + " color=" + std::to_string(c) + " lt=" +
                                              upper(l->linetypeName())});
  }
  for (OdDbObjectId id : db.getLinetypeTable()->newIterator()) {
    auto* l = OdDbLinetypeTableRecord::cast(id.object());
    std::string s = "LTYPE " + upper(l->getName()) + " [" + l->comments + "] ";
    for (int i = 0; i < l->numDashes(); ++i) s += (i ? " " : "") + num(l->dashLengthAt(i));
    ltypes.push_back({upper(l->getName()), s});
  }
  std::sort(layers.begin(), layers.end());
  std::sort(ltypes.begin(), ltypes.end());
  for (auto& l : layers) out.push_back(l.second);
  for (auto& l : ltypes) out.push_back(l.second);
  std::vector<std::pair<std::string, std::string>> styles;
  for (OdDbObjectId id : db.getTextStyleTable()->newIterator()) {
    auto* st = OdDbTextStyleTableRecord::cast(id.object());
    styles.push_back({upper(st->getName()), "STYLE " + st->getName() + " font=" + st->fileName + " face=" +
                                                st->typeface + " italic=" + (st->italic ? "1" : "0") +
                                                " bold=" + (st->bold ? "1" : "0")});
  }
  std::sort(styles.begin(), styles.end());
  for (auto& l : styles) out.push_back(l.second);
  // Databases read from R12 files get no PROPS line, as that version has no summary; later ones
  // get it only if the dictionary has the entry.
  if (db.originalFileVersion() > CadVersion::kR12) {
    if (auto* nod = db.namedObjectsDictionary(); nod && !nod->getAt("DWGPROPS").isNull())
      out.push_back("PROPS comments=" + db.summaryInfo().comments);
  }
  // entityLine uses its argument without a null check, so every id listed in a block must open as
  // an entity.
  for (OdDbObjectId id : db.modelSpace()->newIterator()) out.push_back(entityLine(OdDbEntity::cast(id.object())));
  std::vector<std::pair<std::string, const OdDbBlockTableRecord*>> papers;
  for (OdDbObjectId bid : db.getBlockTable()->newIterator())
    if (auto* b = OdDbBlockTableRecord::cast(bid.object()); b->isPaperSpace())
      papers.push_back({upper(b->getName()), b});
  // Sorting compares the name first; the record pointers would decide only between equal names,
  // which a table of distinct names does not have.
  std::sort(papers.begin(), papers.end());
  for (auto& [key, b] : papers) {
    out.push_back("PAPER " + b->getName());
    for (OdDbObjectId id : b->newIterator()) out.push_back("  " + entityLine(OdDbEntity::cast(id.object())));
  }
  for (OdDbObjectId bid : db.getBlockTable()->newIterator()) {
    auto* b = OdDbBlockTableRecord::cast(bid.object());
    // Names with a leading * are the layouts and anonymous blocks, and R12 files use a leading $
    // for their model and paper space. Their contents are either listed above already or left out.
    if (b->getName().empty() || b->getName()[0] == '*' || b->getName()[0] == '$') continue;
    out.push_back("BLOCK " + b->getName());
    for (OdDbObjectId id : b->newIterator()) out.push_back("  " + entityLine(OdDbEntity::cast(id.object())));
  }
  return out;
}

// The lines of one list missing from the other, for failure messages.
std::string diff(const std::vector<std::string>& ours, const std::vector<std::string>& theirs) {
  // Only membership is checked, not position or count. Lists that differ just in order or in
  // repeated lines give an empty text here, although the equality check beside it still fails.
  std::string out;
  for (const std::string& l : ours)
    if (std::find(theirs.begin(), theirs.end(), l) == theirs.end()) out += "  ours only:   " + l + "\n";
  for (const std::string& l : theirs)
    if (std::find(ours.begin(), ours.end(), l) == ours.end()) out += "  ezdxf only:  " + l + "\n";
  return out;
}

// One drawing version in three forms: the name given to the helper to generate the file, the
// number the database reports and saves by, and the $ACADVER text the helper checks a written file
// against.
struct Fixture {
  const char* version;
  int number;
  const char* acadver;
};
const Fixture kFixtures[] = {{"R12", CadVersion::kR12, "AC1009"},
                             {"R2000", CadVersion::kR2000, "AC1015"},
                             {"R2013", CadVersion::kR2013, "AC1027"}};

std::string fixture(const char* version) {
  fs::path f = workDir() / (std::string("fixture_") + version + ".dxf");
  // Each fixture is generated once per process and then shared, so tests must not write to it. The
  // check is an EXPECT because gtest's ASSERT macros need a function returning void; after a
  // failed generation the path is returned all the same.
  if (!fs::exists(f)) {
    int rc = 0;
    std::string out = runHelper(std::string("gen ") + version + " '" + f.string() + "'", rc);
    EXPECT_EQ(rc, 0) << out;
  }
  return f.string();
}

}  // namespace

TEST(CadDxfRead, EzdxfFixturesReadAsEzdxfSeesThem) {
  for (const Fixture& fx : kFixtures) {
    SCOPED_TRACE(fx.version);
    std::string file = fixture(fx.version);
    int rc = 0;
    std::vector<std::string> expected = lines(runHelper("dump '" + file + "'", rc));
    // Stops here on a failed helper, whose error text would otherwise be compared as if it were
    // the drawing.
    ASSERT_EQ(rc, 0);
    std::unique_ptr<OdDbDatabase> db = OdDbDatabase::readFile(file);
    EXPECT_EQ(db->originalFileVersion(), fx.number);
    EXPECT_EQ(db->getFilename(), file);
    std::vector<std::string> ours = dumpDb(*db);
    EXPECT_EQ(ours, expected) << diff(ours, expected);

    // Block table: model space, paper space, then the definitions in table order.
    std::vector<OdDbObjectId> blocks = db->getBlockTable()->newIterator();
    // Guards the two indexed accesses below, and the third block makes sure that the fixture has
    // at least one definition besides the two spaces.
    ASSERT_GE(blocks.size(), 3u);
    EXPECT_TRUE(OdDbBlockTableRecord::cast(blocks[0].object())->isModelSpace());
    EXPECT_TRUE(OdDbBlockTableRecord::cast(blocks[1].object())->isPaperSpace());
    // Handles: every entity has one, none twice.
    std::set<std::uint64_t> seen;
    // The set spans all blocks of the database, so a handle used both in model space and in a
    // definition is caught. The lookup then checks the way back from handle to the same object.
    for (OdDbObjectId b : blocks)
      for (OdDbObjectId e : OdDbBlockTableRecord::cast(b.object())->newIterator()) {
        EXPECT_FALSE(e.handle().isNull());
        EXPECT_TRUE(seen.insert(e.handle().value()).second) << e.handle().ascii();
        EXPECT_EQ(db->getOdDbObjectId(e.handle()), e);
      }
  }
}

// Writers of one family put an entity's layer, colour, line type and line weight after the
// entity's own subclass marker (100 AcDbLine, then 8, 62, 6, 370), others before every marker;
// they are the entity's wherever they stand, as ezdxf reads them (a group given twice: the
// later).
TEST(CadDxfRead, CommonGroupsWhereverTheyStand) {
  // DXF text is pairs of lines, a group code and its value: 8 is the layer, 62 the colour index, 6
  // the line type and 370 the line weight in hundredths of a millimetre, so 35 means 0.35 mm.
  const std::string common = "8\nCut\n62\n18\n6\nDASHED\n370\n35\n";
  // The drawing has only what the case needs. DASHED is defined in the line type table, but there
  // is no layer table, so the layer name Cut has to survive on the entities without a definition
  // of it in the file.
  const std::string text =
      "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n"
      "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLTYPE\n70\n1\n0\nLTYPE\n2\nDASHED\n70\n0\n3\n\n72\n65\n73\n0\n40\n0\n"
      "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
      // After the entity's own marker.
      "0\nLINE\n5\nA1\n100\nAcDbEntity\n100\nAcDbLine\n" + common + "10\n0\n20\n0\n11\n1\n21\n1\n"
      "0\nCIRCLE\n5\nA2\n100\nAcDbEntity\n100\nAcDbCircle\n" + common + "10\n0\n20\n0\n40\n1\n"
      "0\nTEXT\n5\nA3\n100\nAcDbEntity\n100\nAcDbText\n" + common + "10\n0\n20\n0\n40\n1\n1\nx\n100\nAcDbText\n"
      "0\nLWPOLYLINE\n5\nA4\n100\nAcDbEntity\n100\nAcDbPolyline\n" + common +
      "90\n2\n70\n0\n10\n0\n20\n0\n10\n1\n20\n0\n"
      // Before every marker, and in AcDbEntity.
      "0\nARC\n5\nA5\n" + common + "100\nAcDbEntity\n100\nAcDbCircle\n10\n0\n20\n0\n40\n1\n100\nAcDbArc\n50\n0\n51\n90\n"
      "0\nLINE\n5\nA6\n100\nAcDbEntity\n" + common + "100\nAcDbLine\n10\n0\n20\n0\n11\n1\n21\n1\n"
      // In AcDbEntity and again after the marker: the later.
      "0\nLINE\n5\nA7\n100\nAcDbEntity\n8\nFirst\n62\n3\n100\nAcDbLine\n8\nCut\n62\n18\n6\nDASHED\n370\n35\n"
      "10\n0\n20\n0\n11\n1\n21\n1\n"
      "0\nENDSEC\n0\nEOF\n";
  const fs::path path = workDir() / "common_groups.dxf";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is read.
  std::ofstream(path, std::ios::binary) << text;
  std::unique_ptr<OdDbDatabase> db = OdDbDatabase::readFile(path.string());
  std::vector<std::string> ours;
  for (OdDbObjectId id : db->modelSpace()->newIterator()) {
    const auto* e = OdDbEntity::cast(id.object());
    ASSERT_TRUE(e);
    ours.push_back(e->dxfName() + " " + e->layer() + " " + std::to_string(e->colorIndex()) + " " + e->linetype() +
                   " " + std::to_string(e->lineWeight()));
  }
  // One line for each entity in file order, A1 to A7. A7 would read First and colour 3 if the
  // earlier groups won.
  const std::vector<std::string> expected = {"LINE Cut 18 DASHED 35",       "CIRCLE Cut 18 DASHED 35",
                                             "TEXT Cut 18 DASHED 35",       "LWPOLYLINE Cut 18 DASHED 35",
                                             "ARC Cut 18 DASHED 35",        "LINE Cut 18 DASHED 35",
                                             "LINE Cut 18 DASHED 35"};
  EXPECT_EQ(ours, expected) << diff(ours, expected);
  int rc = 0;
  std::vector<std::string> theirs = lines(runHelper("common '" + path.string() + "'", rc));
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(ours, theirs) << diff(ours, theirs);
}

TEST(CadDxfRead, EntityQueriesOnFixture) {
  std::unique_ptr<OdDbDatabase> db = OdDbDatabase::readFile(fixture("R2013"));
  std::vector<OdDbObjectId> ents = db->modelSpace()->newIterator();
  const OdDbPolyline* pl = nullptr;
  const OdDbMText* mt = nullptr;
  const OdDbSpline* rational = nullptr;
  const OdDbBlockReference* ref = nullptr;
  // The first polyline, text and block reference are taken, but for splines the last rational one,
  // since that pointer is overwritten on each match.
  for (OdDbObjectId id : ents) {
    if (!pl) pl = OdDbPolyline::cast(id.object());
    if (!mt) mt = OdDbMText::cast(id.object());
    if (auto* s = OdDbSpline::cast(id.object()); s && s->isRational()) rational = s;
    if (!ref) ref = OdDbBlockReference::cast(id.object());
  }
  ASSERT_TRUE(pl && mt && rational && ref);
  // Closed polyline of four vertices with an arc on its first segment.
  EXPECT_EQ(pl->segType(0), OdDbPolyline::kArc);
  EXPECT_EQ(pl->segType(1), OdDbPolyline::kLine);
  EXPECT_EQ(pl->segType(3), OdDbPolyline::kLine);  // the closing segment
  // A closed polyline of four vertices has segments 0 to 3. Index 4 is past the end: asking for
  // the type gives kEmpty, while asking for the widths throws.
  EXPECT_EQ(pl->segType(4), OdDbPolyline::kEmpty);
  double w0, w1;
  EXPECT_THROW(pl->getWidthsAt(4, w0, w1), OdError);
  EXPECT_EQ(pl->getPointAt(2), CadPoint3d(5, 5, 0));

  // Middle-centre attachment: the box is centred on the location.
  std::vector<CadPoint3d> box = mt->getBoundingPoints();
  ASSERT_EQ(box.size(), 4u);
  // Corners 0 and 3 lie opposite each other, so their mean is the centre. With centre 1 and width
  // 6 the box runs from -2 to 4 in x.
  EXPECT_NEAR((box[0].x + box[3].x) / 2, 1, 1e-9);
  EXPECT_NEAR((box[0].y + box[3].y) / 2, 8, 1e-9);
  EXPECT_NEAR(box[1].x - box[0].x, 6, 1e-9);
  EXPECT_EQ(mt->plainLines(), (std::vector<std::string>{"Line one", "Line two"}));

  // A clamped spline starts and ends on its end control points.
  EXPECT_NEAR(rational->evaluate(rational->startParam()).x, 0, 1e-12);
  CadPoint3d end = rational->evaluate(rational->endParam());
  EXPECT_NEAR(end.x, 7, 1e-12);
  EXPECT_NEAR(end.y, 0, 1e-12);

  // Splines evaluated on their own knots and weights agree with ezdxf's evaluation.
  int rc = 0;
  std::vector<std::string> expected = lines(runHelper("splines '" + fixture("R2013") + "'", rc));
  ASSERT_EQ(rc, 0);
  std::vector<std::string> ours;
  for (OdDbObjectId id : ents) {
    auto* s = OdDbSpline::cast(id.object());
    // Splines without control points cannot be compared on them and are skipped; the helper has to
    // skip the same ones for the lists to line up.
    if (!s || s->controlPoints.empty()) continue;
    double t0 = s->startParam(), t1 = s->endParam();
    for (int k = 0; k <= 10; ++k) {
      // The double is multiplied before the division, so k / 10 is never an integer division. The
      // eleven steps include both ends of the range.
      double t = t0 + (t1 - t0) * k / 10;
      ours.push_back(num(t) + " " + pt(s->evaluate(t)));
    }
  }
  // Two splines with eleven samples each. The count also keeps the test from passing on two empty
  // lists.
  EXPECT_EQ(ours.size(), 22u);
  EXPECT_EQ(ours, expected) << diff(ours, expected);

  EXPECT_EQ(ref->blockName(), "Button");
  ASSERT_EQ(ref->attributes().size(), 1u);
  EXPECT_EQ(ref->attributes()[0]->ownerId(), ref->objectId());
  auto* button = OdDbBlockTableRecord::cast(ref->blockTableRecord.object());
  ASSERT_TRUE(button);
  EXPECT_TRUE(button->hasAttributeDefinitions());
  EXPECT_EQ(button->origin, CadPoint3d(0.5, 0.5, 0));
}

namespace {

// A drawing built through the database interface as the converter's writers build it.
std::unique_ptr<OdDbDatabase> buildDrawing() {
  // The order of building matters: the line type goes in before the layer that looks it up by
  // name, the text style before the text that uses its id, and the block definition before the
  // reference to it.
  auto db = std::make_unique<OdDbDatabase>();
  auto lt = std::make_unique<OdDbLinetypeTableRecord>();
  lt->setName("Dashdot2");
  lt->comments = "Dash dot";
  // The number of dashes is set before the lengths are stored by index. Positive lengths are
  // dashes, negative ones gaps and zero a dot; their absolute values 0.5 + 0.25 + 0 + 0.25 make up
  // the pattern length of 1.
  lt->setNumDashes(4);
  lt->setDashLengthAt(0, 0.5);
  lt->setDashLengthAt(1, -0.25);
  lt->setDashLengthAt(2, 0.0);
  lt->setDashLengthAt(3, -0.25);
  lt->patternLength = 1.0;
  db->getLinetypeTable()->add(std::move(lt));

  auto cut = std::make_unique<OdDbLayerTableRecord>();
  cut->setName("Cut");
  cut->color = OdCmEntityColor::fromIndex(1);
  cut->linetypeId = db->getLinetypeTable()->getAt("Dashdot2");
  db->getLayerTable()->add(std::move(cut));
  auto trace = std::make_unique<OdDbLayerTableRecord>();
  trace->setName("Trace");
  trace->color = OdCmEntityColor::fromIndex(3);
  trace->isLocked = true;
  // Together with colour 3 this makes the layer appear as color=-3 in the dump.
  trace->isHidden = true;
  trace->linetypeId = db->getLinetypeContinuousId();
  db->getLayerTable()->add(std::move(trace));

  auto style = std::make_unique<OdDbTextStyleTableRecord>();
  style->setName("Sans");
  style->fileName = "arial.ttf";
  style->setFont("Arial", false, true, 0, 34);
  OdDbObjectId sans = db->getTextStyleTable()->add(std::move(style));

  CadSummaryInfo info;
  info.comments = "Exported from Sartova software";
  db->putSummaryInfo(info);

  OdDbBlockTableRecord* ms = db->modelSpace();
  auto line = std::make_unique<OdDbLine>();
  line->setDatabaseDefaults(db.get());
  line->startPoint = {1, 2, 0};
  line->endPoint = {3.25, 4.5, 0};
  ms->appendOdDbEntity(std::move(line));
  // The move has left the pointer empty, so the line is reached again as the last entity of the
  // block. Layer and line type are set by name now that it belongs to the database which holds
  // them.
  OdDbEntity* last = OdDbEntity::cast(ms->entities().back());
  last->setLayer("Cut");
  last->setLinetype("Dashdot2");

  auto circle = std::make_unique<OdDbCircle>();
  circle->center = {5, 5, 0};
  circle->radius = 1.25;
  ms->appendOdDbEntity(std::move(circle));
  OdDbEntity::cast(ms->entities().back())->setLayer("Trace");

  auto arc = std::make_unique<OdDbArc>();
  arc->center = {0, 0, 0};
  arc->radius = 2;
  arc->startAngle = 0;
  // Angles are kept in radians; the dump shows this arc as a=0 b=90.
  arc->endAngle = kPi / 2;
  ms->appendOdDbEntity(std::move(arc));

  auto lw = std::make_unique<OdDbPolyline>();
  // The third argument is the bulge, the tangent of a quarter of the arc's angle: 0.5 is an arc of
  // about 106 degrees, and the negative value further down bends clockwise.
  lw->addVertexAt(0, {0, 0}, 0.5);
  lw->addVertexAt(1, {4, 0});
  lw->addVertexAt(2, {4, 3}, -0.25);
  lw->closed = true;
  ms->appendOdDbEntity(std::move(lw));

  // A 2-D polyline in a true colour, its vertices added after it went into the database.
  auto p2 = std::make_unique<OdDb2dPolyline>();
  p2->color = OdCmEntityColor::fromRGB(255, 128, 0);
  p2->makeClosed();
  // Taken before the move empties p2. The polyline object itself stays where it is, so the pointer
  // can be used to add the vertices afterwards.
  OdDb2dPolyline* poly = p2.get();
  ms->appendOdDbEntity(std::move(p2));
  for (auto [x, y] : {std::pair{10.0, 0.0}, {12.5, 0.0}, {12.5, 1.75}}) {
    auto v = std::make_unique<OdDb2dVertex>();
    v->position = {x, y, 0};
    poly->appendVertex(std::move(v));
  }

  auto text = std::make_unique<OdDbText>();
  text->position = {1, -2, 0};
  text->height = 0.3;
  // The text has UTF-8 letters and a caret, which introduces control characters in DXF strings, so
  // both must survive encoding and escaping. The literal is split before the "e" because that
  // letter would otherwise be read as a further digit of the hex escape.
  text->textString = "Gr\xC3\xB6\xC3\x9F" "e \xC2\xBD ^2";
  text->textStyle = sans;
  ms->appendOdDbEntity(std::move(text));

  auto spline = std::make_unique<OdDbSpline>();
  spline->degree = 2;
  spline->controlPoints = {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}};
  // Four control points of degree 2 need 4 + 2 + 1 = 7 knots. The end knots are repeated three
  // times, degree plus one, which clamps the curve to its end points; there is one weight per
  // control point.
  spline->knots = {0, 0, 0, 0.5, 1, 1, 1};
  spline->weights = {1, 0.5, 2, 1};
  // In the DXF spline flags 4 means rational and 8 planar.
  spline->flags = 8 | 4;
  ms->appendOdDbEntity(std::move(spline));

  auto mark = std::make_unique<OdDbBlockTableRecord>();
  mark->setName("Mark");
  mark->origin = {0, 0, 0};
  OdDbObjectId markId = db->getBlockTable()->add(std::move(mark));
  // The record now belongs to the block table, so it is reached through its id to receive its
  // entities.
  auto* markRec = OdDbBlockTableRecord::cast(markId.object());
  auto mc = std::make_unique<OdDbCircle>();
  mc->radius = 0.5;
  markRec->appendOdDbEntity(std::move(mc));
  auto def = std::make_unique<OdDbAttributeDefinition>();
  def->tag = "NAME";
  def->textString = "?";
  def->position = {0, -1, 0};
  markRec->appendOdDbEntity(std::move(def));

  auto ref = std::make_unique<OdDbBlockReference>();
  ref->blockTableRecord = markId;
  ref->position = {7, 7, 0};
  ref->scaleFactors = {2, 2, 1};
  ref->rotation = kPi / 6;
  auto att = std::make_unique<OdDbAttribute>();
  att->tag = "NAME";
  att->textString = "Collar";
  att->position = {7, 5, 0};
  // The attribute is attached before the reference enters the database, the opposite order to the
  // 2-D polyline above, so both ways of adding owned objects are covered.
  ref->appendAttribute(std::move(att));
  ms->appendOdDbEntity(std::move(ref));

  auto point = std::make_unique<OdDbPoint>();
  point->position = {-1, -1, 0};
  ms->appendOdDbEntity(std::move(point));

  auto sheet = std::make_unique<OdDbLine>();
  sheet->endPoint = {11, 8.5, 0};
  db->paperSpace()->appendOdDbEntity(std::move(sheet));

  // This line is erased as soon as it is added. It must show neither in the dump nor in a written
  // file; its far end point of 99, 99 makes it easy to spot if it does.
  auto gone = std::make_unique<OdDbLine>();
  gone->endPoint = {99, 99, 0};
  ms->appendOdDbEntity(std::move(gone));
  OdDbEntity::cast(ms->entities().back())->erase();
  return db;
}

}  // namespace

TEST(CadDxfWrite, EveryVersionReadsBackInEzdxfAndAuditsClean) {
  std::unique_ptr<OdDbDatabase> db = buildDrawing();
  // Taken once, before the first save. The same database is then saved in every version, so a save
  // that changed it for an older format would make the later comparisons with this dump fail.
  std::vector<std::string> original = dumpDb(*db);
  const std::pair<int, const char*> versions[] = {
      {CadVersion::kR12, "AC1009"},   {CadVersion::kR13, "AC1012"},   {CadVersion::kR14, "AC1014"},
      {CadVersion::kR2000, "AC1015"}, {CadVersion::kR2004, "AC1018"},
      {CadVersion::kR2007, "AC1021"}, {CadVersion::kR2010, "AC1024"}, {CadVersion::kR2013, "AC1027"}};
  for (auto [version, acadver] : versions) {
    SCOPED_TRACE(acadver);
    std::string file = (workDir() / (std::string("written_") + acadver + ".dxf")).string();
    db->saveAs(file, CadFileType::kDxf, version);
    // ezdxf takes R13 and R14 files in as 2000 files and adds its own blocks and styles:
    // of those the entities of model space are compared.
    bool upgraded = version == CadVersion::kR13 || version == CadVersion::kR14;
    int rc = 0;
    std::string out = runHelper("check '" + file + "' " + (upgraded ? "AC1015" : acadver), rc);
    EXPECT_EQ(rc, 0) << out;
    std::vector<std::string> ezdxf = lines(out);
    // Our own reader sees what ezdxf sees.
    std::unique_ptr<OdDbDatabase> back = OdDbDatabase::readFile(file);
    EXPECT_EQ(back->originalFileVersion(), version);
    std::vector<std::string> ours = dumpDb(*back);
    if (upgraded) {
      auto entities = [](std::vector<std::string> v) {
        // Only lines that begin with AcDb are kept. Entities of paper space and of block
        // definitions are indented by two spaces, so they drop out along with the table lines, and
        // model space remains.
        v.erase(std::remove_if(v.begin(), v.end(), [](const std::string& l) { return l.rfind("AcDb", 0) != 0; }),
                v.end());
        return v;
      };
      EXPECT_EQ(entities(ours), entities(ezdxf)) << diff(entities(ours), entities(ezdxf));
      continue;
    }
    EXPECT_EQ(ours, ezdxf) << diff(ours, ezdxf);
    if (version >= CadVersion::kR2000) {
      // Nothing lost: the written drawing is the drawing.
      // True colours from 2004 on.
      std::vector<std::string> expected = original;
      if (version < CadVersion::kR2004)
        for (std::string& l : expected)
          if (std::size_t at = l.find(" rgb="); at != std::string::npos) l.erase(at, 11);
      EXPECT_EQ(ezdxf, expected) << diff(expected, ezdxf);
    } else {
      // R12 has no light-weight polylines, splines or summary: they become 2-D polylines.
      std::string all;
      // The lines are joined so that the searches below can look through the whole drawing. The
      // closed light-weight polyline must come back as a 2-D polyline with the same bulges 0.5 and
      // -0.25.
      for (const std::string& l : ezdxf) all += l + "\n";
      EXPECT_EQ(all.find("AcDbPolyline"), std::string::npos);
      EXPECT_EQ(all.find("AcDbSpline"), std::string::npos);
      EXPECT_NE(all.find("AcDb2dPolyline layer=0 lt=BYLAYER color=256 closed=1 v=(0 0 0.5) v=(4 0 0) v=(4 3 -0.25)"),
                std::string::npos)
          << all;
      EXPECT_NE(all.find("AcDbLine layer=Cut lt=DASHDOT2 color=256 s=(1 2 0) e=(3.25 4.5 0)"), std::string::npos);
    }
  }
}

TEST(CadDxfWrite, DrawingsReadFromFilesAreWrittenBack) {
  for (const Fixture& fx : kFixtures) {
    SCOPED_TRACE(fx.version);
    std::string source = fixture(fx.version);
    int rc = 0;
    std::vector<std::string> expected = lines(runHelper("dump '" + source + "'", rc));
    std::unique_ptr<OdDbDatabase> db = OdDbDatabase::readFile(source);
    std::string file = (workDir() / (std::string("again_") + fx.version + ".dxf")).string();
    // Saved in the version it was read from, so nothing has to be converted and the result must
    // equal the source line for line.
    db->saveAs(file, CadFileType::kDxf, fx.number);
    std::vector<std::string> got = lines(runHelper("check '" + file + "' " + fx.acadver, rc));
    EXPECT_EQ(rc, 0) << diff(got, expected);
    EXPECT_EQ(got, expected) << diff(got, expected);
  }
}

TEST(CadDxfWrite, FailedSaveKeepsTheEarlierFile) {
  std::unique_ptr<OdDbDatabase> db = buildDrawing();
  std::string file = (workDir() / "keep.dxf").string();
  {
    std::ofstream(file) << "earlier";
  }
  // The save to DWG must throw and leave the existing file of that name as it was; the second save
  // fails on a folder that does not exist.
  EXPECT_THROW(db->saveAs(file, CadFileType::kDwg, CadVersion::kR2013), OdError);
  EXPECT_THROW(db->saveAs((workDir() / "no_such_dir" / "x.dxf").string(), CadFileType::kDxf, CadVersion::kR2013),
               OdError);
  std::ifstream in(file);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "earlier");
  // No file with a name starting in .~ may be left in the folder after the failed saves. The
  // folder is shared, so this also covers what earlier tests of the process left there.
  for (const auto& entry : fs::directory_iterator(workDir()))
    EXPECT_EQ(entry.path().filename().string().rfind(".~", 0), std::string::npos) << entry.path();
}
