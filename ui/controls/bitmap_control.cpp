/*
 * Draws a picture with optional caption, button face and frame, and turns mouse and space key
 * input into click messages to the parent. A state block attached at WM_NCCREATE and freed at
 * WM_NCDESTROY holds the picture, the flags and a cached layout, and the window procedure locks it
 * while it handles a message. Creation, resizing, a new text and a new bitmap recompute the
 * layout; painting and mouse hit tests only read it. Painting composes everything in a memory
 * bitmap over what the parent has already drawn, then copies the result to the window in one step.
 */
#include "ui/controls/bitmap_control.h"

#include <algorithm>

#include "platform/user/draw/draw.h"
#include "platform/user/wm/paint.h"
#include "platform/user/wm/window.h"
#include "ui/controls/control_state.h"
#include "ui/controls/picture.h"

namespace {

// The rectangles and the caption position are in client coordinates, source and copied in bitmap
// pixels. computeLayout starts from a zeroed Layout, so a part whose style bit is off stays empty.
struct Layout {
  RECT picture;      // where the picture goes
  POINT source;      // offset into the bitmap
  SIZE copied;       // part of the bitmap copied
  RECT face;         // 3D button face
  RECT frame;        // one-pixel frame
  RECT captionClip;  // caption, clipped to the inner area
  POINT caption;     // caption position
  RECT focus;
};

// The block comes zero-filled and no constructor runs on it, so zero has to be a valid start for
// each field: no picture, unchecked, enabled, not pressed.
struct BitmapState {
  controls::ControlPicture picture;
  DWORD style;
  BOOL checked;
  BOOL disabled;
  BOOL focused;
  BOOL inside;
  BOOL down;
  Layout layout;
  HMODULE module;
  UINT_PTR resource;  // resource ID, or the bitmap handle with module 0
  MemBmpColorAdjust adjust;
};

// Both raster operations treat a white mask pixel as "keep the destination"; they differ in what a
// black one does.
constexpr DWORD kEmbossRop = 0x00B8074A;  // pattern where the mask is black
constexpr DWORD kInvertRop = 0x00990066;  // destination XNOR mask

// Space taken on each side of the picture: 2 pixels for the bevel, 1 for the frame, so 3 with
// both.
int border(DWORD style) {
  return (style & MBS_FACE ? 2 : 0) + (style & MBS_FRAME ? 1 : 0);
}

// Measuring in computeLayout and drawing in paint both take the font from here, which keeps the
// caption's clip rectangle in step with its text. A parent that answers WM_GETFONT with 0 gets the
// dialog font.
HFONT parentFont(HWND hwnd) {
  HWND parent = GetParent(hwnd);
  HFONT f = parent ? reinterpret_cast<HFONT>(SendMessageW(parent, WM_GETFONT, 0, 0)) : nullptr;
  return f ? f : draw::DialogFont();
}

// Places one axis: picture [lo, hi) of size n in [start, end) with border b,
// caption of size t placed by mode (0 none); returns caption start.
struct Axis {
  LONG lo, hi, captionAt;
};
// With start 0, end 100, b 3, a picture of 20 at the start and a caption of 12 at the start, the
// caption goes to 3 and the picture moves from 3..23 to 16..36.
Axis placeAxis(LONG start, LONG end, int b, int mode, LONG n, int captionMode, LONG t) {
  // mode: 0 stretched, 1 start, 2 centred, 3 end; captionMode likewise (0 none).
  LONG innerLo = start + b, innerHi = end - b;
  Axis a{};
  switch (mode) {
    case 0:
      a.lo = innerLo, a.hi = innerHi;
      break;
    case 1:
      a.lo = innerLo, a.hi = innerLo + n;
      break;
    case 2:
      // A picture larger than the range gives a negative start here, which computeLayout later
      // turns into an offset into the bitmap.
      a.lo = start + (end - start - n) / 2, a.hi = a.lo + n;
      break;
    default:
      a.hi = innerHi, a.lo = innerHi - n;
      break;
  }
  // A caption on the picture's own edge pushes the picture inwards by the caption size plus one
  // pixel. A stretched picture gives up that strip instead, and in the other combinations the
  // picture keeps its place.
  switch (captionMode) {
    case 1:
      a.captionAt = innerLo;
      if (mode == 1) a.lo += t + 1, a.hi += t + 1;
      if (mode == 0) a.lo += t + 1;
      break;
    case 3:
      a.captionAt = innerHi - t;
      if (mode == 3) a.lo -= t + 1, a.hi -= t + 1;
      if (mode == 0) a.hi -= t + 1;
      break;
    default:
      a.captionAt = start + (end - start - t) / 2;
      break;
  }
  return a;
}

void computeLayout(HWND hwnd, BitmapState* s) {
  RECT c{};
  GetClientRect(hwnd, &c);
  DWORD st = s->style;
  int b = border(st);
  // Without an image the picture counts as 2 x 2 pixels, so the face and frame still have
  // something to surround.
  LONG pw = s->picture.image ? s->picture.width : 2;
  LONG ph = s->picture.image ? s->picture.height : 2;
  int capV = (st >> 4) & 3, capH = (st >> 6) & 3;
  // One caption bit on either axis is enough to show the text; the axis left at 0 is then centred.
  bool caption = (st & 0xF0) != 0;
  SIZE text{};
  WCHAR buf[64] = {};
  int len = caption ? GetWindowTextW(hwnd, buf, 64) : 0;
  if (len > 0) {
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, parentFont(hwnd));
    GetTextExtentPoint32W(dc, buf, len, &text);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
  } else {
    caption = false;
  }
  // Centred (2) is passed as 0 because placeAxis handles both in its default branch: the caption
  // is centred and the picture does not make room for it.
  Axis v = placeAxis(c.top, c.bottom, b, int(st & 3), ph, caption ? (capV == 2 ? 0 : capV) : 0,
                     caption ? text.cy : 0);
  Axis h = placeAxis(c.left, c.right, b, int((st >> 2) & 3), pw,
                     caption ? (capH == 2 ? 0 : capH) : 0, caption ? text.cx : 0);
  Layout& l = s->layout;
  l = Layout{};
  RECT pic{h.lo, v.lo, h.hi, v.hi};
  RECT inner{c.left + b, c.top + b, c.right - b, c.bottom - b};
  l.source = {0, 0};
  l.copied = {pw, ph};
  // A placed picture that does not fit is cut: the source moves and shrinks with it.
  bool placedX = ((st >> 2) & 3) != 0, placedY = (st & 3) != 0;
  // A 60 pixel picture centred in 50 pixels with border 2 starts at -5 and ends at 55. The cut
  // makes it 2..48, with source.x 7 and copied.cx 46.
  if (placedX) {
    if (pic.left < inner.left) l.source.x += inner.left - pic.left, pic.left = inner.left;
    if (pic.right > inner.right) pic.right = inner.right;
    l.copied.cx = std::max<LONG>(0, pic.right - pic.left);
  } else {
    // A stretched axis keeps source 0 and the full bitmap size, since paint scales the whole
    // picture into the space that is left.
    pic.left = std::max(pic.left, inner.left);
    pic.right = std::min(pic.right, inner.right);
  }
  if (placedY) {
    if (pic.top < inner.top) l.source.y += inner.top - pic.top, pic.top = inner.top;
    if (pic.bottom > inner.bottom) pic.bottom = inner.bottom;
    l.copied.cy = std::max<LONG>(0, pic.bottom - pic.top);
  } else {
    pic.top = std::max(pic.top, inner.top);
    pic.bottom = std::min(pic.bottom, inner.bottom);
  }
  l.picture = pic;
  // Face and frame are built outwards from the clipped picture, not from the client area, so they
  // hug a small picture. They still fit because the inner area was reduced by the same border.
  if (st & MBS_FACE) l.face = {pic.left - 2, pic.top - 2, pic.right + 2, pic.bottom + 2};
  if (st & MBS_FRAME) l.frame = {pic.left - b, pic.top - b, pic.right + b, pic.bottom + b};
  if (st & MBS_FOCUSRECT) {
    if (st & MBS_FACE)
      l.focus = {l.face.left + 4, l.face.top + 4, l.face.right - 4, l.face.bottom - 4};
    else
      l.focus = {pic.left + 1, pic.top + 1, pic.right - 1, pic.bottom - 1};
  }
  if (caption) {
    l.caption = {h.captionAt, v.captionAt};
    RECT cap{h.captionAt, v.captionAt, h.captionAt + text.cx, v.captionAt + text.cy};
    // paint draws the caption only when this rectangle has a positive width, so a caption pushed
    // wholly out of the inner area sideways is skipped.
    l.captionClip = {std::max(cap.left, inner.left), std::max(cap.top, inner.top),
                     std::min(cap.right, inner.right), std::min(cap.bottom, inner.bottom)};
  }
}

