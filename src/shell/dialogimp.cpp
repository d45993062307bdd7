/*
 * Implements the dialog service on Qt: message boxes, file dialogs and the list, entry and order
 * forms that callers build in steps. Such a form is created by its Begin call, filled by Add calls
 * and moved out of its member by the Show call, so it lives for one showing, and Add or Show
 * without a Begin does nothing. Boxes and forms go through ExecModal, which holds the mouse stop,
 * arranges placement and lets the modal hook answer. The entry dialog can also be answered from
 * queued macro values or a replayed journal, without being shown. A replacement confirmed in a
 * save dialog is remembered until ConfirmReplace consumes it.
 */
#include "shell/dialogimp.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QCloseEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/entryrecord.h"
#include "core/folders.h"
#include "core/stopmouse.h"
#include "core/systemimp.h"
#include "foundation/datafolders.h"
#include "foundation/files.h"
#include "macro/commandlog.h"
#include "macro/macrointerface.h"
#include "model/drawing.h"
#include "model/layer.h"
#include "model/systemabs.h"
#include "shell/baseform.h"
#include "shell/blockform.h"
#include "shell/dialogforms.h"
#include "shell/pleats.h"
#include "shell/filedialogform.h"
#include "shell/printform.h"
#include "shell/seamform.h"

AnsiString YamlNodeText(const YamlNode* node) { return node ? node->Text().Trim() : AnsiString(); }

AnsiString PromptTableText(const AnsiString& text) {
  // The cast also gives null when TheSystem itself is null, so texts pass through unchanged before
  // a system exists.
  auto* system = dynamic_cast<SystemImp*>(TheSystem);
  if (!system) return text;
  const TFunction& table = system->Translations().PromptList;
  AnsiString result = text;
  // There is no break, so a later duplicate wins. The comparison is with the original text, not
  // with result, so a translation that happens to equal another prompt is not translated again.
  for (std::size_t i = 0; i < table.Prompts.size() && i < table.PromptLang.size(); ++i)
    if (table.Prompts[i] == text) result = table.PromptLang[i];
  return result;
}

namespace {
// One function-local instance, built on first use; SetModalHook and ExecModal share it through the
// returned reference.
ModalHook& Hook() {
  static ModalHook hook;
  return hook;
}

AnsiString Translated(const AnsiString& text) { return TheSystem ? TheSystem->TranslateText(text) : text; }

QString Q(const AnsiString& text) { return AnsiToQString(text.str()); }
AnsiString A(const QString& text) { return AnsiString(QStringToAnsi(text)); }

// A message box that tells its close box apart from its buttons. Its size is known once it
// shows: it is then made wide enough for its title and placed as every dialog is.
class ClosableBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;
  // Needed because QMessageBox counts closing by the close box as a click on its escape button: in
  // a Yes/No box clickedButton() would then be No.
  bool closedByBox = false;

 protected:
  void closeEvent(QCloseEvent* event) override {
    closedByBox = true;
    QMessageBox::closeEvent(event);
  }
  void showEvent(QShowEvent* event) override {
    // The base class runs first because it sizes the box, and width() below depends on that size.
    QMessageBox::showEvent(event);
    // Room for the window system's buttons beside the title.
    QFont bold = font();
    bold.setBold(true);
    // A title 300 pixels wide asks for at least 460. The width is settled before PlaceDialog,
    // which would otherwise centre the box by its old size.
    const int titleWidth = QFontMetrics(bold).horizontalAdvance(windowTitle()) + 160;
    if (width() < titleWidth) setFixedWidth(titleWidth);
    PlaceDialog(*this, size());
  }
};

}  // namespace

// The pressed button is returned as its QMessageBox value, so callers compare it with
// QMessageBox::Yes and the like; the result of exec is not used.
int Box(QWidget* parent, QMessageBox::Icon icon, const AnsiString& caption, const AnsiString& text,
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) {
  ClosableBox box(icon, Q(caption), Q(text), buttons, parent);
  box.setDefaultButton(defaultButton);
  ExecModal(box);
  QAbstractButton* clicked = box.clickedButton();
  // The flag is tested before the button, since after the close box clicked is usually set as
  // well.
  if (box.closedByBox || !clicked) return static_cast<int>(QMessageBox::NoButton);
  return static_cast<int>(box.standardButton(clicked));
}

