// The page arithmetic of tiled printing, free of any window: the page grid of a region at a
// page size (with the centring shift), the "Fit to Page" factor, the scale edit, the order in
// which pages print, the texts and marks of a page and the page under a point. All lengths are
// world inches; pages are counted from the grid's bottom-left corner (column ci from the left,
// row ri from the bottom, both from 0).
#pragma once

#include <string>
#include <vector>

// The area to print (world inches).
struct PrintRegion {
  double left = 0;
  double right = 0;
  double top = 0;
  double bottom = 0;
};

// The tiling of a region: page c covers [c·pw, (c+1)·pw), row r [r·ph, (r+1)·ph); columns c0 ..
// c1 − 1, rows r0 .. r1 − 1 (whole numbers held as doubles). The region appears moved by the
// shift on the pages.
struct PageGrid {
  double pw = 0;
  double ph = 0;
  double c0 = 0;
  double c1 = 0;
  double r0 = 0;
  double r1 = 0;
  int columns = 0;
  int rows = 0;
  double shiftX = 0;
  double shiftY = 0;

  double Left() const { return c0 * pw; }
  double Right() const { return c1 * pw; }
  double Bottom() const { return r0 * ph; }
  double Top() const { return r1 * ph; }
  int Count() const { return columns * rows; }
  // Index of a page's selection flag: column + row · columns.
  int Index(int ci, int ri) const { return ci + ri * columns; }
};

// More pages than a preview can show or a printer take in one job (a tiny scale of a large
// region would otherwise run for hours): such a grid is empty.
constexpr double MaxPrintPages = 10000;

// The pages of the region on pages of pw × ph (both > 0). With centre the region is shifted
// into the middle of the pages it needs; otherwise the shift is 0. A page size that is not
// positive, or more than MaxPrintPages pages, gives an empty grid.
PageGrid ComputePages(const PrintRegion& region, double pw, double ph, bool centre);

// The page factor of "Fit to Page" from the page size at factor 1: 1.1 · the larger of the
// region's width and height in pages (1.1 when that is 0).
double FitToPageFactor(const PrintRegion& region, double pw1, double ph1);

// The page factor of the "Scale:" edit (a percentage). False, factor untouched, for an empty or
// non-numeric text, 0, or a percentage above 100000.
bool ScaleEditFactor(const std::string& text, double& factor);

// One page of the grid in print order.
struct PrintedPage {
  int ci = 0;  // column from the left, from 0
  int ri = 0;  // row from the bottom, from 0
};
// The selected pages in print order: rows first from the top row down, each from the left;
// columns first from the left, each from the top row down. selected holds a flag per page
// (PageGrid::Index); a missing flag counts as selected.
std::vector<PrintedPage> PrintOrder(const PageGrid& grid, bool columnsFirst,
                                    const std::vector<bool>& selected);

// A guide text of a page: its kind, where it starts and the numbers of its format.
enum class PageTextKind { Row, Column, FileName };
struct PageText {
  PageTextKind kind = PageTextKind::Row;
  double x = 0;
  double y = 0;
  int number = 0;  // "Row number of of" counts from the top, "column number of of" from the left
  int of = 0;
};
// The texts of page (ci, ri): the file name 0.65 and the labels 0.45 (row) and 0.25 (column)
// above the page's bottom-left corner, each 0.25 in from its left edge.
std::vector<PageText> PageTexts(const PageGrid& grid, int ci, int ri, bool labels, bool fileName);

// An alignment mark: the page corner and the direction into the page.
struct AlignmentMark {
  double x = 0;
  double y = 0;
  int dx = 0;
  int dy = 0;
};
// The marks of page (ci, ri): one at each of its corners that is no corner of the whole grid.
// A grid of one page has none.
std::vector<AlignmentMark> PageMarks(const PageGrid& grid, int ci, int ri);

// The page under the world point: false outside the grid (left of, below, right of or above).
bool PageAt(const PageGrid& grid, double x, double y, int& ci, int& ri);
