#include "converter/modeldrawing.h"

#include <algorithm>

#include "converter/convstring.h"
#include "foundation/atomicfile.h"
#include "model/convyaml.h"

// ---- arrows ----

static const ArrowBreakPoint* BreakAtOrBelow(const ModelArrow& arrow, int layer) {
  if (layer < 0) layer = 0;
  const ArrowBreakPoint* found = nullptr;
  for (const auto& b : arrow.breaks)
    if (b.layer <= layer && (!found || b.layer >= found->layer)) found = &b;
  return found;
}

double ModelArrow::xAt(int layer) const {
  const ArrowBreakPoint* b = BreakAtOrBelow(*this, layer);
  return b ? b->x : 0;
}

double ModelArrow::yAt(int layer) const {
  const ArrowBreakPoint* b = BreakAtOrBelow(*this, layer);
  return b ? b->y : 0;
}

void ModelArrow::setX(double x) { insertArrowEntry(*this, 0, x, yAt(0)); }
void ModelArrow::setY(double y) { insertArrowEntry(*this, 0, xAt(0), y); }

void insertArrowEntry(ModelArrow& arrow, int layer, double x, double y) {
  for (auto& b : arrow.breaks) {
    if (b.layer == layer) {
      b.x = x;
      b.y = y;
      return;
    }
  }
  arrow.breaks.emplace_back(layer, x, y);
  std::stable_sort(arrow.breaks.begin(), arrow.breaks.end(),
                   [](const ArrowBreakPoint& a, const ArrowBreakPoint& b) { return a.layer < b.layer; });
}

// ---- points ----

ModelPoint::ModelPoint(const ModelPoint& o)
    : x(o.x), y(o.y), notchDir(o.notchDir), notchType(o.notchType),
      arrow(o.arrow ? std::make_unique<ModelArrow>(*o.arrow) : nullptr), type_(o.type_),
      name_(o.name_ ? std::make_unique<AnsiString>(*o.name_) : nullptr) {}

ModelPoint& ModelPoint::operator=(const ModelPoint& o) {
  if (this != &o) {
    ModelPoint copy(o);
    *this = std::move(copy);
  }
  return *this;
}

ModelArrow& ModelPoint::newArrow(const AnsiString& arrowName, double ax, double ay) {
  arrow = std::make_unique<ModelArrow>();
  arrow->name = arrowName;
  arrow->setX(ax);
  arrow->setY(ay);
  return *arrow;
}

namespace {
const char* const kPointTypes[] = {"Open", "Closed", "Xarc", "Corner"};

std::uint8_t PointTypeIndex(const AnsiString& name) {
  AnsiString n = name.LowerCase();
  if (n == "open") return 0;
  if (n == "xarc") return 2;
  if (n == "corner") return 3;
  return 1;
}
}  // namespace

AnsiString pointTypeFromName(const AnsiString& name) { return kPointTypes[PointTypeIndex(name)]; }

const char* ModelPoint::pointType() const { return kPointTypes[type_]; }
void ModelPoint::setPointType(const AnsiString& typeName) { type_ = PointTypeIndex(typeName); }

const AnsiString& ModelPoint::name() const {
  static const AnsiString none;
  return name_ ? *name_ : none;
}

void ModelPoint::setName(const AnsiString& text) {
  if (text.IsEmpty())
    name_.reset();
  else
    name_ = std::make_unique<AnsiString>(text);
}

void notchTypeFromName(ModelPoint& point, const AnsiString& name) {
  static const char* const kNames[] = {"notch", "double_notch", "tab", "double_tab", "button"};
  AnsiString n = name.LowerCase();
  point.notchType = 0;
  for (int i = 0; i < 5; ++i)
    if (n == kNames[i]) point.notchType = i + 1;
}

// ---- objects and drawing ----

ModelObject::ModelObject(const AnsiString& t) : type(t.UpperCase()) {}

ModelPoint& ModelObject::addPoint(const AnsiString& typeName, double px, double py) {
  ModelPoint& p = points.emplace_back();
  p.x = static_cast<float>(px);
  p.y = static_cast<float>(py);
  p.setPointType(typeName);
  return p;
}

ModelDrawing::ModelDrawing() { initDefaultLayers(*this); }

void initDefaultLayers(ModelDrawing& drawing) {
  std::size_t first = drawing.layers.size();
  for (int i = 0; i < 24; ++i) {
    layerlist l;
    l.number = i;
    l.name = "Layer" + ConvNumberText(i);
    l.on = 1;
    l.cutRatio = 1;
    l.locked = 0;
    int entry = (i + 1) % 15;
    l.color = ColorType::FromPalette(entry == 0 ? 15 : entry);
    drawing.layers.push_back(l);
  }
  drawing.layers[first].color = ColorType::FromPalette(0);
}

// ---- the document ----

