// The options form on a started core: live changes undone by Cancel, defaults mode, hot-key
// capture, the icon-bar entries and buttons, the units, and ShowConfigure with formshot.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QToolButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/drive.h"
#include "files/editorstart.h"
#include "core/layout.h"
#include "core/startup.h"
#include "core/systemimp.h"
#include "foundation/curves.h"
#include "foundation/datafolders.h"
#include "foundation/files.h"
#include "model/drawing.h"
#include "model/graphics.h"
#include "model/snap.h"
#include "qt_environment.h"
#include "shell/configureform.h"
#include "shell/dialogimp.h"

namespace {

// Runs each test against a freshly started editor core. SetUp starts the core, makes the fixture's
// own dialogs the current ones and hooks modal dialogs, so nothing waits for a user. A message box
// is recorded and answered from a flag, an options form goes to the test's callback or is
// cancelled, and other dialogs are rejected. Tests either build the form themselves and work its
// widgets, or open it through ShowConfigure, then compare widgets, core, settings and layout. The
// hook and the dialog pointer refer to the fixture, so TearDown clears both before the editor
// goes.
class ConfigureFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    editor = std::make_unique<EditorRun>(out);
    run = &editor->Run();
    DriveOptions options;
    options.installServices = [this] { TheDialog = &dialogs; };
    std::string error;
    // A failed start leaves SetUp here and GoogleTest skips the test body, but TearDown still
    // runs, so it has to cope with a hook that was not installed.
    ASSERT_TRUE(run->Start(options, error)) << error;
    SetModalHook([this](QDialog& d) {
      if (auto* box = qobject_cast<QMessageBox*>(&d)) {
        // The text is stored before the click, so questions keeps the order in which the boxes
        // appeared.
        questions.push_back(QStringToAnsi(box->text()));
        // button() gives null when the box has no such standard button. A plain message has
        // neither Yes nor No, and the next line then clicks its OK.
        QAbstractButton* button = box->button(yes ? QMessageBox::Yes : QMessageBox::No);
        (button ? button : box->button(QMessageBox::Ok))->click();
      } else if (auto* form = dynamic_cast<TConfigureForm*>(&d)) {
        if (drive) drive(*form);
        else form->CancelButton()->click();
      } else {
        d.reject();
      }
    });
  }
  // The order matters: the hook captures this and TheDialog points at a member, so both are cut
  // first, and run is dropped before the editor it came from.
  void TearDown() override {
    SetModalHook(nullptr);
    TheDialog = nullptr;
    run = nullptr;
    editor.reset();
    // The step count is reached through free functions, not through the editor, so a test that
    // typed another number would otherwise hand it on to the next test.
    SetCurveSteps(InitialCurveSteps);
  }

  SystemImp& System() { return run->System(); }
  MainWindowLayout& Layout() { return System().Window().layout; }
  // setCurrentIndex alone does not emit activated, which Qt keeps for a choice made by the user.
  // Emitting it by hand lets the form react as to a real pick.
  static void Choose(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    emit box->activated(index);
  }
  // setText emits neither textEdited nor editingFinished, so the signal for Enter or loss of focus
  // is sent by hand.
  static void Type(QLineEdit* edit, const char* text) {
    edit->setText(text);
    emit edit->editingFinished();
  }
  // A line reads as a name, three spaces and a key, so "Save   Ctrl+S" is found as "Save". Single
  // spaces stay in the name, as in "Zoom Out". The result is null when no line matches.
  static QListWidgetItem* Line(QListWidget* list, const QString& name) {
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->text().section("   ", 0, 0).trimmed() == name) return list->item(i);
    return nullptr;
  }
  // A user-added button of the main icon list, as a former OK or the saved settings make it.
  ToolButton& UserButton(const char* name, int tag) {
    ToolButton& b = Layout().AddButton(name);
    // List is a bit mask with one bit per icon list, so the bit is added without disturbing the
    // others.
    b.List |= 1u << fMainIcon;
    b.Command = "Line";
    // Tag 0 marks a button as the user's own. With 1 it counts as a default one, which OK leaves
    // in place and which cannot be deleted.
    b.Tag = tag;
    b.SortOrder = 100;
    System().GetIconList(fMainIcon)->buttons.push_back(std::make_unique<IconImp>(b));
    return b;
  }

  // Members are destroyed in reverse order, so the stream handed to EditorRun and the dialogs
  // outlive the editor.
  std::ostringstream out;
  DialogImp dialogs;
  std::unique_ptr<EditorRun> editor;
  DriveRun* run = nullptr;
  std::function<void(TConfigureForm&)> drive;
  std::vector<std::string> questions;
  bool yes = true;
};

