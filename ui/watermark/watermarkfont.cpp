/*
 * Looks up an installed font family by name: takeFirst copies the first style enumerated into a
 * local LOGFONTW, which reaches the caller only when its face name was filled.
 */
#include "ui/watermark/watermarkfont.h"

#include <cstring>

#include "platform/user/draw/draw.h"

namespace {

int takeFirst(const LOGFONTW* lf, const TEXTMETRICW*, DWORD, LONG_PTR data) {
  auto* out = reinterpret_cast<LOGFONTW*>(data);
  *out = *lf;
  return 0;  // the first is enough
}

}  // namespace

bool FindFontFamily(HWND window, const WCHAR* face, LOGFONTW* out) {
  std::memset(out, 0, sizeof *out);
  // A null face would enumerate one font of every family.
  if (!face || !face[0]) return false;
  HDC dc = GetDC(window);
  LOGFONTW found{};
  found.lfFaceName[0] = 0;
  EnumFontFamiliesW(dc, face, takeFirst, reinterpret_cast<LONG_PTR>(&found));
  ReleaseDC(window, dc);
  if (!found.lfFaceName[0]) return false;
  *out = found;
  return true;
}
