// formshot TConfigDigitizer: the digitizer button set-up on a tablet of its own (none is present
// here) with a running core. When the form closes it prints "answer: scale S rotation R", the
// tablet's values.
#include <ostream>

#include "core/drive.h"
#include "foundation/ansistring.h"
#include "formshot.h"
#include "shell/digconf.h"
#include "shell/wintab.h"

namespace {

std::unique_ptr<QWidget> MakeConfigDigitizer(formshot::Host& host, std::vector<std::string>& options,
                                             std::string& error) {
  if (!options.empty()) {
    error = "unknown option " + options.front();
    return nullptr;
  }
  host.Core();
  auto* tablet = new TWinTab;
  auto form = std::make_unique<TConfigDigitizer>(nullptr, false, tablet);
  form->setProperty("tablet", QVariant::fromValue(static_cast<void*>(tablet)));
  QObject::connect(form.get(), &QObject::destroyed, [tablet] { delete tablet; });
  return form;
}

void ConfigDigitizerAnswers(QWidget& form, int, std::ostream& out) {
  const auto* tablet = static_cast<TWinTab*>(form.property("tablet").value<void*>());
  if (!tablet) return;
  out << "answer: scale " << FloatToStrGeneral(tablet->Scale) << " rotation " << FloatToStrGeneral(tablet->get_rot())
      << "\n";
}

}  // namespace

FORMSHOT_FORM("TConfigDigitizer", (formshot::Form{MakeConfigDigitizer, ConfigDigitizerAnswers}));
