/*
 * Adjusts the dependent settings to the options installed now; the earlier options matter only for
 * the finisher.
 */
#include "ui/device/optionfixes.h"

namespace vl::ui {

void FixDependentOptions(WORD before, const TrayLimits& limits, VLDEVMODE* dm, PRINFO* info) {
  VLDEVMODEEX& ex = dm->ex;
  const WORD now = ex.installedOptions;
  if (now & VLOPT_DUPLEX) {
    dm->dm.dmFields |= DM_DUPLEX;
  } else {
    dm->dm.dmFields &= ~DM_DUPLEX;
    dm->dm.dmDuplex = DMDUP_SIMPLEX;
    if (ex.dwFinishingMode == 1) ex.dwFinishingMode = 0;
  }
  if (!(now & VLOPT_HDD)) ex.wJobType = 0;
  const bool finisher = (now & VLOPT_FINISHER) != 0;
  // The bin changes only when the finisher comes or goes, so another choice made in between
  // survives later calls.
  if (finisher && !(before & VLOPT_FINISHER)) {
    if (ex.OutputBin == 1) ex.OutputBin = 17;
  } else if (!finisher && (before & VLOPT_FINISHER)) {
    if (ex.OutputBin == 17 || ex.OutputBin == 18) ex.OutputBin = 1;
    ex.finishingMarks = 0;
  }
  if (finisher)
    info->wFinisherType |= VL_FINISHER_INSTALLED;
  else
    info->wFinisherType &= WORD(~VL_FINISHER_INSTALLED);
  // The low four bits hold the count less one. With limits 1 to 5 and only 1 and 2 allowed, 3
  // steps over 4 and 5 to 1, stored as 0.
  const int count = (ex.SouceOption & 0x0F) + 1;
  const int fixed = FixTrayCount(count, count, limits, now, info->wFinisherType);
  ex.SouceOption = WORD((ex.SouceOption & ~0x0F) | ((fixed - 1) & 0x0F));
}

}  // namespace vl::ui
