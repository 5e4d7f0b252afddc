// The Job options page's parts, shared by its source files: what the page
// keeps in its work area, the refresh from the working DEVMODE, the commands
// and the copies and scale numbers.
#pragma once

#include "platform/user/wm/window.h"
#include "ui/common/context.h"
#include "ui/lang/resource_ids.h"

// Kept in the sheet's jobOptions work area.
struct JobPageState {
  DWORD privateJobOpen;       // the private job dialog is running
  DWORD privateJobCancelled;  // the user cancelled it; the normal job type clears it
  DWORD scaleFocused;         // the scale edit has the focus
};

inline JobPageState* JobState(SheetContext* c) {
  return WorkAreaAs<JobPageState>(c->work.jobOptions);
}

// Everything the page shows, from the working DEVMODE. The copies and scale
// edits are taken into the DEVMODE only when the page is left, so a refresh
// after one of the page's dialogs keeps what the user typed (withNumbers 0).
void JobOptionsRefresh(HWND page, SheetContext* c, BOOL withNumbers = TRUE);
void ShowQualityPicture(HWND page, const SheetContext* c, int quality);
void ShowOrientationPicture(HWND page, const SheetContext* c);
void FillOutputBinCombo(HWND page, SheetContext* c);
void FillFinishingCombo(HWND page, SheetContext* c);
// Selects the finishing entry whose item data is value, searching from the
// last entry; 0 when none matches.
int SelectFinishingEntry(HWND page, DWORD value);
// The controls a sheet without permission may not change.
void DisableJobPageControls(HWND page);

// WM_COMMAND; TRUE when handled.
BOOL OnJobCommand(HWND page, SheetContext* c, WORD id, WORD code, HWND control);

// The spin step rule of the copies and scale spins (WM_VSCROLL).
BOOL OnJobSpin(HWND page, WPARAM wParam, HWND spin);
// The spins' range as the step rule expects it.
void SetJobSpinRanges(HWND page);
// PSN_KILLACTIVE: copies 1..999, then scale 25..400 stored; FALSE with the
// range message and the focus in the first invalid edit.
BOOL TakeJobNumbers(HWND page, SheetContext* c);
// The selection of the preset combo becomes the current settings, always
// (set current) or only when the settings differ from the chosen set (mark).
void SetCurrentSettings(HWND page, SheetContext* c);
void MarkCurrentSettings(HWND page, SheetContext* c);
