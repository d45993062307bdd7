// Colour numbers of DXF entities and the colours of the drawing document.
#pragma once

#include "model/colors.h"

// The colour of a number 0..255 packed as red + green * 256 + blue * 65536; black for any
// other number.
int colorNumberPacked(int number);

// The document colour of a DXF colour number: a number 1..255 gets its own colour from the
// table; BYLAYER (256), BYBLOCK (0) and any other number the use-layer colour.
ColorType documentColorOfNumber(int number);
// The DXF colour number of a document colour: BYLAYER (256) for the use-layer colour, a
// number's own colour that number (so every number 1..255 comes back from the colour it gives),
// any other colour the number 1..255 nearest to it in hue (a grey the nearest grey), then in
// red, green and blue.
int colorNumberOfColor(const ColorType& color);

// What the colour getters of both paths give for a true colour that is no number's own colour:
// this base plus its red + green * 256 + blue * 65536.
constexpr int kTrueColorBase = 16777216;
// What the colour getters give for an entity's true colour: the number whose own colour it is,
// else kTrueColorBase + red + green * 256 + blue * 65536.
int entityColorOfTrueColor(int red, int green, int blue);
// The document colour of a value of the colour getters: a colour number
// (documentColorOfNumber), or a true colour from kTrueColorBase on.
ColorType documentColorOfEntityColor(int value);
