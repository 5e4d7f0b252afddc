// Invalidation and painting. A window keeps an update rectangle (client
// coordinates) and whether its background needs erasing; message loops turn
// a non-empty update into WM_PAINT, parents before their children.
// Invalidating a window without WS_CLIPCHILDREN invalidates the children it
// covers too, since a parent's painting covers theirs on the shared surface.
// No DC clips out children or siblings, so a window that begins painting
// marks again what it covers of its children and of the siblings drawn over
// it (later in the list): they paint after it, even when they had painted
// themselves in the meantime, and restore what it drew over.
#pragma once

#include "platform/user/wm/user_types.h"

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;  // TRUE when WM_ERASEBKGND did not erase
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};

// RedrawWindow flags.
inline constexpr UINT RDW_INVALIDATE = 0x0001;
inline constexpr UINT RDW_INTERNALPAINT = 0x0002;
inline constexpr UINT RDW_ERASE = 0x0004;
inline constexpr UINT RDW_VALIDATE = 0x0008;
inline constexpr UINT RDW_NOERASE = 0x0020;
inline constexpr UINT RDW_NOCHILDREN = 0x0040;
inline constexpr UINT RDW_ALLCHILDREN = 0x0080;
inline constexpr UINT RDW_UPDATENOW = 0x0100;
inline constexpr UINT RDW_ERASENOW = 0x0200;
inline constexpr UINT RDW_FRAME = 0x0400;

extern "C" {

// rect NULL: the whole client area.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);
// Sends WM_PAINT now to the window and then to its children that need it.
BOOL UpdateWindow(HWND hwnd);
// FALSE when there is nothing to paint; erase sends WM_ERASEBKGND first.
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
// A client DC clipped to the update rectangle; sends WM_NCPAINT when the
// frame needs it and WM_ERASEBKGND when the background does, then validates.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);

}  // extern "C"
