// TrueType characters as straight strokes: the outline of one character of a font at size 1024,
// its quadratic pieces flattened into line segments, each stroke tagged with its contour.
#pragma once

#include <QFont>
#include <QPainterPath>
#include <QPoint>
#include <QRect>
#include <functional>
#include <memory>
#include <vector>

// One stroke of a character: integer font units at size 1024, y up.
struct TFontStroke {
  int GlyphNumber = 0;  // contour within the character, from 0
  QPoint Pt1;
  QPoint Pt2;
};

// Called for each stroke in order; false stops the enumeration.
using TEnumStrokesCallback = std::function<bool(int index, const TFontStroke& stroke)>;

// The strokes of one character in outline order, contour after contour.
class TStrokeCollection {
 public:
  int Count() const { return static_cast<int>(strokes_.size()); }
  const TFontStroke& Stroke(int index) const { return strokes_[static_cast<std::size_t>(index)]; }
  void Add(const TFontStroke& stroke) { strokes_.push_back(stroke); }

  // The last stroke's contour + 1; 0 when empty.
  int NumGlyphs() const;
  // -1 for a contour outside 0..NumGlyphs-1; else the index of its first stroke (the stroke
  // count when none has it).
  int StartOfGlyph(int glyphNumber) const;
  // -1 when StartOfGlyph is -1; else the number of the contour's strokes.
  int GlyphNumStrokes(int glyphNumber) const;
  // A copy of stroke index into result; an index out of range leaves result untouched.
  void GetFontStroke(int index, TFontStroke& result) const;
  void EnumStrokes(const TEnumStrokesCallback& callback) const;
  // Left/right over x, top/bottom over y of both points of every stroke; 0, 0, 0, 0 when empty.
  // (Font units, y up: top is the smallest y, as the rectangle is filled.)
  QRect GetBounds() const;
  QRect Bounds() const { return GetBounds(); }

 private:
  std::vector<TFontStroke> strokes_;
};

// Builds the strokes of an outline: contours of lines and quadratic pieces, each contour closed
// back to its start. Points are rounded half to even; a stroke of no length is left out.
class OutlineStrokes {
 public:
  OutlineStrokes(TStrokeCollection& out, int precision)
      : out_(out), precision_(precision < 1 ? 1 : precision) {}
  // A new contour at s (closing the one before).
  void Start(QPointF s);
  void LineTo(QPointF q);
  // The quadratic piece from the current point over b to c, in precision steps of t.
  void QuadTo(QPointF b, QPointF c);
  // Closes the last contour.
  void Finish();

 private:
  void Close();
  void Add(QPointF a, QPointF b);

  TStrokeCollection& out_;
  int precision_;
  int contour_ = 0;
  bool started_ = false;
  QPointF start_, current_;
};

// Metrics of the last character asked for, at size 1024.
struct GlyphMetrics {
  double cellIncX = 0;   // advance in x
  double cellIncY = 0;
  double blackBoxX = 0;  // size of the inked box
  double blackBoxY = 0;
  bool found = false;    // the font has a glyph for the character (a blank one too)
};

class TTTFToVectorConverter {
 public:
  // Outline size of the characters.
  static constexpr int OutlineSize = 1024;

  // Font "Arial" at size 28, precision 8, UNICODE false.
  TTTFToVectorConverter();

  const QFont& Font() const { return font_; }
  // Copies the font's attributes; the caller keeps its font.
  void SetFont(const QFont& font) { font_ = font; }
  int Precision() const { return precision_; }
  // Accepts 1..100; any other value is ignored.
  void SetPrecision(int precision);
  bool UNICODE() const { return unicode_; }
  void SetUNICODE(bool on) { unicode_ = on; }
  const GlyphMetrics& Metrics() const { return metrics_; }

  // The strokes of the character (a Unicode code point), or none for a character without an
  // outline or a font that cannot be loaded. The metrics are updated in any case.
  std::unique_ptr<TStrokeCollection> GetCharacterGlyphs(int charCode);
  // The character filled (winding rule) in a box of sizeX x sizeY at (ofsX, ofsY), y down;
  // empty for a character without an outline.
  QPainterPath GetCharacterRegion(int charCode, int sizeX, int sizeY, int ofsX, int ofsY);

 private:
  QFont font_;
  int precision_ = 8;
  bool unicode_ = false;
  GlyphMetrics metrics_;
};

// A byte of an 8-bit text (Windows-1252) as a Unicode code point.
int AnsiToUnicode(unsigned char c);
