/*
 * Runs a macro file on a thread of its own and reports how the run ended. RunMacroFile hands a new
 * thread object to the shared interface and starts it; Execute then parses the file, steps the
 * program and passes the error text, empty on success, to EndRun. After a run without error,
 * FinishRun gives array variables of the program to the command log and may write a result
 * document.
 */
#include "macro/macrothread.h"

#include <sys/stat.h>

#include <memory>
#include <stdexcept>
#include <utility>

#include "foundation/files.h"
#include "foundation/threadheap.h"
#include "macro/borlandgraphics.h"
#include "macro/borlandsystem.h"
#include "macro/commandlog.h"
#include "macro/macrocore.h"
#include "macro/macrointerface.h"
#include "macro/parsemacro.h"
#include "macro/symbol.h"

MacroThread::~MacroThread() { Join(); }

void MacroThread::Start() { thread_ = std::thread([this] { Execute(); }); }

// A thread that was never started is not joinable and is passed over. The id test keeps a run from
// waiting for itself, which would make join throw.
void MacroThread::Join() {
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

namespace {

constexpr off_t kBigProgram = off_t{1} << 20;

// The record's picture list points at the run's graphics object only while it lives.
struct PicturesGuard {
  explicit PicturesGuard(PictBlockListType* list) { TheMacroInterface().pictures = list; }
  ~PicturesGuard() { TheMacroInterface().pictures = nullptr; }
};

}  // namespace

void MacroThread::Execute() {
  // A big program (a pattern file of many pieces) builds much on this thread: its heap is
  // widened before the first allocation.
  struct stat st {};
  if (::stat(path_.c_str(), &st) == 0 && st.st_size >= kBigProgram) WidenThreadHeap();
  AnsiString error;
  try {
    // A missing file would otherwise run as an empty program and report success.
    if (!IsExistingFile(path_)) throw std::runtime_error("Cannot open macro file: " + path_.str());
    AnsiString text = ReadFileText(path_);
    if (CommandLog* log = TheCommandLog()) log->LogMacroFile(path_);

    auto graphics = std::make_shared<BorlandGraphicsClass>();
    graphics->folder = ExtractFolderPart(path_);
    // Declared after graphics, so it is destroyed first and clears the shared pointer while the
    // picture list still exists.
    PicturesGuard guard(&graphics->pictures);
    auto system = std::make_shared<BorlandSystemInterface>();
    auto runCommand = std::make_shared<BorlandRunCommand>();

    // Bit 1 leaves function bodies as text until they run and bit 2 queues the steps, together 3.
    const int flags = text.IsEmpty() ? 0 : 3;
    ParseMacro program(flags, std::move(text), graphics, system, runCommand);
    if (ParseErrorFlag()) {
      error = ParseErrorReport();
    } else {
      // Set before Start, which itself steps through the global declarations and main; a flag set
      // later could not cancel them.
      program.stopFlag = &TheMacroInterface().StopFlag();
      program.Start();
      while (program.Step()) {
      }
      if (program.ErrorFlag())
        error = program.ErrorText();
      else
        FinishRun(program);
    }
  } catch (const std::exception& e) {
    // Empty text means success to EndRun, so an exception without a message is given one.
    error = *e.what() ? AnsiString(e.what()) : AnsiString("Unknown error");
  } catch (...) {
    error = "Unknown error";
  }
  TheMacroInterface().EndRun(error);
}

pYamlStringList MacroArrayList(ParseMacro& program, const AnsiString& name) {
  auto list = std::make_shared<YamlStringList>();
  if (VarListItemPtr var = program.FindVariable(name))
    for (const GenericVarPtr& element : var->values) list->AddItem(element ? element->AsText() : AnsiString());
  return list;
}

AnsiString MacroRunResultText(ParseMacro& program, const AnsiString& macroPath) {
  Yaml doc;
  doc.Child("File")->SetText(macroPath);
  // Pairs of document key and variable name; a missing variable still leaves an empty sequence
  // under its key.
  const char* keys[][2] = {{"Flow", "flow"}, {"Measurements", "Var"}, {"X", "X"}, {"Y", "Y"}};
  for (const auto& key : keys) {
    pYamlNode& node = doc.Child(key[0]);
    node->kind = YamlSequence;
    if (VarListItemPtr var = program.FindVariable(key[1]))
      for (const GenericVarPtr& element : var->values) {
        pYamlNode item = Yaml::NewNode();
        item->SetText(element ? element->AsText() : AnsiString());
        node->AppendItem(item);
      }
  }
  return YamlDocumentText(doc);
}

void MacroThread::FinishRun(ParseMacro& program) {
  if (CommandLog* log = TheCommandLog())
    log->SetMacroLists(MacroArrayList(program, "Flow"), MacroArrayList(program, "HideObj"));
  MacroCoreServices& core = MacroCore();
  if (!core.Macsmith()) return;
  const AnsiString target = core.SaveDrawingPath();
  if (target.IsEmpty()) return;
  WriteTextFile(StripExtension(target, false) + ".log", MacroRunResultText(program, path_));
}

bool RunMacroFile(const AnsiString& path) {
  auto thread = std::make_unique<MacroThread>(path);
  MacroThread* started = thread.get();
  // Ownership passes on before the thread starts, because Execute ends by calling EndRun on the
  // same interface.
  if (!TheMacroInterface().BeginRun(std::move(thread))) return false;
  MacroCore().SetBusyCursor();
  started->Start();
  return true;
}
