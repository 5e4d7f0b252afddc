/*
 * Turns a page's proposed settings into the facts the conflict rule needs and returns the rule's
 * mask. The index from GetCheckPaperIndex is what FindSettingConflicts uses to look up the paper.
 * Nothing here changes the DEVMODE.
 */
#include "ui/conflict/conflictcheck.h"

#include "model/paperlookup.h"
#include "ui/conflict/conflictmask.h"
#include "ui/conflict/traylimits.h"

int GetCheckPaperIndex(const PRINFO* info, const VLDEVMODE* dm, SHORT paper, SHORT outputPaper) {
  if (!info) return 0;
  SHORT id = (dm && (dm->ex.fitpage & VLFITPAGE_FIT)) ? outputPaper : paper;
  if (id >= VL_PAPER_FIRSTUSER) id = VL_PAPER_CUSTOM;
  int index = SearchPaper(info, id);
  return index >= 0 ? index : int(info->paper.defaultIndex);
}

DWORD FindSettingConflicts(const PRINFO* info, const VLDEVMODE* dm, DWORD lastChange,
                           const ConflictProposal& p) {
  if (!info || !dm) return 0;
  ConflictFacts f;
  f.paperCaps = GetInternlPaperfSource(info, p.paperIndex);
  f.paperId = GetInternlPaperID(info, p.paperIndex);
  f.customPaper = f.paperId == VL_PAPER_CUSTOM || f.paperId == VL_PAPER_CUSTOM2 ||
                  f.paperId == VL_PAPER_CUSTOM3 || f.paperId >= VL_PAPER_FIRSTUSER;
  // A paper-type source is judged on media 0's capability word; f.media still carries the real
  // choice, which the rule tests separately.
  const SHORT mediaForCaps = p.source >= 512 ? 0 : p.media;
  f.mediaCaps = GetMediatypeSource(info, SearchMediatype(info, mediaForCaps));
  f.source = p.source;
  f.media = p.media;
  f.duplex = p.duplex;
  f.bin = p.bin;
  f.layout = p.layout;
  f.installed = p.installed;
  f.finisherCaps = p.finisherCaps;
  f.finishing = p.finishing;
  f.lastChange = lastChange;
  f.modelFlags = info->flags;
  // Only a paper change proposes a paper; every other change keeps the
  // DEVMODE's paper for the size test.
  const WORD code = WORD(lastChange & 0xFFFF);
  // A lastChange of 0x00080001 measures proposed paper 8; 0x00040002, a source change, measures
  // dmPaperSize.
  const SHORT sizePaper = code == 1 ? SHORT(lastChange >> 16) : dm->dm.dmPaperSize;
  f.sizeFits = CheckCustomPaperSize(info, dm, sizePaper, p.source) != FALSE;
  return ConflictMask(f);
}
