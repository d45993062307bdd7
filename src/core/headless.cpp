/*
 * Runs the editor's dialogs without windows: each question takes a prepared answer from answers_,
 * and what a user would read goes out as text lines. The dialog methods rest on Next, which
 * fetches an answer, and then check that its kind fits. An answer of the wrong kind ends the
 * dialog as cancelled and leaves a text in error_, while a number that cannot be read prints an
 * error and asks for another answer. Entry dialogs are also written to the journal and can be
 * answered from one. The screen part works out the visible area from a fixed size and the current
 * view.
 */
#include "core/headless.h"
#include "core/dxfunits.h"

#include <cmath>
#include <optional>
#include <ostream>

#include "core/entryrecord.h"
#include "foundation/ansistring.h"
#include "macro/commandlog.h"
#include "model/drawing.h"
#include "model/insertdata.h"
#include "model/object.h"
#include "model/snap.h"
#include "model/systemabs.h"

// Each line is flushed at once, so a program reading the stream sees it before the next question
// is put. Without a stream the lines are only kept.
void HeadlessOutput::Line(const std::string& text) {
  lines_.push_back(text);
  if (stream_) *stream_ << text << '\n' << std::flush;
}

// ---- dialogs

bool HeadlessDialogs::Next(const char* kind, Answer& answer, int count) {
  // The kind and count are passed to Supply before Take, so the source knows what is being asked
  // when the answer is fetched.
  answers_.Supply(kind, count);
  if (!answers_.Take(answer)) {
    output_.Line(std::string("unanswered: ") + kind);
    return false;
  }
  // Callers get false both for a cancel and for no answer; only the latter prints the "unanswered"
  // line.
  return answer.kind != Answer::Cancel;
}

// The first error is kept until TakeError collects it, so a later one that may follow from it does
// not hide the cause.
void HeadlessDialogs::Mismatch(const char* kind, const Answer& answer) {
  if (error_.empty())
    error_ = std::string("answer '") + AnswerWord(answer.kind) + "' does not fit a dialog of kind " + kind;
}

std::string HeadlessDialogs::TakeError() {
  std::string e;
  e.swap(error_);
  return e;
}

bool HeadlessDialogs::NextEntry(std::size_t count, Answer& answer) {
  if (!Next("entry", answer, static_cast<int>(count))) return false;
  if (answer.kind != Answer::Entry) {
    Mismatch("entry", answer);
    return false;
  }
  // Fewer values than fields are fine, and the remaining fields keep what they hold; more values
  // than fields are an error.
  if (answer.values.size() > count) {
    if (error_.empty())
      error_ = "entry: " + std::to_string(answer.values.size()) + " values for " + std::to_string(count) +
               " fields";
    return false;
  }
  return true;
}

bool HeadlessDialogs::TakeEntryTexts(std::vector<std::string>& texts) {
  Answer answer;
  if (!NextEntry(texts.size(), answer)) return false;
  // A value without content leaves the text the caller put in, which is how an answer skips a
  // field.
  for (std::size_t i = 0; i < answer.values.size(); ++i)
    if (answer.values[i]) texts[i] = *answer.values[i];
  return true;
}

// The index counts from 0 and must lie below count, so an empty list refuses pick 0. Index and
// button are written only on success, so callers set their defaults beforehand.
bool HeadlessDialogs::TakePick(int count, const char* kind, int& index, int* button) {
  Answer answer;
  if (!Next(kind, answer, count)) return false;
  if (answer.kind != Answer::Pick) {
    Mismatch(kind, answer);
    return false;
  }
  if (answer.pick >= count) {
    if (error_.empty())
      error_ = "pick " + std::to_string(answer.pick) + ": the " + kind + " has " + std::to_string(count) +
               " entries";
    return false;
  }
  index = answer.pick;
  if (button) *button = answer.button;
  return true;
}

bool HeadlessDialogs::TakePoint(double& x, double& y) {
  Answer answer;
  if (!Next("point", answer)) return false;
  if (answer.kind != Answer::Point) {
    Mismatch("point", answer);
    return false;
  }
  x = answer.x;
  y = answer.y;
  return true;
}

void HeadlessDialogs::BeginEntryDialog(const AnsiString&) { fields_.clear(); }
// Only the pointer is kept, so the caller's variable must live until ShowEntryDialog returns.
void HeadlessDialogs::AddTextField(const AnsiString& label, AnsiString* value) {
  fields_.push_back(Field{value, nullptr, label});
}
void HeadlessDialogs::AddNumberField(const AnsiString& label, double* value) {
  fields_.push_back(Field{nullptr, value, label});
}

