/*
 * Moves the program's texts between their tables in memory and the sectioned lines of the
 * translation files. Reading finds a begin marker, lets that section's handler change commands,
 * prompts, controls or form records, and at the end rebuilds the lookup index. Writing puts out
 * the same markers with the present texts as values, so that a translator can replace them. Dialog
 * forms take part through a registry of makers, which are called only while a dump is written. The
 * index holds positions in the prompt list, so a change to that list needs a Reindex before the
 * next lookup.
 */
#include "core/translation.h"

#include <algorithm>
#include <utility>

#include "core/modules.h"
#include "foundation/files.h"

namespace {

// Windows-1252 upper case of one byte.
unsigned char UpperCp1252(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
  // Capitals lie 32 below their small letters here, so 0xE9 becomes 0xC9. 0xF7 is the division
  // sign, and the code 32 below it is the multiplication sign, not its capital.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
  switch (c) {
    case 0x9A: return 0x8A;  // s caron
    case 0x9C: return 0x8C;  // oe
    case 0x9E: return 0x8E;  // z caron
    case 0xFF: return 0x9F;  // y diaeresis
    default: return c;
  }
}

// The prompt properties in the order the dump writes them.
struct PromptProperty {
  const char* name;
  // A pointer to member lets one table serve both directions: Read assigns through it and Write
  // reads through it.
  AnsiString TFunction::*field;
};
constexpr PromptProperty kPromptProperties[] = {
    {"DonePrompt", &TFunction::DonePrompt},
    {"ErrorPrompt", &TFunction::ErrorPrompt},
    {"MovingFourPrompt", &TFunction::MovingFourPrompt},
    {"MovingOnePrompt", &TFunction::MovingOnePrompt},
    {"MovingThreePrompt", &TFunction::MovingThreePrompt},
    {"MovingTwoPrompt", &TFunction::MovingTwoPrompt},
    {"SelOnePrompt", &TFunction::SelOnePrompt},
    {"SelTwoPrompt", &TFunction::SelTwoPrompt},
    {"SelThreePrompt", &TFunction::SelThreePrompt},
    {"StartPrompt", &TFunction::StartPrompt},
};

// A command section: its markers and the modules whose commands it holds.
struct CommandSection {
  const char* begin;
  const char* end;
  std::vector<CommandModule*> modules;
};

// Without modules the sections keep their markers and have empty lists, so a dump still shows them
// and a reading still passes over their lines. Read compares the markers exactly, so a changed
// spelling would make existing files' sections go unrecognised.
std::vector<CommandSection> CommandSections(CommandModules* m) {
  if (!m) return {{"BeingBasicPrompt", "EndBasicPrompt", {}},
                  {"BeingHomePrompt", "EndHomePrompt", {}},
                  {"BeingExpertPrompt", "EndExpertPrompt", {}},
                  {"BeingMarkerPrompt", "EndMarkerPrompt", {}}};
  return {{"BeingBasicPrompt", "EndBasicPrompt", {&m->basic}},
          {"BeingHomePrompt", "EndHomePrompt", {&m->home, &m->deluxe}},
          {"BeingExpertPrompt", "EndExpertPrompt", {&m->expert}},
          {"BeingMarkerPrompt", "EndMarkerPrompt", {&m->marker}}};
}

// The component of that name, searched in the modules' fixed order.
TFunction* FindCommandComponent(CommandModules* m, const AnsiString& name) {
  if (!m) return nullptr;
  // A name held by two modules gives the component of the earlier one. The casts bring the modules
  // to one pointer type for the list; the component found stays owned by its module.
  for (CommandModule* module : {static_cast<CommandModule*>(&m->basic), static_cast<CommandModule*>(&m->home),
                                static_cast<CommandModule*>(&m->deluxe), static_cast<CommandModule*>(&m->expert),
                                static_cast<CommandModule*>(&m->marker)})
    for (const auto& component : module->Components())
      if (component->Name == name) return component.get();
  return nullptr;
}

bool IsMenu(const WindowControl& c) { return c.className == "TMainMenu" || c.className == "TPopupMenu"; }

// The walk goes on after a match and through every level, so items that share a name all get the
// caption.
void SetMenuCaptions(std::vector<WindowControl>& items, const std::string& name, const std::string& caption) {
  for (WindowControl& item : items) {
    if (item.name == name) item.caption = caption;
    SetMenuCaptions(item.children, name, caption);
  }
}

// ---- writing

void WriteText(std::FILE* file, const std::string& text) {
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), file);
  // The line end is written out byte by byte, so the file should be open in binary mode: a text
  // stream on Windows would add a second carriage return.
  std::fwrite("\r\n", 1, 2, file);
}

