// formshot TListDialog [--item TEXT]... [--preselect N]: the list dialog with its items, item N
// (0-based) selected as the dialog service's SetListSelection does. After it closed it prints
// "answer: choice N": the 1-based number of the selected item after OK, else 0.
#include <QListWidget>

#include "formoptions.h"
#include "formshot.h"
#include "shell/dialogforms.h"
#include "shell/dialogimp.h"

namespace {

std::unique_ptr<QWidget> MakeList(formshot::Host& host, std::vector<std::string>& options, std::string& error) {
  formshot::OptionList taken;
  if (!formshot::TakeOptions(options, {"--item", "--preselect"}, taken, error)) return nullptr;
  host.Core();
  auto form = std::make_unique<TListDialog>();
  form->List()->setCurrentRow(-1);
  double preselect = -1;
  for (const auto& [option, value] : taken) {
    if (option == "--item") form->List()->addItem(AnsiToQString(PromptTableText(formshot::ArgumentText(value)).str()));
    else if (!formshot::NumberOption(option, value, preselect, error)) return nullptr;
  }
  const int row = static_cast<int>(preselect);
  if (row >= 0 && row < form->List()->count()) form->List()->setCurrentRow(row);
  return form;
}

void ListAnswers(QWidget& widget, int result, std::ostream& out) {
  out << "answer: choice " << static_cast<TListDialog&>(widget).Choice(result) << "\n";
}

}  // namespace

FORMSHOT_FORM("TListDialog", (formshot::Form{MakeList, ListAnswers}));
