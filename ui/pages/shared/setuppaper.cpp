/*
 * Answers questions about paper IDs for the combo builders and the conflict check. SearchPaper
 * sorts an ID into a model row (0 or more), -1 or -2, and the helpers go on to the user paper list
 * for -2. Except for the sizes DefaultPaper hands back, nothing is stored; callers write the
 * replacement themselves.
 */
#include "ui/pages/shared/setuppaper.h"

#include "model/paperlookup.h"
#include "model/userpaper.h"

bool IsCustomSizePaper(SHORT id) {
  return id == VL_PAPER_CUSTOM || id == VL_PAPER_CUSTOM2 || id == VL_PAPER_CUSTOM3;
}

bool FinisherInstalled(const SheetContext* c) {
  return (c->printerInfo.wFinisherType & 0x8000) != 0;
}

bool PassesFinisherFilter(const SheetContext* c, int index) {
  // Any one of the three bits in 0xE0000 is enough; without a finisher every row passes.
  return !FinisherInstalled(c) || (GetInternlPaperfSource(&c->printerInfo, index) & 0xE0000) != 0;
}

bool UserPaperRecord(const SheetContext* c, SHORT paperId, UDPINFO* out) {
  if (paperId < VL_PAPER_FIRSTUSER) return false;
  UDPINFO r{};
  if (GetUDPInfo(&c->printerInfo, 7 | VL_UDP_NOFILTER, &r, sizeof r, WORD(paperId)) == VL_UDP_NONE)
    return false;
  // The record counts only if it carries the ID asked for, and out is left untouched on failure.
  if (r.paperId != WORD(paperId)) return false;
  if (out) *out = r;
  return true;
}

int PaperIndexForMedia(const SheetContext* c, SHORT paperId) {
  const PRINFO* info = &c->printerInfo;
  SHORT id = paperId;
  if (id == VL_PAPER_CUSTOM) {
    id = c->current->ex.fUserDefPaper ? VL_PAPER_CUSTOM3 : VL_PAPER_CUSTOM2;
  } else if (id != VL_PAPER_CUSTOM2 && id != VL_PAPER_CUSTOM3 && SearchPaper(info, id) == -2) {
    UDPINFO r{};
    id = (UserPaperRecord(c, id, &r) && r.inch) ? VL_PAPER_CUSTOM3 : VL_PAPER_CUSTOM2;
  }
  const int index = SearchPaper(info, id);
  return index >= 0 ? index : 0;
}

WORD MediaNibble(const SheetContext* c, SHORT paperId, WORD mediaWord) {
  const bool high =
      (GetInternlPaperFlags(&c->printerInfo, PaperIndexForMedia(c, paperId)) & 0x4) != 0;
  // For media word 0x52, a paper with flag 0x4 gets 5 and any other gets 2.
  return high ? WORD((mediaWord >> 4) & 0xF) : WORD(mediaWord & 0xF);
}

bool PaperNeedsReplacing(const SheetContext* c, SHORT paperId) {
  const int index = SearchPaper(&c->printerInfo, paperId);
  if (index == -1) return true;
  // An ID at -2 is kept only if it lies in the user range and its record still exists.
  if (index == -2) return paperId < VL_PAPER_FIRSTUSER || !UserPaperRecord(c, paperId, nullptr);
  return !PassesFinisherFilter(c, index);
}

SHORT DefaultPaper(const SheetContext* c, SHORT* width, SHORT* length) {
  const PRINFO* info = &c->printerInfo;
  const int index = int(info->paper.defaultIndex);
  SHORT size[2] = {0, 0};
  GetInternlPaper1Par10mmSize(info, index, size);
  if (width) *width = size[0];
  if (length) *length = size[1];
  return GetInternlPaperID(info, index);
}
