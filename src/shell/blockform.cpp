/*
 * Builds the symbol dialog and runs it for the dialog service. The service may first make the
 * dialog and add names to its list, then ask for a name; asking takes that dialog over, so a
 * prepared list serves one question. Choosing in the list writes the name box, and the change
 * signal of the box switches OK on or off. The close code then decides in BlockDialogAnswer
 * between the trimmed name and an empty text.
 */
#include "shell/blockform.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "shell/dialogimp.h"
#include "shell/placedcontrol.h"

namespace {

// A control with its tag.
template <class W>
W* TaggedControl(QWidget* parent, const char* name, const char* vclClass, int tag, const QRect& geometry) {
  W* widget = PlacedControl<W>(parent, name, vclClass, geometry);
  // Tag 0 stands for no tag: the property stays unset, as for the two buttons.
  if (tag) widget->setProperty("tag", tag);
  return widget;
}

AnsiString Text(const QString& text) { return AnsiString(QStringToAnsi(text)); }

}  // namespace

TBlockDialog::TBlockDialog(QWidget* owner) : QDialog(owner) {
  setObjectName("BlockDialog");
  setModal(true);
  setWindowTitle("Select a Symbol");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  listLabel_ = TaggedControl<QLabel>(this, "List", "TLabel", 141, QRect(8, 8, 180, 18));
  listLabel_->setText("Symbol List");
  newLabel_ = TaggedControl<QLabel>(this, "New", "TLabel", 142, QRect(200, 8, 180, 18));
  newLabel_->setText("New Symbol");
  text_ = TaggedControl<QLineEdit>(this, "TextBox", "TEdit", 131, QRect(200, 28, 180, 24));
  list_ = TaggedControl<QListWidget>(this, "ListBox", "TListBox", 121, QRect(8, 28, 180, 200));
  list_->setUniformItemSizes(true);
  ok_ = TaggedControl<QPushButton>(this, "OkButton", "TButton", 0, QRect(200, 200, 88, 28));
  ok_->setText("OK");
  ok_->setDefault(true);
  ok_->setEnabled(false);
  cancel_ = TaggedControl<QPushButton>(this, "CancelButton", "TButton", 0, QRect(292, 200, 88, 28));
  cancel_->setText("Cancel");
  // Both signals are needed: a click on the name already selected changes no selection, yet it
  // must copy the name again after the box was edited.
  connect(list_, &QListWidget::itemClicked, this, [this] { ListBoxDblClick(); });
  connect(list_, &QListWidget::itemSelectionChanged, this, [this] { ListBoxDblClick(); });
  connect(text_, &QLineEdit::textChanged, this, [this] { TextBoxChange(); });
  connect(ok_, &QPushButton::clicked, this, [this] { done(1); });
  connect(cancel_, &QPushButton::clicked, this, [this] { done(2); });
  resize(390, 238);
  // Last, because Created records the size set just before and translates the widgets that exist
  // by now.
  base_.Created();
}

void TBlockDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  text_->setFocus();
}

void TBlockDialog::ListBoxDblClick() {
  for (int i = 0; i < list_->count(); ++i) {
    if (!list_->item(i)->isSelected()) continue;
    text_->setText(list_->item(i)->text());
    return;
  }
}

// A setText from code emits textChanged too, so a proposed name enables OK without a further call.
void TBlockDialog::TextBoxChange() { ok_->setEnabled(!Text(text_->text()).Trim().IsEmpty()); }

AnsiString BlockDialogAnswer(const TBlockDialog& dialog, int result) {
  return result == 1 ? Text(dialog.TextBox()->text()).Trim() : AnsiString();
}

// ---- the dialog service's symbol dialog

void DialogImp::BeginSymbolDialog() { symbol_ = std::make_unique<TBlockDialog>(mainWindow); }

void DialogImp::AddSymbolListItem(const AnsiString& name) {
  if (symbol_) symbol_->ListBox()->addItem(AnsiToQString(name.str()));
}

AnsiString DialogImp::AskSymbolName(const AnsiString& defaultName) {
  // The move empties symbol_, so names added later are dropped until BeginSymbolDialog runs again.
  std::unique_ptr<TBlockDialog> dialog = std::move(symbol_);
  if (!dialog) dialog = std::make_unique<TBlockDialog>(mainWindow);  // asked without a list
  dialog->TextBox()->setText(AnsiToQString(defaultName.str()));
  return BlockDialogAnswer(*dialog, ExecModal(*dialog));
}
