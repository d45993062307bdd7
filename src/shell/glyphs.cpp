/*
 * Finds the picture file for a command, menu item or tool button. A name is put in lower case,
 * exchanged for its alias if it has one, checked character by character and then made into a path
 * whose file must exist. ButtonGlyphFile sends several candidate names through this lookup and
 * takes an empty answer as the sign to try the next.
 */
#include "shell/glyphs.h"

#include <cctype>
#include <string>
#include <string_view>

#include "core/layout.h"
#include "foundation/files.h"
#include "shell/startforms.h"

namespace {

// Names drawn by another name's glyph: menu items of the pop-up menus, and buttons whose name
// says the same as a menu item.
struct Alias {
  std::string_view name;
  std::string_view glyph;
};
// Names here must be in lower case, as they are compared with a lowered key. The replacement is
// not looked up again, so it has to be the file's base name and not another alias.
constexpr Alias kAliases[] = {
    {"polyline", "line"},
    {"polynotch", "notch"},
    {"polycancel", "cancel"},
    {"commandmenucancel", "cancel"},
    {"selectingmenucancel", "cancel"},
    {"menuitem3", "cancel"},
    {"commandhelp", "help"},
    {"generalmenuhelp", "help"},
    {"selectingmenuhelp", "help"},
    {"menuitem2", "help"},
    {"continue1", "continueselecting"},
    {"selectingmenucontinue", "continueselecting"},
    {"menuitem4", "continueselecting"},
    {"selectingmenudone", "doneselecting"},
    {"menuitem1", "firstpointselected"},
    {"zoomcenter1", "zoomcenter"},
    {"zoomtoall", "zoomall"},
    {"togglearrow", "togglearrowdisplay"},
    {"nosnap", "snapoff"},
    {"snapend", "snapendpoint"},
    {"snapcenter", "snapmidpoint"},
    {"snapintersect", "snapintersection"},
    {"snapmeasure", "snapnearestdist"},
    {"snapleft", "panleft"},
    {"snapright", "panright"},
    {"flipvertmarker", "flipvert"},
    {"fliphorzmarker", "fliphorz"},
    {"quickpackup", "packup"},
    {"quickpackdown", "packdown"},
    {"quickpackleft", "packleft"},
    {"rotatemarker", "rotate"},
};

std::string Key(const AnsiString& name) {
  std::string key = name.str();
  // "ZoomToAll" becomes "zoomtoall" and then, by its alias, "zoomall". The cast is needed because
  // tolower is undefined for negative char values.
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const Alias& a : kAliases)
    if (key == a.name) return std::string(a.glyph);
  return key;
}

}  // namespace

AnsiString ShippedGlyphFile(const AnsiString& name) {
  const std::string key = Key(name);
  // Only plain names: nothing of a name reaches the path but letters and digits.
  if (key.empty()) return AnsiString();
  for (char c : key)
    if (!std::isalnum(static_cast<unsigned char>(c))) return AnsiString();
  const AnsiString file = VersionFolderFile(AnsiString(std::string(GlyphFolderName) + "/" + key + ".svg"));
  return IsExistingFile(file) ? file : AnsiString();
}

AnsiString ButtonGlyphFile(const ToolButton& button) {
  // A macro button stops here even when the macro glyph is absent; its command and name are not
  // tried.
  if (!button.Macro.IsEmpty()) return ShippedGlyphFile("macro");
  if (!button.Command.IsEmpty())
    if (AnsiString file = ShippedGlyphFile(button.Command); !file.IsEmpty()) return file;
  AnsiString name = button.Name;
  // Positions count from 1: "ZoomInButton" has 12 characters, so the six from 7 are "Button" and
  // "ZoomIn" remains. A name that is just "Button" stays whole.
  if (name.Length() > 6 && name.SubString(name.Length() - 5, 6) == "Button") name = name.SubString(1, name.Length() - 6);
  if (AnsiString file = ShippedGlyphFile(name); !file.IsEmpty()) return file;
  return ShippedGlyphFile("none");
}
