// formshot TStartForm, TDailyTipForm [--tips FILE] and TABOUT [--title TEXT] with a running
// core. The start form prints "answer: ShowStartForm N", "answer: StartFormOption N" and
// "answer: TipOfTheDay N" as the settings hold them after it closed; the tip form prints
// "answer: TipOfTheDay N", the core's flag; --tips reads FILE instead of the version folder's
// tips; --title puts TEXT in the about box's title as the dialog service does.
#include <ostream>

#include "core/drive.h"
#include "core/systemimp.h"
#include "formshot.h"
#include "shell/startforms.h"

namespace {

// Takes "--NAME VALUE" out of options; false with the error for anything else.
bool TakeOptions(std::vector<std::string>& options, const char* name, std::string* value, std::string& error) {
  for (std::size_t i = 0; i < options.size(); ++i) {
    if (!value || options[i] != name) {
      error = "unknown option " + options[i];
      return false;
    }
    if (i + 1 >= options.size()) {
      error = options[i] + " needs a value";
      return false;
    }
    *value = options[++i];
  }
  options.clear();
  return true;
}

std::unique_ptr<QWidget> MakeStartForm(formshot::Host& host, std::vector<std::string>& options, std::string& error) {
  if (!TakeOptions(options, "", nullptr, error)) return nullptr;
  host.Core();
  return std::make_unique<TStartForm>(nullptr);
}

void StartFormAnswers(QWidget&, int, std::ostream& out) {
  if (!TheSystem) return;
  for (const char* key : {"ShowStartForm", "StartFormOption", "TipOfTheDay"})
    out << "answer: " << key << " " << static_cast<int>(TheSystem->GetConfigNumber(key, -1, false)) << "\n";
}

std::unique_ptr<QWidget> MakeDailyTip(formshot::Host& host, std::vector<std::string>& options, std::string& error) {
  std::string tips;
  if (!TakeOptions(options, "--tips", &tips, error)) return nullptr;
  host.Core();
  if (tips.empty()) return std::make_unique<TDailyTipForm>(nullptr);
  return std::make_unique<TDailyTipForm>(nullptr, AnsiString(tips));
}

void DailyTipAnswers(QWidget&, int, std::ostream& out) {
  if (TheSystem) out << "answer: TipOfTheDay " << (TheSystem->TipOfTheDay ? 1 : 0) << "\n";
}

std::unique_ptr<QWidget> MakeAbout(formshot::Host& host, std::vector<std::string>& options, std::string& error) {
  std::string title;
  bool titled = false;
  for (const std::string& o : options) titled = titled || o == "--title";
  if (!TakeOptions(options, "--title", &title, error)) return nullptr;
  host.Core();
  auto form = std::make_unique<TABOUT>(nullptr);
  if (titled) form->SartovaLabel()->setText(AnsiToQString(title));
  return form;
}

}  // namespace

FORMSHOT_FORM("TStartForm", (formshot::Form{MakeStartForm, StartFormAnswers}));
FORMSHOT_FORM("TDailyTipForm", (formshot::Form{MakeDailyTip, DailyTipAnswers}));
FORMSHOT_FORM("TABOUT", (formshot::Form{MakeAbout, nullptr}));
