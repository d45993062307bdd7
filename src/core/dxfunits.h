// The DXF units choice of the units form: inches, cm, mm or another number of DXF units per
// inch, which must be a positive finite number.
#pragma once

#include <string>

// The form's message for a factor that is not such a number.
extern const char* const DxfScaleRequest;

// The scale when it is a positive finite number, else 1.
double ValidDxfScale(double scale);
// The scale of a kind (0 inches 1.0, 1 cm 2.54, 2 mm 25.4, 3 the number in otherText); false
// for kind 3 when the text is not a positive finite number, or for another kind.
bool DxfScaleOfChoice(int kind, const std::string& otherText, double& scale);
