// The glyphs the program ships: every built-in tool button and every menu command has one that
// loads, a button shows it with its hint as the tool tip, and a picture file of the user's
// stands in for it until the user's choice is reset.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMainWindow>
#include <QMenu>

#include "core/folders.h"
#include "core/layout.h"
#include "core/menus.h"
#include "foundation/testfolders.h"
#include "qt_environment.h"
#include "shell/glyphs.h"
#include "shell/mainmenus.h"
#include "shell/patbutton.h"

using namespace testfolders;

namespace {

class ShippedGlyphs : public ::testing::Test {
 protected:
  void SetUp() override { SetVersionDataFolder(AnsiString(std::string(SART_SOURCE_DIR) + "/resources/Sartova 7_5")); }
  void TearDown() override { SetVersionDataFolder(AnsiString()); }
};

void Leaves(MenuItem& item, std::vector<MenuItem*>& out) {
  for (MenuItem& child : item.items) {
    if (child.IsSeparator()) continue;
    if (child.IsLeaf()) out.push_back(&child);
    else Leaves(child, out);
  }
}

TEST_F(ShippedGlyphs, EveryButtonAndMenuCommandHasOneThatLoads) {
  MainWindowLayout layout;
  AddFormToolButtons(layout);
  ASSERT_GT(layout.buttons.size(), 100u);
  for (const auto& b : layout.buttons) {
    SCOPED_TRACE(b->Name.str());
    const AnsiString file = ButtonGlyphFile(*b);
    ASSERT_FALSE(file.IsEmpty());
    QPixmap picture;
    EXPECT_TRUE(TPatButton::LoadGlyph(file, picture));
    EXPECT_EQ(picture.size(), QSize(TPatButton::GlyphSize, TPatButton::GlyphSize));
    // Not blank: the drawing has ink.
    const QImage image = picture.toImage();
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) ink += qAlpha(image.pixel(x, y)) > 128;
    EXPECT_GT(ink, 10);
  }
  MenuBar menus;
  std::vector<MenuItem*> leaves;
  for (MenuItem& menu : menus.main) Leaves(menu, leaves);
  for (MenuItem* popup : {&menus.polyMenu, &menus.commandMenu, &menus.generalMenu, &menus.selectMenu,
                          &menus.selectSegmentMenu})
    Leaves(*popup, leaves);
  ASSERT_GT(leaves.size(), 150u);
  for (MenuItem* item : leaves) {
    SCOPED_TRACE(item->name);
    const AnsiString file = ShippedGlyphFile(AnsiString(item->name));
    ASSERT_FALSE(file.IsEmpty());
    QPixmap picture;
    EXPECT_TRUE(TPatButton::LoadGlyph(file, picture));
  }
  // Letter case aside, the name is the file's; a name that is no plain word names none.
  EXPECT_EQ(ShippedGlyphFile("SEAMALLOWANCE"), ShippedGlyphFile("SeamAllowance"));
  EXPECT_TRUE(ShippedGlyphFile("../Glyphs/poly").IsEmpty());
  EXPECT_TRUE(ShippedGlyphFile("NoSuchCommand").IsEmpty());
}

TEST_F(ShippedGlyphs, ButtonShowsItsGlyphUntilTheUsersFile) {
  MainWindowLayout layout;
  AddFormToolButtons(layout);
  ToolButton* record = layout.FindButton("SeamAllowanceButton");
  ASSERT_NE(record, nullptr);
  record->Hint = "Seam Allowance";
  TPatButton button(nullptr, *record);
  EXPECT_FALSE(button.icon().isNull());
  EXPECT_EQ(button.toolTip(), "Seam Allowance");
  EXPECT_TRUE(button.GlyphFile().IsEmpty()) << "the shipped picture is the one it was built with";
  const QImage shipped = button.Glyph().toImage();

  TempDir dir;
  QImage own(16, 16, QImage::Format_RGB32);
  own.fill(Qt::red);
  const std::string path = dir / "own.bmp";
  ASSERT_TRUE(own.save(QString::fromStdString(path)));
  button.SetGlyphFile(AnsiString(path));
  EXPECT_EQ(button.GlyphFile(), AnsiString(path));
  EXPECT_EQ(button.Glyph().toImage().pixel(8, 8), QColor(Qt::red).rgb());
  button.ApplyModel();
  EXPECT_EQ(button.Glyph().toImage().pixel(8, 8), QColor(Qt::red).rgb()) << "the user's file stays";
  // "0" (no file) keeps the picture shown.
  button.SetGlyphFile("0");
  button.ApplyModel();
  EXPECT_EQ(button.Glyph().toImage().pixel(8, 8), QColor(Qt::red).rgb());
  // The options form's reset empties the file: the shipped glyph again.
  record->GlyphFile = AnsiString();
  button.ApplyModel();
  EXPECT_EQ(button.Glyph().toImage(), shipped);

  // A button whose command another picks shows that command's glyph; a macro button the macro's.
  record->Command = "Dart";
  EXPECT_EQ(ButtonGlyphFile(*record), ShippedGlyphFile("Dart"));
  record->Macro = "skirt.mac";
  EXPECT_EQ(ButtonGlyphFile(*record), ShippedGlyphFile("Macro"));
}

// The menus show the glyph of each command next to its caption.
TEST_F(ShippedGlyphs, MenuItemsCarryTheirGlyph) {
  QMainWindow window;
  MenuBar model;
  MainMenus menus(window, model);
  for (const char* name : {"Poly", "SeamAllowance", "Dart", "PolyZarc", "ZoomAll"}) {
    QAction* action = menus.Action(name);
    ASSERT_NE(action, nullptr) << name;
    EXPECT_FALSE(action->icon().isNull()) << name;
  }
}

}  // namespace
