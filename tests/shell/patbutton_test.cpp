// The tool button: glyph files, sort orders, its registry values and the icon operations the
// core asks of it.
#include "shell/patbutton.h"

#include <gtest/gtest.h>

#include <QImage>

#include "foundation/registry.h"
#include "foundation/testfolders.h"
#include "qt_environment.h"
#include "shell/baseform.h"

using namespace testfolders;

namespace {

const char kKey[] = "Software\\Sartova\\Buttons";

// The extension decides the picture format, so rect.bmp and g.png are files of different kinds.
// EXPECT_TRUE is used because ASSERT_TRUE cannot stand in a function that returns a value.
std::string WriteGlyph(const TempDir& dir, const char* name) {
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(Qt::red);
  const std::string path = dir / name;
  EXPECT_TRUE(image.save(QString::fromStdString(path)));
  return path;
}

TEST(PatButton, NewButtonIsEmptyAndNamedForTheTranslation) {
  TPatButton b;
  EXPECT_EQ(VclClassOf(&b), "TPatButton");
  EXPECT_TRUE(b.Command().IsEmpty());
  EXPECT_TRUE(b.Macro().IsEmpty());
  EXPECT_TRUE(b.HintLang().IsEmpty());
  EXPECT_TRUE(b.GlyphFile().IsEmpty());
  EXPECT_EQ(b.List(), 0u);
  EXPECT_EQ(b.AccelKey(), 0);
  b.SetName("RectButton");
  EXPECT_EQ(b.objectName(), "RectButton");
  // The list is a set of bits numbered by the icon constants, so InList answers yes just for the
  // two bits set here.
  b.SetIconList((1u << fMainIcon) | (1u << fZoomIcon));
  EXPECT_TRUE(b.InList(fZoomIcon));
  EXPECT_FALSE(b.InList(fRunIcon));
  b.SetAccelKey('W');
  EXPECT_EQ(b.AccelKey(), 'W');
}

// The two setters differ only in the case of their first letter: setSortOrder stores the default
// and SetSortOrder the user's order. getSortOrder reads the default, so it still gives 44 after
// the user's order becomes 7.
TEST(PatButton, SortOrderAccessorsAnswerTheDefault) {
  TPatButton b;
  b.setSortOrder(44);
  EXPECT_EQ(b.getSortOrder(), 44);
  EXPECT_EQ(b.DefaultSortOrder(), 44);
  EXPECT_EQ(b.SortOrder(), 0);  // the user's order is its own
  b.SetSortOrder(7);
  EXPECT_EQ(b.getSortOrder(), 44);
}

TEST(PatButton, GlyphFile) {
  TempDir dir;
  const std::string good = WriteGlyph(dir, "rect.bmp");
  Spit(dir / "broken.bmp", "not a picture");
  TPatButton b;
  b.SetGlyphFile(good);
  EXPECT_EQ(b.GlyphFile(), good);
  ASSERT_FALSE(b.Glyph().isNull());
  EXPECT_EQ(b.Glyph().width(), 16);
  struct Case {
    std::string file;
  } cases[] = {{""}, {"0"}, {dir / "missing.bmp"}, {dir / "broken.bmp"}, {dir.path()}};
  for (const Case& c : cases) {
    // The good file is loaded again before each case, so a name of 0 afterwards comes from the
    // case itself, and the glyph that remains is the one loaded here.
    b.SetGlyphFile(good);
    EXPECT_NO_THROW(b.SetGlyphFile(c.file)) << c.file;
    EXPECT_EQ(b.GlyphFile(), "0") << c.file;
    EXPECT_FALSE(b.Glyph().isNull()) << c.file << ": the glyph stays";
  }
}

TEST(PatButton, RegistryValuesRoundTrip) {
  TempHome home;
  TempDir dir;
  const std::string glyph = WriteGlyph(dir, "g.png");
  TPatButton b;
  b.SetName("UserButton3");
  b.SetCommand("Rect");
  b.SetGlyphFile(glyph);
  b.SetHide(true);
  b.SetSortOrder(12);
  // Each value's name is Button, the object name and the field, as in ButtonUserButton3Vis, so the
  // name must be set before writing. The macro was never set and is stored as the word Empty.
  b.WriteRegInfo(kKey);
  EXPECT_EQ(ReadRegistryValue(kKey, "ButtonUserButton3Image", RegistryRoot::CurrentUser), AnsiString(glyph));
  EXPECT_EQ(ReadRegistryValue(kKey, "ButtonUserButton3Command", RegistryRoot::CurrentUser), AnsiString("Rect"));
  EXPECT_EQ(ReadRegistryValue(kKey, "ButtonUserButton3Macro", RegistryRoot::CurrentUser), AnsiString("Empty"));
  EXPECT_EQ(ReadRegistryValue(kKey, "ButtonUserButton3Vis", RegistryRoot::CurrentUser), AnsiString("1"));
  EXPECT_EQ(ReadRegistryValue(kKey, "ButtonUserButton3SortOrder", RegistryRoot::CurrentUser), AnsiString("12"));

  // The second button has the same name and so reads the first one's values. Its own settings
  // differ beforehand to show what is replaced: None gives way to Rect, and the stored 12 wins
  // over the default 99.
  TPatButton c;
  c.SetName("UserButton3");
  c.SetCommand("None");
  c.SetMacro("keep.mac");
  c.setSortOrder(99);
  c.ReadRegInfo(kKey);
  EXPECT_EQ(c.Command(), "Rect");
  EXPECT_EQ(c.Macro(), "keep.mac");  // "Empty" keeps the property
  EXPECT_EQ(c.Hint(), "keep.mac");
  EXPECT_EQ(c.toolTip(), "keep.mac");
  EXPECT_EQ(c.GlyphFile(), glyph);
  EXPECT_EQ(c.SortOrder(), 12);
  EXPECT_TRUE(c.Hide());

  // Another button under the same key keeps its values when this one's are deleted.
  TPatButton other;
  other.SetName("Other");
  other.WriteRegInfo(kKey);
  // Values are deleted by the button's name, and the key itself is gone once the last button's
  // values are.
  c.DeleteRegInfo(kKey);
  EXPECT_FALSE(ReadRegistryValue(kKey, "ButtonUserButton3Command", RegistryRoot::CurrentUser));
  EXPECT_EQ(ReadRegistryValue(kKey, "ButtonOtherCommand", RegistryRoot::CurrentUser), AnsiString("Empty"));
  other.DeleteRegInfo(kKey);
  EXPECT_FALSE(RegistryKeyExists(kKey, RegistryRoot::CurrentUser));
}

TEST(PatButton, ReadRegInfoResetsToDefaultsAndKeepsWhatIsMalformed) {
  TempHome home;
  TPatButton b;
  b.SetName("B");
  b.setSortOrder(30);
  b.SetDefaultHide(true);
  b.SetSortOrder(5);
  b.SetHide(false);
  // With no key to read, the user's 5 and false give way to the defaults 30 and true.
  b.ReadRegInfo("Software\\Sartova\\Missing");
  EXPECT_EQ(b.SortOrder(), 30);
  EXPECT_TRUE(b.Hide());

  WriteRegistryValue(kKey, "ButtonBVis", "Empty", RegistryRoot::CurrentUser);
  WriteRegistryValue(kKey, "ButtonBSortOrder", "x12", RegistryRoot::CurrentUser);
  WriteRegistryValue(kKey, "ButtonBImage", "/no/such/file.bmp", RegistryRoot::CurrentUser);
  // Both are moved off their defaults again, or the checks could not tell a reset from leftovers.
  // x12 is not read as 12; the order falls back to 30.
  b.SetSortOrder(5);
  b.SetHide(false);
  b.ReadRegInfo(kKey);
  EXPECT_TRUE(b.Hide());  // the default, unchanged by "Empty"
  EXPECT_EQ(b.SortOrder(), 30);
  EXPECT_EQ(b.GlyphFile(), "0");
  // Unlike Empty, 0 is a real value, so it wins over the default true.
  WriteRegistryValue(kKey, "ButtonBVis", "0", RegistryRoot::CurrentUser);
  b.ReadRegInfo(kKey);
  EXPECT_FALSE(b.Hide());
}

TEST(PatButton, WriteRegInfoSwallowsErrors) {
  TempHome home;
  // A plain file blocks the folder the registry is kept in, so writing fails, and the error must
  // not leave WriteRegInfo.
  Spit(home.dir / ".config/Sartova", "a file where the folder should be");
  TPatButton b;
  EXPECT_NO_THROW(b.WriteRegInfo(kKey));
}

TEST(PatButton, IconOperationsWorkOnTheButton) {
  ToolButton model;
  model.Name = "ZoomWindow";
  model.Command = "Zoom Window";
  model.AccelKey = 'W';
  model.SortOrder = 434;
  model.Width = 25;
  model.Height = 27;
  model.Hide = true;
  // The button and the icon work on this one model, not on copies: Unhide on the icon changes
  // button.Hide(), and a key set on the button is read through the icon. The model is declared
  // first, so it outlives both.
  TPatButton button(nullptr, model);
  EXPECT_EQ(button.objectName(), "ZoomWindow");
  IconImp icon(model);
  AbstractIcon& abstract = icon;
  EXPECT_TRUE(abstract.IsHidden());
  abstract.Unhide();
  EXPECT_FALSE(button.Hide());
  button.SetHide(true);
  // ResetHide goes back to the default, which is shown, and not to the Hide value the model began
  // with.
  abstract.ResetHide();
  EXPECT_FALSE(abstract.IsHidden());
  EXPECT_EQ(abstract.Width(), 25);
  EXPECT_EQ(abstract.Height(), 27);
  abstract.SetLeft(50);
  abstract.SetTop(75);
  button.SetAccelKey('Z');
  EXPECT_EQ(abstract.AccelKey(), 'Z');
  EXPECT_EQ(abstract.SortOrder(), 434);
  EXPECT_EQ(abstract.Command(), "Zoom Window");
  model.Enabled = false;
  EXPECT_FALSE(abstract.IsEnabled());
  abstract.SetVisible(true);
  // ApplyModel carries the model's state to the widget: left 50 and top 75 from the icon, 25 by 27
  // from the model, and the disabled state set directly on it.
  button.ApplyModel();
  EXPECT_EQ(button.geometry(), QRect(50, 75, 25, 27));
  EXPECT_FALSE(button.isEnabled());
  EXPECT_FALSE(button.isHidden());
}

}  // namespace
