// The dialog service on Qt: message boxes, questions, file and colour dialogs, the list and
// entry dialogs and the help file. One instance is made by the program entry and installed as
// the process-wide service. Every modal box or form holds a StopMouseEvent while it is up.
//
// Texts: messages and the entry dialog through the core's translation (TranslateText);
// errors, questions and list texts through the prompt table (PromptTableText).
#pragma once

#include <QMessageBox>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

#include "foundation/yaml.h"
#include "model/dialogabs.h"

class QDialog;
class QWidget;
class TBlockDialog;
class TDialogForm;
class TListDialog;
class TOrderListBoxForm;
class TWinTab;

// The text of a YAML node without the characters below 33 at both ends; empty for none.
AnsiString YamlNodeText(const YamlNode* node);
inline AnsiString YamlNodeText(const pYamlNode& node) { return YamlNodeText(node.get()); }

// The prompt table's translation: the PromptLang entry of the last Prompts entry equal to the
// text, over the indexes both lists have; the text itself when none matches.
AnsiString PromptTableText(const AnsiString& text);

// Runs a modal dialog (box or form) with a StopMouseEvent held; the result of exec. When the
// modal hook is set it is called once the dialog is up (from the event loop), so tests and
// formshot can answer it.
int ExecModal(QDialog& dialog);
// Places a dialog of the given size that is about to show: centred over its owner's window when
// that is shown, else on the screen, and kept whole on the screen; a place of its own (a
// restored layout) stays while it lies on a screen.
void PlaceDialog(QWidget& dialog, QSize size);
using ModalHook = std::function<void(QDialog& dialog)>;
void SetModalHook(ModalHook hook);

// A message box of the given icon and buttons, the default one marked, made wide enough for its
// title; the button pressed (QMessageBox::NoButton when it was closed otherwise).
int Box(QWidget* parent, QMessageBox::Icon icon, const AnsiString& caption, const AnsiString& text,
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton);
// The file dialog (not the native one) that asks for a file to save: `filter` its name filters,
// `defaultSuffix` added to a name typed without an extension, `proposed` (a name or a path)
// chosen first. With confirmOverwrite the dialog asks before an existing file is taken. `folder`,
// when given, is the folder it opens in and gets the folder it ended in. The file; empty when
// cancelled.
QString AskSaveFile(QWidget* parent, const QString& caption, const QString& filter, const QString& defaultSuffix,
                    const QString& proposed, bool confirmOverwrite, QString* folder = nullptr);

// The help that Help › Contents opens from the version data folder: the Quick Start guide made
// into one HTML page when the program is built.
inline constexpr char HelpFileName[] = "Sartv7_5.html";

// The question whether to replace an existing file (ReplaceFileQuestion), Yes or No, No the
// default; true for Yes.
bool AskReplaceBox(QWidget* parent, const AnsiString& file);

class DialogImp : public DialogAbs {
 public:
  DialogImp();
  ~DialogImp() override;

