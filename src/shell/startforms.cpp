/*
 * Runs the start form, the tip of the day and the about box, each as a modal dialog on the stack.
 * The start and tip forms load their checks from TheSystem when built and write them back when
 * closing; both work on the same TipOfTheDay flag, but only the start form also stores it with
 * SetConfigNumber. Without TheSystem they still open and keep nothing. Tips go from the file
 * through EligibleTips into a TipWalk, which the two tip buttons step through. The about box fills
 * its labels from SART_VERSION and the compile date.
 */
#include "shell/startforms.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "core/folders.h"
#include "foundation/datafolders.h"
#include "foundation/files.h"
#include "model/systemabs.h"
#include "shell/dialogimp.h"
#include "shell/placedcontrol.h"

#ifndef SART_VERSION
// Used when the build defines no version; it has a dot, so SplitVersion gives "0" and "Build 0".
#define SART_VERSION "0.0"
#endif

namespace {

// The text without the characters below 33 at both ends.
std::string Trimmed(const std::string& text) {
  // [b, e) is the part kept; for a text of blanks alone the two meet and the result is empty. The
  // casts matter where char is signed: bytes above 127 would be negative and be cut as blanks.
  std::size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  return text.substr(b, e - b);
}

// A whole number, with an optional sign; false for anything else or one out of range.
bool WholeNumber(const std::string& text, int& value) {
  if (text.empty()) return false;
  std::size_t i = text[0] == '+' || text[0] == '-' ? 1 : 0;
  // A sign alone is no number.
  if (i == text.size()) return false;
  // strtoll skips leading blanks and stops quietly at the first other character, so the digits are
  // checked beforehand.
  for (std::size_t k = i; k < text.size(); ++k)
    if (text[k] < '0' || text[k] > '9') return false;
  // strtoll sets errno on overflow but does not clear it on success.
  errno = 0;
  const long long n = std::strtoll(text.c_str(), nullptr, 10);
  // ERANGE catches what long long cannot hold, the bounds what int cannot: "3000000000" converts
  // but is refused. value is unchanged on each false return.
  if (errno == ERANGE || n < INT_MIN || n > INT_MAX) return false;
  value = static_cast<int>(n);
  return true;
}

// The position here is the number kept as StartFormOption, so a new order would change the meaning
// of stored settings; "Exit" must stay at 5, which is tested for by number.
const char* const kStartActions[6] = {
    "Use a pre-designed garment (macro)", "Open a blank drawing area", "Open a saved pattern",
    "View \"What's New in Version 7.5\"", "View the \"Quick Start Manual\"", "Exit"};

const char kWebPage[] = "https://sartova.example/";

// The program's picture: a tape-measure blue square with the initial.
QPixmap ProgramPicture() {
  QPixmap picture(48, 48);
  // A new pixmap has undefined pixels, and the rounded square leaves the corners undrawn.
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x2a, 0x5d, 0xa8));
  painter.drawRoundedRect(QRectF(2, 2, 44, 44), 8, 8);
  QFont font = painter.font();
  font.setPixelSize(30);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, 0, 48, 48), Qt::AlignCenter, "S");
  return picture;
}

}  // namespace

AnsiString VersionFolder() { return VersionDataFolder(); }

AnsiString VersionFolderFile(const AnsiString& file) { return JoinFolder(VersionFolder(), file); }

// ---- tips

std::vector<std::string> EligibleTips(const std::string& raw) {
  // Only a CR directly before an LF is dropped; a lone CR stays in the text.
  std::string text;
  text.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i)
    if (!(raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')) text += raw[i];
  std::vector<std::string> tips;
  const std::string separator = TipSeparator;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = text.find(separator, from);
    // A tip counts only if a separator follows it. A blank line between two separators is not an
    // empty piece: it holds an LF, has no ">" and is merely skipped.
    if (at == std::string::npos || at == from) break;  // the end, or an empty piece
    const std::string piece = text.substr(from, at - from);
    from = at + separator.size();
    const std::size_t mark = piece.find('>');
    int level = 0;
    // In "1>A", separator, "3>B", separator, "2>C", separator, each on its own line, the later
    // pieces begin with the LF after the separator, so their level reads as LF and "3" until
    // trimmed. The result is tips A and C.
    if (mark == std::string::npos || !WholeNumber(Trimmed(piece.substr(0, mark)), level)) continue;
    // Only the first ">" ends the level, so a tip may contain more of them. The LF before the next
    // separator stays in the tip.
    if (level <= 2) tips.push_back(piece.substr(mark + 1));
  }
  return tips;
}

