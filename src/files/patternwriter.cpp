/*
 * Turns a drawing into macro program text with SaveFile and hands that text to the caller's
 * AtomicFile, returning false with the file's error when the write fails.
 */
#include "files/patternwriter.h"

#include "files/savefile.h"
#include "foundation/atomicfile.h"
#include "model/drawing.h"

bool PatternFileWriter::Write(DrawingData& drawing, const SaveView& view, AtomicFile& out, std::string& error) {
  // The writer walks the current drawing (put back also when the writer throws).
  DrawingData* const current = CurrentDrawing();
  struct Swap {
    DrawingData* drawing;
    DrawingData* current;
    ~Swap() {
      if (drawing != current) SetCurrentDrawing(current);
    }
  } swap{&drawing, current};
  if (&drawing != current) SetCurrentDrawing(&drawing);
  SaveFile writer;
  writer.SetHeadComment(view.notesComment);
  const std::string text = writer.Program(view.originX, view.originY, view.scale);
  // The whole text exists before this first write, so an exception in Program leaves out
  // untouched.
  if (!out.Write(text.data(), text.size())) {
    error = out.Error();
    return false;
  }
  return true;
}

void InstallPatternFileWriter() {
  // Static, so the pointer handed over stays valid after this returns.
  static PatternFileWriter writer;
  SetDrawingFileWriter(DrawingFileKind::Pattern, &writer);
}
