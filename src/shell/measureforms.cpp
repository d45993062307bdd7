/*
 * Two modal dialogs pair a grid of named lengths with the picture and note of the current row: one
 * edits a whole table file, the other collects the values a caller asks for. Both load help
 * through LoadMeasureHelp and keep it in help_ at the index of the grid row, so a change of the
 * current cell can look it up. TMmtForm shows lengths in display units and converts edited ones
 * back, while the entry form handles its values as text. LoadTable must run before the table form
 * is shown, because the picture sizes it gathers decide how far showEvent enlarges the window. In
 * the entry form AddRow comes first, and the setters then fill the last row.
 */
#include "shell/measureforms.h"

#include <stdlib.h>

#include <QDesktopServices>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTableWidget>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "foundation/files.h"
#include "foundation/walkers.h"
#include "macro/macroforms.h"
#include "model/dialogabs.h"
#include "model/systemabs.h"
#include "shell/dialogforms.h"
#include "shell/dialogimp.h"
#include "shell/pictureforms.h"

namespace {

QString Q(const AnsiString& text) { return AnsiToQString(text.str()); }
AnsiString A(const QString& text) { return AnsiString(QStringToAnsi(text)); }
// Without a system object the text is used as it stands, so the forms do not depend on one being
// installed.
AnsiString Translated(const char* text) { return TheSystem ? TheSystem->TranslateText(text) : AnsiString(text); }

// Both directions pass the value through unchanged when there is no system object, so a length
// shown and read back keeps one unit.
double ToDisplay(double value) { return TheSystem ? TheSystem->ToDisplayUnits(value, 0) : value; }
double ToInternal(double value) { return TheSystem ? TheSystem->ToInternalUnits(value, 0) : value; }

// A length shown in display units with two decimals.
QString DisplayValue(double inches) { return Q(EntryNumberText(ToDisplay(inches))); }

// The Qt parent owns and deletes the widget, so the forms hold plain pointers and must not delete
// them.
template <class W>
W* Make(QWidget* parent, const char* name, const char* vclClass) {
  auto* widget = new W(parent);
  widget->setObjectName(name);
  SetVclClass(widget, vclClass);
  return widget;
}

QPushButton* Button(QWidget* parent, const char* name, const char* text) {
  auto* button = Make<QPushButton>(parent, name, "TButton");
  button->setText(text);
  return button;
}

QLabel* PictureBox(QWidget* parent) {
  auto* image = Make<QLabel>(parent, "Image", "TImage");
  image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return image;
}

QPlainTextEdit* NoteMemo(QWidget* parent) {
  auto* memo = Make<QPlainTextEdit>(parent, "Memo", "TMemo");
  memo->setReadOnly(true);
  return memo;
}

// A grid cell that shows a text the user cannot edit.
QTableWidgetItem* FixedItem(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  // Just the editable flag is taken away: the cell can still be made current, which is what brings
  // up the row's help.
  item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  return item;
}

// Picture and note are cleared independently, so a row with a note alone does not leave the
// previous row's picture standing. A null help clears both.
void Show(const MeasureHelp* help, QLabel* image, QPlainTextEdit* memo) {
  if (help && help->picture) image->setPixmap(*help->picture);
  else image->clear();
  if (help && help->note) memo->setPlainText(help->note->join('\n'));
  else memo->clear();
}

// Qt reports row -1 when no cell is current; that and an index past the end give null. The pointer
// leads into the vector, so it must not be kept while rows are being added.
const MeasureHelp* HelpAt(const std::vector<MeasureHelp>& help, int index) {
  return index >= 0 && index < static_cast<int>(help.size()) ? &help[static_cast<std::size_t>(index)] : nullptr;
}

}  // namespace

// One pass over the source characters means that the ampersand of a reference just written is not
// escaped a second time, as it could be with replacements done one after another.
AnsiString HtmlEscaped(const AnsiString& text) {
  std::string out;
  for (char c : text.str()) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return AnsiString(out);
}

