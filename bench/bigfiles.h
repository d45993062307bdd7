// Big generated input files for the big-file benchmarks (never kept in the repository): DXF
// drawings of N lines forming outlines, as pattern pieces exported segment by segment look, and
// of N mixed entities written by the CAD layer.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cad/database.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/point.h"
#include "model/yamldoc.h"

namespace bigfiles {

// n LINE entities: outlines of 40 segments (a wavy ring each), the segments of an outline in
// order from a random start, every third one drawn backwards; every 20th line stands alone.
inline std::string LinesDxf(int n) {
  std::mt19937 rng(59);
  std::string text = "0\nSECTION\n2\nENTITIES\n";
  text.reserve(static_cast<std::size_t>(n) * 110 + 64);
  char buf[160];
  auto line = [&](double x1, double y1, double x2, double y2) {
    const int len = std::snprintf(buf, sizeof buf, "0\nLINE\n8\nPIECES\n10\n%.10g\n20\n%.10g\n11\n%.10g\n21\n%.10g\n",
                                  x1, y1, x2, y2);
    text.append(buf, static_cast<std::size_t>(len));
  };
  constexpr int kSegments = 40;
  int made = 0;
  for (int piece = 0; made < n; ++piece) {
    const double cx = (piece % 50) * 30.0, cy = (piece / 50) * 30.0;
    auto at = [&](int k, double& x, double& y) {
      const double t = 2 * 3.141592653589793 * (k % kSegments) / kSegments;
      const double r = 10 + std::sin(5 * t);
      x = cx + r * std::cos(t);
      y = cy + r * std::sin(t);
    };
    const int start = static_cast<int>(rng() % kSegments);
    for (int k = 0; k < kSegments && made < n; ++k, ++made) {
      if (made % 20 == 19) {  // a line on its own
        line(cx + 0.5 * k, cy - 20, cx + 0.5 * k + 0.3, cy - 19.5);
        continue;
      }
      double x1, y1, x2, y2;
      at(start + k, x1, y1);
      at(start + k + 1, x2, y2);
      if (k % 3 == 2)
        line(x2, y2, x1, y1);
      else
        line(x1, y1, x2, y2);
    }
  }
  return text + "0\nENDSEC\n0\nEOF\n";
}

// n entities in turn: lines, circles, arcs, light-weight polylines of six vertices with bulges,
// and texts; written as DXF 2013 by the CAD layer.
inline std::string MixedDxf(int n) {
  OdDbDatabase db;
  OdDbBlockTableRecord* ms = db.modelSpace();
  for (int i = 0; i < n; ++i) {
    const double x = i % 1000, y = i / 1000;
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
}

// The editor's own drawing document (DrawingToYaml) of `pieces` outlines of `points` points:
// coordinates of full precision, an arc start and corner in every ten points, a few notches
// and named points.
inline std::string DrawingDocument(int pieces, int points) {
  DrawingData drawing;
  DrawingData* before = SetCurrentDrawing(&drawing);
  for (int p = 0; p < pieces; ++p) {
    ObjectClass* o = drawing.NewObject(ObjectPoly);
    o->SetName(AnsiString("Piece ") + AnsiString(p));
    o->layer = p % 24;
    const double cx = (p % 40) * 25.0, cy = (p / 40) * 25.0;
    for (int k = 0; k < points; ++k) {
      const double t = 2 * 3.141592653589793 * k / points;
      const double r = 10 + std::sin(7 * t) / 3;
      PointClass* q = o->AddPoint(cx + r * std::cos(t), cy + r * std::sin(t),
                                  k % 10 == 3 ? PointXarc : k % 10 == 4 ? PointCorner : PointLine);
      if (k % 25 == 0) q->SetNotchType(1);
      if (k == 0) q->SetName("Grain");
    }
  }
  const std::string text = DrawingToYaml(drawing, false)->ToText().str();
  SetCurrentDrawing(before);
  return text;
}

// The fastest of repeated runs shows the cost best on a busy machine.
inline double Fastest(const std::vector<double>& v) {
  double best = v.empty() ? 0 : v[0];
  for (double x : v) best = x < best ? x : best;
  return best;
}

// Runs read once, prints "ms N" (its wall time) and gives the exit code: 0 when it read.
template <class Read>
int TimedOnce(Read read) {
  const auto start = std::chrono::steady_clock::now();
  const bool ok = read();
  std::printf("ms %.1f\n", std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  return ok ? 0 : 1;
}

// The benchmarks' own main, after a benchmark's modes of its own.
inline int RunBenchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

inline bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace bigfiles
