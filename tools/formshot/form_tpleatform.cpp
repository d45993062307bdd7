// formshot TPleatForm [--depth D]: the pleat form showing the depth (1 unless given). After it
// closed it prints "answer: ok 0|1 depth D": ok 1 when accepted with a number, and the depth the
// dialog service then gives back (the given one unless that).
#include <QLineEdit>

#include "formoptions.h"
#include "formshot.h"
#include "shell/pleats.h"

namespace {

class PleatShot : public TPleatForm {
 public:
  double depth = 1;
};

std::unique_ptr<QWidget> MakePleat(formshot::Host& host, std::vector<std::string>& options, std::string& error) {
  formshot::OptionList taken;
  if (!formshot::TakeOptions(options, {"--depth"}, taken, error)) return nullptr;
  host.Core();
  auto form = std::make_unique<PleatShot>();
  for (const auto& item : taken)
    if (!formshot::NumberOption(item.first, item.second, form->depth, error)) return nullptr;
  form->SetDepth(form->depth);
  return form;
}

void PleatAnswers(QWidget& widget, int result, std::ostream& out) {
  auto& form = static_cast<PleatShot&>(widget);
  const bool ok = result == QDialog::Accepted && form.ReadDepth(form.depth);
  out << "answer: ok " << (ok ? 1 : 0) << " depth " << formshot::AnswerNumber(form.depth) << "\n";
}

}  // namespace

FORMSHOT_FORM("TPleatForm", (formshot::Form{MakePleat, PleatAnswers}));