// After a call number_ is one past the tip returned. The reference points into the walk's own list
// and lasts only as long as that list is unchanged.
const std::string& TipWalk::Next() {
  static const std::string none;
  if (tips_.empty()) return none;
  // The step past the last tip is wrapped here, on the following call, so number_ may rest at size
  // + 1.
  if (number_ < 1 || number_ > static_cast<int>(tips_.size())) number_ = 1;
  const std::string& tip = tips_[static_cast<std::size_t>(number_ - 1)];
  ++number_;
  return tip;
}

const std::string& TipWalk::Previous() {
  // Two back, as number_ is already one past the tip shown. With three tips and tip 2 shown, 3
  // becomes 1 and Next gives tip 1; with tip 1 shown, 2 becomes 0, is set to 3 and Next gives tip
  // 3.
  number_ -= 2;
  if (number_ <= 0) number_ = static_cast<int>(tips_.size());
  return Next();
}

TDailyTipForm::TDailyTipForm(QWidget* owner, const AnsiString& tipFile) : QDialog(owner) {
  setObjectName("DailyTipForm");
  SetVclClass(this, "TDailyTipForm");
  setModal(true);
  setWindowTitle("Tips and Hints");
  auto* heading = PlacedControl<QLabel>(this, "HeadingLabel", "TLabel", 16, 12, 300, 22);
  heading->setText("Did you know...");
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  memo_ = PlacedControl<QPlainTextEdit>(this, "TipMemo", "TMemo", 16, 40, 408, 160);
  memo_->setReadOnly(true);
  memo_->setPlainText(NoTipText);
  dontShow_ = PlacedControl<QCheckBox>(this, "DontShowCheck", "TCheckBox", 16, 212, 220, 24);
  dontShow_->setText("Do not show Tip of the day");
  previous_ = PlacedControl<QPushButton>(this, "PreviousTip", "TButton", 16, 244, 120, 28);
  previous_->setText("< Previous Tip");
  next_ = PlacedControl<QPushButton>(this, "NextTip", "TButton", 144, 244, 120, 28);
  next_->setText("Next Tip >");
  close_ = PlacedControl<QPushButton>(this, "CloseButton", "TButton", 336, 244, 88, 28);
  close_->setText("Close");
  close_->setDefault(true);
  resize(440, 286);
  connect(previous_, &QPushButton::clicked, this, [this] { PreviousTipClick(); });
  connect(next_, &QPushButton::clicked, this, [this] { NextTipClick(); });
  connect(close_, &QPushButton::clicked, this, [this] { CloseButtonClick(); });

  // The check shows the flag the form would keep.
  dontShow_->setChecked(TheSystem && !TheSystem->TipOfTheDay);
  // Without the file walk_ stays empty, and the memo keeps the text set above.
  if (IsExistingFile(tipFile)) walk_ = TipWalk(EligibleTips(ReadTextFile(tipFile).str()));
  if (walk_.Empty()) {
    previous_->setEnabled(false);
    next_->setEnabled(false);
  } else {
    // Shows the first tip and leaves the walk at number 2.
    NextTipClick();
  }
  base_.Created();
}

void TDailyTipForm::Show(const std::string& tip) { memo_->setPlainText(AnsiToQString(tip)); }

void TDailyTipForm::NextTipClick() {
  if (!walk_.Empty()) Show(walk_.Next());
}

void TDailyTipForm::PreviousTipClick() {
  if (!walk_.Empty()) Show(walk_.Previous());
}

void TDailyTipForm::CloseButtonClick() {
  // Only the Close button comes this way; Esc ends in QDialog::reject and leaves the flag as it
  // was.
  if (TheSystem) TheSystem->TipOfTheDay = !dontShow_->isChecked();
  accept();
}