TEST_F(ConfigureFormTest, CancelRestoresTheSnapshotAfterLiveChanges) {
  DrawingData& d = *CurrentDrawing();
  const double bolt = d.boltWidth;
  const int steps = CurveSteps();
  const int units = System().Units;
  TConfigureForm form(nullptr, false);
  EXPECT_EQ(form.windowTitle(), "Configure Options");
  EXPECT_FALSE(form.ApplyNowButton()->isVisibleTo(&form));
  // Snap ids start at 1 while the combo starts at 0, so index 3 gives id 4. The fill and units
  // combos use their index as the value itself.
  Choose(form.SnapCombo(), 3);
  Choose(form.FillCombo(), 2);
  Type(form.FabricWidthEdit(), "50");
  Type(form.XarcPiecesEdit(), "50");
  Choose(form.UnitsCombo(), 4);
  // Live: the editor took every change at once.
  ASSERT_NE(System().Snap, nullptr);
  EXPECT_EQ(System().Snap->Id(), 4);
  EXPECT_EQ(d.currentPattern.Index(), 2);
  EXPECT_EQ(CurveSteps(), 50);
  EXPECT_EQ(System().Units, 4);
  // Only a difference is checked, because the width typed as 50 need not be stored as the same
  // number.
  EXPECT_NE(d.boltWidth, bolt);
  form.CancelButton()->click();
  EXPECT_EQ(System().Snap->Id(), 1);
  EXPECT_EQ(d.currentPattern.Index(), 0);
  EXPECT_EQ(d.boltWidth, bolt);
  EXPECT_EQ(CurveSteps(), steps);
  EXPECT_EQ(System().Units, units);
}

TEST_F(ConfigureFormTest, DefaultsModeWritesTheSettingsAndKeepsTheScreensState) {
  SettingsStore& settings = System().Settings();
  // These values go into the settings after the core has started, so the running editor does not
  // have them. That separates what the form reads from the store from what is live on the screen.
  settings.SetNumber("SnapType", 2);
  settings.SetNumber("XarcPieces", 40);
  DrawingData& d = *CurrentDrawing();
  const double bolt = d.boltWidth;
  const int fill = d.currentPattern.Index();
  ASSERT_EQ(System().Snap->Id(), 1);
  TConfigureForm form(nullptr, true);
  EXPECT_EQ(form.windowTitle(), "Configure Default Options");
  EXPECT_TRUE(form.ApplyNowButton()->isVisibleTo(&form));
  // The stored settings are what the form edits.
  EXPECT_EQ(form.XarcPiecesEdit()->text(), "40");
  Choose(form.SnapCombo(), 4);
  Choose(form.FillCombo(), 5);
  Type(form.FabricWidthEdit(), "44");
  Type(form.XarcPiecesEdit(), "60");
  form.OkButton()->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  // Index 4 of the snap combo is stored as id 5, while the fill index 5 is stored unchanged.
  EXPECT_EQ(settings.GetNumber("SnapType", 0), 5);
  EXPECT_EQ(settings.GetNumber("PatternStyle", 0), 5);
  EXPECT_EQ(settings.GetNumber("XarcPieces", 0), 60);
  EXPECT_NE(settings.GetNumber("BoltWidth", 0), 36);
  // The screen is as it was before the form opened.
  EXPECT_EQ(System().Snap->Id(), 1);
  EXPECT_EQ(d.currentPattern.Index(), fill);
  EXPECT_EQ(d.boltWidth, bolt);
  EXPECT_EQ(CurveSteps(), DefaultCurveSteps);
}

// Two snap choices tell the two effects apart. Index 4 (id 5) is applied and becomes the snapshot;
// index 6 (id 7) comes after it. OK then stores 7 in the settings but puts the screen back to 5,
// the last applied state.
TEST_F(ConfigureFormTest, ApplyNowMakesTheEditsLiveAndTheNewRestorePoint) {
  CurrentDrawing()->backgroundName = "gone.bmp";
  TConfigureForm form(nullptr, true);
  Choose(form.SnapCombo(), 4);
  form.ApplyNowButton()->click();
  EXPECT_EQ(form.Snapshot().SnapId, 5);
  Choose(form.SnapCombo(), 6);
  form.findChild<QPushButton*>("ClearBackgroundButton")->click();
  form.OkButton()->click();
  EXPECT_EQ(System().Settings().GetNumber("SnapType", 0), 7);
  EXPECT_EQ(System().Snap->Id(), 5);
  // A cleared picture leaves the drawing without one.
  EXPECT_EQ(CurrentDrawing()->backgroundName, "");
}

