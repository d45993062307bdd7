// Shared by the cut engine tests: the literal searches (every pair, every point, the scan
// started again after each split) that the indexed engine must agree with, a journal that
// numbers the drawing and keeps the cut report, and small builders.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "geometry/cutclass.h"
#include "geometry/cutsearch.h"
#include "macro/commandlog.h"
#include "model/currentdrawing.h"

class LiteralCutSearch final : public CutSearch {
 public:
  void SplitAll(CutClass& engine) const override;
  void Around(const CutClass& engine, CutAround& around) const override;
  bool SharePoint(const CutObject& a, const CutObject& b) const override;
  void CandidatePairs(const std::vector<CutBox>& a, const std::vector<CutBox>& b,
                      std::vector<std::pair<int, int>>& out) const override;
  std::unique_ptr<NearestIndex> MakeNearest(std::vector<PointXY> points) const override;
  std::unique_ptr<SegmentNearestIndex> MakeSegmentNearest(const ObjectClass& object) const override;
};

// Numbers the current drawing as the journal does and keeps the last cut report.
class TestCutLog : public CommandLog {
 public:
  TestCutLog() : before(TheCommandLog()) { SetCommandLog(this); }
  ~TestCutLog() override { SetCommandLog(before); }
  void NumberObjectsBefore() override { Number(true); }
  void NumberObjectsAfter() override { Number(false); }
  void LogCutData(const pYamlStringList& r) override { report = r; }
  std::string ReportText() const { return report ? std::string(report->ToText().c_str()) : ""; }

  pYamlStringList report;

 private:
  void Number(bool start);
  CommandLog* before;
};

// A closed (last kind not 'O') or open outline of line points.
ObjectClass* AddPolygon(DrawingData& drawing, const std::vector<PointXY>& points, bool closed);
// Every point of the object as "x,y,KIND,name" joined by blanks.
std::string Describe(const ObjectClass& o);
// The segments of an engine as "x,y>x,y:first/second" joined by blanks, in list order.
std::string SegmentsOf(const CutClass& engine);
