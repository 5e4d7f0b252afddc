// Whether the sheet's printer queue can take a booklet job.
#pragma once

#include "platform/user/wm/window.h"

struct SheetContext;

// 1 when the queue prints directly or accepts only RAW data (on a Japanese,
// Chinese or Korean system also when the printer is remote or its port is a
// network path), so that booklet printing is not possible; 0 otherwise and
// when the printer's information cannot be read. With show = 1 it also warns.
int CheckDirectQueue(HWND dialog, SheetContext* context, int show);
