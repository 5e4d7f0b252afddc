// The booklet and poster layouts a job's settings ask for, as the print
// processor reads them.
#pragma once

#include "model/devmode.h"
#include "outside/printproc/booklet_order.h"
#include "outside/printproc/poster_layout.h"

namespace printproc {

// The booklet layout the settings ask for; false when they ask for none.
bool BookletOf(const VLDEVMODE& dm, BookletLayout* layout);

// Whether the settings ask for a poster, and its fields.
bool IsPoster(const VLDEVMODE& dm);
PosterSettings PosterOf(const VLDEVMODE& dm);

}  // namespace printproc