AnsiString WritePrivateTempFile(const AnsiString& text, const AnsiString& name) {
  std::error_code ec;
  // The error-code overload reports failure in ec instead of throwing, which lets /tmp stand in.
  std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
  if (ec) dir = "/tmp";
  // mkdtemp requires the template to end in six X characters and overwrites them in place, so
  // after the call folder holds the real path.
  std::string folder = (dir / "sartova-").string() + "XXXXXX";
  if (!::mkdtemp(folder.data()))  // 0700
    throw EInOutError("Cannot create a temporary folder in " + dir.string() + ": " + std::strerror(errno));
  // The file name can be the same on each call because the folder around it is new.
  const AnsiString path(folder + "/" + name.str());
  WriteTextFile(path, text);
  return path;
}

MeasureHelp LoadMeasureHelp(const AnsiString& name, const AnsiString& subFolder, const AnsiString& extraFolder) {
  MeasureHelp help;
  const AnsiString picture = FindDataFile(name + ".jpg", subFolder, extraFolder);
  if (!picture.IsEmpty()) {
    QImage image;
    // A file that does not decode as JPEG leaves the picture unset, just like a missing file, so
    // callers have one case to test.
    if (image.load(Q(picture), "JPG")) help.picture = QPixmap::fromImage(image);
  }
  const AnsiString note = FindDataFile(name + ".txt", subFolder, extraFolder);
  if (!note.IsEmpty() && IsExistingFile(note)) {
    QString text = Q(RemoveCarriageReturns(ReadTextFile(note)));
    // A single closing line break would make split add an empty last line: two lines, each ended
    // by a break, must give two entries, not three. An empty file still gives a note, with one
    // empty line.
    if (text.endsWith('\n')) text.chop(1);
    help.note = text.split('\n');
  }
  return help;
}

// ---- TMmtForm

namespace {
// Sizes in pixels; the entry form's layout below uses the margin and button sizes too.
constexpr int Margin = 8, ButtonHeight = 28, ButtonWidth = 80, TopHeight = 36;
}

TMmtForm::TMmtForm(QWidget* owner) : QDialog(owner) {
  setObjectName("MmtForm");
  setWindowTitle("Measurement Table");
  setModal(true);
  nameLabel_ = Make<QLabel>(this, "NameLabel", "TLabel");
  nameLabel_->setText("Measurement table for:");
  nameEdit_ = Make<QLineEdit>(this, "NameEdit", "TEdit");
  grid_ = Make<QTableWidget>(this, "Grid", "TStringGrid");
  grid_->setColumnCount(2);
  grid_->verticalHeader()->hide();
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  rightPanel_ = Make<QWidget>(this, "RightPanel", "TPanel");
  image_ = PictureBox(rightPanel_);
  memo_ = NoteMemo(rightPanel_);
  print_ = Button(this, "PrintButton", "Print");
  ok_ = Button(this, "OkButton", "OK");
  cancel_ = Button(this, "CancelButton", "Cancel");
  connect(print_, &QPushButton::clicked, this, [this] { Print(); });
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  // The new row number doubles as the index into help_; row -1 clears the preview.
  connect(grid_, &QTableWidget::currentCellChanged, this,
          [this](int row, int, int, int) { ShowHelp(row); });
  resize(525, 365);
  // Qt holds back the resize event of a hidden widget until it is shown, so the first placement is
  // made here directly.
  Layout();
  base_.Created();
}

