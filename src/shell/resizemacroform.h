// The project editor form ("Project Editor"): the widgets of a resize-macro project over the
// window-free ResizeMacroEditor, which decides lists, enabled states, the flow tree, load,
// save and create. Each widget event calls the editor's handler of the same name and the
// form then shows the editor's state again.
#pragma once

#include <QDialog>

#include "files/resizemacroeditor.h"
#include "shell/baseform.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;

class TResizeMacroForm;
// The form while DialogImp::ShowResizeMacroEditor shows it; none otherwise.
extern TResizeMacroForm* ResizeMacroForm;

class TResizeMacroForm : public QDialog {
 public:
  explicit TResizeMacroForm(QWidget* owner = nullptr);

  ResizeMacroEditor& Editor() { return editor_; }
  // Shows the editor's state in the widgets (their signals held off meanwhile).
  void ShowState();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Runs a handler of the editor, then shows its state.
  template <class F>
  void Act(F f) {
    if (showing_) return;
    f();
    ShowState();
  }
  static void FillList(QListWidget* widget, const ResizeMacroEditor::ListControl& list);

  ResizeMacroEditor editor_;
  bool showing_ = false;
  bool shown_ = false;

  QTabWidget* pages_ = nullptr;
  QLineEdit *headerEdit_ = nullptr, *titleEdit_ = nullptr, *optionPictureEdit_ = nullptr;
  QListWidget *notUsedLayers_ = nullptr, *usedLayers_ = nullptr, *nameList_ = nullptr, *itemList_ = nullptr;
  QPushButton *addLayer_ = nullptr, *removeLayer_ = nullptr, *moveLayerUp_ = nullptr, *moveLayerDown_ = nullptr;
  QPushButton *addItem_ = nullptr, *removeItem_ = nullptr, *moveItemUp_ = nullptr, *moveItemDown_ = nullptr;
  QPushButton *optionPictureButton_ = nullptr, *clearOptionPicture_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  QGroupBox *horzPanel_ = nullptr, *vertPanel_ = nullptr;
  QLineEdit *horzCaption_ = nullptr, *horzPicture_ = nullptr, *vertCaption_ = nullptr, *vertPicture_ = nullptr;
  QPushButton *horzBrowse_ = nullptr, *horzClear_ = nullptr, *vertBrowse_ = nullptr, *vertClear_ = nullptr;
  QRadioButton* resizeItems_[6] = {};
  QCheckBox* align_ = nullptr;
  QPushButton *load_ = nullptr, *save_ = nullptr, *create_ = nullptr, *ok_ = nullptr, *cancel_ = nullptr;
  // Declared last: the translation runs once every widget exists.
  TBaseForm base_{this};
};