bool HeadlessDialogs::ShowEntryDialog() {
  std::vector<Field> fields;
  // Taking the fields out first leaves the list empty however the dialog ends, so no pointer to a
  // caller's variable stays behind.
  fields.swap(fields_);
  std::vector<EntryField> entry;
  // These entries point at the same variables as the fields, so the journal call after the answer
  // records the new values.
  for (const Field& f : fields) entry.push_back(EntryField{f.text, f.number, f.label});
  // A journal being replayed answers from its record while it has answers left.
  if (RecordedDialogs* recorded = TheRecordedDialogs(); recorded && recorded->NextDialogIs("Dialog")) {
    FillEntryFromRecord(entry, recorded->NextDialogData());
    // A replayed answer is logged as well, so a journal that is recording during the replay also
    // gets this dialog.
    LogEntryAnswer(entry);
    return true;
  }
  if (!AskEntry(fields)) return false;
  LogEntryAnswer(entry);
  return true;
}

// Collects answers until every typed number can be read, and only then writes to the caller's
// variables, so a cancel in between changes nothing. For example, with two number fields "5" and
// "abc" are refused; a next answer that gives only the second as "7" yields 5 and 7.
bool HeadlessDialogs::AskEntry(std::vector<Field>& fields) {
  // A typed value stays in its field while the form stays open on a refused number.
  std::vector<std::optional<std::string>> typed(fields.size());
  std::vector<double> numbers(fields.size(), 0);
  for (;;) {
    Answer answer;
    if (!NextEntry(fields.size(), answer)) return false;
    for (std::size_t i = 0; i < answer.values.size(); ++i)
      if (answer.values[i]) typed[i] = *answer.values[i];
    const std::string* refused = nullptr;
    for (std::size_t i = 0; i < fields.size() && !refused; ++i)
      if (typed[i] && fields[i].number && !TryStrToFloat(*typed[i], numbers[i])) refused = &*typed[i];
    if (!refused) break;
    RefuseNumber(*refused);
  }
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // A field that no answer filled keeps the variable's own value, with no trip through text.
    if (!typed[i]) continue;
    if (fields[i].text) *fields[i].text = AnsiString(*typed[i]);
    if (fields[i].number) *fields[i].number = numbers[i];
  }
  return true;
}

void HeadlessDialogs::BeginList(const AnsiString&) { listCount_ = 0; }
void HeadlessDialogs::AddListItem(const AnsiString&) { ++listCount_; }

// Returns the position counted from 1, so that 0 can mean cancelled: pick 0 returns 1. The count
// is reset before asking, so the next list starts empty even after a cancel.
int HeadlessDialogs::ShowList() {
  int index = 0;
  const int count = listCount_;
  listCount_ = 0;
  return TakePick(count, "list", index) ? index + 1 : 0;
}

void HeadlessDialogs::ShowMessage(const AnsiString& text, const AnsiString&) {
  output_.Line("message: " + SystemIfc().TranslateText(text).str());
}

void HeadlessDialogs::ShowError(const AnsiString& text) {
  output_.Line("error: " + SystemIfc().TranslateText(text).str());
}

// Gives 1 for yes, 0 for no and -1 for a cancel, a missing answer or one that does not fit.
int HeadlessDialogs::AskYesNoCancel(const AnsiString& text) {
  output_.Line("question: " + SystemIfc().TranslateText(text).str());
  Answer answer;
  if (!Next("question", answer)) return -1;
  if (answer.kind == Answer::Yes) return 1;
  if (answer.kind == Answer::No) return 0;
  Mismatch("question", answer);
  return -1;
}

bool HeadlessDialogs::AskYesNo(const AnsiString& text) {
  output_.Line("question: " + SystemIfc().TranslateText(text).str());
  Answer answer;
  if (!Next("question", answer)) return false;
  if (answer.kind == Answer::Yes) return true;
  // An answer that does not fit returns false just as No does; only the stored error tells them
  // apart.
  if (answer.kind != Answer::No) Mismatch("question", answer);
  return false;
}

int HeadlessDialogs::AskYesNoOrClose(const AnsiString& text) { return AskYesNoCancel(text); }

