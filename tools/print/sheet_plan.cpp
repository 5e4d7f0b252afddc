/*
 * Works out which printed sides each document page lands on and words that as a progress line.
 * PlanSheets tries poster first, then booklet, then the N-up grid, and the first that applies
 * decides the plan. ProgressLine only reads the finished plan, turning its zero-based sides into
 * sheet numbers from 1.
 */
#include "tools/print/sheet_plan.h"

#include <algorithm>

#include "outside/printproc/job_layout.h"

namespace vl::print {

bool SheetPlan::OnePagePerSheet() const {
  if (twoSided || printed != int(pages.size())) return false;
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i].first != int(i) || pages[i].last != int(i)) return false;
  return true;
}

SheetPlan PlanSheets(const VLDEVMODE& dm, int pages) {
  SheetPlan plan;
  plan.pages.resize(size_t(std::max(pages, 0)));
  if (pages <= 0) return plan;
  printproc::BookletLayout booklet;
  if (printproc::IsPoster(dm)) {
    // Each page over its own grid of sheets, on one side only.
    const printproc::PosterGrid grid = printproc::GridOf(printproc::PosterOf(dm));
    const int tiles = std::max(1, grid.columns * grid.rows);
    // With a 2 x 2 grid, page 1 (the second) takes printed pages 4 to 7.
    for (int p = 0; p < pages; ++p) plan.pages[size_t(p)] = {p * tiles, p * tiles + tiles - 1};
    plan.printed = pages * tiles;
    return plan;
  }
  if (printproc::BookletOf(dm, &booklet)) {
    // The folded sheets' order: per side two halves of pagesPerHalf pages.
    const std::vector<int> order = printproc::BookletOrder(pages, booklet);
    const int perSide = 2 * booklet.pagesPerHalf;
    for (size_t k = 0; k < order.size(); ++k)
      if (order[k] >= 0 && order[k] < pages) {
        const int side = int(k) / perSide;
        plan.pages[size_t(order[k])] = {side, side};
      }
    plan.printed = int((order.size() + size_t(perSide) - 1) / size_t(perSide));
    plan.twoSided = true;
    return plan;
  }
  const int perSide = std::max(1, int(dm.ex.nupColumns) * int(dm.ex.nupRows));
  for (int p = 0; p < pages; ++p) plan.pages[size_t(p)] = {p / perSide, p / perSide};
  // Rounds up for a part-filled last side: 6 pages at 4 per side give (6 + 3) / 4 = 2.
  plan.printed = (pages + perSide - 1) / perSide;
  // dmDuplex counts only when dmFields marks it as set.
  plan.twoSided = (dm.dm.dmFields & DM_DUPLEX) && dm.dm.dmDuplex != DMDUP_SIMPLEX;
  return plan;
}

std::string ProgressLine(const SheetPlan& plan, int i) {
  std::string line = "page " + std::to_string(i + 1) + " of " + std::to_string(plan.pages.size());
  if (plan.OnePagePerSheet() || i < 0 || size_t(i) >= plan.pages.size()) return line;
  const SheetPlan::Span s = plan.pages[size_t(i)];
  // Sides 2 and 3 both halve to 1, shown as sheet 2.
  const int first = plan.twoSided ? s.first / 2 : s.first;
  const int last = plan.twoSided ? s.last / 2 : s.last;
  if (first == last)
    line += ", sheet " + std::to_string(first + 1);
  else
    line += ", sheets " + std::to_string(first + 1) + "-" + std::to_string(last + 1);
  return line + " of " + std::to_string(plan.Sheets());
}

}  // namespace vl::print
