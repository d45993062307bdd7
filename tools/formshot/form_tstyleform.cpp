// formshot TStyleForm [--folder DIR] [--entry TEXT=PICTURE]... [--buttons 1|2] [--first T]
//                     [--second T]: the picture-choice form as a macro's request shows it (two
// buttons by default; --first "OK", --second "Next" unless given). After it closed it prints
// "answer: button B selected S" (B 0 the first, 1 the second button, -1 cancelled).
#include "formoptions.h"
#include "formshot.h"
#include "shell/styledialog.h"

namespace {

std::unique_ptr<QWidget> MakeStyleForm(formshot::Host& host, std::vector<std::string>& options, std::string& error) {
  formshot::OptionList taken;
  if (!formshot::TakeOptions(options, {"--folder", "--entry", "--buttons", "--first", "--second"}, taken, error))
    return nullptr;
  AnsiString folder, first("OK"), second("Next");
  std::vector<StyleFormEntry> entries;
  bool single = false;
  for (const auto& [option, value] : taken) {
    std::string text, picture;
    if (option == "--folder") folder = formshot::ArgumentText(value);
    else if (option == "--first") first = formshot::ArgumentText(value);
    else if (option == "--second") second = formshot::ArgumentText(value);
    else if (option == "--buttons") {
      if (value != "1" && value != "2") {
        error = "--buttons needs 1 or 2";
        return nullptr;
      }
      single = value == "1";
    } else if (formshot::SplitPair(value, text, picture)) {
      entries.push_back(StyleFormEntry{formshot::ArgumentText(text), formshot::ArgumentText(picture)});
    } else {
      error = "--entry needs TEXT=PICTURE";
      return nullptr;
    }
  }
  host.Core();  // the translation (--lang) is read with the core
  auto form = std::make_unique<TStyleForm>();
  form->Prepare("Style", folder, entries, single, first, second);
  return form;
}

void StyleAnswers(QWidget& widget, int result, std::ostream& out) {
  auto& form = static_cast<TStyleForm&>(widget);
  out << "answer: button " << form.Answer(result) << " selected " << form.ItemIndex() << "\n";
}

}  // namespace

FORMSHOT_FORM("TStyleForm", (formshot::Form{MakeStyleForm, StyleAnswers}));