// The form is shown and accepted without any page being changed. OK must not take a picture page
// that was never visited for a cleared one, so both the name and the stretch flag have to survive.
TEST_F(ConfigureFormTest, OkKeepsTheBackgroundPictureOfAPageNotShown) {
  const std::string bmp = ShellTestFolder() + "/background.bmp";
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::blue);
  ASSERT_TRUE(image.save(QString::fromStdString(bmp), "BMP"));
  CurrentDrawing()->backgroundName = AnsiString(bmp);
  CurrentDrawing()->backgroundStretched = 1;
  TConfigureForm form(nullptr, false);
  form.show();
  form.OkButton()->click();
  EXPECT_EQ(CurrentDrawing()->backgroundName, bmp);
  EXPECT_EQ(CurrentDrawing()->backgroundStretched, 1);
}

TEST_F(ConfigureFormTest, ShortCutsOfKeySequencesUseTheMenusKeyNames) {
  // The pairs go through the shortcut number and back to text. Qt's "Ctrl+Shift+S" returns in the
  // menus' order as "Shift+Ctrl+S", and "Ctrl+;" has no menu name and ends up empty.
  const struct {
    const char* keys;
    const char* text;
  } cases[] = {{"Ctrl+S", "Ctrl+S"}, {"Ctrl+Shift+S", "Shift+Ctrl+S"}, {"F4", "F4"}, {"Ctrl+F1", "Ctrl+F1"},
               {"Up", "Up"},         {"Shift+Del", "Shift+Del"},         {"Alt+7", "Alt+7"}, {"Ctrl+;", ""}};
  for (const auto& c : cases)
    EXPECT_EQ(ShortCutToText(ShortCutOfKeySequence(QKeySequence(c.keys))), c.text) << c.keys;
  // 0 is also what a menu entry without a key holds, so an empty sequence clears a shortcut.
  EXPECT_EQ(ShortCutOfKeySequence(QKeySequence()), 0);
}

TEST_F(ConfigureFormTest, AUsedShortcutMovesToTheNewLine) {
  TConfigureForm form(nullptr, false);
  QListWidget* list = form.HotKeyList();
  ASSERT_NE(Line(list, "Save"), nullptr);
  ASSERT_EQ(Line(list, "Save")->text(), "Save   Ctrl+S");
  ASSERT_NE(Line(list, "Zoom Out"), nullptr);  // every line under HotKeys1
  list->setCurrentItem(Line(list, "Merge"));
  // A real key event: Ctrl+S on the list.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier, "\x13");
  // sendEvent delivers at once, so the list can be checked on the next line without running an
  // event loop.
  QApplication::sendEvent(list, &press);
  EXPECT_EQ(Line(list, "Merge")->text(), "Merge   Ctrl+S");
  EXPECT_EQ(Line(list, "Save")->text(), "Save");
  // A plain letter is no shortcut; a blank clears the line's key.
  QKeyEvent letter(QEvent::KeyPress, Qt::Key_K, Qt::NoModifier, "k");
  QApplication::sendEvent(list, &letter);
  EXPECT_EQ(Line(list, "Merge")->text(), "Merge   Ctrl+S");
  list->setCurrentItem(Line(list, "Open"));
  // The direct call skips the event: an empty sequence with a blank clears the line, while further
  // down a sequence with a null character sets one.
  form.HotKeyPress(QKeySequence(), QChar(' '));
  EXPECT_EQ(Line(list, "Open")->text(), "Open");
  list->setCurrentItem(Line(list, "Print"));
  form.HotKeyPress(QKeySequence("Shift+Ctrl+P"), QChar());
  form.OkButton()->click();
  MenuBar& menus = System().Window().menus;
  // The menus are read after OK. Save must have lost its key there too, or two commands would
  // answer to Ctrl+S.
  EXPECT_EQ(ShortCutToText(menus.Find("Merge")->shortCut), "Ctrl+S");
  EXPECT_EQ(menus.Find("Save")->shortCut, 0);
  EXPECT_EQ(menus.Find("Open")->shortCut, 0);
  EXPECT_EQ(ShortCutToText(menus.Find("Print")->shortCut), "Shift+Ctrl+P");
}

