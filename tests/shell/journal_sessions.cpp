#include "journal_sessions.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

#include "core/answers.h"
#include "core/function.h"
#include "core/macrocommands.h"
#include "core/systemimp.h"
#include "files/journaldialogs.h"
#include "files/journaled.h"
#include "macro/macrointerface.h"
#include "macro/macrointerfaces.h"
#include "macro/macroserve.h"
#include "model/colors.h"
#include "model/point.h"

namespace {

class Planner;

// Answers every dialog as it asks, at random, through the headless answer queue; the answer's
// line goes to the planner for the script.
class AutoAnswers : public JournalDialogs {
 public:
  AutoAnswers(runYaml& idle, Planner& planner) : JournalDialogs(idle), planner_(planner) {}

  bool AskYesNo(const AnsiString& text) override;
  int AskYesNoCancel(const AnsiString& text) override;
  int AskYesNoOrClose(const AnsiString& text) override;
  void BeginList(const AnsiString& caption) override {
    listCount_ = 0;
    JournalDialogs::BeginList(caption);
  }
  void AddListItem(const AnsiString& text) override {
    ++listCount_;
    JournalDialogs::AddListItem(text);
  }
  int ShowList() override;
  bool ShowOrderList(std::vector<AnsiString>& items) override;
  void BeginEntryDialog(const AnsiString& caption) override {
    fields_.clear();
    entryCaption_ = caption.str();
    JournalDialogs::BeginEntryDialog(caption);
  }
  void AddTextField(const AnsiString& label, AnsiString* value) override {
    fields_.push_back(false);
    JournalDialogs::AddTextField(label, value);
  }
  void AddNumberField(const AnsiString& label, double* value) override {
    fields_.push_back(true);
    JournalDialogs::AddNumberField(label, value);
  }
  bool ShowEntryDialog() override;
  AnsiString AskSymbolName(const AnsiString& defaultName) override;
  AnsiString AskFont(const AnsiString& font) override;
  bool AskPleatDepth(double& depth) override;
  int AskSeamAllowance(double& distance) override;
  ColorType AskColor(ColorType colour, bool allowLayerColour) override;
  AnsiString AskFillPattern(ColorType colour, const AnsiString& pattern) override;
  int AskLineStyle(ColorType colour, int style) override;
  void PopupPolyMenu(int x, int y) override;
  void EditArrow(bool& cancelled, NameType* arrow) override;
  // The insert form: a symbol of the drawing chosen (or the form cancelled).
  bool AskInsert(InsertDataType& insert) override;
  // The units of a DXF file opened or merged.
  bool AskDxfUnits(int& units, double& factor, bool& askAgain) override;
  // The file dialogs of Open, Merge, Save, SaveAs and a Yes to the save question, and the
  // settings and help forms.
  AnsiString AskOpenFileName(PatDirType& folder, const AnsiString& cancelCaption) override;
  AnsiString AskSaveFileName(PatDirType& folder, const AnsiString& text1, const AnsiString& text2) override;
  // Whether a save replaces a file of the session's saves that is not the drawing's own: yes or
  // no (the file dialog then asks again).
  bool ConfirmReplace(const AnsiString& file, bool replacesOther) override;
  void ShowLayers() override;
  bool ShowConfigure(bool defaults) override;
  void ShowAbout(const AnsiString& text) override;
  void ShowDailyTip(bool flag) override;

  // The option the next poly menu takes.
  std::string polyOption = "Done";

 private:
  std::string Question(const AnsiString& text);

  Planner& planner_;
  int listCount_ = 0;
  std::vector<bool> fields_;  // number fields true
  std::string entryCaption_;
  std::string lastQuestion_;
  int noes_ = 0;
};

struct XY {
  double x, y;
};

class Planner {
 public:
  explicit Planner(unsigned seed) : rng_(seed), seed_(seed), answers_(idle_, *this) {}

  PlannedSession Plan(int count, bool closing);

  // An answer given while a line runs: pushed for the dialog and written before the line.
  void Answer(const std::string& line) {
    ::Answer answer;
    std::string error;
    if (!ParseAnswer(line.substr(7), answer, error)) return;
    run_.run.Session().Answers().Push(answer);
    pending_.push_back(line);
  }
  int Pick(int n) { return n <= 1 ? 0 : static_cast<int>(rng_() % static_cast<unsigned>(n)); }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
  template <class T>
  const T& OneOf(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(Pick(static_cast<int>(items.size())))];
  }
  // A distance for a dialog: quarter inches up to 2.
  std::string Distance() { return Text(0.25 * (1 + Pick(8))); }
  // A pattern file to save to, in a folder of the session's own in the build tree (the recording
  // and both replays write it in turn).
  std::string SavePath() {
    const std::filesystem::path folder = SessionSaves(seed_);
    std::filesystem::create_directories(folder);
    return (folder / ("saved" + std::to_string(Pick(3)) + ".PAT")).string();
  }
  static std::string Text(double v) {
    std::ostringstream s;
    s.precision(10);
    s << v;
    return s.str();
  }

 private:
  using Recipe = std::function<void()>;

  // Runs a line and writes it with the answers it took; false when the command that the
  // recipe drives has ended (or the line failed: the session ends there).
  bool Do(const std::string& line);
  bool Running() { return run_.run.System().CurrentCommand() != nullptr; }
  bool Cmd(const std::string& name);
  void Finish();

  // Places: on the grid of quarter inches in the working area, or on what the drawing holds.
  XY Anywhere() { return {0.25 * Pick(80), 0.25 * Pick(60)}; }
  XY Near(XY p) { return {p.x + 0.25 * (Pick(17) - 8), p.y + 0.25 * (Pick(17) - 8)}; }
  std::vector<ObjectClass*> Objects(bool polyOnly = false) const;
  ObjectClass* SomeObject(bool polyOnly = false) {
    const auto objects = Objects(polyOnly);
    return objects.empty() ? nullptr : objects[static_cast<std::size_t>(Pick(static_cast<int>(objects.size())))];
  }
  // Whether o is still an object of the drawing: a command run in place of the recipe's (which
  // puts back the drawing's snapshot) or one that erases frees the objects a recipe picked.
  bool InDrawing(const ObjectClass* o) const;
  // A vertex of the object (never an arc's corner); of another object when it has gone.
  XY Vertex(const ObjectClass* o);
  // The middle of one of its straight segments (a vertex when it has none).
  XY SegmentMiddle(const ObjectClass* o);
  XY SomeVertex() {
    const ObjectClass* o = SomeObject();
    return o ? Vertex(o) : Anywhere();
  }

