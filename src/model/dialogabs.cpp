/*
 * Gives the dialog service its fallback answers and chooses the instance that callers talk to.
 * DialogIfc prefers the installed layer, and otherwise DialogService gives the installed service
 * or a shared base object. The base methods show nothing and answer at once, so code that asks
 * questions also runs without a window. ConfirmReplace and AskYesNoOrClose are built on the
 * virtual AskYesNo, so overriding that one method changes their answers too.
 */
#include "model/dialogabs.h"

#include "model/systemabs.h"

DialogAbs* TheDialog = nullptr;
const char* const NegativeSeamAllowance = "A seam allowance cannot be negative";

// The reference arguments stay as the caller set them, so they hold no answer after false.
bool DialogAbs::AskDxfUnits(int&, double&, bool&) { return false; }
int DialogAbs::ChoiceOfTwo(const AnsiString&, const AnsiString&) { return 0; }
int DialogAbs::ChoiceOfThree(const AnsiString&, const AnsiString&, const AnsiString&) { return -1; }
int DialogAbs::ChoiceOfFour(const AnsiString&, const AnsiString&, const AnsiString&,
                            const AnsiString&) {
  return -1;
}
void DialogAbs::PopupPolyMenu(int, int) {}
void DialogAbs::ShowHelp(int) {}
int DialogAbs::ShowPictureLibrary() { return 0; }
AnsiString DialogAbs::AskSaveFileName(PatDirType&, const AnsiString&, const AnsiString&) {
  return AnsiString();
}
AnsiString DialogAbs::AskOpenFileName(PatDirType&, const AnsiString&) { return AnsiString(); }
// The question is asked just when another file would be replaced. With the base AskYesNo that
// answer is false, so a run without a window declines to overwrite such a file.
bool DialogAbs::ConfirmReplace(const AnsiString& file, bool replacesOther) {
  return !replacesOther || AskYesNo(ReplaceFileQuestion(file));
}
AnsiString DialogAbs::AskPictureFileName() { return AnsiString(); }
void DialogAbs::BeginList(const AnsiString&) {}
void DialogAbs::AddListItem(const AnsiString&) {}
int DialogAbs::ShowList() { return 0; }
void DialogAbs::SetListSelection(int) {}
void DialogAbs::BeginEntryDialog(const AnsiString&) {}
void DialogAbs::AddTextField(const AnsiString&, AnsiString*) {}
void DialogAbs::AddNumberField(const AnsiString&, double*) {}
// Returns without touching the bound values, so the caller's variables keep what they held.
bool DialogAbs::ShowEntryDialog() { return false; }
void DialogAbs::IdleHook() {}
int DialogAbs::QueryHook() { return 0; }
void DialogAbs::ShowMessage(const AnsiString&, const AnsiString&) {}
void DialogAbs::ShowError(const AnsiString&) {}
int DialogAbs::AskYesNoCancel(const AnsiString&) { return -1; }
bool DialogAbs::AskYesNo(const AnsiString&) { return false; }
// AskYesNo has two answers, so -1 for a closed question can come only from an override.
int DialogAbs::AskYesNoOrClose(const AnsiString& text) { return AskYesNo(text) ? 1 : 0; }
AnsiString DialogAbs::AskSymbolName(const AnsiString&) { return AnsiString(); }
void DialogAbs::AddSymbolListItem(const AnsiString&) {}
void DialogAbs::BeginSymbolDialog() {}
void DialogAbs::ShowAbout(const AnsiString&) {}
// True is the cancel answer here, the reverse of ShowEntryDialog, where false means not confirmed.
bool DialogAbs::ShowConfigure(bool) { return true; }
void DialogAbs::ShowDailyTip(bool) {}
void DialogAbs::ShowPrintPreview(int, double, double, double, double) {}
bool DialogAbs::ShowPrinterSetup() { return false; }
bool DialogAbs::RunCalculator() { return false; }
void DialogAbs::ShowLayers() {}
int DialogAbs::AskSeamAllowance(double&) { return 0; }
AnsiString DialogAbs::AskFont(const AnsiString&) { return AnsiString(); }
bool DialogAbs::AskPleatDepth(double&) { return false; }
bool DialogAbs::ShowResizeMacroEditor() { return false; }
bool DialogAbs::AskInsert(InsertDataType&) { return false; }
// Handing back the current value lets a caller assign the result unconditionally and change
// nothing. AskFillPattern and AskLineStyle do the same.
ColorType DialogAbs::AskColor(ColorType colour, bool) { return colour; }
AnsiString DialogAbs::AskFillPattern(ColorType, const AnsiString& pattern) { return pattern; }
int DialogAbs::AskLineStyle(ColorType, int style) { return style; }
AnsiString DialogAbs::EditMeasurementTable(const AnsiString&) { return AnsiString(); }
// With no return value, the flag is the caller's one sign that nothing was configured.
void DialogAbs::ConfigureDigitizer(bool& cancelled) { cancelled = true; }
void DialogAbs::ShowMarkerReport() {}
void DialogAbs::PrintMarkerReport() {}
void DialogAbs::EditArrow(bool& cancelled, NameType*) { cancelled = true; }
void DialogAbs::BeginOrderList(const AnsiString&) {}
void DialogAbs::AddOrderListItem(const AnsiString&) {}
bool DialogAbs::ShowOrderList(std::vector<AnsiString>&) { return false; }
void DialogAbs::NoteText(const AnsiString&) {}
void DialogAbs::NoteTexts(const AnsiString&, const AnsiString&) {}
int DialogAbs::AskText(const AnsiString&) { return 0; }
int DialogAbs::AskTexts(const AnsiString&, const AnsiString&) { return 0; }
int DialogAbs::QueryValue() { return -1; }
void DialogAbs::NoteText2(const AnsiString&) {}
void DialogAbs::NoteValueText(const AnsiString&, double, const AnsiString&) {}
int DialogAbs::QueryValue2() { return 0; }
AnsiString ReplaceFileQuestion(const AnsiString& file) {
  static const char kQuestion[] = "%s already exists. Replace it?";
  // The source wording goes along with its translation, and the file name fills the %s.
  return FormatTranslated(SystemIfc().TranslateText(kQuestion), kQuestion, file.c_str());
}

void (*PolyOptionHandler)(const AnsiString& name) = nullptr;

void DialogAbs::PolyOption(const AnsiString& name) {
  if (PolyOptionHandler) PolyOptionHandler(name);
}

DialogAbs* TheDialogLayer = nullptr;

// A layer that passes a call on must use DialogService: through this function it would reach
// itself again and recurse without end.
DialogAbs& DialogIfc() { return TheDialogLayer ? *TheDialogLayer : DialogService(); }

DialogAbs& DialogService() {
  // Built on first use and shared by callers that find no service, its listSelectionCallback
  // included. TheDialog is tested on each call, so a service installed later takes over at once,
  // and a reference should not be held across that change.
  static DialogAbs base;
  return TheDialog ? *TheDialog : base;
}
