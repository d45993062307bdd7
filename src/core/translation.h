// Translation texts: the global prompt table with its lookup, the reader of "trans.lan" and the
// writer of "DumpText.txt", and the form records that dialog forms apply when they are made.
//
// Both files hold "key::value" lines (ReadKeyValueLine) in sections between begin and end
// markers: the command prompts of the five modules, the global prompt table, the main window's
// hints and menu captions, and one section per form.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/function.h"
#include "core/statusbar.h"

struct CommandModules;

// The English texts of the global prompt table, in order.
const std::vector<const char*>& GlobalPromptTexts();

// The comparison form of a text: blanks and control characters removed at both ends, then
// upper case by the Windows-1252 case map.
std::string TranslationKey(std::string_view text);

// One line of a form section, and one form's section.
struct LabelType {
  AnsiString name;
  AnsiString text;
};
struct TranlateForm {
  AnsiString name;
  std::vector<LabelType> labels;
};
// The form sections read, in file order; they last for the whole run.
std::vector<TranlateForm>& FormTranslations();

// What the dump writes of one form: its name (the class name without the leading "T"), its
// caption and its controls in component order.
struct FormTexts {
  std::string name;
  std::string caption;
  std::vector<WindowControl> controls;
};
using FormTextsMaker = std::function<FormTexts()>;
// A dialog form joins the dump under its class name ("TABOUT"). The dump writes the known
// forms in their fixed order, then any other joined form in joining order; joining a class
// again replaces its maker.
void JoinTranslationDump(const std::string& formClass, FormTextsMaker maker);
void LeaveTranslationDump(const std::string& formClass);

// The global prompt table and the operations on the translation files.
class TranslationTexts {
 public:
  TranslationTexts();

  // The translation through the global prompt table: the PromptLang entry of the first
  // Prompts entry equal to the text (case and blanks at both ends ignored); the text when
  // nothing was read or nothing matches.
  AnsiString Translate(const AnsiString& text) const;
  // After a change of PromptList.Prompts.
  void Reindex();

  // Reads a translation file; the window's hints and menus, the modules' commands and the
  // table are changed in place, form sections are appended to FormTranslations.
  void Read(std::FILE* file, CommandModules* modules, std::vector<WindowControl*> windowControls);
  // Writes every section; formName and formCaption are the main window's.
  void Write(std::FILE* file, CommandModules* modules, const std::vector<WindowControl*>& windowControls,
             const std::string& formCaption) const;

  TFunction PromptList{"PromptList"};

 private:
  std::unordered_map<std::string, std::size_t> index_;  // key -> first Prompts entry
};

// A command's own translation: the PromptLang entry of the last Prompts entry equal to the
// text (exactly), over the indexes both lists have; empty when none matches.
AnsiString TranslateCommandText(const TFunction* command, const AnsiString& text);

// Adds the command "DumpText" to the module (the basic commands), or binds the component of
// that name that it holds already: it writes the dump of the installed system object.
void AddDumpTextCommand(class CommandModule& module);
