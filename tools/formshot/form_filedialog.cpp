// formshot TFileDialogForm: the file browser on a folder record of a started core.
// Options: --kind RECORD (the record's name, e.g. PatternDir; default PatternDir), --mode open|save
// (default open), --folder DIR (the record's current folder), --name TEXT (the proposed name),
// --note TEXT (the caller's note), --drawing-file NAME (the form asks for the name of a drawing
// save, as Save As does, of a drawing named NAME: Save asks before it takes an existing file
// other than the drawing's own). When the form closes it prints `answer: file "PATH"` (empty when
// cancelled).
#include <QDir>
#include <ostream>

#include "core/drive.h"
#include "core/saving.h"
#include "core/systemimp.h"
#include "formoptions.h"
#include "formshot.h"
#include "foundation/datafolders.h"
#include "shell/filedialogform.h"

namespace {

// The drawing save the form asks for, while the form lives.
std::unique_ptr<DrawingSaveNaming> g_naming;

int RecordIndex(const std::string& name) {
  static const char* const names[] = {"DxfDir",      "HpglDir",           "PatternDir",    "GarmentDir", "OpenAnyDir",
                                      "MeasurePictureDir", "MasterMeasDir", "MeasureDir", "GradeDir",   "LibraryDir",
                                      "MacroDir",    "MacroInfoDir",      "HotkeyDir",     "PictureDir"};
  static_assert(sizeof names / sizeof names[0] == FolderRecordCount);
  for (int i = 0; i < FolderRecordCount; ++i)
    if (name == names[i]) return i;
  return -1;
}

std::unique_ptr<QWidget> MakeFileDialog(formshot::Host& host, std::vector<std::string>& options, std::string& error) {
  std::string kind = "PatternDir", mode = "open", folder, name, note, drawingFile;
  formshot::OptionList values;
  if (!formshot::TakeOptions(options, {"--kind", "--mode", "--folder", "--name", "--note", "--drawing-file"}, values,
                             error))
    return nullptr;
  for (const auto& [option, value] : values)
    (option == "--kind"     ? kind
     : option == "--mode"   ? mode
     : option == "--folder" ? folder
     : option == "--name"   ? name
     : option == "--note"   ? note
                            : drawingFile) = value;
  const int record = RecordIndex(kind);
  if (record < 0) {
    error = "unknown option --kind " + kind;
    return nullptr;
  }
  if (mode != "open" && mode != "save") {
    error = "unknown option --mode " + mode;
    return nullptr;
  }
  SystemImp& system = host.Core().System();
  PatDirType& r = system.FolderRecords[record];
  if (!folder.empty()) r.folder = AnsiString(QDir(QString::fromStdString(folder)).absolutePath().toStdString() + "/");
  if (!drawingFile.empty()) {
    system.SetFileName(AnsiString(drawingFile));
    g_naming = std::make_unique<DrawingSaveNaming>(system);
  }
  return std::make_unique<TFileDialogForm>(nullptr, AnsiString(note), AnsiString(name), r, mode == "open");
}

void Answers(QWidget& form, int result, std::ostream& out) {
  auto& browser = static_cast<TFileDialogForm&>(form);
  const std::string path = result == QDialog::Accepted ? browser.ResultPath().str() : std::string();
  out << "answer: file \"" << path << "\"\n";
}

void Finish(QWidget&) { g_naming.reset(); }

}  // namespace

FORMSHOT_FORM("TFileDialogForm", (formshot::Form{MakeFileDialog, Answers, Finish}));
