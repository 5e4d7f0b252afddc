/*
 * Looks up a paper in the model's list and turns its row into a form in 300-dpi dots, and picks
 * the dither table for a resolution. The model's list holds row numbers into the shared Paperinfo
 * table, which supplies sizes and margins for both orientations. User sizes are then overwritten
 * with the model's largest size, which the caller can replace with the real one.
 */
#include "render/device/forms.h"

#include "model/commontables.h"
#include "model/modeltable.h"
#include "render/dither/templates.h"

namespace {

constexpr LONG kUserSize = 256;
constexpr LONG kCustomSize = 263;
constexpr LONG kCustomSize2 = 264;

// 300-dpi dots to 0.01 mm.
LONG DotsToHundredthMm(LONG dots) {
  return LONG(static_cast<long long>(dots) * 2540 / 300);
}

}  // namespace

BOOL GetFormData(const WCHAR*, const PRINFO* info, LONG paperId, FormInfo* form, LONG* out) {
  if (!info || !form) return FALSE;
  const LONG wanted = paperId == kCustomSize || paperId == kCustomSize2 ? kUserSize : paperId;
  const PAPERINFO* row = nullptr;
  for (int i = 0; i < info->paper.count && i < VL_MAX_PAPERS; ++i) {
    const LONG r = info->paper.rows[i];
    // Row numbers outside the table are skipped, so they cannot index past it.
    if (r < 0 || r >= VL_MAX_PAPERS) continue;
    if (Paperinfo[r].paperId == wanted) {
      row = &Paperinfo[r];
      break;
    }
  }
  // A paper the model does not list leaves no size to work with.
  if (!row) return FALSE;

  form->paperId = row->paperId;
  form->paperFlags = row->paperFlags;
  form->width = row->width;
  form->length = row->length;
  form->printWidth = row->portrait.printWidth;
  form->printLength = row->portrait.printLength;
  form->leftMargin = row->portrait.left;
  form->topMargin = row->portrait.top;
  form->turnedWidth = row->landscape.printWidth;
  form->turnedLength = row->landscape.printLength;
  form->turnedLeftMargin = row->landscape.left;
  form->turnedTopMargin = row->landscape.top;

  // Without limits the row's own size stays. The printable sizes are recomputed either way, so
  // they match width and length.
  if (wanted == kUserSize) {
    const FREESIZEINFO* limits = GetFreePaperInfo(info);
    if (limits) {
      form->width = limits->maxWidthDots;
      form->length = limits->maxLengthDots;
    }
    form->printWidth = form->width - 2 * form->leftMargin;
    form->printLength = form->length - 2 * form->topMargin;
    form->turnedWidth = form->printLength;
    form->turnedLength = form->printWidth;
    form->turnedLeftMargin = form->topMargin;
    form->turnedTopMargin = form->leftMargin;
    // Asking for 256 itself ends in the other branch and returns as 264. Bit 0x1, set in both
    // cases, makes SetFormMetrics call SetFreeForm.
    if (paperId == kCustomSize) {
      form->paperId = kCustomSize;
      form->paperFlags = 1;
    } else {
      form->paperId = kCustomSize2;
      form->paperFlags = 7;
    }
  }
  // The common data carry no printable size in 0.01 mm: it is derived from the dots.
  if (out) {
    out[0] = form->paperId;
    out[1] = DotsToHundredthMm(form->printWidth);
    out[2] = DotsToHundredthMm(form->printLength);
  }
  return TRUE;
}

const DitherPlane* GetDitherTable(const WCHAR*, SHORT dpi, SHORT resOption, WORD) {
  // Both conditions are needed: an odd resOption at another dpi still gets the standard table.
  if (dpi == 600 && (resOption & 1)) return &DITHER_BEST1200_MONO.plane[3];
  return &DITHER_BEST600_MONO.plane[3];
}