AnsiString HeadlessDialogs::AskSaveFileName(PatDirType&, const AnsiString&, const AnsiString&) {
  return AskPictureFileName();
}
AnsiString HeadlessDialogs::AskOpenFileName(PatDirType&, const AnsiString&) {
  return AskPictureFileName();
}
// An empty path stands for cancelled in all cases, including an answer of another kind.
AnsiString HeadlessDialogs::AskPictureFileName() {
  Answer answer;
  const bool ok = Next("file", answer);
  if (ok && answer.kind != Answer::File) {
    Mismatch("file", answer);
    return AnsiString();
  }
  return ok ? AnsiString(answer.path) : AnsiString();
}

// Cancelling returns the colour passed in, so the caller cannot tell it from choosing the same
// colour again. An answer without a colour name is taken by its red, green and blue parts.
ColorType HeadlessDialogs::AskColor(ColorType colour, bool allowLayerColour) {
  Answer answer;
  if (!Next("color", answer)) return colour;
  if (answer.kind != Answer::Color) {
    Mismatch("color", answer);
    return colour;
  }
  if (answer.colorName.empty()) return ColorType(answer.red, answer.green, answer.blue);
  if (answer.colorName == "USELAYERCOLOR" && !allowLayerColour) {
    if (error_.empty()) error_ = "color: the layer colour is not offered here";
    return colour;
  }
  return ColorType(AnsiString(answer.colorName));
}

AnsiString HeadlessDialogs::AskFillPattern(ColorType, const AnsiString& pattern) {
  int index = 0;
  // The picked index is itself the pattern's number, so Count is the upper limit; a cancel hands
  // back the pattern given.
  return TakePick(PatternType::Count, "fill", index) ? PatternType(index).Name() : pattern;
}

int HeadlessDialogs::AskLineStyle(ColorType, int style) {
  int index = 0;
  return TakePick(LineType::Count, "line", index) ? index : style;
}

// An answer that skips the field accepts the default name. Spaces around the name are trimmed, so
// a blank name comes back empty, the same as a cancel.
AnsiString HeadlessDialogs::AskSymbolName(const AnsiString& defaultName) {
  std::vector<std::string> texts{defaultName.str()};
  if (!TakeEntryTexts(texts)) return AnsiString();
  return AnsiString(texts[0]).Trim();
}

AnsiString HeadlessDialogs::AskFont(const AnsiString& font) {
  std::vector<std::string> texts{font.str()};
  if (!TakeEntryTexts(texts)) return AnsiString();
  return AnsiString(texts[0]);
}

void HeadlessDialogs::RefuseNumber(const std::string& text) { output_.Line("error: " + NotAFloatText(text)); }

// Texts keep what earlier rounds put in them, the refused one included. If "x" was refused for the
// first field and the next answer skips that field, "x" is refused again, until an answer replaces
// it or the dialog ends with false.
bool HeadlessDialogs::TakeEntryNumbers(std::vector<std::string>& texts, std::vector<double>& numbers) {
  numbers.assign(texts.size(), 0);
  for (;;) {
    if (!TakeEntryTexts(texts)) return false;
    const std::string* refused = nullptr;
    for (std::size_t i = 0; i < texts.size() && !refused; ++i)
      if (!TryStrToFloat(texts[i], numbers[i])) refused = &texts[i];
    if (!refused) return true;
    RefuseNumber(*refused);
  }
}

namespace {
// Reads the numbers of an entry answer into values (kept where the answer keeps them).
bool EntryNumbers(HeadlessDialogs& dialogs, std::vector<double*> values) {
  std::vector<std::string> texts(values.size());
  // The current values serve as the starting texts, so fields the answer skips still pass the
  // number check.
  for (std::size_t i = 0; i < values.size(); ++i) texts[i] = FloatToStrGeneral(*values[i]);
  std::vector<double> numbers;
  if (!dialogs.TakeEntryNumbers(texts, numbers)) return false;
  // Reached only when all texts were read, so either every value is written or none is.
  for (std::size_t i = 0; i < values.size(); ++i) *values[i] = numbers[i];
  return true;
}
}  // namespace

bool HeadlessDialogs::AskPleatDepth(double& depth) { return EntryNumbers(*this, {&depth}); }