void WriteLine(std::FILE* file, const std::string& key, const std::string& value) {
  WriteText(file, key + "::" + value);
}

void WriteMenuItems(std::FILE* file, const std::vector<WindowControl>& items) {
  for (const WindowControl& item : items) {
    // A caption of "-" marks a separator, which has no text to translate.
    if (item.caption != "-") WriteLine(file, item.name, item.caption);
    WriteMenuItems(file, item.children);
  }
}

void WriteItems(std::FILE* file, const WindowControl& c) {
  // The index makes the keys distinct: a control "Units" with two items gives "Units0" and
  // "Units1".
  for (std::size_t i = 0; i < c.items.size(); ++i) WriteLine(file, c.name + std::to_string(i), c.items[i]);
}

// The class name decides which lines a control gives; a control of a class not named here gives
// none.
void WriteForm(std::FILE* file, const FormTexts& form) {
  static const char* const captionClasses[] = {"TStaticText", "TRadioButton", "TLabel",   "TBitBtn", "TCheckBox",
                                               "TButton",     "TGroupBox",    "TPanel", "TTabSheet"};
  WriteLine(file, "StartForm", form.name);
  WriteLine(file, "FormCaption", form.caption);
  for (const WindowControl& c : form.controls) {
    const std::string& k = c.className;
    if (std::find(std::begin(captionClasses), std::end(captionClasses), k) != std::end(captionClasses)) {
      WriteLine(file, c.name, c.caption);
    } else if (k == "TRadioGroup") {
      WriteLine(file, c.name, c.caption);
      WriteItems(file, c);
    } else if (k == "TComboBox") {
      WriteLine(file, c.name, c.name);
      // These boxes give their name line but no item lines. The length test comes first, so index
      // 4 is the last character: "Func1" to "Func8" match, while "Func9" and "Func10" do not.
      const bool fontBox = c.name == "FontCombo" || c.name == "DimFontCombo" ||
                           (c.name.size() == 5 && c.name.compare(0, 4, "Func") == 0 && c.name[4] >= '1' &&
                            c.name[4] <= '8');
      if (!fontBox) WriteItems(file, c);
    } else if (k == "TTabControl" || k == "TMemo") {
      WriteLine(file, c.name, c.name);
      WriteItems(file, c);
    } else if (k == "TMainMenu" && c.name != "COMMANDS") {
      WriteMenuItems(file, c.children);
    }
  }
  WriteText(file, "EndForm");
}

// ---- the form registry

// The dialog forms in the order the dump writes them.
constexpr const char* kFormOrder[] = {
    "TFileDialogForm", "TABOUT",    "TBlockDialog",  "TColorForm",       "TConfigureForm",   "TConfigDigitizer",
    "TDailyTipForm",   "TDialogForm", "TEditArrowForm", "TInsertForm",    "TLayerForms",      "TLineForms",
    "TListDialog",     "TStyleForm", "TMmtForm",      "TPatternForm",     "TMeasurementForm", "TResizeMacroForm",
    "TStartForm",      "TSeamAllowance", "TPleatForm", "TDxfForm",        "TFontForm",        "TPrintForm"};

std::vector<std::pair<std::string, FormTextsMaker>>& FormRegistry() {
  // Made on first use, so that a form can join from a static initialiser in another source file,
  // whatever the order in which those run.
  static std::vector<std::pair<std::string, FormTextsMaker>> forms;
  return forms;
}

}  // namespace

std::string TranslationKey(std::string_view text) {
  // The casts to unsigned matter: where char is signed, accented letters are negative and would be
  // cut off as blanks. The text " Pick a point " gives "PICK A POINT", and one of blanks alone
  // gives an empty key.
  std::size_t begin = 0, end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
  std::string key(text.substr(begin, end - begin));
  for (char& c : key) c = static_cast<char>(UpperCp1252(static_cast<unsigned char>(c)));
  return key;
}

std::vector<TranlateForm>& FormTranslations() {
  static std::vector<TranlateForm> forms;
  return forms;
}

