// The three service interfaces through which a macro program reaches the editor: running
// commands and queueing their inputs, editor state and user input, and prompts, dialogs and
// picture forms. A ParseMacro holds one of each through a shared handle.
#pragma once

#include <exception>
#include <vector>

#include "foundation/ansistring.h"
#include "macro/genericvar.h"

class ParseMacro;
class SelectType;

// The error of a failed macro service operation; what() is the message it was made from.
class ParserException : public std::exception {
 public:
  explicit ParserException(const AnsiString& message) : message_(message) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const AnsiString& Message() const { return message_; }

 private:
  AnsiString message_;
};

// Run editor commands and queue inputs for the next command.
class MacroRunCommandInterface {
 public:
  virtual void Refresh() = 0;
  // Adds to the selection every object the macro's last command made.
  virtual void ResultSelection(SelectType* selection) = 0;
  virtual void PushNumber(double number) = 0;
  virtual void PushPoint(double x, double y) = 0;
  virtual void TakeText(const AnsiString& text) = 0;
  virtual void PushSelection(SelectType* selection) = 0;
  // Returns when the command has run to its end.
  virtual void RunCommand(const AnsiString& commandName) = 0;
  // The next input of the command comes from the user.
  virtual void PushUserInput() = 0;
  virtual ~MacroRunCommandInterface() = default;
};

// Editor state, settings, measurement tables, points and selections from the user.
class MacroSystemInterface {
 public:
  // 1 when a matching measurement table was loaded into the program's variables, else 0.
  virtual int MeasureTable(ParseMacro& program, const AnsiString& tableName) = 0;
  virtual bool UnitMode() = 0;
  virtual void PromptPoint(const AnsiString& prompt, double& x, double& y) = 0;
  virtual void PrinterArea(bool on) = 0;
  virtual void PrinterOrigin(double x, double y) = 0;
  // Returns when the user has finished or cancelled the selection.
  virtual void UserSelection(SelectType* selection) = 0;
  virtual void SetMarkerArea(bool on) = 0;
  virtual bool MarkerArea() = 0;
  virtual int LanguageIndex() = 0;
  virtual void SetGrid(bool on) = 0;
  virtual void SetViewOrigin(double x, double y) = 0;
  virtual void SetViewScale(double scale) = 0;
  virtual void JournalText(const AnsiString& text) = 0;
  virtual ~MacroSystemInterface() = default;
};

// One item of a picture dialog.
struct PictureData {
  GenericVarPtr value;  // the variable element receiving the entered number; none for a choice
  double number = 0;    // the value shown and entered
  AnsiString picture;
  AnsiString label;
};

// The items of the picture dialog being built, in the order they were added.
class PictBlockListType {
 public:
  void Add(PictureData item) { items.push_back(std::move(item)); }
  void Clear() { items.clear(); }
  int Count() const { return static_cast<int>(items.size()); }
  PictureData& operator[](int i) { return items[static_cast<std::size_t>(i)]; }
  const PictureData& operator[](int i) const { return items[static_cast<std::size_t>(i)]; }

  std::vector<PictureData> items;
  AnsiString tableName;  // the macro's measurement table, shown with every picture
};

// Prompts, messages, list choices, input fields and the two picture dialogs.
class MacroGraphicsInterface {
 public:
  virtual ~MacroGraphicsInterface() = default;
  virtual void Prompt(const AnsiString& text) = 0;
  virtual void Message(const AnsiString& text) = 0;
  virtual void ShowNote(const AnsiString& text) = 0;
  virtual void ShowNote2(const AnsiString& text) = 0;
  // True when accepted; the values then hold the entered texts.
  virtual bool InputFields(const AnsiString& title, const std::vector<AnsiString>& labels,
                           std::vector<AnsiString>& values) = 0;
  virtual int PictResult() = 0;
  // Zero-based index of the chosen entry, -1 when none.
  virtual int ChooseFromList(const AnsiString& title, const std::vector<AnsiString>& entries) = 0;
  virtual int RunPictureChoice(const AnsiString& button) = 0;
  virtual int RunPictureChoice(const AnsiString& first, const AnsiString& second) = 0;
  virtual void StartPictDialog(const AnsiString& title) = 0;
  virtual void AddPictItem(const AnsiString& label, const AnsiString& picture) = 0;
  virtual void StartPictureInput(const AnsiString& title) = 0;
  virtual void AddPictureInput(const AnsiString& label, const GenericVarPtr& value, double number,
                               const AnsiString& picture) = 0;
  virtual bool RunPictureInput() = 0;

  AnsiString folder;  // folder of the macro file, where pictures are looked for
};
