// Pictures of the system icons: a red disc with a cross, a blue disc with a
// question mark or an "i", a yellow triangle with "!", a framed window.
#include "platform/user/controls/system_icon.h"

#include "platform/user/draw/draw.h"
#include "platform/user/wm/load_resource.h"

namespace user {

WORD SystemIconId(HICON icon) {
  for (LPCWSTR idi : {IDI_APPLICATION, IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK})
    if (LoadIconW(nullptr, idi) == icon) return WORD(ULONG_PTR(idi));
  return 0;
}

void DrawSystemIcon(HDC dc, const RECT& r, WORD idi) {
  WORD hand = WORD(ULONG_PTR(IDI_HAND)), exclamation = WORD(ULONG_PTR(IDI_EXCLAMATION)),
       question = WORD(ULONG_PTR(IDI_QUESTION)), application = WORD(ULONG_PTR(IDI_APPLICATION));
  if (idi == application) {
    RECT w = r;
    FillRect(dc, &w, GetSysColorBrush(COLOR_WINDOW));
    FrameRect(dc, &w, GetSysColorBrush(COLOR_WINDOWFRAME));
    RECT bar{r.left + 1, r.top + 1, r.right - 1, r.top + 7};
    FillRect(dc, &bar, GetSysColorBrush(COLOR_ACTIVECAPTION));
    return;
  }
  COLORREF fill = idi == hand          ? RGB(200, 30, 30)
                  : idi == exclamation ? RGB(240, 190, 20)
                                       : RGB(30, 90, 200);
  HBRUSH brush = CreateSolidBrush(fill);
  HPEN pen = CreatePen(PS_SOLID, 1, idi == exclamation ? RGB(120, 90, 0) : fill);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  if (idi == exclamation) {
    POINTL tri[3] = {
        {(r.left + r.right) / 2, r.top + 1}, {r.right - 1, r.bottom - 2}, {r.left, r.bottom - 2}};
    Polygon(dc, tri, 3);
  } else {
    Ellipse(dc, r.left, r.top, r.right, r.bottom);
  }
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
  LOGFONTW lf = draw::DialogLogFont();
  lf.lfHeight = -((r.bottom - r.top) * 5 / 8);
  lf.lfWeight = 700;
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, idi == exclamation ? RGB(0, 0, 0) : RGB(255, 255, 255));
  LPCWSTR sign = idi == hand          ? u"\u00D7"
                 : idi == question    ? u"?"
                 : idi == exclamation ? u"!"
                                      : u"i";
  RECT t = r;
  if (idi == exclamation) t.top += (r.bottom - r.top) / 8;
  DrawTextW(dc, sign, -1, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, oldFont);
  DeleteObject(font);
}

}  // namespace user
