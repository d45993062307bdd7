#include "model/graphics.h"

#include "model/point.h"

namespace {

AbstractGraphics* screenGraphics = nullptr;
DrawnLinesGraphicsMaker drawnLinesMaker;

pYamlStringList XYItem(double x, double y) {
  auto item = std::make_shared<YamlStringList>();
  item->AddKeyValue("X", FloatToStr(x));
  item->AddKeyValue("Y", FloatToStr(y));
  return item;
}

}  // namespace

AbstractGraphics* AbstractGraphics::Screen() { return screenGraphics; }

void AbstractGraphics::SetScreen(AbstractGraphics* graphics) {
  if (!graphics) {
    AbstractGraphics* old = screenGraphics;
    screenGraphics = nullptr;
    delete old;
    return;
  }
  screenGraphics = graphics;
}

void AbstractGraphics::DrawObject(ObjectClass&) {}
void AbstractGraphics::HideSnapMark() {}
void AbstractGraphics::DrawGrid() {}

void SaveGraphics::DeviceToWorld(int dx, int dy, double& x, double& y) {
  AbstractGraphics* screen = Screen();
  if (screen && screen != this) {
    screen->DeviceToWorld(dx, dy, x, y);
    return;
  }
  x = dx;
  y = dy;
}

void YamlGraphics::Append(const char* type, const PointXY* points, int count, bool closed) {
  auto pointsList = std::make_shared<YamlStringList>();
  for (int i = 0; i < count; ++i) pointsList->AddListItem(XYItem(points[i].x, points[i].y));
  if (closed && count > 0) pointsList->AddListItem(XYItem(points[0].x, points[0].y));
  auto record = std::make_shared<YamlStringList>();
  record->AddKeyValue("Type", type);
  record->AddKeyBlock("Points", pointsList);
  records->AddListItem(record);
}

void YamlGraphics::Line(double x1, double y1, double x2, double y2) {
  const PointXY ends[2] = {{x1, y1}, {x2, y2}};
  Append("Line", ends, 2, false);
}

void YamlGraphics::Polygon(int count, const PointXY* points) {
  Append("Polygone", points, count, true);
}

void YamlGraphics::Dot(const PointClass* point) {
  if (!point) return;
  const PointXY at{point->x, point->y};
  Append("Dot", &at, 1, false);
}

void SetDrawnLinesGraphicsMaker(DrawnLinesGraphicsMaker maker) { drawnLinesMaker = std::move(maker); }

std::unique_ptr<AbstractGraphics> MakeDrawnLinesGraphics(const pYamlStringList& records) {
  if (drawnLinesMaker) return drawnLinesMaker(records);
  return std::make_unique<YamlGraphics>(records);
}
