// doc-sample: the YAML drawing document of a small fixed drawing (one poly line "A").
#include <cstdio>

#include "model/abstractroot.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/yamldoc.h"
#include "verbs.h"

SARTCHECK_VERB("doc-sample", "", [](const std::vector<std::string>&) {
  DrawingData drawing;
  // The drawing is a local, so the former current drawing is kept and put back before this one is
  // destroyed.
  DrawingData* before = SetCurrentDrawing(&drawing);
  DrawingIfc().InitLayers(drawing);
  ObjectClass* a = drawing.NewObject(ObjectPoly);
  a->SetName("A");
  a->layer = 0;
  a->color = ColorType(192, 0, 0);
  a->AddPoint(0, 0, PointLine);
  a->AddPoint(1.5, 0, PointOpen);
  // The text is made while the sample is still the current drawing; it is written later by length,
  // with no newline added.
  const AnsiString text = DrawingToYaml(drawing, false)->ToText();
  SetCurrentDrawing(before);
  std::fwrite(text.c_str(), 1, static_cast<std::size_t>(text.Length()), stdout);
  return 0;
});
