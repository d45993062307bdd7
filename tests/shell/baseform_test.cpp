// The base of forms: the form records applied by component name and exact kind (key before the
// last "_", radio counters, combo, tab and memo lists), the layout kept in the settings store
// and the mouse guard held while a form lives.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <memory>

#include "core/session.h"
#include "core/systemimp.h"
#include "core/translation.h"
#include "shell/baseform.h"

namespace {

// Checks what a form gets when it is created: its texts, from the records in the shared list
// FormTranslations(), and its layout, from the session's settings store. The first tests run
// TranslateFormControls on bare WindowControl objects. The later ones build a whole SampleForm,
// whose base applies both in Created() and writes the layout back when the form is destroyed.
// Records() makes one form's entry and keeps the order and repeats of its pairs, because list
// items are matched as the records come.
TranlateForm Records(const std::string& form, std::vector<std::pair<std::string, std::string>> lines) {
  TranlateForm out;
  out.name = AnsiString(form);
  for (auto& [name, text] : lines) out.labels.push_back(LabelType{AnsiString(name), AnsiString(text)});
  return out;
}

// The record list outlives a test, so it is emptied on both sides: records left behind would
// translate the forms of the next test.
class FormTranslation : public ::testing::Test {
 protected:
  void SetUp() override { FormTranslations().clear(); }
  void TearDown() override { FormTranslations().clear(); }
};

// The form name is cut at its last underscore and must then equal a record's name: "LayerForms_1"
// looks up "LayerForms", while "LayerForms_1_2" looks up "LayerForms_1". "Layer" finds nothing,
// since the beginning of a record's name is no match.
TEST_F(FormTranslation, KeyIsTheNameBeforeTheLastUnderscore) {
  FormTranslations().push_back(Records("LayerForms", {{"FormCaption", "Ebenen"}, {"OkButton", "Gut"}}));
  // Reached by "LayerForms_1_2" and not by the form "LayerForms_1" itself. It has no OkButton
  // entry, so in that case the button keeps "OK" although the caption changes.
  FormTranslations().push_back(Records("LayerForms_1", {{"FormCaption", "never"}}));
  struct Case {
    std::string form;
    std::string caption;
    std::string ok;
  } cases[] = {{"LayerForms", "Ebenen", "Gut"},
               {"LayerForms_1", "Ebenen", "Gut"},
               {"LayerForms_1_2", "never", "OK"},
               {"Layer", "Layers", "OK"}};
  for (const Case& c : cases) {
    WindowControl ok("OkButton", "TButton", "OK");
    std::string caption = "Layers";
    TranslateFormControls(c.form, caption, {&ok});
    EXPECT_EQ(caption, c.caption) << c.form;
    EXPECT_EQ(ok.caption, c.ok) << c.form;
  }
}

TEST_F(FormTranslation, ExactKindsOnly) {
  FormTranslations().push_back(Records("F", {{"Label1", "Beschriftung"},
                                             {"Pat1", "Knopf"},
                                             {"Panel1", "Tafel"},
                                             {"Item1", "Datei"},
                                             {"Edit1", "Text"},
                                             {"Sheet1", "Seite"}}));
  // Pat1 and Edit1 do have records, so their unchanged captions come from their kinds alone.
  // Label1x has neither a record nor a kind.
  WindowControl label("Label1", "TLabel", "Label"), pat("Pat1", "TPatButton", "Button"),
      panel("Panel1", "TPanel", "Panel"), item("Item1", "TMenuItem", "File"), edit("Edit1", "TEdit", "Edit"),
      sheet("Sheet1", "TTabSheet", "Sheet"), none("Label1x", "", "x");
  std::string caption;
  TranslateFormControls("F", caption, {&label, &pat, &panel, &item, &edit, &sheet, &none});
  EXPECT_EQ(label.caption, "Beschriftung");
  EXPECT_EQ(pat.caption, "Button");  // a derived kind keeps its texts
  EXPECT_EQ(panel.caption, "Tafel");
  EXPECT_EQ(item.caption, "Datei");
  EXPECT_EQ(edit.caption, "Edit");
  EXPECT_EQ(sheet.caption, "Seite");
  EXPECT_EQ(none.caption, "x");
}

TEST_F(FormTranslation, RadioGroupItemsFollowTheCounter) {
  FormTranslations().push_back(Records(
      "F", {{"Kind", "Art"}, {"Kind0", "eins"}, {"Kind1", "zwei"}, {"Kind3", "vier?"}, {"Kind2", "drei"}}));
  // The counter starts at 0 and moves on after a match: Kind0 sets item 0 and Kind1 item 1. The
  // skipped Kind3 is not looked at again once Kind2 has matched, so "four" stays.
  WindowControl radio("Kind", "TRadioGroup", "Kind");
  radio.items = {"one", "two", "three", "four"};
  std::string caption;
  TranslateFormControls("F", caption, {&radio});
  EXPECT_EQ(radio.caption, "Art");
  // "Kind3" comes when the counter is 2: it sets nothing; "Kind2" then sets item 2.
  EXPECT_EQ(radio.items, (std::vector<std::string>{"eins", "zwei", "drei", "four"}));

  // A group named again restarts neither caption nor counter while it is the current list.
  FormTranslations().clear();
  // The second "Kind" arrives with the counter at 1. The caption stays "A", and Kind1 still
  // matches and sets item 1; a restarted counter would be waiting for Kind0 and leave "two".
  FormTranslations().push_back(Records("F", {{"Kind", "A"}, {"Kind0", "x"}, {"Kind", "B"}, {"Kind1", "y"}}));
  radio.items = {"one", "two"};
  TranslateFormControls("F", caption, {&radio});
  EXPECT_EQ(radio.caption, "A");
  EXPECT_EQ(radio.items, (std::vector<std::string>{"x", "y"}));
}

TEST_F(FormTranslation, ComboTabAndMemoLists) {
  FormTranslations().push_back(Records("F", {{"Combo", "ignored"},
                                             {"Combo", "erste"},
                                             {"Combo", "zweite"},
                                             {"Combo2", "beyond the items"},
                                             {"Memo", "x"},
                                             {"Memo0", "Zeile 1"},
                                             {"Memo1", "Zeile 2"},
                                             {"Tabs", "-"},
                                             {"Tabs0", "Objekt"},
                                             {"Label", "Wort"}}));
  // The first record that names a list makes it the current one, and its own text is not used. A
  // combo then takes the next texts in order, even under its bare name, and gets no third item
  // from "Combo2". A memo loses its old lines and grows with the records, whereas a tab without a
  // record keeps its text. The label after them shows that a plain component ends the current
  // list.
  WindowControl combo("Combo", "TComboBox"), memo("Memo", "TMemo"), tabs("Tabs", "TTabControl"),
      label("Label", "TLabel", "Word");
  combo.items = {"first", "second"};
  memo.items = {"old"};
  tabs.items = {"Object", "Point"};
  std::string caption;
  TranslateFormControls("F", caption, {&combo, &memo, &tabs, &label});
  EXPECT_EQ(combo.items, (std::vector<std::string>{"erste", "zweite"}));
  EXPECT_EQ(memo.items, (std::vector<std::string>{"Zeile 1", "Zeile 2"}));
  EXPECT_EQ(tabs.items, (std::vector<std::string>{"Objekt", "Point"}));
  EXPECT_EQ(label.caption, "Wort");
}

// The core's texts are UTF-8, every character kept; a byte of no valid UTF-8 sequence (a text
// of an older 8-bit file) reads as Windows-1252.
TEST(AnsiTexts, RoundTripThroughQString) {
  // The letters "ff" are written as escapes because f is a hex digit: typed plainly, they would be
  // read as part of the escape before them.
  const std::string text = "\xC3\x96\x66\x66nen \xE2\x82\xAC \xCE\xA9\xD0\xBC\xD0\xB5\xD0\xB3\xD0\xB0 \xE6\x97\xA5";
  const QString q = AnsiToQString(text);
  EXPECT_EQ(q, QString::fromUtf8("Öffnen € Ωмега 日"));
  EXPECT_EQ(QStringToAnsi(q), text);
  // 0xD6 could open a two-byte sequence, but the "f" after it is no continuation byte, so it is
  // read alone as "Ö".
  EXPECT_EQ(AnsiToQString("\xd6\x66\x66nen \x80 \x93quoted\x94"), QString::fromUtf8("Öffnen € “quoted”"));
  // The fallback works byte by byte: the lone 0xE9 becomes "é", and the valid pair 0xC3 0xA9 in
  // the same text is still decoded as UTF-8.
  EXPECT_EQ(AnsiToQString("caf\xE9 \xC3\xA9"), QString::fromUtf8("café é"));
}

// A small form of every kind the translation and the layout know.
class SampleForm : public QDialog {
 public:
  // Object names are the keys for both records and settings, and SetVclClass gives the kind that
  // decides how a text is applied.
  explicit SampleForm(const QString& name) {
    setObjectName(name);
    setWindowTitle("Sample");
    auto* label = new QLabel("Label", this);
    label->setObjectName("Label1");
    SetVclClass(label, "TLabel");
    combo = new QComboBox(this);
    combo->setObjectName("Units");
    SetVclClass(combo, "TComboBox");
    combo->addItems({"Inches", "Centimetres"});
    group = new QGroupBox("Kind", this);
    group->setObjectName("Kind");
    SetVclClass(group, "TRadioGroup");
    // The order of creation is the item order of the group: Kind0 goes to the first button, Kind1
    // to the second.
    new QRadioButton("Line", group);
    new QRadioButton("Arc", group);
    memo = new QPlainTextEdit("old", this);
    memo->setObjectName("Notes");
    SetVclClass(memo, "TMemo");
    tabs = new QTabWidget(this);
    tabs->setObjectName("Pages");
    auto* page = new QWidget;
    page->setObjectName("ObjectSheet");
    SetVclClass(page, "TTabSheet");
    tabs->addTab(page, "Object");
    panel = new QWidget(this);
    panel->setObjectName("Panel1");
    SetVclClass(panel, "TPanel");
    panel->resize(100, 40);
    auto* action = new QAction("Open", this);
    action->setObjectName("Open1");
    SetVclClass(action, "TMenuItem");
    auto* plain = new QPushButton("Plain", this);
    plain->setObjectName("Plain");  // no kind: keeps its text
    resize(300, 200);
    move(10, 20);
    // Has to come last: it takes the size set above as the design size, translates the components
    // present by now, and puts a saved layout over the position and sizes just given.
    base.Created();
  }
  // Being a member, it is destroyed before the QDialog part, so the window and its child widgets
  // still exist when the layout is read from them.
  TBaseForm base{this};
  QComboBox* combo;
  QGroupBox* group;
  QPlainTextEdit* memo;
  QTabWidget* tabs;
  QWidget* panel;
};

class BaseFormTest : public ::testing::Test {
 protected:
  // The session comes first, because a form reads the settings store while it is being built.
  void SetUp() override {
    session.Install();
    FormTranslations().clear();
  }
  void TearDown() override {
    FormTranslations().clear();
    session.Uninstall();
  }
  double Setting(const std::string& key) { return session.System().Settings().GetNumber(AnsiString(key), -1); }
  bool Has(const std::string& key) { return session.System().Settings().Has(AnsiString(key)); }
  HeadlessSession session;
};

TEST_F(BaseFormTest, CreatedFormIsTranslated) {
  FormTranslations().push_back(Records("Sample", {{"FormCaption", "Muster"},
                                                  {"Label1", "Beschriftung"},
                                                  {"Units", "-"},
                                                  {"Units0", "Zoll"},
                                                  {"Kind", "Art"},
                                                  {"Kind0", "Linie"},
                                                  {"Kind1", "Bogen"},
                                                  {"Notes", "-"},
                                                  {"Notes0", "neu"},
                                                  {"ObjectSheet", "Objekt"},
                                                  {"Open1", "\xd6\x66\x66nen"},
                                                  {"Plain", "nie"}}));
  // The records are named "Sample"; the form finds them through the cut at the underscore.
  SampleForm form("Sample_2");
  EXPECT_EQ(form.windowTitle(), "Muster");
  EXPECT_EQ(form.findChild<QLabel*>("Label1")->text(), "Beschriftung");
  EXPECT_EQ(form.combo->itemText(0), "Zoll");
  EXPECT_EQ(form.combo->itemText(1), "Centimetres");
  EXPECT_EQ(form.group->title(), "Art");
  // The count is asserted before the buttons are indexed, so a missing button fails the test
  // instead of reading past the list.
  const auto radios = form.group->findChildren<QRadioButton*>();
  ASSERT_EQ(radios.size(), 2);
  EXPECT_EQ(radios[0]->text(), "Linie");
  EXPECT_EQ(radios[1]->text(), "Bogen");
  EXPECT_EQ(form.memo->toPlainText(), "neu");
  EXPECT_EQ(form.tabs->tabText(0), "Objekt");
  EXPECT_EQ(form.findChild<QAction*>("Open1")->text(), QString::fromUtf8("Öffnen"));
  EXPECT_EQ(form.findChild<QPushButton*>("Plain")->text(), "Plain");
}

// Texts are shared by forms that differ after the last underscore, but layouts are not. A key is
// "Display_", the full form name, the panel's name if it is a panel's size, and then the property.
TEST_F(BaseFormTest, LayoutIsSavedUnderTheFullNameAndRestored) {
  {
    // The inner scope matters: the layout is written when the form is destroyed at its end.
    SampleForm form("Sample_1");
    EXPECT_EQ(form.base.DesignWidth(), 300);
    EXPECT_EQ(form.base.DesignHeight(), 200);
    form.move(33, 44);
    form.resize(320, 210);
    form.panel->resize(120, 50);
  }
  EXPECT_EQ(Setting("Display_Sample_1Left"), 33);
  EXPECT_EQ(Setting("Display_Sample_1Top"), 44);
  EXPECT_EQ(Setting("Display_Sample_1Width"), 320);
  EXPECT_EQ(Setting("Display_Sample_1Height"), 210);
  EXPECT_EQ(Setting("Display_Sample_1Panel1Width"), 120);
  EXPECT_EQ(Setting("Display_Sample_1Panel1Height"), 50);
  EXPECT_FALSE(Has("Display_SampleLeft"));

  session.System().Settings().SetNumber("Display_Sample_1Width", 333.9);  // cut to 333
  // The constructor asks for 10, 20 and 300 x 200, with a panel of 100 x 40, so the values
  // expected below can come only from the store. 333.9 is truncated, not rounded to 334.
  SampleForm again("Sample_1");
  EXPECT_EQ(again.x(), 33);
  EXPECT_EQ(again.y(), 44);
  EXPECT_EQ(again.width(), 333);
  EXPECT_EQ(again.height(), 210);
  EXPECT_EQ(again.panel->width(), 120);
  EXPECT_EQ(again.panel->height(), 50);
}

TEST_F(BaseFormTest, MaximizedFormSavesOnlyItsPanels) {
  {
    SampleForm form("Big");
    // Position and size are skipped in this state, so the store does not take the maximized size
    // for the normal one. The panel sizes are still written.
    form.setWindowState(Qt::WindowMaximized);
  }
  EXPECT_FALSE(Has("Display_BigLeft"));
  EXPECT_FALSE(Has("Display_BigWidth"));
  EXPECT_TRUE(Has("Display_BigPanel1Height"));
}

// Holds add up: the end of the inner form leaves the outer form's hold in place.
TEST_F(BaseFormTest, GuardHeldWhileTheFormLives) {
  ASSERT_FALSE(MouseEventsStopped());
  {
    auto form = std::make_unique<SampleForm>("Sample");
    EXPECT_TRUE(MouseEventsStopped());
    {
      SampleForm inner("Inner");
      EXPECT_TRUE(MouseEventsStopped());
    }
    EXPECT_TRUE(MouseEventsStopped());
    // Gives the hold up early. Destroying the form afterwards must leave the mouse events running,
    // as the last check shows.
    form->base.ReleaseGuard();
    EXPECT_FALSE(MouseEventsStopped());
  }
  EXPECT_FALSE(MouseEventsStopped());
}

}  // namespace