TEST_F(ConfigureFormTest, AddTwicePutsTheLaterEntryFirstAndOkNamesTheNewButtons) {
  // A button of that name that is not the user's keeps its name: the new ones take the next.
  UserButton("TestButton0", 1);
  // OK removes this button, so the reference must not be used after that. Its sort order of 100
  // keeps its entry behind the two added ones.
  ToolButton& old = UserButton("TestButton5", 0);
  System().Settings().SetString("Button_TestButton5Command", "Line");
  std::vector<std::string> added, removed;
  Layout().buttonAdded = [&added](ToolButton& b) { added.push_back(b.Name.str() + ":" + b.Command.str()); };
  Layout().buttonRemoved = [&removed](ToolButton& b) { removed.push_back(b.Name.str()); };
  TConfigureForm form(nullptr, false);
  const int max = form.IconScroll()->maximum();
  form.AddButtonClick();
  // A new entry has no button yet; OK creates and names it.
  EXPECT_FALSE(form.Entries().front()->Button);
  // The text must reach the entry itself, because the next add puts another entry in row 0 and
  // moves this one to row 1.
  const_cast<QLineEdit*>(form.Row(0).Macro)->setText("first.mac");
  form.AddButtonClick();
  EXPECT_EQ(form.IconScroll()->maximum(), max + 2);
  ASSERT_GE(form.Entries().size(), 2u);
  EXPECT_EQ(form.Entries()[0]->Macro, "");
  EXPECT_EQ(form.Entries()[1]->Macro, "first.mac");
  EXPECT_EQ(form.Row(1).Macro->text(), "first.mac");
  // The entry added later goes in front and therefore needs the smaller sort order.
  EXPECT_LT(form.Entries()[0]->SortOrder, form.Entries()[1]->SortOrder);
  form.Row(0).Command->setEditText("Line");
  form.OkButton()->click();
  // The user's button went with its settings keys and was made again from its entry.
  EXPECT_FALSE(System().Settings().Has("Button_TestButton5Command"));
  EXPECT_EQ(Layout().FindButton("TestButton5"), nullptr);
  (void)old;
  // Names are given in entry order from the lowest free number. TestButton0 is taken by the
  // default button, and TestButton5 is removed first, so the later entry gets 1, the first.mac
  // entry 2 and the remade button 3.
  ToolButton* later = Layout().FindButton("TestButton1");
  ToolButton* first = Layout().FindButton("TestButton2");
  ToolButton* remade = Layout().FindButton("TestButton3");
  ASSERT_TRUE(later && first && remade);
  EXPECT_EQ(later->Command, "Line");
  EXPECT_EQ(first->Macro, "first.mac");
  EXPECT_EQ(first->Command, "");
  // With a macro and no command, the button takes the macro's name as its hint.
  EXPECT_EQ(first->Hint, "first.mac");
  EXPECT_EQ(remade->Command, "Line");
  EXPECT_LT(later->SortOrder, first->SortOrder);
  EXPECT_TRUE(later->InList(fMainIcon));
  EXPECT_EQ(later->Width, Layout().rectButtonWidth);
  // The window heard of every button that went and came.
  EXPECT_EQ(removed, std::vector<std::string>{"TestButton5"});
  EXPECT_EQ(added, (std::vector<std::string>{"TestButton1:Line", "TestButton2:", "TestButton3:Line"}));
}

TEST_F(ConfigureFormTest, RowsShowTheButtonsPictureOrNameTheCommand) {
  const std::string bmp = ShellTestFolder() + "/glyph.bmp";
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(QString::fromStdString(bmp), "BMP"));
  ToolButton& pictured = UserButton("TestButton0", 0);
  pictured.GlyphFile = AnsiString(bmp);
  // The low sort order puts this button in row 0, where the test can find it.
  pictured.SortOrder = -1000;
  TConfigureForm form(nullptr, false);
  ASSERT_EQ(form.Row(0).Entry->Button, &pictured);
  EXPECT_FALSE(form.Row(0).Image->icon().isNull());
  EXPECT_EQ(form.Row(0).Image->text(), "");
  form.AddButtonClick();
  form.Row(0).Command->setEditText("Circle");
  // Scrolling away and back fills the row again from its entry, so the typed command shows up:
  // with no picture, its first three letters, "Cir" for "Circle".
  form.IconScroll()->setValue(1);
  form.IconScroll()->setValue(0);
  EXPECT_TRUE(form.Row(0).Image->icon().isNull());
  EXPECT_EQ(form.Row(0).Image->text(), "Cir");
}

