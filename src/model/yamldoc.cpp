/*
 * Turns a drawing into nested lists of YAML lines. Each record method fills a fresh list and
 * returns it; the caller nests it, with AddListItem as one item of a sequence or with AddKeyBlock
 * under a key of a map. Control runs from DrawingToYaml through the objects to their points, and
 * symbol blocks reuse the same object records. The three document functions each hold a
 * YamlUtf8Texts for their whole run, while the record methods make none themselves.
 */
#include "model/yamldoc.h"

#include <memory>

#include "model/drawing.h"
#include "model/graphics.h"
#include "model/object.h"
#include "model/symbol.h"

namespace {

pYamlStringList NewList() { return std::make_shared<YamlStringList>(); }

// A kind outside the four gives an empty name, which WriteYaml takes as the sign to leave out
// "PointType".
AnsiString PointTypeName(int kind) {
  switch (kind) {
    case PointOpen: return "Open";
    case PointLine: return "Closed";
    case PointXarc: return "Xarc";
    case PointCorner: return "Corner";
    default: return AnsiString();
  }
}

// The object records of a list, in order, as a sequence.
pYamlStringList ObjectSequence(const ObjectClass* first) {
  // A null first object gives an empty sequence, so a block without objects still gets its
  // "Objects" key.
  auto list = NewList();
  for (const ObjectClass* o = first; o; o = o->next) list->AddListItem(o->ToYaml());
  return list;
}

}  // namespace

// Shared by ToYaml and ToYamlRef, which differ only in the object passed: null writes the bare
// point, an object adds the positions and layer. "StartPos" and "EndPos" are then the point's own
// values, "StartObjPos" and "EndObjPos" those of the object.
void PointClass::WriteYaml(YamlStringList& list, const char* lead, const ObjectClass* object) const {
  // One buffer serves X and Y in turn, so each number has to be added before the next is
  // formatted.
  NumberBuffer number;
  list.AddKeyTextAfter(lead, lead, "Name", name.str());
  list.AddKeyValueAfter(lead, lead, "X", FormatGeneral(x, number));
  list.AddKeyValueAfter(lead, lead, "Y", FormatGeneral(y, number));
  list.AddKeyValueAfter(lead, lead, "NotchDir", AnsiString(notchDir).str());
  list.AddKeyValueAfter(lead, lead, "Notch", AnsiString(GetNotchType()).str());
  if (arrow) list.AddKeyBlockAfter(lead, "Arrow", arrow->ToYaml());
  const AnsiString type = PointTypeName(kind);
  if (!type.IsEmpty()) list.AddKeyValueAfter(lead, lead, "PointType", type.str());
  if (object) {
    list.AddKeyValueAfter(lead, lead, "StartPos", AnsiString(startPos).str());
    list.AddKeyValueAfter(lead, lead, "EndPos", AnsiString(endPos).str());
    list.AddKeyValueAfter(lead, lead, "StartObjPos", AnsiString(object->startPos).str());
    list.AddKeyValueAfter(lead, lead, "EndObjPos", AnsiString(object->endPos).str());
    list.AddKeyValueAfter(lead, lead, "Layer", AnsiString(object->layer).str());
  }
}

pYamlStringList PointClass::ToYaml() const {
  auto list = NewList();
  WriteYaml(*list, "", nullptr);
  return list;
}

pYamlStringList PointClass::ToYamlRef(const ObjectClass* object) const {
  auto list = NewList();
  WriteYaml(*list, "", object);
  return list;
}

