/*
 * Tests a paper's width and length against a table of ranges kept per model and paper source. The
 * DEVMODE test first finds the size that belongs to the paper id, then sends it through the table,
 * and while fit-to-page is on sends the output size through the same row as well.
 */
#include "ui/conflict/traylimits.h"

#include "model/userpaper.h"

namespace {

struct TrayLimit {
  WORD modelId;
  SHORT source;  // 0: any source of the model
  int minWidth, maxWidth, minLength, maxLength;
};

constexpr TrayLimit kLimits[] = {
    {0, 0, 1000, 2160, 1480, 3560},    {2, 0, 1000, 2160, 1480, 3560},
    {1, 0, 1000, 3280, 1480, 4570},    {16, 1, 1050, 2159, 1480, 3556},
    {17, 1, 1050, 2159, 1480, 3556},   {18, 1, 1050, 2159, 1480, 3556},
    {16, 259, 1480, 2159, 2100, 3556}, {17, 259, 1480, 2159, 2100, 3556},
    {18, 259, 1480, 2159, 2100, 3556}, {32, 258, 900, 2159, 1480, 2970},
    {32, 259, 1480, 2159, 2100, 3556}, {32, 1, 1050, 2159, 1480, 3556},
};

bool IsCustomSize(SHORT id) {
  return id == VL_PAPER_CUSTOM || id == VL_PAPER_CUSTOM2 || id == VL_PAPER_CUSTOM3;
}

}  // namespace

BOOL CheckTraySizeLimits(WORD modelId, SHORT sourceId, int width, int length) {
  for (const TrayLimit& l : kLimits) {
    // The first row that matches decides and later ones are not looked at, so a source 0 row must
    // not come before a specific row of the same model. Model 32 with source 258 takes 900 x 1480
    // but not 899 x 1480.
    if (l.modelId != modelId || (l.source != 0 && l.source != sourceId)) continue;
    return width >= l.minWidth && width <= l.maxWidth && length >= l.minLength &&
           length <= l.maxLength;
  }
  return TRUE;
}

BOOL CheckCustomPaperSize(const PRINFO* info, const VLDEVMODE* dm, SHORT paperId, SHORT sourceId) {
  if (!info || !dm) return TRUE;
  const WORD model = info->wModelID;
  int width = 0, length = 0;
  if (IsCustomSize(paperId)) {
    width = dm->ex.customPaperWidth;
    length = dm->ex.customPaperLength;
  } else if (paperId >= VL_PAPER_FIRSTUSER) {
    WORD size[2] = {0, 0};
    // A paper reported as VL_UDP_NONE has no size to test, so it passes.
    if (GetUDPInfo(info, 5 | VL_UDP_NOFILTER, size, sizeof size, WORD(paperId)) == VL_UDP_NONE)
      return TRUE;
    width = size[0];
    length = size[1];
  } else {
    return TRUE;
  }
  if (!CheckTraySizeLimits(model, sourceId, width, length)) return FALSE;
  if ((dm->ex.fitpage & VLFITPAGE_FIT) &&
      !CheckTraySizeLimits(model, sourceId, dm->ex.outputPaperWidth, dm->ex.outputPaperLength))
    return FALSE;
  return TRUE;
}
