// The vertex and segment edits, copies, mirrors and flips driven through the headless editor
// core.
#include <cmath>
#include <numbers>
#include <string>

#include "commands/driven.h"
#include "geometry/drafting.h"

namespace {

class VertexCommandsTest : public DraftingTest {};

// The cases depend on their order, because "-" takes the count kept from an earlier case. In the
// expected drawings each bracket is one object and each letter a point's type: L line, X arc, C
// corner, O open end.
TEST_F(VertexCommandsTest, DivideSegmentKeepsItsCountAndRefusesBadOnes) {
  struct Case {
    const char* entry;
    const char* drawing;  // after the command
    const char* output;
  };
  const char* const tooMany = "error: You can not divide into more than 10000 segments";
  // A fraction is cut off, not rounded: 4.7 divides into 4, and 1.9 becomes 1 and is refused.
  // 1e300 and -3e9 do not fit a 32-bit integer and must still get the plain refusal.
  const Case cases[] = {
      {"4", "[0,0,L 1.25,0,L 2.5,0,L 3.75,0,L 5,0,O]", ""},
      {"-", "[0,0,L 1.25,0,L 2.5,0,L 3.75,0,L 5,0,O]", ""},  // the kept 4
      {"4.7", "[0,0,L 1.25,0,L 2.5,0,L 3.75,0,L 5,0,O]", ""},
      {"10001", "[0,0,L 5,0,O]", tooMany},
      {"-", "[0,0,L 1.25,0,L 2.5,0,L 3.75,0,L 5,0,O]", ""},  // a refused count is not kept
      {"1000000000", "[0,0,L 5,0,O]", tooMany},
      {"1e300", "[0,0,L 5,0,O]", tooMany},
      {"1.9", "[0,0,L 5,0,O]", "error: You must divide into two or more segments"},
      {"-3e9", "[0,0,L 5,0,O]", "error: You must divide into two or more segments"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    // A fresh line of length 5 for each case, so a count of 4 puts the points 1.25 apart whatever
    // the case before did.
    CurrentDrawing()->DeleteAllObjects();
    Poly({{0, 0, PointLine}, {5, 0, PointOpen}});
    // Emptied for each case, since the same error comes in several of them and is counted as
    // exactly one.
    out.str("");
    Script(std::string("answer entry ") + c.entry + "\ncmd DivideSegment\nclick 2 0\nrclick 50 50");
    EXPECT_EQ(Drawing(), c.drawing) << out.str();
    if (*c.output) {
      EXPECT_EQ(OutputCount(c.output), 1) << out.str();
    }
  }
  // The bound itself is taken.
  CurrentDrawing()->DeleteAllObjects();
  Poly({{0, 0, PointLine}, {5, 0, PointOpen}});
  Script("answer entry 10000\ncmd DivideSegment\nclick 2 0\nrclick 50 50");
  // 10000 segments in an open line have 10001 points.
  EXPECT_EQ(Objects().front()->PointCount(), 10001);
  CurrentDrawing()->DeleteAllObjects();
  // An arc is defined by three points. Picking it must give the error and leave all three in
  // place.
  Poly({{0, 0, PointXarc}, {2, 0, PointCorner}, {2, 2, PointOpen}});
  Script("cmd DivideSegment\nclick 0 0\nrclick 50 50");
  EXPECT_EQ(OutputCount("error: Only lines can be divided"), 1) << out.str();
  EXPECT_EQ(Objects().front()->PointCount(), 3);
}

// In a closed outline the pick at 0,0.5 is on the closing edge, so the four points stay and the
// last one turns open. In an open line the middle edge leaves two objects, and the point before
// the gap becomes the end of the first.
TEST_F(VertexCommandsTest, DeleteSegmentOpensOrSplits) {
  Poly({{0, 0, PointLine}, {1, 0, PointLine}, {1, 1, PointLine}, {0, 1, PointLine}});
  Script("cmd DeleteSegment\nclick 0 0.5\nrclick 50 50");
  EXPECT_EQ(Drawing(), "[0,0,L 1,0,L 1,1,L 0,1,O]");

  CurrentDrawing()->DeleteAllObjects();
  Poly({{0, 0, PointLine}, {1, 0, PointLine}, {2, 0, PointLine}, {3, 0, PointOpen}});
  Script("cmd DeleteSegment\nclick 1.5 0\nrclick 50 50");
  EXPECT_EQ(Drawing(), "[0,0,L 1,0,O][2,0,L 3,0,O]");
}

// Rounding 4,0 changes two types: the point before it starts the arc and the point itself becomes
// the corner. The second command starts from that result and must give back plain lines.
TEST_F(VertexCommandsTest, RoundVertexAndCornerVertex) {
  Poly({{0, 0, PointLine}, {4, 0, PointLine}, {4, 4, PointLine}});
  Script("cmd RoundVertex\nclick 4 0\nrclick 50 50");
  EXPECT_EQ(Drawing(), "[0,0,X 4,0,C 4,4,L]");
  EXPECT_EQ(OutputCount("Line converted to arc "), 1) << out.str();
  Script("cmd CornerVertex\nclick 4 0\nrclick 50 50");
  EXPECT_EQ(Drawing(), "[0,0,L 4,0,L 4,4,L]");
  EXPECT_EQ(OutputCount("Xarc curve converted to line "), 1) << out.str();

  // Two points cannot hold an arc: the whole command is cancelled.
  CurrentDrawing()->DeleteAllObjects();
  Poly({{0, 0, PointLine}, {4, 0, PointOpen}});
  Script("cmd RoundVertex\nclick 4 0\nrclick 50 50");
  EXPECT_EQ(Drawing(), "[0,0,L 4,0,O]");
  EXPECT_EQ(OutputCount("This point can not be turned into a curve!"), 1) << out.str();
}

// The first selection gives the reference and the second the points to move: 7,0 and 9,3 take the
// x of 2,5 and keep their own y, while 8,1 is not picked and stays. The later commands pick points
// where the earlier ones put them, so the order matters.
TEST_F(VertexCommandsTest, AlignAndDeleteVertices) {
  Poly({{2, 5, PointLine}, {3, 5, PointOpen}});
  Poly({{7, 0, PointLine}, {8, 1, PointLine}, {9, 3, PointOpen}});
  Script("cmd AlignX\nclick 2 5\nrclick 50 50\nclick 7 0\nclick 9 3\nrclick 50 50");
  EXPECT_EQ(Drawing(), "[2,5,L 3,5,O][2,0,L 8,1,L 2,3,O]");
  Script("cmd AlignY\nclick 3 5\nrclick 50 50\nclick 8 1\nrclick 50 50");
  EXPECT_EQ(Drawing(), "[2,5,L 3,5,O][2,0,L 8,5,L 2,3,O]");
  Script("cmd DelVertex\nclick 8 5\nrclick 50 50");
  EXPECT_EQ(Drawing(), "[2,5,L 3,5,O][2,0,L 2,3,O]");
}

// The mirror line through 1,0 and 3,2 is y = x - 1, which sends x,y to y+1,x-1: 4,1 goes to 2,3
// and 6,1 to 2,5.
TEST_F(VertexCommandsTest, MirrorAddsTheReflectionAndReflectKeepsOnlyIt) {
  Poly({{4, 1, PointLine}, {6, 1, PointOpen}});
  Script("cmd Mirror\nclick 5 1\nrclick 50 50\nclick 1 0\nclick 3 2");
  EXPECT_EQ(Drawing(), "[4,1,L 6,1,O][2,3,L 2,5,O]");
  // The second point of the mirror line ends the command, with no right click needed.
  EXPECT_EQ(run.System().CurrentCommand(), nullptr);

  CurrentDrawing()->DeleteAllObjects();
  Poly({{4, 1, PointLine}, {6, 1, PointOpen}});
  Script("cmd Reflect\nclick 5 1\nrclick 50 50\nclick 1 0\nclick 3 2");
  EXPECT_EQ(Drawing(), "[2,3,L 2,5,O]");
}

// A mirrored text of width 3 times its size ("ABC", 4.5 long, its box [2,6.5] x [1,2]): its
// length is measured at its width, as it is drawn. Mirrored across an upright or level line it
// lies in its box mirrored (read the right way up, or turned half round); across a slanted line
// a quarter turn puts its anchor at the anchor mirrored, moved 0.75 of the size back across.
TEST_F(VertexCommandsTest, MirroredTextIsMeasuredAtItsWidth) {
  class HalfWidthFont : public FontSizeClass {
   public:
    // Three letters at size 1 measure 1.5 here, before the text's width of 3 makes them 4.5. A
    // fixed rule keeps the expected positions independent of real fonts.
    double TextWidth(const AnsiString& text, double size, const FontTypeClass&) override {
      return 0.5 * size * static_cast<double>(text.str().size());
    }
  } font;
  FontSizeClass* const saved = TheFontSize;
  TheFontSize = &font;
  const double pi = std::numbers::pi;
  // Across x = 6 the box's right edge 6.5 lands on 5.5, the new left edge. Across y = 5 the half
  // turn puts the anchor at the top right, 6.5,9. Across y = x the anchor 2,1 goes to 1,2 and then
  // back by 0.75 to 0.25,2.
  const struct {
    const char* line;
    double x, y, angle;
  } cases[] = {
      {"click 6 0\nclick 6 1", 5.5, 1, 0},
      {"click 0 5\nclick 1 5", 6.5, 9, pi},
      {"click 0 0\nclick 1 1", 0.25, 2, 1.5 * pi},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    CurrentDrawing()->DeleteAllObjects();
    ObjectClass* text = CurrentDrawing()->NewObject(ObjectText);
    text->AddPoint(2, 1, PointLine);
    text->SetText("ABC");
    text->size = 1;
    text->width = 3;
    text->SetAngle(0);
    Script(std::string("cmd Mirror\nclick 2 1\nrclick 50 50\n") + c.line);
    // The original is object 0 and the copy comes after it.
    const ObjectClass* copy = Object(1);
    ASSERT_NE(copy, nullptr) << out.str();
    EXPECT_NEAR(copy->firstPoint->x, c.x, 1e-9);
    EXPECT_NEAR(copy->firstPoint->y, c.y, 1e-9);
    // The remainder makes angles a full turn apart equal, so -90 degrees passes for 270.
    EXPECT_NEAR(std::remainder(copy->angle - c.angle, 2 * pi), 0, 1e-9);
    EXPECT_EQ(copy->size, 1);
    // The sign of the width is left open, and its amount must stay 3.
    EXPECT_EQ(std::fabs(copy->width), 3);
  }
  TheFontSize = saved;
}

// The two last clicks give the displacement, 1,2, which is added to both points. The steps that
// follow press Esc at the start, after the selection and while the copy is being placed, and the
// drawing must stay as the first copy left it.
TEST_F(VertexCommandsTest, CopyAtTheDisplacementAndEscAtEveryStepRestores) {
  Poly({{4, 1, PointLine}, {6, 1, PointOpen}});
  Script("cmd Copy\nclick 5 1\nrclick 50 50\nclick 0 0\nclick 1 2");
  EXPECT_EQ(Drawing(), "[4,1,L 6,1,O][5,3,L 7,3,O]");
  // Esc ends a selection that holds picks (as the right button does), and cancels elsewhere.
  for (const char* steps : {"", "\nclick 5 1\nrclick 50 50",
                            "\nclick 5 1\nrclick 50 50\nclick 0 0\nmove 3 3"}) {
    SCOPED_TRACE(steps);
    Script(std::string("cmd Copy") + steps + "\nkey Esc");
    EXPECT_EQ(Drawing(), "[4,1,L 6,1,O][5,3,L 7,3,O]");
    EXPECT_EQ(run.System().CurrentCommand(), nullptr);
  }
}

// The two objects flip about one box, x 0 to 4 and y 0 to 2, and not each about its own. FlipHorz
// therefore sends x to 4 - x, which also swaps their sides.
TEST_F(VertexCommandsTest, FlipsMirrorAboutTheJointBoxAndMarkTheDrawingChanged) {
  Poly({{0, 0, PointLine}, {1, 0, PointLine}, {1, 2, PointLine}});
  Poly({{3, 0, PointLine}, {4, 1, PointOpen}});
  // Cleared after the objects are built, so that a set flag can come from the flip alone.
  CurrentDrawing()->changed = 0;
  Script("cmd FlipHorz\nclick 0 0\nclick 4 1\nrclick 50 50");
  EXPECT_EQ(Drawing(), "[4,0,L 3,0,L 3,2,L][1,0,L 0,1,O]");
  EXPECT_TRUE(CurrentDrawing()->changed);
  Script("cmd FlipVert\nclick 4 0\nclick 0 1\nrclick 50 50");
  // The first FlipVert moved 4,0 to 4,2, so the pick follows it. The point 0,1 is at half the
  // box's height and stays where it was.
  Script("cmd FlipVert\nclick 4 2\nclick 0 1\nrclick 50 50");
  EXPECT_EQ(Drawing(), "[4,0,L 3,0,L 3,2,L][1,0,L 0,1,O]") << "twice is none";
}

}  // namespace
