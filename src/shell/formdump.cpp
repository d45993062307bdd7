/*
 * Gives the translation dump a way to build the shell's dialogs with neutral arguments and read
 * their texts. ShellForms pairs class names with makers, JoinFormsDump hands the pairs over, and
 * LeaveFormsDump goes through the same table for the names alone. Joining builds no form in this
 * code: a maker creates its form when it is called, without a parent, and the form is destroyed
 * once its texts have been read.
 */
#include "shell/formdump.h"

#include <QWidget>
#include <functional>
#include <utility>

#include "core/translation.h"
#include "foundation/datafolders.h"
#include "model/insertdata.h"
#include "shell/baseform.h"
#include "shell/blockform.h"
#include "shell/colorform.h"
#include "shell/configureform.h"
#include "shell/dialogforms.h"
#include "shell/digconf.h"
#include "shell/dxfform.h"
#include "shell/editarrowform.h"
#include "shell/filedialogform.h"
#include "shell/fontform.h"
#include "shell/insertform.h"
#include "shell/layerform.h"
#include "shell/lineform.h"
#include "shell/measureforms.h"
#include "shell/patternform.h"
#include "shell/pleats.h"
#include "shell/printform.h"
#include "shell/resizemacroform.h"
#include "shell/seamform.h"
#include "shell/startforms.h"
#include "shell/styledialog.h"

namespace {

template <typename Form, typename... Args>
FormTextsMaker Maker(Args... args) {
  // The arguments are captured by value, so the maker can run long after Maker has returned. Being
  // mutable, it passes its own copies as non-const objects, which also suits a constructor that
  // takes a plain reference.
  return [args...]() mutable {
    Form form(nullptr, args...);
    return FormTextsOf(&form);
  };
}

// The forms in the dump's order.
std::vector<std::pair<const char*, FormTextsMaker>> ShellForms() {
  return {
      {"TFileDialogForm",
       [] {
         // Made anew on each call and declared before the form, so it outlives the form and
         // nothing carries over to the next build.
         PatDirType folder;
         TFileDialogForm form(nullptr, AnsiString(), AnsiString(), folder, true);
         return FormTextsOf(&form);
       }},
      {"TABOUT", Maker<TABOUT>()},
      {"TBlockDialog", Maker<TBlockDialog>()},
      {"TColorForm", Maker<TColorForm>()},
      {"TConfigureForm", Maker<TConfigureForm>(false)},
      {"TConfigDigitizer", Maker<TConfigDigitizer>(false, static_cast<TWinTab*>(nullptr))},
      {"TDailyTipForm", Maker<TDailyTipForm>()},
      {"TDialogForm", Maker<TDialogForm>()},
      {"TEditArrowForm", Maker<TEditArrowForm>(static_cast<ArrowPointClass*>(nullptr))},
      {"TInsertForm",
       [] {
         // As with the folder above, the request is local to the call and must be declared before
         // the form that is given it.
         InsertDataType request;
         TInsertForm form(nullptr, request);
         return FormTextsOf(&form);
       }},
      {"TLayerForms", Maker<TLayerForms>()},
      {"TLineForms", Maker<TLineForms>()},
      {"TListDialog", Maker<TListDialog>()},
      {"TStyleForm", Maker<TStyleForm>()},
      {"TMmtForm", Maker<TMmtForm>()},
      {"TPatternForm", Maker<TPatternForm>()},
      {"TMeasurementForm", Maker<TMeasurementForm>()},
      {"TResizeMacroForm", Maker<TResizeMacroForm>()},
      {"TStartForm", Maker<TStartForm>()},
      {"TSeamAllowance", Maker<TSeamAllowance>()},
      {"TPleatForm", Maker<TPleatForm>()},
      {"TDxfForm", Maker<TDxfForm>(1.0, 0)},
      {"TFontForm", Maker<TFontForm>(AnsiString())},
      // Mode -1: the preview's frame alone, nothing laid out.
      {"TPrintForm", Maker<TPrintForm>(-1, 0.0, 0.0, 0.0, 0.0)},
      {"TOrderListBoxForm", Maker<TOrderListBoxForm>()},
  };
}

}  // namespace

void JoinFormsDump() {
  // The table is a fresh temporary that lives as long as the loop, so its makers can be moved out.
  for (auto& [name, maker] : ShellForms()) JoinTranslationDump(name, std::move(maker));
}

void LeaveFormsDump() {
  for (const auto& entry : ShellForms()) LeaveTranslationDump(entry.first);
}
