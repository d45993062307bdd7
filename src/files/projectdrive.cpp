/*
 * Runs a script line on a ResizeMacroEditor that is made on first use and then kept, so later
 * lines work on the same editor.
 */
#include "files/projectdrive.h"

#include <memory>
#include <sstream>

#include "files/resizemacroeditor.h"

namespace {

std::unique_ptr<ResizeMacroEditor>& Editor() {
  static std::unique_ptr<ResizeMacroEditor> editor;
  return editor;
}

}  // namespace

bool ProjectDriveLine(const std::string& line, bool& ok, std::string& error) {
  std::istringstream words(line);
  std::string verb;
  words >> verb;
  if (verb != "project-load" && verb != "project-save" && verb != "resize-macro") return false;
  std::string rest;
  // Takes the whole remainder, so a path may hold spaces: "project-save my file.mif" gives "my
  // file.mif" once trimmed.
  std::getline(words, rest);
  const AnsiString path = AnsiString(rest).Trim();
  if (path.IsEmpty()) {
    ok = false;
    error = verb + ": expected a file name";
    return true;
  }
  // Stays true whatever the editor call does, as no result is read from it.
  ok = true;
  if (!Editor()) Editor() = std::make_unique<ResizeMacroEditor>();
  ResizeMacroEditor& editor = *Editor();
  if (verb == "project-load") editor.Load(path);
  else if (verb == "project-save") editor.Save(path);
  else editor.CreateMacro(path);
  return true;
}
