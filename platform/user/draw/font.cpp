// The dialog font and the dialog base units measured in it.
#include <algorithm>

#include "platform/user/draw/draw.h"

namespace draw {

LOGFONTW DialogLogFont() {
  HGDIOBJ h = GetStockObject(DEFAULT_GUI_FONT);
  LOGFONTW lf{};
  GetObjectW(h, sizeof lf, &lf);
  return lf;
}

HFONT DialogFont() {
  return GetStockObject(DEFAULT_GUI_FONT);
}

SIZE DialogBaseUnits(HFONT font) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font ? font : DialogFont());
  static const char16_t letters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE ext{};
  GetTextExtentPoint32W(dc, letters, 52, &ext);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  if (old) SelectObject(dc, old);
  DeleteDC(dc);
  return SIZE{(ext.cx / 26 + 1) / 2, tm.tmHeight};
}

}  // namespace draw
