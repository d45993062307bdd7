#include "shell/dialogforms.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <cmath>
#include <cstdio>

AnsiString EntryNumberText(double value) {
  if (!std::isfinite(value)) return AnsiString("0");
  const double shifted = value >= 0 ? value + 0.005 : value - 0.005;
  const double rounded = std::trunc(shifted * 100) / 100;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", rounded);
  std::string text = buffer;
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  if (text == "-0") text = "0";
  return AnsiString(text);
}

namespace {
constexpr int Margin = 8, ColumnWidth = 220, RowHeight = 48, EditOffset = 18, EditWidth = 200, EditHeight = 24;
constexpr int ButtonGap = 40, DesignHeight = 300, DesignWidth = 2 * ColumnWidth + 2 * Margin;

int EditTop(int i) { return Margin + (i / 2) * RowHeight + EditOffset; }
}  // namespace

TDialogForm::TDialogForm(QWidget* owner) : QDialog(owner) {
  setObjectName("DialogForm");
  setModal(true);
  for (int i = 0; i < FieldCount; ++i) {
    const int x = Margin + (i % 2) * ColumnWidth;
    auto* label = new QLabel(this);
    label->setObjectName(QString("Label%1").arg(i + 1));
    SetVclClass(label, "TLabel");
    label->setGeometry(x, EditTop(i) - EditOffset, EditWidth, EditOffset);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString("Edit%1").arg(i + 1));
    SetVclClass(edit, "TEdit");
    edit->setGeometry(x, EditTop(i), EditWidth, EditHeight);
    label->hide();
    edit->hide();
    labels_.push_back(label);
    edits_.push_back(edit);
    texts_.push_back(nullptr);
    numbers_.push_back(nullptr);
  }
  ok_ = new QPushButton("OK", this);
  ok_->setObjectName("OkButton");
  SetVclClass(ok_, "TButton");
  ok_->setDefault(true);
  cancel_ = new QPushButton("Cancel", this);
  cancel_->setObjectName("CancelButton");
  SetVclClass(cancel_, "TButton");
  const int buttonTop = EditTop(FieldCount - 1) + ButtonGap;
  ok_->setGeometry(DesignWidth - 2 * (80 + Margin), buttonTop, 80, 28);
  cancel_->setGeometry(DesignWidth - (80 + Margin), buttonTop, 80, 28);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  resize(DesignWidth, DesignHeight);
  base_.Created();
}

bool TDialogForm::AddField(const AnsiString& label, AnsiString* text, double* number) {
  if (count_ >= FieldCount) return false;
  const std::size_t i = static_cast<std::size_t>(count_++);
  labels_[i]->setText(AnsiToQString(label.str()));
  edits_[i]->setText(AnsiToQString(text ? text->str() : number ? EntryNumberText(*number).str() : std::string()));
  texts_[i] = text;
  numbers_[i] = number;
  labels_[i]->show();
  edits_[i]->show();
  return true;
}

void TDialogForm::FitToFields() {
  int last = -1;
  for (int i = 0; i < FieldCount; ++i)
    if (!edits_[static_cast<std::size_t>(i)]->isHidden()) last = i;
  if (last < 0) return;  // no field: the design layout stays
  const int lastTop = EditTop(last), tenthTop = EditTop(FieldCount - 1);
  const int shift = tenthTop - lastTop;
  const int buttonTop = tenthTop + ButtonGap - shift;
  ok_->move(ok_->x(), buttonTop);
  cancel_->move(cancel_->x(), buttonTop);
  resize(width(), lastTop + base_.DesignHeight() - tenthTop);
}

TListDialog::TListDialog(QWidget* owner) : QDialog(owner) {
  setObjectName("ListDialog");
  setModal(true);
  setWindowTitle("Select a Symbol");
  list_ = new QListWidget(this);
  list_->setObjectName("ListBox1");
  SetVclClass(list_, "TListBox");
  list_->setGeometry(8, 8, 264, 200);
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("OkButton");
  SetVclClass(ok, "TButton");
  ok->setDefault(true);
  ok->setGeometry(104, 216, 80, 28);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("CancelButton");
  SetVclClass(cancel, "TButton");
  cancel->setGeometry(192, 216, 80, 28);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    if (callback) callback(list_->row(item) + 1);
  });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { accept(); });
  resize(280, 252);
  base_.Created();
}
