// Helpers of the pattern-file tests: a fresh drawing with the editor's layers made current,
// the writer's text of it, and loading a pattern text by running it with the real built-ins.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "builtins/builtins.h"
#include "builtins/runstate.h"
#include "files/savefile.h"
#include "macro/parsemacro.h"
#include "model/abstractroot.h"
#include "model/drawing.h"
#include "model/yamldoc.h"

namespace ft {

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A folder of its own for each test, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    path_ = std::filesystem::temp_directory_path() / ("sart_files_" + std::to_string(::getpid()) + "_" + name);
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class PatternFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallBuiltins();
    previous_ = CurrentDrawing();
    Fresh();
  }
  void TearDown() override {
    EndBuiltinRun();
    SetCurrentDrawing(previous_);
    drawing_.reset();
  }

  // A new empty drawing with the editor's start layers becomes current.
  DrawingData& Fresh() {
    auto next = std::make_unique<DrawingData>();
    DrawingIfc().InitLayers(*next);
    SetCurrentDrawing(next.get());
    drawing_ = std::move(next);
    return *drawing_;
  }

  // The writer's text of the current drawing (origin 0, 0 and scale 1).
  std::string Saved() {
    const std::filesystem::path file = folder_.Path() / "drawing.pat";
    std::string error;
    EXPECT_TRUE(SavePatternFileAs(AnsiString(file.string()), 0, 0, 1, &error)) << error;
    return ReadFile(file);
  }

  // Runs the text on a fresh drawing, which it leaves current; false with the reason.
  ::testing::AssertionResult Load(const std::string& text) {
    Fresh();
    ParseMacro program(3, AnsiString(text), nullptr, nullptr, nullptr);
    if (ParseErrorFlag()) return ::testing::AssertionFailure() << "parse error";
    program.Start();
    const bool failed = program.ErrorFlag();
    const std::string why = program.ErrorText().str();
    EndBuiltinRun();
    if (failed) return ::testing::AssertionFailure() << why;
    return ::testing::AssertionSuccess();
  }

  static std::string Yaml(const DrawingData& drawing) { return DrawingToYaml(drawing, false)->ToText().str(); }

  DrawingData& D() { return *drawing_; }

  TempFolder folder_;

 private:
  std::unique_ptr<DrawingData> drawing_;
  DrawingData* previous_ = nullptr;
};

}  // namespace ft