// Places the children from the window size and pictureBox_, with the right panel at a width set by
// the picture. At 525 by 365 with a 200 by 200 box the panel takes 216 and starts at x 309, which
// leaves the grid 293 by 277.
void TMmtForm::Layout() {
  const int w = width(), h = height();
  const int panelWidth = pictureBox_.width() + 2 * Margin;
  const int panelLeft = w - panelWidth;
  nameLabel_->setGeometry(Margin, Margin + 4, 150, 20);
  nameEdit_->setGeometry(Margin + 154, Margin, std::max(40, panelLeft - Margin - 154 - Margin), 24);
  const int bottom = h - ButtonHeight - 2 * Margin;
  grid_->setGeometry(Margin, TopHeight + Margin, std::max(40, panelLeft - 2 * Margin), bottom - TopHeight - Margin);
  rightPanel_->setGeometry(panelLeft, Margin, panelWidth - Margin, bottom - Margin);
  image_->setGeometry(0, 0, pictureBox_.width(), pictureBox_.height());
  memo_->setGeometry(0, pictureBox_.height() + Margin, pictureBox_.width(),
                     std::max(20, rightPanel_->height() - pictureBox_.height() - Margin));
  const int top = h - ButtonHeight - Margin;
  cancel_->setGeometry(w - Margin - ButtonWidth, top, ButtonWidth, ButtonHeight);
  ok_->setGeometry(w - 2 * (Margin + ButtonWidth), top, ButtonWidth, ButtonHeight);
  print_->setGeometry(Margin, top, ButtonWidth, ButtonHeight);
  // The viewport leaves out the frame and a visible scroll bar, so two halves of it fit side by
  // side.
  const int half = std::max(20, grid_->viewport()->width() / 2);
  grid_->setColumnWidth(0, half);
  grid_->setColumnWidth(1, half);
}

void TMmtForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Layout();
}

bool TMmtForm::LoadTable(const AnsiString& file) {
  const bool whole = LoadTableFile(table_, file, &unread_);
  // A failed load counts as no table only if no unread lines were reported either. With such lines
  // the part that could be read is still shown.
  const bool noTable = !whole && unread_.empty();
  if (!unread_.empty())
    DialogIfc().ShowMessage(TableProblemsText(file, unread_) +
                                "\nThe lines left out are not shown; they are saved with the table as they are.",
                            Translated("Measurement Table"));
  notes_ = ReadTextFile(ReplaceExtension(file, "txt"));
  grid_->setHorizontalHeaderLabels({Q(Translated("Measurement")), Q(Translated("Value"))});
  nameEdit_->setText(Q(table_.tableName));
  // Grid rows, help_, shown_ and the table's arrays are matched by index, so the first three start
  // over together.
  grid_->setRowCount(0);
  help_.clear();
  shown_.clear();
  for (int i = 0; i < table_.Count(); ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    const QString value = DisplayValue(table_.values[k]);
    grid_->insertRow(i);
    grid_->setItem(i, 0, FixedItem(Q(table_.names[k])));
    grid_->setItem(i, 1, new QTableWidgetItem(value));
    shown_.push_back(value);
    help_.push_back(LoadMeasureHelp(table_.pictures[k], table_.setName, AnsiString()));
    if (const auto& picture = help_.back().picture) {
      // The maxima start at 200 and only grow: widths of 150 and 320 give 320, while 150 alone
      // leaves 200.
      maxPictureWidth_ = std::max(maxPictureWidth_, picture->width());
      maxPictureHeight_ = std::max(maxPictureHeight_, picture->height());
    }
  }
  Layout();
  return !noTable;
}

// Writes the edits into table_ before formatting it, so Table() shows them afterwards. If display
// and internal units are the same, a stored 36.1234 shows as 36.12: left alone it stays 36.1234,
// and typing 36.50 stores 36.5.
AnsiString TMmtForm::CollectTable() {
  table_.tableName = A(nameEdit_->text());
  for (int i = 0; i < table_.Count() && i < grid_->rowCount(); ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    const QTableWidgetItem* item = grid_->item(i, 1);
    const QString text = item ? item->text() : QString();
    // An untouched value keeps its full precision rather than the two decimals it shows.
    if (k < shown_.size() && text == shown_[k]) continue;
    std::string number = QStringToAnsi(text);
    // A decimal comma is read as a point, so 12,5 becomes 12.5.
    std::replace(number.begin(), number.end(), ',', '.');
    double value = 0;
    if (!TryStrToFloat(number, value)) continue;  // not a number: the value stays
    table_.values[k] = ToInternal(value);
    // Remembering the text just converted makes a second call skip this cell instead of converting
    // it again.
    shown_[k] = text;
  }
  return FormatTableRow(table_, &unread_);
}

