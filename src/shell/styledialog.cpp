/*
 * Runs a modal form in which a radio group picks one of several pictures. Prepare must come before
 * the form is shown: it replaces the choices, then has LoadPictures read each picture once to size
 * the form. Showing the form and each click in the group lead to ShowChoice, which loads the
 * checked picture again from its file. The buttons close the form with different results, and
 * Answer turns that result, the tag and the button mode into the caller's number. The radio
 * buttons and the picture names are parallel lists, joined by index.
 */
#include "shell/styledialog.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

#include "shell/dialogforms.h"

namespace {
constexpr int Margin = 8, GroupWidth = 180, PictureLeft = GroupWidth + 2 * Margin, PictureTop = Margin;
constexpr int ButtonWidth = 75, ButtonHeight = 25;
}  // namespace

QImage LoadChoicePicture(const AnsiString& file) {
  const QString path = AnsiToQString(file.str());
  // The part after the last dot, in any case, decides: "a.b.jpg" counts as JPG, while "a.jpeg" is
  // turned away.
  const QString extension = QFileInfo(path).suffix().toUpper();
  const char* format = extension == "BMP" ? "BMP" : extension == "JPG" ? "JPG" : nullptr;
  if (!format) return QImage();
  QImageReader reader(path, format);
  // The extension alone picks the format, so the content cannot overrule it.
  reader.setDecideFormatFromContent(false);
  return reader.read();
}

TStyleForm::TStyleForm(QWidget* owner) : QDialog(owner) {
  setObjectName("StyleForm");
  setModal(true);
  // The height is provisional, like the buttons' positions and the form's size; LoadPictures
  // replaces them.
  group_ = MakeControl<QGroupBox>(this, "RadioGroup", "TRadioGroup", Margin, Margin, GroupWidth, 120);
  auto* layout = new QVBoxLayout(group_);
  layout->setContentsMargins(Margin, Margin, Margin, Margin);
  image_ = MakeControl<QLabel>(this, "Image", "TImage", PictureLeft, PictureTop, 100, 100);
  image_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  button1_ = MakeControl<QPushButton>(this, "Button1", "TButton", Margin, 140, ButtonWidth, ButtonHeight);
  button1_->setText("OK");
  button1_->setDefault(true);
  button2_ = MakeControl<QPushButton>(this, "Button2", "TButton", Margin + ButtonWidth + Margin, 140, ButtonWidth,
                                      ButtonHeight);
  button2_->setText("Cancel");
  button3_ = MakeControl<QPushButton>(this, "Button3", "TButton", Margin + 2 * (ButtonWidth + Margin), 140,
                                      ButtonWidth, ButtonHeight);
  button3_->setText("Cancel");
  connect(button1_, &QPushButton::clicked, this, [this] {
    // The tag is set before done closes the form, because Answer reads it afterwards.
    tag = 0;
    done(QDialog::Accepted);
  });
  // In single-button mode this button is "Cancel"; it still sets the tag, and Answer discards it
  // by the result.
  connect(button2_, &QPushButton::clicked, this, [this] {
    tag = 1;
    done(ResultYes);
  });
  connect(button3_, &QPushButton::clicked, this, [this] { done(ResultNo); });
  resize(PictureLeft + 200 + Margin, 180);
  base_.Created();
}

void TStyleForm::ClearItems() {
  // Deleting a child widget also removes it from the group and its layout. The list must be
  // emptied with it, as ItemIndex and Radio use its pointers.
  for (QRadioButton* radio : radios_) delete radio;
  radios_.clear();
}

void TStyleForm::AddItem(const AnsiString& text) {
  // Sharing group_ as parent makes the radio buttons exclusive: checking one unchecks the others.
  auto* radio = new QRadioButton(AnsiToQString(text.str()), group_);
  group_->layout()->addWidget(radio);
  // Qt sends clicked for the user's clicks, not for setChecked, so SetItemIndex does not load a
  // picture.
  connect(radio, &QRadioButton::clicked, this, [this] { ShowChoice(); });
  radios_.push_back(radio);
}

int TStyleForm::ItemIndex() const {
  for (std::size_t i = 0; i < radios_.size(); ++i)
    if (radios_[i]->isChecked()) return static_cast<int>(i);
  return -1;
}