  bool Click(XY p) { return Do("click " + Text(p.x) + " " + Text(p.y)); }
  bool Rclick() { return Do("rclick " + Text(last_.x) + " " + Text(last_.y)); }
  bool Typed(const std::string& text) { return Do("type " + text) && Do("key Enter"); }
  // A point: clicked, or typed (absolute or relative to the last click).
  bool Point(XY p);
  bool PickObjects(int n, bool polyOnly = false);
  // A selection step ended by its right click; sometimes every object or point is picked with the
  // A key instead of the clicks.
  bool SelectAllKey();
  bool PickPoints(int n);
  bool PickSegment();

  void Poly();
  // Open and Merge of pattern files and garment macros; the layer, options, about and tip forms.
  void AddFileAndFormRecipes();
  // Serves a macro run the line started (a file Open or Merge runs) to its end, as sartcheck
  // does between lines.
  void ServeRun();
  // A macro's point prompt: a point clicked (answer point) or Esc (answer cancel), as sartcheck
  // serves them.
  void AnswerPointPrompt();
  // A macro's measurement form: values for its rows (answer entry) or cancelled.
  void AnswerMeasurementForm();

  // Commands used inside others (view commands, a macro run by its tool button, commands that
  // change the drawing or its file) and commands cancelled at once: every recipe may bring one.
  void AddInnerCommands();
  void Interject();
  bool RunInnerMacro();
  // Ctrl+F8 (the offsets) or Ctrl+F9 (the measured distance): a snap key that asks its value,
  // answered or cancelled; a later Ctrl+F1 turns the snap off again.
  bool SnapKey();
  bool snapOn_ = false;
  bool RunInnerCommand(const std::string& name);
  // Save, or SaveAs where Save would write over one of the files Open and Merge read (which
  // every replay reads again).
  std::string SaveCommand();

  std::mt19937 rng_;
  unsigned seed_;
  JournaledRun run_;
  runYaml idle_;
  AutoAnswers answers_;
  std::vector<std::string> pending_;
  std::string script_;
  XY last_{0, 0};
  bool failed_ = false;
  std::map<std::string, Recipe> recipes_;
  // The next file dialog of Open or Merge takes the DXF file.
  bool dxfNext_ = false;
  // What a recipe's command gets inside it after the line counted down to 0.
  std::function<bool()> interjection_;
  int interjectAfter_ = 0;
  friend class AutoAnswers;
};

// ---- answers

std::string AutoAnswers::Question(const AnsiString& text) {
  // The save question of Open, answered each way; a drawing of the shared session files is never
  // saved over its file (a Yes saves an unnamed drawing in the session's own folder).
  if (text.str().rfind("Save File", 0) == 0) {
    const bool shared = text.str().find("journal-session-files") != std::string::npos;
    const int roll = planner_.Pick(20);
    return roll < 3 ? "answer cancel" : roll < 11 || shared ? "answer no" : "answer yes";
  }
  // A question asked again and again (Pleat's "right object?") is at last answered yes.
  noes_ = text.str() == lastQuestion_ ? noes_ : 0;
  lastQuestion_ = text.str();
  const bool yes = noes_ >= 2 || planner_.Chance(0.75);
  if (!yes) ++noes_;
  return yes ? "answer yes" : planner_.Chance(0.9) ? "answer no" : "answer cancel";
}

bool AutoAnswers::AskYesNo(const AnsiString& text) {
  planner_.Answer(Question(text));
  return JournalDialogs::AskYesNo(text);
}

int AutoAnswers::AskYesNoCancel(const AnsiString& text) {
  planner_.Answer(Question(text));
  return JournalDialogs::AskYesNoCancel(text);
}

int AutoAnswers::AskYesNoOrClose(const AnsiString& text) {
  planner_.Answer(Question(text));
  return JournalDialogs::AskYesNoOrClose(text);
}

int AutoAnswers::ShowList() {
  planner_.Answer(listCount_ > 0 && planner_.Chance(0.9) ? "answer pick " + std::to_string(planner_.Pick(listCount_))
                                                         : "answer cancel");
  return JournalDialogs::ShowList();
}

bool AutoAnswers::ShowOrderList(std::vector<AnsiString>& items) {
  planner_.Answer("answer order -");
  return JournalDialogs::ShowOrderList(items);
}

bool AutoAnswers::ShowEntryDialog() {
  std::string line = "answer entry";
  for (bool number : fields_) {
    if (planner_.Chance(0.3)) line += " -";
    else line += " " + (number ? planner_.Distance() : planner_.OneOf<std::string>({"A", "B2", "1", "Front"}));
  }
  fields_.clear();
  // The values of the snap keys and the form of the garment the Macro command runs are cancelled
  // more often.
  const bool often = entryCaption_ == "Snap to Offset" || entryCaption_ == "Snap to Measured Distance" ||
                     entryCaption_ == "Sizes";
  planner_.Answer(planner_.Chance(often ? 0.65 : 0.93) ? line : "answer cancel");
  return JournalDialogs::ShowEntryDialog();
}

AnsiString AutoAnswers::AskSymbolName(const AnsiString& defaultName) {
  planner_.Answer(planner_.Chance(0.85) ? "answer entry S" + std::to_string(planner_.Pick(5)) : "answer cancel");
  return JournalDialogs::AskSymbolName(defaultName);
}

AnsiString AutoAnswers::AskFont(const AnsiString& font) {
  planner_.Answer("answer entry -");
  return JournalDialogs::AskFont(font);
}

bool AutoAnswers::AskPleatDepth(double& depth) {
  planner_.Answer(planner_.Chance(0.93) ? "answer entry " + planner_.Distance() : "answer cancel");
  return JournalDialogs::AskPleatDepth(depth);
}

int AutoAnswers::AskSeamAllowance(double& distance) {
  const char* mode = planner_.OneOf<const char*>({"continue", "continue", "closed", "open"});
  planner_.Answer(planner_.Chance(0.95) ? "answer seam " + planner_.Distance() + " " + mode : "answer cancel");
  return JournalDialogs::AskSeamAllowance(distance);
}

ColorType AutoAnswers::AskColor(ColorType colour, bool allowLayerColour) {
  std::string name = ColorType::PaletteName(planner_.Pick(ColorType::PaletteSize)).str();
  if (name.empty() || (name == "USELAYERCOLOR" && !allowLayerColour)) name = "RED";
  planner_.Answer("answer color " + name);
  return JournalDialogs::AskColor(colour, allowLayerColour);
}

