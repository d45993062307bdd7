/*
 * Reads and formats the numbers typed into edits, and implements three modal dialogs: a form of
 * labelled entry fields, a pick list and a list whose items can be reordered. The field form holds
 * pointers to the caller's variables: fields are added first, then the layout is fitted, accepting
 * checks the number fields, and a separate write-back step stores the values. An edit filled with
 * a rounded number remembers the text it was given, so a value the user leaves alone is neither
 * checked nor overwritten. The reorder dialog works on its list widget alone; buttons and drag and
 * drop end in the same move step.
 */
#include "shell/dialogforms.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "foundation/lengths.h"
#include "model/dialogabs.h"
#include "model/systemabs.h"

// Adds half a hundredth away from zero and then cuts, so both signs round alike: 1.237 becomes
// 1.242, then 124.2, cut to 124, giving 1.24; -1.237 gives -1.24.
double RoundTwoDecimals(double x) { return std::trunc((x >= 0 ? x + 0.005 : x - 0.005) * 100) / 100; }

AnsiString EntryNumberText(double value) { return FormatDecimals(value, 2); }

// Without a core the length gets the digits of the non-metric display.
AnsiString DisplayLengthText(double displayValue) {
  return FormatDecimals(displayValue, DisplayLengthDigits(TheSystem && TheSystem->IsMetric()));
}

// Every comma becomes a point, so a comma is a decimal sign and not a thousands separator: " 2,5 "
// gives "2.5".
AnsiString DecimalPointText(const QString& text) {
  std::string s = QStringToAnsi(text.trimmed());
  std::replace(s.begin(), s.end(), ',', '.');
  return AnsiString(std::move(s));
}

bool FormNumber(const QString& text, double& value) { return TryStrToFloat(DecimalPointText(text).str(), value); }

double FormTextToNumber(const QString& text) { return TextToNumber(DecimalPointText(text)); }

// Tries a plain number first, then falls back to lengths written with feet, inch or fraction
// signs. The fallback needs at least one digit and nothing but digits, points, quotes, slashes,
// minus signs and blanks, because TextToNumber reports no failure here. So 5 1/2 is passed on,
// while "abc", "5 cm" or an empty text is refused.
bool FormLength(const QString& text, double& value) {
  if (FormNumber(text, value)) return true;
  const std::string s = DecimalPointText(text).str();
  const bool digit = s.find_first_of("0123456789") != std::string::npos;
  if (!digit || s.find_first_not_of("0123456789.'\"/- \t") != std::string::npos) return false;
  value = TextToNumber(AnsiString(s));
  return true;
}

AnsiString NotANumberText(const QString& text) {
  return AnsiString(NotAFloatText(QStringToAnsi(text)));
}

bool AcceptNumberText(const QString& text, bool (*read)(const QString&, double&)) {
  double value = 0;
  if (read(text, value)) return true;
  DialogIfc().ShowError(NotANumberText(text));
  return false;
}

// On refusal the message comes first; then the edit gets the focus with its whole text selected,
// so that typing replaces it.
bool AcceptNumber(QLineEdit* edit, bool (*read)(const QString&, double&)) {
  if (AcceptNumberText(edit->text(), read)) return true;
  edit->setFocus();
  edit->selectAll();
  return false;
}

// Keeps the shown text as a property of the edit, the baseline for Untouched. setText also clears
// the edit's modified flag, so the edit starts as untouched.
void ShowNumberText(QLineEdit* edit, const AnsiString& text) {
  const QString shown = AnsiToQString(text.str());
  edit->setText(shown);
  edit->setProperty("shownText", shown);
}

// False for an edit never filled through ShowNumberText. Typing sets the modified flag, so
// retyping the same text counts as a change; comparing the texts also catches a later setText,
// which clears that flag.
bool Untouched(const QLineEdit* edit) {
  const QVariant shown = edit->property("shownText");
  return shown.isValid() && !edit->isModified() && edit->text() == shown.toString();
}

namespace {
constexpr int Margin = 8, ColumnWidth = 220, RowHeight = 48, EditOffset = 18, EditWidth = 200, EditHeight = 24;
constexpr int ButtonGap = 40, DesignHeight = 300, DesignWidth = 2 * ColumnWidth + 2 * Margin;

// Fields run left to right in two columns, so two neighbours share a row: fields 0 and 1 are at
// 26, fields 2 and 3 at 74.
int EditTop(int i) { return Margin + (i / 2) * RowHeight + EditOffset; }
}  // namespace

