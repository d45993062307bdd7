// formshot TBlockDialog [--symbol NAME]... [--name TEXT]: the symbol dialog as the dialog
// service opens it, the names listed in order and TEXT proposed in the name box. After it closes
// it prints "answer: name "TEXT"" (empty when cancelled).
#include <QLineEdit>
#include <QListWidget>

#include "formshot.h"
#include "shell/baseform.h"
#include "shell/blockform.h"

namespace {

std::unique_ptr<QWidget> MakeBlockDialog(formshot::Host& host, std::vector<std::string>& options, std::string& error) {
  std::vector<std::string> symbols;
  std::string name;
  for (std::size_t i = 0; i < options.size(); ++i) {
    const std::string& o = options[i];
    if (o != "--symbol" && o != "--name") {
      error = "unknown option " + o;
      return nullptr;
    }
    if (i + 1 >= options.size()) {
      error = o + " needs a value";
      return nullptr;
    }
    if (o == "--symbol") symbols.push_back(options[++i]);
    else name = options[++i];
  }
  options.clear();
  host.Core();
  auto dialog = std::make_unique<TBlockDialog>(nullptr);
  for (const std::string& s : symbols) dialog->ListBox()->addItem(AnsiToQString(s));
  dialog->TextBox()->setText(AnsiToQString(name));
  return dialog;
}

void PrintAnswer(QWidget& form, int result, std::ostream& out) {
  out << "answer: name \"" << BlockDialogAnswer(static_cast<TBlockDialog&>(form), result).str() << "\"\n";
}

}  // namespace

FORMSHOT_FORM("TBlockDialog", (formshot::Form{MakeBlockDialog, PrintAnswer}));
