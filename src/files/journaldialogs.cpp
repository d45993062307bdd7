/*
 * Sits between the program's dialogs and the service that shows them, so that answers can come
 * from a recorded journal and go into the one being written. A typical method first asks the
 * player for a recorded answer, then asks Shown whether a form may appear and calls the service,
 * and failing both settles on a cancel or an unchanged value. Whichever way the answer came, it is
 * then recorded, so a replay can itself be recorded. Lists, order lists, the symbol dialog and the
 * entry dialog are gathered as queued calls and run on the service only when shown. The helpers at
 * the top turn values into journal text and back, so a key must be spelled alike where it is
 * written and where it is read.
 */
#include "files/journaldialogs.h"

#include <functional>
#include <type_traits>

#include "core/options.h"
#include "files/journalnumbers.h"
#include "files/runyaml.h"
#include "macro/commandlog.h"
#include "macro/macrointerface.h"
#include "model/abstractroot.h"
#include "model/arrow.h"
#include "model/drawing.h"
#include "model/insertdata.h"
#include "model/layer.h"
#include "model/systemabs.h"

namespace {

DialogAbs& Service() { return DialogService(); }

// The journal when an answer is to be recorded: it records, and a command runs or a snap change
// is made. An answer given outside them would wait for the next command's record and answer its
// dialog on replay.
CommandLog* Recorder() {
  CommandLog* log = TheCommandLog();
  // The order of the tests matters: the log and TheSystem are checked for null before they are
  // used, and an open snap change counts only when no command is current.
  if (!log || !log->IsRecording() || !TheSystem || (!TheSystem->CurrentCommand() && !log->SnapChangeOpen()))
    return nullptr;
  return log;
}

// Records the answer of the dialog: the entry's keys after "Type" and "Dialog".
void Record(const char* dialog, const std::function<void(YamlStringList&)>& keys) {
  // The keys callback runs only when there is a journal to write to, and it runs before this
  // function returns. Callers may therefore capture locals by reference, but must not put work in
  // the callback that has to happen without a recording.
  CommandLog* log = Recorder();
  if (!log) return;
  auto entry = std::make_shared<YamlStringList>();
  entry->AddKeyValue("Type", "Answer");
  entry->AddKeyValue("Dialog", dialog);
  keys(*entry);
  // The entry is handed over last, once the callback has filled it.
  log->LogDialogData(entry);
}

void RecordText(const char* dialog, const AnsiString& value) {
  // Free text goes through AddKeyText, while numbers and flags go through AddKeyValue with text
  // already formatted for the journal.
  Record(dialog, [&](YamlStringList& e) { e.AddKeyText("Value", value); });
}

void RecordInteger(const char* dialog, int value) {
  Record(dialog, [&](YamlStringList& e) { e.AddKeyValue("Value", JournalInteger(value)); });
}

// A question's answer: 1 yes, 0 no, -1 cancelled or closed.
void RecordQuestion(int answer) {
  // A value other than 1 or 0 is written as Cancel, which QuestionAnswer reads back as -1.
  RecordText("Question", answer == 1 ? "Yes" : answer == 0 ? "No" : "Cancel");
}

AnsiString Flag(bool on) { return on ? "True" : "False"; }

// A key's text of a recorded answer (trimmed unless asked otherwise); empty when missing.
AnsiString Text(const pYamlNode& entry, const char* key, bool trim = true) {
  // A null entry or one that is not a map reads as empty text, so callers can pass on a node
  // without testing it first.
  if (!entry || !entry->IsMap()) return AnsiString();
  auto it = entry->entries.find(AnsiString(key));
  // A key that holds a map or a sequence counts as missing here; nested blocks are fetched with
  // Child or straight from the entries.
  if (it == entry->entries.end() || !it->second || it->second->IsMap() || it->second->IsSequence())
    return AnsiString();
  // Callers turn trimming off for names and file names, where outer spaces are part of the value.
  return trim ? it->second->Text().Trim() : it->second->Text();
}

bool Integer(const pYamlNode& entry, const char* key, int& value) {
  // The result tells whether the text could be read. A missing key arrives at the parser as empty
  // text.
  return ParseJournalInteger(Text(entry, key).str(), value);
}

bool Number(const pYamlNode& entry, const char* key, double& value) {
  return ParseJournalNumber(Text(entry, key).str(), value);
}

int IntegerOr(const pYamlNode& entry, const char* key, int fallback) {
  // The fallback works by being in place before the parse, so this depends on a failed parse
  // leaving the value alone.
  int value = fallback;
  Integer(entry, key, value);
  return value;
}

// A key's node of a recorded answer; null when missing.
pYamlNode Child(const pYamlNode& entry, const char* key) {
  // Unlike Text, this also returns maps and sequences. It serves as the test for whether a key is
  // there at all, which empty text cannot tell.
  if (!entry || !entry->IsMap()) return nullptr;
  auto it = entry->entries.find(AnsiString(key));
  return it == entry->entries.end() ? nullptr : it->second;
}

// Calls visit(key, field) for every field of the options record.
template <class Options, class Visit>
void ForEachOption(Options& o, Visit&& visit) {
  // Writing and reading both walk this one list, so a field added here is recorded and replayed
  // together. The key is the name used in the journal: rename it and older records no longer find
  // their value. The record comes in as a template type so that it can be const for writing and
  // changeable for reading.
  visit("DxfScale", o.DxfScale);
  visit("DxfMode", o.DxfMode);
  visit("ShowDxfOnLoad", o.ShowDxfOnLoad);
  visit("SnapDistance", o.SnapDistance);
  visit("QuickMenu", o.QuickMenu);
  visit("XarcPieces", o.XarcPieces);
  visit("DefaultDesigner", o.DefaultDesigner);
  visit("DefaultCollection", o.DefaultCollection);
  visit("ShowStartForm", o.ShowStartForm);
  visit("StartFormOption", o.StartFormOption);
  visit("OffsetLines", o.OffsetLines);
  visit("DimFontName", o.DimFontName);
  visit("DefaultFontName", o.DefaultFontName);
  visit("DotWidth", o.DotWidth);
  visit("DefaultLayer", o.DefaultLayer);
  visit("MarkerHeight", o.MarkerHeight);
  visit("MarkerStepX", o.MarkerStepX);
  visit("MarkerStepY", o.MarkerStepY);
  visit("MarkerBaseX", o.MarkerBaseX);
  visit("MarkerBaseY", o.MarkerBaseY);
  visit("ShowAdvanceConfiguration", o.ShowAdvanceConfiguration);
  visit("ShowIconPane", o.ShowIconPane);
  visit("ShowPromptPane", o.ShowPromptPane);
  visit("ShowStatusPane", o.ShowStatusPane);
  visit("Units", o.Units);
  visit("GridOn", o.GridOn);
  visit("ShowAddArrowForm", o.ShowAddArrowForm);
  visit("WhiteBackground", o.WhiteBackground);
  visit("BoltWidth", o.BoltWidth);
  visit("SnapId", o.SnapId);
  visit("MarkerStyleName", o.MarkerStyleName);
  visit("MarkerFabric", o.MarkerFabric);
  visit("MarkerNote0", o.MarkerNote0);
  visit("MarkerNote1", o.MarkerNote1);
  visit("MarkerNote2", o.MarkerNote2);
  visit("Grid", o.Grid);
  visit("CurrentLineWidth", o.CurrentLineWidth);
  visit("GridScale", o.GridScale);
  visit("NotchScale", o.NotchScale);
  visit("DisplayMarker", o.DisplayMarker);
  visit("DisplayMarkerArea", o.DisplayMarkerArea);
  visit("BackgroundBitmapName", o.BackgroundBitmapName);
  visit("DisplayIdObjectPanel", o.DisplayIdObjectPanel);
  visit("MaxFileHistory", o.MaxFileHistory);
  visit("MaxUndoHistory", o.MaxUndoHistory);
  visit("DimSize", o.DimSize);
  visit("DimArrowSize", o.DimArrowSize);
  visit("DimAway", o.DimAway);
  visit("PatternStyle", o.PatternStyle);
  visit("LineStyle", o.LineStyle);
  visit("CurrentColor", o.CurrentColor);
  visit("ShowFileGlobalTab", o.ShowFileGlobalTab);
  visit("ShowFilePath", o.ShowFilePath);
  visit("UseWindowsBrowser", o.UseWindowsBrowser);
}

pYamlStringList OptionsToYaml(const OptionsType& options) {
  auto list = std::make_shared<YamlStringList>();
  // The type of each field picks its written form while compiling: text, True or False, a whole
  // number, or, for what remains, JournalNumber. The decay is needed because the field arrives as
  // a const reference, which would match none of the plain types.
  ForEachOption(options, [&](const char* key, const auto& field) {
    using T = std::decay_t<decltype(field)>;
    if constexpr (std::is_same_v<T, AnsiString>) list->AddKeyText(key, field);
    else if constexpr (std::is_same_v<T, bool>) list->AddKeyValue(key, field ? "True" : "False");
    else if constexpr (std::is_same_v<T, int>) list->AddKeyValue(key, JournalInteger(field));
    else list->AddKeyValue(key, JournalNumber(field));
  });
  return list;
}

// The recorded options over the given ones: a key that is missing or unreadable keeps its value.
void OptionsFromYaml(const pYamlNode& node, OptionsType& options) {
  // A null node leaves the options as they were, since Child then finds no key.
  ForEachOption(options, [&](const char* key, auto& field) {
    using T = std::decay_t<decltype(field)>;
    // Presence is tested first because Text gives empty text for a missing key, which would blank
    // a text option instead of keeping it.
    if (!Child(node, key)) return;
    if constexpr (std::is_same_v<T, AnsiString>) {
      // A key that is present with empty text does set the option to empty.
      field = Text(node, key, false);
    } else if constexpr (std::is_same_v<T, bool>) {
      const AnsiString flag = Text(node, key);
      ParseJournalFlag(flag.str(), field);
    } else if constexpr (std::is_same_v<T, int>) {
      Integer(node, key, field);
    } else {
      Number(node, key, field);
    }
  });
}

AnsiString Quoted(const AnsiString& text) { return "\"" + text + "\""; }

int QuestionAnswer(const pYamlNode& entry) {
  // Text other than Yes or No, a missing Value included, counts as cancelled.
  const AnsiString value = Text(entry, "Value");
  return value == "Yes" ? 1 : value == "No" ? 0 : -1;
}

}  // namespace

