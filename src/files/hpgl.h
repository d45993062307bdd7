// HPGL exchange: the file back end that collects the drawn segments and writes them as pen
// moves, and the reader that turns pen-down runs into open outlines. 1016 plotter units make
// an inch.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/saving.h"
#include "foundation/ansistring.h"
#include "model/graphics.h"

constexpr double HpglUnitsPerInch = 1016.0;

// One collected segment in plotter units.
struct HpglLine {
  std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
using HpglArray = std::vector<HpglLine>;

// A drawing length in plotter units, truncated toward zero (0.3 inch -> 304, -0.3 -> -304);
// beyond the 32-bit range clamped to it, not a number 0.
std::int32_t HpglUnits(double inches);

class HPGLgraphic : public SaveGraphics {
 public:
  // A text object as the glyphs the screen draws (never the box that the XOR drawing gives).
  void DrawObjectText(ObjectClass* object, int mode) override;
  void Line(double x1, double y1, double x2, double y2) override;
  // Every edge, the closing one last; one point gives one zero-length segment.
  void Polygon(int count, const PointXY* points) override;

  // Draws every object of the current drawing in its own colour into the segment list.
  void DrawDrawing();
  // "IN;", a pen-up move to each segment start the pen is not at and a pen-down move to each
  // segment end, then "PU;" after the last segment. A line feed ends every command.
  std::string Text() const;
  // The file of the current drawing, through a temporary file renamed at the end; false with
  // the reason when it could not be written.
  bool WriteFile(const AnsiString& fileName, std::string* error = nullptr);

  const HpglArray& Lines() const { return lines_; }

 private:
  HpglArray lines_;
};

// Reads the pen moves of an HPGL file into new open outlines of the current drawing: every
// pen-down run becomes one poly line (points 'L', the last 'O'). Commands are read from every
// line, several to a line, with signed numbers and any number of coordinate pairs; IN, SP, PU
// and PD are understood and every other command is counted. False with the reason when the
// file cannot be read; notImported then lists the other commands with their counts in order of
// appearance ("PA 2, CI 1"), empty when there were none.
bool ImportHpglFile(const AnsiString& fileName, std::string& error, std::string& notImported);
// The same on the text of a file.
void ImportHpglText(const std::string& text, std::string& notImported);

// The save road's HPGL writer.
class HpglFileWriter : public DrawingFileWriter {
 public:
  bool Write(DrawingData& drawing, const SaveView& view, AtomicFile& out, std::string& error) override;
};
