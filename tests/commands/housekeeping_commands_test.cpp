// Grid, drawing order and groups driven through the headless editor core.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "commands/driven.h"

namespace {

// Plays short scripts and checks the drawing's content, order and group ids, the printed text and,
// for an imported picture, the files on disk. Squares are told apart by their x: Order lists the
// drawing by these numbers, and a click at that x on the base line picks the square. What one step
// changes stays for the next, so the order of steps within a test matters.
class HousekeepingCommandsTest : public DrivenTest {
 protected:
  ObjectClass* Square(double x) {
    ObjectClass* o = CurrentDrawing()->NewObject(ObjectPoly);
    for (auto [dx, dy] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}}) o->AddPoint(x + dx, dy, PointLine);
    return o;
  }
  // The drawing's objects by the x of their first point.
  std::string Order() {
    std::string s;
    for (ObjectClass* o : Objects()) s += (s.empty() ? "" : " ") + FloatToStrGeneral(o->firstPoint->x, 6);
    return s;
  }
};

// None, the command of unassigned tool buttons, runs and does nothing: no refusal, no change.
TEST_F(HousekeepingCommandsTest, NoneRunsAndDoesNothing) {
  Script("cmd Rect\nclick 0 0\nclick 2 1");
  const std::string before = Drawing();
  CurrentDrawing()->changed = 0;
  Script("cmd None");
  EXPECT_EQ(OutputCount("Can not run command now"), 0) << out.str();
  EXPECT_EQ(run.System().CurrentCommand(), nullptr);
  EXPECT_EQ(Drawing(), before);
  EXPECT_EQ(CurrentDrawing()->changed, 0);
}

TEST_F(HousekeepingCommandsTest, GridAcceptsItsRangeAndShowsTheGrid) {
  struct Case {
    const char* value;
    const char* prompt;
    double spacing;
  };
  // The cases build on each other: both ends of the range, 0.001 and 10000, are accepted, and the
  // refused values after them must leave the 10000 of the third case in place.
  const Case cases[] = {
      {"2500", "Grid set to 2500.000000 inches", 2500},
      {"0.001", "Grid set to 0.001000 inches", 0.001},
      {"10000", "Grid set to 10000.000000 inches", 10000},
      {"0.0005", "Grid must be between .001 and 10,000 inches", 10000},
      {"10000.5", "Grid must be between .001 and 10,000 inches", 10000},
  };
  CurrentDrawing()->showGrid = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    out.str("");
    Script(std::string("answer entry ") + c.value + "\ncmd Grid");
    EXPECT_EQ(OutputCount(c.prompt), 1) << out.str();
    EXPECT_EQ(CurrentDrawing()->gridScale, c.spacing);
    EXPECT_TRUE(CurrentDrawing()->GetGrid());
  }
}

TEST_F(HousekeepingCommandsTest, ToBackAndToFrontReorderTheDrawing) {
  Square(0);
  Square(2);
  Square(4);
  Script("cmd ToBack\nclick 4 0\nrclick 50 50");
  EXPECT_EQ(Order(), "4 0 2");
  Script("cmd ToFront\nclick 4 0\nrclick 50 50");
  EXPECT_EQ(Order(), "0 2 4");
  // The square at 4 is left at the back, and the pick made last, 2, is moved before 0.
  Script("cmd ToFront\nclick 0 0\nclick 2 0\nrclick 50 50");
  EXPECT_EQ(Order(), "4 2 0") << "in the order the selection yields them, the latest first";
}

TEST_F(HousekeepingCommandsTest, UnGroupFreesTheGroupsMembers) {
  ObjectClass* a = Square(0);
  ObjectClass* b = Square(2);
  Square(4)->SetGroup(9);
  a->SetGroup(5);
  b->SetGroup(5);
  // One member is picked, yet the square at 2 is freed as well, since both carry group 5; group 9
  // stays.
  Script("cmd UnGroup\nclick 0 0\nrclick 50 50");
  EXPECT_EQ(Object(0)->groupId, 0);
  EXPECT_EQ(Object(1)->groupId, 0);
  EXPECT_EQ(Object(2)->groupId, 9);
  EXPECT_EQ(OutputCount("Objects ungrouped."), 1) << out.str();
}

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The picture goes into the library folder under its own name, never over the chosen file.
TEST_F(HousekeepingCommandsTest, ImportPictureCopiesIntoTheLibrary) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(::testing::TempDir()) / "import_picture_test";
  fs::remove_all(root);
  fs::create_directories(root / "docs");
  fs::create_directories(root / "from");
  const char* saved = std::getenv("XDG_DOCUMENTS_DIR");
  // Copied now, because setenv below may make the pointer from getenv invalid.
  const std::string savedValue = saved ? saved : "";
  // Points the library into the test's folder, so the user's own pictures are not touched.
  setenv("XDG_DOCUMENTS_DIR", (root / "docs").c_str(), 1);
  // The %s would be garbled if the name were used as a format string; the question further down
  // must show it unchanged.
  const fs::path source = root / "from" / "plaid %s.bmp";
  std::ofstream(source, std::ios::binary) << "first";
  // The test makes docs but nothing under it, so the command has to create these folders itself.
  const fs::path library = root / "docs" / "Sartova" / "Personal Files" / "FillPictures";

  Script("answer file " + source.string() + "\ncmd ImportPicture");
  EXPECT_EQ(ReadAll(library / "plaid %s.bmp"), "first");

  std::ofstream(source, std::ios::binary) << "second";
  Script("answer file " + source.string() + "\nanswer no\ncmd ImportPicture");
  EXPECT_EQ(OutputCount("question: Replace plaid %s.bmp?"), 1) << out.str();
  EXPECT_EQ(ReadAll(library / "plaid %s.bmp"), "first");
  Script("answer file " + source.string() + "\nanswer yes\ncmd ImportPicture");
  EXPECT_EQ(ReadAll(library / "plaid %s.bmp"), "second");
  EXPECT_EQ(ReadAll(source), "second") << "the chosen file is never written";

  Script("answer file " + (root / "missing.bmp").string() + "\ncmd ImportPicture");
  EXPECT_FALSE(fs::exists(library / "missing.bmp"));

  // A variable that was not set is removed again and not left empty. The checks above are EXPECT
  // ones, which do not return early, so a failed check still gets here.
  if (saved) {
    setenv("XDG_DOCUMENTS_DIR", savedValue.c_str(), 1);
  } else {
    unsetenv("XDG_DOCUMENTS_DIR");
  }
  fs::remove_all(root);
}

}  // namespace