// Registers itself as the global dialog layer. A layer made later takes the place of an earlier
// one.
JournalDialogs::JournalDialogs(runYaml& player) : player_(player) { TheDialogLayer = this; }

bool JournalDialogs::Shown(const AnsiString& what) {
  // Decides whether the service may show a form. With a person present it says yes and does
  // nothing else; unattended, it reports the described dialog to the player as unanswered and says
  // no. Call it last, after looking for a recorded answer, or a dialog that has its answer would
  // be reported as lacking one.
  if (!player_.Unattended()) return true;
  player_.Unanswered(what);
  return false;
}

JournalDialogs::~JournalDialogs() {
  // Clears the global only while it still points here, so that destroying an older layer does not
  // unregister a newer one.
  if (TheDialogLayer == this) TheDialogLayer = nullptr;
}

// ---- questions and choices

bool JournalDialogs::AskYesNo(const AnsiString& text) {
  // The caller sees only yes or not yes, but the journal keeps three states. Unattended and
  // without a record, the answer is -1: it is written as Cancel and returned as false, just as No
  // would be.
  const pYamlNode recorded = player_.NextAnswer("Question");
  const int answer = recorded ? QuestionAnswer(recorded)
                     : Shown("the question " + Quoted(text)) ? (Service().AskYesNo(text) ? 1 : 0)
                                                             : -1;
  RecordQuestion(answer);
  return answer == 1;
}