TDialogForm::TDialogForm(QWidget* owner) : QDialog(owner) {
  setObjectName("DialogForm");
  setModal(true);
  // All fields are created up front and hidden; AddField fills and shows them in order. The four
  // vectors share one index per field.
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

// Checks the number fields in order and stays open at the first one refused. Nothing is stored
// here; that is left to WriteBack.
void TDialogForm::accept() {
  for (int i = 0; i < count_; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    if (numbers_[k] && !Untouched(edits_[k]) && !AcceptNumber(edits_[k])) return;
  }
  QDialog::accept();
}

// Ends with ModalCancel instead of the result QDialog::reject would give. The Cancel button and
// Esc both arrive here, as reject is virtual.
void TDialogForm::reject() { done(ModalCancel); }

// The pointers are kept, not the values, so the caller's variables must live until WriteBack is
// done. Returns false and changes nothing once all fields are taken.
bool TDialogForm::AddField(const AnsiString& label, AnsiString* text, double* number) {
  if (count_ >= FieldCount) return false;
  const std::size_t i = static_cast<std::size_t>(count_++);
  labels_[i]->setText(AnsiToQString(label.str()));
  if (number) ShowNumberText(edits_[i], EntryNumberText(*number));
  else edits_[i]->setText(AnsiToQString(text ? text->str() : std::string()));
  texts_[i] = text;
  numbers_[i] = number;
  labels_[i]->show();
  edits_[i]->show();
  return true;
}

void TDialogForm::FitToFields() {
  int last = -1;
  // isHidden tells whether the field itself was shown by AddField; isVisible would be false for
  // all of them until the form is on screen.
  for (int i = 0; i < FieldCount; ++i)
    if (!edits_[static_cast<std::size_t>(i)]->isHidden()) last = i;
  if (last < 0) return;  // no field: the design layout stays
  // Each column as wide as its longest label (at least an edit's width): a label shows whole.
  int columns[2] = {EditWidth, EditWidth};
  for (int i = 0; i <= last; ++i) {
    const QLabel* label = labels_[static_cast<std::size_t>(i)];
    const int text = label->fontMetrics().horizontalAdvance(label->text()) + 4;
    columns[i % 2] = std::max(columns[i % 2], text);
  }
  // The gap between the columns stays 20. A left label needing 264 moves the right column from 228
  // to 8 + 264 + 20 = 292.
  const int gap = ColumnWidth - EditWidth;
  const int lefts[2] = {Margin, Margin + columns[0] + gap};
  for (int i = 0; i <= last; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    labels_[k]->setGeometry(lefts[i % 2], EditTop(i) - EditOffset, columns[i % 2], EditOffset);
    edits_[k]->move(lefts[i % 2], EditTop(i));
  }
  // A single field uses the left column only. The form never gets narrower than its design width
  // of 456.
  const int used = last > 0 ? lefts[1] + columns[1] : lefts[0] + columns[0];
  const int formWidth = std::max(DesignWidth, used + Margin);
  const int lastTop = EditTop(last), tenthTop = EditTop(FieldCount - 1);
  const int shift = tenthTop - lastTop;
  // This comes to the last used row plus ButtonGap: with three fields that row is at 74 and the
  // buttons at 114. The height below shrinks by the same shift, keeping the space under the
  // buttons.
  const int buttonTop = tenthTop + ButtonGap - shift;
  ok_->move(formWidth - 2 * (80 + Margin), buttonTop);
  cancel_->move(formWidth - (80 + Margin), buttonTop);
  resize(formWidth, lastTop + base_.DesignHeight() - tenthTop);
}

// Text fields are always stored, exactly as typed, even after a number has failed. Number fields
// are stored up to the first unreadable one.
void TDialogForm::WriteBack() {
  bool failed = false;
  for (int i = 0; i < count_; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    const AnsiString text(QStringToAnsi(edits_[k]->text()));
    if (texts_[k]) {
      *texts_[k] = text;
      continue;
    }
    double* number = numbers_[k];
    if (!number || failed) continue;
    if (Untouched(edits_[k])) continue;  // shown rounded and left alone: the value keeps its precision
    double value = 0;
    if (!FormNumber(edits_[k]->text(), value)) {
      failed = true;  // this field and every later number field keep their values
      continue;
    }
    *number = value;
  }
}

TListDialog::TListDialog(QWidget* owner) : QDialog(owner) {
  setObjectName("ListDialog");
  setModal(true);
  setWindowTitle("Select a Symbol");
  list_ = new QListWidget(this);
  list_->setObjectName("ListBox");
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
    // Rows are reported counting from 1, as in Choice, and the callback is optional.
    if (callback) callback(list_->row(item) + 1);
  });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { accept(); });
  resize(280, 252);
  base_.Created();
}

void TListDialog::reject() { done(ModalCancel); }

// Gives the selected row counting from 1, so the third item gives 3; 0 means cancelled or nothing
// selected.
int TListDialog::Choice(int modalResult) const {
  if (modalResult != QDialog::Accepted) return 0;
  for (int i = 0; i < list_->count(); ++i)
    if (list_->item(i)->isSelected()) return i + 1;
  return 0;
}

// ---- the order dialog

