// formshot TMmtForm --table FILE [--html OUT]: the measurement table editor on FILE; prints the
// collected table, "answer: line \"TEXT\"" per line (its fields separated by tabs). With --html,
// Print writes its page to OUT instead of opening the browser.
#include <QDialog>
#include <stdexcept>

#include "foundation/files.h"
#include "formoptions.h"
#include "formshot.h"
#include "shell/measureforms.h"

namespace {

std::unique_ptr<QWidget> MakeMmtForm(formshot::Host& host, std::vector<std::string>& options, std::string& error) {
  formshot::OptionList taken;
  if (!formshot::TakeOptions(options, {"--table", "--html"}, taken, error)) return nullptr;
  std::string table, html;
  for (const auto& [option, value] : taken) (option == "--table" ? table : html) = value;
  if (table.empty()) {
    error = "TMmtForm needs --table FILE";
    return nullptr;
  }
  host.Core();
  host.LoadLanguage();
  auto form = std::make_unique<TMmtForm>();
  form->LoadTable(AnsiString(table));
  if (!html.empty())
    form->pageSink = [html](const AnsiString& page) {
      if (!WriteTextFile(AnsiString(html), page)) throw std::runtime_error("cannot write " + html);
    };
  return form;
}

void MmtAnswers(QWidget& widget, int, std::ostream& out) {
  const std::string text = static_cast<TMmtForm&>(widget).CollectTable().str();
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    out << "answer: line \"" << formshot::OutputText(AnsiString(text.substr(start, end - start))) << "\"\n";
    start = end + 1;
  }
}

}  // namespace

FORMSHOT_FORM("TMmtForm", (formshot::Form{MakeMmtForm, MmtAnswers}));
