#include "converter/teighapath.h"

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "converter/console.h"
#include "converter/convstring.h"
#include "converter/dbdumper.h"
#include "converter/drawingjson.h"
#include "converter/exprotocolextension.h"
#include "converter/jsteigha.h"
#include "converter/scriptengine.h"
#include "foundation/atomicfile.h"

namespace {

using conv::Say;
using conv::WaitForKey;

// Every database handle of the script dies with the database, however the routine ends.
struct DatabaseScope {
  ~DatabaseScope() { End(); }
  void End() {
    currentDatabase = nullptr;
    currentEntity = nullptr;
    jsTeighaState().polylines.clear();
    jsTeighaForgetKitHandles();
  }
};

// Writes the path's drawing as the YAML document through a temporary file; false with a
// message naming the file when it cannot be written.
bool WriteYaml(const std::string& path, std::string& error) {
  if (const std::string left = objectsOutOfRange(jsTeighaState().drawing); !left.empty()) Say(left);
  if (writeDrawingYamlFile(jsTeighaState().drawing, path, error)) return true;
  return false;
}

CadFileType FileTypeOf(const std::string& name) {
  const AnsiString n = AnsiString(name).UpperCase();
  if (n == "DWG") return CadFileType::kDwg;
  if (n == "DXB") return CadFileType::kDxb;
  return CadFileType::kDxf;
}

}  // namespace

void consolePrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  std::fflush(stdout);
}

int teighaVersionOf(const std::string& name) {
  static const struct {
    const char* name;
    int version;
  } kVersions[] = {{"ACAD12", CadVersion::kR12},     {"ACAD13", CadVersion::kR13},     {"ACAD14", CadVersion::kR14},
                   {"ACAD2000", CadVersion::kR2000}, {"ACAD2004", CadVersion::kR2004}, {"ACAD2007", CadVersion::kR2007},
                   {"ACAD2010", CadVersion::kR2010}, {"ACAD2013", CadVersion::kR2013}};
  const AnsiString n = AnsiString(name).UpperCase();
  for (const auto& v : kVersions)
    if (n == v.name) return v.version;
  return CadVersion::kR12;
}

int readDrawingToYaml(const std::string& dxfPath, const std::string& yamlPath, bool interactive) {
  int result = 0;
  ExProtocolExtension extension;
  {
    DatabaseScope scope;
    std::unique_ptr<OdDbDatabase> db;
    try {
      extension.initialize();
      db = OdDbDatabase::readFile(dxfPath);
      consolePrintf("\nFile Version: %d\n", db->originalFileVersion());
      resetEntityScriptFailures();
      DbDumper dumper;
      dumper.dump(db.get(), 0);
      if (entityScriptFailures() > 0) result = 1;
      // As on the DXF-library path, the script's done() ends the read when it has one: there
      // it can place what it kept of the walk (block contents at their references).
      std::string error;
      if (jsTeighaContext && GlobalFunctionExists(jsTeighaContext, "done") &&
          !CallGlobal(jsTeighaContext, "done", nullptr, nullptr, error)) {
        consolePrintf("Java library Error: %s\n", error.c_str());
        result = 1;
      }
      // The script is done with the drawing it read: its memory goes before the document is
      // written. A run whose script failed leaves an earlier document as it was.
      scope.End();
      db.reset();
      if (result == 0 && !WriteYaml(yamlPath, error)) {
        consolePrintf("\nError: %s\n", error.c_str());
        result = 1;
      }
      consolePrintf("Dumping finished\n");
    } catch (const OdError& e) {
      consolePrintf("\nTeigha Error: %s\n", e.what());
      result = 1;
    } catch (...) {
      consolePrintf("\nUnknown Error.\n");
      if (interactive) consolePrintf("Press ENTER to continue...\n");
      WaitForKey(interactive);
      result = 1;
    }
  }
  extension.uninitialize();
  consolePrintf("Protocol Extensions uninitialized\n");
  consolePrintf("Teigha uninitializing...");
  return result;
}

