// libs: sart_geometry
// One resize preview step: 2,000 objects of 100 points in the selection's backup, each erased,
// rewritten from its copy and drawn again to a back end that counts the lines.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "geometry/scaleobject.h"
#include "model/backup.h"
#include "model/drawing.h"
#include "model/graphics.h"
#include "model/object.h"
#include "model/selectkinds.h"

namespace {

// A screen that shows nothing: only Line leaves a trace, in the counter, and the other calls do
// nothing or return fixed or passed-in values.
class CountingGraphics : public AbstractGraphics {
 public:
  void Line(double, double, double, double) override { ++lines; }
  void Polygon(int, const PointXY*) override {}
  void Dot(const PointClass*) override {}
  ColorType SetPixel(double, double, const ColorType& colour) override { return colour; }
  ColorType GetPixel(double, double) override { return ColorType(); }
  double TrueTypeText(char, double, double, double, double, const FontTypeClass&) override {
    return 0;
  }
  void CrossMark(double, double, int) override {}
  void PlusMark(double, double, int, int) override {}
  double PageWidth() override { return 0; }
  double PageHeight() override { return 0; }
  bool HasPrinter() override { return false; }
  void DeviceToWorld(int dx, int dy, double& x, double& y) override { x = dx, y = dy; }
  void DrawObject(ObjectClass& object) override {
    // Joins neighbours in the point list and stops at the last point without a closing line: 100
    // points count as 99 lines, a single point as none.
    for (const PointClass* p = object.firstPoint; p && p->next; p = p->next)
      Line(p->x, p->y, p->next->x, p->next->y);
  }
  long lines = 0;
};

void BM_ResizePreviewStep(benchmark::State& state) {
  DrawingData drawing;
  DrawingData* before = SetCurrentDrawing(&drawing);
  SelectObj selection(0);
  for (int i = 0; i < 2000; ++i) {
    ObjectClass* o = drawing.NewObject(ObjectPoly);
    for (int k = 0; k < 100; ++k) {
      const double a = k * 2 * 3.141592653589793 / 100;
      // Ellipses with half axes 4 and 3 on a grid 10 apart, 50 to a row; object 51 is centred on
      // (10, 10).
      o->AddPoint(i % 50 * 10 + 4 * std::cos(a), i / 50 * 10 + 3 * std::sin(a), 'L');
    }
    selection.TogglePick(o, false, nullptr, GroupAlone, false);
  }
  // Taken once, after every object is picked, and shared by all steps.
  auto backup = std::make_unique<BackupType>(&selection, false);
  auto* screen = new CountingGraphics;
  AbstractGraphics::SetScreen(screen);

  FuncResizeData data;
  data.Backup = backup.get();
  data.Centre = std::make_unique<PointClass>(0, 0);
  // The bounds of the grid worked out by hand: the last column is centred on 490 and the last row
  // on 390, so right is 490 + 4 and top 390 + 3. They must change along with the layout above.
  data.Left = -4, data.Right = 494, data.Bottom = -3, data.Top = 393;
  data.SizeX = 498, data.SizeY = 396;
  double pointer = 500;
  for (auto _ : state) {
    data.PointerX = pointer;
    data.PointerY = pointer;
    // Swinging between two positions gives each step a pointer different from the last, without
    // the size drifting as passes add up.
    pointer = pointer == 500 ? 520 : 500;
    data.Preview(false);
  }
  // Averaged over the passes, so the figure is lines per step however many passes are run.
  state.counters["lines"] = benchmark::Counter(static_cast<double>(screen->lines),
                                               benchmark::Counter::kAvgIterations);
  // The backup goes while its drawing is still current; the previous drawing is then put back,
  // since this one ends with the function.
  backup.reset();
  AbstractGraphics::SetScreen(nullptr);
  SetCurrentDrawing(before);
}
BENCHMARK(BM_ResizePreviewStep)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