int JournalDialogs::AskYesNoCancel(const AnsiString& text) {
  // The three question methods share the dialog name "Question" and the same coding of 1, 0 and
  // -1, so a recorded answer reads alike in each of them.
  const pYamlNode recorded = player_.NextAnswer("Question");
  const int answer =
      recorded ? QuestionAnswer(recorded) : Shown("the question " + Quoted(text)) ? Service().AskYesNoCancel(text) : -1;
  RecordQuestion(answer);
  return answer;
}

int JournalDialogs::AskYesNoOrClose(const AnsiString& text) {
  const pYamlNode recorded = player_.NextAnswer("Question");
  const int answer =
      recorded ? QuestionAnswer(recorded) : Shown("the question " + Quoted(text)) ? Service().AskYesNoOrClose(text) : -1;
  RecordQuestion(answer);
  return answer;
}

int JournalDialogs::ChoiceOfTwo(const AnsiString& first, const AnsiString& second) {
  // The fallback is 0 here, for an unreadable record as well as for a choice that was not shown;
  // the choices of three and of four fall back to -1.
  const pYamlNode recorded = player_.NextAnswer("Choice");
  const int answer = recorded ? IntegerOr(recorded, "Value", 0)
                     : Shown("the choice " + Quoted(first) + " or " + Quoted(second)) ? Service().ChoiceOfTwo(first, second)
                                                                                      : 0;
  RecordInteger("Choice", answer);
  return answer;
}

int JournalDialogs::ChoiceOfThree(const AnsiString& first, const AnsiString& second, const AnsiString& third) {
  const pYamlNode recorded = player_.NextAnswer("Choice");
  const int answer = recorded ? IntegerOr(recorded, "Value", -1)
                     : Shown("the choice " + Quoted(first) + ", " + Quoted(second) + " or " + Quoted(third))
                         ? Service().ChoiceOfThree(first, second, third)
                         : -1;
  RecordInteger("Choice", answer);
  return answer;
}

int JournalDialogs::ChoiceOfFour(const AnsiString& first, const AnsiString& second, const AnsiString& third,
                                 const AnsiString& fourth) {
  // The choices of two, three and four are all recorded as "Choice" and are told apart only by
  // their order in the journal.
  const pYamlNode recorded = player_.NextAnswer("Choice");
  const int answer = recorded ? IntegerOr(recorded, "Value", -1)
                     : Shown("the choice " + Quoted(first) + ", " + Quoted(second) + ", " + Quoted(third) + " or " +
                             Quoted(fourth))
                         ? Service().ChoiceOfFour(first, second, third, fourth)
                         : -1;
  RecordInteger("Choice", answer);
  return answer;
}

// ---- lists

// A list, an order list, an entry dialog or the symbol dialog is built in the service only when
// it is shown: a form built and never shown would hold the drawing's input off.
void JournalDialogs::BeginList(const AnsiString& caption) {
  // The caption is kept separately because ShowList needs it to describe the list to the player if
  // the list goes unanswered.
  listCaption_ = caption;
  // Assigning a single call drops whatever was queued for an earlier list that was never shown.
  // The caption is captured by value because the call runs later, when the caller's string may be
  // gone.
  list_.assign(1, [caption](DialogAbs& d) { d.BeginList(caption); });
}
void JournalDialogs::AddListItem(const AnsiString& text) {
  list_.push_back([text](DialogAbs& d) { d.AddListItem(text); });
}
void JournalDialogs::SetListSelection(int index) {
  // The queue keeps the order of the calls, so a selection set after the items also reaches the
  // service after them.
  list_.push_back([index](DialogAbs& d) { d.SetListSelection(index); });
}

int JournalDialogs::ShowList() {
  std::vector<Built> built;
  // The swap empties the queue whichever way the list is answered. A list begun while this one is
  // showing then fills a fresh queue and does not disturb the calls being run.
  built.swap(list_);
  int answer = 0;
  if (const pYamlNode recorded = player_.NextAnswer("List")) {
    // With a recorded answer the queued calls are simply dropped, so no form is built.
    answer = IntegerOr(recorded, "Value", 0);
  } else if (Shown("the list " + Quoted(listCaption_))) {
    for (const Built& call : built) call(Service());
    // The callback belongs to this one list: it moves to the service, and the member is then set
    // to null because a moved-from object cannot be relied on to be empty.
    if (listSelectionCallback) Service().listSelectionCallback = std::move(listSelectionCallback);
    listSelectionCallback = nullptr;
    answer = Service().ShowList();
  }
  RecordInteger("List", answer);
  return answer;
}

void JournalDialogs::BeginOrderList(const AnsiString& caption) {
  orderCaption_ = caption;
  // Works as BeginList does: a new order list discards the calls of one that was begun and not
  // shown.
  order_.assign(1, [caption](DialogAbs& d) { d.BeginOrderList(caption); });
}
void JournalDialogs::AddOrderListItem(const AnsiString& text) {
  order_.push_back([text](DialogAbs& d) { d.AddOrderListItem(text); });
}

