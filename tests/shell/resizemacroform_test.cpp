// The project editor form over its window-free logic: its widgets by component name, the
// state they show after widget events, and formshot's picture of it with a project loaded.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "files/macroresizeinfo.h"
#include "model/abstractroot.h"
#include "model/drawing.h"
#include "model/object.h"
#include "qt_environment.h"
#include "shell/resizemacroform.h"

namespace {

// Makes a drawing with one two-point object on each of the layers 4 and 6 the current one, which
// gives the form exactly two layers to offer. The project list is a global, so it is emptied
// before and after a test to keep one test's items out of the next.
class ResizeMacroFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = CurrentDrawing();
    DrawingIfc().InitLayers(drawing_);
    SetCurrentDrawing(&drawing_);
    for (int layer : {4, 6}) {
      ObjectClass* o = drawing_.NewObject(ObjectPoly);
      o->layer = layer;
      o->AddPoint(0, 0, PointLine);
      o->AddPoint(1, 1, PointLine);
    }
    MacroResizeInfo.list.Clear();
  }
  // drawing_ dies with the fixture, so the global pointer has to go back to the previous drawing
  // here.
  void TearDown() override {
    MacroResizeInfo.list.Clear();
    SetCurrentDrawing(previous_);
  }
  DrawingData drawing_;
  DrawingData* previous_ = nullptr;
};

// Looks a widget up by type and object name. A miss is recorded as a failure but still returns
// null, so callers that dereference several results assert on them first.
template <class W>
W* Child(QWidget& form, const char* name) {
  W* w = form.findChild<W*>(name);
  EXPECT_NE(w, nullptr) << name;
  return w;
}

TEST_F(ResizeMacroFormTest, WidgetEventsRunTheEditorAndShowItsState) {
  TResizeMacroForm form;
  EXPECT_EQ(form.windowTitle(), "Project Editor");
  EXPECT_EQ(form.size(), QSize(710, 420));
  auto* notUsed = Child<QListWidget>(form, "NotUsedLayers");
  auto* used = Child<QListWidget>(form, "UsedLayers");
  auto* names = Child<QListWidget>(form, "NameList");
  auto* ok = Child<QPushButton>(form, "OkButton");
  auto* header = Child<QLineEdit>(form, "HeaderEdit");
  auto* tree = Child<QTreeWidget>(form, "Tree");
  ASSERT_TRUE(notUsed && used && names && ok && header && tree);
  EXPECT_EQ(notUsed->count(), 2);
  EXPECT_FALSE(Child<QPushButton>(form, "AddLayerButton")->isEnabled());
  EXPECT_FALSE(Child<QWidget>(form, "HorzPanel")->isEnabled());  // resize type None
  // Each round moves one layer to the used list and then adds its item. A click on a disabled
  // button does nothing, so the round also proves that choosing a layer enables AddLayerButton.
  // The name count is 1 in the second round too, so names must not pile up from the first.
  for (const char* layer : {"Layer4", "Layer6"}) {
    const QList<QListWidgetItem*> found = notUsed->findItems(layer, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << layer;
    notUsed->setCurrentItem(found.front());
    Child<QPushButton>(form, "AddLayerButton")->click();
    ASSERT_EQ(names->count(), 1);
    names->setCurrentRow(0);
    Child<QPushButton>(form, "AddItemButton")->click();
  }
  EXPECT_EQ(used->count(), 2);
  EXPECT_EQ(notUsed->count(), 0);
  EXPECT_TRUE(ok->isEnabled());
  // setText emits textChanged at once, so the tree and the editor's own copy of the header are
  // checked without running an event loop.
  header->setText("Vest");
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), "Vest");
  EXPECT_EQ(tree->topLevelItem(0)->childCount(), 2);
  EXPECT_EQ(form.Editor().HeaderEdit, "Vest");
  Child<QCheckBox>(form, "AlignCheckBox")->setChecked(true);
  EXPECT_TRUE(form.Editor().AlignCheckBox);
}

// Checks formshot by exit code: 0 for a project that loads, 1 for one whose load fails, 2 when
// --mif has no file name after it.
TEST(FormshotResizeMacro, PictureOfTheFormWithAProjectAndAFailedLoad) {
  const std::string folder = ShellTestFolder();
  std::ofstream(folder + "/vest.mif") << "<Header>Vest</Header>\n<ResizeType>5</ResizeType>\n"
                                         "<Item><Title>Body</Title><Layer>0</Layer></Item>\n";
  std::ofstream(folder + "/bad.mif") << "<ResizeType>9</ResizeType>\n";
  const std::string exe = std::string(SART_BINARY_DIR) + "/tools/formshot/formshot";
  const std::string png = folder + "/rm.png";
  auto run = [&](const std::string& args) {
    const int status = std::system(("timeout 60 " + exe + " " + args + " > /dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(run("TResizeMacroForm " + png + " --mif " + folder + "/vest.mif"), 0);
  // An image that cannot be read has size 0 x 0, so this also proves that the picture was written.
  EXPECT_EQ(QImage(QString::fromStdString(png)).size(), QSize(710, 420));
  EXPECT_EQ(run("TResizeMacroForm " + png + " --mif " + folder + "/bad.mif"), 1);
  EXPECT_EQ(run("TResizeMacroForm " + png + " --mif"), 2);
}

}  // namespace
