// The drawing output on a canvas: the drawing frame's image, previews and printer pages. The
// style of the interface becomes the painter's pen and brush; XOR drawing inverts pixels
// (not-XOR on a white background, XOR on a black one) and never fills. One-pixel solid lines go
// straight into the image; dashes, wide pens, fills and printers go through the painter.
#pragma once

#include <QBrush>
#include <QPainter>
#include <QPen>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "model/graphics.h"
#include "shell/canvas.h"
#include "shell/rasterline.h"

// (red, green, blue) -> red + green * 256 + blue * 65536.
constexpr int PackRGB(int red, int green, int blue) {
  return (red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16;
}
// The painter's pen style of a line style (0 solid, 1 dash, 2 dot, 3 dash-dot, 4
// dash-dot-dot) and brush style of a fill pattern index (1 solid, 2 to 7 hatches, else none).
Qt::PenStyle PenStyleOf(int lineStyle);
Qt::BrushStyle BrushStyleOf(int fillIndex);
// PackRGB of a palette colour by name.
int ColourNameToRGB(const AnsiString& name);
// The canvas's pen style of a line style 0..4 (solid, dashed, dotted, dash-dot, dash-dot-dot;
// any other: solid) and brush style of a fill index 0..7 (none, solid, back-diagonal, cross,
// diagonal cross, forward diagonal, horizontal, vertical; any other: none).
Qt::PenStyle PenStyleOf(int lineStyle);
Qt::BrushStyle BrushStyleOf(int fillIndex);

class GraphicsImp : public AbstractGraphics {
 public:
  explicit GraphicsImp(Canvas* canvas = nullptr) : canvas_(canvas) {}

  Canvas* GetCanvas() const { return canvas_; }
  // May be replaced at any time; nothing is drawn without one.
  void SetCanvas(Canvas* canvas) { canvas_ = canvas; }

  // Prepares pen and brush from the style; EndPen gives the canvas copy mode back. Lines take
  // the pen only; what fills selects the brush prepared (SelectBrush).
  void BeginPen();
  void EndPen();
  void DeviceCircle(int x, int y, int radius);
  void DeviceDot(int x, int y, int radius) { DeviceCircle(x, y, radius); }
  // From (x1, y1) to (x2, y2), the end pixel left out.
  void DeviceLine(int x1, int y1, int x2, int y2);
  void NewPage();
  void BeginDoc();
  void EndDoc();

  // XOR figures of the screen. While a command runs, the window keeps the figures its previews
  // draw in XOR (not the snap cross, which keeps track of itself), in world units: a figure drawn
  // again takes itself out, as XOR takes it off the screen. A repaint during the same command
  // (after a pan or a zoom) then draws them again where the new view puts them, so that what the
  // command erases with its next move is on the screen.
  void KeepXorFigures(bool on) { keepXor_ = on; }
  // The command the kept figures belong to (none: none are kept).
  const void* XorFiguresOwner() const;
  void ForgetXorFigures();
  void RedrawXorFigures();

  void ShowMaterialUsage(double percent) override;
  void ShowStatusText(const AnsiString& text) override;
  void BackgroundChanged(bool white) override;
  double DisplayToInches(double value) override;
  double InchesToDisplay(double value) override;
  bool ShowArrowOption1() override;
  bool ShowArrowOption2() override;
  bool ShowArrowOption3() override;
  // The core's grading-arrow units and mode (the arrow editor's).
  int FractionMode() override;
  int ArrowLabelMode() override;
  // Edges of this graphics' own surface (its canvas, else the device size its owner set).
  double ViewLeft() override;
  double ViewRight() override;
  double ViewTop() override;
  double ViewBottom() override;
  double GridSpacing() override;
  int Units() override;
  bool SnapIsOff() override;
  bool OutputSuspended() override;
  void Line(double x1, double y1, double x2, double y2) override;
  ColorType SetPixel(double x, double y, const ColorType& colour) override;
  ColorType GetPixel(double x, double y) override;
  void Polygon(int count, const PointXY* points) override;
  void Dot(const PointClass* point) override;
  double TrueTypeText(char c, double x, double y, double angle, double size,
                      const FontTypeClass& font) override;
  void CrossMark(double x, double y, int h) override;
  // Page size in inches times the page factor.
  double PageWidth() override;
  double PageHeight() override;
  bool HasPrinter() override;
  void PlusMark(double x, double y, int h, int style) override;

 private:
  int SurfaceWidth() const;
  int SurfaceHeight() const;
  // The canvas image as a raster target; FastTarget only when the pen prepared allows lines.
  bool ImageTarget(RasterTarget& target);
  bool FastTarget(RasterTarget& target);
  // Gives the painter the brush BeginPen prepared (none when it fills nothing).
  void SelectBrush();
  void Changed();

  // One XOR figure: what it is, its world values and the style it was drawn in.
  struct XorFigure {
    enum Kind { Line, Polygon, Cross, Plus, Dot } kind;
    std::vector<double> values;
    ColorType colour;
    int penWidth, lineStyle;
    bool operator==(const XorFigure& o) const {
      return kind == o.kind && values == o.values && colour.ToInt() == o.colour.ToInt() &&
             penWidth == o.penWidth && lineStyle == o.lineStyle;
    }
  };
  struct XorFigureHash {
    std::size_t operator()(const XorFigure& f) const;
  };
  // Keeps the figure, or takes it out when it is kept already, while XOR figures are kept, the
  // pen is in XOR and a command runs.
  void NoteXor(XorFigure::Kind kind, std::vector<double> values);

  Canvas* canvas_ = nullptr;
  bool keepXor_ = false;
  bool replayingXor_ = false;
  const void* xorOwner_ = nullptr;
  std::unordered_set<XorFigure, XorFigureHash> xorFigures_;
  mutable std::mutex xorMutex_;  // a macro's thread may draw too
  int savedCopyMode_ = 0;
  // Prepared by BeginPen.
  QPainter* painter_ = nullptr;
  bool fastLines_ = false;  // one-pixel solid pen on an image
  bool filled_ = false;
  Qt::BrushStyle brushStyle_ = Qt::NoBrush;
  QColor brushColour_;
  std::uint32_t rgb_ = 0;   // 0xRRGGBB
  RasterOp op_ = RasterOp::Copy;
  std::vector<QPoint> devicePoints_;
};
