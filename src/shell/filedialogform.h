// The editor's own file browser (TFileDialogForm), for opening and saving every kind of file of
// a folder record (PatDirType): tabs for the shared and the personal folders of the kind, a list
// of the current folder (folders first, then the files of the selected type), a back stack, an
// explorer tree, and a preview of the clicked file or folder: the picture "<base>.jpg" fitted
// into 250 x 250, the note "<base>.txt" and buttons for "<base>.pdf" and "<base>.html" (".htm"),
// each from the kind's default base when the file has none. Saving writes the note beside the
// saved file and copies a chosen picture there. In open mode a slide show cycles through
// "<base>.jpg", "<base>2.jpg", "<base>3.jpg", ... every five seconds.
//
// Paths use "/"; folders behind the tabs keep their trailing "/".
#pragma once

#include <QDialog>
#include <QRect>
#include <deque>
#include <vector>

#include "foundation/ansistring.h"
#include "shell/baseform.h"

class PatDirType;
class QCheckBox;
class QComboBox;
class QCompleter;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QStringListModel;
class QTabBar;
class QTimer;
class QTreeView;
class QTreeWidget;

class TFileDialogForm : public QDialog {
 public:
  // One entry of the listed folder.
  struct Entry {
    AnsiString name;  // the caption
    AnsiString path;  // full path
    AnsiString date;  // "%Y/%m/%d  %H:%M"
    AnsiString size;  // empty for 0 and for folders
    bool folder = false;
    int icon = -1;  // index of the icon list, -1 for none
  };
  static constexpr int PictureBox = 250;
  static constexpr int SlideInterval = 5000;

  // The record is not owned and must outlive the form. noteText, when not empty, is shown
  // instead of any file's note; fileName is the proposed name (save mode).
  TFileDialogForm(QWidget* owner, const AnsiString& noteText, const AnsiString& fileName, PatDirType& folder,
                  bool openMode);
  ~TFileDialogForm() override;

  // The icon of a file by its extension (with the dot; compared upper-cased): ".BAK" 0, ".DXF"
  // 1, ".GRD" 2, ".KEY" 3, ".HPGL" 4, ".MIF" 5, ".LIB" 6, ".MMT" 7, ".MTB" 8, ".PAT" 9, ".MAC"
  // 10; -1 for any other. Folders have 11.
  static int IconIndex(const AnsiString& extension);
  static constexpr int FolderIcon = 11;
  // Where a picture of that size lies in the 250 x 250 box (scaled to its larger side, centred).
  static QRect FitInBox(int width, int height);
  // Folders before files; each group by upper-cased full path, ascending.
  static bool EntryBefore(const Entry& a, const Entry& b);

  // The first display (called by the first show; again it does nothing): the explorer check,
  // the selected tab's folder, then the proposed name's folder and preview or the record's
  // current folder.
  void FormShow();
  // Without a proposed name: the record's remembered folder, under the tab that shows it.
  void EnterRememberedFolder();
  // Enters a folder: false (nothing done) for empty text or the current folder.
  bool EnterFolder(const AnsiString& folder);
  void BackClick();
  void UpClick();
  void TabChange(int index);
  void TypeChange(int index);
  // Lists the current folder with the selected type and the table-name filter.
  void FillList();
  // The suggestions of the name box; Save's state.
  void RefreshSuggestions();
  // A name chosen from the suggestions: the list item with that caption is selected.
  void SuggestionChosen(const QString& name);
  // The preview of a base path (without extension) with a kind's default base; true when the
  // picture came from the base.
  bool ShowPreview(const AnsiString& base, const AnsiString& defaultBase);
  void ShowFolderPreview(const AnsiString& folder);
  // A click on list entry row (an index of Entries()); a double click.
  void ListClick(int row);
  void ListDoubleClick(int row);
  // The buttons; true when the form is to close with OK (the buttons then accept it). Open takes
  // the name box's text as a typed path when it is not the name of the selected entry.
  bool OpenClick();
  bool SaveClick();
  // The extension (with its dot, any case) names one of the record's kinds.
  bool KnownExtension(const AnsiString& extension);
  // A path typed in the location box or the name box: "~/" stands for the home folder, and a
  // path without a leading "/" lies in the current folder. A folder is entered (false). A file,
  // its name maybe without the selected type's extension, becomes the result in open mode
  // (true: the form closes with OK); in save mode its folder is entered and its name goes to
  // the name box (false). Anything else is reported and changes nothing (false).
  bool OpenTypedPath(const QString& text);
  // The slide show's tick.
  void SlideTick();
  // Asks a name ("Directory Name", "Name" preset "New Directory") and makes the folder.
  void NewDirectoryClick();
  // A picture chosen for saving: copied beside the saved file, shown now.
  void ChoosePicture(const AnsiString& file);
  // The closing steps: the record's table-name filter emptied, the core's show-file-path and
  // file display settings taken from the form.
  void FormClose();
  // The list style: 0 large icons, 1 small icons, 2 list, 3 details.
  void SetViewStyle(int style);

