// Lengths as feet, inches and fractions; numbers as text.
// Lengths are inches. Number texts use "." as decimal separator whatever the locale.
#pragma once

#include "foundation/ansistring.h"

// Splits a non-negative length into feet, whole inches and a fraction rounded to the nearest
// 1/denominator and reduced. A negative or non-finite length leaves the outputs unchanged.
void SplitFeetInches(double length, int& feet, int& inches, int& numerator, int& denominator,
                     int denom);

// Text such as 5'3-1/2" from the parts written by SplitFeetInches.
AnsiString FormatFeetInches(int feet, int inches, int numerator, int denominator, bool negative);

// Lenient reader of lengths typed by the user: 60, 5', 3", 1/2, 5'3-1/2", 3 1/2, -3".
// Returns inches.
double ParseFeetInches(const AnsiString& text);

// A decimal number text, else a feet-inch text.
double TextToNumber(const AnsiString& text);

// x rounded half up to 9 decimal places.
double RoundToPrecision(double x);

// x rounded half away from zero to 3 decimals, in the general number format.
AnsiString FormatThreeDecimals(double x);

// x rounded half away from zero to the decimals, in fixed notation without trailing zeros
// ("2.35", "-2.35", "12"); "0" for a value that is not finite.
AnsiString FormatDecimals(double x, int decimals);

// The decimals a length shows in display units: 2 of a centimetre (metric units), 3 of an inch
// (so that 5/8 shows whole).
inline int DisplayLengthDigits(bool metric) { return metric ? 2 : 3; }
