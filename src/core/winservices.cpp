// Window services of the system object: the translation files, the font box, the drawing
// background and the start of a macro run.
#include <cstdio>
#include <filesystem>

#include "core/folders.h"
#include "core/modules.h"
#include "core/systemimp.h"
#include "foundation/datafolders.h"
#include "macro/macrothread.h"
#include "model/drawing.h"
#include "model/graphics.h"

// ---- translation texts

namespace {

// The menus as controls of the translation texts: the main menu "COMMANDS", then the pop-ups.
WindowControl MenuControl(const MenuItem& item, const char* className) {
  // The item's name and caption are copied, and its children by recursion, so the tree is detached
  // from the menu: a caption changed in it reaches the menu only through CopyCaptions.
  WindowControl control(item.name, className, item.caption);
  for (const MenuItem& child : item.items) control.children.push_back(MenuControl(child, "TMenuItem"));
  return control;
}

// The order counts: LoadTranslation pairs entry i here with entry i + 1 of MenuControls. The
// pointers refer into the given menu bar, so they are valid only as long as it is.
std::vector<MenuItem*> PopupMenus(MenuBar& menus) {
  return {&menus.polyMenu, &menus.commandMenu, &menus.generalMenu, &menus.selectMenu, &menus.selectSegmentMenu};
}

std::vector<WindowControl> MenuControls(MenuBar& menus) {
  WindowControl main("COMMANDS", "TMainMenu");
  for (const MenuItem& top : menus.main) main.children.push_back(MenuControl(top, "TMenuItem"));
  std::vector<WindowControl> out{main};
  for (MenuItem* popup : PopupMenus(menus)) out.push_back(MenuControl(*popup, "TPopupMenu"));
  return out;
}

// Items and controls are paired by position at each level, not by name, so the controls must come
// from the same unchanged menus. Where the lengths differ, the surplus entries are left alone.
void CopyCaptions(std::vector<MenuItem>& items, const std::vector<WindowControl>& controls) {
  for (std::size_t i = 0; i < items.size() && i < controls.size(); ++i) {
    items[i].caption = controls[i].caption;
    CopyCaptions(items[i].items, controls[i].children);
  }
}

}  // namespace

AnsiString SystemImp::TranslateText(const AnsiString& text) { return translations_.Translate(text); }

AnsiString SystemImp::TranslateFunctionText(TFunction* command, const AnsiString& text) {
  return TranslateCommandText(command, text);
}

void SystemImp::LoadTranslation() {
  const std::string path = VersionDataFolder().str() + "/trans.lan";
  std::FILE* file = std::fopen(path.c_str(), "rb");
  // Without a translation file the captions stay as they are.
  if (!file) return;
  std::vector<WindowControl> menus = MenuControls(window_.menus);
  std::vector<WindowControl*> controls = window_.Controls();
  // These pointers refer to elements of the local vector, which must not grow or be reordered
  // while the list is in use.
  for (WindowControl& menu : menus) controls.push_back(&menu);
  translations_.Read(file, TheCommandModules(), controls);
  std::fclose(file);
  // Only the menus need copying back, as the window's other controls were passed by pointer. Entry
  // 0 is the main menu, so popup 0 takes its captions from entry 1.
  CopyCaptions(window_.menus.main, menus[0].children);
  const std::vector<MenuItem*> popups = PopupMenus(window_.menus);
  for (std::size_t i = 0; i < popups.size(); ++i) CopyCaptions(popups[i]->items, menus[i + 1].children);
}

void SystemImp::WriteTranslationDump() {
  const std::filesystem::path path(DataFolderFile("DumpText.txt").str());
  std::error_code error;
  // With an error code given, a failure here does not throw; a folder that is still absent makes
  // the open below fail, and nothing is written.
  std::filesystem::create_directories(path.parent_path(), error);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return;
  std::vector<WindowControl> menus = MenuControls(window_.menus);
  std::vector<WindowControl*> controls = window_.Controls();
  for (WindowControl& menu : menus) controls.push_back(&menu);
  translations_.Write(file, TheCommandModules(), controls, window_.title);
  std::fclose(file);
}

void AddDumpTextCommand(CommandModule& module) {
  TFunction* command = nullptr;
  for (const auto& f : module.Components())
    if (f->Name == "DumpText") command = f.get();
  // An existing command of that name is taken over, so a second call adds no duplicate.
  if (!command) command = &module.Add("DumpText");
  command->Flow = fDone;
  command->OnStart = [](TFunction*, bool&) {
    // The system object is looked up when the command runs, not when it is added; if it is not a
    // SystemImp, nothing is written.
    if (auto* system = dynamic_cast<SystemImp*>(TheSystem)) system->WriteTranslationDump();
  };
}

bool SystemImp::HasPrinter() {
  AbstractGraphics* screen = AbstractGraphics::Screen();
  return screen && screen->HasPrinter();
}

// ---- fonts

void SystemImp::FillFontList() {
  WindowControl& box = window_.status.fontCombo;
  box.items = HostFontFamilies;
  // Chosen before the extra face is appended: a host with one family gives -1 although the list
  // ends with two entries. A match with the default font name below overrides it.
  box.itemIndex = box.items.size() > 1 ? 1 : -1;
  box.items.push_back("Sartova");
  TrueTypeFonts.clear();
  // One entry for each face in the box's order, so an index into the box also fits this list.
  for (const std::string& face : box.items) TrueTypeFonts.push_back(TrueTypeList{nullptr, 0, AnsiString(face)});
  const std::string wanted = DefaultFontName.UpperCase().str();
  for (std::size_t i = 0; i < box.items.size(); ++i)
    if (AnsiString(box.items[i]).UpperCase().str() == wanted) box.itemIndex = static_cast<int>(i);
}

void SystemImp::SelectFont(const AnsiString& name) {
  WindowControl& box = window_.status.fontCombo;
  for (std::size_t i = 0; i < box.items.size(); ++i) {
    // The name must match exactly, case included, unlike the default font's lookup in
    // FillFontList; an unknown name changes nothing and calls no handler.
    if (box.items[i] != name.str()) continue;
    box.itemIndex = static_cast<int>(i);
    if (box.onChange) box.onChange();
  }
}

// ---- background

// The background is a display setting: the drawing's colours stay as the user chose them (a white
// layer is drawn black on the white background and a black one white on the black, through
// AbstractGraphics::DisplayColour), so that no drawing depends on it.
void SystemImp::SetWhiteBackground(bool white) {
  window_.colour = white ? 0xFFFFFF : 0;
  UpdateStatusBar(true);
}

// ---- macro runs

void SystemImp::RunMacroFile(const AnsiString& file) { ::RunMacroFile(file); }