  // The DXF units form TDxfForm (shell/dxfform.cpp).
  bool AskDxfUnits(int& units, double& factor, bool& askAgain) override;
  void PopupPolyMenu(int x, int y) override;
  void ShowHelp(int context) override;
  AnsiString AskSaveFileName(PatDirType& folder, const AnsiString& text1, const AnsiString& text2) override;
  AnsiString AskOpenFileName(PatDirType& folder, const AnsiString& cancelCaption) override;
  // Asks AskReplaceBox, unless the save dialog that gave the file asked it already.
  bool ConfirmReplace(const AnsiString& file, bool replacesOther) override;
  AnsiString AskPictureFileName() override;
  void BeginList(const AnsiString& caption) override;
  void AddListItem(const AnsiString& text) override;
  int ShowList() override;
  void SetListSelection(int index) override;
  void BeginEntryDialog(const AnsiString& caption) override;
  void AddTextField(const AnsiString& label, AnsiString* value) override;
  void AddNumberField(const AnsiString& label, double* value) override;
  bool ShowEntryDialog() override;
  void ShowMessage(const AnsiString& text, const AnsiString& caption) override;
  void ShowError(const AnsiString& text) override;
  int AskYesNoCancel(const AnsiString& text) override;
  bool AskYesNo(const AnsiString& text) override;
  int AskYesNoOrClose(const AnsiString& text) override;
  bool RunCalculator() override;
  // TPleatForm; a depth that is not a number is refused with the conversion message.
  bool AskPleatDepth(double& depth) override;
  // TSeamAllowance.
  int AskSeamAllowance(double& distance) override;
  // The order dialog TOrderListBoxForm.
  void BeginOrderList(const AnsiString& caption) override;
  void AddOrderListItem(const AnsiString& text) override;
  bool ShowOrderList(std::vector<AnsiString>& items) override;
  ColorType AskColor(ColorType colour, bool allowLayerColour) override;
  // The fill-pattern and line-type pickers (shell/patternform.cpp, shell/lineform.cpp).
  AnsiString AskFillPattern(ColorType colour, const AnsiString& pattern) override;
  int AskLineStyle(ColorType colour, int style) override;
  // The layer form TLayerForms, modal (shell/layerform.cpp).
  void ShowLayers() override;
  int QueryValue() override { return 0; }
  // TPrintForm in the mode with the rectangle, shown modally.
  void ShowPrintPreview(int mode, double left, double right, double top, double bottom) override;
  // The project editor TResizeMacroForm, modal (shell/resizemacroform.cpp); true after "OK".
  bool ShowResizeMacroEditor() override;
  // The symbol dialog TBlockDialog (shell/blockform.cpp): begun, filled, then shown and freed.
  void BeginSymbolDialog() override;
  void AddSymbolListItem(const AnsiString& name) override;
  AnsiString AskSymbolName(const AnsiString& defaultName) override;
  // The insert form TInsertForm (shell/insertform.cpp) for the request.
  bool AskInsert(InsertDataType& insert) override;
  // The font form TFontForm (shell/fontform.cpp) on the main window's font box.
  AnsiString AskFont(const AnsiString& font) override;

  // The digitizer set-up TConfigDigitizer on the tablet below (shell/digconf.cpp).
  void ConfigureDigitizer(bool& cancelled) override;
  // The about box TABOUT and the tip of the day TDailyTipForm (shell/startforms.cpp).
  void ShowAbout(const AnsiString& text) override;
  void ShowDailyTip(bool flag) override;
  // The measurement table editor TMmtForm (shell/measureforms.cpp): the collected table after
  // OK, else empty.
  AnsiString EditMeasurementTable(const AnsiString& file) override;
  // The grading-arrow editor TEditArrowForm (shell/editarrowform.cpp) on an ArrowPointClass.
  void EditArrow(bool& cancelled, NameType* arrow) override;
  // The options form TConfigureForm, modal (shell/configureform.cpp); true when it was cancelled.
  bool ShowConfigure(bool defaults) override;

  // The entry dialog "Picture Import" with the one text field "Name".
  bool AskPictureImportName(AnsiString* name);

  // The main window: parent of the boxes, and its poly-line pop-up (none: nothing pops up).
  QWidget* mainWindow = nullptr;
  std::function<void(int x, int y)> polyMenu;
  // The main window's tablet, which the digitizer set-up edits (none: no tablet).
  TWinTab* tablet = nullptr;
  // Set by the core's RunCommand, read by its stepping; nothing here sets it.
  int commandFlag = 0;

  // The filter of a file kind list: "Name (*.ext)" per kind, joined by ";;".
  static QString FileFilter(PatDirType& folder);

 private:
  std::unique_ptr<TListDialog> list_;
  std::unique_ptr<TDialogForm> entry_;
  std::unique_ptr<TBlockDialog> symbol_;
  std::unique_ptr<TOrderListBoxForm> order_;
  // The file whose replacing the last save dialog asked about and the user confirmed.
  AnsiString replaceAsked_;
};
