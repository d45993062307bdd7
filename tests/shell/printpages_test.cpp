// The page arithmetic of tiled printing, without a window: grids and centring, the fit and scale
// factors, print order, label places, alignment marks and the page under a click.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "shell/printpages.h"

namespace {

// The region of 10 x 5 inches on a page of 8 x 10.5 inches.
const PrintRegion Wide{0, 10, 5, 0};

TEST(PrintPagesTest, GridAtFullScaleHasNoShift) {
  const PageGrid g = ComputePages(Wide, 8, 10.5, false);
  EXPECT_EQ(g.c0, 0);
  EXPECT_EQ(g.c1, 2);
  EXPECT_EQ(g.r0, 0);
  EXPECT_EQ(g.r1, 1);
  EXPECT_EQ(g.columns, 2);
  EXPECT_EQ(g.rows, 1);
  EXPECT_EQ(g.shiftX, 0);
  EXPECT_EQ(g.shiftY, 0);
}

TEST(PrintPagesTest, HalfScaleCentresTheRegionOnOnePage) {
  // Page factor 2: 16 x 21 inches a page.
  const PageGrid g = ComputePages(Wide, 16, 21, true);
  EXPECT_EQ(g.columns, 1);
  EXPECT_EQ(g.rows, 1);
  EXPECT_DOUBLE_EQ(g.shiftX, 3);  // (16 − 10) / 2
  EXPECT_DOUBLE_EQ(g.shiftY, 8);  // 21 − 5 − (21 − 5) / 2
  // The shifted region sits in the middle of the page.
  EXPECT_DOUBLE_EQ((Wide.left + g.shiftX) - g.Left(), g.Right() - (Wide.right + g.shiftX));
  EXPECT_DOUBLE_EQ((Wide.bottom + g.shiftY) - g.Bottom(), g.Top() - (Wide.top + g.shiftY));
}

TEST(PrintPagesTest, CentringAwayFromTheOrigin) {
  // A region straddling page edges at negative coordinates stays on the pages it needs.
  const PrintRegion r{-3, 5, 2, -7};
  const PageGrid g = ComputePages(r, 8, 10.5, true);
  EXPECT_EQ(g.columns, 1);
  EXPECT_EQ(g.rows, 1);
  EXPECT_GE(r.left + g.shiftX, g.Left());
  EXPECT_LE(r.right + g.shiftX, g.Right());
  EXPECT_GE(r.bottom + g.shiftY, g.Bottom());
  EXPECT_LE(r.top + g.shiftY, g.Top());
}

TEST(PrintPagesTest, NoPageSizeOrTooManyPagesGivesNoPages) {
  EXPECT_EQ(ComputePages(Wide, 0, 10.5, false).Count(), 0);
  EXPECT_EQ(ComputePages(Wide, 8, -1, true).Count(), 0);
  EXPECT_EQ(ComputePages(PrintRegion{}, 8, 10.5, false).Count(), 0);
  // 100000 % of a 50-inch region would be 6,250 x 4,762 pages.
  EXPECT_EQ(ComputePages(PrintRegion{0, 50, 50, 0}, 0.008, 0.0105, false).Count(), 0);
  EXPECT_EQ(ComputePages(PrintRegion{0, 50, 50, 0}, 0.5, 0.5, false).Count(), 10000);
}

TEST(PrintPagesTest, FitToPageFactor) {
  EXPECT_DOUBLE_EQ(FitToPageFactor(Wide, 8, 10.5), 1.1 * 10 / 8);
  EXPECT_DOUBLE_EQ(FitToPageFactor(PrintRegion{0, 2, 30, 0}, 8, 10.5), 1.1 * 30 / 10.5);
  EXPECT_DOUBLE_EQ(FitToPageFactor(PrintRegion{}, 8, 10.5), 1.1);
  // The region then fits one page.
  const double f = FitToPageFactor(Wide, 8, 10.5);
  EXPECT_LE(Wide.right - Wide.left, 8 * f);
}

TEST(PrintPagesTest, ScaleEdit) {
  struct Case {
    const char* text;
    bool taken;
    double factor;
  } cases[] = {
      {"100", true, 1},   {"50", true, 2},       {"200", true, 0.5},   {"100000", true, 0.001},
      {"0", false, 7},    {"", false, 7},        {"200000", false, 7}, {"abc", false, 7},
      {"00", false, 7},   {"1e999", false, 7},
  };
  for (const Case& c : cases) {
    double factor = 7;
    EXPECT_EQ(ScaleEditFactor(c.text, factor), c.taken) << c.text;
    EXPECT_DOUBLE_EQ(factor, c.factor) << c.text;
  }
}

// Pages as (column from the left, row from the top), both from 1.
std::vector<std::pair<int, int>> Order(const PageGrid& g, bool columnsFirst,
                                       const std::vector<bool>& selected = {}) {
  std::vector<std::pair<int, int>> out;
  for (const PrintedPage& p : PrintOrder(g, columnsFirst, selected))
    out.emplace_back(p.ci + 1, g.rows - p.ri);
  return out;
}

TEST(PrintPagesTest, PrintOrder) {
  const PageGrid g = ComputePages(PrintRegion{0, 12, 15, 0}, 8, 10.5, false);
  ASSERT_EQ(g.columns, 2);
  ASSERT_EQ(g.rows, 2);
  using V = std::vector<std::pair<int, int>>;
  EXPECT_EQ(Order(g, true), (V{{1, 1}, {1, 2}, {2, 1}, {2, 2}}));
  EXPECT_EQ(Order(g, false), (V{{1, 1}, {2, 1}, {1, 2}, {2, 2}}));
  // Unselected pages are left out: the top-right page is index 1 + 1 · 2.
  std::vector<bool> selected(4, true);
  selected[3] = false;
  EXPECT_EQ(Order(g, false, selected), (V{{1, 1}, {1, 2}, {2, 2}}));
}

TEST(PrintPagesTest, LabelsOfTheTopRow) {
  const PageGrid g = ComputePages(PrintRegion{0, 12, 15, 0}, 8, 10.5, false);
  const std::vector<PageText> top = PageTexts(g, 1, 1, true, true);
  ASSERT_EQ(top.size(), 3u);
  EXPECT_EQ(top[0].kind, PageTextKind::FileName);
  EXPECT_DOUBLE_EQ(top[0].x, 8.25);
  EXPECT_DOUBLE_EQ(top[0].y, 10.5 + 0.65);
  EXPECT_EQ(top[1].kind, PageTextKind::Row);
  EXPECT_EQ(std::tie(top[1].number, top[1].of), std::make_tuple(1, 2));
  EXPECT_DOUBLE_EQ(top[1].y, 10.5 + 0.45);
  EXPECT_EQ(top[2].kind, PageTextKind::Column);
  EXPECT_EQ(std::tie(top[2].number, top[2].of), std::make_tuple(2, 2));
  EXPECT_DOUBLE_EQ(top[2].x, 8.25);
  EXPECT_DOUBLE_EQ(top[2].y, 10.5 + 0.25);
  const std::vector<PageText> bottom = PageTexts(g, 0, 0, true, false);
  ASSERT_EQ(bottom.size(), 2u);
  EXPECT_EQ(bottom[0].number, 2);  // "Row 2 of 2"
  EXPECT_DOUBLE_EQ(bottom[0].x, 0.25);
  EXPECT_DOUBLE_EQ(bottom[0].y, 0.45);
  EXPECT_TRUE(PageTexts(g, 0, 0, false, false).empty());
}

TEST(PrintPagesTest, MarksOnlyWhereTwoPagesMeet) {
  const PageGrid g = ComputePages(PrintRegion{0, 12, 15, 0}, 8, 10.5, false);
  // Every corner of the 2 x 2 grid: the four outer ones get no mark.
  std::set<std::pair<double, double>> marked;
  for (int ci = 0; ci < 2; ++ci)
    for (int ri = 0; ri < 2; ++ri) {
      const std::vector<AlignmentMark> marks = PageMarks(g, ci, ri);
      EXPECT_EQ(marks.size(), 3u);
      for (const AlignmentMark& m : marks) {
        marked.emplace(m.x, m.y);
        // The mark opens into its own page.
        const double cx = (ci + 0.5) * 8, cy = (ri + 0.5) * 10.5;
        EXPECT_GT(m.dx * (cx - m.x), 0);
        EXPECT_GT(m.dy * (cy - m.y), 0);
      }
    }
  for (auto corner : {std::pair{0.0, 0.0}, {16.0, 0.0}, {0.0, 21.0}, {16.0, 21.0}})
    EXPECT_EQ(marked.count(corner), 0u) << corner.first << "," << corner.second;
  EXPECT_EQ(marked.count({8.0, 10.5}), 1u);
  EXPECT_EQ(marked.count({0.0, 10.5}), 1u);
  EXPECT_EQ(marked.count({8.0, 21.0}), 1u);
  // The top-left page of the grid: marks at its top-right, bottom-right and bottom-left.
  const std::vector<AlignmentMark> topLeft = PageMarks(g, 0, 1);
  std::set<std::pair<double, double>> corners;
  for (const AlignmentMark& m : topLeft) corners.emplace(m.x, m.y);
  EXPECT_EQ(corners, (std::set<std::pair<double, double>>{{0, 10.5}, {8, 21}, {8, 10.5}}));
  // One page: none; one row: none on the outer corners either.
  EXPECT_TRUE(PageMarks(ComputePages(PrintRegion{0, 5, 5, 0}, 8, 10.5, false), 0, 0).empty());
  const PageGrid row = ComputePages(Wide, 8, 10.5, false);
  EXPECT_EQ(PageMarks(row, 0, 0).size(), 2u);
  EXPECT_EQ(PageMarks(row, 1, 0).size(), 2u);
}

TEST(PrintPagesTest, PageUnderAPoint) {
  // A 2 x 2 grid starting at column −1, row 0.
  const PageGrid g = ComputePages(PrintRegion{-3, 5, 15, 1}, 8, 10.5, false);
  ASSERT_EQ(g.c0, -1);
  ASSERT_EQ(g.columns, 2);
  ASSERT_EQ(g.rows, 2);
  struct Case {
    double x, y;
    bool found;
    int ci, ri;
  } cases[] = {
      {-4, 1, true, 0, 0},   {1, 1, true, 1, 0},     {1, 12, true, 1, 1},  {-8, 0, true, 0, 0},
      {0, 10.5, true, 1, 1}, {-8.1, 1, false, 0, 0}, {1, -0.1, false, 0, 0}, {8, 1, false, 0, 0},
      {1, 21, false, 0, 0},
  };
  for (const Case& c : cases) {
    int ci = -1, ri = -1;
    EXPECT_EQ(PageAt(g, c.x, c.y, ci, ri), c.found) << c.x << "," << c.y;
    if (c.found) {
      EXPECT_EQ(std::tie(ci, ri), std::tie(c.ci, c.ri)) << c.x << "," << c.y;
    }
  }
}

}  // namespace
