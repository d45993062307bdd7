// formshot TBlockDialog [--symbol NAME]... [--name TEXT]: the symbol dialog as the dialog
// service opens it, the names listed in order and TEXT proposed in the name box. After it closes
// it prints "answer: name "TEXT"" (empty when cancelled).
#include <QLineEdit>
#include <QListWidget>

#include "formshot.h"
#include "formoptions.h"
#include "shell/baseform.h"
#include "shell/blockform.h"

namespace {

std::unique_ptr<QWidget> MakeBlockDialog(formshot::Host& host, std::vector<std::string>& options, std::string& error) {
  std::vector<std::pair<std::string, std::string>> values;
  if (!formshot::TakeOptions(options, {"--symbol", "--name"}, values, error)) return nullptr;
  host.Core();
  auto dialog = std::make_unique<TBlockDialog>(nullptr);
  for (const auto& [option, value] : values) {
    if (option == "--symbol") dialog->ListBox()->addItem(AnsiToQString(value));
    else dialog->TextBox()->setText(AnsiToQString(value));
  }
  return dialog;
}

void PrintAnswer(QWidget& form, int result, std::ostream& out) {
  out << "answer: name \"" << BlockDialogAnswer(static_cast<TBlockDialog&>(form), result).str() << "\"\n";
}

}  // namespace

FORMSHOT_FORM("TBlockDialog", (formshot::Form{MakeBlockDialog, PrintAnswer}));
