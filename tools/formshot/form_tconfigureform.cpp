// formshot TConfigureForm [--defaults]: the options form on a started core, in defaults mode with
// --defaults. When it closes it prints "answer: cancelled 0|1", what ShowConfigure returns.
#include <QDialog>

#include "core/drive.h"
#include "formshot.h"
#include "shell/configureform.h"

namespace {

std::unique_ptr<QWidget> MakeConfigureForm(formshot::Host& host, std::vector<std::string>& options, std::string& error) {
  bool defaults = false;
  for (const std::string& o : options) {
    if (o != "--defaults") {
      error = "unknown option " + o;
      return nullptr;
    }
    defaults = true;
  }
  options.clear();
  host.Core();
  return std::make_unique<TConfigureForm>(nullptr, defaults);
}

void ConfigureAnswers(QWidget&, int result, std::ostream& out) {
  out << "answer: cancelled " << (result == QDialog::Accepted ? 0 : 1) << "\n";
}

}  // namespace

FORMSHOT_FORM("TConfigureForm", (formshot::Form{MakeConfigureForm, ConfigureAnswers}));
