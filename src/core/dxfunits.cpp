/*
 * Turns a unit choice or typed text into a positive, finite number of DXF units per inch.
 */
#include "core/dxfunits.h"

#include <cmath>

#include "foundation/ansistring.h"

const char* const DxfScaleRequest = "Enter the number of DXF units per inch";

// NaN, infinity, zero and negatives all become 1.0.
double ValidDxfScale(double scale) { return std::isfinite(scale) && scale > 0 ? scale : 1.0; }

bool DxfScaleOfChoice(int kind, const std::string& otherText, double& scale) {
  switch (kind) {
    case 0: scale = 1.0; return true;
    case 1: scale = 2.54; return true;
    case 2: scale = 25.4; return true;
    case 3: {
      double value = 0;
      // Failing before the assignment leaves the caller's scale unchanged; "-2" parses but still
      // returns false.
      if (!TryStrToFloat(AnsiString(otherText).Trim().str(), value) || !std::isfinite(value) || value <= 0) return false;
      scale = value;
      return true;
    }
    default: return false;
  }
}