AnsiString AutoAnswers::AskFillPattern(ColorType colour, const AnsiString& pattern) {
  planner_.Answer("answer pick " + std::to_string(planner_.Pick(PatternType::Count)));
  return JournalDialogs::AskFillPattern(colour, pattern);
}

int AutoAnswers::AskLineStyle(ColorType colour, int style) {
  planner_.Answer("answer pick " + std::to_string(planner_.Pick(LineType::Count)));
  return JournalDialogs::AskLineStyle(colour, style);
}

void AutoAnswers::PopupPolyMenu(int x, int y) {
  planner_.Answer("answer poly " + polyOption);
  polyOption = "Done";
  JournalDialogs::PopupPolyMenu(x, y);
}

void AutoAnswers::EditArrow(bool& cancelled, NameType* arrow) {
  planner_.Answer(planner_.Chance(0.9) ? "answer yes" : "answer cancel");
  JournalDialogs::EditArrow(cancelled, arrow);
}

bool AutoAnswers::AskInsert(InsertDataType& insert) {
  std::vector<std::string> names;
  for (const auto& block : CurrentDrawing()->symbols) names.push_back(block->GetName().str());
  planner_.Answer(names.empty() || !planner_.Chance(0.9) ? "answer cancel"
                                                        : "answer insert " + planner_.OneOf(names) + " 0");
  return JournalDialogs::AskInsert(insert);
}

bool AutoAnswers::AskDxfUnits(int& units, double& factor, bool& askAgain) {
  const int roll = planner_.Pick(10);
  planner_.Answer(roll == 0   ? "answer cancel"
                  : roll < 4  ? "answer dxf inches"
                  : roll < 7  ? "answer dxf cm"
                  : roll < 9  ? "answer dxf mm"
                              : "answer dxf other 2");
  return JournalDialogs::AskDxfUnits(units, factor, askAgain);
}

AnsiString AutoAnswers::AskSaveFileName(PatDirType& folder, const AnsiString& text1, const AnsiString& text2) {
  planner_.Answer(planner_.Chance(0.95) ? "answer file " + planner_.SavePath() : "answer cancel");
  return JournalDialogs::AskSaveFileName(folder, text1, text2);
}

bool AutoAnswers::ConfirmReplace(const AnsiString& file, bool replacesOther) {
  if (replacesOther) planner_.Answer(planner_.Chance(0.6) ? "answer yes" : "answer no");
  return JournalDialogs::ConfirmReplace(file, replacesOther);
}

AnsiString AutoAnswers::AskOpenFileName(PatDirType& folder, const AnsiString& cancelCaption) {
  const std::vector<std::string>& files = SessionFiles();
  // The Macro command runs the garment whose form asks the sizes as often as all the others.
  const TFunction* command = planner_.run_.run.System().CurrentCommand();
  const bool macro = command && command->Name == "Macro";
  const bool sizes = macro && planner_.Chance(0.5);
  // The Macro command runs macros only; Open and Merge take the DXF file too.
  std::vector<std::string> choice;
  for (const std::string& file : files)
    if (!macro || file.find(".dxf") == std::string::npos) choice.push_back(file);
  const auto dxf = std::find_if(files.begin(), files.end(),
                                [](const std::string& file) { return file.ends_with(".dxf"); });
  if (planner_.dxfNext_ && !macro && dxf != files.end()) choice = {*dxf};
  planner_.dxfNext_ = false;
  planner_.Answer(!planner_.Chance(0.95) ? "answer cancel"
                  : sizes                ? "answer file " + files.back()
                                         : "answer file " + planner_.OneOf(choice));
  return JournalDialogs::AskOpenFileName(folder, cancelCaption);
}

// The headless forms change nothing: closed (yes) or cancelled.
void AutoAnswers::ShowLayers() {
  planner_.Answer(planner_.Chance(0.8) ? "answer yes" : "answer cancel");
  JournalDialogs::ShowLayers();
}

bool AutoAnswers::ShowConfigure(bool defaults) {
  planner_.Answer(planner_.Chance(0.8) ? "answer yes" : "answer cancel");
  return JournalDialogs::ShowConfigure(defaults);
}

void AutoAnswers::ShowAbout(const AnsiString& text) {
  planner_.Answer("answer yes");
  JournalDialogs::ShowAbout(text);
}

void AutoAnswers::ShowDailyTip(bool flag) {
  planner_.Answer("answer yes");
  JournalDialogs::ShowDailyTip(flag);
}

// ---- the planner

std::vector<ObjectClass*> Planner::Objects(bool polyOnly) const {
  std::vector<ObjectClass*> list;
  for (ObjectClass* o = CurrentDrawing()->firstObject; o; o = o->next)
    if (o->firstPoint && (!polyOnly || o->BaseKind() == ObjectPoly)) list.push_back(o);
  return list;
}

bool Planner::InDrawing(const ObjectClass* o) const {
  for (const ObjectClass* in = CurrentDrawing()->firstObject; in; in = in->next)
    if (in == o) return true;
  return false;
}

XY Planner::Vertex(const ObjectClass* o) {
  if (!InDrawing(o)) return SomeVertex();
  std::vector<XY> points;
  for (const PointClass* p = o->firstPoint; p; p = p->next)
    if (p->kind != PointCorner) points.push_back({p->x, p->y});
  return points.empty() ? Anywhere() : OneOf(points);
}

XY Planner::SegmentMiddle(const ObjectClass* o) {
  if (!InDrawing(o)) return SomeVertex();
  std::vector<XY> middles;
  for (const PointClass* p = o->firstPoint; p; p = p->next) {
    const PointClass* q = p->next ? p->next : o->firstPoint;
    if (p->kind == PointLine && q != p) middles.push_back({(p->x + q->x) / 2, (p->y + q->y) / 2});
  }
  return middles.empty() ? Vertex(o) : OneOf(middles);
}

bool Planner::Do(const std::string& line) {
  if (failed_) return false;
  pending_.clear();
  std::string error;
  bool ok = true;
  if (!run_.journal.Line(line, ok, error)) ok = run_.run.Line(line, error);
  ServeRun();
  run_.run.Session().Finish();
  // Answers the line left unasked go; the script keeps those it took.
  AnswerQueue& queue = run_.run.Session().Answers();
  const std::size_t unused = std::min(queue.Size(), pending_.size());
  pending_.resize(pending_.size() - unused);
  queue.Clear();
  if (!ok) {
    failed_ = true;
    return false;
  }
  for (const std::string& answer : pending_) script_ += answer + "\n";
  script_ += line + "\n";
  pending_.clear();

  if (line.rfind("click ", 0) == 0 || line.rfind("rclick ", 0) == 0) {
    std::istringstream in(line.substr(line.find(' ') + 1));
    in >> last_.x >> last_.y;
  }
  if (interjection_ && Running()) Interject();
  return Running();
}

