// The parts of the layout options dialog: its control IDs, the groups it
// shows for the layout, its lists, its two length edits and its owner-drawn
// combo boxes.
#pragma once

#include "platform/user/controls/owner_draw.h"
#include "platform/user/wm/window.h"
#include "ui/common/context.h"
#include "ui/lang/resource_ids.h"

namespace layoutdlg {

inline constexpr int kMarginMax = 300;   // 0.1 mm
inline constexpr int kOverlapMax = 200;  // 0.1 mm

bool IsBooklet(const SheetContext* c);

// Shows the groups of dwFinishingMode and enables what depends on it.
void ShowLayoutGroups(HWND dlg, const SheetContext* c);
// The margin edit, its spin and unit label, enabled together.
void EnableMargin(HWND dlg, BOOL enable);

// The lists: pages per sheet, frame styles, page orders, booklet signatures
// and poster sizes, each selecting the DEVMODE's value.
void FillPagesPerSheet(HWND dlg, const SheetContext* c);
void FillFrameStyles(HWND dlg, const SheetContext* c);
void FillPageOrders(HWND dlg, const SheetContext* c);
void FillSignatures(HWND dlg, const SheetContext* c);
void FillPosterSizes(HWND dlg, const SheetContext* c);
// The item data of a list's selection, or fallback without one.
LPARAM SelectedData(HWND dlg, int control, LPARAM fallback);

// The two length edits and their spins.
void ShowLength(HWND dlg, int edit, int unitLabel, int tenthsMm, const SheetContext* c);
void SetUpSpin(HWND dlg, int spin);
// EN_SETFOCUS, EN_KILLFOCUS and EN_UPDATE of IDC_LAYOUT_MARGIN or IDC_LAYOUT_OVERLAP_WIDTH.
void OnLengthEdit(HWND dlg, SheetContext* c, int edit, WORD code);
// One step of IDC_LAYOUT_MARGIN_SPIN or IDC_LAYOUT_OVERLAP_SPIN: up is +1 or -1.
void OnLengthSpin(HWND dlg, SheetContext* c, int spin, int up);

// WM_DRAWITEM of the frame-style and page-order combos; FALSE for other controls.
BOOL DrawLayoutItem(const SheetContext* c, const DRAWITEMSTRUCT* item);

// Tells the sheet about a change: the owner page's preset list shows the
// current settings, and with preview the layout preview is redrawn.
void MarkChanged(HWND dlg, SheetContext* c, bool preview);
// PSM_CHANGED to the sheet alone.
void SendChanged(HWND dlg);

}  // namespace layoutdlg
