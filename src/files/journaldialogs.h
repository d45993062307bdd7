// The command journal's layer before the dialog service. While a command runs and the journal
// records, the answer of every question, choice, list, file, colour, pattern, style, small value
// form and arrow form, and a cancelled entry dialog, goes into the record's "Dialogs"; while a
// run file is replayed, such a dialog is answered from the record and not shown. A confirmed
// entry dialog records and replays itself (the services do it); the poly menu of a replayed
// Poly takes the option the player hands over. The layer, options, about and tip forms record
// the state they leave. A replay shows its messages and errors on the prompt line and no form
// without its recorded answer: it never waits for a person.
//
// Its entries, among the entry dialog's in the record's "Dialogs":
//   - Type: Answer
//     Dialog: Entry | Question | Choice | List | Order | File | Replace | Color | Fill Pattern |
//             Line Style | Symbol Name | Font | Pleat Depth | Seam Allowance | DXF Units |
//             Edit Arrow | Insert | Layers | Configure | About | Tip
//     Value: the answer (an entry dialog: Cancel; a question: Yes, No or Cancel; whether a save
//            replaces a file that is not the drawing's own: Yes or No; a choice or a
//            line style: its number; a list: the 1-based entry, 0 for none; an order: a
//            sequence of the items' 0-based places before the dialog, in the new order; a
//            colour: its packed number; a file, a name or a pattern: the text, empty when
//            cancelled; a value form: the number)
//     OK: (Order, Pleat Depth, DXF Units, Edit Arrow, Insert) True or False
//     Mode: (Seam Allowance) 0 cancelled, 1 continue, 2 done closed, 3 done open
//     Units, Ask Again: (DXF Units) the units choice and whether the form asks again
//     Name, Breaks, Grade Layer: (Edit Arrow) the arrow's name and breaks ("Layer", "X", "Y")
//            after the form, and the size layer the form was left on
//     Current, Layers: (Layers) the current layer and each layer ("Number", "Name", "On",
//            "Locked", "Ratio", "Color") as the form left them
//     Cancelled, Options, Saved: (Configure) whether the form was cancelled, the options
//            record as the form left it, and (the default form, confirmed) the options it saved
//     Show: (Tip) whether the tip of the day shows at start
//     Tab, BaseX, BaseY: (Insert, confirmed) the form's tab (0 symbols, 1 objects, 2 groups) and
//            the base offset; "Value" is the item chosen
// A dialog whose next recorded entry is not its own is shown as usual, except while a replay runs
// unattended: the replay then stops (the record holds no answer for it) and the dialog answers
// as cancelled, unshown.
// A record without the answer of whether a save replaces a file (recorded before the question was
// asked, or where the file was not there) replaces it, as the recording did; a record with one
// takes it, whether the file is there now or not.
#pragma once

#include <functional>
#include <vector>

#include "model/dialogabs.h"

class runYaml;

class JournalDialogs : public DialogAbs {
 public:
  // Becomes the process-wide dialog layer; the player gives the recorded answers.
  explicit JournalDialogs(runYaml& player);
  ~JournalDialogs() override;
  JournalDialogs(const JournalDialogs&) = delete;
  JournalDialogs& operator=(const JournalDialogs&) = delete;

  bool AskDxfUnits(int& units, double& factor, bool& askAgain) override;
  int ChoiceOfTwo(const AnsiString& first, const AnsiString& second) override;
  int ChoiceOfThree(const AnsiString& first, const AnsiString& second, const AnsiString& third) override;
  int ChoiceOfFour(const AnsiString& first, const AnsiString& second, const AnsiString& third,
                   const AnsiString& fourth) override;
  void PopupPolyMenu(int x, int y) override;
  void ShowHelp(int context) override;
  int ShowPictureLibrary() override;
  AnsiString AskSaveFileName(PatDirType& folder, const AnsiString& text1, const AnsiString& text2) override;
  AnsiString AskOpenFileName(PatDirType& folder, const AnsiString& cancelCaption) override;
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
  void IdleHook() override;
  int QueryHook() override;
  void ShowMessage(const AnsiString& text, const AnsiString& caption) override;
  void ShowError(const AnsiString& text) override;
  int AskYesNoCancel(const AnsiString& text) override;
  bool AskYesNo(const AnsiString& text) override;
  int AskYesNoOrClose(const AnsiString& text) override;
  AnsiString AskSymbolName(const AnsiString& defaultName) override;
  void AddSymbolListItem(const AnsiString& name) override;
  void BeginSymbolDialog() override;
  void ShowAbout(const AnsiString& text) override;
  bool ShowConfigure(bool defaults) override;
  void ShowDailyTip(bool flag) override;
  void ShowPrintPreview(int mode, double left, double right, double top, double bottom) override;
  bool ShowPrinterSetup() override;
  bool RunCalculator() override;
  void ShowLayers() override;
  int AskSeamAllowance(double& distance) override;
  AnsiString AskFont(const AnsiString& font) override;
  bool AskPleatDepth(double& depth) override;
  bool ShowResizeMacroEditor() override;
  bool AskInsert(InsertDataType& insert) override;
  ColorType AskColor(ColorType colour, bool allowLayerColour) override;
  AnsiString AskFillPattern(ColorType colour, const AnsiString& pattern) override;
  int AskLineStyle(ColorType colour, int style) override;
  AnsiString EditMeasurementTable(const AnsiString& file) override;
  void ConfigureDigitizer(bool& cancelled) override;
  void ShowMarkerReport() override;
  void PrintMarkerReport() override;
  void EditArrow(bool& cancelled, NameType* arrow) override;
  void BeginOrderList(const AnsiString& caption) override;
  void AddOrderListItem(const AnsiString& text) override;
  bool ShowOrderList(std::vector<AnsiString>& items) override;
  void NoteText(const AnsiString& text) override;
  void NoteTexts(const AnsiString& first, const AnsiString& second) override;
  int AskText(const AnsiString& text) override;
  int AskTexts(const AnsiString& first, const AnsiString& second) override;
  int QueryValue() override;
  void NoteText2(const AnsiString& text) override;
  void NoteValueText(const AnsiString& first, double value, const AnsiString& second) override;
  int QueryValue2() override;
  void PolyOption(const AnsiString& name) override;

 private:
  // A call that builds a dialog in the service.
  using Built = std::function<void(DialogAbs&)>;

  // Whether the dialog that the record does not answer is shown: not while a replay runs
  // unattended, which then stops (the dialog answers as cancelled).
  bool Shown(const AnsiString& what);

  runYaml& player_;
  std::vector<Built> list_, order_, entry_, symbol_;
  AnsiString listCaption_, orderCaption_, entryCaption_;
};
