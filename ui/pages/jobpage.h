// The Job options page's parts, shared by its source files: what the page
// keeps in its work area, the refresh from the working DEVMODE, the commands
// and the copies and scale numbers.
#pragma once

#include "platform/user/wm/window.h"
#include "ui/common/context.h"

// Kept in the sheet's jobOptions work area.
struct JobPageState {
  DWORD privateJobOpen;       // the private job dialog is running
  DWORD privateJobCancelled;  // the user cancelled it; the normal job type clears it
  DWORD scaleFocused;         // the scale edit has the focus
};

inline JobPageState* JobState(SheetContext* c) {
  return WorkAreaAs<JobPageState>(c->work.jobOptions);
}

// Control IDs of the page.
enum : int {
  JOB_QUALITY_PICTURE = 211,
  JOB_QUALITY3_FIRST = 212,  // 212-214: three levels
  JOB_QUALITY4_FIRST = 215,  // 215-218: four levels
  JOB_ENHANCE = 382,
  JOB_TONER = 219,
  JOB_TONER_LEVEL0 = 2571,  // 2571-2573
  JOB_TYPE_NORMAL = 221,    // 221 normal, 222 proof, 223 secure, 224 stored
  JOB_TYPE_DETAILS = 225,
  JOB_COPIES = 227,
  JOB_COPIES_SPIN = 228,
  JOB_COLLATE = 229,
  JOB_PORTRAIT = 231,
  JOB_LANDSCAPE = 232,
  JOB_LAND_TURNED = 233,
  JOB_PORT_TURNED = 234,
  JOB_ORIENT_PICTURE = 235,
  JOB_BIN = 242,
  JOB_FINISHING = 245,
  JOB_SCALE = 252,
  JOB_SCALE_SPIN = 253,
  JOB_SCALE_AUTO = 254,
  JOB_MODE_SPEED = 2689,
  JOB_MODE_QUALITY = 2690,
  JOB_WATERMARK = 260,
  JOB_OVERLAY = 261,
  JOB_ADVANCED = 262,
  JOB_FONTS = 441,
  JOB_BLANK_SKIP = 265,
  JOB_LOGO = 60,
  JOB_DEFAULTS = 20,
  JOB_RESTORE_ALL = 21,
};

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