bool JournalDialogs::ShowOrderList(std::vector<AnsiString>& items) {
  std::vector<Built> built;
  built.swap(order_);
  // The service reorders the items in place, so the order before the dialog is kept here. Both the
  // check of a recorded order and the positions written below refer to it.
  const std::vector<AnsiString> shown = items;
  bool ok = false;
  if (const pYamlNode recorded = player_.NextAnswer("Order")) {
    ok = IsJournalTrue(Text(recorded, "OK").str());
    // The recorded order applies when it is an order of the items shown.
    std::vector<AnsiString> reordered;
    std::vector<bool> used(shown.size(), false);
    auto it = recorded->entries.find(AnsiString("Value"));
    const pYamlNode positions = it == recorded->entries.end() ? nullptr : it->second;
    // Each recorded number is a place in the old order. With A, B, C shown, the positions 2, 0, 1
    // give C, A, B. A null, unreadable, out of range or repeated position ends the loop.
    for (int i = 0; ok && positions && positions->IsSequence() && i < positions->ItemCount(); ++i) {
      int at = -1;
      const pYamlNode& item = positions->items[static_cast<std::size_t>(i)];
      // The range tests must stand before the look into the used flags, which would otherwise be
      // indexed out of bounds.
      if (!item || !ParseJournalInteger(item->Text().Trim().str(), at) || at < 0 ||
          at >= static_cast<int>(shown.size()) || used[static_cast<std::size_t>(at)])
        break;
      used[static_cast<std::size_t>(at)] = true;
      reordered.push_back(shown[static_cast<std::size_t>(at)]);
    }
    // Only a complete order is taken over. With A, B, C shown, the positions 2, 2, 1 stop at the
    // second 2 with one item gathered, so the items keep their old order while the method still
    // returns true.
    if (ok && reordered.size() == shown.size()) items = reordered;
  } else if (Shown("the order list " + Quoted(orderCaption_))) {
    for (const Built& call : built) call(Service());
    ok = Service().ShowOrderList(items);
  }
  Record("Order", [&](YamlStringList& e) {
    e.AddKeyValue("OK", Flag(ok));
    // Each item's place before the dialog, in the new order (equal texts in their order).
    auto positions = std::make_shared<YamlStringList>();
    std::vector<bool> used(shown.size(), false);
    // A cancelled dialog walks an empty list and so writes an empty "Value" block.
    for (const AnsiString& item : ok ? items : std::vector<AnsiString>()) {
      for (std::size_t k = 0; k < shown.size(); ++k) {
        // Marking places as used keeps equal texts apart. With A, B, A shown and A, A, B as the
        // result, the first A takes 0, the second skips the used 0 and takes 2, and B takes 1.
        if (used[k] || !(shown[k] == item)) continue;
        used[k] = true;
        positions->AddItem(JournalInteger(static_cast<int>(k)));
        break;
      }
    }
    e.AddKeyBlock("Value", positions);
  });
  return ok;
}

// ---- files

AnsiString JournalDialogs::AskSaveFileName(PatDirType& folder, const AnsiString& text1, const AnsiString& text2) {
  const pYamlNode recorded = player_.NextAnswer("File");
  // The name is read untrimmed. A dialog that cannot be shown gives an empty name, which is
  // recorded like any other answer.
  const AnsiString answer = recorded ? Text(recorded, "Value", false)
                            : Shown("the file dialog " + Quoted(text1)) ? Service().AskSaveFileName(folder, text1, text2)
                                                                       : AnsiString();
  RecordText("File", answer);
  return answer;
}

AnsiString JournalDialogs::AskOpenFileName(PatDirType& folder, const AnsiString& cancelCaption) {
  // Open, save and picture dialogs share the dialog name "File", so their answers are matched by
  // order alone.
  const pYamlNode recorded = player_.NextAnswer("File");
  const AnsiString answer = recorded ? Text(recorded, "Value", false)
                            : Shown("the file dialog") ? Service().AskOpenFileName(folder, cancelCaption)
                                                       : AnsiString();
  RecordText("File", answer);
  return answer;
}

bool JournalDialogs::ConfirmReplace(const AnsiString& file, bool replacesOther) {
  const pYamlNode recorded = player_.NextAnswer("Replace");
  // The cases are tried in order. A record decides first; a replay without one agrees; a save that
  // replaces no other file agrees at once and leaves no entry; only then is the question put.
  bool answer = true;
  if (recorded) answer = QuestionAnswer(recorded) == 1;
  else if (player_.Replaying()) answer = true;  // as the recording saved: without a question
  else if (!replacesOther) return true;
  else answer = Shown("the question " + Quoted(ReplaceFileQuestion(file))) && Service().ConfirmReplace(file, true);
  // A replay that had no record and replaces no other file writes nothing, just as a live save of
  // that kind does. Where another file is replaced, the answer is written even if no question was
  // shown.
  if (recorded || replacesOther) RecordText("Replace", answer ? "Yes" : "No");
  return answer;
}

AnsiString JournalDialogs::AskPictureFileName() {
  const pYamlNode recorded = player_.NextAnswer("File");
  const AnsiString answer = recorded ? Text(recorded, "Value", false)
                            : Shown("the picture file dialog") ? Service().AskPictureFileName()
                                                               : AnsiString();
  RecordText("File", answer);
  return answer;
}

// ---- colours, patterns, styles, names

ColorType JournalDialogs::AskColor(ColorType colour, bool allowLayerColour) {
  // The given colour is the answer unless something better is found: it stays for an unreadable
  // record and for a dialog that cannot be shown.
  ColorType answer = colour;
  int packed = 0;
  const pYamlNode recorded = player_.NextAnswer("Color");
  // A record that is present but unreadable must not lead on to the dialog, which is why the
  // second branch asks again that there is no record. The colour travels as one integer, written
  // with ToInt and read with FromPacked.
  if (recorded && Integer(recorded, "Value", packed)) answer = ColorType::FromPacked(packed);
  else if (!recorded && Shown("the colour dialog")) answer = Service().AskColor(colour, allowLayerColour);
  RecordInteger("Color", answer.ToInt());
  return answer;
}