void DialogImp::ShowDailyTip(bool) {
  TDailyTipForm form(mainWindow);
  ExecModal(form);
}

// ---- start form

TStartForm::TStartForm(QWidget* owner) : QDialog(owner) {
  setObjectName("StartForm");
  SetVclClass(this, "TStartForm");
  setModal(true);
  setWindowTitle("Welcome to Sartova!");
  select_ = PlacedControl<QGroupBox>(this, "Select", "TRadioGroup", 16, 12, 360, 200);
  select_->setTitle("What would you like to do?");
  for (int i = 0; i < 6; ++i) {
    // Sharing select_ as parent makes the buttons exclusive among themselves.
    items_[i] = new QRadioButton(kStartActions[i], select_);
    items_[i]->setGeometry(12, 26 + i * 28, 340, 24);
  }
  default_ = PlacedControl<QCheckBox>(this, "DefaultCheck", "TCheckBox", 16, 220, 280, 24);
  default_->setText("Do above by default on start");
  tip_ = PlacedControl<QCheckBox>(this, "TipCheck", "TCheckBox", 16, 246, 280, 24);
  tip_->setText("Display Tip of the Day");
  ok_ = PlacedControl<QPushButton>(this, "OkButton", "TButton", 288, 272, 88, 28);
  ok_->setText("OK");
  ok_->setDefault(true);
  resize(392, 312);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

  if (TheSystem) {
    default_->setChecked(!TheSystem->ShowStartForm);
    // A stored "Exit" never appears as the default action, whatever the show flag says.
    if (TheSystem->StartFormOption == 5) default_->setChecked(false);
    const int option = TheSystem->StartFormOption;
    // A stored option outside 0 to 5 checks nothing; SelectedIndex is then -1 and done keeps the
    // stored value.
    if (option >= 0 && option < 6) items_[option]->setChecked(true);
    tip_->setChecked(TheSystem->TipOfTheDay);
  }
  base_.Created();
}

int TStartForm::SelectedIndex() const {
  for (int i = 0; i < 6; ++i)
    if (items_[i]->isChecked()) return i;
  return -1;
}

void TStartForm::done(int result) {
  if (TheSystem) {
    // QDialog's accept and reject both end in done, so Esc stores the settings just as OK does.
    // The check is the inverse of the flag.
    TheSystem->ShowStartForm = !default_->isChecked();
    // No action chosen keeps the one set before.
    if (SelectedIndex() >= 0) TheSystem->StartFormOption = SelectedIndex();
    TheSystem->TipOfTheDay = tip_->isChecked();
    TheSystem->SetConfigNumber("ShowStartForm", TheSystem->ShowStartForm ? 1 : 0);
    TheSystem->SetConfigNumber("StartFormOption", TheSystem->StartFormOption);
    TheSystem->SetConfigNumber("TipOfTheDay", TheSystem->TipOfTheDay ? 1 : 0);
  }
  QDialog::done(result);
}

void RunStartForm(QWidget* owner) {
  TStartForm form(owner);
  ExecModal(form);
}

bool RunStartFormAtStart(QWidget* owner) {
  // TheSystem is tested first, as the two settings are read through it.
  if (!TheSystem || !(TheSystem->ShowStartForm || TheSystem->StartFormOption == 5)) return false;
  RunStartForm(owner);
  return true;
}

// ---- about box

std::string CreatedText(const std::string& buildDate) {
  std::string out = "Created";
  std::size_t i = 0;
  while (i < buildDate.size()) {
    while (i < buildDate.size() && buildDate[i] == ' ') ++i;
    const std::size_t b = i;
    while (i < buildDate.size() && buildDate[i] != ' ') ++i;
    // Trailing blanks leave an empty word, which must not add a blank. __DATE__ pads a one-digit
    // day, so "May  4" with two blanks comes out as "May 4".
    if (i > b) {
      out += ' ';
      out.append(buildDate, b, i - b);
    }
  }
  return out;
}

