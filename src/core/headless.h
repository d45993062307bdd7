// Headless window services: an output of printed lines, the dialog service and the macro
// picture forms answered from an answer queue, and a screen of a set pixel size. Tests and the
// sartcheck verbs run the core on them.
//
// Printed lines: message boxes as "message: TEXT", error boxes as "error: TEXT", questions as
// "question: TEXT"; a dialog asked with no answer left is cancelled and prints
// "unanswered: KIND" (KIND: entry, question, list, file, color, fill, line, choice, point,
// poly, order, insert, arrow).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "core/answers.h"
#include "core/windowmodel.h"
#include "macro/macroforms.h"
#include "model/dialogabs.h"
#include "model/graphics.h"

// Where the headless services print: a stream (optional) and a record of every line.
class HeadlessOutput {
 public:
  explicit HeadlessOutput(std::ostream* stream = nullptr) : stream_(stream) {}
  void Line(const std::string& text);
  const std::vector<std::string>& Lines() const { return lines_; }
  void ClearLines() { lines_.clear(); }

 private:
  std::ostream* stream_;
  std::vector<std::string> lines_;
};

// Dialogs answered from the queue. An answer that does not fit the dialog is a script error:
// the dialog is cancelled and the reason kept for TakeError.
class HeadlessDialogs : public DialogAbs {
 public:
  HeadlessDialogs(HeadlessOutput& output, AnswerQueue& answers) : output_(output), answers_(answers) {}

  bool AskDxfUnits(int& units, double& factor, bool& askAgain) override;
  AnsiString AskSaveFileName(PatDirType& folder, const AnsiString& text1,
                             const AnsiString& text2) override;
  AnsiString AskOpenFileName(PatDirType& folder, const AnsiString& cancelCaption) override;
  AnsiString AskPictureFileName() override;
  void BeginList(const AnsiString& caption) override;
  void AddListItem(const AnsiString& text) override;
  int ShowList() override;
  void BeginEntryDialog(const AnsiString& caption) override;
  void AddTextField(const AnsiString& label, AnsiString* value) override;
  void AddNumberField(const AnsiString& label, double* value) override;
  bool ShowEntryDialog() override;
  void ShowMessage(const AnsiString& text, const AnsiString& caption) override;
  void ShowError(const AnsiString& text) override;
  int AskYesNoCancel(const AnsiString& text) override;
  bool AskYesNo(const AnsiString& text) override;
  int AskYesNoOrClose(const AnsiString& text) override;
  AnsiString AskSymbolName(const AnsiString& defaultName) override;
  int AskSeamAllowance(double& distance) override;
  AnsiString AskFont(const AnsiString& font) override;
  bool AskPleatDepth(double& depth) override;
  ColorType AskColor(ColorType colour, bool allowLayerColour) override;
  // The fill picker takes "pick N" (fill index N), the line picker "pick N" (style N); a
  // cancel or no answer keeps the preset.
  AnsiString AskFillPattern(ColorType colour, const AnsiString& pattern) override;
  int AskLineStyle(ColorType colour, int style) override;
  // A "poly ENTRY" answer chooses that entry (PolyOption); cancel closes the menu.
  void PopupPolyMenu(int x, int y) override;
  // The order dialog takes an "order" answer.
  void BeginOrderList(const AnsiString& caption) override;
  void AddOrderListItem(const AnsiString& text) override;
  bool ShowOrderList(std::vector<AnsiString>& items) override;
  // The arrow editor: "yes" closes it with OK (the arrow unchanged), "cancel" cancels.
  void EditArrow(bool& cancelled, NameType* arrow) override;
  // The insertion dialog takes an "insert NAME KIND" answer and fills the record as the form
  // does: kind 0 the objects of the drawing's symbol of that name (else the library's), 1 the
  // library's objects of that name, 2 the objects of the library's groups of that name.
  bool AskInsert(InsertDataType& insert) override;
  // Forms of the print, measurement, settings and help commands (core/headlessforms.cpp):
  // the print preview prints "print: MODE LEFT RIGHT TOP BOTTOM"; the measurement editor takes
  // yes (OK, the table unchanged), "table PATH" (OK with PATH's text) or cancel; the layer,
  // options, about and tip forms take yes (closed) or cancel.
  void ShowPrintPreview(int mode, double left, double right, double top, double bottom) override;
  AnsiString EditMeasurementTable(const AnsiString& file) override;
  void ShowLayers() override;
  bool ShowConfigure(bool defaults) override;
  void ShowAbout(const AnsiString& text) override;
  void ShowDailyTip(bool flag) override;

