// The options form TConfigureForm ("Configure Options", or "Configure Default Options" in
// defaults mode). It keeps no settings of its own: every control shows a value of the running
// core, its current drawing, the screen graphics or the main window model and writes it back,
// at once (check boxes when clicked, edits when they lose the focus) or when OK is pressed (the
// hot keys, the icon bar, the background, the status panels, the marker sizes and texts).
// Cancel restores the editor from the options snapshot taken when the form opened. In defaults
// mode the form first reads the stored settings into the editor; OK writes the settings and
// puts the editor back as it was (or as at the last "Apply Now").
//
// Needs a started core (TheSystem a SystemImp) and no running command.
#pragma once

#include <QDialog>
#include <QKeySequence>
#include <QPixmap>
#include <QString>
#include <array>
#include <memory>
#include <vector>

#include "core/options.h"
#include "foundation/ansistring.h"
#include "shell/baseform.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTabWidget;
class QToolButton;
class QWidget;
class SystemImp;
struct ToolButton;

// JoinFolder of the personal files folder's sub-folder and the file.
AnsiString PersonalFilePath(const AnsiString& folder, const AnsiString& file);

// The core's shortcut of a key sequence's first key (letters, digits, F1..F12 and the named keys
// of the menus with Shift, Ctrl, Alt); 0 for a key the menus cannot carry.
int ShortCutOfKeySequence(const QKeySequence& keys);

// One icon-bar entry being edited.
struct ButtonConfigType {
  QPixmap Glyph;  // the button's glyph as the window shows it; null for none
  AnsiString GlyphFile;
  AnsiString Command;  // the command's display name or the typed text
  AnsiString Macro;
  bool Visible = true;
  ToolButton* Button = nullptr;  // the main window's button; none for an entry added here
  int SortOrder = 0;
};

class TConfigureForm : public QDialog {
 public:
  static constexpr int RowCount = 8;
  // One row of the icon-bar page.
  struct ButtonListType {
    AnsiString GlyphFile;
    QToolButton* Image = nullptr;
    QComboBox* Command = nullptr;
    QLineEdit* Macro = nullptr;
    QCheckBox* Visible = nullptr;
    QToolButton* Up = nullptr;
    QToolButton* Down = nullptr;
    ToolButton* Button = nullptr;
    ButtonConfigType* Entry = nullptr;
  };

  TConfigureForm(QWidget* owner, bool defaults);
  ~TConfigureForm() override;

  // OK: apply all; in defaults mode then the settings are written and the snapshot restored.
  void OkButtonClick();
  // Before OK and "Apply Now": the first number edit whose text is no number is refused (its
  // page shown, the edit focused) and false returned; the form stays open.
  bool NumbersAccepted();
  // "Apply Now": the edits become live and the new snapshot.
  void ApplyNowClick();
  // Any other close restores the snapshot; every close updates the default folder.
  void done(int result) override;
  // Cancel, Esc and the close box give the modal result 2.
  void reject() override;

  // Icon bar.
  const std::vector<std::unique_ptr<ButtonConfigType>>& Entries() const { return entries_; }
  const ButtonListType& Row(int i) const { return rows_[static_cast<std::size_t>(i)]; }
  void AddButtonClick();
  void DefaultsButtonClick();
  void MoveEntry(int row, bool up);
  // Whether the context menu's Delete is offered on the row.
  bool CanDeleteRow(int row) const;
  void DeleteRow(int row);
  void ScrollTo(int position);
  QScrollBar* IconScroll() const { return scroll_; }

  // Hot keys.
  QListWidget* HotKeyList() const { return hotKeys_; }
  // A key pressed on the Hot Keys page with its sequence (empty: nothing captured) and its
  // character: a blank clears the selected line's key; a captured sequence moves to it.
  void HotKeyPress(const QKeySequence& captured, QChar character);
  void ApplyHotKeys();