AnsiString TMmtForm::PageText() const {
  // Names, labels and notes can hold markup characters, so they are escaped before they enter the
  // page; the numbers are formatted here and are not.
  const AnsiString person = HtmlEscaped(A(nameEdit_->text()));
  AnsiString page;
  page += "<html>\n";
  page += "<head>\n";
  page += "<title>" + person + "</title>\n";
  page += "<style type=\"text/css\">\n";
  page += "</style>\n";
  page += "</head>\n";
  page += "<body>\n";
  page += "<h1>" + HtmlEscaped(A(nameLabel_->text())) + " " + person + "</h1>";
  page += "<table>\n";
  page += "  <tr>\n";
  page += "    <th>Measure</th>\n";
  page += "    <th>Value</th>\n";
  page += "  </tr>\n";
  for (int i = 0; i < table_.Count(); ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    page += "  <tr>\n";
    page += "    <td>" + HtmlEscaped(table_.names[k]) + "</td>\n";
    page += "    <td>" + EntryNumberText(ToDisplay(table_.values[k])) + "</td>\n";
    page += "  </tr>\n";
  }
  page += "</table>\n";
  // The pre element keeps the line breaks of the notes, which ordinary HTML text would run
  // together.
  page += "<pre>" + HtmlEscaped(RemoveCarriageReturns(notes_)) + "</pre>\n";
  page += "</body>\n";
  return page;
}

void TMmtForm::Print() {
  DialogIfc().ShowMessage(
      "The Measurement Table will open in your web browser.  You can select the Print option from your web "
      "browser or Save as HTML.",
      "Measurement Table Print Info");
  const AnsiString page = PageText();
  // With a sink set, no temporary folder is made and no browser is started.
  if (pageSink) {
    pageSink(page);
    return;
  }
  try {
    const AnsiString path = WritePrivateTempFile(page, "MeasurementTable.html");
    // The browser is a separate process that may read the file after this call returns, so the
    // file must not be deleted here.
    QDesktopServices::openUrl(QUrl::fromLocalFile(Q(path)));
  } catch (const EInOutError& e) {
    // Print runs as a slot, and an exception must not travel on through Qt's event loop, so the
    // failure ends as a message.
    DialogIfc().ShowError(AnsiString(e.what()));
  }
}

void TMmtForm::ShowHelp(int index) { Show(HelpAt(help_, index), image_, memo_); }

void TMmtForm::showEvent(QShowEvent* event) {
  // grown_ stays set until done, so a further show event, such as after minimising, does not
  // enlarge the window again.
  if (!grown_) {
    // Pictures up to 320 by 260 against a box of 200 by 200 give a growth of 120 by 60, and a
    // window of 525 by 365 opens at 645 by 425.
    growth_ = QSize(std::max(0, maxPictureWidth_ - pictureBox_.width()),
                    std::max(0, maxPictureHeight_ - pictureBox_.height()));
    pictureBox_ = QSize(maxPictureWidth_, maxPictureHeight_);
    grown_ = true;
    resize(width() + growth_.width(), height() + growth_.height());
    // Needed besides the resize: with no growth the size stays the same and no resize event would
    // follow.
    Layout();
    nameEdit_->setFocus();
    // The focus goes to the name edit, not to a cell, so the first row's help is put up directly.
    ShowHelp(0);
  }
  QDialog::showEvent(event);
}

namespace {
// The first value of the grid's column 1 that is no number is refused: the cell takes the focus.
bool GridValuesAccepted(QTableWidget* grid) {
  for (int r = 0; r < grid->rowCount(); ++r) {
    const QTableWidgetItem* item = grid->item(r, 1);
    if (!item || AcceptNumberText(item->text())) continue;
    // Moving to the refused cell also brings up that row's help through the currentCellChanged
    // connection.
    grid->setCurrentCell(r, 1);
    grid->setFocus();
    return false;
  }
  return true;
}
}  // namespace

void TMmtForm::accept() {
  // The check sits in accept alone; Cancel goes to reject, so a half-typed value does not keep the
  // user in the form.
  if (GridValuesAccepted(grid_)) QDialog::accept();
}