void JoinTranslationDump(const std::string& formClass, FormTextsMaker maker) {
  for (auto& entry : FormRegistry())
    if (entry.first == formClass) {
      // Only the maker changes; the form keeps its place in the joining order.
      entry.second = std::move(maker);
      return;
    }
  FormRegistry().emplace_back(formClass, std::move(maker));
}

void LeaveTranslationDump(const std::string& formClass) {
  auto& forms = FormRegistry();
  forms.erase(std::remove_if(forms.begin(), forms.end(), [&](const auto& e) { return e.first == formClass; }),
              forms.end());
}

// ---- the table

TranslationTexts::TranslationTexts() {
  // The prompts must be in place before the index is built. PromptLang is not filled here, so
  // Translate at first returns its argument.
  for (const char* text : GlobalPromptTexts()) PromptList.Prompts.emplace_back(text);
  Reindex();
}

void TranslationTexts::Reindex() {
  index_.clear();
  index_.reserve(PromptList.Prompts.size());
  for (std::size_t i = 0; i < PromptList.Prompts.size(); ++i)
    index_.emplace(TranslationKey(PromptList.Prompts[i].str()), i);  // the first entry stays
}

AnsiString TranslationTexts::Translate(const AnsiString& text) const {
  const std::vector<AnsiString>& lang = PromptList.PromptLang;
  if (lang.empty()) return text;
  auto it = index_.find(TranslationKey(text.str()));
  // The size test covers prompts added and indexed after the last reading, which have no
  // translation at their position yet.
  if (it == index_.end() || it->second >= lang.size()) return text;
  return lang[it->second];
}

AnsiString TranslateCommandText(const TFunction* command, const AnsiString& text) {
  // Stays empty for a null command, for no match and for a match whose translation is empty; the
  // caller cannot tell these apart.
  AnsiString found;
  if (!command) return found;
  const std::size_t n = std::min(command->Prompts.size(), command->PromptLang.size());
  for (std::size_t i = 0; i < n; ++i)
    if (command->Prompts[i] == text) found = command->PromptLang[i];
  return found;
}

void TranslationTexts::Read(std::FILE* file, CommandModules* modules, std::vector<WindowControl*> windowControls) {
  const std::vector<CommandSection> sections = CommandSections(modules);
  // The outer loop and the section reader share these two strings, so whatever is needed from the
  // begin line must be copied before a section is read.
  AnsiString key, value;
  // Reads the lines of a section up to its end marker (or the end of the file).
  auto section = [&](const char* endMarker, const std::function<void()>& onLine) {
    // The end marker is consumed here and not handed to the handler. If it is missing, the section
    // runs on to the end of the file and takes in the sections after it.
    while (ReadKeyValueLine(file, key, value)) {
      if (key == endMarker) return true;
      onLine();
    }
    return false;
  };
  while (ReadKeyValueLine(file, key, value)) {
    const std::string k = key.str();
    const CommandSection* commands = nullptr;
    for (const CommandSection& s : sections)
      if (k == s.begin) commands = &s;
    if (commands) {
      // Each command's prompts start as their own translations, so a prompt that the file does not
      // mention keeps its original text.
      for (CommandModule* module : commands->modules)
        for (const auto& component : module->Components())
          component->PromptLang.insert(component->PromptLang.end(), component->Prompts.begin(),
                                       component->Prompts.end());
      TFunction* current = nullptr;
      section(commands->end, [&] {
        if (key == "Begin") {
          // The search covers all modules, not just this section's. An unknown name gives null,
          // and the lines up to the next "Begin" are then ignored.
          current = FindCommandComponent(modules, value);
          return;
        }
        if (!current || key == "End") return;
        if (key == "FuncName") {
          current->NameLang = value;
          return;
        }
        // Property names are tried before prompt texts, so a key such as "StartPrompt" sets the
        // property and never reaches the prompts.
        for (const PromptProperty& p : kPromptProperties)
          if (key == p.name) {
            current->*p.field = value;
            return;
          }
        for (AnsiString& line : current->PromptLang)
          if (line.Trim() == key) line = value;
      });
    } else if (k == "BeingPrompt") {
      std::vector<AnsiString>& prompts = PromptList.Prompts;
      std::vector<AnsiString>& lang = PromptList.PromptLang;
      // Every prompt starts as its own translation. This also makes the list at least as long as
      // the prompts, which keeps lang[i] below in range.
      lang.insert(lang.end(), prompts.begin(), prompts.end());
      section("EndPrompt", [&] {
        // The blanks are trimmed on the prompt's side only, so a key must have none at its ends to
        // match. The loop does not stop at a match: equal prompts all take the value.
        for (std::size_t i = 0; i < prompts.size(); ++i)
          if (prompts[i].Trim() == key) lang[i] = value;
      });
    } else if (k == "BeingDialog") {
      // The lines are read and dropped, so that the outer loop does not take any of them for a
      // begin marker.
      section("EndDialog", [] {});
    } else if (k == "BeginButtonHints") {
      section("EndButtonHints", [&] {
        for (WindowControl* c : windowControls) {
          if (c->name != key.str()) continue;
          // A button keeps its original hint beside the translation, while boxes and labels have
          // theirs replaced. Write puts out the hint field, so a dump made after a reading shows
          // the translated text for the latter.
          if (c->className == "TPatButton") c->hintLang = value.str();
          else if (c->className == "TComboBox" || c->className == "TLabel") c->hint = value.str();
        }
      });
    } else if (k == "BeginMenu") {
      section("EndMenu", [&] {
        for (WindowControl* c : windowControls)
          if (IsMenu(*c)) SetMenuCaptions(c->children, key.str(), value.str());
      });
    } else if (k == "StartForm") {
      TranlateForm form;
      // Taken before the section is read, because that overwrites the shared value.
      form.name = value;
      section("EndForm", [&] { form.labels.push_back(LabelType{key, value}); });
      // A section cut short by the end of the file keeps what it read.
      FormTranslations().push_back(std::move(form));
    }
  }
  // Reading leaves Prompts as they are; the rebuild takes in prompts added since the last one.
  Reindex();
}

