// The forms of the editor's start and Help menu: the start form (what to do at start-up), the
// tip of the day (tips from "TOTD.txt" in the version folder) and the about box; and the
// version folder helpers. The main window's start-up calls RunStartForm and the dialog
// service's ShowDailyTip; the Help menu calls ShowDailyTip and ShowAbout.
#pragma once

#include <QDialog>
#include <QLabel>
#include <functional>
#include <string>
#include <vector>

#include "foundation/ansistring.h"
#include "shell/baseform.h"

class QCheckBox;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QUrl;

// The version data folder ("Sartova 7_5" beside the program's folder unless the run names
// another), full path.
AnsiString VersionFolder();
// That folder joined with the file name.
AnsiString VersionFolderFile(const AnsiString& file);

// ---- tips

inline constexpr char TipFileName[] = "TOTD.txt";
inline constexpr char TipSeparator[] = "----------";
inline constexpr char NoTipText[] = "No tip today";

// The tip text of each eligible record (level at most 2), in file order. The text (CRLF read as
// LF) is cut at each separator; the piece before each one is a record "LEVEL>TIP"; the text
// after the last separator is none, and an empty piece ends the records. A record whose level
// is not a whole number is skipped.
std::vector<std::string> EligibleTips(const std::string& text);

// Which tip comes next: 1-based among the eligible tips, going round at both ends.
class TipWalk {
 public:
  explicit TipWalk(std::vector<std::string> tips) : tips_(std::move(tips)) {}
  bool Empty() const { return tips_.empty(); }
  // The tip of the current number; the number grows by one (after the last: the first).
  const std::string& Next();
  // The number goes down by two, then Next (before the first: the last).
  const std::string& Previous();
  int Number() const { return number_; }

 private:
  std::vector<std::string> tips_;
  int number_ = 1;
};

class TDailyTipForm : public QDialog {
 public:
  // The tips of that file (by default the version folder's "TOTD.txt"). Without the file or an
  // eligible tip the memo says "No tip today" and both tip buttons are disabled.
  explicit TDailyTipForm(QWidget* owner, const AnsiString& tipFile = VersionFolderFile(TipFileName));

  void NextTipClick();
  void PreviousTipClick();
  // The core's tip flag := not "Do not show Tip of the day"; closes with OK.
  void CloseButtonClick();

  QPlainTextEdit* TipMemo() const { return memo_; }
  QPushButton* PreviousTip() const { return previous_; }
  QPushButton* NextTip() const { return next_; }
  QPushButton* CloseButton() const { return close_; }
  QCheckBox* DontShowCheck() const { return dontShow_; }

 private:
  void Show(const std::string& tip);

  TBaseForm base_{this};
  TipWalk walk_{{}};
  QPlainTextEdit* memo_ = nullptr;
  QPushButton* previous_ = nullptr;
  QPushButton* next_ = nullptr;
  QPushButton* close_ = nullptr;
  QCheckBox* dontShow_ = nullptr;
};

// ---- start form

class TStartForm : public QDialog {
 public:
  // Shows the core's start settings.
  explicit TStartForm(QWidget* owner);

  QGroupBox* Select() const { return select_; }
  QRadioButton* SelectItem(int i) const { return items_[i]; }
  QCheckBox* DefaultCheck() const { return default_; }
  QCheckBox* TipCheck() const { return tip_; }
  QPushButton* OkButton() const { return ok_; }
  // The chosen start action, -1 when none is.
  int SelectedIndex() const;

  // Closing, by OK or otherwise, takes the three settings into the core and the settings.
  void done(int result) override;

 private:
  TBaseForm base_{this};
  QGroupBox* select_ = nullptr;
  QRadioButton* items_[6] = {};
  QCheckBox* default_ = nullptr;
  QCheckBox* tip_ = nullptr;
  QPushButton* ok_ = nullptr;
};

// The start form shown modally and freed.
void RunStartForm(QWidget* owner);
// The main window's start-up: the start form when the core's show flag is on or the start
// action is Exit (5); true when it was shown.
bool RunStartFormAtStart(QWidget* owner);

// ---- about box

// "Created " and the date as month, day and year with single blanks ("Dec 4 2026"); the date
// text is in the compiler's form "Mmm dd yyyy".
std::string CreatedText(const std::string& buildDate);
// The version label (before the first ".") and the build label ("Build " and the rest) of a
// version text; false when the text has no ".".
bool SplitVersion(const std::string& version, std::string& label, std::string& build);

// A label that reports a click (the program icon and the web-site label).
class TClickLabel : public QLabel {
 public:
  explicit TClickLabel(QWidget* parent) : QLabel(parent) {}
  std::function<void()> onClick;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

class TABOUT : public QDialog {
 public:
  explicit TABOUT(QWidget* owner);

  // Opens the maker's web page (the program icon and the web-site label).
  void OpenWebPage();
  // How a page is opened; by default the desktop's browser.
  static std::function<void(const QUrl&)>& UrlOpener();

  QLabel* SartovaLabel() const { return title_; }
  QLabel* DateLabel() const { return date_; }
  QLabel* YearLabel() const { return year_; }
  QLabel* VersionLabel() const { return version_; }
  QLabel* BuildLabel() const { return build_; }
  TClickLabel* ProgramIcon() const { return icon_; }
  TClickLabel* WebLabel() const { return web_; }
  QPushButton* OkButton() const { return ok_; }

 private:
  TBaseForm base_{this};
  QLabel* title_ = nullptr;
  QLabel* date_ = nullptr;
  QLabel* year_ = nullptr;
  QLabel* version_ = nullptr;
  QLabel* build_ = nullptr;
  TClickLabel* icon_ = nullptr;
  TClickLabel* web_ = nullptr;
  QPushButton* ok_ = nullptr;
};
