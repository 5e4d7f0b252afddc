// The Setup page's combo builders, shared with the paper-feed, layout
// options and device options dialogs. Each fills its combo of dialog dlg
// from the sheet's working DEVMODE, selects the entry of the current value
// and returns the selected index (-1 when nothing is selected).
#pragma once

#include "platform/user/wm/window.h"

struct SheetContext;

int FillPaperCombo(HWND dlg, SheetContext* context);                // 112
int FillSourceCombo(HWND dlg, SheetContext* context, int comboId);  // 114, 623, 2800
int FillOutputSizeCombo(HWND dlg, SheetContext* context);           // 613
int FillMediaCombo(HWND dlg, SheetContext* context, int comboId);   // 116, 625
int FillLayoutCombo(HWND dlg, SheetContext* context);               // 121
int FillBindingCombo(HWND dlg, SheetContext* context);              // 730
int FillDuplexCombo(HWND dlg, SheetContext* context);               // 131
// Shows, enables and checks the long-edge feed box 642 for the current
// source and paper.
void ShowLongEdgeFeed(HWND dlg, SheetContext* context);
