// Colour numbers of DXF entities and the colours of the drawing document.
#pragma once

#include "model/colors.h"

// The colour of a number 0..255 packed as red + green * 256 + blue * 65536; black for any
// other number.
int colorNumberPacked(int number);

// The document colour of a DXF colour number. The document holds the colours of its palette
// (ColorType) and black: a number 1..255 gets the one of them nearest to it in hue (a grey the
// nearest grey), then in red, green and blue, so that 1 to 9 keep their own colour and the
// others their hue; BYLAYER (256), BYBLOCK (0) and any other number the use-layer colour.
ColorType documentColorOfNumber(int number);
// The DXF colour number of a document colour: BYLAYER (256) for the use-layer colour, else the
// number 1..255 nearest to it in hue (a grey the nearest grey), then in red, green and blue,
// so that a colour that documentColorOfNumber gives comes back to a number that gives it again
// and 1 to 9 to themselves.
int colorNumberOfColor(const ColorType& color);