pYamlStringList ObjectClass::HeaderToYaml() const {
  auto list = NewList();
  list->AddKeyText("Name", name);
  list->AddKeyValue("Layer", AnsiString(layer));
  list->AddKeyValue("Color", AnsiString(color.ToInt()));
  // The group is looked up in the current drawing, not in one handed in, so the object has to
  // belong to the current drawing for its name to fit. An object without a group name gets no
  // "Group" key.
  const AnsiString group = CurrentDrawing()->GroupName(groupId);
  if (!group.IsEmpty()) list->AddKeyText("Group", group);
  switch (BaseKind()) {
    case ObjectDimension:
      list->AddKeyValue("Type", "Dim");
      list->AddKeyValue("DimType", AnsiString(dimType));
      break;
    case ObjectInsertion:
      list->AddKeyValue("Type", "Symbol");
      break;
    case ObjectPoly:
      list->AddKeyValue("Type", "Poly");
      list->AddKeyValue("Pattern", pattern.Name());
      list->AddKeyValue("LineWidth", AnsiString(lineWidth));
      list->AddKeyValue("LineStyle", lineStyle.Name());
      break;
    case ObjectText:
      list->AddKeyValue("Type", "Text");
      list->AddKeyValue("Size", FloatToStr(size));
      list->AddKeyValue("Angle", FloatToStr(angle));
      list->AddKeyText("Text", text);
      list->AddKeyText("Font", font.name);
      break;
    default:
      break;
  }
  return list;
}

pYamlStringList ObjectClass::ToYaml() const {
  auto list = HeaderToYaml();
  list->AddKeyValue("StartPos", AnsiString(startPos));
  list->AddKeyValue("EndPos", AnsiString(endPos));
  switch (BaseKind()) {
    case ObjectText:
      list->AddKeyValue("Type", "Text");
      list->AddKeyValue("Size", FloatToStr(size));
      list->AddKeyValue("Angle", FloatToStr(angle));
      list->AddKeyText("Text", text);
      break;
    case ObjectDimension:
      list->AddKeyValue("Type", "Dim");
      break;
    case ObjectInsertion:
      list->AddKeyValue("Type", "Symbol");
      list->AddKeyValue("Height", FloatToStr(size));
      list->AddKeyValue("Width", FloatToStr(width));
      list->AddKeyValue("Angle", FloatToStr(angle));
      list->AddKeyText("SymbolName", symbolName);
      break;
    case ObjectPoly:
      list->AddKeyValue("Type", "Poly");
      break;
    default:
      break;
  }
  list->AddKeyValue("Layer", AnsiString(layer));
  // Points inside an object record carry no references.
  auto points = NewList();
  for (const PointClass* p = firstPoint; p; p = p->next) points->AddListItem(p->ToYaml());
  list->AddKeyBlock("Points", points);
  return list;
}

pYamlStringList SymbolsToYaml(const SymbolListType& symbols) {
  const YamlUtf8Texts utf8;  // the drawing's texts are UTF-8
  auto list = NewList();
  for (const auto& block : symbols) {
    // Blocks are not wrapped in list items: two blocks give Name, Objects, Name, Objects, and only
    // the order ties a name to its objects.
    list->AddKeyText("Name", block->GetName());
    list->AddKeyBlock("Objects", ObjectSequence(block->firstObject));
  }
  return list;
}

pYamlStringList LayersToYaml(const DrawingData& drawing) {
  const YamlUtf8Texts utf8;
  auto list = NewList();
  for (const layerlist& layer : drawing.layers) list->AddListItem(layer.ToYaml());
  return list;
}

pYamlStringList DrawingToYaml(const DrawingData& drawing, bool drawingLines) {
  const YamlUtf8Texts utf8;  // the drawing's texts are UTF-8
  auto doc = NewList();
  doc->AddKeyBlock("Symbols", SymbolsToYaml(drawing.symbols));
  auto objects = NewList();
  // ObjectSequence is not used here because each record may still get its drawn lines before it
  // joins the list.
  for (ObjectClass* o = drawing.firstObject; o; o = o->next) {
    auto record = o->ToYaml();
    if (drawingLines) {
      auto lines = NewList();
      // The back end writes into the list it shares with this loop. It is still alive when that
      // list is nested below, so its records must be complete once DrawObject returns. Without a
      // back end "DrawingLines" is still written, from an empty list.
      std::unique_ptr<AbstractGraphics> graphics = MakeDrawnLinesGraphics(lines);
      if (graphics) graphics->DrawObject(*o);
      record->AddKeyBlock("DrawingLines", lines);
    }
    objects->AddListItem(record);
  }
  doc->AddKeyBlock("Objects", objects);
  doc->AddKeyBlock("Layers", LayersToYaml(drawing));
  return doc;
}
