// A headless editor run with the command modules and the journal verbs, for tests that record
// commands, replay run files and look at the drawing and the journal they leave.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/drive.h"
#include "core/systemimp.h"
#include "files/editorstart.h"
#include "foundation/yaml.h"
#include "model/abstractroot.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/undo.h"
#include "model/yamldoc.h"
#include "program_run.h"

// A folder of its own for each test, removed at the end.
class TempFolder {
 public:
  TempFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            ("sart_files_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
             std::to_string(::getpid()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

using sarttest::ReadAll;
using sarttest::WriteAll;

// A point of a drawing document: its place and its type.
struct DocumentPoint {
  double x, y;
  std::string type;
};

// The objects of a drawing document: their points with their types.
inline std::vector<std::vector<DocumentPoint>> DocumentObjects(const std::string& path) {
  std::vector<std::vector<DocumentPoint>> objects;
  Yaml doc;
  EXPECT_TRUE(doc.LoadFile(AnsiString(path))) << path;
  if (!doc.Root()->HasChild("Objects")) return objects;
  pYamlNode& list = doc.Root()->Child("Objects");
  for (int i = 0; i < list->ItemCount(); ++i) {
    std::vector<DocumentPoint> points;
    pYamlNode& ps = list->Item(i)->Child("Points");
    for (int k = 0; k < ps->ItemCount(); ++k) {
      pYamlNode& p = ps->Item(k);
      points.push_back({std::stod(p->Child("X")->Text().str()), std::stod(p->Child("Y")->Text().str()),
                        p->Child("PointType")->Text().str()});
    }
    objects.push_back(points);
  }
  return objects;
}

// One headless run: the command modules (and any extra module added before Start), the journal
// and the player.
class JournaledRun {
 public:
  explicit JournaledRun(CommandModule* extra = nullptr) {
    if (extra) run.Modules().extras.push_back(extra);
    std::string error;
    EXPECT_TRUE(run.Start(DriveOptions(), error)) << error;
    // A new drawing with its default layers (drawing and history are the process's).
    UndoData().ClearHistory();
    CurrentDrawing()->DeleteAllObjects();
    DrawingIfc().InitLayers(*CurrentDrawing());
    Script("set QuickMenu 0");
  }
  ~JournaledRun() { UndoData().ClearHistory(); }

  // Script lines (see core/drive.h) with the verbs journal and replay.
  void Script(const std::string& text) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      std::string error;
      bool ok = true;
      if (!journal.Line(line, ok, error)) ok = run.Line(line, error);
      ASSERT_TRUE(ok) << line << ": " << error;
    }
    run.Session().Finish();
  }
  std::string DrawingText() { return DrawingToYaml(*CurrentDrawing(), false)->ToText().str(); }
  std::vector<ObjectClass*> Objects() {
    std::vector<ObjectClass*> list;
    for (ObjectClass* o = CurrentDrawing()->firstObject; o; o = o->next) list.push_back(o);
    return list;
  }
  // Lines printed equal to the text.
  int OutputCount(const std::string& text) {
    int n = 0;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) n += line == text;
    return n;
  }

  std::ostringstream out;
  EditorRun editor{out};
  DriveRun& run = editor.Run();
  JournalDrive& journal = editor.Journal();
};
