#include "files/editorstart.h"

#include <exception>
#include <memory>

#include "builtins/builtins.h"
#include "commands/modulebuild.h"
#include "core/macrocommands.h"
#include "core/strokefont.h"
#include "files/exchange.h"
#include "files/patternwriter.h"

void InstallEditorServices() {
  InstallBuiltins();
  InstallPatternFileWriter();
  InstallExchangeFiles();
  // The program's stroked font, read once from its bytes (a font installed already stays). A
  // build that could make no font runs without one: its texts measure nothing.
  static const std::unique_ptr<BorlandFont> strokeFont = []() -> std::unique_ptr<BorlandFont> {
    try {
      return std::make_unique<class SvBorlandFont>();
    } catch (const std::exception&) {
      return nullptr;
    }
  }();
  if (!::SvBorlandFont) ::SvBorlandFont = strokeFont.get();
}

EditorRun::EditorRun(std::ostream& out) : run_((InstallEditorServices(), out)), journal_(run_) {
  BuildCommandModules(run_.Modules());
  AddMacroCommands(run_.Modules().basic);
}