bool Planner::Cmd(const std::string& name) {
  const bool started = Do("cmd " + name);
  return started;
}

bool Planner::Point(XY p) {
  const int how = Pick(10);
  if (how == 0) return Typed(Text(p.x) + "," + Text(p.y));
  if (how == 1) return Typed("@" + Text(p.x - last_.x) + "," + Text(p.y - last_.y));
  return Click(p);
}

bool Planner::SelectAllKey() { return Do("key A") && Rclick(); }

bool Planner::PickObjects(int n, bool polyOnly) {
  if (Chance(0.07)) return SelectAllKey();
  for (int i = 0; i < n; ++i) {
    const ObjectClass* o = SomeObject(polyOnly);
    if (!o || !Click(Vertex(o))) return Running();
  }
  return Rclick();
}

bool Planner::PickPoints(int n) {
  if (Chance(0.04)) return SelectAllKey();
  for (int i = 0; i < n; ++i)
    if (!Click(SomeVertex())) return Running();
  return Rclick();
}

bool Planner::PickSegment() {
  const ObjectClass* o = SomeObject(true);
  if (!o || !Click(SegmentMiddle(o))) return Running();
  return Rclick();
}

// Ends what a recipe left running: Poly through its menu, every other command by Esc.
void Planner::Finish() {
  for (int tries = 0; Running() && !failed_ && tries < 6; ++tries) {
    TFunction* f = run_.run.System().CurrentCommand();
    if (f->Name == "Poly") {
      answers_.polyOption = tries < 3 ? "Done" : "Cancel";
      Rclick();
    } else {
      Do("key Esc");
    }
  }
  if (Running()) failed_ = true;
}

void Planner::Poly() {
  static const std::vector<std::string> options = {"Line", "Tangent", "Perpendicular", "Xarc", "Yarc", "Zarc",
                                                   "Undo", "No Notch", "Notch", "Double Notch", "Tab Notch",
                                                   "Wide Tab", "Buttonhole"};
  if (!Cmd("Poly")) return;
  XY p = Anywhere();
  if (!Click(p)) return;
  for (int n = 2 + Pick(6); n > 0; --n) {
    if (Chance(0.3)) {
      answers_.polyOption = OneOf(options);
      if (!Rclick()) return;
    }
    p = Near(p);
    if (!Point(p)) return;
  }
  const int end = Pick(10);
  answers_.polyOption = end < 7 ? "Done" : end < 9 ? "Open" : "Cancel";
  Rclick();
}

// ---- commands inside commands

// Macros that draw one closed piece (no texts: their extents differ in the editor), in the build
// tree where the recording and both replays find them by the journal's path.
std::string InnerMacro(int k) {
  const std::string folder = std::string(SART_BINARY_DIR) + "/journal-sessions-macros";
  const std::string path = folder + "/inner" + std::to_string(k) + ".mac";
  if (std::filesystem::exists(path)) return path;
  std::filesystem::create_directories(folder);
  const double x = 2 + 4 * k, y = 1 + 3 * k;
  std::ostringstream text;
  text << "main() {\n  object o;\n  point p;\n  o = newobject(\"poly\");\n";
  for (const auto& [dx, dy] : std::vector<std::pair<double, double>>{{0, 0}, {3, 0}, {3, 2}, {0, 2 + k % 2}})
    text << "  p = addpoint(" << x + dx << ", " << y + dy << ", \"line\");\n";
  text << "}\n";
  // Shards plan at once: the file appears whole.
  const std::string temporary = path + "." + std::to_string(getpid());
  std::ofstream(temporary) << text.str();
  std::filesystem::rename(temporary, path);
  return path;
}

// A macro that asks for a point and draws a piece there.
std::string InnerPointMacro() {
  const std::string path = std::string(SART_BINARY_DIR) + "/journal-sessions-macros/point.mac";
  if (std::filesystem::exists(path)) return path;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  const std::string text =
      "main() {\n  object o;\n  point p;\n  double x;\n  double y;\n  prompt_point(\"Corner\");\n"
      "  x = getresultx();\n  y = getresulty();\n  o = newobject(\"poly\");\n  p = addpoint(x, y, \"line\");\n"
      "  p = addpoint(x + 2, y, \"line\");\n  p = addpoint(x + 2, y + 1.5, \"line\");\n}\n";
  const std::string temporary = path + "." + std::to_string(getpid());
  std::ofstream(temporary) << text;
  std::filesystem::rename(temporary, path);
  return path;
}

// The macro verb while the recipe's command waits: the Macro command started as its tool button
// starts it, the run served to its end (its point prompt answered before the line).
bool Planner::RunInnerMacro() {
  if (failed_) return false;
  const std::string path = Chance(0.25) ? InnerPointMacro() : InnerMacro(Pick(3));
  SystemImp& system = run_.run.System();
  pending_.clear();
  SetPendingMacroFile(AnsiString(path));
  system.RunCommand("Macro", false);
  SetPendingMacroFile(AnsiString());
  MacroInterface& macro = TheMacroInterface();
  while (macro.RunActive()) {
    const int kind = macro.WaitForRequest(std::chrono::milliseconds(50));
    if (kind == kWaitNone) continue;
    if (kind == kWaitClick) {
      AnswerPointPrompt();
      continue;
    }
    ServeMacroRequest(run_.run.Session().Dialogs(), run_.run.Session().Forms());
  }
  macro.JoinThread();
  run_.run.Session().Finish();
  run_.run.Session().Answers().Clear();
  for (const std::string& answer : pending_) script_ += answer + "\n";
  pending_.clear();
  script_ += "macro " + path + "\n";
  return Running();
}

// A command that changes the drawing or its file, started while the recipe's command waits:
// refused while that command holds what it was given, else run in its place with inputs of its
// own. A comment line in the script tells which.
std::string Planner::SaveCommand() {
  const std::vector<std::string>& files = SessionFiles();
  const std::string current = run_.run.System().FileName.str();
  return std::find(files.begin(), files.end(), current) == files.end() ? "Save" : "SaveAs";
}