TEST_F(ConfigureFormTest, DeleteIsOfferedOnlyOnTheUsersButtons) {
  UserButton("TestButton0", 0);
  UserButton("TestButton1", 1);  // a default one
  TConfigureForm form(nullptr, false);
  form.AddButtonClick();
  // Row 0 holds the entry just added, which has no button yet and may be deleted all the same.
  EXPECT_TRUE(form.CanDeleteRow(0));
  for (int row = 0; row < TConfigureForm::RowCount; ++row) {
    const ButtonConfigType* entry = form.Row(row).Entry;
    // A row may be empty or hold an entry without a button; neither has a name to compare.
    if (!entry || !entry->Button) continue;
    EXPECT_EQ(form.CanDeleteRow(row), entry->Button->Name == "TestButton0") << entry->Button->Name.str();
  }
  // Scrolled to the end: the built-in buttons there are never offered.
  form.IconScroll()->setValue(form.IconScroll()->maximum());
  // Pos counts from 1 and gives 0 when the text is not found, so this picks the buttons whose
  // names do not contain "TestButton".
  for (int row = 0; row < TConfigureForm::RowCount; ++row)
    if (form.Row(row).Entry && form.Row(row).Entry->Button && form.Row(row).Entry->Button->Name.Pos("TestButton") == 0) {
      EXPECT_FALSE(form.CanDeleteRow(row));
    }
  const std::size_t count = form.Entries().size();
  // The row number depends on the scroll position, so the list goes back to the top before row 0
  // is deleted.
  form.IconScroll()->setValue(0);
  form.DeleteRow(0);
  EXPECT_EQ(form.Entries().size(), count - 1);
}

TEST_F(ConfigureFormTest, UpAndDownSwapWithTheNeighbourAndStopAtTheEnds) {
  TConfigureForm form(nullptr, false);
  // This refers to the form's own list and follows each move. The raw pointers below stay valid
  // because a move swaps the owning pointers, not the entries.
  const auto& entries = form.Entries();
  ASSERT_GE(entries.size(), 3u);
  const ButtonConfigType* first = entries[0].get();
  const ButtonConfigType* second = entries[1].get();
  ASSERT_LT(first->SortOrder, second->SortOrder);
  form.MoveEntry(0, true);
  EXPECT_EQ(entries[0].get(), first);
  form.MoveEntry(0, false);
  EXPECT_EQ(entries[0].get(), second);
  EXPECT_EQ(entries[1].get(), first);
  // The sort orders change places along with the entries, so the list stays sorted after a move.
  EXPECT_LT(entries[0]->SortOrder, entries[1]->SortOrder);
  form.MoveEntry(1, true);
  EXPECT_EQ(entries[0].get(), first);
  form.IconScroll()->setValue(form.IconScroll()->maximum());
  const ButtonConfigType* last = entries.back().get();
  // MoveEntry takes a visible row, not an index into the entries. With the bar at its maximum, the
  // last row shows the last entry, which has no neighbour below.
  form.MoveEntry(TConfigureForm::RowCount - 1, false);
  EXPECT_EQ(entries.back().get(), last);
}

TEST_F(ConfigureFormTest, DefaultsResetTheButtonsAfterTheQuestion) {
  ToolButton* poly = Layout().FindButton("PolyButton");
  ASSERT_NE(poly, nullptr);
  poly->Command = "Line";
  poly->Macro = "x.mac";
  poly->SortOrder = poly->DefaultSortOrder + 7;
  UserButton("TestButton0", 0);
  TConfigureForm form(nullptr, false);
  // The hook now answers No, so the first click must change nothing. The question is still
  // recorded, which is why two are expected later.
  yes = false;
  form.DefaultsButtonClick();
  EXPECT_EQ(poly->Command, "Line");
  yes = true;
  form.DefaultsButtonClick();
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_EQ(questions[1], "Reset icons to default values?");
  // The reset reaches the layout at once, without OK, and works on the existing button, so poly
  // can still be read.
  EXPECT_EQ(poly->Command, "Poly");
  EXPECT_EQ(poly->Macro, "");
  EXPECT_EQ(poly->SortOrder, poly->DefaultSortOrder);
  EXPECT_EQ(Layout().FindButton("TestButton0"), nullptr);
  // The entries are rebuilt along with the buttons, so none is left without one.
  for (const auto& entry : form.Entries()) EXPECT_NE(entry->Button, nullptr);
}

