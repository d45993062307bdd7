// The picture-choice form TStyleForm: a radio group of named choices, the picture of the checked
// one (a .BMP or .JPG file of the picture folder; any other file hides it) and up to three
// buttons. A macro's picture-choice request shows it (shell/pictureforms.h).
#pragma once

#include <QDialog>
#include <vector>

#include "foundation/ansistring.h"
#include "macro/macroforms.h"
#include "shell/baseform.h"

class QGroupBox;
class QImage;
class QLabel;
class QPushButton;
class QRadioButton;

class TStyleForm : public QDialog {
 public:
  // The modal results of the buttons besides OK.
  static constexpr int ResultYes = 6, ResultNo = 7;

  explicit TStyleForm(QWidget* owner = nullptr);

  // The choices of the radio group (the group's QRadioButton children, in order).
  void ClearItems();
  void AddItem(const AnsiString& text);
  int ItemCount() const { return static_cast<int>(radios_.size()); }
  // The checked choice, -1 for none.
  int ItemIndex() const;
  void SetItemIndex(int index);

  // Sizes the form for the largest picture and the number of choices, and places the buttons.
  void LoadPictures();
  // Shows the picture of the checked choice (on showing and on every click in the group).
  void ShowChoice();

  // A picture-choice request: caption of the form and of the group, the choices with their
  // pictures (the first one checked), the buttons of the mode (single: the first button and
  // "Cancel"; else both buttons and "Cancel").
  void Prepare(const AnsiString& caption, const AnsiString& pictureFolder, const std::vector<StyleFormEntry>& entries,
               bool singleButton, const AnsiString& firstButton, const AnsiString& secondButton);
  // The request's answer after the form closed with the modal result: -1 for its "Cancel" (and
  // for the close box or Escape), else the tag (0 the first, 1 the second button).
  int Answer(int modalResult) const;

  // A prefix joined directly to each picture name.
  AnsiString folder;
  // One picture name per choice, in the order of the choices.
  std::vector<AnsiString> pictures;
  // Set by Button1 (0) and Button2 (1).
  int tag = 0;

  QGroupBox* RadioGroup() const { return group_; }
  QRadioButton* Radio(int i) const { return radios_[static_cast<std::size_t>(i)]; }
  QLabel* Image() const { return image_; }
  QPushButton* Button1() const { return button1_; }
  QPushButton* Button2() const { return button2_; }
  QPushButton* Button3() const { return button3_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TBaseForm base_{this};
  QGroupBox* group_ = nullptr;
  std::vector<QRadioButton*> radios_;
  QLabel* image_ = nullptr;
  QPushButton* button1_ = nullptr;
  QPushButton* button2_ = nullptr;
  QPushButton* button3_ = nullptr;
  bool singleButton_ = false;
};

// The picture file's image when its upper-cased extension is ".BMP" (read as a bitmap) or ".JPG"
// (read as a JPEG picture); a null image for any other extension or a file that fails to load.
QImage LoadChoicePicture(const AnsiString& file);
