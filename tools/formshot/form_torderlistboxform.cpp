// formshot TOrderListBoxForm [--item TEXT]...: the order dialog with its texts. After it closed
// it prints "answer: item "TEXT"" per text in order: the list's new order after OK, the texts
// as given otherwise.
#include "formoptions.h"
#include "formshot.h"
#include "shell/dialogforms.h"

namespace {

class OrderShot : public TOrderListBoxForm {
 public:
  std::vector<AnsiString> given;
};

std::unique_ptr<QWidget> MakeOrder(formshot::Host& host, std::vector<std::string>& options, std::string& error) {
  formshot::OptionList taken;
  if (!formshot::TakeOptions(options, {"--item"}, taken, error)) return nullptr;
  host.Core();
  auto form = std::make_unique<OrderShot>();
  form->setWindowTitle("Order");
  for (const auto& item : taken) {
    form->given.push_back(formshot::ArgumentText(item.second));
    form->AddItem(form->given.back());
  }
  return form;
}

void OrderAnswers(QWidget& widget, int result, std::ostream& out) {
  auto& form = static_cast<OrderShot&>(widget);
  for (const AnsiString& text : result == QDialog::Accepted ? form.Items() : form.given)
    out << "answer: item \"" << formshot::OutputText(text) << "\"\n";
}

}  // namespace

FORMSHOT_FORM("TOrderListBoxForm", (formshot::Form{MakeOrder, OrderAnswers}));