AnsiString JournalDialogs::AskFillPattern(ColorType colour, const AnsiString& pattern) {
  const pYamlNode recorded = player_.NextAnswer("Fill Pattern");
  // When the dialog cannot be shown, the pattern passed in is returned unchanged.
  const AnsiString answer = recorded ? Text(recorded, "Value")
                            : Shown("the fill pattern dialog") ? Service().AskFillPattern(colour, pattern)
                                                               : pattern;
  RecordText("Fill Pattern", answer);
  return answer;
}

int JournalDialogs::AskLineStyle(ColorType colour, int style) {
  const pYamlNode recorded = player_.NextAnswer("Line Style");
  // The style passed in serves as the fallback twice: when the recorded value cannot be read and
  // when the dialog cannot be shown.
  const int answer = recorded ? IntegerOr(recorded, "Value", style)
                     : Shown("the line style dialog") ? Service().AskLineStyle(colour, style)
                                                      : style;
  RecordInteger("Line Style", answer);
  return answer;
}

void JournalDialogs::BeginSymbolDialog() { symbol_.assign(1, [](DialogAbs& d) { d.BeginSymbolDialog(); }); }
void JournalDialogs::AddSymbolListItem(const AnsiString& name) {
  symbol_.push_back([name](DialogAbs& d) { d.AddSymbolListItem(name); });
}

AnsiString JournalDialogs::AskSymbolName(const AnsiString& defaultName) {
  std::vector<Built> built;
  // The queue is taken over and emptied before the answer is looked for, so items of this dialog
  // cannot turn up in the next one.
  built.swap(symbol_);
  AnsiString answer;
  if (const pYamlNode recorded = player_.NextAnswer("Symbol Name")) {
    answer = Text(recorded, "Value", false);
  } else if (Shown("the symbol name dialog")) {
    for (const Built& call : built) call(Service());
    answer = Service().AskSymbolName(defaultName);
  }
  RecordText("Symbol Name", answer);
  return answer;
}

AnsiString JournalDialogs::AskFont(const AnsiString& font) {
  const pYamlNode recorded = player_.NextAnswer("Font");
  // If the dialog goes unanswered the result is empty text, not the font passed in, and callers
  // have to expect that.
  const AnsiString answer = recorded ? Text(recorded, "Value", false)
                            : Shown("the font dialog") ? Service().AskFont(font)
                                                       : AnsiString();
  RecordText("Font", answer);
  return answer;
}

// ---- value forms

bool JournalDialogs::AskPleatDepth(double& depth) {
  bool ok = false;
  if (const pYamlNode recorded = player_.NextAnswer("Pleat Depth")) {
    ok = IsJournalTrue(Text(recorded, "OK").str());
    // The depth is changed only by a confirmed record. A cancelled one also carries a "Value",
    // written from the depth as it stood, and that value is ignored here.
    if (ok) Number(recorded, "Value", depth);
  } else if (Shown("the pleat depth dialog")) {
    ok = Service().AskPleatDepth(depth);
  }
  Record("Pleat Depth", [&](YamlStringList& e) {
    e.AddKeyValue("OK", Flag(ok));
    e.AddKeyValue("Value", JournalNumber(depth));
  });
  return ok;
}

int JournalDialogs::AskSeamAllowance(double& distance) {
  int mode = 0;
  if (const pYamlNode recorded = player_.NextAnswer("Seam Allowance")) {
    mode = IntegerOr(recorded, "Mode", 0);
    // Modes run from 0 to 3, and 0 leaves the distance alone. A recorded mode of 5 becomes 0, so
    // its "Value" is not read and the caller gets its own distance back.
    if (mode < 0 || mode > 3) mode = 0;
    if (mode != 0) Number(recorded, "Value", distance);
  } else if (Shown("the seam allowance dialog")) {
    mode = Service().AskSeamAllowance(distance);
  }
  Record("Seam Allowance", [&](YamlStringList& e) {
    e.AddKeyValue("Mode", JournalInteger(mode));
    e.AddKeyValue("Value", JournalNumber(distance));
  });
  return mode;
}

bool JournalDialogs::AskDxfUnits(int& units, double& factor, bool& askAgain) {
  bool ok = false;
  if (const pYamlNode recorded = player_.NextAnswer("DXF Units")) {
    ok = IsJournalTrue(Text(recorded, "OK").str());
    // Only a confirmed record touches the caller's units, factor and ask-again flag.
    if (ok) {
      Integer(recorded, "Units", units);
      Number(recorded, "Value", factor);
      askAgain = IsJournalTrue(Text(recorded, "Ask Again").str());
    }
  } else if (player_.AnsweringCommand().UpperCase() == "MERGE" && !player_.HoldsAnswerOf("DXF Units")) {
    // A Merge recorded before Merge asked the units merged at the units set: so does its replay.
    ok = true;
  } else if (Shown("the DXF units dialog")) {
    ok = Service().AskDxfUnits(units, factor, askAgain);
  }
  // The four keys are written whichever branch was taken. A replayed Merge without an answer thus
  // records the units and factor it was called with as a confirmed answer.
  Record("DXF Units", [&](YamlStringList& e) {
    e.AddKeyValue("OK", Flag(ok));
    e.AddKeyValue("Units", JournalInteger(units));
    e.AddKeyValue("Value", JournalNumber(factor));
    e.AddKeyValue("Ask Again", Flag(askAgain));
  });
  return ok;
}

// ---- the poly menu