TEST_F(ConfigureFormTest, AUnitsChangeRefillsTheLengthEdits) {
  DrawingData& d = *CurrentDrawing();
  d.boltWidth = 36;
  d.markerArea.height = 10;
  System().Units = 1;
  TConfigureForm form(nullptr, false);
  EXPECT_EQ(form.FabricWidthEdit()->text(), "36");
  EXPECT_EQ(form.MarkerEdit(0)->text(), "10");
  Choose(form.UnitsCombo(), 4);
  // Lengths are kept in inches and shown in the chosen unit: 36 x 2.54 = 91.44 and 10 x 2.54 =
  // 25.4.
  EXPECT_EQ(form.FabricWidthEdit()->text(), "91.44");
  EXPECT_EQ(form.MarkerEdit(0)->text(), "25.4");
  if (AbstractGraphics* screen = AbstractGraphics::Screen()) {
    // The edit shows hundredths, so it may differ from the exact product by half of one, 0.005.
    EXPECT_NEAR(form.DotWidthEdit()->text().toDouble(), screen->dotWidth * 2.54, 0.005);
  }
  // Typed in centimetres, kept in inches.
  Type(form.FabricWidthEdit(), "127");
  // 127 cm / 2.54 = 50 in.
  EXPECT_NEAR(d.boltWidth, 50, 1e-9);
  form.OkButton()->click();
}

// In centimetres every length shows rounded to hundredths: the marker sizes stored in
// centimetres come back through inches as "36", not "35.9999999996"; an untouched edit keeps
// the value in full, and a decimal comma reads as a point.
TEST_F(ConfigureFormTest, LengthsShowRoundedToTheUnitsDigits) {
  DrawingData& d = *CurrentDrawing();
  System().Units = 4;
  d.markerArea.height = 36 * 0.39370078740157;
  d.markerArea.stepX = 1 * 0.39370078740157;
  // 0.625 x 2.54 = 1.5875, shown as 1.59. Reading that back would give about 0.626, so this value
  // reveals an untouched edit that gets written.
  d.markerArea.baseX = 0.625;
  d.boltWidth = 36;
  const double kept[] = {d.markerArea.height, d.markerArea.stepX, d.markerArea.baseX};
  AbstractGraphics* screen = AbstractGraphics::Screen();
  ASSERT_NE(screen, nullptr);
  screen->dimTextSize = 0.5;
  TConfigureForm form(nullptr, false);
  EXPECT_EQ(form.MarkerEdit(0)->text(), "36");
  EXPECT_EQ(form.MarkerEdit(1)->text(), "1");
  EXPECT_EQ(form.MarkerEdit(3)->text(), "1.59");
  EXPECT_EQ(form.FabricWidthEdit()->text(), "91.44");
  EXPECT_EQ(form.findChild<QLineEdit*>("DimTextSizeEdit")->text(), "1.27");
  // Enter in an untouched edit changes nothing; a typed decimal comma counts.
  emit form.FabricWidthEdit()->editingFinished();
  EXPECT_EQ(d.boltWidth, 36);
  Type(form.findChild<QLineEdit*>("DimTextSizeEdit"), "2,54");
  // "2,54" is read as 2.54 cm, which is 1 inch.
  EXPECT_NEAR(screen->dimTextSize, 1, 1e-12);
  form.OkButton()->click();
  // The comparison is exact on purpose: a value that had passed through its rounded text would no
  // longer be equal.
  EXPECT_EQ(d.markerArea.height, kept[0]);
  EXPECT_EQ(d.markerArea.stepX, kept[1]);
  EXPECT_EQ(d.markerArea.baseX, kept[2]);
  // In inches, three decimals: 5/8 shows whole.
  System().Units = 1;
  // A second form is built because the first one filled its edits while the unit was centimetres.
  TConfigureForm inches(nullptr, false);
  EXPECT_EQ(inches.MarkerEdit(3)->text(), "0.625");
  inches.CancelButton()->click();
}

TEST_F(ConfigureFormTest, CurrentFontIsChosenByNameInTheMainWindowsList) {
  WindowControl& fonts = System().Window().status.fontCombo;
  fonts.items = {"Zeta Sans", "Alpha Serif", "Sartova"};
  fonts.itemIndex = 2;
  System().DefaultFontName = "Sartova";
  TConfigureForm form(nullptr, false);
  ASSERT_EQ(form.FontCombo()->count(), 3);
  EXPECT_EQ(form.FontCombo()->currentText(), "Sartova");
  // The form's list is sorted; the main window's is not: the name decides.
  EXPECT_EQ(form.FontCombo()->itemText(0), "Alpha Serif");
  int changes = 0;
  fonts.onChange = [&changes] { ++changes; };
  Choose(form.FontCombo(), 0);
  EXPECT_EQ(fonts.itemIndex, 1);
  EXPECT_EQ(changes, 1);
  // The handler refers to a local counter and is dropped here. The font names still change below,
  // so they do not depend on it.
  fonts.onChange = nullptr;
  Choose(form.FontCombo(), 2);
  EXPECT_EQ(fonts.itemIndex, 0);
  EXPECT_EQ(System().DefaultFontName, "Zeta Sans");
  EXPECT_EQ(CurrentDrawing()->textFont.name, "Zeta Sans");
  form.CancelButton()->click();
  EXPECT_EQ(System().DefaultFontName, "Sartova");
}

