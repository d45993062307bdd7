// The system object: defaults, destruction, small helpers and units.
#include <gtest/gtest.h>

#include "core/function.h"
#include "core/session.h"
#include "core/systemimp.h"
#include "macro/commandlog.h"
#include "model/drawing.h"
#include "model/snap.h"

namespace {

// Tallies of destructor calls, kept outside the counted objects so that a test can still read them
// after the system has gone. CountedLog and CountedSnap hold a reference to one Counts, which must
// therefore outlive them.
struct Counts {
  int journals = 0;
  int snaps = 0;
};

class CountedLog : public CommandLog {
 public:
  explicit CountedLog(Counts& c) : counts(c) {}
  ~CountedLog() override { ++counts.journals; }
  Counts& counts;
};

// Derives from a real snap mode so that a system can own it as one; the destructor adds to the
// tally, which tells a replaced mode from one still held.
class CountedSnap : public SnapTypeOff {
 public:
  explicit CountedSnap(Counts& c) : counts(c) {}
  ~CountedSnap() override { ++counts.snaps; }
  Counts& counts;
};

// The using-declaration makes SetSnap callable from a test, and the inherited constructors let a
// test pass its own journal as second argument.
class SnapSetter : public SystemImp {
 public:
  using SystemImp::SystemImp;
  using SystemAbstract::SetSnap;
};

TEST(SystemObject, DefaultsAfterConstruction) {
  WindowModel window;
  SystemImp system(window);
  // ASSERT rather than EXPECT, because the next line dereferences the pointer.
  ASSERT_NE(system.Snap, nullptr);
  EXPECT_TRUE(system.Snap->IsOff());
  EXPECT_EQ(system.ArrowFlags, 1);
  EXPECT_FALSE(system.MarkerMode);
  EXPECT_EQ(system.FileName, "NONAME.PAT");
  EXPECT_TRUE(system.CommandTable.empty());
  EXPECT_TRUE(system.CommandStack.empty());
  EXPECT_FALSE(system.Started);
  EXPECT_NE(system.Journal, nullptr);
  EXPECT_TRUE(system.SaveOnExit);
  EXPECT_FALSE(system.ReplayRunning);
  EXPECT_FALSE(system.InchOverride);
  EXPECT_EQ(system.DimFontName, "Sartova");
  EXPECT_EQ(system.DefaultFontName, "Sartova");
  EXPECT_FALSE(system.IconListsReady);
  EXPECT_EQ(system.LastCommand, "");
  EXPECT_FALSE(system.InsertRepeated);
  EXPECT_EQ(system.ActiveSelection, nullptr);
  EXPECT_FALSE(system.MacroLoading);
  EXPECT_EQ(system.SymbolLibrary, nullptr);
  EXPECT_EQ(system.ArrowEditMode, 1);
  EXPECT_EQ(system.ArrowEditUnits, 0);
  EXPECT_TRUE(system.SaveLayoutOnExit);
  for (const DigitButtonStruct& b : system.DigitizerButtons) {
    EXPECT_EQ(b.function, "None");
    EXPECT_EQ(b.mode, 2);
  }
  for (const PatExtType& kind : system.FileKinds) {
    EXPECT_TRUE(kind.caption.IsEmpty());
    EXPECT_TRUE(kind.enabled);
  }
  EXPECT_TRUE(system.DesignerKind.enabled);
  EXPECT_TRUE(system.CollectionKind.enabled);
}

// The inner block ends the system's life before the tallies are read. The test deletes nothing
// itself, so each count comes from the system.
TEST(SystemObject, DestructorDeletesSnapLibraryAndJournalOnce) {
  Counts counts;
  {
    WindowModel window;
    SnapSetter system(window, new CountedLog(counts));
    system.SetSnap(new CountedSnap(counts));
    // The mode replaced by the first SetSnap was the system's default one, not a CountedSnap, so
    // the tally is still 0.
    EXPECT_EQ(counts.snaps, 0);
    system.SetSnap(new CountedSnap(counts));  // the replaced mode goes at once
    EXPECT_EQ(counts.snaps, 1);
    system.SymbolLibrary = new DrawingData;  // ASan reports a leak or a second delete
  }
  // One from the replacement above and one from the destructor.
  EXPECT_EQ(counts.snaps, 2);
  EXPECT_EQ(counts.journals, 1);
}

// The command lives on the stack and sits in both lists, so a system that deleted its entries
// would destroy it wrongly. Reading its name after the block shows that the lists merely point at
// commands.
TEST(SystemObject, DestructorLeavesCommandsAlive) {
  TFunction command("Poly");
  {
    WindowModel window;
    SystemImp system(window);
    system.CommandTable.push_back(&command);
    system.CommandStack.push_back(&command);
  }
  EXPECT_EQ(command.CapName(), "POLY");
}

TEST(SystemObject, SetLastCommandTable) {
  struct Case {
    const char* before;
    const char* name;
    bool repeated;
  };
  // The flag is expected where both the command before and the new one are Insert, compared
  // without regard to case; Poly on either side gives false.
  const Case cases[] = {
      {"INSERT", "Insert", true}, {"insert", "INSERT", true}, {"Poly", "Insert", false},
      {"Insert", "Poly", false},  {"", "Insert", false},      {"Insert", "", false},
  };
  WindowModel window;
  SystemImp system(window);
  for (const Case& c : cases) {
    // Set directly, so that each row has its own history. The flag is not reset between rows: the
    // third row expects false right after a true one, so SetLastCommand has to clear it as well.
    system.LastCommand = c.before;
    system.SetLastCommand(c.name);
    EXPECT_EQ(system.InsertRepeated, c.repeated) << c.before << " then " << c.name;
    EXPECT_EQ(system.LastCommand, c.name);
  }
}

TEST(SystemObject, StripCaptionTable) {
  struct Case {
    const char* caption;
    const char* stripped;
  };
  // One "&" and one "..." are taken out, wherever they stand: "&&Both" keeps its second "&",
  // "A......" keeps three dots, and "Mid...dle&" closes up to "Middle".
  const Case cases[] = {
      {"Save &As...", "Save As"}, {"Me&rge...", "Merge"},     {"Plain", "Plain"},
      {"&&Both", "&Both"},        {"A......", "A..."},         {"...&X", "X"},
      {"", ""},                   {"Tail&", "Tail"},           {"Mid...dle&", "Middle"},
  };
  for (const Case& c : cases) EXPECT_EQ(SystemAbstract::StripCaption(c.caption), c.stripped) << c.caption;
}

TEST(SystemObject, UnitsByUnitsAndOverride) {
  struct Case {
    int units;
    bool override;
    bool metric;
    bool metricSetting;
  };
  // Units 3 and 4 are metric, and values outside the range, such as -1 and 5, count as inches. The
  // override row is the one where the two answers differ: IsMetric turns false while
  // UnitsAreMetric stays true.
  const Case cases[] = {
      {0, false, false, false}, {1, false, false, false}, {2, false, false, false},
      {3, false, true, true},   {4, false, true, true},   {4, true, false, true},
      {-1, false, false, false}, {5, false, false, false},
  };
  WindowModel window;
  SystemImp system(window);
  for (const Case& c : cases) {
    system.Units = c.units;
    system.InchOverride = c.override;
    EXPECT_EQ(system.IsMetric(), c.metric) << c.units;
    EXPECT_EQ(system.UnitsAreMetric(), c.metricSetting) << c.units;
    // The second argument picks the rule: 0 follows IsMetric, 1 follows UnitsAreMetric. With units
    // 4 and the override, 1 inch gives 1 for the former and 2.54 for the latter.
    EXPECT_DOUBLE_EQ(system.ToDisplayUnits(1, 0), c.metric ? 2.54 : 1);
    EXPECT_DOUBLE_EQ(system.ToDisplayUnits(1, 1), c.metricSetting ? 2.54 : 1);
    EXPECT_NEAR(system.ToInternalUnits(2.54, 0), c.metric ? 1 : 2.54, 1e-15);
    EXPECT_NEAR(system.ToInternalUnits(2.54, 1), c.metricSetting ? 1 : 2.54, 1e-15);
  }
}

TEST(SystemObject, StatusFormatsUseOnlyMatchingTranslations) {
  class Translating : public SystemImp {
   public:
    using SystemImp::SystemImp;
    // Translates just the one format under test, so the prompt "x" comes through unchanged.
    AnsiString TranslateText(const AnsiString& text) override {
      if (text == "%d of %s") return translation;
      return text;
    }
    AnsiString translation;
  };
  struct Case {
    const char* translation;
    const char* shown;
  };
  // A translation is used as a format for the original arguments, so its conversions must agree in
  // kind and order: "%s von %d" would take the int 3 for a string pointer. Widths may differ:
  // "%5d" pads 3 to five places and "%-8s" adds two blanks after "Teilen".
  const Case cases[] = {
      {"%d von %s", "3 von Teilen"},  // same conversions: used
      {"%s von %d", "3 of Teilen"},   // swapped: English
      {"%d%n von %s", "3 of Teilen"}, // %n: never honoured
      {"%d von", "3 of Teilen"},      // fewer: English
      {"%5d von %-8s", "    3 von Teilen  "},
  };
  for (const Case& c : cases) {
    WindowModel window;
    Translating system(window);
    system.translation = c.translation;
    // Gives the pane a prompt first; the status text is then expected behind it on the same line,
    // as in " x 3 von Teilen".
    system.AddPromptText("x", true);
    system.ShowStatusF("%d of %s", 3, "Teilen");
    EXPECT_EQ(window.pane.Lines().back(), std::string(" x ") + c.shown) << c.translation;
  }
}

TEST(SystemObject, LongFormattedTextsGrow) {
  WindowModel window;
  SystemImp system(window);
  // Long enough to show that formatting does not cut the text at a small fixed buffer; the whole
  // of it has to reach the pane.
  const std::string long_(5000, 'a');
  system.ShowPromptF("%s!", long_.c_str());
  EXPECT_EQ(window.pane.Lines().back(), " " + long_ + "! ");
}

TEST(SystemObject, CursorTextInInchesAndCentimetres) {
  WindowModel window;
  SystemImp system(window);
  system.Units = 1;
  EXPECT_EQ(system.FormatCursorPosition(1, 2), " 1.00, 2.00 in ");
  // Positions are held in inches and multiplied by 2.54 for display: -0.5 becomes -1.27 and 100
  // becomes 254.00.
  system.Units = 4;
  EXPECT_EQ(system.FormatCursorPosition(1, 2), " 2.54, 5.08 cm ");
  EXPECT_EQ(system.FormatCursorPosition(-0.5, 100), " -1.27, 254.00 cm ");
  // Units is still 4 here; the override alone brings back inches and the "in" suffix.
  system.InchOverride = true;
  EXPECT_EQ(system.FormatCursorPosition(1, 2), " 1.00, 2.00 in ");
  EXPECT_EQ(SystemAbstract::FormatNumber(3.14159), "3.14");
}

TEST(SystemObject, WindowServicesOnTheModel) {
  WindowModel window;
  SystemImp system(window);
  system.SetTitle("");
  EXPECT_EQ(window.title, "Sartova:[]");
  system.SetTitle("A.PAT");
  EXPECT_EQ(window.title, "Sartova:[A.PAT]");
  // Busy calls are not counted: a single SetNormalCursor ends two of them.
  system.SetBusyCursor();
  system.SetBusyCursor();
  system.SetNormalCursor();
  EXPECT_FALSE(window.busyCursor);
  system.SetCommandLine("Poly");
  EXPECT_EQ(window.commandLineText, "Poly");
  EXPECT_EQ(system.CommandTitle, "Poly");
  EXPECT_GT(system.GetToday(), 45000);  // after 2023
}

}  // namespace

#include "core/folders.h"

namespace {

// A trailing slash is dropped from a folder that is set. Without a data folder of its own, the
// program folder's last part is replaced: "/opt/sart/bin" leads to "/opt/sart/Sartova 7_5".
TEST(CoreFolders, VersionDataFolderBesideTheProgramFolder) {
  SetCoreProgramFolder("/opt/sart/bin/");
  EXPECT_EQ(CoreProgramFolder(), "/opt/sart/bin");
  EXPECT_EQ(VersionDataFolder(), "/opt/sart/Sartova 7_5");
  SetVersionDataFolder("/data/v/");
  EXPECT_EQ(VersionDataFolder(), "/data/v");
  // The folders are program-wide state reached through free functions, so the test undoes its
  // settings before other tests run.
  SetVersionDataFolder("");
  SetCoreProgramFolder("");
  EXPECT_NE(CoreProgramFolder(), "/opt/sart/bin");
}

}  // namespace
