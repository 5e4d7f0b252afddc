// What the Setup page's builders and handlers ask about the working
// settings' paper: which paper row the media nibble and the checks use, and
// the sizes a paper choice brings.
#pragma once

#include "model/devmode.h"
#include "ui/common/context.h"

// 256, 263 and 264: the papers whose size the user types.
bool IsCustomSizePaper(SHORT paperId);
// Whether a finisher is installed on the sheet's printer.
bool FinisherInstalled(const SheetContext* context);
// Whether the paper row of index can be printed with the installed finisher.
bool PassesFinisherFilter(const SheetContext* context, int index);
// The paper row whose flags decide the media nibble: 256 counts as 263 (264
// with fUserDefPaper), a user-defined paper as 263 (264 when shown in
// inches), an unknown paper as row 0.
int PaperIndexForMedia(const SheetContext* context, SHORT paperId);
// The media ID that applies to the paper in a two-nibble media word.
WORD MediaNibble(const SheetContext* context, SHORT paperId, WORD mediaWord);
// The record of a user-defined paper; false when the list holds none of that ID.
bool UserPaperRecord(const SheetContext* context, SHORT paperId, UDPINFO* out);
// Whether a stored paper ID must give way to the model's default paper.
bool PaperNeedsReplacing(const SheetContext* context, SHORT paperId);
// The model's default paper ID and its 0.1 mm size.
SHORT DefaultPaper(const SheetContext* context, SHORT* width, SHORT* length);
