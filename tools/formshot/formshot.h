// The forms formshot knows, each registered from a file of its own with FORMSHOT_FORM. A form is
// made by its maker, shown offscreen, driven by the common actions (--click, --double-click,
// --text, --select, --key), then printed (--tree) and saved as a picture.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class DialogImp;
class DriveRun;
class ShellServices;

namespace formshot {

// What a form's maker gets: the process-wide services in the program's order, a core run on
// demand, its own options (those formshot does not know, in order) and the output stream. The
// core reads the settings file as the editor does ("Config/SV.cfg" of the personal files) and
// writes it back when the form has gone, as the editor's exit does.
class Host {
 public:
  virtual ~Host() = default;
  virtual DialogImp& Dialogs() = 0;
  virtual ShellServices& Services() = 0;
  // A started headless core run with the window's services installed (made on first use).
  virtual DriveRun& Core() = 0;
  // Reads the translation file given with --lang into the running core (none: nothing).
  virtual void LoadLanguage() = 0;
  virtual std::ostream& Out() = 0;
};

struct Form {
  // Makes the form. Options the form does not know are refused: set error and return null (exit
  // 2). Takes the options it knows out of options (with their values).
  std::function<std::unique_ptr<QWidget>(Host& host, std::vector<std::string>& options, std::string& error)> make;
  // Prints the form's "answer: " lines after it closed with the result.
  std::function<void(QWidget& form, int result, std::ostream& out)> answers;
  // Ends the form before it is deleted (the main window closes as the editor's does).
  std::function<void(QWidget& form)> finish = nullptr;
};

// The settings a core starts with when the settings file does not exist yet: inches, and no
// first-run question.
inline constexpr char FirstRunSettings[] = "SARTOVA:\n  Units: 1\n";

// Registers a form under its class name ("TForm1").
bool Register(const char* name, Form form);

}  // namespace formshot

#define FORMSHOT_CONCAT2(a, b) a##b
#define FORMSHOT_CONCAT(a, b) FORMSHOT_CONCAT2(a, b)
#define FORMSHOT_FORM(name, form) \
  static const bool FORMSHOT_CONCAT(formshot_form_, __LINE__) = ::formshot::Register(name, form)
