// The converter's dialect of the drawing document's colour, layer and arrow records: the same
// keys as the editor's, numbers in the printf "%g" form (six significant digits, "." always).
#pragma once

#include "foundation/yaml.h"
#include "foundation/yamllines.h"
#include "model/arrow.h"
#include "model/colors.h"
#include "model/layer.h"

// "red", "blue", "green", "name" (fallback "USELAYERCOLOR"), "useLayer".
pYamlStringList writeColorYaml(const ColorType& color);
void writeColorYaml(YamlLineWriter& out, const ColorType& color);
// "color" (block), "cutratio", "layer", "locked", "name", "layerOn".
pYamlStringList writeLayerYaml(const layerlist& layer);
// "Layer", "X", "Y".
pYamlStringList writeArrowBreakYaml(const ArrowBreakPoint& brk);
// One sequence item per break; an empty list gives one empty item.
pYamlStringList writeArrowYaml(const ArrowBreakList& breaks);

// A double as "%g" would print it in the C locale.
AnsiString FormatG(double v);