bool Planner::RunInnerCommand(const std::string& name) {
  SystemImp& system = run_.run.System();
  TFunction* waiting = system.CurrentCommand();
  Do("cmd " + (name == "Save" ? SaveCommand() : name));
  if (failed_) return false;
  TFunction* now = system.CurrentCommand();
  if (now && now == waiting && !now->FReleased) {
    script_ += "# inside, refused\n";
    return true;
  }
  script_ += "# inside, ran\n";
  if (now && now->Name.str() == name) {
    if (name == "Erase") PickObjects(1);
    else if (name == "Rect" && Point(Anywhere())) Point(Near(last_));
  }
  return Running();
}

bool Planner::SnapKey() {
  snapOn_ = true;
  return Do(Chance(0.5) ? "key Ctrl+F8" : "key Ctrl+F9");
}

void Planner::Interject() {
  if (--interjectAfter_ > 0) return;
  const std::function<bool()> inner = std::move(interjection_);
  interjection_ = nullptr;
  inner();
}

void Planner::AddInnerCommands() {
  for (auto& [name, recipe] : recipes_) {
    recipe = [this, name = name, plain = recipe] {
      const int roll = Pick(50);
      if (roll < 2) {
        // Cancelled before any input.
        if (Cmd(name)) Do("key Esc");
        return;
      }
      if (roll >= 46) {
        // A command that changes no object, run inside: the current colour and the units change
        // what the command makes after it.
        interjectAfter_ = Chance(0.3) ? 1 : 2 + Pick(3);
        const std::string setting = OneOf<std::string>(
            {"SetColor", "SetColor", "Units", "Units", "ToggleArrowDisplay", "ToggleArrowValue", "ToggleArrowText",
             "ArrowOn", "ArrowOff", "ShowArrowName", "TogglePlaidPoint", "ToggleMarkerArea", "ToggleBackground",
             "Calculator"});
        interjection_ = [this, setting] {
          script_ += "# inside, setting\n";
          return Do("cmd " + setting);
        };
      } else if (roll < 14) {
        // After the command's start line, or after one to three lines of its input.
        interjectAfter_ = Chance(0.3) ? 1 : 2 + Pick(3);
        if (roll < 6) {
          const std::string view = OneOf<std::string>(
              {"ZoomAll", "ZoomPrevious", "ZoomCenter", "ZoomIn", "ZoomOut", "MarkerReport"});
          interjection_ = [this, view] { return Do("cmd " + view); };
        } else if (roll < 8) {
          interjection_ = [this] { return RunInnerMacro(); };
        } else {
          const std::string inner = OneOf<std::string>(
              {"Erase", "Rect", "Undo", "Layer", "Open", "Merge", "New", "Save", "SaveAs"});
          interjection_ = [this, inner] { return RunInnerCommand(inner); };
        }
      } else if (roll < 18) {
        interjectAfter_ = Chance(0.3) ? 1 : 2 + Pick(3);
        interjection_ = [this] { return SnapKey(); };
      }
      plain();
      interjection_ = nullptr;
    };
  }
}

void Planner::ServeRun() {
  MacroInterface& rec = TheMacroInterface();
  SystemImp& system = run_.run.System();
  while (rec.RunActive()) {
    const int kind = rec.WaitForRequest(std::chrono::milliseconds(50));
    if (kind == kWaitNone) continue;
    if (kind == kWaitClick) {
      AnswerPointPrompt();
      continue;
    }
    if (kind == kWaitPictureInput) AnswerMeasurementForm();
    const int left = ServeMacroRequest(DialogIfc(), run_.run.Session().Forms());
    // Nobody clicks: a selection or a command that waits for the user is given up.
    if (left == kWaitSelectionEnd) {
      system.ActiveSelection = nullptr;
    } else if (left == kWaitCommandEnd && system.CurrentCommand() && system.CurrentCommand() != rec.remembered) {
      system.AbortCommand();
    }
  }
  rec.JoinThread();
}

void Planner::AnswerPointPrompt() {
  if (Chance(0.8)) {
    const XY p = Anywhere();
    Answer("answer point " + Text(p.x) + " " + Text(p.y));
  } else {
    Answer("answer cancel");
  }
  ::Answer answer;
  run_.run.Session().Answers().Take(answer);
  SystemImp& system = run_.run.System();
  MacroInterface& rec = TheMacroInterface();
  if (answer.kind == ::Answer::Cancel) {
    if (!system.StopMacroRunByUser()) rec.CancelPoint();
    return;
  }
  system.MouseMove(answer.x, answer.y);
  rec.ResumeOnDrawingClick();
}

void Planner::AnswerMeasurementForm() {
  const PictBlockListType* rows = TheMacroInterface().pictures;
  if (Chance(0.25)) {
    Answer("answer cancel");
    return;
  }
  std::string line = "answer entry";
  for (int i = 0; rows && i < rows->Count(); ++i) line += " " + Text(20 + Pick(20));
  Answer(line);
}

void Planner::AddFileAndFormRecipes() {
  // The file's run draws into the drawing: Open replaces it (after the save question when it
  // changed), Merge adds to it.
  recipes_["Open"] = [this] { Cmd("Open"); };
  // The Macro command asks for its file.
  recipes_["Macro"] = [this] { Cmd("Macro"); };
  recipes_["Merge"] = [this] { Cmd("Merge"); };
  // Save and SaveAs write a pattern file of the session's own; New asks the save question.
  recipes_["Save"] = [this] { Cmd(SaveCommand()); };
  for (const char* file : {"New", "SaveAs"}) recipes_[file] = [this, file] { Cmd(file); };
  for (const char* form : {"Layer", "Configure", "ConfigureDefault", "About", "TipsandHints"})
    recipes_[form] = [this, form] { Cmd(form); };
}