// An empty function switches the hook off, as ExecModal tests it before use.
void SetModalHook(ModalHook hook) { Hook() = std::move(hook); }

void PlaceDialog(QWidget& dialog, QSize size) {
  // The parent may be a control inside a window, so its top-level window is what the dialog is
  // centred on.
  QWidget* owner = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
  const bool overOwner = owner && owner->isVisible();
  QScreen* screen = overOwner ? owner->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  // The available area leaves out space reserved by the desktop, such as a task bar.
  const QRect available = screen->availableGeometry();
  // A place of its own (the form's restored layout) stays while its top left lies on a screen.
  if (dialog.testAttribute(Qt::WA_Moved))
    for (QScreen* s : QGuiApplication::screens())
      if (s->availableGeometry().contains(dialog.pos())) return;
  QRect place(QPoint(0, 0), size);
  place.moveCenter(overOwner ? owner->frameGeometry().center() : available.center());
  // Whole on the screen where it fits.
  place.moveLeft(std::max(available.left(), std::min(place.left(), available.right() + 1 - place.width())));
  // QRect::bottom() and right() are the last pixel inside, hence the + 1. With an area from 0 to
  // 1919 and a dialog 400 wide, a left of 1700 becomes min(1700, 1520) = 1520. The max is
  // outermost, so a dialog larger than the screen keeps its top left corner visible and runs over
  // at the right or bottom.
  place.moveTop(std::max(available.top(), std::min(place.top(), available.bottom() + 1 - place.height())));
  dialog.move(place.topLeft());
}

namespace {
// Places a dialog when it shows, with the size its layout gave it.
class PlaceOnShow : public QObject {
 public:
  // Acts on the first show only, then detaches itself. It returns false so that the dialog still
  // receives its show event.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      auto* dialog = static_cast<QWidget*>(watched);
      PlaceDialog(*dialog, dialog->size());
      watched->removeEventFilter(this);
    }
    return false;
  }
};
}  // namespace

// Blocks until the dialog closes. The mouse stop and the placing filter are locals, so both last
// through exec and end with this call.
int ExecModal(QDialog& dialog) {
  StopMouseEvent stop;
  // A message box places itself once it knows its size.
  PlaceOnShow place;
  // A message box is left out because ClosableBox::showEvent calls PlaceDialog itself, after
  // widening the box.
  if (!qobject_cast<QMessageBox*>(&dialog)) dialog.installEventFilter(&place);
  // The zero timer is queued before exec and fires from the dialog's own event loop; calling the
  // hook directly would come before the dialog is up. The pointer and the hook are tested again at
  // that moment, because either may be gone by then.
  if (Hook()) {
    QPointer<QDialog> pointer(&dialog);
    QTimer::singleShot(0, &dialog, [pointer] {
      if (pointer && Hook()) Hook()(*pointer);
    });
  }
  return dialog.exec();
}

// ---- DialogImp

DialogImp::DialogImp() = default;
// Defined here, not in the header, because the unique_ptr members hold types only declared there;
// deleting them needs the full classes.
DialogImp::~DialogImp() = default;

void DialogImp::PopupPolyMenu(int x, int y) {
  if (polyMenu) polyMenu(x, y);
}

// The context number is ignored: whatever the topic, the same page opens in the desktop's handler
// for it.
void DialogImp::ShowHelp(int) {
  const AnsiString path = JoinFolder(VersionDataFolder(), HelpFileName);
  if (!IsExistingFile(path)) {
    ShowError("Help file not found");
    return;
  }
  QDesktopServices::openUrl(QUrl::fromLocalFile(Q(path)));
}

// QFileDialog splits the text at ";;" into separate filters. Kinds "Drawing"/"dxf" and
// "Picture"/"jpg", with captions left as they are by the translation, give "Drawing
// (*.dxf);;Picture (*.jpg)".
QString DialogImp::FileFilter(PatDirType& folder) {
  QStringList parts;
  for (const PatExtType& kind : folder.kinds)
    parts << Q(Translated(kind.caption)) + " (*." + Q(kind.extension) + ")";
  return parts.join(";;");
}

