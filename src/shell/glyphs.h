// The glyphs the program ships: a line drawing of what each command does, one SVG file per
// command in the "Glyphs" folder of the version data folder. Tool buttons are built with them
// and menu items show them.
#pragma once

#include "foundation/ansistring.h"

struct ToolButton;

inline constexpr char GlyphFolderName[] = "Glyphs";

// The shipped glyph file of a command, menu item or button name (letter case aside, some names
// sharing one drawing); empty when none ships.
AnsiString ShippedGlyphFile(const AnsiString& name);
// The picture a tool button is built with: a macro button's is the macro glyph, another's the
// glyph of its command, else of its own name without "Button", else the empty button's glyph;
// empty when none ships.
AnsiString ButtonGlyphFile(const ToolButton& button);
