/*
 * Turns a clash mask into the setting changes that could clear it and carries them out on a
 * DEVMODE. ConflictActions answers a clash by changing the settings involved, normally leaving out
 * the one the user has just changed, and only returns bits. ApplyConflictActions performs those
 * bits in a fixed order in which later writes override earlier ones. The bits must be computed
 * before they are applied, because applying can change the source they depend on.
 */
#include "ui/conflict/conflictresolve.h"

#include "model/paperlookup.h"
#include "model/printerlookup.h"
#include "ui/conflict/conflictmask.h"

namespace {

bool IsCustomPaperId(int id) {
  return id == VL_PAPER_CUSTOM || id == VL_PAPER_CUSTOM2 || id == VL_PAPER_CUSTOM3 ||
         id >= VL_PAPER_FIRSTUSER;
}

// Dots at 300 dpi to 0.1 mm, rounded.
SHORT DotsToTenthMm(int dots) {
  // There are 254 tenths of a millimetre to 300 dots, and adding 150, half the divisor, rounds:
  // 2480 dots give 630070 / 300 = 2100, or 210.0 mm.
  return SHORT((dots * 254 + 150) / 300);
}

// Sets the paper (or, while fit-to-page is on, the output paper) to the paper at index.
void SetPaper(const PRINFO* info, VLDEVMODE* dm, int index) {
  SHORT id = GetInternlPaperID(info, index);
  // Without a valid paper at this index the DEVMODE stays as it was.
  if (id == 0) return;
  SHORT size[2] = {0, 0};
  BOOL sized = GetInternlPaperSize(info, index, size);
  // With fit-to-page on, only the printed sheet changes and the document keeps its own paper. If
  // no size is found, the id changes and the old measurements stay.
  if (dm->ex.fitpage & VLFITPAGE_FIT) {
    dm->ex.outputPaperSize = id;
    if (sized) {
      dm->ex.outputPaperWidth = DotsToTenthMm(size[0]);
      dm->ex.outputPaperLength = DotsToTenthMm(size[1]);
    }
  } else {
    dm->dm.dmPaperSize = id;
    if (sized) {
      dm->dm.dmPaperWidth = DotsToTenthMm(size[0]);
      dm->dm.dmPaperLength = DotsToTenthMm(size[1]);
    }
  }
}

void FitToDuplexPaper(const PRINFO* info, VLDEVMODE* dm) {
  // Without fit-to-page the sheet printed on is the paper itself.
  const SHORT base =
      (dm->ex.fitpage & VLFITPAGE_FIT) ? SHORT(dm->ex.outputPaperSize) : dm->dm.dmPaperSize;
  // Set only after base has been read; otherwise base would come from the output paper even when
  // fit-to-page had been off.
  dm->ex.fitpage |= VLFITPAGE_FIT;
  const SHORT target = MargePaperToDuplex(info, base);
  dm->ex.outputPaperSize = target;
  if (target == base) return;
  dm->ex.fitpage &= ~VLFITPAGE_ENVELOPE;
  SHORT size[2] = {0, 0};
  int index = SearchPaper(info, target);
  if (index >= 0 && GetInternlPaperSize(info, index, size)) {
    dm->ex.outputPaperWidth = DotsToTenthMm(size[0]);
    // Paper 9 gets one extra dot before conversion: 3507 dots would give 2969, while 3508 give
    // 2970.
    dm->ex.outputPaperLength = DotsToTenthMm(size[1] + (target == 9 ? 1 : 0));
  }
}

}  // namespace

