// Records that the writing scripts add to a database: layers, text styles and line types.
#pragma once

#include <string>

#include "cad/database.h"

// Each routine adds one record and returns its id; without a database it prints where it was
// called from and returns the null id. Errors of the database (a name in use, an empty name)
// pass out as OdError.
OdDbObjectId addLayerToDatabase(OdDbDatabase* db, const std::string& name, const OdCmEntityColor& color,
                                bool locked, bool hidden, const std::string& linetypeName);
OdDbObjectId addTextStyleToDatabase(OdDbDatabase* db, const std::string& name, double textSize,
                                    double widthFactor, double lastHeight, double obliquingAngle,
                                    const std::string& fontFile, const std::string& typeface);
OdDbObjectId addLineTypeToDatabase(OdDbDatabase* db, const std::string& name, const std::string& description);