  // Status bar, units and lengths.
  QListWidget* StatusList() const { return statusList_; }
  QComboBox* UnitsCombo() const { return units_; }
  QLineEdit* FabricWidthEdit() const { return fabricWidth_; }
  QLineEdit* DotWidthEdit() const { return dotWidth_; }
  QLineEdit* XarcPiecesEdit() const { return xarcPieces_; }
  QLineEdit* MarkerEdit(int i) const { return markerSizes_[static_cast<std::size_t>(i)]; }
  QLineEdit* DimEdit(int i) const { return dims_[static_cast<std::size_t>(i)]; }
  QLineEdit* DxfScaleEdit() const { return dxfScale_; }
  QComboBox* SnapCombo() const { return snap_; }
  QComboBox* FillCombo() const { return fill_; }
  QComboBox* FontCombo() const { return font_; }
  QPushButton* ApplyNowButton() const { return applyNow_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }
  QTabWidget* Pages() const { return pages_; }
  bool DefaultsMode() const { return defaults_; }
  const OptionsType& Snapshot() const { return snapshot_; }
  void SetAdvanced(bool on);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void FillFromEditor();
  void FillChecks();
  void FillHotKeys();
  void FillFolders();
  void FillCollections();
  void FillLengths();
  void ShowColour();
  void ApplyAll();
  void ApplyIconBar();
  void ApplyBackground();
  void ApplyStatusPanels();
  void ApplyTablet();
  void BuildEntries();
  void InsertEntry(std::unique_ptr<ButtonConfigType> entry);
  void ShowRows(int first);
  void SaveRows();
  void RemoveUserButtons();
  void LengthEdited(QLineEdit* edit, double& target);
  void ColorPanelClick();
  void DxfChoice(int mode);

  TBaseForm base_{this};
  SystemImp& system_;
  bool defaults_;
  OptionsType snapshot_;
  const QString separator_ = "   ";
  int contextRow_ = -1;
  int buttonsFromEditor_ = 0;
  AnsiString backgroundFile_;
  std::vector<std::unique_ptr<ButtonConfigType>> entries_;
  std::array<ButtonListType, RowCount> rows_;

  QTabWidget* pages_ = nullptr;
  QWidget* digitizerPage_ = nullptr;
  QWidget* hotKeyPage_ = nullptr;
  QWidget* iconPage_ = nullptr;
  QWidget* statusPage_ = nullptr;
  QWidget* backgroundPage_ = nullptr;
  QComboBox* layer_ = nullptr;
  QComboBox* snap_ = nullptr;
  QComboBox* units_ = nullptr;
  QLineEdit* fabricWidth_ = nullptr;
  QCheckBox* grid_ = nullptr;
  QLineEdit* gridScale_ = nullptr;
  QCheckBox* pageGrid_ = nullptr;
  QCheckBox* yardage_ = nullptr;
  QCheckBox* objectPanel_ = nullptr;
  QCheckBox* vertices_ = nullptr;
  QCheckBox* startForm_ = nullptr;
  QCheckBox* quickMenu_ = nullptr;
  QCheckBox* sharedTab_ = nullptr;
  QCheckBox* explorerTree_ = nullptr;
  QCheckBox* windowsBrowser_ = nullptr;
  QCheckBox* offsetLines_ = nullptr;
  QCheckBox* whiteBackground_ = nullptr;
  QCheckBox* editArrow_ = nullptr;
  QLineEdit* undoHistory_ = nullptr;
  QLineEdit* fileHistory_ = nullptr;
  QLineEdit* dotWidth_ = nullptr;
  QLineEdit* xarcPieces_ = nullptr;
  std::array<QLineEdit*, 3> dims_{};
  QComboBox* dimFont_ = nullptr;
  QPushButton* colorPanel_ = nullptr;
  QComboBox* fill_ = nullptr;
  QComboBox* font_ = nullptr;
  QComboBox* width_ = nullptr;
  QComboBox* lineStyle_ = nullptr;
  QComboBox* designer_ = nullptr;
  QComboBox* collection_ = nullptr;
  QGroupBox* dxfGroup_ = nullptr;
  std::array<QRadioButton*, 4> dxf_{};
  QLineEdit* dxfScale_ = nullptr;
  QCheckBox* showDxf_ = nullptr;
  QLineEdit* notchScale_ = nullptr;
  QLabel* preview_ = nullptr;
  QCheckBox* stretch_ = nullptr;
  QCheckBox* iconPane_ = nullptr;
  QCheckBox* statusPane_ = nullptr;
  QListWidget* statusList_ = nullptr;
  QComboBox* mode_ = nullptr;
  std::array<QLineEdit*, 5> markerSizes_{};
  std::array<QLineEdit*, 5> markerTexts_{};
  QCheckBox* markerArea_ = nullptr;
  QCheckBox* nestle_ = nullptr;
  QCheckBox* plaid_ = nullptr;
  QPushButton* advanced_ = nullptr;
  QPushButton* basic_ = nullptr;
  QComboBox* digitMode_ = nullptr;
  std::array<QLineEdit*, 4> tablet_{};
  QListWidget* hotKeys_ = nullptr;
  QScrollBar* scroll_ = nullptr;
  QPushButton* applyNow_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};
