// The YAML drawing document: the drawing's symbol blocks, objects and layers as YAML lines.
// The object, point, arrow and layer records are members of their classes.
#pragma once

#include "foundation/yaml.h"

class DrawingData;
class SymbolListType;

// One map: "Symbols", "Objects", "Layers". With drawn lines each object record ends with
// "DrawingLines": the records of the object drawn through a fresh drawn-lines back end
// (MakeDrawnLinesGraphics, model/graphics.h).
pYamlStringList DrawingToYaml(const DrawingData& drawing, bool drawingLines);
// The 24 layer records, layers 0 to 23, as a sequence.
pYamlStringList LayersToYaml(const DrawingData& drawing);
// One map holding, per block in list order, "Name" and "Objects" (the block's object records).
pYamlStringList SymbolsToYaml(const SymbolListType& symbols);
