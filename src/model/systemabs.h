// What the model needs of the editor core: unit conversion, status texts, and the core's state
// that the snap modes read and their set-up dialogs write. The core derives its system object
// from SystemAbstract and installs it.
#pragma once

#include "foundation/ansistring.h"

class SystemAbstract {
 public:
  virtual ~SystemAbstract() = default;

  // A value as shown into drawing units (inches). Base: unchanged.
  virtual double ToInternalUnits(double value, int force);
  // Drawing units into the value shown. Base: unchanged.
  virtual double ToDisplayUnits(double value, int force);
  // Translates the format, formats it like printf ("." in numbers) and appends the result to
  // the prompt line through StatusText.
  void ShowStatusF(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // The translation of a text. Base: unchanged.
  virtual AnsiString TranslateText(const AnsiString& text);
  // Appends a finished text to the prompt line. Base: nothing.
  virtual void StatusText(const AnsiString& text);

  // Snap values in drawing units ("SnapOffset1", "SnapOffset2", "SnapDistance").
  double snapOffset1 = 1.0;
  double snapOffset2 = 0;
  double snapDistance = 1.0;
  // The snapped pointer position of the last left click.
  double lastClickX = 0;
  double lastClickY = 0;
};

// The process-wide system object; none in a headless run. Not owned.
extern SystemAbstract* TheSystem;
// The instance, or a base instance when none is installed.
SystemAbstract& SystemIfc();
