// The print processor's booklet page order, worked out by hand for a
// sheet at a time: per side the left half's pages, then the right half's.
#include "outside/printproc/booklet_order.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using printproc::BookletLayout;
using printproc::BookletOrder;

struct Case {
  const char* name;
  int pages;
  BookletLayout layout;
  std::vector<int> order;  // document pages from 0, -1 blank
};

TEST(BookletOrder, SheetsNestInPageOrder) {
  const Case cases[] = {
      {"no pages", 0, {}, {}},
      {"one page: one sheet, the rest blank", 1, {}, {-1, 0, -1, -1}},
      {"four pages fill one sheet", 4, {}, {3, 0, 1, 2}},
      {"ten pages: three sheets, two blanks in the middle of the first",
       10,
       {},
       {-1, 0, 1, -1, 9, 2, 3, 8, 7, 4, 5, 6}},
      {"right to left: the halves of each side change places",
       10,
       {1, 0, true},
       {0, -1, -1, 1, 2, 9, 8, 3, 4, 7, 6, 5}},
      {"signatures of one sheet, the last one padded",
       6,
       {1, 1, false},
       {3, 0, 1, 2, -1, 4, 5, -1}},
      {"signatures of two sheets", 10, {1, 2, false}, {7, 0, 1, 6, 5, 2, 3, 4, -1, 8, 9, -1}},
      {"a signature longer than the document is the whole document",
       5,
       {1, 4, false},
       {-1, 0, 1, -1, -1, 2, 3, 4}},
      {"two pages in each half", 5, {2, 0, false}, {-1, -1, 0, 1, 2, 3, 4, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BookletOrder(c.pages, c.layout), c.order);
  }
}

}  // namespace