QString AskSaveFile(QWidget* parent, const QString& caption, const QString& filter, const QString& defaultSuffix,
                    const QString& proposed, bool confirmOverwrite, QString* folder) {
  QFileDialog dialog(parent, caption, folder ? *folder : QString());
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !confirmOverwrite);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(filter);
  if (!defaultSuffix.isEmpty()) dialog.setDefaultSuffix(defaultSuffix);
  if (!proposed.isEmpty()) dialog.selectFile(proposed);
  // Cancelling returns before folder is written, so the caller's folder changes only together with
  // a chosen file.
  if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  if (folder) *folder = dialog.directory().absolutePath();
  return dialog.selectedFiles().front();
}

namespace {
AnsiString AskFile(QWidget* parent, PatDirType& folder, bool save, const AnsiString& cancelCaption) {
  const QString caption = Q(Translated(save ? folder.saveCaption : folder.openCaption));
  // The first kind in the list supplies the suffix for a name typed without one; with no kinds
  // nothing is added.
  const QString suffix = folder.kinds.empty() ? QString() : Q(folder.kinds.front().extension);
  // The dialogs work on this copy, so a cancelled one leaves the folder in the PatDirType as it
  // was.
  QString directory = Q(folder.folder);
  QString file;
  if (save) {
    file = AskSaveFile(parent, caption, DialogImp::FileFilter(folder), suffix, QString(), true, &directory);
  } else {
    QFileDialog dialog(parent, caption, directory);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(DialogImp::FileFilter(folder));
    if (!suffix.isEmpty()) dialog.setDefaultSuffix(suffix);
    if (!cancelCaption.IsEmpty()) dialog.setLabelText(QFileDialog::Reject, Q(cancelCaption));
    if (ExecModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
      file = dialog.selectedFiles().front();
      directory = dialog.directory().absolutePath();
    }
  }
  if (file.isEmpty()) return AnsiString();
  // The stored folder ends in a slash, which absolutePath() leaves off: "/data/work" is kept as
  // "/data/work/".
  folder.folder = A(directory + "/");
  return A(file);
}
}  // namespace

AnsiString DialogImp::AskSaveFileName(PatDirType& folder, const AnsiString& text1, const AnsiString& text2) {
  // Cleared before asking, so a confirmation left from an earlier save cannot count for this file,
  // nor after a cancel.
  replaceAsked_ = AnsiString();
  if (TheSystem && TheSystem->UseWindowsBrowser) {
    // The platform's dialog asks before it gives any file that exists.
    const AnsiString file = AskFile(mainWindow, folder, true, AnsiString());
    // The dialog returns an existing file only after the user agreed to replace it, so existence
    // at this point means the question was answered with Yes.
    if (!file.IsEmpty() && ::access(file.c_str(), F_OK) == 0) replaceAsked_ = file;
    return file;
  }
  // The editor's own browser, with the note and the proposed name.
  TFileDialogForm form(mainWindow, text1, text2, folder, false);
  const AnsiString file = ExecModal(form) == QDialog::Accepted ? form.ResultPath() : AnsiString();
  if (!file.IsEmpty() && form.ReplaceConfirmed()) replaceAsked_ = file;
  return file;
}

bool DialogImp::ConfirmReplace(const AnsiString& file, bool replacesOther) {
  // The confirmation is taken out whatever the outcome, so it serves one call. After the save
  // dialog confirmed a file, the first call for that same file returns true without a box; a
  // second call asks.
  const AnsiString asked = std::exchange(replaceAsked_, AnsiString());
  return !replacesOther || (!asked.IsEmpty() && file == asked) || AskReplaceBox(mainWindow, file);
}

// Closing the box gives NoButton, which is not Yes, so the file is then kept.
bool AskReplaceBox(QWidget* parent, const AnsiString& file) {
  return Box(parent, QMessageBox::Question, AnsiString(), ReplaceFileQuestion(file), QMessageBox::Yes | QMessageBox::No,
             QMessageBox::No) == QMessageBox::Yes;
}

