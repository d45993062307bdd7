// A back end for the drawing tests: it behaves like a canvas of a set pixel size (edges from the
// device rules) and logs every primitive with the style in force.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/ansistring.h"
#include "model/graphics.h"
#include "model/point.h"

// Keeps drawing output in memory as data that a test can compare. Drawing calls that leave a trace
// pass through Log, which appends a Record holding the points and a copy of the inherited style
// fields at that moment; notifications go to events as text instead. A test sets the public fields
// that answer the device questions, runs a drawing routine, then reads Lines or Types. Both lists
// grow until the test clears them, and the relative order between the two is not kept.
class RecordingGraphics : public AbstractGraphics {
 public:
  struct Record {
    std::string type;  // Line, Polygon, Dot, Pixel, Cross<h>, Plus<h>/<style>
    std::vector<PointXY> points;
    ColorType colour;
    int lineStyle = 0;
    int penWidth = 0;
    bool xorMode = false;
    std::string fill;
  };

  explicit RecordingGraphics(double width = 700, double height = 500) {
    deviceWidth = width;
    deviceHeight = height;
  }

  // The edges are computed on each call, so a change to the view or the device size takes effect
  // at once.
  double ViewLeft() override { return WorldOf(0, 0).x; }
  double ViewRight() override { return WorldOf(deviceWidth, deviceHeight).x; }
  // Device row 0 is the top, so this is the larger world y: height 500, scale 10 and origin y -1
  // give 49.
  double ViewTop() override { return WorldOf(0, 0).y; }
  double ViewBottom() override { return WorldOf(deviceWidth, deviceHeight).y; }
  double GridSpacing() override { return grid; }
  bool SnapIsOff() override { return snapOff; }
  bool OutputSuspended() override { return suspended; }
  int FractionMode() override { return fraction; }
  int ArrowLabelMode() override { return labelMode; }
  int Units() override { return units; }
  double InchesToDisplay(double v) override { return v * displayFactor; }
  // The three options are bits 1, 2 and 4 of arrowOptions: 5 shows the first and third, the
  // default 7 shows all.
  bool ShowArrowOption1() override { return arrowOptions & 1; }
  bool ShowArrowOption2() override { return arrowOptions & 2; }
  bool ShowArrowOption3() override { return arrowOptions & 4; }
  void ShowMaterialUsage(double percent) override {
    events.push_back("usage " + FloatToStrGeneral(percent, 6));
  }
  void ShowStatusText(const AnsiString& text) override { events.push_back("status " + text.str()); }
  void BackgroundChanged(bool white) override {
    events.push_back(white ? "background white" : "background black");
  }

  void Line(double x1, double y1, double x2, double y2) override {
    Log("Line", {{x1, y1}, {x2, y2}});
  }
  ColorType SetPixel(double x, double y, const ColorType& c) override {
    Log("Pixel", {{x, y}});
    // Log stored the colour in force; the pixel's own colour replaces it in the record just
    // appended, and the current colour stays as it was.
    records.back().colour = c;
    return c;
  }
  ColorType GetPixel(double, double) override { return ColorType::FromPacked(0); }
  void Polygon(int count, const PointXY* points) override {
    Log("Polygon", std::vector<PointXY>(points, points + count));
  }
  void Dot(const PointClass* p) override { Log("Dot", {{p->x, p->y}}); }
  // Text leaves no record and reports zero.
  double TrueTypeText(char, double, double, double, double, const FontTypeClass&) override {
    return 0;
  }
  void CrossMark(double x, double y, int h) override { Log("Cross" + std::to_string(h), {{x, y}}); }
  double PageWidth() override { return pageWidth; }
  double PageHeight() override { return pageHeight; }
  bool HasPrinter() override { return printer; }
  void PlusMark(double x, double y, int h, int style) override {
    Log("Plus" + std::to_string(h) + "/" + std::to_string(style), {{x, y}});
  }

  // "Type x,y x,y ... | COLOUR s<style> w<width> x<xor> f<fill>" of each record.
  std::vector<std::string> Lines(bool withStyle = true) const {
    std::vector<std::string> out;
    for (const Record& r : records) out.push_back(Describe(r, withStyle));
    return out;
  }
  static std::string Describe(const Record& r, bool withStyle = true) {
    std::string s = r.type;
    for (const PointXY& p : r.points) s += " " + Num(p.x) + "," + Num(p.y);
    if (withStyle) {
      s += " | " + ColourName(r.colour) + " s" + std::to_string(r.lineStyle) + " w" +
           std::to_string(r.penWidth) + " x" + (r.xorMode ? "1" : "0") + " f" + r.fill;
    }
    return s;
  }
  static std::string Num(double v) {
    // Rounding residue such as 1e-13, and negative zero, become plain 0 so that expected strings
    // stay stable.
    if (v > -5e-12 && v < 5e-12) v = 0;
    return FloatToStrGeneral(v, 6);
  }
  static std::string ColourName(const ColorType& c) {
    if (!c.UseLayer() && c.red == 0 && c.green == 0 && c.blue == 0) return "BLACK";
    return c.Name(std::to_string(c.red) + "," + std::to_string(c.green) + "," +
                  std::to_string(c.blue))
        .str();
  }
  std::vector<std::string> Types() const {
    std::vector<std::string> out;
    for (const Record& r : records) out.push_back(r.type);
    return out;
  }

  std::vector<Record> records;
  std::vector<std::string> events;
  double grid = 1;
  bool snapOff = false;
  bool suspended = false;
  int fraction = 0;
  int labelMode = 1;
  int units = 0;
  double displayFactor = 1;
  int arrowOptions = 7;
  double pageWidth = 8;
  double pageHeight = 10;
  bool printer = true;
  // More records than this (when not 0) throw: a drawing loop that no longer advances then
  // fails its test instead of filling the memory.
  std::size_t limit = 0;

 private:
  // Device y grows downward and world y upward, hence the subtraction. With height 500, scale 10
  // and origin (2, -1), device (10, 490) gives world (3, 0). The scale must not be 0.
  PointXY WorldOf(double dx, double dy) {
    const GraphicsTabData& v = View();
    return {dx / v.scale + v.originX, (deviceHeight - dy) / v.scale + v.originY};
  }
  void Log(const std::string& type, std::vector<PointXY> points) {
    // Tested before appending: a limit of 3 accepts three records and the fourth call throws,
    // leaving the list unchanged.
    if (limit > 0 && records.size() >= limit) throw std::runtime_error("drawing does not end");
    // The values must follow the member order of Record.
    records.push_back({type, std::move(points), colour, lineStyle, penWidth, xorMode,
                       fill.Name().str()});
  }
};