void JournalDialogs::PopupPolyMenu(int x, int y) {
  AnsiString option;
  // An option handed out by the player is carried out at once, as if it had been picked, and the
  // menu does not come up.
  if (player_.TakePolyOption(option)) {
    PolyOption(option);
    return;
  }
  // Unattended, the menu comes up only as the player cancels a Poly whose record ran out: it is
  // not shown, and the cancel goes on.
  if (!player_.Unattended()) Service().PopupPolyMenu(x, y);
}

void JournalDialogs::PolyOption(const AnsiString& name) { Service().PolyOption(name); }

// ---- the rest goes to the service as it is

void JournalDialogs::ShowHelp(int context) { Service().ShowHelp(context); }
// The choice is not recorded, so an unattended replay reports the library as unanswered and gets
// 0.
int JournalDialogs::ShowPictureLibrary() { return Shown("the picture library") ? Service().ShowPictureLibrary() : 0; }
void JournalDialogs::BeginEntryDialog(const AnsiString& caption) {
  entryCaption_ = caption;
  // As with the lists, beginning a new entry dialog drops the fields queued for one that was not
  // shown.
  entry_.assign(1, [caption](DialogAbs& d) { d.BeginEntryDialog(caption); });
}
void JournalDialogs::AddTextField(const AnsiString& label, AnsiString* value) {
  // The label is copied but the value is held by pointer, so the caller's variable must live until
  // ShowEntryDialog has returned.
  entry_.push_back([label, value](DialogAbs& d) { d.AddTextField(label, value); });
}
void JournalDialogs::AddNumberField(const AnsiString& label, double* value) {
  entry_.push_back([label, value](DialogAbs& d) { d.AddNumberField(label, value); });
}

bool JournalDialogs::ShowEntryDialog() {
  std::vector<Built> built;
  // An "Entry" record exists only for a dialog that was not confirmed, so finding one means false
  // without asking the service. Otherwise the service is called if the next record is its own
  // "Dialog", if macro values are queued, or if a form may be shown. Shown comes last so that
  // nothing is reported as unanswered while an answer is waiting.
  built.swap(entry_);
  // The service records and replays a confirmed entry dialog; a cancelled one is recorded here.
  bool ok = false;
  // The service answers from the record ("Dialog") or from a macro's queued values.
  if (!player_.NextAnswer("Entry") &&
      (player_.NextDialogIs("Dialog") || !MacroInputs().Empty() || Shown("the entry dialog " + Quoted(entryCaption_)))) {
    // The fields are built even when no person will see them, because the service also needs them
    // when it answers from a record or a macro.
    for (const Built& call : built) call(Service());
    ok = Service().ShowEntryDialog();
  }
  // Covers the case of an unattended replay without an answer too: it is written as Cancel and
  // replays as false.
  if (!ok) RecordText("Entry", "Cancel");
  return ok;
}
void JournalDialogs::IdleHook() { Service().IdleHook(); }
int JournalDialogs::QueryHook() { return Service().QueryHook(); }
// A replay runs unattended: its messages and errors go to the prompt line, not into a box that
// waits for a person.
void JournalDialogs::ShowMessage(const AnsiString& text, const AnsiString& caption) {
  // Without a system there is no prompt line, so the message goes to the service even when
  // unattended. The prompt line gets the text without the caption.
  if (player_.Unattended() && TheSystem) TheSystem->ShowPrompt(text);
  else Service().ShowMessage(text, caption);
}

void JournalDialogs::ShowError(const AnsiString& text) {
  if (player_.Unattended() && TheSystem) TheSystem->ShowPrompt(text);
  else Service().ShowError(text);
}

// ---- the forms of the settings and help commands: the state each leaves is recorded, and a
// replay sets it without showing the form (a replay without the record leaves the state as it
// is: it shows no form).

void JournalDialogs::ShowAbout(const AnsiString& text) {
  if (!player_.NextAnswer("About") && Shown("the about form")) Service().ShowAbout(text);
  // The entry has no keys of its own; its presence alone tells a replay to go on without the form.
  Record("About", [](YamlStringList&) {});
}

void JournalDialogs::ShowDailyTip(bool flag) {
  SystemAbstract* system = TheSystem;
  if (const pYamlNode recorded = player_.NextAnswer("Tip")) {
    const AnsiString show = Text(recorded, "Show");
    // This flag is a new variable that hides the parameter. The setting changes only if the
    // recorded text can be read as a flag.
    if (bool flag = false; system && ParseJournalFlag(show.str(), flag)) system->TipOfTheDay = flag;
  } else if (Shown("the tip form")) {
    Service().ShowDailyTip(flag);
  }
  // The setting is read after the form has closed, so the entry holds what the form left and not
  // the argument passed in.
  if (system) Record("Tip", [&](YamlStringList& e) { e.AddKeyValue("Show", Flag(system->TipOfTheDay)); });
}

