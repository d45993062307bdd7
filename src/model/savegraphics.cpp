// The file back-end base and the back end that records drawn lines for the drawing document.
#include "model/graphics.h"
#include "model/point.h"

namespace {

// Empty until SetDrawnLinesGraphicsMaker fills it; while empty, MakeDrawnLinesGraphics builds a
// plain YamlGraphics.
DrawnLinesGraphicsMaker drawnLinesMaker;

pYamlStringList XYItem(double x, double y) {
  auto item = std::make_shared<YamlStringList>();
  item->AddKeyValue("X", FloatToStr(x));
  item->AddKeyValue("Y", FloatToStr(y));
  return item;
}

}  // namespace

// ---- SaveGraphics

AbstractGraphics* SaveGraphics::ScreenOther() {
  // Gives none when this back end is itself the screen. Without that test the forwarding methods
  // below would call themselves without end. Callers treat this case and a missing screen alike.
  AbstractGraphics* screen = Screen();
  return screen != this ? screen : nullptr;
}

// Nothing is drawn; the requested colour is returned as if it had been set.
ColorType SaveGraphics::SetPixel(double, double, const ColorType& c) { return c; }

// There is no pixel store to read, so the answer is the colour of packed value 0.
ColorType SaveGraphics::GetPixel(double, double) { return ColorType::FromPacked(0); }

double SaveGraphics::TrueTypeText(char c, double x, double y, double angle, double size,
                                  const FontTypeClass& font) {
  AbstractGraphics* screen = ScreenOther();
  return screen ? screen->TrueTypeText(c, x, y, angle, size, font) : 0;
}

void SaveGraphics::CrossMark(double x, double y, int h) {
  if (AbstractGraphics* screen = ScreenOther()) screen->CrossMark(x, y, h);
}

void SaveGraphics::WorldToDevice(double x, double y, int& dx, int& dy) {
  if (AbstractGraphics* screen = ScreenOther()) {
    screen->WorldToDevice(x, y, dx, dy);
  } else {
    // The qualified call picks the base mapping directly; an unqualified one would dispatch back
    // to this method.
    AbstractGraphics::WorldToDevice(x, y, dx, dy);
  }
}

void SaveGraphics::DeviceToWorld(int dx, int dy, double& x, double& y) {
  if (AbstractGraphics* screen = ScreenOther()) {
    screen->DeviceToWorld(dx, dy, x, y);
  } else {
    AbstractGraphics::DeviceToWorld(dx, dy, x, y);
  }
}

double SaveGraphics::PageWidth() {
  AbstractGraphics* screen = ScreenOther();
  return screen ? screen->PageWidth() : 0;
}

double SaveGraphics::PageHeight() {
  AbstractGraphics* screen = ScreenOther();
  return screen ? screen->PageHeight() : 0;
}

bool SaveGraphics::HasPrinter() {
  AbstractGraphics* screen = ScreenOther();
  return screen ? screen->HasPrinter() : false;
}

void SaveGraphics::PlusMark(double x, double y, int h, int style) {
  if (AbstractGraphics* screen = ScreenOther()) screen->PlusMark(x, y, h, style);
}

double SaveGraphics::ViewHeight() {
  AbstractGraphics* screen = ScreenOther();
  return screen ? screen->ViewHeight() : 0;
}

double SaveGraphics::ViewWidth() {
  AbstractGraphics* screen = ScreenOther();
  return screen ? screen->ViewWidth() : 0;
}

// ---- YamlGraphics

void YamlGraphics::Append(const char* type, const PointXY* points, int count, bool closed) {
  auto pointsList = std::make_shared<YamlStringList>();
  for (int i = 0; i < count; ++i) pointsList->AddListItem(XYItem(points[i].x, points[i].y));
  // A closed shape repeats its first point at the end, so a triangle is recorded with four points.
  // The count test keeps points[0] from being read when there are none.
  if (closed && count > 0) pointsList->AddListItem(XYItem(points[0].x, points[0].y));
  auto record = std::make_shared<YamlStringList>();
  record->AddKeyValue("Type", type);
  record->AddKeyBlock("Points", pointsList);
  // The record goes into the list handed to the constructor, in drawing order.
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
  // A dot is recorded as a list of one point, in the same record form as lines.
  const PointXY at{point->x, point->y};
  Append("Dot", &at, 1, false);
}

// Replaces any earlier maker; passing an empty one brings back the YamlGraphics default. It
// affects only back ends made afterwards.
void SetDrawnLinesGraphicsMaker(DrawnLinesGraphicsMaker maker) {
  drawnLinesMaker = std::move(maker);
}

std::unique_ptr<AbstractGraphics> MakeDrawnLinesGraphics(const pYamlStringList& records) {
  if (drawnLinesMaker) return drawnLinesMaker(records);
  return std::make_unique<YamlGraphics>(records);
}
