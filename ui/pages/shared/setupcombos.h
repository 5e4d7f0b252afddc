// The Setup page's combo builders, shared with the paper-feed, layout
// options and device options dialogs. Each fills its combo of dialog dlg
// from the sheet's working DEVMODE, selects the entry of the current value
// and returns the selected index (-1 when nothing is selected).
#pragma once

#include "platform/user/wm/window.h"

struct SheetContext;

// IDC_SETUP_PAPER_SIZE
int FillPaperCombo(HWND dlg, SheetContext* context);
// IDC_SETUP_SOURCE, IDC_FEED_COVER_SOURCE, IDC_SETUP_RESERVED_SOURCE
int FillSourceCombo(HWND dlg, SheetContext* context, int comboId);
// IDC_FEED_OUTPUT_SIZE
int FillOutputSizeCombo(HWND dlg, SheetContext* context);
// IDC_SETUP_MEDIA, IDC_FEED_COVER_MEDIA
int FillMediaCombo(HWND dlg, SheetContext* context, int comboId);
// IDC_SETUP_LAYOUT
int FillLayoutCombo(HWND dlg, SheetContext* context);
// IDC_LAYOUT_BINDING
int FillBindingCombo(HWND dlg, SheetContext* context);
// IDC_SETUP_DUPLEX
int FillDuplexCombo(HWND dlg, SheetContext* context);
// Shows, enables and checks the long-edge feed box (IDC_FEED_LONG_EDGE) for
// the current source and paper.
void ShowLongEdgeFeed(HWND dlg, SheetContext* context);

// The paper combos that follow a paper, source or media change: output
// size and binding edge, where dialog dlg has them.
void RefreshPaperCombos(HWND dlg, SheetContext* context);
// The preset entry set to entry 1 (current settings): selected in the
// preset combo where dialog dlg has one, else recorded in the working
// DEVMODE.
void SetCurrentPreset(HWND dlg, SheetContext* context);