// The layers as the form leaves them: the current layer, and each layer's name, display, lock,
// cut ratio and colour.
void JournalDialogs::ShowLayers() {
  DrawingData* drawing = CurrentDrawing();
  if (const pYamlNode recorded = player_.NextAnswer("Layers")) {
    if (!drawing) return;
    const pYamlNode layers = Child(recorded, "Layers");
    // A record without a layer list skips the loop but can still set the current layer below.
    for (int i = 0; layers && layers->IsSequence() && i < layers->ItemCount(); ++i) {
      const pYamlNode& item = layers->items[static_cast<std::size_t>(i)];
      int n = -1, on = 0, locked = 0, ratio = 0, colour = 0;
      // An item without a valid layer number is skipped and the rest still apply; layers the
      // record does not name keep their state.
      if (!Integer(item, "Number", n) || n < 0 || n >= LayerCount) continue;
      layerlist& layer = drawing->Layer(n);
      // The presence test keeps a missing key from blanking the name, while a recorded empty name
      // is still applied.
      if (Child(item, "Name")) layer.name = Text(item, "Name", false);
      if (Integer(item, "On", on)) layer.on = on;
      // The lock is reduced to 0 or 1, so a recorded 5 is stored as 1; the display value is stored
      // as it was read.
      if (Integer(item, "Locked", locked)) layer.locked = static_cast<std::uint8_t>(locked != 0);
      if (Integer(item, "Ratio", ratio)) layer.cutRatio = ratio;
      if (Integer(item, "Color", colour)) layer.color = ColorType::FromPacked(colour);
    }
    int current = 0;
    if (Integer(recorded, "Current", current) && current >= 0 && current < LayerCount) drawing->currentLayer = current;
    if (TheSystem) {
      // The replay changed the drawing's layers directly, so the status bar and the picture have
      // to be refreshed here.
      TheSystem->UpdateStatusBar(true);
      TheSystem->Redraw();
    }
  } else if (Shown("the layer form")) {
    Service().ShowLayers();
  }
  if (!drawing) return;
  Record("Layers", [&](YamlStringList& e) {
    e.AddKeyValue("Current", JournalInteger(drawing->currentLayer));
    auto layers = std::make_shared<YamlStringList>();
    // All layers are written, changed or not, so the entry describes the whole state and a replay
    // does not depend on what was set before.
    for (int n = 0; n < LayerCount; ++n) {
      const layerlist& layer = drawing->Layer(n);
      auto item = std::make_shared<YamlStringList>();
      item->AddKeyValue("Number", JournalInteger(n));
      item->AddKeyText("Name", layer.name);
      item->AddKeyValue("On", JournalInteger(layer.on));
      item->AddKeyValue("Locked", JournalInteger(layer.locked));
      item->AddKeyValue("Ratio", JournalInteger(layer.cutRatio));
      item->AddKeyValue("Color", JournalInteger(layer.color.ToInt()));
      layers->AddListItem(item);
    }
    e.AddKeyBlock("Layers", layers);
  });
}

