#include "ui/pages/shared/pagecheck.h"

#include "ui/conflict/conflictdialog.h"
#include "ui/conflict/conflictmask.h"
#include "ui/pages/shared/setuppaper.h"

ConflictProposal SheetProposal(const SheetContext* c, SHORT paperId) {
  const VLDEVMODE* dm = c->current;
  ConflictProposal p;
  p.paperIndex = GetCheckPaperIndex(&c->printerInfo, dm, paperId, SHORT(dm->ex.outputPaperSize));
  p.source = dm->dm.dmDefaultSource;
  // The nibble of the media word that the paper uses (the high one for a
  // paper whose flags have 0x4).
  p.media = SHORT(MediaNibble(c, paperId, dm->ex.mediaTypeCode));
  p.duplex = dm->dm.dmDuplex;
  p.bin = dm->ex.OutputBin;
  p.layout = dm->ex.dwFinishingMode;
  p.installed = BYTE(dm->ex.installedOptions & 0xFF);
  // The finisher's capabilities (bit 15: installed); which way it feeds
  // decides the feed-direction clashes.
  p.finisherCaps = c->printerInfo.wFinisherType;
  p.finishing = dm->ex.finishingMarks;
  return p;
}

int CheckSheetChange(HWND dlg, SheetContext* c, WORD code, WORD value,
                     const ConflictProposal& proposal) {
  c->lastChange = MakeLastChange(code, value);
  return CheckSettingConflict(dlg, c->dialogs, c->strings, &c->printerInfo, c->current,
                              c->lastChange, proposal, &c->conflictMask);
}
