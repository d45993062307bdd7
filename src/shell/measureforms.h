// The measurement forms: the entry grid a running macro asks for (TMeasurementForm: a name and
// a value per row, with the selected measurement's picture and note) and the editor of a whole
// measurement table file (TMmtForm, "Measurement Table"), which also prints the table as an
// HTML page through the web browser.
//
// Pictures (".jpg") and notes (".txt") are found with FindDataFile; a missing or unreadable one
// leaves the preview empty. Values show in display units rounded half away from zero to two
// decimals, with "." whatever the locale.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "foundation/ansistring.h"
#include "foundation/mmt.h"
#include "shell/baseform.h"

struct MeasurementFormRow;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QWidget;

// The text with & < > " written as HTML character references.
AnsiString HtmlEscaped(const AnsiString& text);

// Writes the text as "NAME" in a new folder of the temporary folder that only this user can
// read, with an unguessable name; the file's path. Raises EInOutError when it cannot.
AnsiString WritePrivateTempFile(const AnsiString& text, const AnsiString& name);

// A picture and a note per measurement, shown beside a grid.
struct MeasureHelp {
  std::optional<QPixmap> picture;
  std::optional<QStringList> note;
};

// The picture (name + ".jpg") and note (name + ".txt") found in the sub-folder, extraFolder
// first; none for what is missing or unreadable.
MeasureHelp LoadMeasureHelp(const AnsiString& name, const AnsiString& subFolder,
                            const AnsiString& extraFolder);

class TMmtForm : public QDialog {
 public:
  explicit TMmtForm(QWidget* owner = nullptr);

  // Fills the form from the table file and its notes file (the path with the extension "txt").
  // Lines that cannot be read are named in a message and kept aside. False when the file holds
  // no table (no header line).
  bool LoadTable(const AnsiString& file);
  // The table text after the user's edits; the record takes the person's name and the values.
  // A value that still shows as loaded keeps the measurement's value in full. The lines that
  // could not be read stand among the rows as they were written.
  AnsiString CollectTable();
  // The "Print" button: the message, then the page to the browser (or to pageSink).
  void Print();
  // The page of the table record and the notes.
  AnsiString PageText() const;
  // When set, Print hands the page here instead of opening it in the browser.
  std::function<void(const AnsiString& page)> pageSink;

  const MmtData& Table() const { return table_; }
  const AnsiString& Notes() const { return notes_; }
  QTableWidget* Grid() const { return grid_; }
  QLineEdit* NameEdit() const { return nameEdit_; }
  QLabel* Image() const { return image_; }
  QPlainTextEdit* Memo() const { return memo_; }
  // Shows the picture and note of measurement index (none: cleared).
  void ShowHelp(int index);
  // The growth applied while the form is shown.
  QSize Growth() const { return growth_; }

  // OK: a value that is no number is refused and the form stays open on its cell.
  void accept() override;
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Layout();

  QLabel* nameLabel_ = nullptr;
  QLineEdit* nameEdit_ = nullptr;
  QTableWidget* grid_ = nullptr;
  QWidget* rightPanel_ = nullptr;
  QLabel* image_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
  QPushButton *print_ = nullptr, *ok_ = nullptr, *cancel_ = nullptr;
  std::vector<MeasureHelp> help_;
  std::vector<QString> shown_;  // the value texts as loaded
  int maxPictureWidth_ = 200, maxPictureHeight_ = 200;
  QSize pictureBox_{200, 200};
  QSize growth_{0, 0};
  bool grown_ = false;
  MmtData table_;
  std::vector<MmtProblem> unread_;  // lines of the file that could not be read, kept as written
  AnsiString notes_;
  TBaseForm base_{this};
};

class TMeasurementForm : public QDialog {
 public:
  explicit TMeasurementForm(QWidget* owner = nullptr);

  void AddRow();
  void SetRowName(const AnsiString& name);
  void SetRowValue(const AnsiString& text);
  void LoadRowHelp(const AnsiString& helpName, const AnsiString& subFolder);
  // The folder searched first for pictures and notes.
  AnsiString pictureFolder;

  int RowCount() const { return rows_; }
  AnsiString RowValue(int row) const;
  QTableWidget* Grid() const { return grid_; }
  QLabel* Image() const { return image_; }
  QPlainTextEdit* Memo() const { return memo_; }
  QWidget* RightPanel() const { return rightPanel_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }
  // Shows row r's picture and note (none: cleared).
  void ShowHelp(int row);
  // OK: a value that is no number is refused and the form stays open on its cell.
  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Refit();
  void Layout();

  QTableWidget* grid_ = nullptr;
  QWidget* rightPanel_ = nullptr;
  QLabel* image_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
  QLabel* measure_ = nullptr;  // hidden, measures the names
  QPushButton *ok_ = nullptr, *cancel_ = nullptr;
  std::vector<MeasureHelp> help_;
  int rows_ = 0;
  int maxPictureWidth_ = 200, maxPictureHeight_ = 200;
  int panelWidth_ = 200, pictureHeight_ = 200;
  TBaseForm base_{this};
};

// The macro's measurement request on the form: the picture folder and caption, a row per
// measurement (its value text, its picture and note from the row's table sub-folder), shown
// modally. True after OK, with each row's text as entered.
bool RunMeasurementEntry(QWidget* owner, const AnsiString& caption, const AnsiString& folder,
                         std::vector<MeasurementFormRow>& rows);
