// The order a booklet's pages are printed in: sheets printed on both sides,
// folded in the middle and nested, so that they read in page order.
#pragma once

#include <vector>

namespace printproc {

struct BookletLayout {
  int pagesPerHalf = 1;        // document pages in each half of a side (1, or 2 side by side)
  int sheetsPerSignature = 0;  // sheets folded together; 0: all sheets in one signature
  bool rightToLeft = false;    // pages read from right to left
};

// The document pages (from 0; -1 for a blank page) in the order the driver
// receives them: per side of each sheet, the left half's pages, then the
// right half's, front side then back side. Each signature of n sheets
// carries 4n halves; the last is cut to the sheets its halves need, blank
// halves padding its middle.
std::vector<int> BookletOrder(int pages, const BookletLayout& layout);

}  // namespace printproc