TEST_F(ConfigureFormTest, MarkerSizesDxfScaleAndStatusPanels) {
  DrawingData& d = *CurrentDrawing();
  d.markerArea.height = 36;
  d.markerArea.stepX = 1;
  TConfigureForm form(nullptr, false);
  // Sizes of zero or less are refused for the height and the first step, which keep 36 and 1,
  // while the valid 3 is taken.
  form.MarkerEdit(0)->setText("0");
  form.MarkerEdit(1)->setText("-2");
  form.MarkerEdit(2)->setText("3");
  // "Other" keeps a typed number; a text that is no number changes nothing; 0 becomes 1.
  form.findChild<QRadioButton*>("DxfOther")->click();
  EXPECT_EQ(System().DxfMode, 3);
  const struct {
    const char* text;
    double scale;
  } scales[] = {{"2.5", 2.5}, {"abc", 2.5}, {"0", 1.0}, {"12", 12}};
  // The cases build on each other: "abc" expects 2.5 because the case before it set that.
  for (const auto& s : scales) {
    form.DxfScaleEdit()->setText(s.text);
    // setText does not emit textEdited, which Qt sends only for typing, so it is sent by hand.
    emit form.DxfScaleEdit()->textEdited(s.text);
    EXPECT_EQ(System().DxfScale, s.scale) << s.text;
  }
  form.findChild<QRadioButton*>("DxfMm")->click();
  // 25.4 is the number of millimetres in an inch.
  EXPECT_EQ(System().DxfScale, 25.4);
  // The panels by their captions ("Color"), by their names when they have none.
  QListWidgetItem* fill = Line(form.StatusList(), "FillPanel");
  ASSERT_NE(fill, nullptr);
  QListWidgetItem* colour = Line(form.StatusList(), "Color");
  ASSERT_NE(colour, nullptr);
  EXPECT_EQ(Line(form.StatusList(), "ColorPanel"), nullptr);
  EXPECT_EQ(Line(form.StatusList(), "CommandPanel"), nullptr);
  fill->setCheckState(Qt::Unchecked);
  colour->setCheckState(Qt::Unchecked);
  form.OkButton()->click();
  EXPECT_EQ(d.markerArea.height, 36);
  EXPECT_EQ(d.markerArea.stepX, 1);
  EXPECT_EQ(d.markerArea.stepY, 3);
  for (const char* panel : {"FillPanel", "ColorPanel"}) {
    EXPECT_FALSE(Layout().FindPanel(panel)->visible) << panel;
    // Cutting the five letters of "Panel" gives the splitter's name, so "FillPanel" leads to
    // "FillSplit". A hidden panel must take its splitter with it.
    const std::string split = std::string(panel).substr(0, std::string(panel).size() - 5) + "Split";
    ASSERT_NE(Layout().FindSplitter(split), nullptr);
    EXPECT_FALSE(Layout().FindSplitter(split)->visible) << split;
  }
  EXPECT_TRUE(Layout().FindPanel("LinePanel")->visible);
}

TEST_F(ConfigureFormTest, ShowConfigureTellsACancelAndHotKeysFileIsPersonal) {
  // True means cancelled. No callback is set yet, so the hook clicks Cancel; rejecting the form
  // directly must give the same answer.
  EXPECT_TRUE(dialogs.ShowConfigure(false));
  drive = [](TConfigureForm& f) { f.OkButton()->click(); };
  EXPECT_FALSE(dialogs.ShowConfigure(false));
  drive = [](TConfigureForm& f) { f.reject(); };
  EXPECT_TRUE(dialogs.ShowConfigure(true));
  EXPECT_EQ(HotKeysFileName(), PersonalFilePath("Hotkeys", "HotKeys.key"));
  EXPECT_EQ(PersonalFilePath("Hotkeys", "HotKeys.key"),
            CombineFullPath(PersonalSubfolder("Hotkeys"), "HotKeys.key"));
}

