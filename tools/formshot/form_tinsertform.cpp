// formshot TInsertForm [--library FILE] [--drawing FILE]: the insert form with the drawing run
// first and FILE (a macro or pattern file) run into a drawing of its own that becomes the symbol
// library. After it closes it prints
// "answer: kind N name "TEXT" base X Y objects N" from the request.
#include <stdexcept>

#include "core/drive.h"
#include "formshot.h"
#include "formoptions.h"
#include "model/drawing.h"
#include "model/extents.h"
#include "model/insertdata.h"
#include "macro/macrothread.h"
#include "model/systemabs.h"
#include "shell/insertform.h"
#include "verb_macro_host.h"

namespace {

// The request the form fills; it outlives the form.
InsertDataType& Request() {
  static InsertDataType request;
  return request;
}

void RunFile(DriveRun& run, const std::string& file) {
  bool failed = false;
  if (!RunMacroThroughCore(run, file, failed) || failed) throw std::runtime_error("the file " + file + " did not run");
}

std::unique_ptr<QWidget> MakeInsertForm(formshot::Host& host, std::vector<std::string>& options, std::string& error) {
  std::vector<std::pair<std::string, std::string>> values;
  if (!formshot::TakeOptions(options, {"--library", "--drawing"}, values, error)) return nullptr;
  std::string library, drawing;
  for (const auto& [option, value] : values) (option == "--library" ? library : drawing) = value;
  DriveRun& run = host.Core();
  if (!drawing.empty()) RunFile(run, drawing);
  if (!library.empty()) {
    SystemAbstract& system = SystemIfc();
    delete system.SymbolLibrary;
    system.SymbolLibrary = new DrawingData();
    DrawingData* edited = SetCurrentDrawing(system.SymbolLibrary);
    system.MacroLoading = true;
    const bool started = RunMacroFile(AnsiString(library));
    const bool failed = started && ServeMacroRun(run);
    system.MacroLoading = false;
    SetCurrentDrawing(edited);
    if (!started || failed) throw std::runtime_error("the library " + library + " did not run");
    UpdateExtents(*system.SymbolLibrary);
  }
  UpdateExtents(*CurrentDrawing());
  return std::make_unique<TInsertForm>(nullptr, Request());
}

void PrintAnswer(QWidget&, int result, std::ostream& out) {
  const InsertDataType& request = Request();
  InsertFormAnswer(request, result);
  out << "answer: kind " << request.kind << " name \"" << request.name.str() << "\" base " << request.baseX << ' '
      << request.baseY << " objects " << request.Count() << "\n";
}

}  // namespace

FORMSHOT_FORM("TInsertForm", (formshot::Form{MakeInsertForm, PrintAnswer}));
