// formshot TEditArrowForm [--drawing FILE] [--mode N] [--units N]: the grading-arrow editor on
// the first point of the drawing with a grading arrow (none: an arrow of its own with the
// offset 0, 0), the core's arrow mode and units set first; prints "answer: mode N units N" (the
// core's after the close), then "answer: break L X Y" per break of the arrow.
#include <QDialog>
#include <cstdlib>
#include <stdexcept>

#include "core/drive.h"
#include "formoptions.h"
#include "formshot.h"
#include "model/abstractroot.h"
#include "model/arrow.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/point.h"
#include "model/systemabs.h"
#include "shell/editarrowform.h"
#include "verb_macro_host.h"

namespace {

ArrowPointClass* FirstArrow(DrawingData& drawing) {
  for (ObjectClass* o = drawing.firstObject; o; o = o->next)
    for (PointClass* p = o->firstPoint; p; p = p->next)
      if (p->HasArrow()) return p->Arrow();
  return nullptr;
}

bool ReadInt(const std::string& text, int& out) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0') return false;
  out = static_cast<int>(v);
  return true;
}

std::unique_ptr<QWidget> MakeEditArrowForm(formshot::Host& host, std::vector<std::string>& options,
                                           std::string& error) {
  formshot::OptionList taken;
  if (!formshot::TakeOptions(options, {"--drawing", "--mode", "--units"}, taken, error)) return nullptr;
  DriveRun& core = host.Core();
  host.LoadLanguage();
  static ArrowPointClass ownArrow;
  ownArrow.SetBreak(0, 0, 0);
  ArrowPointClass* arrow = &ownArrow;
  for (const auto& [option, value] : taken) {
    int n = 0;
    if (option == "--drawing") {
      bool failed = false;
      if (!RunMacroThroughCore(core, value, failed) || failed) throw std::runtime_error("the drawing " + value + " failed");
      if (ArrowPointClass* found = FirstArrow(*CurrentDrawing())) arrow = found;
    } else if (!ReadInt(value, n)) {
      error = option + " needs a number";
      return nullptr;
    } else if (option == "--mode") {
      TheSystem->ArrowEditMode = n;
    } else {
      TheSystem->ArrowEditUnits = n;
    }
  }
  return std::make_unique<TEditArrowForm>(nullptr, arrow);
}

void EditArrowAnswers(QWidget& widget, int, std::ostream& out) {
  out << "answer: mode " << TheSystem->ArrowEditMode << " units " << TheSystem->ArrowEditUnits << "\n";
  if (ArrowPointClass* arrow = static_cast<TEditArrowForm&>(widget).Arrow())
    for (const ArrowBreakPoint& b : arrow->Breaks())
      out << "answer: break " << b.layer << " " << formshot::AnswerNumber(b.x) << " " << formshot::AnswerNumber(b.y)
          << "\n";
}

}  // namespace

FORMSHOT_FORM("TEditArrowForm", (formshot::Form{MakeEditArrowForm, EditArrowAnswers}));
