// The converter's own small drawing, built by the scripts and written as the converter's
// dialect of the YAML drawing document.
#pragma once

#include <cstdint>
#include <functional>
#include <deque>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ansistring.h"
#include "foundation/yaml.h"
#include "model/arrow.h"
#include "model/colors.h"
#include "model/layer.h"

class ModelArrow {
 public:
  std::vector<ArrowBreakPoint> breaks;  // sorted by layer, at most one per layer
  AnsiString name;

  // Offset of the break with the greatest layer not above the given one; 0 when none.
  // A layer of -1 counts as 0.
  double xAt(int layer) const;
  double yAt(int layer) const;
  void setX(double x);  // at layer 0, keeping y
  void setY(double y);  // at layer 0, keeping x
};

// Replaces the offsets of the break of that layer, or adds the break and sorts (stable).
void insertArrowEntry(ModelArrow& arrow, int layer, double x, double y);

class ModelPoint {
 public:
  ModelPoint() = default;
  ModelPoint(const ModelPoint& other);
  ModelPoint& operator=(const ModelPoint& other);
  ModelPoint(ModelPoint&&) noexcept = default;
  ModelPoint& operator=(ModelPoint&&) noexcept = default;

  float x = 0;
  float y = 0;
  std::uint8_t notchDir = 0;
  int notchType = 0;  // 0 none, 1 notch, 2 double notch, 3 tab, 4 double tab, 5 button
  std::unique_ptr<ModelArrow> arrow;  // owned; none when the point has no grading arrow

  // "Open", "Closed", "Xarc" or "Corner".
  const char* pointType() const;
  // Sets the type from its name, as pointTypeFromName reads it.
  void setPointType(const AnsiString& typeName);
  const AnsiString& name() const;
  void setName(const AnsiString& text);

  // Replaces the point's arrow by a new one with a single break (layer 0, x, y).
  ModelArrow& newArrow(const AnsiString& arrowName, double ax, double ay);

 private:
  // A drawing holds a great many points: the type is kept as a number and the name, which
  // most points have not, apart.
  std::uint8_t type_ = 1;  // index into the four type names
  std::unique_ptr<AnsiString> name_;
};

class ModelObject {
 public:
  explicit ModelObject(const AnsiString& type);

  int groupId = 0;
  AnsiString groupName;
  ColorType color;  // flag clear, 0, 0, 0
  std::deque<ModelPoint> points;  // added only at the end: never moves a point once added
  int layer = 0;
  AnsiString name;
  AnsiString type;  // upper case
  double size = 0;
  double angle = 0;
  AnsiString text;
  AnsiString pattern;
  int lineWidth = 1;
  AnsiString lineStyle = "0";

  ModelPoint& addPoint(const AnsiString& typeName, double px, double py);
};

class ModelDrawing {
 public:
  ModelDrawing();  // with the 24 default layers
  ModelDrawing(const ModelDrawing&) = delete;
  ModelDrawing& operator=(const ModelDrawing&) = delete;

  std::vector<layerlist> layers;
  std::vector<std::unique_ptr<ModelObject>> objects;
};

// "open" -> "Open", "xarc" -> "Xarc", "corner" -> "Corner", anything else "Closed"; any case.
AnsiString pointTypeFromName(const AnsiString& name);
// Sets the notch type from "notch", "double_notch", "tab", "double_tab", "button"; any case;
// anything else sets 0.
void notchTypeFromName(ModelPoint& point, const AnsiString& name);
// Appends the 24 default layer records.
void initDefaultLayers(ModelDrawing& drawing);

pYamlStringList writePointYaml(const ModelPoint& point);
pYamlStringList writeObjectYaml(const ModelObject& object);
pYamlStringList writeDrawingYaml(const ModelDrawing& drawing);
// Writes the YAML document to the file through a temporary file that replaces it only when
// everything was written; false with a message naming the file otherwise.
bool writeDrawingYamlFile(const ModelDrawing& drawing, const std::string& path, std::string& error);
// The text of writeDrawingYaml, written line by line and handed to the sink in pieces of about
// 64 KB (large drawings never hold the whole document, nor any line list of it).
void writeDrawingYamlPieces(const ModelDrawing& drawing, const std::function<void(const std::string&)>& sink);
std::string writeDrawingYamlText(const ModelDrawing& drawing);
