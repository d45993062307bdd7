// formshot TFontForm: the font form on the font box of the started core. After it closes it
// prints "answer: font "NAME"" (empty when cancelled).
#include "formshot.h"
#include "formoptions.h"
#include "shell/fontform.h"

namespace {

std::unique_ptr<QWidget> MakeFontForm(formshot::Host& host, std::vector<std::string>& options, std::string& error) {
  std::vector<std::pair<std::string, std::string>> values;
  if (!formshot::TakeOptions(options, {}, values, error)) return nullptr;
  host.Core();
  return std::make_unique<TFontForm>(nullptr, AnsiString());
}

void PrintAnswer(QWidget& form, int result, std::ostream& out) {
  out << "answer: font \"" << FontFormAnswer(static_cast<TFontForm&>(form), result).str() << "\"\n";
}

}  // namespace

FORMSHOT_FORM("TFontForm", (formshot::Form{MakeFontForm, PrintAnswer}));
