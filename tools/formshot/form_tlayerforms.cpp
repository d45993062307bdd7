// formshot TLayerForms [--scroll N]: the layer form on the core's drawing (layers as a new
// drawing has them), its scroll bar moved to N (0 .. 15) first; after it closes prints
// "answer: current N" and per layer `answer: layer N "NAME" on 0|1 lock 0|1 ratio N colour R,G,B`.
#include <QScrollBar>
#include <cstdlib>

#include "formshot.h"
#include "shell/layerform.h"

namespace {

std::unique_ptr<QWidget> MakeLayerForms(formshot::Host& host, std::vector<std::string>& options, std::string& error) {
  int scroll = -1;
  for (std::size_t i = 0; i < options.size(); ++i) {
    if (options[i] != "--scroll") {
      error = "unknown option " + options[i];
      return nullptr;
    }
    const std::string value = i + 1 < options.size() ? options[++i] : std::string();
    char* end = nullptr;
    const long n = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end != '\0' || n < 0 || n > 15) {
      error = "--scroll needs a row 0 .. 15";
      return nullptr;
    }
    scroll = static_cast<int>(n);
  }
  options.clear();
  host.Core();
  auto form = std::make_unique<TLayerForms>(nullptr);
  form->FormShow();
  if (scroll >= 0) form->ScrollBar1()->setValue(scroll);
  return form;
}

void LayerFormAnswers(QWidget&, int, std::ostream& out) {
  for (const std::string& line : LayerFormAnswerLines()) out << "answer: " << line << "\n";
}

}  // namespace

FORMSHOT_FORM("TLayerForms", (formshot::Form{MakeLayerForms, LayerFormAnswers}));