namespace {

// The order dialog's list: mouse down is reported to the form; only drops from the list itself
// are accepted, and the form moves the item.
class OrderList : public QListWidget {
 public:
  OrderList(QWidget* parent, TOrderListBoxForm& form) : QListWidget(parent), form_(form) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // A copy, so the list does not remove the dragged item itself after the drop.
    setDefaultDropAction(Qt::CopyAction);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    // The press point is noted before the list handles the event, since DropAt later finds the
    // dragged item from it.
    form_.MouseDownAt(event->position().toPoint());
    QListWidget::mousePressEvent(event);
  }
  void dragEnterEvent(QDragEnterEvent* event) override { Accept(event); }
  void dragMoveEvent(QDragMoveEvent* event) override { Accept(event); }
  // The base handler is not called, because it would insert a copy of the item besides the form's
  // own move.
  void dropEvent(QDropEvent* event) override {
    if (event->source() != this) {
      event->ignore();
      return;
    }
    form_.DropAt(event->position().toPoint());
    event->setDropAction(Qt::CopyAction);
    event->accept();
  }

 private:
  // Serves both enter and move events, since QDragEnterEvent derives from QDragMoveEvent.
  void Accept(QDragMoveEvent* event) {
    if (event->source() == this) {
      event->setDropAction(Qt::CopyAction);
      event->accept();
    } else {
      event->ignore();
    }
  }
  TOrderListBoxForm& form_;
};

// The current item can be unselected, so both are checked; -1 means no selection.
int SelectedRow(const QListWidget& list) {
  const QListWidgetItem* item = list.currentItem();
  return item && item->isSelected() ? list.currentRow() : -1;
}

}  // namespace

TOrderListBoxForm::TOrderListBoxForm(QWidget* owner) : QDialog(owner) {
  setObjectName("OrderListBoxForm");
  setModal(true);
  list_ = new OrderList(this, *this);
  list_->setObjectName("ListBox");
  SetVclClass(list_, "TListBox");
  list_->setGeometry(8, 8, 220, 240);
  up_ = PlacedControl<QPushButton>(this, "UpButton", "TButton", 236, 8, 80, 28);
  up_->setText("Up");
  down_ = PlacedControl<QPushButton>(this, "DownButton", "TButton", 236, 44, 80, 28);
  down_->setText("Down");
  ok_ = PlacedControl<QPushButton>(this, "OkButton", "TButton", 236, 184, 80, 28);
  ok_->setText("Ok");
  ok_->setDefault(true);
  cancel_ = PlacedControl<QPushButton>(this, "CancelButton", "TButton", 236, 220, 80, 28);
  cancel_->setText("Cancel");
  connect(up_, &QPushButton::clicked, this, [this] { UpClick(); });
  connect(down_, &QPushButton::clicked, this, [this] { DownClick(); });
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(list_, &QListWidget::itemSelectionChanged, this, [this] { SetButtonStates(); });
  resize(324, 256);
  SetButtonStates();
  list_->setCurrentRow(0);  // the list is still empty: no item is selected
  base_.Created();
}

void TOrderListBoxForm::reject() { done(ModalCancel); }

void TOrderListBoxForm::AddItem(const AnsiString& text) { list_->addItem(AnsiToQString(text.str())); }

std::vector<AnsiString> TOrderListBoxForm::Items() const {
  std::vector<AnsiString> items;
  for (int i = 0; i < list_->count(); ++i) items.emplace_back(QStringToAnsi(list_->item(i)->text()));
  return items;
}

// With nothing selected the row is -1: Up stays enabled, and Down too unless the list is empty.
// The click handlers therefore check the row themselves.
void TOrderListBoxForm::SetButtonStates() {
  const int i = SelectedRow(*list_), n = list_->count();
  down_->setEnabled(i + 1 != n);
  up_->setEnabled(i != 0);
}

// takeItem hands the item over and insertItem gives it back to the list. The target row counts
// after the removal: moving row 0 to 2 turns A B C D into B C A D. The buttons are set last, when
// row and count are final.
void TOrderListBoxForm::MoveItem(int from, int to) {
  QListWidgetItem* item = list_->takeItem(from);
  list_->insertItem(to, item);
  list_->setCurrentRow(to);
  SetButtonStates();
}

void TOrderListBoxForm::UpClick() {
  const int i = SelectedRow(*list_);
  // Covers the top row as well as -1 for no selection.
  if (i > 0) MoveItem(i, i - 1);
  SetButtonStates();
}

void TOrderListBoxForm::DownClick() {
  const int i = SelectedRow(*list_);
  if (i >= 0 && i + 1 < list_->count()) MoveItem(i, i + 1);
  SetButtonStates();
}

void TOrderListBoxForm::MouseDownAt(const QPoint& point) {
  pressedX_ = point.x();
  pressedY_ = point.y();
}

void TOrderListBoxForm::DropAt(const QPoint& point) {
  const QListWidgetItem* from = list_->itemAt(QPoint(pressedX_, pressedY_));
  const QListWidgetItem* to = list_->itemAt(point);
  // A drop on the empty area below the items, or on the dragged item itself, moves nothing.
  if (from && to && from != to) MoveItem(list_->row(from), list_->row(to));
  SetButtonStates();
}
