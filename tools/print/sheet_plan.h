// Where a document's pages come out of the printer: the printed pages (the
// sides of sheets) each of them lands on, as the job's N-up grid, booklet
// or poster lays them out, and how many sheets the job takes.
#pragma once

#include <string>
#include <vector>

#include "model/devmode.h"

namespace vl::print {

struct SheetPlan {
  struct Span {
    int first = 0, last = 0;  // printed pages, from 0
  };
  std::vector<Span> pages;  // per document page
  int printed = 0;          // printed pages of the job
  bool twoSided = false;    // two printed pages to a sheet

  int Sheets() const { return twoSided ? (printed + 1) / 2 : printed; }
  // Whether every page is a printed page of its own on a sheet of its own.
  bool OnePagePerSheet() const;
};

SheetPlan PlanSheets(const VLDEVMODE& dm, int pages);

// The progress line of document page i (from 0): "page 3 of 6", and where
// pages share sheets or spread over several, the sheets it goes on:
// "page 3 of 6, sheet 2 of 3".
std::string ProgressLine(const SheetPlan& plan, int i);

}  // namespace vl::print
