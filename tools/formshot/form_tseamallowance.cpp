// formshot TSeamAllowance [--distance D]: the seam-allowance form showing the distance D (inches,
// 0.625 unless given) in the core's display units. After it closed it prints
// "answer: result N distance D" as the dialog service gives them back (N 0 cancelled, 1
// "Continue", 2 "Done/Closed", 3 "Done/Open"; D in inches).
#include "formoptions.h"
#include "formshot.h"
#include "shell/seamform.h"

namespace {

class SeamShot : public TSeamAllowance {
 public:
  double distance = 0.625;
};

std::unique_ptr<QWidget> MakeSeam(formshot::Host& host, std::vector<std::string>& options, std::string& error) {
  formshot::OptionList taken;
  if (!formshot::TakeOptions(options, {"--distance"}, taken, error)) return nullptr;
  host.Core();
  auto form = std::make_unique<SeamShot>();
  for (const auto& item : taken)
    if (!formshot::NumberOption(item.first, item.second, form->distance, error)) return nullptr;
  form->ShowDistance(form->distance);
  return form;
}

void SeamAnswers(QWidget& widget, int result, std::ostream& out) {
  auto& form = static_cast<SeamShot&>(widget);
  const int answer = form.Answer(result, form.distance);
  out << "answer: result " << answer << " distance " << formshot::AnswerNumber(form.distance) << "\n";
}

}  // namespace

FORMSHOT_FORM("TSeamAllowance", (formshot::Form{MakeSeam, SeamAnswers}));