PlannedSession Planner::Plan(int count, bool closing) {
  // The session is recorded under the journal, which keeps lengths in inches whatever units are
  // chosen (a Units command among them): the planner's core reads them as the recording's does.
  run_.run.System().InchOverride = true;
  // Each recipe drives its command from its start; the planner ends what is left running.
  auto two = [this](const char* name) {
    return [this, name] {
      if (Cmd(name) && Point(Anywhere())) Point(Near(last_));
    };
  };
  auto pickThen = [this](const char* name, int points, bool polyOnly = false) {
    return [this, name, points, polyOnly] {
      if (!Cmd(name) || !PickObjects(1 + Pick(2), polyOnly)) return;
      for (int i = 0; i < points; ++i)
        if (!Point(i == 0 ? SomeVertex() : Near(last_))) return;
    };
  };
  auto pickPoints = [this](const char* name, int points) {
    return [this, name, points] {
      if (!Cmd(name) || !PickPoints(1 + Pick(2))) return;
      for (int i = 0; i < points; ++i)
        if (!Point(i == 0 ? SomeVertex() : Near(last_))) return;
    };
  };
  auto segmentThen = [this](const char* name, int points) {
    return [this, name, points] {
      if (!Cmd(name) || !PickSegment()) return;
      for (int i = 0; i < points; ++i)
        if (!Point(Near(last_))) return;
    };
  };
  // A segment selection: its start, then its end; then, while the command asks, further ends.
  auto segments = [this](const char* name) {
    return [this, name] {
      const ObjectClass* o = SomeObject(true);
      if (!o || !Cmd(name) || !Click(Vertex(o)) || !Rclick() || !Click(Vertex(o)) || !Rclick()) return;
      for (int i = 0; i < 4; ++i)
        if (!Click(Vertex(o)) || !Rclick()) return;
    };
  };
  recipes_ = {
      {"Poly", [this] { Poly(); }},
      {"Line", two("Line")},
      {"Rect", two("Rect")},
      {"Circle",
       [this] {
         if (Cmd("Circle") && Click(Anywhere())) Chance(0.3) ? Typed(Distance()) : Click(Near(last_));
       }},
      {"Dot", [this] { Cmd("Dot") && Click(Anywhere()); }},
      {"Compass",
       [this] {
         if (Cmd("Compass") && Click(Anywhere()) && Click(Near(last_))) Click(Near(last_));
       }},
      {"ButtonLine", [this] { Cmd("ButtonLine") && Click(Anywhere()) && Click(Near(last_)); }},
      {"Offset", [this] { Cmd("Offset") && PickObjects(1, true); }},
      {"Move", pickThen("Move", 2)},
      {"Copy", pickThen("Copy", 2)},
      {"Rotate",
       [this] {
         if (Cmd("Rotate") && PickObjects(1 + Pick(2)) && Point(SomeVertex()))
           Chance(0.5) ? Typed(Text(15 * (1 + Pick(11)))) : Click(Near(last_));
       }},
      {"Mirror", pickThen("Mirror", 2)},
      {"Reflect", pickThen("Reflect", 2)},
      {"FlipHorz", pickThen("FlipHorz", 0)},
      {"FlipVert", pickThen("FlipVert", 0)},
      {"Erase", pickThen("Erase", 0)},
      {"ToFront", pickThen("ToFront", 0)},
      {"ToBack", pickThen("ToBack", 0)},
      {"CloseObj", pickThen("CloseObj", 0, true)},
      {"MoveTexture", pickThen("MoveTexture", 2)},
      {"QuickCut",
       [this] {
         if (Cmd("QuickCut") && PickObjects(1, true) && Click(Near(SomeVertex()))) Click(Near(SomeVertex()));
       }},
      {"Cut", [this] { Cmd("Cut") && PickObjects(1, true) && PickObjects(1, true); }},
      {"Join", [this] { Cmd("Join") && PickObjects(1, true) && PickObjects(1, true); }},
      {"Pleat",
       [this] {
         const ObjectClass* o = SomeObject(true);
         if (o && Cmd("Pleat") && Click(Vertex(o)) && Rclick() && Click(SegmentMiddle(o))) Click(SegmentMiddle(o));
       }},
      {"HalfPleat", segmentThen("HalfPleat", 0)},
      {"Dart",
       [this] {
         const ObjectClass* o = SomeObject(true);
         if (!o || !Cmd("Dart")) return;
         for (int i = 0; i < 3; ++i)
           if (!Click(Vertex(o)) || !Rclick()) return;
       }},
      {"SeamAllowance", segments("SeamAllowance")},
      {"Notch", pickPoints("Notch", 0)},
      {"NotchDir", pickPoints("NotchDir", 0)},
      {"DelVertex", pickPoints("DelVertex", 0)},
      {"MoveVertex", pickPoints("MoveVertex", 2)},
      {"RotateVertex",
       [this] {
         if (Cmd("RotateVertex") && PickPoints(1 + Pick(2)) && Point(SomeVertex())) Typed(Text(15 * (1 + Pick(11))));
       }},
      {"CornerVertex", pickPoints("CornerVertex", 0)},
      {"RoundVertex", pickPoints("RoundVertex", 0)},
      {"AlignX", [this] { Cmd("AlignX") && PickPoints(1) && PickPoints(1 + Pick(2)); }},
      {"AlignY", [this] { Cmd("AlignY") && PickPoints(1) && PickPoints(1 + Pick(2)); }},
      {"AddVertex", segmentThen("AddVertex", 1)},
      {"DivideSegment", segmentThen("DivideSegment", 0)},
      {"DeleteSegment", segmentThen("DeleteSegment", 0)},
      {"RightAngle", segmentThen("RightAngle", 2)},
      {"Continue", segmentThen("Continue", 1)},
      {"AddArrow", pickPoints("AddArrow", 1)},
      {"AddTack", pickPoints("AddTack", 0)},
      {"DeleteArrow", pickPoints("DeleteArrow", 0)},
      {"Grade", pickThen("Grade", 0)},
      {"Resize",
       [this] {
         if (Cmd("Resize") && PickObjects(1 + Pick(2))) Do("key F");
       }},
      {"Scale",
       [this] {
         if (Cmd("Scale") && PickObjects(1 + Pick(2))) Do("key F");
       }},
      {"Group", pickThen("Group", 0)},
      {"CreateSymbol", pickThen("CreateSymbol", 1)},
      {"UnGroup", pickThen("UnGroup", 0)},
      {"NameObject", pickThen("NameObject", 0)},
      {"NamePoint", pickPoints("NamePoint", 0)},
      {"ChangeObject", pickThen("ChangeObject", 0)},
      {"MarkerPiece", pickThen("MarkerPiece", 0, true)},
      {"UndoPiece", pickThen("UndoPiece", 0)},
      {"CutRatio", pickThen("CutRatio", 0)},
      {"PackLeft", pickThen("PackLeft", 0)},
      {"PackDown", pickThen("PackDown", 0)},
      {"PackUp", pickThen("PackUp", 0)},
      {"Arrange",
       [this] {
         if (!Cmd("Arrange") || !PickObjects(1) || !Click(SomeVertex()) || !Click(Near(last_))) return;
         if (Chance(0.5)) Do(std::string("key ") + OneOf<std::string>({"L", "D", "U"}));
       }},
      {"Undo", [this] { Cmd("Undo"); }},
      {"Redo", [this] { Cmd("Redo"); }},
      // A symbol that CreateSymbol made, placed where clicked.
      {"Insert", [this] { Cmd("Insert") && Click(Anywhere()); }},
      // The current colour or the units set inside a command that waits with nothing given yet;
      // a drawing command then ends the waiting one and draws with them.
      {"SettingInWaiting",
       [this] {
         if (!Cmd(OneOf<std::string>({"Pan", "Zoom", "Compass", "SeamAllowance"}))) return;
         script_ += "# inside, setting\n";
         if (Do("cmd " + OneOf<std::string>({"SetColor", "Units"})))
           recipes_.at(OneOf<std::string>({"Poly", "Line", "Rect", "Circle", "Dot"}))();
       }},
      // The background switched inside a view command that runs inside a waiting command (once or
      // twice, and sometimes in the waiting command itself first); then the view command finished
      // or cancelled, or both let go by a drawing command; now and then a DXF file merged after
      // it, which asks to switch a black background.
      {"BackgroundInView",
       [this] {
         const std::string waiting = OneOf<std::string>({"Resize", "Move", "Copy", "Rotate", "Poly", "Line"});
         if (!Cmd(waiting)) return;
         const bool given = Chance(0.3);
         if (given && !(waiting == "Poly" || waiting == "Line" ? Click(Anywhere()) : Click(SomeVertex()))) return;
         if (Chance(0.3) && !Do("cmd ToggleBackground")) return;
         script_ += "# inside, background\n";
         if (!Do("cmd " + OneOf<std::string>({"Pan", "Pan", "Zoom"})) || !Do("cmd ToggleBackground")) return;
         if (Chance(0.3) && !Do("cmd ToggleBackground")) return;
         const int end = Pick(3);
         if (end == 0 && !given) recipes_.at(OneOf<std::string>({"Compass", "Rect", "Line", "Circle", "Dot"}))();
         else if (end == 1) Click(Anywhere());
         else Do("key Esc");
         Finish();
         if (!failed_ && Chance(0.5)) {
           dxfNext_ = true;
           Cmd("Merge");
         }
       }},
  };
  AddInnerCommands();
  AddFileAndFormRecipes();
  PlannedSession session;
  script_ = "set QuickMenu 0\n";
  for (int i = 0; i < count && !failed_; ++i) {
    // Drawing commands while there is little to work on.
    const std::size_t objects = Objects().size();
    std::string name = objects < 2 || Chance(0.15) ? OneOf<std::string>({"Poly", "Poly", "Rect", "Line", "Circle"})
                                                   : OneOf(SessionCommands());
    if (objects > 14 && Chance(0.5)) name = OneOf<std::string>({"Erase", "Undo"});
    // Symbols made are inserted now and then; settings go inside waiting commands.
    if (!CurrentDrawing()->symbols.IsEmpty() && Chance(0.08)) name = "Insert";
    if (Chance(0.03)) name = "SettingInWaiting";
    else if (Chance(0.03)) name = "BackgroundInView";
    const std::string before = script_;
    // A snap key before the command, and the snap turned off again after some commands.
    if (snapOn_ && Chance(0.4)) {
      Do("key Ctrl+F1");
      snapOn_ = false;
    }
    if (Chance(0.06)) SnapKey();
    recipes_.at(name)();
    Finish();
    // A line the run refused ends the session before the command it belonged to.
    if (failed_) script_ = before;
    else session.commands.push_back(name);
  }
  // Some sessions end by closing the editor while Poly holds points: the waiting Poly keeps
  // its outline up to its last fixed point, and the Quit runs after it.
  if (!failed_ && closing && Cmd("Poly") && Click(Anywhere())) {
    for (int n = 1 + Pick(4); n > 0 && Point(Near(last_));) --n;
    // The recording closes as a journal's recording does: without the save question.
    run_.journal.StartJournal("closing.yaml");
    if (!failed_ && Running()) Do("cmd Quit");
    if (run_.run.Closed()) {
      if (failed_) return {};
      session.closes = true;
      session.commands.push_back("Poly");
      session.script = script_;
      return session;
    }
    Finish();
  }
  // The drawing document holds the journal's numbering of the last command run: a command
  // cancelled last (it leaves no record) numbers it in the recording only. A journaled command
  // that changes nothing ends the session.
  Do("cmd Refresh");
  session.script = script_;
  return session;
}

}  // namespace

