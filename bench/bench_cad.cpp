// libs: sart_cad
// Reading a generated 2013 DXF of 100,000 entities (lines, circles, arcs, light-weight
// polylines and texts) into the CAD database.
#include <benchmark/benchmark.h>

#include <cmath>
#include <sstream>
#include <string>

#include "cad/database.h"

namespace {

constexpr int kEntities = 100000;

const std::string& drawing() {
  static const std::string text = [] {
    OdDbDatabase db;
    OdDbBlockTableRecord* ms = db.modelSpace();
    for (int i = 0; i < kEntities; ++i) {
      double x = i % 1000, y = i / 1000;
      switch (i % 5) {
        case 0: {
          auto e = std::make_unique<OdDbLine>();
          e->startPoint = {x, y, 0};
          e->endPoint = {x + 0.5, y + 0.25, 0};
          ms->appendOdDbEntity(std::move(e));
          break;
        }
        case 1: {
          auto e = std::make_unique<OdDbCircle>();
          e->center = {x, y, 0};
          e->radius = 0.125 + i % 3;
          ms->appendOdDbEntity(std::move(e));
          break;
        }
        case 2: {
          auto e = std::make_unique<OdDbArc>();
          e->center = {x, y, 0};
          e->radius = 1.5;
          e->startAngle = 0.25;
          e->endAngle = 2.5;
          ms->appendOdDbEntity(std::move(e));
          break;
        }
        case 3: {
          auto e = std::make_unique<OdDbPolyline>();
          for (unsigned k = 0; k < 6; ++k) e->addVertexAt(k, {x + k, y + std::sin(k)}, k % 2 ? 0.25 : 0);
          ms->appendOdDbEntity(std::move(e));
          break;
        }
        default: {
          auto e = std::make_unique<OdDbText>();
          e->position = {x, y, 0};
          e->textString = "Piece " + std::to_string(i);
          ms->appendOdDbEntity(std::move(e));
          break;
        }
      }
    }
    std::ostringstream out;
    db.writeDxf(out, CadVersion::kR2013);
    return out.str();
  }();
  return text;
}

void BM_ReadDxf100k(benchmark::State& state) {
  const std::string& text = drawing();
  for (auto _ : state) {
    std::unique_ptr<OdDbDatabase> db = OdDbDatabase::readDxf(text);
    benchmark::DoNotOptimize(db.get());
  }
  state.counters["entities/s"] =
      benchmark::Counter(kEntities, benchmark::Counter::kIsIterationInvariantRate);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadDxf100k)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