pYamlStringList writePointYaml(const ModelPoint& p) {
  auto list = std::make_shared<YamlStringList>();
  list->AddKeyText("Name", p.name());
  list->AddKeyValue("X", ConvNumberText(static_cast<double>(p.x)));
  list->AddKeyValue("Y", ConvNumberText(static_cast<double>(p.y)));
  list->AddKeyValue("NotchDir", ConvNumberText(static_cast<int>(p.notchDir)));
  list->AddKeyValue("Notch", ConvNumberText(p.notchType));
  if (p.arrow) list->AddKeyBlock("Arrow", writeArrowYaml(p.arrow->breaks));
  list->AddKeyValue("PointType", p.pointType());
  return list;
}

static AnsiString LineStyleName(const AnsiString& text) {
  static const char* const kNames[] = {"SOLID_LINE", "DOTTED_LINE", "CENTER_LINE", "DASHED_LINE", "USERBIT_LINE"};
  for (int i = 0; i < 5; ++i)
    if (text == ConvNumberText(i)) return kNames[i];
  return "SOLID_LINE";
}

pYamlStringList writeObjectYaml(const ModelObject& o) {
  auto list = std::make_shared<YamlStringList>();
  list->AddKeyText("Name", o.name);
  list->AddKeyValue("Layer", ConvNumberText(o.layer));
  list->AddKeyBlock("Color", writeColorYaml(o.color));
  if (o.groupId > 0) {
    list->AddKeyValue("GroupId", ConvNumberText(o.groupId));
    if (!o.groupName.IsEmpty()) list->AddKeyText("Group", o.groupName);
  }
  if (o.type == "TEXT") {
    list->AddKeyValue("Type", "Text");
    list->AddKeyValue("Size", ConvNumberText(o.size));
    list->AddKeyValue("Angle", ConvNumberText(o.angle));
    list->AddKeyText("Text", o.text);
    list->AddKeyValue("Font", "Sartova");
  } else if (o.type == "DIM") {
    list->AddKeyValue("Type", "Dim");
    list->AddKeyValue("DimType", "A");
  } else if (o.type == "MARKER" || o.type == "POLY") {
    list->AddKeyValue("Type", "Poly");
    list->AddKeyValue("Pattern", o.pattern);
    list->AddKeyValue("LineWidth", ConvNumberText(o.lineWidth));
    list->AddKeyValue("LineStyle", LineStyleName(o.lineStyle));
  } else if (o.type == "INSERTION") {
    list->AddKeyValue("Type", "Symbol");
  }
  auto points = std::make_shared<YamlStringList>();
  for (const auto& p : o.points) points->AddListItem(writePointYaml(p));
  list->AddKeyBlock("Points", points);
  return list;
}

pYamlStringList writeDrawingYaml(const ModelDrawing& d) {
  auto list = std::make_shared<YamlStringList>();
  list->AddKeyBlock("Symbols", std::make_shared<YamlStringList>());
  auto objects = std::make_shared<YamlStringList>();
  for (const auto& o : d.objects) objects->AddListItem(writeObjectYaml(*o));
  list->AddKeyBlock("Objects", objects);
  auto layers = std::make_shared<YamlStringList>();
  for (const auto& l : d.layers) layers->AddListItem(writeLayerYaml(l));
  list->AddKeyBlock("Layers", layers);
  return list;
}

void writeDrawingYamlPieces(const ModelDrawing& d, const std::function<void(const std::string&)>& sink) {
  auto head = std::make_shared<YamlStringList>();
  head->AddKeyBlock("Symbols", std::make_shared<YamlStringList>());
  head->AddKeyBlock("Objects", std::make_shared<YamlStringList>());
  sink(head->ToText().str());
  // Items of a block are written without indent, so each object's item stands on its own.
  for (const auto& o : d.objects) {
    YamlStringList item;
    item.AddListItem(writeObjectYaml(*o));
    sink(item.ToText().str());
  }
  auto layers = std::make_shared<YamlStringList>();
  for (const auto& l : d.layers) layers->AddListItem(writeLayerYaml(l));
  YamlStringList tail;
  tail.AddKeyBlock("Layers", layers);
  sink(tail.ToText().str());
}

std::string writeDrawingYamlText(const ModelDrawing& d) {
  std::string text;
  writeDrawingYamlPieces(d, [&](const std::string& piece) { text += piece; });
  return text;
}

bool writeDrawingYamlFile(const ModelDrawing& drawing, const std::string& path, std::string& error) {
  if (path.empty()) {
    error = "no YAML file to write";
    return false;
  }
  AtomicFile file;
  if (file.Open(AnsiString(path))) {
    std::string buffer;
    writeDrawingYamlPieces(drawing, [&](const std::string& piece) {
      buffer += piece;
      if (buffer.size() >= (1u << 20)) {
        file.Write(buffer.data(), buffer.size());
        buffer.clear();
      }
    });
    file.Write(buffer.data(), buffer.size());
    if (file.Commit()) return true;
  }
  error = file.Error().empty() ? "cannot write " + path : file.Error();
  return false;
}