int HeadlessDialogs::AskSeamAllowance(double& distance) {
  // seam D MODE; also entry DISTANCE [MODE]: MODE 1 continue (kept: 1), 2 done closed, 3 done open.
  // A distance that is no number or negative is refused and the form stays open for the next
  // answer, so the command keeps what was picked.
  answers_.Supply("seam");
  // Peek looks at the answer without using it up, which lets a seam answer and a plain entry
  // answer take different roads to the same result.
  if (const Answer* next = answers_.Peek(); next && next->kind == Answer::Seam) {
    Answer answer;
    while (Next("seam", answer)) {
      if (answer.kind != Answer::Seam) {
        Mismatch("seam", answer);
        return 0;
      }
      // Without a distance the caller's value stays and only the mode is returned.
      if (answer.values.empty() || !answer.values[0]) return answer.pick;
      double d = 0;
      if (!TryStrToFloat(*answer.values[0], d)) {
        RefuseNumber(*answer.values[0]);
        continue;
      }
      if (d < 0) {
        output_.Line(std::string("error: ") + NegativeSeamAllowance);
        continue;
      }
      distance = d;
      return answer.pick;
    }
    return 0;
  }
  // The mode starts as "1", so an entry answer with the distance alone means continue.
  std::vector<std::string> texts{FloatToStrGeneral(distance), "1"};
  std::vector<double> numbers;
  for (;;) {
    if (!TakeEntryNumbers(texts, numbers)) return 0;
    if (numbers[0] >= 0) break;
    output_.Line(std::string("error: ") + NegativeSeamAllowance);
  }
  // The fraction is cut off, so 2.9 counts as mode 2 and 0.5 as 0, which is refused. A wrong mode
  // ends the dialog with an error, while a negative distance asks again; distance is still
  // unchanged here.
  const int m = static_cast<int>(numbers[1]);
  if (m < 1 || m > 3) {
    if (error_.empty()) error_ = "entry: seam allowance mode runs from 1 to 3";
    return 0;
  }
  distance = numbers[0];
  return m;
}

bool HeadlessDialogs::AskDxfUnits(int& units, double& factor, bool& askAgain) {
  // dxf inches|cm|mm|other [S] [noask]: a factor that is no positive number keeps the form open.
  answers_.Supply("dxf");
  if (const Answer* next = answers_.Peek(); next && next->kind == Answer::Dxf) {
    Answer answer;
    while (Next("dxf", answer)) {
      if (answer.kind != Answer::Dxf) {
        Mismatch("dxf", answer);
        return false;
      }
      double scale = factor;
      const std::string text = answer.values.empty() || !answer.values[0] ? FloatToStrGeneral(factor) : *answer.values[0];
      // Only kind 3 uses the text, so it is read only there. This separates two messages: "abc" is
      // refused as no number, whereas "-2" can be read and is turned down by DxfScaleOfChoice
      // below.
      if (double typed = 0; answer.pick == 3 && !TryStrToFloat(text, typed)) {
        RefuseNumber(text);
        continue;
      }
      if (!DxfScaleOfChoice(answer.pick, text, scale)) {
        output_.Line(std::string("error: ") + DxfScaleRequest);
        continue;
      }
      // The caller's values change only now, after the scale was accepted, so refused answers
      // leave them as they were.
      units = answer.pick;
      factor = scale;
      askAgain = answer.option != "noask";
      return true;
    }
    return false;
  }
  // entry UNITS FACTOR [ASKAGAIN]
  double u = units, f = factor, again = askAgain ? 1 : 0;
  // The answer goes into local copies first, because units and askAgain are not doubles and a
  // cancel must leave all three alone. Any flag other than 0 then sets askAgain.
  if (!EntryNumbers(*this, {&u, &f, &again})) return false;
  units = static_cast<int>(u);
  factor = f;
  askAgain = again != 0;
  return true;
}

// ---- picture forms

bool HeadlessPictureForms::RunMeasurementForm(const AnsiString&, const AnsiString&,
                                              std::vector<MeasurementFormRow>& rows) {
  std::vector<std::string> texts;
  for (const MeasurementFormRow& row : rows) texts.push_back(row.valueText.str());
  std::vector<double> numbers;
  if (!dialogs_.TakeEntryNumbers(texts, numbers)) return false;
  // The numbers only serve as a check; the rows get the texts as typed.
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i].valueText = AnsiString(texts[i]);
  return true;
}

int HeadlessPictureForms::RunStyleForm(const AnsiString&, const AnsiString&,
                                       const std::vector<StyleFormEntry>& entries, bool singleButton,
                                       const AnsiString&, const AnsiString&, int& selected) {
  // The selection is 0 after a cancel too, so the return value has to be checked first.
  selected = 0;
  int index = 0, button = 1;
  if (!dialogs_.TakePick(static_cast<int>(entries.size()), "choice", index, &button)) return -1;
  selected = index;
  // Buttons 1 and 2 return 0 and 1. With a single button there is no second one to press, so 2
  // counts as a cancel.
  return singleButton && button == 2 ? -1 : button - 1;
}