void TStyleForm::SetItemIndex(int index) {
  // An index out of range is ignored and the present choice stays.
  if (index >= 0 && index < ItemCount()) radios_[static_cast<std::size_t>(index)]->setChecked(true);
}

void TStyleForm::ShowChoice() {
  // An earlier choice may have hidden the image, so it is shown again before the new picture is
  // tried.
  image_->setVisible(true);
  const int index = ItemIndex();
  if (index < 0 || static_cast<std::size_t>(index) >= pictures.size()) return;
  const QImage picture = LoadChoicePicture(folder + pictures[static_cast<std::size_t>(index)]);
  if (picture.isNull()) {
    image_->setVisible(false);
    return;
  }
  image_->setPixmap(QPixmap::fromImage(picture));
  // The label takes the picture's own size; nothing is scaled.
  image_->resize(picture.size());
}

void TStyleForm::LoadPictures() {
  int largestWidth = 0, largestHeight = 0;
  for (const AnsiString& name : pictures) {
    const QImage picture = LoadChoicePicture(folder + name);
    // A picture that does not load counts as size 0, and the form still opens.
    if (picture.isNull()) continue;
    largestWidth = std::max(largestWidth, picture.width());
    largestHeight = std::max(largestHeight, picture.height());
  }
  // Wide enough for the picture or the last button, plus half a button height. With the
  // constructor's positions and a picture 100 wide: max(196 + 100, 174 + 75) + 12 = 308.
  const int clientWidth = std::max(image_->x() + largestWidth, button3_->x() + button3_->width()) + button3_->height() / 2;
  const int fontHeight = QFontInfo(font()).pixelSize();
  // Two font heights for each choice and one share more: 4 choices at 13 pixels give 5 * 13 * 2 =
  // 130.
  const int groupHeight = std::abs((ItemCount() + 1) * fontHeight * 2);
  group_->resize(group_->width(), groupHeight);
  largestHeight = std::max(largestHeight, groupHeight);
  // The buttons go below the taller of picture and group: 8 + 130 + 12 = 150. The form's height of
  // 8 + 130 + 50 = 188 then leaves 13 pixels under them.
  const int buttonTop = image_->y() + largestHeight + button3_->height() / 2;
  for (QPushButton* button : {button1_, button2_, button3_}) button->move(button->x(), buttonTop);
  resize(clientWidth, image_->y() + largestHeight + 2 * button3_->height());
}

void TStyleForm::Prepare(const AnsiString& caption, const AnsiString& pictureFolder,
                         const std::vector<StyleFormEntry>& entries, bool singleButton, const AnsiString& firstButton,
                         const AnsiString& secondButton) {
  folder = pictureFolder;
  setWindowTitle(AnsiToQString(caption.str()));
  group_->setTitle(AnsiToQString(caption.str()));
  // Choices and picture names are cleared together, so that the form can be prepared again and the
  // indexes still match.
  ClearItems();
  pictures.clear();
  for (const StyleFormEntry& entry : entries) {
    AddItem(entry.label);
    // Leaves the first choice checked; with no entries nothing is checked and ItemIndex gives -1.
    SetItemIndex(0);
    pictures.push_back(entry.picture);
  }
  // Has to follow the loop, since the size depends on the folder, the names and the number of
  // choices.
  LoadPictures();
  // Kept for Answer, which needs to know which button was "Cancel".
  singleButton_ = singleButton;
  button1_->setText(AnsiToQString(firstButton.str()));
  if (singleButton) {
    button2_->setText("Cancel");
    button3_->setVisible(false);
  } else {
    button2_->setText(AnsiToQString(secondButton.str()));
    button3_->setText("Cancel");
    button3_->setVisible(true);
  }
}

int TStyleForm::Answer(int modalResult) const {
  // The close box and Escape reject the form: taken as "Cancel", not as the first button.
  if (modalResult == QDialog::Rejected) return -1;
  // ResultYes means "Cancel" with a single button but the second answer otherwise: it gives -1 in
  // the first case and tag 1 in the second.
  if (modalResult == (singleButton_ ? ResultYes : ResultNo)) return -1;
  return tag;
}

void TStyleForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Prepare checks the first choice without a click, so its picture has to be loaded here.
  ShowChoice();
}