// Repaints at once: through the parent, so that its background shows
// through transparent parts, or the control alone when it has a face.
void repaint(HWND hwnd, const BitmapState* s) {
  HWND parent = GetParent(hwnd);
  if ((s->style & MBS_FACE) || !parent) {
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateWindow(hwnd);
    return;
  }
  RECT r{};
  GetClientRect(hwnd, &r);
  // The RECT is converted as two points, its top left and bottom right corners.
  MapWindowPoints(hwnd, parent, reinterpret_cast<POINT*>(&r), 2);
  InvalidateRect(parent, &r, TRUE);
  UpdateWindow(parent);
}

// LineTo leaves out the end pixel, which is why callers add 1 where the corner itself must be
// drawn.
void line(HDC dc, HPEN pen, LONG x1, LONG y1, LONG x2, LONG y2) {
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  SelectObject(dc, old);
}

void drawFace(HDC dc, const BitmapState* s, bool sunken) {
  const RECT& f = s->layout.face;
  if (s->checked) {
    // 8 x 8 checker of the face colour on the highlight colour.
    WORD rows[8];
    // Rows are WORDs because CreateBitmap expects each scan line to be padded to 16 bits; only the
    // low byte holds the eight pixels.
    for (int i = 0; i < 8; ++i) rows[i] = i % 2 ? 0x55 : 0xAA;
    HBITMAP bits = CreateBitmap(8, 8, 1, 1, rows);
    HBRUSH checker = CreatePatternBrush(bits);
    // A monochrome pattern brush takes its colours from the DC when it is used: 0 bits get the
    // text colour, 1 bits the background colour. Both must therefore be set before FillRect.
    COLORREF oldText = SetTextColor(dc, GetSysColor(COLOR_BTNFACE));
    COLORREF oldBk = SetBkColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    FillRect(dc, &f, checker);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBk);
    DeleteObject(checker);
    DeleteObject(bits);
  } else {
    FillRect(dc, &f, GetSysColorBrush(COLOR_BTNFACE));
  }
  HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWFRAME));
  // RECT edges on the right and bottom are exclusive, so the last pixels inside lie one before
  // them.
  LONG l = f.left, t = f.top, r = f.right - 1, b = f.bottom - 1;
  if (s->style & MBS_FRAME) {
    // Flat: one shadow line inside the frame, on the sunken sides only when pressed.
    HPEN top = sunken ? shadow : light;
    line(dc, top, l, b, l, t);
    line(dc, top, l, t, r + 1, t);
    line(dc, sunken ? light : shadow, r, t, r, b);
    line(dc, sunken ? light : shadow, l, b, r + 1, b);
  } else if (sunken) {
    // Without a frame the bevel is two pixels deep, an outer ring and an inner ring, which fills
    // the 2 pixels that border() reserves.
    line(dc, dark, l, b, l, t), line(dc, dark, l, t, r + 1, t);
    line(dc, shadow, l + 1, b - 1, l + 1, t + 1), line(dc, shadow, l + 1, t + 1, r, t + 1);
    line(dc, light, r, t, r, b + 1), line(dc, light, l, b, r, b);
  } else {
    line(dc, light, l, b - 1, l, t), line(dc, light, l, t, r, t);
    line(dc, dark, r, t, r, b + 1), line(dc, dark, l, b, r, b);
    line(dc, shadow, r - 1, t + 1, r - 1, b), line(dc, shadow, l + 1, b - 1, r - 1, b - 1);
  }
  DeleteObject(light);
  DeleteObject(shadow);
  DeleteObject(dark);
}

