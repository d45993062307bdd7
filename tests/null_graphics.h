// A drawing back end that draws nothing: test screens derive from it and override only what
// they record.
#pragma once

#include "model/graphics.h"

class NullGraphics : public AbstractGraphics {
 public:
  void Line(double, double, double, double) override {}
  void Polygon(int, const PointXY*) override {}
  void Dot(const PointClass*) override {}
  ColorType SetPixel(double, double, const ColorType& c) override { return c; }
  ColorType GetPixel(double, double) override { return ColorType(); }
  double TrueTypeText(char, double, double, double, double, const FontTypeClass&) override {
    return 0;
  }
  void CrossMark(double, double, int) override {}
  double PageWidth() override { return 0; }
  double PageHeight() override { return 0; }
  bool HasPrinter() override { return false; }
  void PlusMark(double, double, int, int) override {}
};
