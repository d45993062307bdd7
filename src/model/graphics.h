// The drawing output as the model needs it: the screen graphics (pointer positions, snap mark,
// grid) and the file back end that records drawn lines for the drawing document. The window
// layer derives its canvas and file back ends from AbstractGraphics and installs the screen.
#pragma once

#include <functional>
#include <memory>

#include "foundation/mathcommon.h"
#include "foundation/yaml.h"

class ObjectClass;
class PointClass;

class AbstractGraphics {
 public:
  AbstractGraphics() = default;
  virtual ~AbstractGraphics() = default;
  AbstractGraphics(const AbstractGraphics&) = delete;
  AbstractGraphics& operator=(const AbstractGraphics&) = delete;

  // The screen graphics; none until the window layer installs one.
  static AbstractGraphics* Screen();
  // Replaces the screen graphics. None deletes the current one first; another graphics does
  // not delete the previous one.
  static void SetScreen(AbstractGraphics* graphics);

  virtual void Line(double x1, double y1, double x2, double y2) = 0;
  // The back end closes the figure.
  virtual void Polygon(int count, const PointXY* points) = 0;
  virtual void Dot(const PointClass* point) = 0;
  // A pixel position of the surface in world units with the current view.
  virtual void DeviceToWorld(int dx, int dy, double& x, double& y) = 0;
  // Draws the object through Line, Polygon and Dot. The base draws nothing: the window
  // layer's object drawing supplies it.
  virtual void DrawObject(ObjectClass& object);
  // Erases the snap mark when it is shown. Base: nothing.
  virtual void HideSnapMark();
  // Draws the grid points of the current drawing. Base: nothing.
  virtual void DrawGrid();

  double mouseX = 0;  // last pointer position, world units
  double mouseY = 0;
  double snappedX = 0;  // that position after the current snap mode
  double snappedY = 0;
};

// Base of the file back ends: views and conversions come from the screen graphics.
class SaveGraphics : public AbstractGraphics {
 public:
  // The screen's conversion; unchanged pixels without a screen.
  void DeviceToWorld(int dx, int dy, double& x, double& y) override;
  void Dot(const PointClass*) override {}
};

// Records every line, polygon and dot as an item of its list: "Type" ("Line", "Polygone",
// "Dot"), then "Points", a sequence of "X", "Y" items.
class YamlGraphics : public SaveGraphics {
 public:
  explicit YamlGraphics(pYamlStringList output) : records(std::move(output)) {}

  void Line(double x1, double y1, double x2, double y2) override;
  // The points, then the first point again.
  void Polygon(int count, const PointXY* points) override;
  void Dot(const PointClass* point) override;

  const pYamlStringList& Records() const { return records; }

 private:
  void Append(const char* type, const PointXY* points, int count, bool closed);

  pYamlStringList records;
};

// Makes the back end through which the drawing document draws one object into its records
// ("DrawingLines"). The default makes a YamlGraphics on the records.
using DrawnLinesGraphicsMaker =
    std::function<std::unique_ptr<AbstractGraphics>(const pYamlStringList& records)>;
// An empty maker restores the default.
void SetDrawnLinesGraphicsMaker(DrawnLinesGraphicsMaker maker);
std::unique_ptr<AbstractGraphics> MakeDrawnLinesGraphics(const pYamlStringList& records);
