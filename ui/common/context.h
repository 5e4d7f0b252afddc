// The per-sheet context: one zero-initialised global block per open sheet,
// locked while the sheet lives, handed to every page and dialog of the sheet
// as its lParam. INIT builds it and DESTROY frees it with everything in it.
#pragma once

#include <new>
#include <type_traits>

#include "model/devmode.h"
#include "model/records.h"
#include "platform/spool/props/driver_ui.h"
#include "ui/common/presetslot.h"
#include "ui/fonts/residentfonts.h"
#include "ui/handlelist/handlelist.h"

inline constexpr WORD SHEET_CHANGED = 0x0001;  // a page applied a change
inline constexpr WORD SHEET_DEVICE = 0x8000;   // the device (printer properties) sheet

// The pages' and dialogs' working values, one area each, so that a dialog
// opened from another never overwrites what its opener keeps. Each owner
// keeps its own record in its area through WorkAreaAs.
struct SheetWorkArea {
  alignas(8) BYTE paperFeed[256];     // the paper-feed dialog's saved values
  alignas(8) BYTE layout[512];        // the layout options dialog's saved copy
  alignas(8) BYTE advanced[256];      // the Advanced dialog's working copies
  alignas(8) BYTE jobOptions[256];    // the Job options page
  alignas(8) BYTE image[256];         // the Image page
  alignas(8) BYTE watermark[1024];    // the watermark dialogs
  alignas(8) BYTE fontSubst[256];     // the TrueType font dialog
  alignas(8) BYTE paperDialogs[256];  // private job, custom size, user papers
  alignas(8) BYTE overlay[512];       // the overlay dialogs
  alignas(8) BYTE device[256];        // the device options page
  alignas(8) BYTE spoolEnv[64];       // the spool-environment dialog
};

// The record T kept in a work area.
template <class T, size_t N>
T* WorkAreaAs(BYTE (&area)[N]) {
  static_assert(sizeof(T) <= N, "the record does not fit its work area");
  static_assert(std::is_trivially_copyable_v<T>, "work areas hold plain records");
  return std::launder(reinterpret_cast<T*>(area));
}

struct SheetContext;

// What the pages call and open above their own layer, which they reach only
// through their context: the sheet fills it (ui/sheet) and points every
// context it makes at it, with no entry left null.
struct SheetCalls {
  LONG (*commit)(SheetContext* context, BOOL saveWorking);  // CommitSheet
  DLGPROC layoutOptions;  // the Setup page's layout options (IDD_LAYOUT_OPTIONS)
};

struct SheetContext {
  VLDEVMODE* current;  // the working DEVMODE, or the initial one once committed unchanged
  VLDEVMODEEX* ex;     // the private part of current
  HandleList* watermarks;
  void* unused;
  HINSTANCE instance;  // this DLL
  HMODULE strings;     // string resource DLL, 0 until INIT loads it
  HMODULE dialogs;     // dialog resource DLL; the string DLL when there is none
  WORD flags;          // SHEET_CHANGED, SHEET_DEVICE
  PRINFO printerInfo;  // the model's record, taken at INIT; wFinisherType bit 15 = finisher
  struct {
    WORD visible;
    DWORD* indices;
    int count;
    int defaultPosition;
  } mediaView;      // the Setup page's media list
  DWORD mayChange;  // 1 unless the caller denied permission
  ResidentFontTable* residentFonts;
  HandleList* fontSubstitutions;
  HandleList* overlays;
  HFONT dialogFont;    // the sheet's font, stored by each page's WM_INITDIALOG
  DWORD measurement;   // LOCALE_IMEASURE: 0 metric, 1 U.S.
  DWORD conflictMask;  // the conflict check's mask, 0 when the check passed
  DWORD lastChange;    // conflict check: change code low, new value high
  HANDLE printer;      // the caller's, not owned
  SheetWorkArea work;
  HANDLE hComPropSheet;
  PFNCOMPROPSHEET pfnComPropSheet;
  void* alwaysZero;
  DEVMODEW* pdmOut;  // the caller's (document sheet)
  WORD fMode;
  DWORD word24;  // 1 from INIT on
  DWORD active;  // 1 from INIT on; CommitSheet refuses 0
  WCHAR printerName[64];
  WCHAR name32[32];
  WCHAR name260[260];
  VLDEVMODE defaults;  // document sheet: the model's defaults with the stamp
  VLDEVMODE initial;   // defaults + stored + caller's DEVMODE + device options
  VLDEVMODE working;   // the copy the pages edit
  HandleList watermarkList;
  DWORD mediaIndices[16];
  HandleList fontList;
  HandleList overlayList;
  DEVMODEW* pdmIn;  // the caller's
  // Kept here rather than in one module global, so that two open sheets
  // never free each other's DLL.
  HMODULE webSupport;  // the optional fourth page's resource DLL, 0 when none
  // The pages' tab titles, alive as long as the pages that point at them.
  WCHAR pageTitles[4][128];
  int pageCount;
  HGLOBAL block;  // the context's own block
  // The settings set last loaded or saved on this sheet; the model table
  // that every sheet shares is never written with it.
  PresetSlot presetSlot;
  const SheetCalls* calls;  // the sheet's; see SheetCalls
};