void TranslationTexts::Write(std::FILE* file, CommandModules* modules,
                             const std::vector<WindowControl*>& windowControls, const std::string& formCaption) const {
  for (const CommandSection& s : CommandSections(modules)) {
    WriteText(file, s.begin);
    for (CommandModule* module : s.modules)
      for (const auto& component : module->Components()) {
        const TFunction& f = *component;
        WriteLine(file, "Begin", f.Name.str());
        // The name stands as its own text for the translator to replace; Read puts the replacement
        // in NameLang and leaves Name, by which commands are found, unchanged.
        WriteLine(file, "FuncName", f.Name.str());
        for (const AnsiString& line : f.Prompts) WriteLine(file, line.str(), line.str());
        for (const PromptProperty& p : kPromptProperties) {
          const AnsiString& text = f.*p.field;
          // A property that is empty or "*" gets no line, so reading the dump back leaves it as it
          // is.
          if (!text.IsEmpty() && text != "*") WriteLine(file, p.name, text.str());
        }
        WriteLine(file, "End", f.Name.str());
      }
    WriteText(file, s.end);
  }
  WriteText(file, "BeingPrompt");
  for (const AnsiString& line : PromptList.Prompts) WriteLine(file, line.str(), line.str());
  WriteText(file, "EndPrompt");
  WriteText(file, "BeingDialog");
  WriteText(file, "EndDialog");
  WriteText(file, "BeginButtonHints");
  for (const WindowControl* c : windowControls)
    if (c->className == "TPatButton" || c->className == "TComboBox" || c->className == "TLabel")
      WriteLine(file, c->name, c->hint);
  WriteText(file, "EndButtonHints");
  WriteText(file, "BeginMenu");
  for (const WindowControl* c : windowControls)
    if (IsMenu(*c)) WriteMenuItems(file, c->children);
  WriteText(file, "EndMenu");

  // The pointers lead into the registry's vector, so no form may join or leave until the last
  // maker has run; either could leave them dangling.
  std::vector<const std::pair<std::string, FormTextsMaker>*> forms;
  for (const char* name : kFormOrder)
    for (const auto& entry : FormRegistry())
      if (entry.first == name) forms.push_back(&entry);
  for (const auto& entry : FormRegistry())
    if (std::find(std::begin(kFormOrder), std::end(kFormOrder), entry.first) == std::end(kFormOrder))
      forms.push_back(&entry);
  for (const auto* entry : forms) WriteForm(file, entry->second());

  // The main window comes last, as a form of its own. Its controls are copied because a form
  // record holds them by value.
  FormTexts main;
  main.name = "Form1";
  main.caption = formCaption;
  for (const WindowControl* c : windowControls) main.controls.push_back(*c);
  WriteForm(file, main);
}
