// Drawing a watermark on the printer page a print processor has open.
#pragma once

#include "outside/printproc/watermark_layout.h"
#include "platform/gdi/gdi.h"

namespace printproc {

// Draws the watermark into what the page holds so far, merged with it so
// that every dot of the page stays: its text turned by its angle and its
// frame, in its colour, laid out on the sheet as the watermark preview lays
// it out, and only within page (the driver page's pixels). The figure is
// drawn first into a one-bit mask, which is then merged in the colour
// through a brush. FALSE when the mask cannot be made or the driver
// refuses it.
bool DrawWatermark(HDC printer, const WatermarkSpec& w, const WatermarkSheet& sheet,
                   const RECTL& page);

}  // namespace printproc