  const AnsiString& ResultPath() const { return result_; }
  // Save asked whether to replace the file of the result (a drawing's save naming an existing
  // file that is not the drawing's own) and the user said yes.
  bool ReplaceConfirmed() const { return replaceConfirmed_; }
  const AnsiString& CurrentFolder() const { return current_; }
  const std::deque<AnsiString>& BackStack() const { return back_; }
  const std::vector<Entry>& Entries() const { return entries_; }
  // The selected entry, -1 for none.
  int SelectedRow() const;
  const AnsiString& PictureFile() const { return pictureFile_; }
  const AnsiString& SlideBase() const { return slideBase_; }
  int SlideCounter() const { return slideCounter_; }
  const AnsiString& PdfPath() const { return pdfPath_; }
  const AnsiString& HtmlPath() const { return htmlPath_; }
  // The file or "" the picture box shows.
  const AnsiString& ShownPicture() const { return shownPicture_; }
  // Suggestions of the name box, in list order.
  QStringList Suggestions() const;

  QTabBar* Tabs() const { return tabs_; }
  QListWidget* FileList() const { return list_; }
  QTreeWidget* FileDetails() const { return details_; }
  QLineEdit* PathBox() const { return pathBox_; }
  QLineEdit* NameBox() const { return nameBox_; }
  QComboBox* TypeList() const { return typeList_; }
  QLabel* TypeLabel() const { return typeLabel_; }
  QComboBox* ViewCombo() const { return viewCombo_; }
  QCheckBox* ExplorerCheck() const { return explorerCheck_; }
  QTreeView* ExplorerTree() const { return tree_; }
  QPlainTextEdit* NoteMemo() const { return note_; }
  QLabel* Picture() const { return picture_; }
  QPushButton* BackButton() const { return back_button_; }
  QPushButton* UpButton() const { return up_; }
  QPushButton* NewDirectory() const { return newDirectory_; }
  QPushButton* OpenButton() const { return open_; }
  QPushButton* SaveButton() const { return save_; }
  QPushButton* CancelButton() const { return cancel_; }
  QPushButton* ViewPdf() const { return viewPdf_; }
  QPushButton* ViewHtml() const { return viewHtml_; }
  QTimer* SlideTimer() const { return slideTimer_; }

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The location box shows the current folder's last component.
  void ShowLocation();
  void BuildControls();
  void BuildTabs();
  // The folder behind a tab caption.
  AnsiString TabFolder(int index) const;
  // Loads a picture into the box (fitted); false when it does not load. Clear empties it.
  bool LoadPicture(const AnsiString& file);
  void ClearPicture();
  void ShowExplorer(bool on);
  void SyncTree();
  void SelectRow(int row);
  void PictureClick();
  void RevealClick();
  PatDirType& Record() { return *record_; }
  int SelectedType() const;

  TBaseForm base_{this};
  PatDirType* record_;
  bool openMode_;
  AnsiString noteText_;
  AnsiString fileName_;
  // Tabs: the caption texts and the folders behind them.
  AnsiString collectionsText_, sharedText_, loginName_;
  AnsiString sharedDesigners_, sharedFolder_, personalFolder_, personalDesigners_;
  std::vector<AnsiString> tabFolders_;
  AnsiString current_;
  std::deque<AnsiString> back_;
  AnsiString result_;
  AnsiString pictureFile_, pdfPath_, htmlPath_, shownPicture_;
  AnsiString slideBase_;
  int slideCounter_ = 1;
  int viewStyle_ = 0;
  bool shown_ = false;
  bool closed_ = false;
  bool replaceConfirmed_ = false;
  std::vector<Entry> entries_;

  QTabBar* tabs_ = nullptr;
  QListWidget* list_ = nullptr;
  QTreeWidget* details_ = nullptr;
  QLineEdit* pathBox_ = nullptr;
  QLineEdit* nameBox_ = nullptr;
  QCompleter* completer_ = nullptr;
  QStringListModel* suggestions_ = nullptr;
  QComboBox* typeList_ = nullptr;
  QLabel* typeLabel_ = nullptr;
  QComboBox* viewCombo_ = nullptr;
  QCheckBox* explorerCheck_ = nullptr;
  QSplitter* splitter_ = nullptr;
  QTreeView* tree_ = nullptr;
  QFileSystemModel* treeModel_ = nullptr;
  QPlainTextEdit* note_ = nullptr;
  QWidget* pictureFrame_ = nullptr;
  QLabel* picture_ = nullptr;
  QPushButton* back_button_ = nullptr;
  QPushButton* up_ = nullptr;
  QPushButton* newDirectory_ = nullptr;
  QPushButton* reveal_ = nullptr;
  QPushButton* open_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* viewPdf_ = nullptr;
  QPushButton* viewHtml_ = nullptr;
  QTimer* slideTimer_ = nullptr;
};