void paint(HWND hwnd, BitmapState* s, HDC target) {
  // Style bits are read afresh for drawing, but positions come from the cached layout. A style
  // change that moves parts shows only after a message that runs computeLayout.
  s->style = DWORD(GetWindowLongW(hwnd, GWL_STYLE));
  RECT c{};
  GetClientRect(hwnd, &c);
  int w = c.right, h = c.bottom;
  if (w <= 0 || h <= 0) return;
  HDC mem = CreateCompatibleDC(target);
  HBITMAP bm = CreateCompatibleBitmap(target, w, h);
  HGDIOBJ oldBm = SelectObject(mem, bm);
  BitBlt(mem, 0, 0, w, h, target, 0, 0, SRCCOPY);  // what the parent drew
  HPALETTE oldPal = controls::UsePalette(mem, s->picture.palette);

  const Layout& l = s->layout;
  bool button = s->style & MBS_BUTTON;
  // Dragging out of the picture with the button held lifts the face again, and coming back presses
  // it. A checked control stays sunken either way.
  bool pressed = button && s->down && s->inside;
  bool sunken = s->checked || pressed;
  if (s->style & MBS_FACE) drawFace(mem, s, sunken);
  if (s->style & MBS_FRAME) FrameRect(mem, &l.frame, GetSysColorBrush(COLOR_WINDOWFRAME));

  LONG x = l.picture.left, y = l.picture.top;
  LONG pw = l.picture.right - l.picture.left, ph = l.picture.bottom - l.picture.top;
  // The picture moves one pixel right and down with the pressed face; its size stays the same.
  if (button && sunken) ++x, ++y;
  bool stretchedX = ((s->style >> 2) & 3) == 0, stretchedY = (s->style & 3) == 0;
  LONG sw = stretchedX ? s->picture.width : l.copied.cx;
  LONG sh = stretchedY ? s->picture.height : l.copied.cy;
  if (s->picture.image) {
    if (s->disabled) {
      // Disabled look: the shape in highlight colour one pixel right and down, then in grey at its
      // own place. The grey pass has to come second so that it covers the overlap and leaves just
      // a light edge.
      HGDIOBJ oldBr = SelectObject(mem, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
      controls::BlitMask(mem, s->picture, x + 1, y + 1, pw, ph, l.source.x, l.source.y, sw, sh,
                         kEmbossRop);
      SelectObject(mem, GetSysColorBrush(COLOR_GRAYTEXT));
      controls::BlitMask(mem, s->picture, x, y, pw, ph, l.source.x, l.source.y, sw, sh, kEmbossRop);
      SelectObject(mem, oldBr);
    } else {
      controls::DrawPicture(mem, s->picture, x, y, pw, ph, l.source.x, l.source.y, sw, sh,
                            s->style & MBS_OPAQUE);
    }
  }
  if ((s->style & MBS_FOCUSRECT) && !s->disabled && s->focused) DrawFocusRect(mem, &l.focus);
  if (l.captionClip.right > l.captionClip.left) {
    WCHAR buf[64] = {};
    int len = GetWindowTextW(hwnd, buf, 64);
    HGDIOBJ oldFont = SelectObject(mem, parentFont(hwnd));
    SetBkMode(mem, TRANSPARENT);
    SetTextColor(mem, GetSysColor(s->disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    ExtTextOutW(mem, l.caption.x, l.caption.y, ETO_CLIPPED, &l.captionClip, buf, UINT(len),
                nullptr);
    SelectObject(mem, oldFont);
  }
  // Checked: the picture's own pixels inverted, the transparent ones kept.
  if ((s->style & MBS_INVERTCHECKED) && s->checked && s->picture.image)
    controls::BlitMask(mem, s->picture, x, y, pw, ph, l.source.x, l.source.y, sw, sh, kInvertRop);

  // The window DC needs the picture's palette too, or the final copy would map the colours to
  // another one.
  HPALETTE oldTargetPal = controls::UsePalette(target, s->picture.palette);
  BitBlt(target, 0, 0, w, h, mem, 0, 0, SRCCOPY);
  if (oldTargetPal) SelectPalette(target, oldTargetPal, FALSE);
  if (oldPal) SelectPalette(mem, oldPal, FALSE);
  // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
  SelectObject(mem, oldBm);
  DeleteObject(bm);
  DeleteDC(mem);
}

void notifyClick(HWND hwnd) {
  HWND parent = GetParent(hwnd);
  // SendMessageW returns only after the parent has handled the click, so the parent may change
  // this control's state before the caller goes on.
  if (parent) SendMessageW(parent, WM_COMMAND, WPARAM(GetDlgCtrlID(hwnd)), MBN_CLICKED);
}

void setBitmap(HWND hwnd, BitmapState* s, HMODULE module, LPARAM id) {
  controls::FreePicture(&s->picture);
  s->module = module;
  s->resource = UINT_PTR(id);
  // With a module, id is a resource ID and the colour adjustment applies if the style asks for it;
  // without one, id is a bitmap handle used as it is. With both 0 nothing is loaded after the old
  // picture is freed.
  if (module)
    controls::LoadResourcePicture(module, WORD(id),
                                  s->style & MBS_COLORADJUST ? &s->adjust : nullptr, &s->picture);
  else if (id)
    controls::HandlePicture(reinterpret_cast<HBITMAP>(id), &s->picture);
  computeLayout(hwnd, s);
}

// Gates focus, mouse and space key handling, so a disabled button falls through to DefWindowProcW.
bool isButton(const BitmapState* s) {
  return (s->style & MBS_BUTTON) && !s->disabled;
}

}  // namespace

LRESULT MemBmpWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    // Returning FALSE from WM_NCCREATE makes the window creation fail, so no window goes on
    // without its state.
    if (!controls::AttachState(hwnd, sizeof(BitmapState))) return FALSE;
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  if (msg == WM_NCDESTROY) {
    {
      // The inner scope ends the lock before DetachState frees the block.
      controls::LockedState<BitmapState> s(hwnd);
      if (s) controls::FreePicture(&s->picture);
    }
    controls::DetachState(hwnd);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  // Handlers below send messages that can come back to this window. Locks on a global block are
  // counted, so the inner call's unlock leaves the outer pointer valid.
  controls::LockedState<BitmapState> s(hwnd);
  // Some messages, such as WM_GETMINMAXINFO, can arrive before WM_NCCREATE, when there is no state
  // yet.
  if (!s) return DefWindowProcW(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_CREATE:
      s->style = DWORD(GetWindowLongW(hwnd, GWL_STYLE));
      computeLayout(hwnd, s.get());
      return 0;
    case WM_SIZE:
    case WM_SETTEXT: {
      // The default handling must come first: it stores the new text, which computeLayout then
      // reads back and measures.
      LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
      computeLayout(hwnd, s.get());
      return r;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      paint(hwnd, s.get(), dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      // Reports the background as erased, which leaves the parent's pixels in place for paint to
      // copy.
      return 1;
    case WM_QUERYNEWPALETTE: {
      UINT changed = controls::RealizePictureInWindow(hwnd, s->picture);
      if (changed) repaint(hwnd, s.get());
      return LRESULT(changed);
    }
    case MBM_SETBITMAP:
      setBitmap(hwnd, s.get(), reinterpret_cast<HMODULE>(wParam), lParam);
      repaint(hwnd, s.get());
      return 0;
    case MBM_GETBITMAP:
      return LRESULT(s->resource & 0xFFFF);
    case MBM_SETCHECK:
      s->checked = BOOL(wParam);
      // With lParam 0 the caller can change several settings and have them shown by one later
      // repaint.
      if (lParam) repaint(hwnd, s.get());
      return 0;
    case MBM_GETCHECK:
      return s->checked;
    case MBM_QUERYCTL:
      return 1;
    case MBM_SETDISABLED:
      s->disabled = BOOL(wParam);
      if (lParam) repaint(hwnd, s.get());
      return 0;
    case MBM_SETCOLORADJUST:
      // The record is copied, so the caller's need not stay alive. setBitmap passes the copy on
      // when it next loads a resource picture.
      if (lParam) s->adjust = *reinterpret_cast<const MemBmpColorAdjust*>(lParam);
      repaint(hwnd, s.get());
      return 0;
    case WM_GETDLGCODE:
      return 0;
    case WM_SETFOCUS:
      if (!isButton(s.get())) break;
      s->focused = TRUE;
      repaint(hwnd, s.get());
      return 0;
    case WM_KILLFOCUS:
      // Tests the style alone, not isButton, so that a button disabled while it has the focus
      // still drops its focus and pressed flags.
      if (!(s->style & MBS_BUTTON)) break;
      s->focused = FALSE;
      s->down = s->inside = FALSE;
      if (s->style & MBS_FOCUSRECT) repaint(hwnd, s.get());
      return 0;
    case WM_LBUTTONDOWN: {
      if (!isButton(s.get())) break;
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      const RECT& r = s->layout.picture;
      // Only the picture is the hot area; a press on the caption or the bevel is swallowed without
      // effect.
      if (p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom) return 0;
      // The flags are set before SetFocus because its WM_SETFOCUS handler repaints and must
      // already see the pressed state. If the focus is here already, no such message comes and the
      // repaint is made directly.
      s->down = s->inside = TRUE;
      if (GetFocus() != hwnd)
        SetFocus(hwnd);
      else
        repaint(hwnd, s.get());
      // Capture brings in the moves and the release even when the pointer has left the window.
      SetCapture(hwnd);
      return 0;
    }
    case WM_MOUSEMOVE: {
      if (!isButton(s.get()) || !s->down) break;
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      const RECT& r = s->layout.picture;
      BOOL in = p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
      // Repaints only when the pointer crosses the picture's edge, not on every move.
      if (in != s->inside) {
        s->inside = in;
        repaint(hwnd, s.get());
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      if (!isButton(s.get())) break;
      // The result is taken before the flags are cleared. A release outside the picture, or
      // without a press that began on it, is no click.
      bool click = s->down && s->inside;
      if (GetCapture() == hwnd) ReleaseCapture();
      s->down = s->inside = FALSE;
      // The parent is told before the repaint, so a check state it sets in response is shown at
      // once.
      if (click) notifyClick(hwnd);
      repaint(hwnd, s.get());
      return 0;
    }
    case WM_KEYUP:
      if (!isButton(s.get()) || wParam != VK_SPACE) break;
      notifyClick(hwnd);
      repaint(hwnd, s.get());
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void SetMemBmpImage(HWND hwnd, HMODULE module, UINT bitmapId) {
  SendMessageW(hwnd, MBM_SETBITMAP, reinterpret_cast<WPARAM>(module), LPARAM(bitmapId));
}

void SetMemBmpCheck(HWND hwnd, BOOL state, BOOL repaint) {
  SendMessageW(hwnd, MBM_SETCHECK, WPARAM(state), LPARAM(repaint));
}

void SetMemBmpColorAdjust(HWND hwnd, const MemBmpColorAdjust* adjust) {
  // The record goes by address; SendMessageW returns after the control has copied it, so a local
  // variable will do.
  if (adjust)
    SendMessageW(hwnd, MBM_SETCOLORADJUST, 0, reinterpret_cast<LPARAM>(adjust));
  else
    SendMessageW(hwnd, WM_QUERYNEWPALETTE, 0, 0);
}
