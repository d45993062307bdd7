// formshot TDialogForm [--caption T] [--field LABEL=TEXT]... [--number LABEL=VALUE]...: the entry
// dialog with its fields in the order given, laid out as the dialog service shows it. After it
// closed it prints "answer: field N "TEXT"" per field in order, the values the fields then hold
// (numbers with 15 significant digits): what the edits gave when it was accepted, the values
// given when it was cancelled.
#include <deque>

#include "formoptions.h"
#include "formshot.h"
#include "model/systemabs.h"
#include "shell/dialogforms.h"

namespace {

// The entry dialog with the variables its fields are bound to.
class EntryShot : public TDialogForm {
 public:
  std::deque<AnsiString> texts;
  std::deque<double> numbers;
};

AnsiString Translated(const AnsiString& text) { return TheSystem ? TheSystem->TranslateText(text) : text; }

std::unique_ptr<QWidget> MakeEntry(formshot::Host& host, std::vector<std::string>& options, std::string& error) {
  formshot::OptionList taken;
  if (!formshot::TakeOptions(options, {"--caption", "--field", "--number"}, taken, error)) return nullptr;
  host.Core();
  auto form = std::make_unique<EntryShot>();
  form->setWindowTitle(AnsiToQString(Translated("Entry").str()));
  for (const auto& [option, value] : taken) {
    if (option == "--caption") {
      form->setWindowTitle(AnsiToQString(Translated(formshot::ArgumentText(value)).str()));
      continue;
    }
    std::string label, text;
    if (!formshot::SplitPair(value, label, text)) {
      error = option + " needs LABEL=" + (option == "--field" ? "TEXT" : "VALUE");
      return nullptr;
    }
    if (option == "--field") {
      form->texts.push_back(formshot::ArgumentText(text));
      form->AddField(Translated(formshot::ArgumentText(label)), &form->texts.back(), nullptr);
    } else {
      double number = 0;
      if (!formshot::NumberOption(option, text, number, error)) return nullptr;
      form->numbers.push_back(number);
      form->AddField(Translated(formshot::ArgumentText(label)), nullptr, &form->numbers.back());
    }
  }
  form->FitToFields();
  return form;
}

void EntryAnswers(QWidget& widget, int result, std::ostream& out) {
  auto& form = static_cast<EntryShot&>(widget);
  if (result != ModalCancel) form.WriteBack();
  for (int i = 0; i < form.Count(); ++i) {
    const std::string text = form.BoundText(i) ? formshot::OutputText(*form.BoundText(i))
                                               : formshot::AnswerNumber(*form.BoundNumber(i));
    out << "answer: field " << i + 1 << " \"" << text << "\"\n";
  }
}

}  // namespace

FORMSHOT_FORM("TDialogForm", (formshot::Form{MakeEntry, EntryAnswers}));
