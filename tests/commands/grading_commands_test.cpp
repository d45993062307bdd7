// Grading arrows, Grade and the grading-table commands driven through the headless editor.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "commands/driven.h"
#include "core/function.h"
#include "geometry/gradingtable.h"
#include "model/selectkinds.h"

namespace {

// Builds small polygons, puts arrows on their points directly or by command, plays scripts of
// answers, clicks and keys, then compares the resulting objects, the printed text and the written
// files. An answer is queued ahead of the command that asks for it, and a right click at 50 50,
// away from the outlines, ends a selection. Output gathers in out across scripts until a test
// empties it. Objects are mostly fetched anew after a script, since a command may replace the
// drawing. Files live in a folder named after the process and the test, which keeps simultaneous
// runs apart.
class GradingCommandsTest : public DrivenTest {
 protected:
  // The error_code overload does not throw, so a folder that was never made or can not be removed
  // does not stop the base fixture's own cleanup below.
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    DrivenTest::TearDown();
  }
  // Makes the test's folder but none of the subfolders in name, which lets a test ask for a path
  // that can not be opened for writing.
  std::string File(const std::string& name) {
    std::filesystem::create_directories(folder_);
    return (folder_ / name).string();
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }

  // A triangle on the layer whose first point carries the arrow of the issue's example:
  // breaks at layer 0 (0.1, 0.05) and layer 21 (0.3, 0).
  ObjectClass* Graded(int layer) {
    ObjectClass* o = Poly({{0, 0}, {4, 0}, {4, 4}}, false);
    o->layer = layer;
    o->firstPoint->NewArrow("A", 0.1, 0.05);
    o->firstPoint->Arrow()->SetBreak(21, 0.3, 0);
    return o;
  }
  // The copies Grade made (every object but the first), each as "layer:dx,dy" from its first
  // point's move, in drawing order.
  std::string Copies() {
    std::string s;
    const std::vector<ObjectClass*> all = Objects();
    const PointClass* base = all.front()->firstPoint;
    for (std::size_t i = 1; i < all.size(); ++i) {
      const PointClass* p = all[i]->firstPoint;
      // Rounding to nine decimals hides the noise of summed offsets, and adding 0.0 turns a
      // negative zero into plain zero, so that -1e-12 prints as 0 and not as -0.
      auto t = [](double v) { return FloatToStrGeneral(std::round(v * 1e9) / 1e9 + 0.0, 10); };
      s += (s.empty() ? "" : " ") + std::to_string(all[i]->layer) + ":" + t(p->x - base->x) + "," + t(p->y - base->y);
    }
    return s;
  }
  // The entry holds the number of new sizes, then the layer interval. The click lies on the edge
  // from (0, 0) to (4, 0), so the outline to grade must run through 2 0.
  void Grade(const std::string& entry) { Script("answer entry " + entry + "\ncmd Grade\nclick 2 0\nrclick 50 50"); }

