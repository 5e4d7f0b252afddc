/*
 * Brings the private DEVMODE fields back into their permitted ranges, replacing bad values instead
 * of reporting them. It works in two stages, because the merge needs the finishing words before it
 * chooses the paper, while the other fields are repaired afterwards against limits and model flags
 * passed in a context. Fields derived from others, such as the page grid and the poster tiles, are
 * recomputed from the repaired value, so a caller's stale copy does not survive.
 */
#include "model/devmode_repair.h"

#include <cstring>

namespace {

// Both bounds are valid values. The repair value need not be one of them.
template <typename T>
void NotIn(T& v, long lo, long hi, T repaired) {
  if (v < lo || v > hi) v = repaired;
}

// A 0/1 switch: anything else gets the repair value.
template <typename T>
void NotBool(T& v, T repaired) {
  if (v != 0 && v != 1) v = repaired;
}

}  // namespace

// The two bytes are repaired separately. The high byte may be 0 to 5 or 0xFD to 0xFF, so 0x0704
// becomes 0xFD01, while 0xFE02 is kept.
WORD RepairDizaling(WORD value) {
  WORD low = value & 0xFF;
  WORD high = value >> 8;
  if (low > 3) low = 1;
  if (high > 5 && high < 0xFD) high = 0xFD;
  return WORD(high << 8 | low);
}

// One invalid bit discards the whole word, since the remaining bits are then not relied on either.
WORD RepairDriverOption(WORD value) {
  return (value & VLDRVOPT_INVALID) ? VLDRVOPT_REPAIRED : value;
}

WORD RepairDriverOption2(WORD value, BOOL rozModel) {
  if (value & VLDRVOPT2_INVALID) return rozModel ? 1 : 0;
  return value;
}

// Each row holds pages, columns and rows: multipage 3 gives 6 pages in 2 columns and 3 rows. The
// value is bounded first because it indexes the table.
void SetNupGrid(VLDEVMODEEX& ex) {
  static constexpr LONG grid[7][3] = {{1, 1, 1}, {2, 1, 2}, {4, 2, 2}, {6, 2, 3},
                                      {8, 2, 4}, {9, 3, 3}, {16, 4, 4}};
  NotIn<LONG>(ex.multipage, 0, 6, 0);
  ex.nupPages = grid[ex.multipage][0];
  ex.nupColumns = grid[ex.multipage][1];
  ex.nupRows = grid[ex.multipage][2];
}

LONG PosterTilesFromEnlarge(LONG enlarge) {
  switch (enlarge) {
    case 1:
      return 4;
    case 2:
      return 9;
    case 3:
      return -1;
    default:
      return 2;
  }
}

void RepairFinishingWords(VLDEVMODEEX& ex) {
  if (ex.dwFinishingMode > 2) ex.dwFinishingMode = 0;
  // An unknown bit clears all of fitpage, whereas installedOptions only loses the unknown bits.
  if (ex.fitpage & ~VLFITPAGE_VALID) ex.fitpage = 0;
  ex.installedOptions &= VLOPT_VALID;
}

