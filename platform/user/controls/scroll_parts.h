// The parts of a scroll bar (arrows, track, thumb), shared by the
// "ScrollBar" control and the scroll bars windows get from WS_VSCROLL and
// WS_HSCROLL, which the list box and the combo box's list draw in their frame.
#pragma once

#include "platform/user/controls/scrollbar.h"

namespace user {

inline constexpr LRESULT HTHSCROLL = 6;
inline constexpr LRESULT HTVSCROLL = 7;

struct ScrollParts {
  RECT arrow1;  // up or left
  RECT arrow2;  // down or right
  RECT track;
  RECT thumb;  // empty when there is nothing to scroll
};

ScrollParts PartsOf(const RECT& bar, bool vertical, const SCROLLINFO& info);
// SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN, SB_THUMBTRACK (on the thumb) or -1.
int PartAt(const RECT& bar, bool vertical, const SCROLLINFO& info, POINT p);
// The position the thumb stands for when dragged to p.
int PositionAt(const RECT& bar, bool vertical, const SCROLLINFO& info, POINT p, POINT grab,
               int grabPos);
void PaintScrollBar(HDC dc, const RECT& bar, bool vertical, const SCROLLINFO& info, bool enabled);

// A window's own bars: where they lie (window coordinates), painting them
// into its frame, hit-testing and a click on them (WM_VSCROLL / WM_HSCROLL
// with the part's code, then SB_ENDSCROLL, to the window itself).
bool WindowBarRect(HWND hwnd, int bar, RECT* r);
void PaintWindowScrollBars(HWND hwnd);
LRESULT HitTestWindowScrollBars(HWND hwnd, POINT screen);
void ClickWindowScrollBar(HWND hwnd, LRESULT hit, POINT screen);

}  // namespace user
