// The drawing output interface: the view (world inches, y up, to device pixels, y down), the
// drawing style, the decorations (grid, page tiles, yardage ruler, marker area, snap mark) and
// the drawing of objects down to lines, polygons and dots. Back ends derive from
// AbstractGraphics: the canvas of the window layer, the headless screen of the core and the
// file back ends (SaveGraphics, YamlGraphics).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "foundation/mathcommon.h"
#include "foundation/yaml.h"
#include "model/abstractroot.h"
#include "model/colors.h"
#include "model/object.h"

class AbstractGraphics;
class ObjectClass;
class PointClass;

// Palette indexes of the colours the drawing output uses (ColorType::FromPalette).
enum : int {
  PaletteUseLayer = 0,
  PaletteBlue = 1,
  PaletteGreen = 2,
  PaletteRed = 4,
  PaletteBrown = 6,
  PaletteDarkGray = 8,
  PaletteLightGreen = 10,
  PaletteLightCyan = 11,
  PaletteLightRed = 12,
  PaletteYellow = 14,
  PaletteWhite = 15,
};

// Initial scale of a view, device pixels per inch.
constexpr double InitialViewScale = 14.3;

// The range a view keeps to: zoom factors (scale / InitialViewScale) from MinViewZoom to
// MaxViewZoom and origins within MaxViewOrigin of 0 (beyond the widest view, a surface of 10^5
// pixels at the smallest scale), so that the view's edges, their sums and the conversions stay
// finite. Every view change clamps into it.
constexpr double MinViewZoom = 1e-300;
constexpr double MaxViewZoom = 1e300;
constexpr double MaxViewOrigin = 1e305;
// A scale clamped into the range; not a number (or none above 0) gives the fallback.
double ViewScaleInRange(double scale, double fallback);
// An origin coordinate clamped into the range; not a number gives the fallback.
double ViewOriginInRange(double origin, double fallback);

// One view: the world point at the surface's bottom-left corner, the scale, and the view
// before the last change.
class GraphicsTabData {
 public:
  double originX = 0;
  double originY = 0;
  double scale = InitialViewScale;
  double previousOriginX = 0;
  double previousOriginY = 0;
  double previousScale = InitialViewScale;

  // Exchanges the view with the previous one.
  void SwapWithPrevious();
  // Scale times f, then (x, y) becomes the centre. Nothing (not even the previous view) for an
  // f not above 0. Each zoom clamps the new scale into the view's range.
  void ZoomAbout(AbstractGraphics& graphics, double f, double x, double y);
  // Scale f * InitialViewScale keeping the centre of the surface; nothing for f not above 0.
  void SetZoom(AbstractGraphics& graphics, double f);
  // Scale times f keeping (x, y) in place on the surface; nothing for f not above 0.
  void ZoomAtPoint(double f, double x, double y);
  // Scale times f keeping the centre of the surface; nothing for f not above 0.
  void ZoomAtCentre(AbstractGraphics& graphics, double f);
  // A sixth of the view width (height) times a (b); a, b are -1, 0 or 1.
  void Pan(AbstractGraphics& graphics, int a, int b);
  // Zooms about the centre of the objects' box (widened by the given limits unless all four
  // are 0) so that it fills the view with a margin. Nothing without objects or for a box
  // without width or height.
  void ZoomToFit(AbstractGraphics& graphics, const std::vector<ObjectClass*>& objects,
                 double left, double right, double top, double bottom);
  // Sets the origin and the scale, each clamped into the view's range; a value that is not a
  // number leaves its field as it is. The previous view stays.
  void SetOrigin(double x, double y);
  void SetScale(double s);

 private:
  void KeepPrevious();
};

// The current drawing style (first base of AbstractGraphics).
struct DrawStyle {
  PatternType fill = PatternType("NONE");
  int lineStyle = 0;  // 0..4 as LineType
  int penWidth = 1;   // device pixels
  ColorType colour = ColorType("USELAYERCOLOR");
  bool xorMode = false;
  bool whiteBackground = true;
  double pageFactor = 1.0;  // multiplies the printer page size
};

// A picture of the picture library, made by CreatePicture.
struct PictureLibraryType {
  AnsiString name;
};

// Decides which objects of the drawing a view shows.
using DrawFilter = std::function<bool(ObjectClass* object, int viewIndex)>;