AnsiString DialogImp::AskOpenFileName(PatDirType& folder, const AnsiString& cancelCaption) {
  if (TheSystem && TheSystem->UseWindowsBrowser) return AskFile(mainWindow, folder, false, cancelCaption);
  TFileDialogForm form(mainWindow, AnsiString(), AnsiString(), folder, true);
  if (!cancelCaption.IsEmpty()) form.CancelButton()->setText(Q(cancelCaption));
  return ExecModal(form) == QDialog::Accepted ? form.ResultPath() : AnsiString();
}

AnsiString DialogImp::AskPictureFileName() {
  QFileDialog dialog(mainWindow);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter("JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)");
  if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return AnsiString();
  return A(dialog.selectedFiles().front());
}

// ---- lists

void DialogImp::BeginList(const AnsiString& caption) {
  // Drops the callback of an earlier list. A caller must therefore set listSelectionCallback after
  // BeginList and before ShowList.
  listSelectionCallback = nullptr;
  list_ = std::make_unique<TListDialog>(mainWindow);
  list_->setWindowTitle(Q(PromptTableText(caption)));
  list_->List()->setCurrentRow(-1);
}

void DialogImp::AddListItem(const AnsiString& text) {
  if (list_) list_->List()->addItem(Q(PromptTableText(text)));
}

void DialogImp::SetListSelection(int index) {
  // The index is 0-based and checked against the items added so far, so the selection has to
  // follow the AddListItem calls; one out of range is ignored.
  if (list_ && index >= 0 && index < list_->List()->count()) list_->List()->setCurrentRow(index);
}

int DialogImp::ShowList() {
  // The form and the callback move into locals before anything runs, so a callback that begins
  // another list does not disturb this one.
  std::unique_ptr<TListDialog> dialog = std::move(list_);
  std::function<void(int)> callback = std::move(listSelectionCallback);
  listSelectionCallback = nullptr;
  if (!dialog) return 0;
  // The core's callback takes 0-based indexes; the form reports 1-based item numbers.
  if (callback) dialog->callback = [callback](int number) { callback(number - 1); };
  QListWidget* list = dialog->List();
  auto firstSelected = [list] {
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->isSelected()) return i;
    return -1;
  };
  // Reports a preselected item before the list shows, as if it had been clicked. With row 2
  // selected the form's callback gets 3, and the core's callback gets 2 again.
  if (dialog->callback && firstSelected() >= 0) dialog->callback(firstSelected() + 1);
  return dialog->Choice(ExecModal(*dialog));
}

// ---- the entry dialog

void DialogImp::BeginEntryDialog(const AnsiString& caption) {
  entry_ = std::make_unique<TDialogForm>(mainWindow);
  entry_->setWindowTitle(Q(Translated(caption)));
}

// The pointer is kept until ShowEntryDialog writes through it, so the variable must live that
// long. A field beyond the form's ten is dropped silently.
void DialogImp::AddTextField(const AnsiString& label, AnsiString* value) {
  if (entry_) entry_->AddField(Translated(label), value, nullptr);
}

void DialogImp::AddNumberField(const AnsiString& label, double* value) {
  if (entry_) entry_->AddField(Translated(label), nullptr, value);
}

bool DialogImp::ShowEntryDialog() {
  std::unique_ptr<TDialogForm> form = std::move(entry_);
  if (!form) return false;
  form->FitToFields();
  std::vector<EntryField> fields;
  for (int i = 0; i < form->Count(); ++i)
    fields.push_back(EntryField{form->BoundText(i), form->BoundNumber(i), A(form->Label(i)->text())});
  // A macro's queued values answer without showing the form; a short queue fills what it has.
  MacroInputQueue& queue = MacroInputs();
  // The queue comes before the journal, and the journal before the user. Each field takes one
  // record: with three fields and two records the third keeps its value, and the result is still
  // true. These answers return without LogEntryAnswer.
  if (!queue.Empty()) {
    for (const EntryField& f : fields) {
      PassToFuncType record;
      if (!queue.PopFront(record)) break;
      if (f.text) *f.text = record.text;
      if (f.number) *f.number = record.x;
    }
    return true;
  }
  // A journal being replayed answers from its record.
  if (RecordedDialogs* recorded = TheRecordedDialogs(); recorded && recorded->NextDialogIs("Dialog")) {
    FillEntryFromRecord(fields, recorded->NextDialogData());
    // A replayed answer is logged as well, just like a typed one.
    LogEntryAnswer(fields);
    return true;
  }
  // TDialogForm::reject closes with ModalCancel (2), not QDialog::Rejected (0), so the test must
  // use that constant. The bound variables are untouched on this path.
  if (ExecModal(*form) == ModalCancel) return false;
  form->WriteBack();
  // The journal records the values the fields took, so a replay gives them in full precision.
  LogEntryAnswer(fields);
  return true;
}

