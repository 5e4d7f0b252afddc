// Rectangle helpers: fills, frames, inversion and the focus rectangle, all
// through the DC's own GDI calls.
#include "platform/user/draw/draw.h"

namespace {

// A brush argument may be a system colour index plus 1.
HBRUSH brushOf(HBRUSH hbr) {
  auto v = reinterpret_cast<uintptr_t>(hbr);
  if (v >= 1 && v <= uintptr_t(COLOR_INFOBK) + 1) return GetSysColorBrush(int(v) - 1);
  return hbr;
}

BOOL fill(HDC hdc, LONG l, LONG t, LONG r, LONG b, DWORD rop) {
  if (r <= l || b <= t) return TRUE;
  return PatBlt(hdc, l, t, r - l, b - t, rop);
}

// The 8 x 8 checker of the focus rectangle's dots, rows of 16 bits.
HBRUSH checkerBrush() {
  static HBRUSH brush = [] {
    const WORD rows[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    HBITMAP bm = CreateBitmap(8, 8, 1, 1, rows);
    HBRUSH b = CreatePatternBrush(bm);
    DeleteObject(bm);
    return b;
  }();
  return brush;
}

}  // namespace

extern "C" {

int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  HBRUSH b = brushOf(hbr);
  if (!lprc || !b) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  HGDIOBJ old = SelectObject(hDC, b);
  if (!old) return 0;
  BOOL ok = fill(hDC, lprc->left, lprc->top, lprc->right, lprc->bottom, PATCOPY);
  SelectObject(hDC, old);
  return ok;
}

int FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  HBRUSH b = brushOf(hbr);
  if (!lprc || !b) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const RECT& r = *lprc;
  if (r.right <= r.left || r.bottom <= r.top) return TRUE;
  HGDIOBJ old = SelectObject(hDC, b);
  if (!old) return 0;
  fill(hDC, r.left, r.top, r.right, r.top + 1, PATCOPY);
  fill(hDC, r.left, r.bottom - 1, r.right, r.bottom, PATCOPY);
  fill(hDC, r.left, r.top + 1, r.left + 1, r.bottom - 1, PATCOPY);
  fill(hDC, r.right - 1, r.top + 1, r.right, r.bottom - 1, PATCOPY);
  SelectObject(hDC, old);
  return TRUE;
}

BOOL InvertRect(HDC hDC, const RECT* lprc) {
  if (!lprc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return fill(hDC, lprc->left, lprc->top, lprc->right, lprc->bottom, DSTINVERT);
}

BOOL DrawFocusRect(HDC hDC, const RECT* lprc) {
  if (!lprc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const RECT& r = *lprc;
  if (r.right <= r.left || r.bottom <= r.top) return TRUE;
  // Every other pixel of the outline is inverted, starting at the corner:
  // the checker's 1 bits take the white background colour (inverting), its
  // 0 bits the black text colour (leaving the pixel).
  HGDIOBJ old = SelectObject(hDC, checkerBrush());
  if (!old) return FALSE;
  COLORREF text = SetTextColor(hDC, RGB(0, 0, 0));
  COLORREF back = SetBkColor(hDC, RGB(255, 255, 255));
  POINTL org{};
  SetBrushOrgEx(hDC, r.left, r.top, &org);
  fill(hDC, r.left, r.top, r.right, r.top + 1, PATINVERT);
  if (r.bottom - r.top > 1) fill(hDC, r.left, r.bottom - 1, r.right, r.bottom, PATINVERT);
  fill(hDC, r.left, r.top + 1, r.left + 1, r.bottom - 1, PATINVERT);
  if (r.right - r.left > 1) fill(hDC, r.right - 1, r.top + 1, r.right, r.bottom - 1, PATINVERT);
  SetBrushOrgEx(hDC, org.x, org.y, nullptr);
  SetTextColor(hDC, text);
  SetBkColor(hDC, back);
  SelectObject(hDC, old);
  return TRUE;
}

}  // extern "C"
