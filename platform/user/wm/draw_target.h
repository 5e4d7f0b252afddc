// What screen drawing needs from the window manager: where a window's pixels
// live. Each top-level window owns a 32-bpp top-down engine surface of its
// full size; a child draws into its top-level window's surface at its offset,
// clipped to its own rectangle and to each parent's client area.
#pragma once

#include "platform/eng/ddi.h"
#include "platform/user/wm/user_types.h"

struct WindowDrawTarget {
  SURFOBJ* surface;  // the top-level window's surface (BMF_32BPP, top-down)
  POINTL origin;     // surface position of the window's (or client area's) (0, 0)
  RECTL clip;        // surface pixels the window may touch, exclusive right/bottom;
                     // empty (left >= right) when the window is clipped away
};

// false with ERROR_INVALID_WINDOW_HANDLE for a handle that is not a window.
// clientOnly: origin and clip of the client area; otherwise of the whole
// window. The result stays valid until the window or one of its ancestors is
// moved, resized or destroyed: take it again for each DC.
bool GetWindowDrawTarget(HWND hwnd, bool clientOnly, WindowDrawTarget* target);

// A DC was made on the top-level surface for the rectangle (surface
// coordinates): its pixels may change. A presenter collects these.
void NoteDrawn(HWND hwnd, const RECTL& rect);
// The surface of a top-level window and the rectangle drawn on since the
// last call (then cleared); false when the window has no surface yet.
bool TakeDrawn(HWND top, SURFOBJ** surface, RECT* drawn);