  // The point of a "point X Y" answer for a point the user clicks; false when cancelled or
  // unanswered.
  bool TakePoint(double& x, double& y);
  // Values of an "entry" answer for count fields of the given current texts; false when
  // cancelled or unanswered. Used by the picture-input form.
  bool TakeEntryTexts(std::vector<std::string>& texts);
  // As TakeEntryTexts for fields that each hold a number: an answer with a value that is no
  // number is refused ("error: 'abc' is not a valid floating point value") and the form stays
  // open for the next entry answer. numbers gets the values of the texts.
  bool TakeEntryNumbers(std::vector<std::string>& texts, std::vector<double>& numbers);
  // Prints the refusal of a typed text that is no number; the form stays open.
  void RefuseNumber(const std::string& text);
  // The index of a "pick N" answer among count entries, and its button when asked; false when
  // cancelled or unanswered.
  bool TakePick(int count, const char* kind, int& index, int* button = nullptr);

  // The first script error since the last call, or empty.
  std::string TakeError();
  HeadlessOutput& Output() { return output_; }

 private:
  // The next answer for a dialog of the given kind; false when none is left (prints
  // "unanswered: KIND") or the answer is "cancel".
  bool Next(const char* kind, Answer& answer, int count = 0);
  void Mismatch(const char* kind, const Answer& answer);
  // One entry answer with at most count values; false when cancelled, unanswered or wrong.
  bool NextEntry(std::size_t count, Answer& answer);

  struct Field {
    AnsiString* text = nullptr;
    double* number = nullptr;
    AnsiString label;
  };
  // The user's answer to the entry dialog of these fields.
  bool AskEntry(std::vector<Field>& fields);

  HeadlessOutput& output_;
  AnswerQueue& answers_;
  std::vector<Field> fields_;
  int listCount_ = 0;
  int orderCount_ = 0;
  std::string error_;
};

// The picture-input form takes an "entry" answer (one value a row; a value that is no number is
// refused and the form stays open), the picture choice a
// "pick N [B]" answer (closed with button B, the first by default; the second of a single-text
// choice is its "Cancel").
class HeadlessPictureForms : public MacroPictureForms {
 public:
  explicit HeadlessPictureForms(HeadlessDialogs& dialogs) : dialogs_(dialogs) {}
  bool RunMeasurementForm(const AnsiString& caption, const AnsiString& folder,
                          std::vector<MeasurementFormRow>& rows) override;
  int RunStyleForm(const AnsiString& caption, const AnsiString& folder,
                   const std::vector<StyleFormEntry>& entries, bool singleButton,
                   const AnsiString& firstButton, const AnsiString& secondButton,
                   int& selected) override;

 private:
  HeadlessDialogs& dialogs_;
};

// A screen of a set pixel size (800 x 600 by default) with one view, origin (0, 0) and 14.3
// pixels per inch at the start, converting by the device rules. It draws nothing, has no
// printer and counts repaint requests; its snap mark follows the system object's snap mode.
class HeadlessScreen : public AbstractGraphics, public DrawingFrame {
 public:
  explicit HeadlessScreen(int width = 800, int height = 600);

  void Line(double, double, double, double) override {}
  ColorType SetPixel(double, double, const ColorType& colour) override { return colour; }
  ColorType GetPixel(double, double) override { return ColorType(); }
  void Polygon(int, const PointXY*) override {}
  void Dot(const PointClass*) override {}
  double TrueTypeText(char, double, double, double, double, const FontTypeClass&) override { return 0; }
  void CrossMark(double, double, int) override {}
  double PageWidth() override { return 0; }
  double PageHeight() override { return 0; }
  bool HasPrinter() override { return false; }
  void PlusMark(double, double, int, int) override {}
  // The edges of the surface in world units with the current view.
  double ViewLeft() override;
  double ViewRight() override;
  double ViewTop() override;
  double ViewBottom() override;
  // Off when no system object is installed or its snap mode is off.
  bool SnapIsOff() override;
  // The share of material used and the status text, as prompt lines of the core.
  void ShowMaterialUsage(double percent) override;
  void ShowStatusText(const AnsiString& text) override;

  int FrameWidth() const override { return width_; }
  int FrameHeight() const override { return height_; }
  void Invalidate() override { ++redraws; }

  int redraws = 0;

  // A new pixel size of the surface.
  void Resize(int width, int height) {
    width_ = width;
    height_ = height;
    deviceWidth = width;
    deviceHeight = height;
  }

 private:
  int width_;
  int height_;
};
