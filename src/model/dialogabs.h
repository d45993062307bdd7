// The dialog service through which the editor asks the user questions: messages, lists, entry
// dialogs, file names and the editor's dialog forms. The window layer installs its
// implementation; without one the base answers as a user who cancels.
#pragma once

#include <functional>
#include <vector>

#include "foundation/ansistring.h"
#include "model/colors.h"

class PatDirType;
class InsertDataType;
class NameType;

// The seam-allowance form's refusal of a negative distance.
extern const char* const NegativeSeamAllowance;

class DialogAbs {
 public:
  virtual ~DialogAbs() = default;

  // Base: false.
  virtual bool AskDxfUnits(int& units, double& factor, bool& askAgain);
  // Base: 0.
  virtual int ChoiceOfTwo(const AnsiString& first, const AnsiString& second);
  // Base: -1.
  virtual int ChoiceOfThree(const AnsiString& first, const AnsiString& second,
                            const AnsiString& third);
  virtual int ChoiceOfFour(const AnsiString& first, const AnsiString& second,
                           const AnsiString& third, const AnsiString& fourth);
  virtual void PopupPolyMenu(int x, int y);
  virtual void ShowHelp(int context);
  // Base: 0.
  virtual int ShowPictureLibrary();
  // A file to save, empty when cancelled. Base: empty.
  virtual AnsiString AskSaveFileName(PatDirType& folder, const AnsiString& text1,
                                     const AnsiString& text2);
  // A file to open, empty when cancelled. Base: empty.
  virtual AnsiString AskOpenFileName(PatDirType& folder, const AnsiString& cancelCaption);
  // Whether a save may write the file named: true at once unless replacesOther (the file exists
  // and is not the drawing's own: the save would replace it); then the yes/no question
  // ReplaceFileQuestion (base: AskYesNo's answer).
  virtual bool ConfirmReplace(const AnsiString& file, bool replacesOther);
  virtual AnsiString AskPictureFileName();
  virtual void BeginList(const AnsiString& caption);
  virtual void AddListItem(const AnsiString& text);
  // 1-based choice, 0 when none. Base: 0.
  virtual int ShowList();
  // Selects entry index (0-based) of the list being built.
  virtual void SetListSelection(int index);
  // Called by the shown list with the 0-based index of the entry selected: for the preselected
  // entry when the list is shown and for every entry the user clicks. None: nothing is called.
  std::function<void(int index)> listSelectionCallback;
  // A new entry dialog; the fields bind the caller's values, written back on confirmation.
  virtual void BeginEntryDialog(const AnsiString& caption);
  virtual void AddTextField(const AnsiString& label, AnsiString* value);
  // A number field (shown with two decimals).
  virtual void AddNumberField(const AnsiString& label, double* value);
  // True when confirmed. Base: false.
  virtual bool ShowEntryDialog();
  virtual void IdleHook();
  virtual int QueryHook();
  virtual void ShowMessage(const AnsiString& text, const AnsiString& caption);
  virtual void ShowError(const AnsiString& text);
  // Yes 1, No 0, anything else -1. Base: -1.
  virtual int AskYesNoCancel(const AnsiString& text);
  // Base: false.
  virtual bool AskYesNo(const AnsiString& text);
  // The yes/no question with its close told apart: Yes 1, No 0, closed or cancelled -1.
  // Base: AskYesNo's answer.
  virtual int AskYesNoOrClose(const AnsiString& text);
  // The chosen symbol name, empty when cancelled. Base: empty.
  virtual AnsiString AskSymbolName(const AnsiString& defaultName);
  virtual void AddSymbolListItem(const AnsiString& name);
  virtual void BeginSymbolDialog();
  virtual void ShowAbout(const AnsiString& text);
  // True when the form was cancelled. Base: true.
  virtual bool ShowConfigure(bool defaults);
  virtual void ShowDailyTip(bool flag);
  virtual void ShowPrintPreview(int mode, double left, double right, double top, double bottom);
  // Base: false.
  virtual bool ShowPrinterSetup();
  // Starts a calculator program; false when none could be started. Base: false (none).
  virtual bool RunCalculator();
  virtual void ShowLayers();
  // 0 cancelled, else 1 continue, 2 done closed, 3 done open. Base: 0.
  virtual int AskSeamAllowance(double& distance);
  // The chosen font, empty when cancelled. Base: empty.
  virtual AnsiString AskFont(const AnsiString& font);
  // Base: false.
  virtual bool AskPleatDepth(double& depth);
  virtual bool ShowResizeMacroEditor();
  virtual bool AskInsert(InsertDataType& insert);
  // Base: the colour passed in.
  virtual ColorType AskColor(ColorType colour, bool allowLayerColour);
  // Base: the pattern passed in.
  virtual AnsiString AskFillPattern(ColorType colour, const AnsiString& pattern);
  // Base: the style passed in.
  virtual int AskLineStyle(ColorType colour, int style);
  // Base: empty.
  virtual AnsiString EditMeasurementTable(const AnsiString& file);
  // Base: cancelled set.
  virtual void ConfigureDigitizer(bool& cancelled);
  virtual void ShowMarkerReport();
  virtual void PrintMarkerReport();
  // Base: cancelled set.
  virtual void EditArrow(bool& cancelled, NameType* arrow);
  virtual void BeginOrderList(const AnsiString& caption);
  virtual void AddOrderListItem(const AnsiString& text);
  // Base: false, items unchanged.
  virtual bool ShowOrderList(std::vector<AnsiString>& items);
  virtual void NoteText(const AnsiString& text);
  virtual void NoteTexts(const AnsiString& first, const AnsiString& second);
  virtual int AskText(const AnsiString& text);
  virtual int AskTexts(const AnsiString& first, const AnsiString& second);
  // Base: -1.
  virtual int QueryValue();
  virtual void NoteText2(const AnsiString& text);
  virtual void NoteValueText(const AnsiString& first, double value, const AnsiString& second);
  virtual int QueryValue2();
  // A poly-line option by name. Base: hands it to PolyOptionHandler when one is installed.
  virtual void PolyOption(const AnsiString& name);
};

// The question before a save replaces an existing file that is not the drawing's own:
// "%s already exists. Replace it?" translated, with the file.
AnsiString ReplaceFileQuestion(const AnsiString& file);

// The poly-line options' entry point by menu entry name, installed by the command sets (the
// model cannot reach them); none until then.
extern void (*PolyOptionHandler)(const AnsiString& name);

// The process-wide service, made by the program entry; none in a headless run. Not owned.
extern DialogAbs* TheDialog;
// A layer the callers reach before the service (the command journal's, which records answers
// and gives recorded ones back on replay); none when unset. It reaches the service through
// DialogService(). Not owned.
extern DialogAbs* TheDialogLayer;
// The layer, else the service.
DialogAbs& DialogIfc();
// The service, or a base instance when none is installed.
DialogAbs& DialogService();
