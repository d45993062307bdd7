// Red, green and blue of the colour numbers that scripts take from DXF entities.
#pragma once

// The colour of a number 0..255 packed as red + green * 256 + blue * 65536; black for any
// other number.
int colorNumberPacked(int number);