// QDialog's accept and reject both end here, so the growth is taken back whichever way the form
// closes. Clearing grown_ lets the next showing compute it afresh from the smaller box.
void TMmtForm::done(int result) {
  if (grown_) {
    // The layout is kept without the pictures' growth.
    pictureBox_ -= growth_;
    resize(width() - growth_.width(), height() - growth_.height());
    growth_ = QSize(0, 0);
    grown_ = false;
  }
  QDialog::done(result);
}

// ---- TMeasurementForm

namespace {
// Half of it lies on either side of the picture inside the panel.
constexpr int PanelBorder = 4;
}

TMeasurementForm::TMeasurementForm(QWidget* owner) : QDialog(owner) {
  setObjectName("MeasurementForm");
  setModal(true);
  grid_ = Make<QTableWidget>(this, "Grid", "TStringGrid");
  grid_->setColumnCount(2);
  grid_->horizontalHeader()->hide();
  grid_->verticalHeader()->hide();
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  rightPanel_ = Make<QWidget>(this, "RightPanel", "TPanel");
  image_ = PictureBox(rightPanel_);
  memo_ = NoteMemo(rightPanel_);
  ok_ = Button(rightPanel_, "OkButton", "OK");
  ok_->setDefault(true);
  cancel_ = Button(rightPanel_, "CancelButton", "Cancel");
  measure_ = new QLabel(this);
  measure_->hide();
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) { ShowHelp(row); });
  resize(500, 325);
  Layout();
  base_.Created();
}

// At 500 by 325 with a panel of 200 the grid gets 300, the inner width is 196 and the memo starts
// at 204 with height 77. The buttons are 80 wide, with Cancel at x 118 and OK at x 30 within the
// panel.
void TMeasurementForm::Layout() {
  const int w = width(), h = height();
  const int left = std::max(40, w - panelWidth_);
  grid_->setGeometry(0, 0, left, h);
  rightPanel_->setGeometry(left, 0, panelWidth_, h);
  const int inner = panelWidth_ - PanelBorder;
  image_->setGeometry(PanelBorder / 2, PanelBorder / 2, inner, pictureHeight_);
  const int buttonsTop = h - ButtonHeight - Margin;
  const int memoTop = pictureHeight_ + PanelBorder;
  memo_->setGeometry(PanelBorder / 2, memoTop, inner, std::max(20, buttonsTop - Margin - memoTop));
  const int buttonWidth = std::min(ButtonWidth, (inner - Margin) / 2);
  cancel_->setGeometry(panelWidth_ - PanelBorder / 2 - buttonWidth, buttonsTop, buttonWidth, ButtonHeight);
  ok_->setGeometry(cancel_->x() - Margin - buttonWidth, buttonsTop, buttonWidth, ButtonHeight);
}

void TMeasurementForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Layout();
  // Has to follow Layout, which sets the grid's width. A width of 300 with a frame of 1 gives
  // columns of 149, together the 298 inside the frame.
  grid_->horizontalHeader()->setDefaultSectionSize(std::max(20, grid_->width() / 2 - grid_->frameWidth()));
}

// Keeps rows_, the grid and help_ at the same length and fills both cells at once; the setters and
// Refit use the items without a null test.
void TMeasurementForm::AddRow() {
  ++rows_;
  grid_->setRowCount(rows_);
  grid_->setItem(rows_ - 1, 0, FixedItem(QString()));
  grid_->setItem(rows_ - 1, 1, new QTableWidgetItem());
  help_.emplace_back();
}

// Acts on the row added last and does nothing before the first AddRow. The name's width affects
// the window's width, hence the refit.
void TMeasurementForm::SetRowName(const AnsiString& name) {
  if (rows_ == 0) return;
  grid_->item(rows_ - 1, 0)->setText(Q(name));
  Refit();
}

void TMeasurementForm::SetRowValue(const AnsiString& text) {
  if (rows_ == 0) return;
  grid_->item(rows_ - 1, 1)->setText(Q(text));
}