// ---- screen

HeadlessScreen::HeadlessScreen(int width, int height) : width_(width), height_(height) {
  deviceWidth = width;
  deviceHeight = height;
}

double HeadlessScreen::ViewLeft() { return View().originX; }
// The pixel width divided by the scale is the width in drawing units: 800 pixels at scale 10 with
// origin 5 end at 85. The scale must not be 0.
double HeadlessScreen::ViewRight() { return View().originX + width_ / View().scale; }
double HeadlessScreen::ViewBottom() { return View().originY; }
double HeadlessScreen::ViewTop() { return View().originY + height_ / View().scale; }

// Without a system or a snap object snapping counts as off; the tests run in this order so that no
// null pointer is followed.
bool HeadlessScreen::SnapIsOff() { return !TheSystem || !TheSystem->Snap || TheSystem->Snap->IsOff(); }

void HeadlessScreen::ShowMaterialUsage(double percent) {
  if (TheSystem) TheSystem->ShowPromptF("%.1f%% of material is used", percent);
}

void HeadlessScreen::ShowStatusText(const AnsiString& text) {
  if (TheSystem) TheSystem->ShowPrompt(text);
}

void HeadlessDialogs::PopupPolyMenu(int, int) {
  Answer answer;
  if (!Next("poly", answer)) return;
  if (answer.kind != Answer::Poly) {
    Mismatch("poly", answer);
    return;
  }
  PolyOption(AnsiString(answer.option));
}

void HeadlessDialogs::BeginOrderList(const AnsiString&) { orderCount_ = 0; }
void HeadlessDialogs::AddOrderListItem(const AnsiString&) { ++orderCount_; }

bool HeadlessDialogs::ShowOrderList(std::vector<AnsiString>& items) {
  orderCount_ = 0;
  Answer answer;
  if (!Next("order", answer, static_cast<int>(items.size()))) return false;
  if (answer.kind != Answer::Order) {
    Mismatch("order", answer);
    return false;
  }
  // An empty order accepts the list as it stands.
  if (answer.order.empty()) return true;
  std::vector<bool> seen(items.size(), false);
  // Equal length, no position out of range and none repeated together prove that each item is used
  // exactly once, so none can be lost or doubled.
  bool permutation = answer.order.size() == items.size();
  for (int n : answer.order) {
    if (!permutation) break;
    // A negative position becomes a very large unsigned number and fails the range test below, so
    // it needs no test of its own.
    const auto i = static_cast<std::size_t>(n);
    permutation = i < items.size() && !seen[i];
    if (permutation) seen[i] = true;
  }
  if (!permutation) {
    if (error_.empty())
      error_ = "order: expected each position of the " + std::to_string(items.size()) + " items once";
    return false;
  }
  std::vector<AnsiString> reordered;
  // Each number names the old position of the item that comes next: items A, B, C with order 2, 0,
  // 1 become C, A, B.
  for (int n : answer.order) reordered.push_back(items[static_cast<std::size_t>(n)]);
  items.swap(reordered);
  return true;
}

void HeadlessDialogs::EditArrow(bool& cancelled, NameType*) {
  Answer answer;
  // Set before asking, so each early return reports a cancel; only a Yes answer clears it.
  cancelled = true;
  if (!Next("arrow", answer)) return;
  if (answer.kind != Answer::Yes) {
    Mismatch("arrow", answer);
    return;
  }
  cancelled = false;
}

bool HeadlessDialogs::AskInsert(InsertDataType& insert) {
  SystemAbstract& system = SystemIfc();
  // The request is cleared before the question, so a cancel does not leave the previous choice in
  // it.
  insert.Clear(false);
  Answer answer;
  const bool ok = Next("insert", answer);
  if (ok && answer.kind != Answer::Insert) Mismatch("insert", answer);
  if (!ok || answer.kind != Answer::Insert) {
    // The remembered symbol is dropped whenever the insert fails, so it names a symbol only after
    // a successful choice.
    system.LastInsertedSymbol = AnsiString();
    return false;
  }
  insert.Request(answer.pick, AnsiString(answer.option), CurrentDrawing(), system.SymbolLibrary);
  // Only what the form lists can be chosen.
  if (insert.objects.empty()) {
    if (error_.empty()) error_ = "insert: no item " + answer.option + " on tab " + std::to_string(answer.pick);
    system.LastInsertedSymbol = AnsiString();
    return false;
  }
  system.LastInsertedSymbol = insert.name;
  return true;
}
