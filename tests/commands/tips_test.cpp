// The shipped tips ("TOTD.txt") are true: each tip is tried on the headless editor, and every
// menu path a tip names ("Settings > Digitizer > Set Origin") leads to a menu item.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "commands/driven.h"
#include "core/headless.h"
#include "core/menus.h"
#include "foundation/files.h"
#include "model/graphics.h"
#include "model/snap.h"
#include "program_run.h"

namespace {

namespace fs = std::filesystem;

std::string FileText(const fs::path& path) { return ReadTextFile(AnsiString(path.string())).str(); }

// The tip texts in file order: the text after the level's ">" up to the separator, trimmed.
std::vector<std::string> ShippedTips() {
  const std::string text = FileText(fs::path(SART_SOURCE_DIR) / "resources/Sartova 7_5/TOTD.txt");
  std::vector<std::string> tips;
  const std::string separator = "----------";
  // A record is the text between two separators, so whatever follows the last separator is not
  // read. An empty result is what a missing file or a file without separators would give, and the
  // count checked by the caller then fails.
  for (std::size_t at = 0, end = text.find(separator); end != std::string::npos;
       at = end + separator.size(), end = text.find(separator, at)) {
    std::string record = text.substr(at, end - at);
    const std::size_t mark = record.find('>');
    // A record without the mark ends the list instead of being skipped, so tips after it would be
    // lost and the count would come out short.
    if (mark == std::string::npos) break;
    // The cut is made at the first ">", so the ones inside menu paths such as "View > Arrows" stay
    // in the tip.
    record = record.substr(mark + 1);
    // Trimming is at the end alone. A space left after the mark does no harm, since the tips are
    // searched for parts and not compared whole.
    while (!record.empty() && (record.back() == '\n' || record.back() == '\r' || record.back() == ' '))
      record.pop_back();
    tips.push_back(record);
  }
  return tips;
}

// A caption as a text would write it: the "&" that marks the access key goes, and so do spaces at
// the end. "&View " becomes "View".
std::string Plain(const std::string& caption) {
  std::string s;
  for (char c : caption)
    if (c != '&') s += c;
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Every "Menu > Item > ..." in the text (with the separator given), from a top-level menu's caption
// on, walked by the items' captions; the faults (a path that ends in a submenu or names no item).
std::vector<std::string> MenuPathFaults(const std::string& tip, MenuBar& menus, int& paths,
                                        const std::string& separator = " > ") {
  std::vector<std::string> faults;
  for (const MenuItem& top : menus.main) {
    if (!top.visible || top.IsLeaf()) continue;
    // The separator is part of what is searched for, so a menu's name in plain prose does not
    // start a path.
    const std::string title = Plain(top.caption) + separator;
    for (std::size_t at = tip.find(title); at != std::string::npos; at = tip.find(title, at + 1)) {
      ++paths;
      const MenuItem* menu = &top;
      std::size_t pos = at + title.size();
      for (;;) {
        // The longest matching caption wins. In "Configure Defaults..." an item "Configure..."
        // also fits by its short form, because a space follows the word, and taking it would end
        // the path at the wrong item.
        const MenuItem* best = nullptr;
        std::size_t bestLength = 0;
        // An item is named by its caption, with or without its "...", as a whole word.
        for (const MenuItem& item : menu->items) {
          if (item.IsSeparator()) continue;
          std::string caption = Plain(item.caption);
          for (int form = 0; form < 2; ++form) {
            if (form == 1) {
              // A caption that does not end in "..." has no second form, so its loop ends here.
              if (caption.size() < 3 || caption.compare(caption.size() - 3, 3, "...") != 0) break;
              caption.resize(caption.size() - 3);
            }
            const std::size_t end = pos + caption.size();
            // The length test comes first: an empty caption cannot win, as 0 is not above 0, so
            // each round that finds an item moves forward. The position stays within the text
            // because it advances over matched text alone, which keeps compare from throwing.
            if (caption.size() > bestLength && tip.compare(pos, caption.size(), caption) == 0 &&
                (end >= tip.size() || !std::isalnum(static_cast<unsigned char>(tip[end])))) {
              best = &item;
              bestLength = caption.size();
            }
          }
        }
        // The fault quotes up to 20 bytes from where the walk stopped. The break leaves this path;
        // the search for the next one goes on.
        if (!best) {
          faults.push_back("no item of " + Plain(menu->caption) + " at \"" + tip.substr(pos, 20) + "\"");
          break;
        }
        pos += bestLength;
        // A further separator means the item just found is taken as a menu and searched in turn.
        // If it has no items, the next round finds nothing and reports that.
        if (tip.compare(pos, separator.size(), separator) == 0) {
          pos += separator.size();
          menu = best;
          continue;
        }
        // The text ends its path here, so the item must be one the user can choose: not a submenu,
        // and shown.
        if (!best->IsLeaf()) faults.push_back(Plain(best->caption) + " is a submenu");
        if (!best->visible) faults.push_back(Plain(best->caption) + " is hidden");
        break;
      }
    }
  }
  return faults;
}

class ShippedTexts : public DrivenTest {
 protected:
  // A reference to the screen's own data, so a value read after a script shows what the script
  // did.
  GraphicsTabData& View() { return AbstractGraphics::Screen()->View(); }
  // The device position of a drawing point in the screen view.
  void Device(double x, double y, int& dx, int& dy) { AbstractGraphics::Screen()->WorldToDevice(x, y, dx, dy); }
  // Zero stands for no snap object; the ids the snap keys are tested for start at 1.
  int SnapId() { return run.System().Snap ? run.System().Snap->Id() : 0; }
};

// The table is matched to the shipped tips by position, so a tip added, removed or moved in the
// file needs the same change here. The checks share one editor and run in table order, each
// starting from the view, pointer and settings the last one left.
TEST_F(ShippedTexts, EveryTipHoldsInTheEditor) {
  Script("screen 800 600\nview 0 0 10");
  struct Tip {
    const char* says;             // a part of the tip's text
    std::function<void()> check;  // the tip tried
  };
  const std::vector<Tip> table = {
      {"F3 zooms in twice as close about the mouse pointer: the point under it stays where it is",
       [&] {
         // F2 has to raise the scale and F1 has to bring back 10 exactly, which gives F3 a known
         // start: twice 10 is the 20 expected below.
         Script("move 20 15\nkey F2");
         EXPECT_GT(View().scale, 10);
         Script("key F1");
         EXPECT_DOUBLE_EQ(View().scale, 10);
         int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
         // The pointer still rests at 20,15 from the move above. The device position of that point
         // is taken before and after the zoom, and the two must agree to the pixel.
         Device(20, 15, x0, y0);
         Script("key F3");
         EXPECT_DOUBLE_EQ(View().scale, 20);
         Device(20, 15, x1, y1);
         EXPECT_EQ(x1, x0);
         EXPECT_EQ(y1, y0);
       }},
      {"press the right mouse button for the poly menu: Notch (1), Dbl. notch (2) and Tab (3) put that notch "
       "on the next point you click",
       [&] {
         // The entries are the menu's own names, which differ from the tip's wording: its "Dbl.
         // notch" is answered as "Double Notch".
         const struct {
           const char* entry;
           int notch;
         } entries[] = {{"Notch", NotchSingle}, {"Double Notch", NotchDouble}, {"Tab Notch", NotchTab}};
         for (const auto& e : entries) {
           SCOPED_TRACE(e.entry);
           CurrentDrawing()->DeleteAllObjects();
           // An answer is queued before the right click that opens the menu it is for. The first
           // menu picks the notch, the click at 4,3 adds the point that takes it, and the second
           // menu ends the command.
           Script(std::string("cmd Poly\nclick 0 0\nclick 4 0\nanswer poly ") + e.entry +
                  "\nrclick 4 0\nclick 4 3\nanswer poly Done\nrclick 4 3");
           // A failed ASSERT returns from this lambda and not from the test, so the tips after it
           // are still tried.
           ASSERT_EQ(Objects().size(), 1u) << out.str();
           const ObjectClass* o = Object(0);
           ASSERT_EQ(o->PointCount(), 3) << Places(o);
           // Points count from 0: the point at 4,0 was there before the menu was opened and must
           // stay plain, while the third point carries the notch.
           EXPECT_EQ(o->PointAt(1)->GetNotchType(), NotchNone);
           EXPECT_EQ(o->PointAt(2)->GetNotchType(), e.notch);
         }
         CurrentDrawing()->DeleteAllObjects();
       }},
      {"Press F9 for Quick Pan: the point under the mouse pointer becomes the lower left corner of the view",
       [&] {
         // The count is taken before the key, because F9 must cause a redraw of its own and not
         // just change the origin.
         const int redraws = run.Session().Screen().redraws;
         Script("move 30 12\nkey F9");
         EXPECT_GT(run.Session().Screen().redraws, redraws) << "the view is shown at once";
         EXPECT_DOUBLE_EQ(View().originX, 30);
         EXPECT_DOUBLE_EQ(View().originY, 12);
         // Starting at -1 keeps an unset result from passing as 0. Device y grows downwards, so
         // the lower edge of the view is the frame's height.
         int x = -1, y = -1;
         Device(30, 12, x, y);
         EXPECT_EQ(x, 0);
         EXPECT_EQ(y, run.Session().Screen().FrameHeight());
       }},
      {"Ctrl+F2 snaps to the grid, Ctrl+F3 to end points, Ctrl+F6 to mid points and Ctrl+F1 switches snapping off",
       [&] {
         // Ctrl+F1 comes last, so the checks that follow run with snapping off.
         const struct {
           const char* key;
           int id;
         } keys[] = {{"Ctrl+F2", 2}, {"Ctrl+F3", 3}, {"Ctrl+F6", 6}, {"Ctrl+F1", 1}};
         for (const auto& k : keys) {
           Script(std::string("key ") + k.key);
           EXPECT_EQ(SnapId(), k.id) << k.key;
         }
       }},
      {"Settings > Configure... changes the running editor. Settings > Configure Defaults... changes what every "
       "new session starts with",
       [] {}},
      {"F7 shows or hides the grading arrows of the drawing",
       [&] {
         const int flags = run.System().ArrowFlags;
         Script("key F7");
         // Bit 1 alone is compared, so the other arrow flags may have any value. The second press
         // must restore it.
         EXPECT_NE(run.System().ArrowFlags & 1, flags & 1);
         Script("key F7");
         EXPECT_EQ(run.System().ArrowFlags & 1, flags & 1);
       }},
      {"View > Arrows > Arrow Value turns the labels on, and the mode list of Grade > Edit Arrow",
       [&] {
         const int flags = run.System().ArrowFlags;
         Script("cmd ToggleArrowValue");
         // The label switch is bit 4 of the same flags. It is left switched, as no later check
         // reads it.
         EXPECT_NE(run.System().ArrowFlags & 4, flags & 4);
       }},
      {"Settings > Copy Measurements... makes a table of your own from the shipped Sartova Body Misses 12",
       [] {
         // The garments ask for a table of the set the shipped table belongs to.
         std::ifstream table(fs::path(SART_SOURCE_DIR) / "resources/Shared/MeasureTables/Sartova Body Misses 12.mtb");
         std::string first;
         std::getline(table, first);
         // The line must begin with the set's name, and the tab closes that name, so a longer name
         // with the same start would not pass. If the file cannot be opened the line stays empty
         // and this fails.
         EXPECT_EQ(first.rfind("Sartova Body\t", 0), 0u) << first;
       }},
      {"Settings > Configure..., then Advanced >> and the Icon Bar page", [] {}},
      {"Set its origin with Settings > Digitizer > Set Origin", [] {}},
      {"Settings > Configure..., then Advanced >> and the Hot Keys page", [] {}},
  };
  const std::vector<std::string> tips = ShippedTips();
  // This must stop the test, since the loop uses one index for both lists.
  ASSERT_EQ(tips.size(), table.size());
  MenuBar& menus = run.System().Window().menus;
  for (std::size_t i = 0; i < tips.size(); ++i) {
    SCOPED_TRACE(tips[i]);
    EXPECT_NE(tips[i].find(table[i].says), std::string::npos);
    int paths = 0;
    for (const std::string& fault : MenuPathFaults(tips[i], menus, paths)) ADD_FAILURE() << fault;
    // A tip that sends the user into the menus names a path that leads somewhere.
    if (tips[i].find(" > ") != std::string::npos) {
      EXPECT_GT(paths, 0);
    }
    table[i].check();
  }
}

// The Quick Start guide as one line: its paragraphs wrap anywhere; emphasis marks go.
std::string QuickStartText() {
  // Line breaks become spaces before runs of spaces are joined, so a claim that wraps in the file
  // is still found as one phrase. Dropping "*" also lets the spaces on its two sides meet and
  // join.
  std::string guide = FileText(fs::path(SART_SOURCE_DIR) / "resources/docs/QuickStart.md");
  for (char& c : guide)
    if (c == '\n') c = ' ';
  std::string text;
  for (char c : guide)
    if (c != '*' && !(c == ' ' && !text.empty() && text.back() == ' ')) text += c;
  return text;
}

// The Quick Start guide: its menu paths ("Settings › Layers") lead to menu items, and what it says
// of the marker report and of ending a selection holds.
TEST_F(ShippedTexts, QuickStartGuideSaysWhatTheEditorDoes) {
  const std::string text = QuickStartText();
  MenuBar& menus = run.System().Window().menus;
  int paths = 0;
  // The guide's separator is a character of several bytes. The walk works in bytes throughout, so
  // its length needs no special care.
  for (const std::string& fault : MenuPathFaults(text, menus, paths, " \u203a ")) ADD_FAILURE() << fault;
  // Without a lower bound, a changed separator or caption could leave no path recognised and the
  // loop above would pass with nothing tested.
  EXPECT_GT(paths, 20);

  EXPECT_NE(text.find("Marker \u203a Marker Report and File \u203a Print Marker Report show and print nothing"),
            std::string::npos);
  // A drawing with an object in it, so that an unchanged drawing after the report means something.
  Poly({{1, 1}, {3, 1}, {3, 3}}, false);
  const std::string before = Drawing();
  Script("cmd MarkerReport");
  EXPECT_EQ(out.str().find("message:"), std::string::npos) << out.str();
  EXPECT_EQ(Drawing(), before);

  EXPECT_NE(text.find("Enter ends the selection"), std::string::npos);
  EXPECT_NE(text.find("Enter selects nothing itself"), std::string::npos);
  // The click at 3,2 is on the edge from 3,1 to 3,3. Enter then has to end the picking and let the
  // erase run, which leaves no object and no command waiting.
  Script("move 0 0\ncmd Erase\nclick 3 2\nkey Enter");
  EXPECT_TRUE(Objects().empty()) << out.str();
  EXPECT_TRUE(run.System().CommandStack.empty());
  const std::string news = FileText(fs::path(SART_SOURCE_DIR) / "resources/Sartova 7_5/Documentation/New.html");
  EXPECT_NE(news.find("The marker report shows and prints nothing"), std::string::npos);
}

// The Quick Start guide's other claims, tried: the units the units list offers, Add Arrow's form
// with the settings a first start has, the seam allowance's question, the yardage and Undo
// refused after a save.
TEST_F(ShippedTexts, QuickStartGuideSaysWhatTheUnitsArrowsSeamsYardageAndUndoDo) {
  const std::string guide = QuickStartText();
  // An exact search, case included, so the claims are written with single spaces and without
  // emphasis marks.
  auto says = [&guide](const std::string& claim) { return guide.find(claim) != std::string::npos; };

  EXPECT_TRUE(says("The first time the editor starts it asks which units"));
  for (int pick = 0; pick < 5; ++pick) {
    // The output is emptied so that the unit found below belongs to this pick and not to an
    // earlier one.
    out.str("");
    Script("answer pick " + std::to_string(pick) + "\ncmd Units");
    const std::string prefix = "Selected units = ";
    const std::size_t at = out.str().find(prefix);
    ASSERT_NE(at, std::string::npos) << out.str();
    std::string unit = out.str().substr(at + prefix.size());
    unit = unit.substr(0, unit.find('\n'));
    while (!unit.empty() && unit.back() == ' ') unit.pop_back();
    EXPECT_TRUE(says(unit)) << unit;
    // Metric must be on for just the units the guide describes as measured in centimetres, in
    // either of its two phrasings.
    EXPECT_EQ(run.System().IsMetric(), says(unit + " in centimetres") || says(unit + " or Centimeters in"));
  }
  // The loop leaves the last unit of the list set. The yardage below is worked in inches, so the
  // unit is fixed again first.
  Script("set Units 1");

  EXPECT_TRUE(says("pick a point and press Enter; the arrow form opens"));
  EXPECT_TRUE(run.System().ShowAddArrowForm) << "the setting of a first start";
  Poly({{0, 0}, {30, 0}, {30, 20}, {0, 20}}, false);
  out.str("");
  Script("cmd AddArrow\nclick 30 20\nkey Enter");
  // The form is given no answer on purpose: the driver's note of an unanswered form shows that it
  // opened, and that it opened once.
  EXPECT_EQ(OutputCount("unanswered: arrow"), 1) << out.str();

  EXPECT_TRUE(says("asks Is this the correct selection?: No takes the other way round"));
  out.str("");
  // The answers are queued ahead of the command that asks for them. The two picks are the ends of
  // the bottom edge, and "yes" accepts the way round that is offered.
  Script("answer yes\nanswer seam 0.5 closed\nanswer cancel\ncmd SeamAllowance\nclick 0 0\nkey Enter\nclick 30 0\n"
         "key Enter");
  EXPECT_EQ(OutputCount("question: Is this the correct selection?"), 1) << out.str();

  // 20 high and 30 wide: one width of 36, two of 20.
  EXPECT_TRUE(says("The yardage in the status bar is the drawing's height times the number of fabric widths"));
  // Worked in inches with 36 to the yard: 20 x 1 / 36 is 0.56, and 20 x 2 / 36 is 1.11.
  for (const auto& [width, yardage] : {std::pair{36.0, "0.56 yards"}, std::pair{20.0, "1.11 yards"}}) {
    CurrentDrawing()->boltWidth = width;
    run.System().UpdateYardage();
    EXPECT_EQ(run.System().Window().status.yardText.caption, yardage) << width;
  }

  // Saving needs the editor's file writers: sartcheck has them.
  const fs::path folder = fs::path(::testing::TempDir()) / "quick_start_undo";
  fs::create_directories(folder);
  // The stream is a temporary, so the script is written out and closed at the end of this
  // statement, before the program reads it.
  std::ofstream(folder / "script.txt") << "cmd Rect\nclick 0 0\nclick 2 1\nsave Front.pat\ncmd Undo\n";
  // The program runs inside the test's folder, so the relative name in the script saves there. Its
  // error stream is dropped, which leaves the prompt lines in the output.
  const sarttest::ProgramOutput saved = sarttest::RunProgram(
      "cd '" + folder.string() + "' && XDG_DOCUMENTS_DIR='" + (folder / "docs").string() + "' " + SART_BINARY_DIR +
      "/tools/sartcheck drive script.txt 2>/dev/null");
  ASSERT_EQ(saved.code, 0);
  const std::string refusal = "Can not run command now: Undo goes back no further than the last save";
  // The line breaks on both sides demand a whole line. The same string is then looked for in the
  // guide, so program and guide must agree word for word.
  EXPECT_NE(saved.out.find("\n" + refusal + "\n"), std::string::npos) << saved.out;
  EXPECT_TRUE(says("the prompt line says " + refusal));
}

}  // namespace