namespace {

// Writes the file through a temporary one renamed into place: shards plan at once.
void WriteSessionFile(const std::filesystem::path& path, const std::string& text) {
  const std::filesystem::path temporary = path.string() + "." + std::to_string(getpid());
  {
    std::ofstream out(temporary, std::ios::binary);
    out << text;
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
}

}  // namespace

const std::vector<std::string>& SessionFiles() {
  static const std::vector<std::string> files = [] {
    const std::filesystem::path folder = std::filesystem::path(SART_BINARY_DIR) / "journal-session-files";
    std::filesystem::create_directories(folder);
    // Pattern files and garment macros: pieces in the working area, an arc, a notch, a name.
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"piece.PAT",
         "main() { object o; point p; o = newobject(\"poly\"); p = addpoint(2, 2, \"line\"); "
         "p = addpoint(6, 2, \"line\"); p = addpoint(6, 7, \"line\"); p = addpoint(2, 7, \"line\"); }"},
        {"skirt.PAT",
         "main() { object o; point p; o = newobject(\"poly\"); p = addpoint(8, 1, \"line\"); "
         "p = addpoint(13, 1, \"xarc_start\"); p = addpoint(14, 4, \"xarc_corner\"); p = addpoint(13, 7, \"line\"); "
         "p = addpoint(8, 7, \"line\"); }"},
        {"garment.mac",
         "main() { object o; point p; o = newobject(\"poly\"); p = addpoint(1, 9, \"line\"); "
         "p = addpoint(5, 9, \"line\"); p = addpoint(5, 12, \"line\"); o = newobject(\"poly\"); "
         "p = addpoint(10, 9, \"line\"); p = addpoint(15, 10, \"line\"); p = addpoint(12, 13, \"open\"); }"},
        {"strip.mac",
         "main() { object o; point p; o = newobject(\"poly\"); p = addpoint(3, 14, \"line\"); "
         "p = addpoint(17, 14, \"line\"); p = addpoint(17, 14.5, \"line\"); p = addpoint(3, 14.5, \"line\"); }"},
        // A piece placed at a point the user gives (or the prompt cancelled: the run stops).
        {"placed.PAT",
         "main() { object o; point p; double x; double y; o = newobject(\"poly\"); p = addpoint(1, 1, \"line\"); "
         "p = addpoint(3, 1, \"line\"); p = addpoint(2, 3, \"line\"); prompt_point(\"Place the pocket\"); "
         "x = getresultx(); y = getresulty(); o = newobject(\"poly\"); p = addpoint(x, y, \"line\"); "
         "p = addpoint(x + 3, y, \"line\"); p = addpoint(x + 3, y + 2, \"line\"); p = addpoint(x, y + 2, \"line\"); }"},
        // A garment drafted from its measurement form (or the form cancelled: the run stops).
        {"measured.mac",
         "double waist; double length; main() { object o; point p; o = newobject(\"poly\"); "
         "p = addpoint(12, 10, \"line\"); p = addpoint(14, 10, \"line\"); p = addpoint(14, 11, \"line\"); "
         "waist = 28; length = 24; start_picture_input(\"Skirt\"); add_picture_input(\"Waist\", waist, \"w.jpg\"); "
         "add_picture_input(\"Length\", length, \"l.jpg\"); run_picture_input(); o = newobject(\"poly\"); "
         "p = addpoint(1, 2, \"line\"); p = addpoint(1 + waist / 4, 2, \"line\"); "
         "p = addpoint(2 + waist / 4, 2 + length / 4, \"line\"); p = addpoint(1, 2 + length / 4, \"line\"); }"},
        // A DXF file: Open and Merge ask its units.
        {"outline.dxf",
         "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n2\n20\n9\n11\n7\n21\n11\n0\nLINE\n8\n0\n10\n7\n20\n11\n"
         "11\n4\n21\n14\n0\nENDSEC\n0\nEOF\n"},
        // A garment whose sizes an entry form asks (the form cancelled: the run stops); the last file,
        // which the Macro command takes often.
        {"sizes.mac",
         "double waist; main() { object o; point p; o = newobject(\"poly\"); p = addpoint(16, 2, \"line\"); "
         "p = addpoint(18, 2, \"line\"); p = addpoint(18, 3, \"line\"); waist = 30; "
         "dialog_box(\"Sizes\", \"Waist\", waist); if (waist < 10 || waist > 60) { waist = 30; } "
         "o = newobject(\"poly\"); p = addpoint(16, 5, \"line\"); p = addpoint(16 + waist / 10, 5, \"line\"); "
         "p = addpoint(16 + waist / 10, 7, \"line\"); }"},
    };
    std::vector<std::string> paths;
    for (const auto& [name, text] : texts) {
      WriteSessionFile(folder / name, text);
      paths.push_back((folder / name).string());
    }
    return paths;
  }();
  return files;
}

