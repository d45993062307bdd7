/*
 * Tiles a print region over pages and works out what belongs on each page. ComputePages builds the
 * grid that the order, text, mark and hit-test functions read, so their ci and ri are positions
 * inside that grid, not absolute page numbers. An empty grid gives no printed pages, no marks and
 * no page under a point.
 */
#include "shell/printpages.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

PageGrid ComputePages(const PrintRegion& region, double pw, double ph, bool centre) {
  PageGrid g;
  if (!(pw > 0) || !(ph > 0) || !std::isfinite(pw) || !std::isfinite(ph)) return g;
  g.pw = pw;
  g.ph = ph;
  const double left = region.left, right = region.right, top = region.top, bottom = region.bottom;
  g.c0 = std::floor(left / pw);
  g.c1 = std::ceil(right / pw);
  g.r0 = std::floor(bottom / ph);
  g.r1 = std::ceil(top / ph);
  // Moving the left and top edges onto page edges gives the fewest pages: 6 to 12 on pages 10 wide
  // touches two columns, but moved to 0 to 6 it needs one.
  if (centre) {
    const double sx = g.c0 * pw - left, sy = g.r1 * ph - top;
    g.c0 = std::floor((left + sx) / pw);
    g.c1 = std::ceil((right + sx) / pw);
    g.r0 = std::floor((bottom + sy) / ph);
    g.r1 = std::ceil((top + sy) / ph);
  }
  const double columns = g.c1 - g.c0, rows = g.r1 - g.r0;
  if (!std::isfinite(columns) || !std::isfinite(rows) || columns < 0 || rows < 0 ||
      columns * rows > MaxPrintPages) {
    return PageGrid{};
  }
  g.columns = static_cast<int>(columns);
  g.rows = static_cast<int>(rows);
  // Half the spare width is added to that move: (10 - 6) / 2 + (0 - 6) = -4 puts 6 to 12 at 2 to
  // 8. Vertically, half the spare height is taken off instead, as the top was aligned.
  if (centre) {
    g.shiftX = (g.columns * pw - (right - left)) / 2 + (g.c0 * pw - left);
    g.shiftY = (g.r1 * ph - top) - (g.rows * ph - (top - bottom)) / 2;
  }
  return g;
}

double FitToPageFactor(const PrintRegion& region, double pw1, double ph1) {
  if (!(pw1 > 0) || !(ph1 > 0)) return 1.1;
  const double m = std::max((region.right - region.left) / pw1, (region.top - region.bottom) / ph1);
  return m > 0 && std::isfinite(m) ? 1.1 * m : 1.1;
}

bool ScaleEditFactor(const std::string& text, double& factor) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // strtod does not clear errno itself, hence the reset above; end must reach the terminator, so
  // "50%" is refused.
  if (end == text.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(value)) return false;
  const double p = value / 100;
  if (!(p > 0) || p > 1000) return false;
  factor = 1 / p;
  return true;
}

std::vector<PrintedPage> PrintOrder(const PageGrid& grid, bool columnsFirst,
                                    const std::vector<bool>& selected) {
  std::vector<PrintedPage> pages;
  auto add = [&](int ci, int ri) {
    const std::size_t i = static_cast<std::size_t>(grid.Index(ci, ri));
    if (i >= selected.size() || selected[i]) pages.push_back({ci, ri});
  };
  if (columnsFirst) {
    for (int ci = 0; ci < grid.columns; ++ci)
      for (int ri = grid.rows - 1; ri >= 0; --ri) add(ci, ri);
  } else {
    for (int ri = grid.rows - 1; ri >= 0; --ri)
      for (int ci = 0; ci < grid.columns; ++ci) add(ci, ri);
  }
  return pages;
}

std::vector<PageText> PageTexts(const PageGrid& grid, int ci, int ri, bool labels, bool fileName) {
  std::vector<PageText> texts;
  const double x = (grid.c0 + ci) * grid.pw + 0.25, y = (grid.r0 + ri) * grid.ph;
  if (fileName) texts.push_back({PageTextKind::FileName, x, y + 0.65, 0, 0});
  if (labels) {
    // ri counts from the bottom but the label from the top: with 3 rows, ri = 2 is row 1.
    texts.push_back({PageTextKind::Row, x, y + 0.45, grid.rows - ri, grid.rows});
    texts.push_back({PageTextKind::Column, x, y + 0.25, ci + 1, grid.columns});
  }
  return texts;
}

std::vector<AlignmentMark> PageMarks(const PageGrid& grid, int ci, int ri) {
  std::vector<AlignmentMark> marks;
  if (grid.Count() <= 1) return marks;
  const double c = grid.c0 + ci, r = grid.r0 + ri;
  const bool first = ci == 0, last = ci == grid.columns - 1;
  const bool bottom = ri == 0, top = ri == grid.rows - 1;
  auto at = [&](double i, double j, int dx, int dy) {
    marks.push_back({i * grid.pw, j * grid.ph, dx, dy});
  };
  // With two columns and one row, page 0 gets only the two marks on its right edge.
  if (!(first && bottom)) at(c, r, 1, 1);
  if (!(first && top)) at(c, r + 1, 1, -1);
  if (!(last && top)) at(c + 1, r + 1, -1, -1);
  if (!(last && bottom)) at(c + 1, r, -1, 1);
  return marks;
}

bool PageAt(const PageGrid& grid, double x, double y, int& ci, int& ri) {
  if (grid.Count() <= 0 || x < grid.Left() || y < grid.Bottom()) return false;
  for (int i = 1; i <= grid.columns; ++i) {
    // x is not left of the grid here, so the first column whose right edge lies beyond x holds it;
    // a point on a shared edge belongs to the right-hand page.
    if (!((grid.c0 + i) * grid.pw > x)) continue;
    for (int j = 1; j <= grid.rows; ++j) {
      if (y < (grid.r0 + j) * grid.ph) {
        ci = i - 1;
        ri = j - 1;
        return true;
      }
    }
    return false;
  }
  return false;
}
