// The conflict check a page runs before it takes a paper, source, media,
// duplex, bin, layout or finishing change: the capability words of the
// proposed paper and media looked up and the clashes computed.
#pragma once

#include "model/devmode.h"
#include "model/records.h"

// The values a page proposes.
struct ConflictProposal {
  int paperIndex = 0;  // paper order index (GetCheckPaperIndex)
  SHORT source = 7;
  SHORT media = 0;
  SHORT duplex = 1;
  SHORT bin = 0;
  DWORD layout = 0;
  BYTE installed = 0;  // low byte of installedOptions
  DWORD finisherCaps = 0;
  DWORD finishing = 0;
};

// The paper order index to check: the output paper while fit-to-page is
// on, else the paper; user-defined papers count as paper 256; an unknown
// paper gives the model's default index.
int GetCheckPaperIndex(const PRINFO* info, const VLDEVMODE* dm, SHORT paper, SHORT outputPaper);

// The conflict mask of the proposal against the model's tables; 0 when it
// can be printed. dm is the working DEVMODE before the change.
DWORD FindSettingConflicts(const PRINFO* info, const VLDEVMODE* dm, DWORD lastChange,
                           const ConflictProposal& p);
