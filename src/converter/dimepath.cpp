#include "converter/dimepath.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "cad/codepages.h"
#include "cad/database.h"
#include "converter/convstring.h"
#include "converter/dimedocument.h"
#include "converter/console.h"
#include "converter/drawingjson.h"
#include "converter/jsdime.h"
#include "converter/scriptengine.h"
#include "foundation/atomicfile.h"

namespace {

using conv::Say;
using conv::WaitForKey;

duk_idx_t PushEntityHandle(duk_context* ctx, void* data) {
  duk_push_pointer(ctx, static_cast<JsDimeState*>(data)->EntityHandle());
  return 1;
}

// Calls the script's done() when it has one; false when it fails.
bool CallDone(duk_context* ctx) {
  if (!jsFunctionExists(ctx, "done")) return true;
  std::string error;
  if (CallGlobal(ctx, "done", nullptr, nullptr, error)) return true;
  Say("Error: " + error);
  return false;
}

// Writes the YAML document through a temporary file that replaces the target only when
// everything was written.
bool WriteDocument(const std::string& path, const ModelDrawing& drawing) {
  std::string error;
  if (writeDrawingYamlFile(drawing, path, error)) return true;
  Say("Error: " + error);
  return false;
}

// The library's readers trust the file's structure (one cut short inside a polyline makes
// them read past what they hold): the library only gets a file that our own reader reads
// whole, with the form of its texts as our reader found it; false with our reader's message
// otherwise.
bool CheckedByOwnReader(const std::string& path, DxfTextForm& texts, std::string& error) {
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return true;  // Read says so
  try {
    const std::unique_ptr<OdDbDatabase> db = OdDbDatabase::readFile(path);
    std::string_view page;
    for (const auto& [name, tags] : db->headerVariables())
      if (name == "$DWGCODEPAGE")
        for (const DxfTag& t : tags)
          if (t.code == 3) page = t.value;
    while (!page.empty() && (page.front() == ' ' || page.front() == '\t')) page.remove_prefix(1);
    while (!page.empty() && static_cast<unsigned char>(page.back()) <= ' ') page.remove_suffix(1);
    texts = {DxfCodePage(page), db->originalFileVersion() >= CadVersion::kR2007 || IsUtf8CodePage(page)};
    return true;
  } catch (const OdError& e) {
    error = "cannot read the DXF file " + path + ": " + e.what();
    return false;
  }
}

// Clears the process-wide pointer however the run ends.
struct StateScope {
  explicit StateScope(JsDimeState* s) { setJsDimeState(s); }
  ~StateScope() { setJsDimeState(nullptr); }
};

// Writing: the script's load_file fills the DXF model from the document, which is then
// written; done() follows unless load_file failed. The file replaces an earlier one only when
// neither failed.
int WriteDxf(duk_context* ctx, JsDimeState& state, const DimeRunOptions& options) {
  std::string json, error;
  if (!drawingFileToJsonText(options.yaml, json, error)) {
    Say("Error: " + error);
    return 1;
  }
  state.fileJson = std::move(json);
  state.dxfModel.resetDimeModel();
  if (!EvalScript(ctx, "load_file()", "load_file", error)) {
    Say("Error: " + error);
    return 1;
  }
  bool doneCalled = false;
  const auto done = [&] {
    doneCalled = true;
    return CallDone(ctx);
  };
  error.clear();
  if (state.dxfModel.writeDimeModel(options.dxf, error, done)) return 0;
  // A done() that failed has said why; a write or a final replace that failed says it here.
  if (!error.empty()) Say("Error writing dxf: " + error);
  if (!doneCalled) done();
  return 1;
}

}  // namespace

int runDimePath(const DimeRunOptions& options) {
  JsDimeState state;
  state.scale = options.scale;
  state.interactive = options.interactive;
  StateScope scope(&state);
  ScriptHeap heap;
  duk_context* ctx = heap.ctx();
  registerJsDimeFunctions(ctx);

  AnsiString source;
  if (!readTextFile(options.script, source)) {
    Say("Error: cannot read the script " + options.script);
    return 1;
  }
  std::string error;
  if (!EvalScript(ctx, TextToUtf8(source.str()), options.script, error)) {
    Say("Syntax error: " + error);
    WaitForKey(options.interactive, "Press key to continue");
    CallDone(ctx);
    return 1;
  }
  if (!options.read) return WriteDxf(ctx, state, options);
  if (!GlobalFunctionWithPrefixExists(ctx, "dime_entity_")) {
    Say("Error: " + options.script + " is no reading script: it has no function dime_entity_... for any entity");
    return 1;
  }

  DimeDocument dxf;
  DxfTextForm texts;
  if (!CheckedByOwnReader(options.dxf, texts, error) || !dxf.Read(options.dxf, texts, error)) {
    Say("Error: " + error);
    return 1;
  }

  bool ok = true;
  dxf.Walk([&](const DxfEntityView& entity) {
    state.entity = &entity;
    ++state.entitySerial;
    std::string name = std::string("dime_entity_") + AnsiString(entity.Name()).LowerCase().str();
    bool go_on = true;
    if (jsFunctionExists(ctx, name.c_str())) {
      std::string callError;
      if (!CallGlobal(ctx, name.c_str(), PushEntityHandle, &state, callError)) {
        Say("Error: " + callError);
        ok = false;
        go_on = false;
      }
    } else {
      Say("Missing Entity " + name);
    }
    state.entity = nullptr;
    return go_on;
  });
  if (const std::size_t left = dxf.SelfInsertingReferences()) {
    std::string names;
    for (const std::string& n : dxf.SelfInsertingBlocks()) names += (names.empty() ? "" : ", ") + n;
    Say("Left out " + std::to_string(left) + (left == 1 ? " block reference" : " block references") +
        " inserting a block it lies in (" + names + ")");
  }

  if (const std::size_t left = dxf.NotFiniteArcs())
    Say("Left out " + std::to_string(left) + (left == 1 ? " arc" : " arcs") + " of an angle that is no finite number");

  if (!dxf.OutOfPlane().empty()) {
    std::size_t left = 0;
    std::string kinds;
    for (const auto& [kind, count] : dxf.OutOfPlane()) {
      left += count;
      kinds += (kinds.empty() ? "" : ", ") + kind + " " + std::to_string(count);
    }
    Say("Left out " + std::to_string(left) + (left == 1 ? " entity" : " entities") +
        " in a plane other than the drawing's (" + kinds + ")");
  }

  // done() ends the read before the document is written: a run whose script failed leaves an
  // earlier document as it was.
  if (!CallDone(ctx) || !ok) return 1;
  if (const std::string left = objectsOutOfRange(state.drawing); !left.empty()) Say(left);
  return WriteDocument(options.yaml, state.drawing) ? 0 : 1;
}