// Line style 5 of SetLineStyle: solid at the highlight width.
constexpr int HighlightLineStyle = 5;

class AbstractGraphics : public DrawStyle {
 public:
  AbstractGraphics();
  virtual ~AbstractGraphics();
  AbstractGraphics(const AbstractGraphics&) = delete;
  AbstractGraphics& operator=(const AbstractGraphics&) = delete;

  // The screen graphics; none until the window layer (or the headless core) installs one.
  static AbstractGraphics* Screen();
  // Replaces the screen graphics. None deletes the current one first; another graphics does
  // not delete the previous one.
  static void SetScreen(AbstractGraphics* graphics);

  // Pen width of line style 5, set by DrawObject before every object (process-wide).
  static int highlightWidth;

  // ---- virtual operations
  // Draws a text object's text (mode as DrawText).
  virtual void DrawObjectText(ObjectClass* object, int mode);
  // Draws a dimension of type 'H', 'V' or aligned between the measured points p1, p2 with its
  // line placed by p3; an empty text writes the measured length.
  virtual void DrawDimension(double x1, double y1, double x2, double y2, double x3, double y3,
                             const char* text, char type, int xorMode);
  virtual std::unique_ptr<PictureLibraryType> CreatePicture(const AnsiString& name);
  virtual void ShowMaterialUsage(double percent);
  virtual void ShowStatusText(const AnsiString& text);
  virtual void BackgroundChanged(bool white);
  virtual int FractionMode();
  virtual double DisplayToInches(double value);
  virtual double InchesToDisplay(double value);
  virtual int ArrowLabelMode();
  virtual bool ShowArrowOption1();  // draw grading arrows
  virtual bool ShowArrowOption2();  // draw arrow names
  virtual bool ShowArrowOption3();  // draw arrow value labels
  // World edges of what the surface shows. Base: 0, 1, 1, 0.
  virtual double ViewLeft();
  virtual double ViewRight();
  virtual double ViewTop();
  virtual double ViewBottom();
  virtual double GridSpacing();  // inches
  virtual int Units();           // 0..4
  virtual bool SnapIsOff();
  virtual bool OutputSuspended();
  // Draws a finished text (UTF-8), never read as a format: mode 0 the glyphs, 3 the glyphs in
  // XOR, any other mode the text's box in XOR. Each character is drawn as DrawTextCharacter.
  virtual void DrawText(double x, double y, double angle, double height, double width, int mode,
                        const FontTypeClass& font, const AnsiString& text);
  // Corners of the text's box relative to its anchor, turned by the angle: start, baseline end
  // (the advances of the characters as drawn), top end, top start. False (corners untouched)
  // without a text measurer.
  virtual bool TextBox(const AnsiString& text, double angle, double height, double width,
                       const FontTypeClass& font, PointXY& start, PointXY& baseEnd,
                       PointXY& topEnd, PointXY& topStart);
  virtual void Line(double x1, double y1, double x2, double y2) = 0;
  virtual ColorType SetPixel(double x, double y, const ColorType& colour) = 0;
  virtual ColorType GetPixel(double x, double y) = 0;
  // The back end closes the figure.
  virtual void Polygon(int count, const PointXY* points) = 0;
  virtual void Dot(const PointClass* point) = 0;
  // One TrueType character; returns its advance.
  virtual double TrueTypeText(char c, double x, double y, double angle, double size,
                              const FontTypeClass& font) = 0;
  // A diagonal cross of half size h device pixels.
  virtual void CrossMark(double x, double y, int h) = 0;
  // The device rules on the current view and the device height (base bodies):
  // device x = trunc((x - ox) s + 0.5), device y = trunc(H - (y - oy) s + 0.5); back
  // x = dx / s + ox, y = (H - dy) / s + oy.
  virtual void WorldToDevice(double x, double y, int& dx, int& dy);
  virtual void DeviceToWorld(int dx, int dy, double& x, double& y);
  virtual double PageWidth() = 0;   // inches
  virtual double PageHeight() = 0;  // inches
  virtual bool HasPrinter() = 0;
  // The rubber-band preview of an object: its own colour, XOR, texts drawn.
  virtual void DrawObject(ObjectClass& object);
  // A plus of half size h device pixels in the line style.
  virtual void PlusMark(double x, double y, int h, int style) = 0;
  // Snap mark and grid, virtual so that test screens can count them.
  virtual void HideSnapMark();
  virtual void DrawGrid();