bool SplitVersion(const std::string& version, std::string& label, std::string& build) {
  // Only the first dot splits: "7.5.12" gives "7" and "Build 5.12". Without a dot both outputs
  // stay untouched.
  const std::size_t dot = version.find('.');
  if (dot == std::string::npos) return false;
  label = version.substr(0, dot);
  build = "Build " + version.substr(dot + 1);
  return true;
}

void TClickLabel::mousePressEvent(QMouseEvent* event) {
  // Acts on the press, not the release. Calling an empty std::function would throw, hence the
  // test.
  if (onClick) onClick();
  event->accept();
}

std::function<void(const QUrl&)>& TABOUT::UrlOpener() {
  // One opener serves every about box; the caller gets a reference, so assigning to it replaces
  // the opener for the rest of the run.
  static std::function<void(const QUrl&)> opener = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  return opener;
}

TABOUT::TABOUT(QWidget* owner) : QDialog(owner) {
  setObjectName("ABOUT");
  SetVclClass(this, "TABOUT");
  setModal(true);
  setWindowTitle("About Sartova");
  icon_ = PlacedControl<TClickLabel>(this, "ProgramIcon", "TImage", 16, 16, 48, 48);
  icon_->setPixmap(ProgramPicture());
  icon_->setCursor(Qt::PointingHandCursor);
  title_ = PlacedControl<QLabel>(this, "SartovaLabel", "TLabel", 80, 16, 300, 28);
  title_->setText("Sartova");
  QFont big = title_->font();
  big.setPointSize(big.pointSize() + 4);
  big.setBold(true);
  title_->setFont(big);
  auto* versionCaption = PlacedControl<QLabel>(this, "VersionCaption", "TLabel", 80, 50, 60, 20);
  versionCaption->setText("Version");
  version_ = PlacedControl<QLabel>(this, "VersionLabel", "TLabel", 144, 50, 60, 20);
  // This and "Build" below remain when the version text has no dot.
  version_->setText("7");
  build_ = PlacedControl<QLabel>(this, "BuildLabel", "TLabel", 208, 50, 160, 20);
  build_->setText("Build");
  date_ = PlacedControl<QLabel>(this, "DateLabel", "TLabel", 80, 74, 300, 20);
  year_ = PlacedControl<QLabel>(this, "YearLabel", "TLabel", 80, 98, 300, 20);
  auto* credit = PlacedControl<QLabel>(this, "CreditLabel", "TLabel", 80, 122, 300, 20);
  credit->setText("Pattern drafting for sewing");
  web_ = PlacedControl<TClickLabel>(this, "WebLabel", "TLabel", 80, 146, 300, 20);
  web_->setText(kWebPage);
  web_->setCursor(Qt::PointingHandCursor);
  ok_ = PlacedControl<QPushButton>(this, "OkButton", "TButton", 292, 180, 88, 28);
  ok_->setText("OK");
  ok_->setDefault(true);
  resize(396, 220);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  icon_->onClick = [this] { OpenWebPage(); };
  web_->onClick = [this] { OpenWebPage(); };

  // The date on which this source was compiled, which need not be that of the last link.
  const std::string buildDate = __DATE__;
  date_->setText(AnsiToQString(CreatedText(buildDate)));
  // The year is the last four characters; a shorter text would be taken whole.
  year_->setText(AnsiToQString("Copyright " + buildDate.substr(buildDate.size() >= 4 ? buildDate.size() - 4 : 0)));
  std::string label, build;
  if (SplitVersion(SART_VERSION, label, build)) {
    version_->setText(AnsiToQString(label));
    build_->setText(AnsiToQString(build));
  }
  base_.Created();
}

void TABOUT::OpenWebPage() {
  // An opener set to empty makes the click do nothing.
  if (UrlOpener()) UrlOpener()(QUrl(QString::fromLatin1(kWebPage)));
}

void DialogImp::ShowAbout(const AnsiString& text) {
  TABOUT form(mainWindow);
  // Replaces the title the constructor set; its larger bold font stays.
  form.SartovaLabel()->setText(AnsiToQString(text.str()));
  ExecModal(form);
}