// A number field refuses a text that is no number on OK and on "Apply Now": the form stays open
// on its page with the text, and the editor keeps the value it had.
TEST_F(ConfigureFormTest, NumberFieldsRefuseLettersAndTheFormStaysOpen) {
  DrawingData& d = *CurrentDrawing();
  const double bolt = d.boltWidth;
  const int steps = CurveSteps();
  int tries = 0;
  // The callback runs inside ShowConfigure, while the locals it captures by reference are still
  // alive. It has to end by closing the form itself.
  drive = [&](TConfigureForm& f) {
    // Every run starts from the first page, so the later page check shows that a refused field is
    // brought into view.
    f.Pages()->setCurrentIndex(0);
    struct Case {
      QLineEdit* edit;
      // "0.00x1" starts like a number, but the whole text has to be one.
      const char* typed;
    } cases[] = {{f.FabricWidthEdit(), "wide"}, {f.XarcPiecesEdit(), "0.00x1"}, {f.MarkerEdit(0), "abc"}};
    for (const Case& c : cases) {
      const QString was = c.edit->text();
      Type(c.edit, c.typed);
      for (QPushButton* button : {f.OkButton(), f.ApplyNowButton()}) {
        // "Apply Now" is hidden outside defaults mode, which leaves one try per field there and
        // two in defaults mode.
        if (!button->isVisible()) continue;
        button->click();
        ++tries;
        EXPECT_TRUE(f.isVisible()) << c.typed;
        EXPECT_EQ(c.edit->text(), c.typed);
        EXPECT_TRUE(f.Pages()->currentWidget()->isAncestorOf(c.edit)) << c.typed;
      }
      EXPECT_EQ(d.boltWidth, bolt);
      EXPECT_EQ(CurveSteps(), steps);
      // The old text goes back in, or this field would also block the next case and the final OK.
      Type(c.edit, was.toUtf8().constData());
    }
    Type(f.FabricWidthEdit(), "50");
    f.OkButton()->click();
  };
  for (const bool defaults : {false, true}) {
    questions.clear();
    tries = 0;
    EXPECT_FALSE(dialogs.ShowConfigure(defaults));
    std::vector<std::string> told;
    for (const char* typed : {"wide", "0.00x1", "abc"})
      for (int k = 0; k < (defaults ? 2 : 1); ++k)
        told.push_back("'" + std::string(typed) + "' is not a valid floating point value");
    // The exact list shows one message per refused click. Leaving the field with bad text adds
    // none, so there are 3 messages in the first pass and 6 in defaults mode.
    EXPECT_EQ(questions, told) << defaults;
    EXPECT_EQ(tries, static_cast<int>(told.size()));
    if (!defaults) {
      EXPECT_EQ(d.boltWidth, 50);
    }
  }
}

// formshot's options form in defaults mode: the title, "Apply Now", and the answer on Cancel.
TEST(ConfigureFormShot, DefaultsFormShowsApplyNowAndAnswersCancelled) {
  const std::string png = ShellTestFolder() + "/configure.png";
  auto run = [&](const std::string& args, std::string& text) {
    return RunFormshot("TConfigureForm " + png + " " + args, text, {ShellTestFolder(), ""});
  };
  std::string text;
  ASSERT_EQ(run("--defaults --tree", text), 0) << text;
  // rfind with position 0 looks only at the start, so this tests that the output begins with the
  // form's line.
  EXPECT_EQ(text.rfind("ConfigureForm TConfigureForm ", 0), 0u) << text;
  EXPECT_NE(text.find("\"Configure Default Options\"\n"), std::string::npos) << text;
  const std::size_t apply = text.find("ApplyNowButton TButton ");
  ASSERT_NE(apply, std::string::npos) << text;
  EXPECT_NE(text.find("visible", apply), std::string::npos);
  // The searched text "ApplyNowButton TButton " is 23 characters long. The search passes over the
  // next word and compares the one after it, so a "visible" further down the tree cannot satisfy
  // this check.
  EXPECT_EQ(text.substr(text.find(' ', apply + 23) + 1, 7), "visible") << text.substr(apply, 80);
  ASSERT_EQ(run("--click CancelButton", text), 0) << text;
  // The result is 2 for Cancel and 1 for OK, and the answer line gives 1 only when the form was
  // cancelled.
  EXPECT_EQ(text, "result: 2\nanswer: cancelled 1\n");
  ASSERT_EQ(run("--click OkButton", text), 0) << text;
  EXPECT_EQ(text, "result: 1\nanswer: cancelled 0\n");
  // An unknown option ends with exit code 2 instead of being ignored.
  EXPECT_EQ(run("--bogus", text), 2);
}

}  // namespace