std::vector<std::string> WithFileAndFormCommands(std::vector<std::string> names) {
  for (const char* name : {"Open", "Merge", "Macro", "New", "Save", "SaveAs", "Layer", "Configure", "ConfigureDefault",
                           "About", "TipsandHints"})
    names.push_back(name);
  return names;
}

// Left out: Text and Dim. A text's extent (a dimension has its label) comes from the window
// system's font measurement, which the headless core does not have: flips, mirrors and the
// marker commands of selections holding texts place them differently in the editor.
// View, print and the other file and settings commands change no piece, or read the screen.
const std::vector<std::string>& SessionCommands() {
  static const std::vector<std::string> names = WithFileAndFormCommands({
      "Poly",        "Line",         "Rect",       "Circle",        "Dot",         "Compass",
      "ButtonLine",  "Offset",       "Move",       "Copy",          "Rotate",      "Mirror",
      "Reflect",     "FlipHorz",     "FlipVert",   "Erase",         "ToFront",     "ToBack",      "CloseObj",
      "MoveTexture", "QuickCut",     "Cut",        "Join",          "Pleat",       "HalfPleat",   "Dart",
      "SeamAllowance", "Notch",      "NotchDir",   "DelVertex",     "MoveVertex",  "RotateVertex", "CornerVertex",
      "RoundVertex", "AlignX",       "AlignY",     "AddVertex",     "DivideSegment", "DeleteSegment", "RightAngle",
      "Continue",    "AddArrow",     "AddTack",    "DeleteArrow",   "Grade",       "Resize",      "Scale",
      "Group",       "UnGroup",      "CreateSymbol", "Insert",      "NameObject", "NamePoint",   "ChangeObject", "MarkerPiece",
      "UndoPiece",   "CutRatio",     "PackLeft",   "PackDown",      "PackUp",      "Arrange",     "Undo",        "Redo"});
  return names;
}

std::filesystem::path SessionSaves(unsigned seed) {
  return std::filesystem::path(SART_BINARY_DIR) / "journal-session-saves" / ("seed_" + std::to_string(seed));
}

void PrepareSessionSaves(unsigned seed) {
  const std::filesystem::path folder = SessionSaves(seed);
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder, ec);
  // Another drawing's file under a name the saves take: a save over it asks whether to replace it.
  std::filesystem::copy_file(SessionFiles().front(), folder / "saved0.PAT", ec);
}

// Planned in a child process: the commands keep state in the process beyond a core (the
// programs that record and replay the script each start fresh), so a session planned after
// others in the same process could plan lines the recording then does not take.
PlannedSession PlanSession(unsigned seed, int count, bool closing) {
  int ends[2];
  if (pipe(ends) != 0) return {};
  const pid_t child = fork();
  if (child < 0) {
    close(ends[0]);
    close(ends[1]);
    return {};
  }
  if (child == 0) {
    close(ends[0]);
    // A folder of its own: the files a Yes to the save question saves go there.
    const std::filesystem::path folder =
        std::filesystem::path(SART_BINARY_DIR) / "journal-session-plans" / ("seed_" + std::to_string(seed));
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (chdir(folder.c_str()) != 0) _exit(1);
    // Saves find the files the recording will find.
    PrepareSessionSaves(seed);
    Planner planner(seed);
    const PlannedSession session = planner.Plan(count, closing);
    std::filesystem::remove_all(folder, ec);
    std::string text;
    for (const std::string& name : session.commands) text += name + "\n";
    text += std::string(session.closes ? "\x1d" : "") + '\x1e' + session.script;  // separators no line holds
    for (std::size_t at = 0; at < text.size();) {
      const ssize_t n = write(ends[1], text.data() + at, text.size() - at);
      if (n <= 0) _exit(1);
      at += static_cast<std::size_t>(n);
    }
    _exit(0);
  }
  close(ends[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  close(ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  PlannedSession session;
  const std::size_t split = text.find('\x1e');
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || split == std::string::npos) return session;
  session.closes = split > 0 && text[split - 1] == '\x1d';
  std::istringstream names(text.substr(0, session.closes ? split - 1 : split));
  for (std::string name; std::getline(names, name);) session.commands.push_back(name);
  session.script = text.substr(split + 1);
  return session;
}
