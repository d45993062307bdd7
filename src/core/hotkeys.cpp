// Hot-key files: one line "caption TAB key" per shortcut of the main menu, CR LF, then one
// empty line; bytes as they stand (Windows-1252 text).
#include <fstream>
#include <iterator>

#include "core/systemimp.h"
#include "foundation/atomicfile.h"

namespace {

void ForEachLeaf(MenuItem& item, const std::function<void(MenuItem&)>& action) {
  for (MenuItem& child : item.items) {
    if (child.IsLeaf()) action(child);
    else ForEachLeaf(child, action);
  }
}

// Removes the last occurrence of part.
void DropLast(std::string& text, const std::string& part) {
  const std::size_t at = text.rfind(part);
  if (at != std::string::npos) text.erase(at, part.size());
}

// Without the characters of code 32 and below at both ends.
std::string TrimControls(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
  return text.substr(begin, end - begin);
}

}  // namespace

void SystemImp::SaveHotKeys(const AnsiString& file) {
  std::string text;
  for (MenuItem& menu : window_.menus.main)
    ForEachLeaf(menu, [&](MenuItem& item) {
      if (item.shortCut != 0) text += item.caption + "\t" + ShortCutToText(item.shortCut) + "\r\n";
    });
  text += "\r\n";
  // The folder is made when missing (a fresh user has no "Hotkeys" folder yet); a file that
  // cannot be written is skipped and the old one stays whole.
  WriteFileAtomically(file, AnsiString(text), true, nullptr);
}

void SystemImp::LoadHotKeys(const AnsiString& file) {
  std::ifstream in(file.str(), std::ios::binary);
  if (!in) return;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (MenuItem& menu : window_.menus.main) ForEachLeaf(menu, [](MenuItem& item) { item.shortCut = 0; });
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t end = bytes.find('\n', pos);
    end = end == std::string::npos ? bytes.size() : end + 1;
    std::string line = bytes.substr(pos, end - pos);
    pos = end;
    if (!line.empty() && line.back() == '\n') line.pop_back();
    // Split at the last TAB.
    const std::size_t tab = line.rfind('\t');
    if (tab == std::string::npos) continue;
    std::string caption = line.substr(0, tab);
    const std::string key = line.substr(tab + 1);
    if (key.empty()) continue;
    DropLast(caption, "&");
    DropLast(caption, "...");
    SetShortCut(AnsiString(TrimControls(caption)), AnsiString(TrimControls(key)));
  }
}

void SystemImp::SetShortCut(const AnsiString& name, const AnsiString& key) {
  const int shortCut = TextToShortCut(key.str());
  for (MenuItem& menu : window_.menus.main)
    ForEachLeaf(menu, [&](MenuItem& item) {
      if (item.visible && StripCaption(AnsiString(item.caption)) == name) item.shortCut = shortCut;
    });
}