void RepairPrivateFields(VLDEVMODEEX& ex, const VLEXREPAIRCONTEXT& ctx) {
  // Page group.
  ex.Dizaling = RepairDizaling(ex.Dizaling);
  NotIn<SHORT>(ex.monoBrightness, 0, 255, 128);
  ex.flipFlags &= 0x7;
  NotIn<SHORT>(ex.reserved206, 0, 4, 1);
  ex.fColor &= 0x3;
  ex.ditherFlags = 0;
  NotIn<SHORT>(ex.monoContrast, 0, 255, 128);
  NotIn<SHORT>(ex.reserved214, 0, 2, 2);
  // One dimension out of range resets both, so the pair always describes a real sheet.
  if (ex.customPaperWidth < ctx.minWidth || ex.customPaperWidth > ctx.maxWidth ||
      ex.customPaperLength < ctx.minLength || ex.customPaperLength > ctx.maxLength) {
    ex.customPaperWidth = 2100;
    ex.customPaperLength = 2970;
  }
  // nupFrame still holds the value that came with the record; it is tested here but not changed,
  // because the merge derives it again from dwPageBorder.
  if (ex.dwPageBorder < 0 || ex.nupFrame > 5) ex.dwPageBorder = 1;
  NotIn<SHORT>(ex.hbrScale, 0, 4, 0);
  ex.reserved228 = 1;
  if (!ctx.paper264Listed) ex.fUserDefPaper = 0;
  // 0 is not a density: the range is -5 to -1 and 1 to 5.
  if (ex.PrDensity == 0 || ex.PrDensity < -5 || ex.PrDensity > 5) ex.PrDensity = -3;
  // The two low nibbles are checked on their own, so 0x2E becomes 0x20 and the upper choice
  // survives.
  if ((ex.mediaTypeCode & 0xF) > 13) ex.mediaTypeCode &= WORD(~0xF);
  if (((ex.mediaTypeCode >> 4) & 0xF) > 13) ex.mediaTypeCode &= WORD(~0xF0);
  NotBool<SHORT>(ex.reserved240, 0);
  ex.SouceOption &= 0x107;
  {
    WORD low = ex.reserved242 & 0xFF;
    WORD high = ex.reserved242 >> 8;
    if (low > 3) low = 1;
    if (high != 1) high = 0;
    ex.reserved242 = WORD(high << 8 | low);
  }
  ex.reserved248 = 0;
  NotIn<SHORT>(ex.TonerSave, 0, 2, 0);
  // Unknown flags also drop the watermark ID, so no watermark stays selected without valid flags.
  if (ex.watermarkFlags & ~VLWM_VALID) {
    ex.watermarkFlags = 0;
    std::memset(ex.watermarkId, 0, sizeof ex.watermarkId);
  }
  NotIn<SHORT>(ex.reserved578, 0, 3, 0);
  NotIn<SHORT>(ex.reserved580, 0, 17, 0);
  NotIn<SHORT>(ex.reserved582, 0, 17, 0);
  NotBool<SHORT>(ex.LandDirect, 1);
  NotBool<SHORT>(ex.PortDirect, ctx.reversePortrait ? 1 : 0);
  NotIn<SHORT>(ex.bindingMargin, 0, 300, 0);
  NotIn<SHORT>(ex.BandWidth_Nup, 0, 300, 0);
  NotIn<SHORT>(ex.BandWidth_BookLet, 0, 300, 0);
  NotBool<SHORT>(ex.PrintMode, 1);
  NotBool<SHORT>(ex.useFontSubst, ctx.fontSubstitution ? 1 : 0);

  // Layout group.
  SetNupGrid(ex);
  if (ex.nupOrder & ~VLNUPORDER_VALID) ex.nupOrder = VLNUPORDER_REPAIRED;
  // -1 is a valid value besides 1 to 4; a 0 becomes -1.
  if (ex.dwSignature != -1 && (ex.dwSignature < 1 || ex.dwSignature > 4)) ex.dwSignature = -1;
  if (ex.bookletFlags & VLBOOKLET_INVALID) ex.bookletFlags = 0;
  NotIn<LONG>(ex.Enlarge, 0, 3, 0);
  // Must follow the repair of Enlarge, from which it is derived.
  ex.posterTiles = PosterTilesFromEnlarge(ex.Enlarge);
  NotIn<LONG>(ex.CstmX, 0, 4, 2);
  NotIn<LONG>(ex.CstmY, 0, 4, 2);
  if (ex.posterFlags & VLPOSTER_INVALID) ex.posterFlags = VLPOSTER_REPAIRED;
  // Compared as a signed value: only positive colours above white are masked.
  if (LONG(ex.dwRegistColor) > 0xFFFFFF) ex.dwRegistColor &= 0xFFFFFF;
  NotIn<LONG>(ex.OverlapWidth, 0, 200, 0);
  NotBool<LONG>(ex.allowJournal, 0);

  // Colour group.
  NotBool<SHORT>(ex.colorOutput, 1);
  NotBool<SHORT>(ex.blackFinishMode, 1);
  NotBool<SHORT>(ex.reserved686, 0);
  NotBool<SHORT>(ex.autoColorFlag, 1);
  NotBool<SHORT>(ex.extColorCheck, 1);
  NotIn<SHORT>(ex.halftone, 0, 2, 0);
  NotBool<SHORT>(ex.useCcmTables, 0);
  NotIn<SHORT>(ex.colorBrightness, -100, 100, 0);
  NotIn<SHORT>(ex.colorContrast, -100, 100, 0);
  NotIn<SHORT>(ex.coloradjust, 0, 3, 0);
  NotIn<SHORT>(ex.coloradjustOpt, 0, 4, 0);
  NotIn<SHORT>(ex.ccmSettingGroup, 0, 1, 0);
  NotIn<SHORT>(ex.ccmSettingId, 0, 100, 0);
  NotBool<SHORT>(ex.drawScaleMode, 0);
  NotBool<SHORT>(ex.reserved708, 0);
  NotIn<SHORT>(ex.wJobType, 0, 2, 0);
  // This only ensures a known bin; whether the paper and media can go there is decided later in
  // the merge.
  if (ex.OutputBin != VL_BIN_STACKER_LOWER && ex.OutputBin != VL_BIN_STACKER_UPPER &&
      ex.OutputBin != VL_BIN_FINISHER_UPPER && ex.OutputBin != VL_BIN_FINISHER_LOWER)
    ex.OutputBin = VL_BIN_STACKER_LOWER;
  if (ex.finishingMarks & VLFINISH_INVALID) ex.finishingMarks = 0;
  NotIn<SHORT>(ex.colorModeChoice, 0, 3, 3);

  // Job and option words.
  if (ctx.dpi >= 600)
    ex.reserved232 = 0;
  else
    NotBool<SHORT>(ex.reserved232, 0);
  NotIn<SHORT>(ex.reserved234, 0, 2, 1);
  ex.dwJobTypeOption &= 0x7;
  NotIn<SHORT>(ex.overlayMode, 0, 2, 0);
  ex.fDriverOption = RepairDriverOption(ex.fDriverOption);
  NotIn<SHORT>(ex.ColorProcessMode, 0, 3, 0);
  // 100 is both the upper bound and the repair value, so 20 becomes 100, not 33.
  NotIn<SHORT>(ex.ImageThinOut, 33, 100, 100);
  ex.fDriverOption2 = RepairDriverOption2(ex.fDriverOption2, ctx.rozModel);
  NotIn<SHORT>(ex.reserved848, 0, 999, 2);
  if (ex.fOverPrint & ~WORD(0x3)) ex.fOverPrint = 0;
  NotBool<SHORT>(ex.ColorDensity, 0);
  NotBool<SHORT>(ex.SuperColorOn, 0);
  NotBool<SHORT>(ex.BlankPaper_Skip, 0);
}