DWORD ConflictActions(DWORD mask, DWORD lastChange, SHORT currentSource) {
  const WORD C = WORD(lastChange & 0xFFFF);
  const int proposed = int(lastChange >> 16);
  DWORD a = 0;
  // Withholds an action when the user's own change has the given code. For VLCF_DUPLEX_PAPER, a
  // paper change leaves only duplex off, a duplex change leaves only the default paper, and any
  // other change offers both.
  auto unless = [&](WORD code, DWORD action) {
    if (C != code) a |= action;
  };
  if (mask & VLCF_PAPER_SOURCE) {
    unless(VL_CHANGE_PAPER, VLCA_PAPER_DEFAULT);
    // Proposed paper 256 with source 1 or 259 moves to source 4; paper 9 moves to source 7.
    if (C != VL_CHANGE_SOURCE)
      a |= (IsCustomPaperId(proposed) && (currentSource == 1 || currentSource == 259))
               ? VLCA_SOURCE_MANUAL
               : VLCA_SOURCE_AUTO;
  }
  if (mask & VLCF_DUPLEX_PAPER) {
    unless(VL_CHANGE_PAPER, VLCA_PAPER_DEFAULT);
    unless(VL_CHANGE_DUPLEX, VLCA_DUPLEX_OFF);
  }
  if (mask & VLCF_BIN_PAPER) {
    unless(VL_CHANGE_PAPER, VLCA_PAPER_DEFAULT);
    unless(VL_CHANGE_BIN, VLCA_BIN);
  }
  if (mask & VLCF_BOOKLET_PAPER) {
    unless(VL_CHANGE_PAPER, VLCA_FIT_DUPLEX);
    unless(VL_CHANGE_LAYOUT, VLCA_LAYOUT_NORMAL);
  }
  if (mask & VLCF_MEDIA_SOURCE) {
    unless(VL_CHANGE_SOURCE, VLCA_SOURCE_MANUAL);
    unless(VL_CHANGE_MEDIA, VLCA_MEDIA_DEFAULT);
  }
  if (mask & VLCF_DUPLEX_SOURCE) {
    unless(VL_CHANGE_SOURCE, VLCA_SOURCE_AUTO);
    unless(VL_CHANGE_DUPLEX, VLCA_DUPLEX_OFF);
  }
  if (mask & VLCF_A3_SOURCE_BIN) {
    unless(VL_CHANGE_SOURCE, VLCA_SOURCE_AUTO);
    unless(VL_CHANGE_BIN, VLCA_BIN);
  }
  if (mask & VLCF_BOOKLET_MPT) {
    unless(VL_CHANGE_SOURCE, VLCA_SOURCE_AUTO);
    unless(VL_CHANGE_LAYOUT, VLCA_LAYOUT_NORMAL);
  }
  if (mask & VLCF_DUPLEX_MEDIA) {
    unless(VL_CHANGE_MEDIA, VLCA_MEDIA_DEFAULT);
    unless(VL_CHANGE_DUPLEX, VLCA_DUPLEX_OFF);
  }
  if (mask & VLCF_BIN_MEDIA) {
    unless(VL_CHANGE_MEDIA, VLCA_MEDIA_DEFAULT);
    unless(VL_CHANGE_BIN, VLCA_BIN);
  }
  if (mask & VLCF_BOOKLET_MEDIA) {
    unless(VL_CHANGE_MEDIA, VLCA_MEDIA_DEFAULT);
    unless(VL_CHANGE_LAYOUT, VLCA_LAYOUT_NORMAL);
  }
  if (mask & VLCF_FINISH_PAPER) {
    unless(VL_CHANGE_PAPER, VLCA_PAPER_DEFAULT);
    unless(VL_CHANGE_FINISHING, VLCA_FINISH_OFF);
  }
  if (mask & VLCF_FINISH_MEDIA) {
    unless(VL_CHANGE_MEDIA, VLCA_MEDIA_DEFAULT);
    unless(VL_CHANGE_FINISHING, VLCA_FINISH_OFF);
  }
  if (mask & VLCF_FEED_DIRECTION) {
    unless(VL_CHANGE_LONGEDGE, VLCA_FEED_DIRECTION);
    // After a source change only the feed direction is offered and the finishing is kept.
    if (C != VL_CHANGE_FINISHING && C != VL_CHANGE_SOURCE) a |= VLCA_FINISH_OFF;
  }
  if (mask & VLCF_BIN_FINISH) {
    // A proposed value of 1 or 2 asks for bin 18; any other leaves the choice to ResolvedBin.
    if (C != VL_CHANGE_BIN) a |= (proposed == 1 || proposed == 2) ? VLCA_BIN18 : VLCA_BIN;
    unless(VL_CHANGE_FINISHING, VLCA_FINISH_OFF);
  }
  if (mask & VLCF_STACKER_MPT) {
    unless(VL_CHANGE_LONGEDGE, VLCA_FEED_DIRECTION);
    unless(VL_CHANGE_BIN, VLCA_BIN);
  }
  if (mask & VLCF_FINISH_KIND) {
    unless(VL_CHANGE_PAPER, VLCA_PAPER_A3);
    unless(VL_CHANGE_FINISHING, VLCA_FINISH_OFF);
  }
  if (mask & VLCF_BOOKLET_FINISH) {
    unless(VL_CHANGE_LAYOUT, VLCA_LAYOUT_NORMAL);
    unless(VL_CHANGE_FINISHING, VLCA_FINISH_OFF);
  }
  if (mask & VLCF_BIN_UNAVAILABLE) {
    unless(VL_CHANGE_PAPER, VLCA_PAPER_DEFAULT);
    unless(VL_CHANGE_BIN, VLCA_BIN0);
  }
  if (mask & VLCF_POSTER_PAPER) {
    unless(VL_CHANGE_PAPER, VLCA_PAPER_DEFAULT);
    // The poster clashes are keyed to code 11, so a change with code 6 still gets the normal
    // layout offered.
    unless(VL_CHANGE_POSTER, VLCA_LAYOUT_NORMAL);
  }
  if (mask & VLCF_POSTER_FINISH) {
    unless(VL_CHANGE_POSTER, VLCA_LAYOUT_NORMAL);
    unless(VL_CHANGE_FINISHING, VLCA_FINISH_OFF);
  }
  // A source change to the source already set changes nothing: not offered.
  if (currentSource == 7) a &= ~DWORD(VLCA_SOURCE_AUTO);
  // Runs after all source actions have been gathered. The result can be 0 for a non-zero mask, and
  // CheckSettingConflict then asks nothing.
  if (currentSource == 4) a &= ~DWORD(VLCA_SOURCE_MANUAL);
  return a;
}

