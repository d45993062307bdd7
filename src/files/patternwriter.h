// The pattern-file writer on the core's save road: a drawing saved under any name that is not
// HPGL or DXF is written as a macro program.
#pragma once

#include "core/saving.h"

class PatternFileWriter : public DrawingFileWriter {
 public:
  bool Write(DrawingData& drawing, const SaveView& view, AtomicFile& out, std::string& error) override;
};

// Makes the one PatternFileWriter the save road's writer of pattern files.
void InstallPatternFileWriter();