bool DialogImp::AskPictureImportName(AnsiString* name) {
  BeginEntryDialog("Picture Import");
  AddTextField("Name", name);
  return ShowEntryDialog();
}

// ---- boxes

void DialogImp::ShowMessage(const AnsiString& text, const AnsiString& caption) {
  Box(mainWindow, QMessageBox::NoIcon, Translated(caption), Translated(text), QMessageBox::Ok, QMessageBox::Ok);
}

void DialogImp::ShowError(const AnsiString& text) {
  Box(mainWindow, QMessageBox::Critical, "Error", PromptTableText(text), QMessageBox::Ok, QMessageBox::Ok);
}

int DialogImp::AskYesNoCancel(const AnsiString& text) {
  const int b = Box(mainWindow, QMessageBox::Question, AnsiString(), PromptTableText(text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
  // Cancel and the close box both give -1.
  return b == QMessageBox::Yes ? 1 : b == QMessageBox::No ? 0 : -1;
}

int DialogImp::AskYesNoOrClose(const AnsiString& text) {
  const int b = Box(mainWindow, QMessageBox::Question, AnsiString(), PromptTableText(text),
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
  // Only closing the box gives -1 here; a No stays 0, which relies on Box telling the two apart.
  return b == QMessageBox::Yes ? 1 : b == QMessageBox::No ? 0 : -1;
}

// Closing the box counts as No.
bool DialogImp::AskYesNo(const AnsiString& text) { return AskYesNoOrClose(text) == 1; }

// The leading :: picks the free function; without it the method would call itself.
bool DialogImp::RunCalculator() { return ::RunCalculator(); }

bool DialogImp::AskPleatDepth(double& depth) {
  TPleatForm form(mainWindow);
  form.SetDepth(depth);
  // The form refuses a depth that is no number and stays open.
  return ExecModal(form) == QDialog::Accepted && form.ReadDepth(depth);
}

int DialogImp::AskSeamAllowance(double& distance) {
  TSeamAllowance form(mainWindow);
  // The distance goes in as the value shown; Answer then gets the modal result and the same
  // variable to turn the closed form into the return value.
  form.ShowDistance(distance);
  // The form refuses a distance that is no number, or negative, and stays open on it.
  return form.Answer(ExecModal(form), distance);
}

// ---- the order dialog

void DialogImp::BeginOrderList(const AnsiString& caption) {
  order_ = std::make_unique<TOrderListBoxForm>(mainWindow);
  order_->setWindowTitle(Q(Translated(caption)));
}

// Unlike list items, these texts go in untranslated, so ShowOrderList hands back the caller's own
// wording in the new order.
void DialogImp::AddOrderListItem(const AnsiString& text) {
  if (order_) order_->AddItem(text);
}

bool DialogImp::ShowOrderList(std::vector<AnsiString>& items) {
  std::unique_ptr<TOrderListBoxForm> form = std::move(order_);
  // On cancel, or without a BeginOrderList, items keeps its contents; only OK replaces the whole
  // list.
  if (!form || ExecModal(*form) != QDialog::Accepted) return false;
  items = form->Items();
  return true;
}

// AskColor: shell/colorform.cpp.

void DialogImp::ShowPrintPreview(int mode, double left, double right, double top, double bottom) {
  // The form lives on the stack for this one showing, and how it was closed is not reported to the
  // caller.
  TPrintForm form(mainWindow, mode, left, right, top, bottom);
  ExecModal(form);
}