  std::filesystem::path folder_ = std::filesystem::temp_directory_path() /
                                  ("sart_grading_" + std::to_string(::getpid()) + "_" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(GradingCommandsTest, GradeAddsSizesMovedByTheSummedArrowOffsets) {
  Graded(20);
  // Three sizes, two layers apart, counted round 24 layers: 20 to 22, 0 and 2. Going up, the
  // offsets of the layers left are summed: layers 20 and 21 give (0.1 + 0.3, 0.05 + 0) = (0.4,
  // 0.05), layers 22 and 23 add (0.6, 0), and layers 0 and 1 add (0.2, 0.1), which ends at (1.2,
  // 0.15).
  Grade("3 2");
  // Copies stand right after their source, the latest size first.
  EXPECT_EQ(Copies(), "2:1.2,0.15 0:1,0.05 22:0.4,0.05");
  EXPECT_TRUE(CurrentDrawing()->changed);

  CurrentDrawing()->DeleteAllObjects();
  Graded(1);
  // Going down, the offsets of the layers entered are subtracted: from layer 1 through 0, 23 and
  // 22 that is -(0.1 + 0.3 + 0.3) = -0.7 and -0.05. Steps up and down between the same two layers
  // thus cancel out.
  Grade("1 -3");
  EXPECT_EQ(Copies(), "22:-0.7,-0.05");
}

TEST_F(GradingCommandsTest, GradeRoundsAndLimitsItsEntries) {
  struct Case {
    const char* entry;
    int copies;
    int layerOfFirstCopy;  // of the first size (the last object); -1: no copy
    const char* line;      // printed once, or empty
  };
  // The count loses its fraction but stays within 1 and 24, so 2.7 gives 2 and 0.9 gives 1. The
  // interval is rounded with halves away from zero, and its limits apply after that: -0.5 becomes
  // -1, -0.49 becomes 0 and is refused, 24.3 passes as 24 and 24.5 is refused as 25. An interval
  // of 24 goes once round the layers, so that copy lands on layer 5 again.
  const Case cases[] = {
      {"2.7 1", 2, 6, ""},
      {"40 1", 24, 6, "message: No more than 24 new sizes allowed"},
      {"0.9 1", 1, 6, ""},
      {"1 1.5", 1, 7, ""},
      {"1 -1.5", 1, 3, ""},
      {"1 -0.5", 1, 4, ""},
      {"1 24.3", 1, 5, ""},
      {"1 -0.49", 0, -1, "error: Size interval can not be zero"},
      {"1 0.4", 0, -1, "error: Size interval can not be zero"},
      {"1 25", 0, -1, "message: Max size interval is +/-24"},
      {"1 24.5", 0, -1, "message: Max size interval is +/-24"},
      {"40 -1e300", 0, -1, "message: Max size interval is +/-24"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    CurrentDrawing()->DeleteAllObjects();
    Graded(5);
    out.str("");
    Grade(c.entry);
    ASSERT_EQ(Objects().size(), static_cast<std::size_t>(c.copies + 1)) << out.str();
    if (c.layerOfFirstCopy >= 0) {
      EXPECT_EQ(Objects().back()->layer, c.layerOfFirstCopy);
    }
    if (*c.line) {
      EXPECT_EQ(OutputCount(c.line), 1) << out.str();
    }
    EXPECT_TRUE(run.System().CommandStack.empty());
  }
}

TEST_F(GradingCommandsTest, GradeInterpolatesBetweenDifferentArrows) {
  ObjectClass* o = Poly({{0, 0}, {2, 0}, {4, 0}, {4, 4}}, false);
  PointClass* first = o->PointAt(0);
  PointClass* middle = o->PointAt(1);
  PointClass* third = o->PointAt(2);
  first->NewArrow("L", 0, 0.5);
  third->NewArrow("R", 0, 1.5);
  double ix = 0, iy = 0;
  // The expected offsets are asked of the point itself before Grade runs. The check of iy at the
  // end pins them to a number: the point lies halfway from x 0 to x 4, so 0.5 + 0.5 * (1.5 - 0.5)
  // = 1.
  middle->InterpolateArrow(*first, *third, 0, ix, iy);
  Grade("1 1");
  ASSERT_EQ(Objects().size(), 2u);
  const ObjectClass* copy = Objects()[1];
  EXPECT_NEAR(copy->PointAt(0)->y, 0.5, 1e-12) << "an arrow point takes its own offsets";
  EXPECT_NEAR(copy->PointAt(2)->y, 1.5, 1e-12);
  EXPECT_NEAR(copy->PointAt(1)->x, 2 + ix, 1e-12);
  EXPECT_NEAR(copy->PointAt(1)->y, iy, 1e-12);
  EXPECT_NEAR(iy, 1.0, 1e-9) << "halfway between offsets 0.5 and 1.5";
}

TEST_F(GradingCommandsTest, AddTackAndAddArrowNameTheirArrows) {
  // With the form off, AddArrow asks for an end point by click, which the last script here relies
  // on.
  Script("set ShowAddArrowForm 0");
  ObjectClass* o = Poly({{0, 0}, {4, 0}, {4, 4}}, false);
  Script("cmd AddTack\nclick 0 0\nrclick 50 50");
  ASSERT_TRUE(Object(0)->PointAt(0)->HasArrow());
  EXPECT_EQ(Object(0)->PointAt(0)->Arrow()->GetName().str(), "ARROW");
  EXPECT_EQ(Object(0)->PointAt(0)->Arrow()->GetX(0), 0);

  o = Object(0);
  o->PointAt(1)->NewArrow("Side", 0.5, 0.25);
  // On a point that has an arrow the command asks first. After yes the name Side stays and the
  // offsets (0.5, 0.25) go to zero.
  Script("answer yes\ncmd AddTack\nclick 4 0\nrclick 50 50");
  const ArrowPointClass* tack = Object(0)->PointAt(1)->Arrow();
  ASSERT_NE(tack, nullptr);
  EXPECT_EQ(tack->GetName().str(), "Side");
  EXPECT_EQ(tack->GetX(0), 0);
  EXPECT_EQ(tack->GetY(0), 0);
  EXPECT_EQ(OutputCount("question: Redefine Arrow?"), 1) << out.str();

  Script("answer no\ncmd AddTack\nclick 4 0\nrclick 50 50");
  EXPECT_EQ(Object(0)->PointAt(1)->Arrow()->GetName().str(), "Side") << "declined: nothing changes";

  Object(0)->PointAt(2)->SetName("CF");
  // The offset is the end point less the arrow's point, (5, 6) - (4, 4) = (1, 2). The pointer
  // moves to 5 5 first, but the place of the click is the one that counts.
  Script("cmd AddArrow\nclick 4 4\nrclick 50 50\nmove 5 5\nclick 5 6");
  const ArrowPointClass* cf = Object(0)->PointAt(2)->Arrow();
  ASSERT_NE(cf, nullptr) << out.str();
  EXPECT_EQ(cf->GetName().str(), "CF");
  EXPECT_NEAR(cf->GetX(0), 1, 1e-9);
  EXPECT_NEAR(cf->GetY(0), 2, 1e-9);
}

TEST_F(GradingCommandsTest, AddArrowWithTheFormAsksNoEndPoint) {
  Poly({{0, 0}, {4, 0}, {4, 4}}, false);
  Script("set ShowAddArrowForm 1\nanswer yes\ncmd AddArrow\nclick 0 0\nrclick 50 50");
  EXPECT_TRUE(run.System().CommandStack.empty());
  EXPECT_EQ(OutputCount("Select end point for arrow :"), 0) << out.str();
  ASSERT_TRUE(Object(0)->PointAt(0)->HasArrow());
  EXPECT_EQ(Object(0)->PointAt(0)->Arrow()->GetName().str(), "Arrow");
  // Cancel in the arrow editor cancels the command.
  Script("answer cancel\ncmd AddArrow\nclick 4 0\nrclick 50 50");
  EXPECT_FALSE(Object(0)->PointAt(1)->HasArrow());
}

TEST_F(GradingCommandsTest, MoveCopyAndDeleteArrows) {
  ObjectClass* o = Poly({{0, 0}, {4, 0}, {4, 4}}, false);
  o->PointAt(0)->NewArrow("Hip", 0.25, 0.5);
  o->PointAt(0)->Arrow()->SetBreak(9, 1, 2);
  Script("cmd MoveArrow\nclick 0 0\nrclick 50 50\nclick 4 0\nrclick 50 50");
  EXPECT_FALSE(Object(0)->PointAt(0)->HasArrow());
  ASSERT_TRUE(Object(0)->PointAt(1)->HasArrow());
  EXPECT_EQ(Object(0)->PointAt(1)->Arrow()->GetName().str(), "Hip");
  // Comparing the entire list shows that the break at layer 9 moves along with the offsets at
  // layer 0.
  EXPECT_EQ(Object(0)->PointAt(1)->Arrow()->Breaks(),
            (ArrowBreakList{ArrowBreakPoint(0, 0.25, 0.5), ArrowBreakPoint(9, 1, 2)}));

  Script("cmd CopyArrow\nclick 4 0\nrclick 50 50\nclick 4 4\nrclick 50 50");
  ASSERT_TRUE(Object(0)->PointAt(2)->HasArrow());
  EXPECT_TRUE(Object(0)->PointAt(1)->HasArrow());
  EXPECT_EQ(Object(0)->PointAt(2)->Arrow()->GetX(9), 1);

  Script("cmd DeleteArrow\nclick 4 0\nclick 4 4\nrclick 50 50");
  EXPECT_FALSE(Object(0)->PointAt(1)->HasArrow());
  EXPECT_FALSE(Object(0)->PointAt(2)->HasArrow());
}

TEST_F(GradingCommandsTest, InterpArrowNeedsTwoDifferentControlPoints) {
  ObjectClass* o = Poly({{0, 0}, {2, 0}, {4, 0}, {4, 4}}, false);
  o->PointAt(0)->NewArrow("L", 0, 0.5);
  o->PointAt(2)->NewArrow("R", 0, 1.5);
  // The linked selections refuse a point picked before: the third step ends empty.
  Script("cmd InterpArrow\nclick 2 0\nrclick 50 50\nclick 0 0\nrclick 50 50\nclick 0 0\nrclick 50 50");
  EXPECT_EQ(OutputCount("Unable to create interpolated arrow."), 1) << out.str();
  EXPECT_FALSE(Object(0)->PointAt(1)->HasArrow());
  // Handed one point twice (as a macro's selections can), the handler refuses it itself.
  {
    o = Object(0);
    SelBackup picks[3];
    // The first pick is the point to receive the arrow, the other two are the control points; both
    // of these are point 0 here.
    for (auto [i, p] : {std::pair{0, 1}, {1, 0}, {2, 0}}) {
      picks[i].Selection = new SelectOnePoint(0);
      picks[i].Selection->PickEntry(o, o->PointAt(p));
    }
    TFunction* f = run.System().FindCommand("InterpArrow");
    bool error = false;
    // Called directly, the handler skips the linked selections that refused the repeat above, so
    // its own check has to set error, which starts out false.
    f->OnSelThree(f, picks[0], picks[1], picks[2], error);
    EXPECT_TRUE(error);
    EXPECT_EQ(OutputCount("message: Points must be different"), 1) << out.str();
    EXPECT_FALSE(o->PointAt(1)->HasArrow());
    for (SelBackup& s : picks) s.Selection->Clear(false, true);
  }
  Script("cmd InterpArrow\nclick 2 0\nrclick 50 50\nclick 0 0\nrclick 50 50\nclick 4 0\nrclick 50 50");
  ASSERT_TRUE(Object(0)->PointAt(1)->HasArrow());
  EXPECT_NEAR(Object(0)->PointAt(1)->Arrow()->GetY(0), 1.0, 1e-9);
}

TEST_F(GradingCommandsTest, ArrowDisplaySwitches) {
  SystemImp& s = run.System();
  // A known start: the bit of value 1 shows the arrows and the others are clear, so that the text
  // and value toggles below bring the flags to 7.
  s.ArrowFlags = 1;
  Script("cmd ToggleArrowDisplay");
  EXPECT_EQ(s.ArrowFlags & 1, 0);
  Script("cmd ToggleArrowDisplay");
  EXPECT_EQ(s.ArrowFlags & 1, 1);
  Script("cmd ToggleArrowText\ncmd ToggleArrowValue");
  EXPECT_EQ(s.ArrowFlags, 7);
  Script("cmd ArrowOff");
  EXPECT_EQ(s.ArrowFlags & 1, 0);
  Script("cmd ArrowOn");
  EXPECT_EQ(s.ArrowFlags & 1, 1);
}

// ---- grading tables

TEST_F(GradingCommandsTest, SaveGradingTableWritesTheArrowsInTheChosenOrder) {
  ObjectClass* o = Poly({{0, 0}, {4, 0}, {4, 4}}, false);
  ArrowPointClass* waist = o->PointAt(0)->NewArrow("Waist", 0.0625, 0.5);
  waist->SetBreak(5, 100.25, -3.14159);
  waist->SetBreak(23, 0.0001, 2000);
  o->PointAt(2)->NewArrow("Hem", -0.25, 0);
  const std::string path = File("table.GRD");
  // A dash keeps the order proposed, here that of the points along the outline. An arrow is
  // written as its name, then one line per break with x, y and the layer last.
  Script("answer order -\nanswer file " + path + "\ncmd SaveGradingTable\nclick 2 0\nrclick 50 50");
  EXPECT_EQ(ReadFile(path),
            "Sartova Grading Table\nTitle\nWaist\n0.0625 0.5 0\n100.25 -3.14159 5\n1e-04 2000 23\nHem\n-0.25 0 0\n");
  EXPECT_NE(out.str().find("\nData saved in file " + path + " \n"), std::string::npos) << out.str();

  // The order is given as indexes from zero, so 1 0 puts Hem ahead of Waist. The file of the first
  // save is overwritten.
  Script("answer order 1 0\nanswer file " + path + "\ncmd SaveGradingTable\nclick 2 0\nrclick 50 50");
  EXPECT_EQ(ReadFile(path).substr(0, 40), "Sartova Grading Table\nTitle\nHem\n-0.25 0 ");

  // A cancelled order, or a file that cannot be written, keeps the old file.
  const std::string before = ReadFile(path);
  Script("answer cancel\ncmd SaveGradingTable\nclick 2 0\nrclick 50 50");
  const std::string missing = File("no/such/folder/t.GRD");
  Script("answer order -\nanswer file " + missing + "\ncmd SaveGradingTable\nclick 2 0\nrclick 50 50");
  EXPECT_EQ(OutputCount("message: Can not write to file"), 1) << out.str();
  EXPECT_FALSE(std::filesystem::exists(missing));
  EXPECT_EQ(ReadFile(path), before);

  // A name that no table line can hold is refused before any question.
  Object(0)->PointAt(1)->NewArrow("two\nlines", 1, 1);
  out.str("");
  Script("cmd SaveGradingTable\nclick 2 0\nrclick 50 50");
  EXPECT_EQ(OutputCount("message: A grading table can not hold the arrow name \"two"), 1) << out.str();
  // No answer is queued for this run, so a question asked would show up as unanswered.
  EXPECT_EQ(out.str().find("unanswered"), std::string::npos) << out.str();
  EXPECT_TRUE(run.System().CommandStack.empty());
  EXPECT_EQ(ReadFile(path), before);
}

TEST_F(GradingCommandsTest, LoadGradingTableGivesEveryPointOfTheNameACopy) {
  ObjectClass* o = Poly({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, false);
  o->PointAt(0)->SetName("Waist");
  o->PointAt(1)->SetName("waist");
  o->PointAt(2)->SetName("Waist");
  o->PointAt(3)->SetName("Hem");
  o->PointAt(3)->NewArrow("old", 9, 9);
  const std::string path = File("t.GRD");
  WriteFile(path, "Sartova Grading Table\nTitle\nWaist\n1 1 0\nHem\n0.5 0 0\nWaist\n2 2 0\n3 3 4\n");
  Script("answer file " + path + "\ncmd LoadGradingTable\nclick 2 0\nrclick 50 50");
  o = Object(0);
  for (int i : {0, 2}) {
    ASSERT_TRUE(o->PointAt(i)->HasArrow());
    EXPECT_EQ(o->PointAt(i)->Arrow()->GetX(0), 2) << "the later entry of the name wins";
    EXPECT_EQ(o->PointAt(i)->Arrow()->GetX(4), 3);
  }
  EXPECT_FALSE(o->PointAt(1)->HasArrow()) << "names compare case-sensitively";
  EXPECT_EQ(o->PointAt(3)->Arrow()->GetName().str(), "Hem");
  EXPECT_EQ(o->PointAt(3)->Arrow()->GetX(0), 0.5);
  EXPECT_NE(o->PointAt(0)->Arrow(), o->PointAt(2)->Arrow());

  // A file that is no grading table changes nothing.
  WriteFile(path, "Sartova Grading Table \nTitle\nHem\n7 7 0\n");
  // The heading has a blank at its end here, and that alone makes the file no grading table.
  Script("answer file " + path + "\ncmd LoadGradingTable\nclick 2 0\nrclick 50 50");
  EXPECT_EQ(Object(0)->PointAt(3)->Arrow()->GetX(0), 0.5);
}

TEST_F(GradingCommandsTest, InsertGradingTableOffersEachEntryOnce) {
  ObjectClass* o = Poly({{0, 0}, {4, 0}, {4, 4}}, false);
  o->PointAt(1)->NewArrow("kept", 9, 9);
  const std::string path = File("t.GRD");
  WriteFile(path, "Sartova Grading Table\nTitle\nA\n1 0 0\nB\n2 0 0\nC\n3 0 0\n");
  // The first selection places A on point 0, Esc passes over B, and C is turned down by the answer
  // no, queued just before the click on the point that already has an arrow. So neither B nor C
  // ends up on a point.
  Script("answer file " + path + "\ncmd InsertGradingTable\nclick 0 0\nrclick 50 50\nkey Esc\n"
         "answer no\nclick 4 0\nrclick 50 50");
  // The first prompt has its blank before the colon, the later ones after it.
  for (const char* prompt : {"\nSelect point for A, or <esc> to ignore : ", "\nSelect point for B, or <esc> to ignore: \n",
                             "\nSelect point for C, or <esc> to ignore: "})
    EXPECT_NE(out.str().find(prompt), std::string::npos) << prompt << out.str();
  EXPECT_TRUE(run.System().CommandStack.empty());
  o = Object(0);
  ASSERT_TRUE(o->PointAt(0)->HasArrow());
  EXPECT_EQ(o->PointAt(0)->Arrow()->GetName().str(), "A");
  EXPECT_EQ(o->PointAt(1)->Arrow()->GetName().str(), "kept");
  EXPECT_FALSE(o->PointAt(2)->HasArrow());

  // A table without entries ends the command before it names one.
  WriteFile(path, "Sartova Grading Table\nTitle\n");
  // Without this the prompts of the first run would still be found by the last check.
  out.str("");
  Script("answer file " + path + "\ncmd InsertGradingTable");
  EXPECT_TRUE(run.System().CommandStack.empty());
  EXPECT_EQ(out.str().find("Select point for"), std::string::npos) << out.str();
}

}  // namespace