SHORT ResolvedBin(const VLDEVMODE* dm) {
  // With a finisher this switches between bins: 17 gives 0 and anything else gives 17. It must
  // therefore be read before OutputBin is overwritten.
  if (dm->ex.installedOptions & VLOPT_FINISHER) return dm->ex.OutputBin == 17 ? 0 : 17;
  return 1;
}

void ApplyConflictActions(DWORD a, const PRINFO* info, VLDEVMODE* dm) {
  if (!info || !dm) return;
  if (a & VLCA_PAPER_DEFAULT) SetPaper(info, dm, int(info->paper.defaultIndex));
  // Comes after the default paper so that it starts from the paper just set.
  if (a & VLCA_FIT_DUPLEX) FitToDuplexPaper(info, dm);
  if (a & VLCA_SOURCE_MANUAL) dm->dm.dmDefaultSource = 4;
  // When both source bits are set, this later write wins and the source ends as 7.
  if (a & VLCA_SOURCE_AUTO) dm->dm.dmDefaultSource = 7;
  if (a & VLCA_MEDIA_DEFAULT) dm->ex.mediaTypeCode = 0;
  if (a & VLCA_DUPLEX_OFF) dm->dm.dmDuplex = 1;
  if (a & VLCA_BIN) dm->ex.OutputBin = ResolvedBin(dm);
  if (a & VLCA_BIN18) dm->ex.OutputBin = 18;
  // Going back to the normal layout also resets the pages per sheet to one and turns duplex off.
  if (a & VLCA_LAYOUT_NORMAL) {
    dm->ex.dwFinishingMode = 0;
    dm->ex.multipage = 0;
    dm->ex.nupPages = dm->ex.nupColumns = dm->ex.nupRows = 1;
    dm->dm.dmDuplex = 1;
  }
  // The last of the three bin writes, so bin 0 overrides both ResolvedBin's choice and bin 18.
  if (a & VLCA_BIN0) dm->ex.OutputBin = 0;
  // A flip, not a set: applying the same actions twice would restore the old direction.
  if (a & VLCA_FEED_DIRECTION) dm->ex.paperFeedFlags ^= VLFEED_LONGEDGE;
  if (a & VLCA_FINISH_OFF) dm->ex.finishingMarks = 0;
  if (a & VLCA_PAPER_A3) {
    int index = SearchPaper(info, 8);
    // Skipped when the model has no paper 8. Running last, it replaces an output paper chosen by
    // FitToDuplexPaper, which has turned fit-to-page on by then.
    if (index >= 0) SetPaper(info, dm, index);
  }
}