  // ---- style
  // 1 sets XOR, 0 clears it, any other value is ignored.
  void SetXorMode(int mode);
  // 0..4; 5 = highlight (style 0 at the highlight width).
  void SetLineStyle(int style);
  void SetPenWidth(int width) { penWidth = width; }
  void SetFill(const PatternType& pattern) { fill = pattern; }
  void SetColour(const ColorType& c) { colour = c; }
  ColorType ForegroundColour() const;
  static ColorType HighlightColour();
  ColorType SnapMarkColour() const;
  ColorType ArrowColour() const;
  // White becomes black on a white background, black white on a black one.
  ColorType DisplayColour(const ColorType& c) const;
  bool ColourIsWhite() const;
  void SetWhiteBackground(bool white);

  // ---- view
  GraphicsTabData& View() { return views[static_cast<std::size_t>(currentView)]; }
  const GraphicsTabData& View() const { return views[static_cast<std::size_t>(currentView)]; }
  // The surface's size at the view's scale when the owner has set it, else the edges' distance
  // (which far from the origin is lost in the edges' own magnitude).
  double ViewWidth() { return deviceWidth > 0 ? deviceWidth / View().scale : ViewRight() - ViewLeft(); }
  double ViewHeight() { return deviceHeight > 0 ? deviceHeight / View().scale : ViewTop() - ViewBottom(); }

  // ---- object drawing
  // Draws an object. colour "USELAYERCOLOR" resolves from the object and its layer; xorMode
  // 0/1; point none for the whole object, else only the outline part leaving that point;
  // skipTexts 1 leaves text objects out; force 1 draws even a hidden object.
  void DrawObject(ObjectClass* object, const ColorType& colour, int xorMode, PointClass* point,
                  int skipTexts, int force);
  // DrawText of a printf-style format (texts of drawings go to DrawText itself).
  void DrawTextF(double x, double y, double angle, double height, double width, int mode,
                 const FontTypeClass& font, const char* format, ...)
      __attribute__((format(printf, 9, 10)));
  void DrawOutline(ObjectClass* object, PointClass* point, const ColorType& colour, int xorMode);
  // Points of p's notch (notchPoints) and of p itself or its arc (outlinePoints) in the outline.
  static void OutlinePointCount(const PointClass& p, int& notchPoints, int& outlinePoints);
  // Appends the outline points of p: its notch, then p or its arc's curve steps.
  static void OutlinePoints(const ObjectClass& object, const PointClass& p,
                            std::vector<PointXY>& out);
  // The notch opening beside p: towards the previous (side 1) or next (side 0) point.
  static PointXY NotchBase(const ObjectClass& object, const PointClass& p, int side);
  // The curve steps of the arc from start over its corner to the point after, kept out of the
  // notch openings at its ends.
  static void ArcPoints(const ObjectClass& object, const PointClass& start,
                        std::vector<PointXY>& out);
  void DrawInsertion(ObjectClass* object, int xorMode, int skipTexts);
  // mode -1: marks without the segment highlight; 0 normal; 1 texts in XOR.
  void DrawPointMarks(PointClass* p, ObjectClass* object, int mode);
  // style 1 head at the second point, 2 heads at both ends.
  void DrawArrow(double x1, double y1, double x2, double y2, double length, int style);
  // type 1 arrow by (dx, dy), 2 tack mark.
  void DrawArrowOrMark(double x, double y, double dx, double dy, double size, int type);
  // Grading-arrow value labels at a size layer by ArrowLabelMode; unless always, blanked where
  // the layer adds nothing.
  AnsiString GradingArrowLabel(const ArrowPointClass& arrow, int layer, bool always);
  AnsiString GradingArrowSecondLabel(const ArrowPointClass& arrow, int layer, bool always);
  AnsiString FormatArrowValue(double value);
  int FractionDenominator();
  double ParseLength(const AnsiString& text);
  // One character of a text; returns its advance. A text in a TrueType font draws the outline
  // of the font's glyph; other texts, and characters the TrueType font lacks, the stroked font's
  // glyph; a character neither has the outline of the measurer's fallback TrueType font; else
  // nothing. Outlines are size `height` (capitals that high) and stretched in x by
  // |width| / |height|, as stroked glyphs are.
  double DrawTextCharacter(char32_t c, double x, double y, double angle, double height, double width,
                           const FontTypeClass& font);
  // One character of the stroked font (StrokeFontCode); returns its advance, 0 for a character
  // outside the font.
  double DrawStrokeChar(char32_t c, double x, double y, double angle, double height, double width,
                        double scale);
  void DrawDimensionLine(PointXY p1, PointXY p2, const AnsiString& text, int xorMode);
  AnsiString FormatLength(double length);

