// The tab control class "SysTabControl32": a row of tabs over a display
// area, one selected; the property-sheet host shows its pages in the area.
// The user's change of tab is asked of the parent (TCN_SELCHANGING, which
// may refuse) and reported (TCN_SELCHANGE); TCM_SETCURSEL reports nothing.
#pragma once

#include "platform/user/wm/message.h"

inline const LPCWSTR WC_TABCONTROLW = u"SysTabControl32";

inline constexpr DWORD TCS_FOCUSNEVER = 0x8000;

inline constexpr UINT TCIF_TEXT = 0x0001;
inline constexpr UINT TCIF_IMAGE = 0x0002;
inline constexpr UINT TCIF_PARAM = 0x0008;

inline constexpr UINT TCM_GETITEMCOUNT = 0x1304;
inline constexpr UINT TCM_DELETEITEM = 0x1308;
inline constexpr UINT TCM_DELETEALLITEMS = 0x1309;
inline constexpr UINT TCM_GETITEMRECT = 0x130A;
inline constexpr UINT TCM_GETCURSEL = 0x130B;
inline constexpr UINT TCM_SETCURSEL = 0x130C;   // returns the previous selection, or -1
inline constexpr UINT TCM_ADJUSTRECT = 0x1328;  // wParam TRUE: display area to window rectangle
inline constexpr UINT TCM_GETCURFOCUS = 0x132F;
inline constexpr UINT TCM_SETCURFOCUS = 0x1330;
inline constexpr UINT TCM_GETITEMW = 0x133C;
inline constexpr UINT TCM_SETITEMW = 0x133D;
inline constexpr UINT TCM_INSERTITEMW = 0x133E;

inline constexpr UINT TCN_KEYDOWN = UINT(-550);
inline constexpr UINT TCN_SELCHANGE = UINT(-551);
inline constexpr UINT TCN_SELCHANGING = UINT(-552);

struct TCITEMW {
  UINT mask;
  DWORD dwState;
  DWORD dwStateMask;
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
};
