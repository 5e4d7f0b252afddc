// The layout preview: a picture of the output sheet for the current layout
// (N-up pages with their order, binding margin, duplex fold, staple and
// punch marks; an open booklet; poster tiles), fed through private
// messages that only store, and drawn on LPM_UPDATE.
#pragma once

#include "platform/gdi/screen.h"
#include "platform/user/wm/message.h"
#include "ui/common/exports.h"

inline constexpr UINT LPM_SETPAPERSIZE = 0x1117;
inline constexpr UINT LPM_SETORIENTATION = 0x1118;
inline constexpr UINT LPM_SETBORDER = 0x1119;
inline constexpr UINT LPM_SETMAXPAPER = 0x111A;
inline constexpr UINT LPM_SETNUP = 0x111B;
inline constexpr UINT LPM_UPDATE = 0x111C;
inline constexpr UINT LPM_SETPAPERKIND = 0x111D;
inline constexpr UINT LPM_SETDUPLEX = 0x111E;
inline constexpr UINT LPM_SETBINDING = 0x111F;
inline constexpr UINT LPM_SETOUTPUTSIZE = 0x1120;
inline constexpr UINT LPM_SETLAYOUT = 0x1121;
inline constexpr UINT LPM_SETFINISHING = 0x1122;
inline constexpr UINT LPM_SETPOSTER = 0x1126;
inline constexpr UINT LPM_SETPOSTERMARKS = 0x1128;
inline constexpr UINT LPM_SETPOSTEROVERLAP = 0x1129;
inline constexpr UINT LPM_SETOVERLAPWIDTH = 0x112A;
inline constexpr UINT LPM_SETPOSTERDIRECTION = 0x112B;
inline constexpr UINT LPM_SETBOOKLETOPT1 = 0x112C;
inline constexpr UINT LPM_SETBOOKLETOPT5 = 0x112D;
inline constexpr UINT LPM_SETRESOURCE = 0x112E;
inline constexpr UINT LPM_SETCOLOR = 0x112F;
inline constexpr UINT LPM_SETBOOKLETVALUE = 0x1130;

// The page-face bitmaps of the dialog DLL (one higher in landscape).
inline constexpr WORD IDB_PAGE_FIRST_COLOUR = 340;
inline constexpr WORD IDB_PAGE_FIRST_MONO = 350;
inline constexpr WORD IDB_PAGE_OTHER_COLOUR = 360;
inline constexpr WORD IDB_PAGE_OTHER_MONO = 370;

VL_PROP_EXPORT LRESULT LayoutPreviewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The 1-based page number of the cell (row, column) of a grid of columns x
// rows pages in a page order (0 none, 1 LRLR, 2 LLRR, 3 RLRL, 4 RRLL).
int NupPageNumber(int columns, int rows, int order, int row, int column);
// The page-face bitmap of a page, or NULL when the module has none.
HBITMAP LoadPageFaceBitmap(HMODULE module, BOOL colour, int orientation, int page);