// pictureFolder is read at this moment, so it must be set before the rows are loaded.
void TMeasurementForm::LoadRowHelp(const AnsiString& helpName, const AnsiString& subFolder) {
  if (rows_ == 0) return;
  MeasureHelp& help = help_.back();
  help = LoadMeasureHelp(helpName, subFolder, pictureFolder);
  if (help.picture) {
    maxPictureWidth_ = std::max(maxPictureWidth_, help.picture->width());
    maxPictureHeight_ = std::max(maxPictureHeight_, help.picture->height());
  }
  Refit();
}

AnsiString TMeasurementForm::RowValue(int row) const {
  const QTableWidgetItem* item = grid_->item(row, 1);
  return item ? A(item->text()) : AnsiString();
}

// The window width is the panel plus twice the widest name plus 40, as the name column gets half
// of the grid: a widest name of 90 and pictures up to 200 give 204 + 180 + 40 = 424.
void TMeasurementForm::Refit() {
  int widest = 0;
  for (int r = 0; r < rows_; ++r) {
    measure_->setText(grid_->item(r, 0)->text());
    measure_->adjustSize();
    widest = std::max(widest, measure_->width());
  }
  panelWidth_ = maxPictureWidth_ + PanelBorder;
  // Only the difference from the last call is added to the height, so the repeated calls while
  // rows are filled do not pile up: a first picture 260 high adds 60 once.
  const int grow = maxPictureHeight_ - pictureHeight_;
  pictureHeight_ = maxPictureHeight_;
  resize(panelWidth_ + 2 * widest + 40, height() + grow);
  // The panel may have changed although the window size did not, and a hidden form gets its resize
  // event later, so the children are placed here.
  Layout();
}

void TMeasurementForm::accept() {
  if (GridValuesAccepted(grid_)) QDialog::accept();
}

void TMeasurementForm::ShowHelp(int row) { Show(HelpAt(help_, row), image_, memo_); }

void TMeasurementForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  grid_->setFocus();
  // Making the first value cell current shows its help through the signal. If a cell is already
  // current no signal comes, so the help is shown directly; with no rows it is cleared.
  if (rows_ > 0 && grid_->currentRow() < 0) grid_->setCurrentCell(0, 1);
  else ShowHelp(grid_->currentRow());
}

// ---- the dialog service's table editor

AnsiString DialogImp::EditMeasurementTable(const AnsiString& file) {
  // The form lives on the stack past the modal loop, so CollectTable can still read its widgets
  // after it has closed. An empty result stands for both Cancel and a file without a table;
  // nothing is written here.
  TMmtForm form(mainWindow);
  // A file that holds no table is not shown (saving the empty form would write over it).
  if (!form.LoadTable(file)) {
    DialogIfc().ShowError(file + " is no measurement table");
    return AnsiString();
  }
  if (ExecModal(form) != QDialog::Accepted) return AnsiString();
  return form.CollectTable();
}

bool RunMeasurementEntry(QWidget* owner, const AnsiString& caption, const AnsiString& folder,
                         std::vector<MeasurementFormRow>& rows) {
  TMeasurementForm form(owner);
  form.pictureFolder = folder;
  form.setWindowTitle(Q(caption));
  for (const MeasurementFormRow& row : rows) {
    form.AddRow();
    form.SetRowName(row.label);
    form.SetRowValue(row.valueText);
    form.LoadRowHelp(row.picture, row.tableName);
  }
  // After Cancel the caller's rows are left as they were.
  if (ExecModal(form) != QDialog::Accepted) return false;
  // The values are numbers (the form refused any other text), "," read as ".".
  for (std::size_t i = 0; i < rows.size(); ++i)
    rows[i].valueText = DecimalPointText(Q(form.RowValue(static_cast<int>(i))));
  return true;
}

bool ShellPictureForms::RunMeasurementForm(const AnsiString& caption, const AnsiString& folder,
                                           std::vector<MeasurementFormRow>& rows) {
  return RunMeasurementEntry(owner, caption, folder, rows);
}
