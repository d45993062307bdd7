// formshot TMeasurementForm [--folder DIR] [--row NAME=VALUE=HELP]...: the macro's measurement
// entry with DIR as its picture folder and one row per --row; prints "answer: ok 0|1", then
// "answer: value \"TEXT\"" per row.
#include <QDialog>
#include <stdexcept>

#include "foundation/files.h"
#include "formoptions.h"
#include "formshot.h"
#include "shell/measureforms.h"

namespace {

// Options are applied in the order given, so a --folder placed after a --row sets pictureFolder
// only once that row's help has been loaded. A bad row returns null with error set, and the
// half-filled form is destroyed.
std::unique_ptr<QWidget> MakeMeasurementForm(formshot::Host& host, std::vector<std::string>& options,
                                             std::string& error) {
  formshot::OptionList taken;
  if (!formshot::TakeOptions(options, {"--folder", "--row"}, taken, error)) return nullptr;
  host.Core();
  host.LoadLanguage();
  auto form = std::make_unique<TMeasurementForm>();
  form->setWindowTitle("Measurements");
  for (const auto& [option, value] : taken) {
    if (option == "--folder") {
      form->pictureFolder = AnsiString(value);
      continue;
    }
    // NAME=VALUE=HELP
    const std::size_t first = value.find('='), second = first == std::string::npos ? first : value.find('=', first + 1);
    if (second == std::string::npos) {
      error = "--row needs NAME=VALUE=HELP";
      return nullptr;
    }
    // The calls below take no row number, so the row must be added before it is filled.
    form->AddRow();
    form->SetRowName(formshot::ArgumentText(value.substr(0, first)));
    form->SetRowValue(formshot::ArgumentText(value.substr(first + 1, second - first - 1)));
    form->LoadRowHelp(AnsiString(value.substr(second + 1)), AnsiString());
  }
  return form;
}

// The values are printed after a cancel too; only the ok line tells the two apart.
void MeasurementAnswers(QWidget& widget, int result, std::ostream& out) {
  auto& form = static_cast<TMeasurementForm&>(widget);
  out << "answer: ok " << (result == QDialog::Accepted ? 1 : 0) << "\n";
  for (int r = 0; r < form.RowCount(); ++r)
    out << "answer: value \"" << formshot::OutputText(form.RowValue(r)) << "\"\n";
}

}  // namespace

FORMSHOT_FORM("TMeasurementForm", (formshot::Form{MakeMeasurementForm, MeasurementAnswers}));