  // ---- objects and decorations
  void DrawAllObjects();
  // The current drawing's objects in list order that the view shows (the draw filter, else
  // DrawingInterface::IsObjectShown).
  std::vector<ObjectClass*> VisibleObjects(int viewIndex);
  void DrawPageTiles();
  void DrawYardage(double dx, double dy);
  void DrawMarkerArea();
  // Tests the shown marker pieces against the marker area; false when a piece is partly out.
  // Every output may be none.
  bool CheckMarkerPieces(bool show, double* usage, int* insideCount, int* outsideCount,
                         double* usedLength);
  // Moves the two points to where the line through them crosses the view's edges.
  void DrawMirrorAxis(PointClass& first, PointClass& second);
  void ShowSnapMark();
  void RedrawSnapMark();
  void ForgetSnapMark() { snapMarkShown = false; }
  void DrawSnapCross(double x, double y);
  // Settings of another graphics (not its views).
  void CopySettings(const AbstractGraphics& other);

  // ---- fields
  std::vector<GraphicsTabData> views;  // never empty
  double dotWidth = 0.1;               // world diameter of a one-point object
  double snapMarkX = 0;
  double snapMarkY = 0;
  bool snapMarkShown = false;
  ColorType snapMarkColour;
  int currentView = 0;
  DrawFilter drawFilter;            // none: DrawingInterface::IsObjectShown
  double extensionOvershoot = 1.0;  // dimension text sizes
  PictureObjectData picture;        // of the object being drawn
  double deviceHeight = 0;          // surface height in device units, set by the owner
  double deviceWidth = 0;           // surface width in device units, set by the owner
  double mouseX = 0;                // last pointer position, world units
  double mouseY = 0;
  double snappedX = 0;  // that position after the current snap mode
  double snappedY = 0;
  double dimLineOffset = 0.5;  // dimension text sizes
  double dimTextSize = 0.5;
  double dimArrowSize = 0.7;  // dimension text sizes

 protected:
  // The segments of a glyph outline at (x, y), x stretched by xScale, turned; returns the advance
  // stretched.
  double DrawGlyphOutline(const std::vector<PointXY>& segments, double advance, double x, double y,
                          double angle, double xScale);

 private:
  std::vector<PointXY> outlineBuffer;  // reused by whole-outline drawing
  std::vector<PointXY> glyphBuffer;    // reused by glyph outlines
};

// The drawing surface's paint order: yardage, page tiles, marker area, objects, grid, and the
// snap mark when the core has a snap mode; nothing while output is suspended.
void PaintDrawing(AbstractGraphics& graphics, bool hasSnapMode);

// Point state bit: the notch has been drawn by a partial outline redraw.
constexpr unsigned DrawNotchDone = 0x200;
// Size layer of the base size, from which grading arrows count.
constexpr int BaseSizeLayer = 0;

// Base of the file back ends: pixels and dots are dropped; views, pages, marks and TrueType
// texts come from the screen graphics.
class SaveGraphics : public AbstractGraphics {
 public:
  ColorType SetPixel(double x, double y, const ColorType& colour) override;
  ColorType GetPixel(double x, double y) override;
  void Dot(const PointClass*) override {}
  double TrueTypeText(char c, double x, double y, double angle, double size,
                      const FontTypeClass& font) override;
  void CrossMark(double x, double y, int h) override;
  // The screen's conversions; without a screen, the device rules on this graphics' own view.
  void WorldToDevice(double x, double y, int& dx, int& dy) override;
  void DeviceToWorld(int dx, int dy, double& x, double& y) override;
  // The screen's; 0, 0 and false without a screen.
  double PageWidth() override;
  double PageHeight() override;
  bool HasPrinter() override;
  void PlusMark(double x, double y, int h, int style) override;
  // The screen graphics' view size (hiding the base's); 0 without a screen.
  double ViewHeight();
  double ViewWidth();

 private:
  // The screen graphics unless that is this one.
  AbstractGraphics* ScreenOther();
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