int writeDrawingFromYaml(const std::string& version, const std::string& dxfPath, const std::string& fileType) {
  const int kitVersion = teighaVersionOf(version);
  const CadFileType type = FileTypeOf(fileType);
  int result = 0;
  DatabaseScope scope;
  try {
    if (type == CadFileType::kDwg) throw OdError(OdResult::eDwgNotSupported, "DWG files cannot be written: " + dxfPath);
    if (type == CadFileType::kDxb)
      throw OdError(OdResult::eBinaryDxfNotSupported, "Binary DXF files cannot be written: " + dxfPath);
    // The target is replaced only when the whole file has been written.
    AtomicFile file;
    if (!file.Open(AnsiString(dxfPath)))
      throw OdError(OdResult::eCantOpenFile, file.Error().empty() ? "Cannot open " + dxfPath : file.Error());
    auto db = std::make_unique<OdDbDatabase>(true, true);
    currentDatabase = db.get();
    CadSummaryInfo info = db->summaryInfo();
    info.comments = "Exported from Sartova software";
    db->putSummaryInfo(info);

    duk_context* ctx = jsTeighaContext;
    duk_idx_t top = duk_get_top(ctx);
    if (duk_peval_string(ctx, "load_file()") != 0) {
      Say("Error in Javascript: " + (duk_get_top(ctx) > top ? ErrorText(ctx) : "Unknown error in duktape interface"));
      duk_set_top(ctx, top);
      // A failed script leaves the target as it was.
      file.Discard();
      return -1;
    }
    duk_set_top(ctx, top);

    std::ostringstream out;
    db->writeDxf(out, kitVersion, 16);
    const std::string text = out.str();
    file.Write(text.data(), text.size());
    if (!file.Commit()) throw OdError(OdResult::eFileWriteError, file.Error());
    consolePrintf("\nDatabase has been saved as %s", dxfPath.c_str());
  } catch (const OdError& e) {
    consolePrintf("\n\nError: %s", e.what());
    result = -1;
  } catch (const std::exception& e) {
    consolePrintf("\n\nUnexpected error: %s", e.what());
    result = -1;
  } catch (...) {
    consolePrintf("\n\nUnexpected error.");
    result = -1;
  }
  return result;
}

namespace {

int RunPath(const TeighaRunOptions& options) {
  duk_context* ctx = jsTeighaContext;
  if (!ctx) {
    Say("Error: the script engine could not be started");
    return 1;
  }
  JsTeighaState& state = jsTeighaState();
  state.scale = options.scale;
  state.interactive = options.interactive;
  registerJsTeighaFunctions();
  duk_push_c_function(ctx, ScriptPrint, DUK_VARARGS);
  duk_put_global_string(ctx, "print");

  AnsiString source;
  if (!readTextFile(options.script, source)) {
    Say("Warning:  unable to open the javascript source file " + options.script + " for DXF import");
    return 1;
  }
  std::string error;
  if (!EvalScript(ctx, TextToUtf8(source.str()), options.script, error)) {
    Say("Syntax error: " + error);
    if (options.interactive) Say("Press key to continue");
    WaitForKey(options.interactive);
    return 1;
  }

  if (options.read) {
    if (!GlobalFunctionWithPrefixExists(ctx, "teigha_unpack")) {
      Say("Error: " + options.script + " is no reading script: it has no function teigha_unpack... for any entity");
      return 1;
    }
    // The script sees the document an earlier run left at the output path, if any (read when
    // the script asks for it, before the new document replaces it). Only a file holds one: a
    // pipe or standard output there has none to give, and reading it would wait for ever.
    std::error_code ec;
    state.fileJson.FromFile(std::filesystem::is_regular_file(options.yaml, ec) ? options.yaml : std::string());
    return readDrawingToYaml(options.dxf, options.yaml, options.interactive);
  }
  std::string json;
  if (!drawingFileToJsonText(options.yaml, json, error)) {
    Say("Error: " + error);
    return 1;
  }
  state.fileJson = std::move(json);
  return writeDrawingFromYaml(options.type, options.dxf, options.fileType) == 0 ? 0 : 1;
}

}  // namespace

int runTeighaPath(const TeighaRunOptions& options) {
  // Whatever goes wrong ends the run with a message and a failure code, never abnormally.
  try {
    return RunPath(options);
  } catch (const std::exception& e) {
    Say(std::string("\nError: ") + e.what());
  } catch (...) {
    Say("\nError: unexpected failure");
  }
  return 1;
}