// The options as the form leaves them ("Options"); the default form also saves options as the
// settings' defaults and then puts the session's back: those are recorded as "Saved".
bool JournalDialogs::ShowConfigure(bool defaults) {
  SystemAbstract* system = TheSystem;
  // Starts as cancelled so that a form that may not be shown counts as cancelled.
  bool cancelled = true;
  if (const pYamlNode recorded = player_.NextAnswer("Configure")) {
    // Only text that reads as false means confirmed. The options below are applied in either case,
    // since the entry holds the state the form left.
    cancelled = !IsJournalFalse(Text(recorded, "Cancelled").str());
    if (system) {
      OptionsType options;
      // The session's options are the base on which both recorded blocks are laid, so a key
      // missing from either keeps its present value.
      system->GetOptions(options);
      const pYamlNode saved = Child(recorded, "Saved");
      if (defaults && saved) {
        // The defaults are built in a copy. They go into the system only to be saved, and the
        // options set afterwards put the session back, so the two steps must stay in this order.
        OptionsType stored = options;
        OptionsFromYaml(saved, stored);
        system->SetOptions(stored);
        system->SaveSettings();
        system->WriteConfiguration(AnsiString());
      }
      OptionsFromYaml(Child(recorded, "Options"), options);
      system->SetOptions(options);
      system->UpdateStatusBar(true);
      system->Redraw();
      system->UpdateDefaultFolder();
    }
  } else if (Shown("the options form")) {
    cancelled = Service().ShowConfigure(defaults);
  }
  // Stops here when nothing is being recorded, which avoids reading the configuration and swapping
  // the options for no purpose.
  if (!system || !Recorder()) return cancelled;
  OptionsType after;
  system->GetOptions(after);
  pYamlStringList saved;
  // The saved defaults are learned by loading the configuration into the system and copying the
  // options out. The session's options must be taken before that, because they are put back from
  // that copy right after.
  if (defaults && !cancelled) {
    OptionsType stored = after;
    system->ReadConfiguration(AnsiString());
    system->GetOptions(stored);
    system->SetOptions(after);
    saved = OptionsToYaml(stored);
  }
  Record("Configure", [&](YamlStringList& e) {
    e.AddKeyValue("Cancelled", Flag(cancelled));
    e.AddKeyBlock("Options", OptionsToYaml(after));
    // The block is written only after a confirmed default form. When it is missing, a replay saves
    // no defaults.
    if (saved) e.AddKeyBlock("Saved", saved);
  });
  return cancelled;
}
// The forms below keep no answer in the journal: an unattended replay does not show them. Printing
// changes no drawing: a replay goes on without it.
void JournalDialogs::ShowPrintPreview(int mode, double left, double right, double top, double bottom) {
  // Asks the player directly and not through Shown, so that a preview left out of a replay is not
  // reported as unanswered.
  if (!player_.Unattended()) Service().ShowPrintPreview(mode, left, right, top, bottom);
}
bool JournalDialogs::ShowPrinterSetup() { return !player_.Unattended() && Service().ShowPrinterSetup(); }
bool JournalDialogs::RunCalculator() { return Service().RunCalculator(); }
bool JournalDialogs::ShowResizeMacroEditor() {
  // Goes through Shown, so unlike printing an unattended run reports the editor as unanswered and
  // returns false.
  return Shown("the project editor") && Service().ShowResizeMacroEditor();
}
// The item chosen on a tab of the insert form, and the base offset of its preview.
bool JournalDialogs::AskInsert(InsertDataType& insert) {
  SystemAbstract* system = TheSystem;
  bool ok = false;
  if (const pYamlNode recorded = player_.NextAnswer("Insert")) {
    ok = IsJournalTrue(Text(recorded, "OK").str());
    int tab = InsertDataType::InsertSymbol;
    // A confirmed record also needs a readable tab and a system. Without them it is turned into a
    // cancel and the insert data is cleared.
    if (ok && Integer(recorded, "Tab", tab) && system) {
      insert.Request(tab, Text(recorded, "Value", false), CurrentDrawing(), system->SymbolLibrary);
      // The base offsets come after Request so that the recorded ones have the last word.
      Integer(recorded, "BaseX", insert.baseX);
      Integer(recorded, "BaseY", insert.baseY);
    } else {
      ok = false;
      insert.Clear(false);
    }
    // The replay shows no form, so the last inserted symbol is set here, and emptied when the
    // insert was cancelled.
    if (system) system->LastInsertedSymbol = ok ? insert.name : AnsiString();
  } else if (Shown("the insert form")) {
    ok = Service().AskInsert(insert);
  }
  Record("Insert", [&](YamlStringList& e) {
    e.AddKeyValue("OK", Flag(ok));
    // A cancelled insert records only "OK", since the other keys are not read in that case.
    if (!ok) return;
    e.AddKeyValue("Tab", JournalInteger(insert.kind));
    e.AddKeyText("Value", insert.name);
    e.AddKeyValue("BaseX", JournalInteger(insert.baseX));
    e.AddKeyValue("BaseY", JournalInteger(insert.baseY));
  });
  return ok;
}
AnsiString JournalDialogs::EditMeasurementTable(const AnsiString& file) {
  return Shown("the measurement table editor") ? Service().EditMeasurementTable(file) : AnsiString();
}
void JournalDialogs::ConfigureDigitizer(bool& cancelled) {
  // Set before the test, so a form that may not be shown leaves the caller with a cancel.
  cancelled = true;
  if (Shown("the digitizer form")) Service().ConfigureDigitizer(cancelled);
}
void JournalDialogs::ShowMarkerReport() { Service().ShowMarkerReport(); }
void JournalDialogs::PrintMarkerReport() { Service().PrintMarkerReport(); }
// The arrow form edits the arrow of a point (an ArrowPointClass) and the layer it shows.
void JournalDialogs::EditArrow(bool& cancelled, NameType* arrow) {
  // The cast is unchecked: the caller must pass an ArrowPointClass or null. With null, the name
  // and breaks are neither applied nor recorded.
  auto* edited = static_cast<ArrowPointClass*>(arrow);
  DrawingData* drawing = CurrentDrawing();
  if (const pYamlNode recorded = player_.NextAnswer("Edit Arrow")) {
    cancelled = !IsJournalTrue(Text(recorded, "OK").str());
    if (!cancelled && edited) {
      edited->SetName(Text(recorded, "Name", false));
      // The breaks are copied first because removing one changes the list being walked. Clearing
      // them all makes the recorded breaks replace the old ones and not mix with them.
      for (const ArrowBreakPoint& b : ArrowBreakList(edited->Breaks())) edited->RemoveBreak(b.layer);
      auto it = recorded->entries.find(AnsiString("Breaks"));
      const pYamlNode breaks = it == recorded->entries.end() ? nullptr : it->second;
      for (int i = 0; breaks && breaks->IsSequence() && i < breaks->ItemCount(); ++i) {
        const pYamlNode& b = breaks->items[static_cast<std::size_t>(i)];
        int layer = 0;
        double x = 0, y = 0;
        // A break needs a layer in range and both coordinates; an item lacking one of these is
        // skipped and the others still apply.
        if (Integer(b, "Layer", layer) && layer >= 0 && layer < ArrowPointClass::SizeLayers && Number(b, "X", x) &&
            Number(b, "Y", y))
          edited->SetBreak(layer, x, y);
      }
    }
    int layer = 0;
    // The grade layer is applied even if the form was cancelled, matching the recording below,
    // which writes it in both cases.
    if (drawing && Integer(recorded, "Grade Layer", layer) && layer >= 0 && layer < ArrowPointClass::SizeLayers)
      drawing->gradeLayer = layer;
  } else if (Shown("the arrow form")) {
    Service().EditArrow(cancelled, arrow);
  } else {
    cancelled = true;
  }
  Record("Edit Arrow", [&](YamlStringList& e) {
    e.AddKeyValue("OK", Flag(!cancelled));
    if (!cancelled && edited) {
      e.AddKeyText("Name", edited->GetName());
      auto breaks = std::make_shared<YamlStringList>();
      for (const ArrowBreakPoint& b : edited->Breaks()) {
        auto item = std::make_shared<YamlStringList>();
        item->AddKeyValue("Layer", JournalInteger(b.layer));
        item->AddKeyValue("X", JournalNumber(b.x));
        item->AddKeyValue("Y", JournalNumber(b.y));
        breaks->AddListItem(item);
      }
      e.AddKeyBlock("Breaks", breaks);
    }
    if (drawing) e.AddKeyValue("Grade Layer", JournalInteger(drawing->gradeLayer));
  });
}
// The note and query calls from here on go straight to the service in every mode, with no recorded
// answer and no entry in the journal.
void JournalDialogs::NoteText(const AnsiString& text) { Service().NoteText(text); }
void JournalDialogs::NoteTexts(const AnsiString& first, const AnsiString& second) { Service().NoteTexts(first, second); }
int JournalDialogs::AskText(const AnsiString& text) { return Service().AskText(text); }
int JournalDialogs::AskTexts(const AnsiString& first, const AnsiString& second) {
  return Service().AskTexts(first, second);
}
int JournalDialogs::QueryValue() { return Service().QueryValue(); }
void JournalDialogs::NoteText2(const AnsiString& text) { Service().NoteText2(text); }
void JournalDialogs::NoteValueText(const AnsiString& first, double value, const AnsiString& second) {
  Service().NoteValueText(first, value, second);
}
int JournalDialogs::QueryValue2() { return Service().QueryValue2(); }
