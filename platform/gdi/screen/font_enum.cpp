// EnumFontFamiliesW over the engine's three font families.
#include <algorithm>
#include <string>

#include "platform/gdi/screen.h"
#include "platform/win/wstr.h"

namespace {

struct Family {
  const char16_t* name;
  BYTE pitchAndFamily;  // as CreateFontIndirectW picks the face from it
};

constexpr Family kFamilies[] = {
    {u"DejaVu Sans", 0x22},       // variable pitch, swiss
    {u"DejaVu Serif", 0x12},      // variable pitch, roman
    {u"DejaVu Sans Mono", 0x31},  // fixed pitch, modern
};

// One call for the family in a style; the metrics are those of a 16-pixel font.
int report(HDC hdc, const Family& f, LONG weight, bool italic, FONTENUMPROCW proc,
           LONG_PTR lParam) {
  LOGFONTW lf{};
  lf.lfHeight = -16;
  lf.lfWeight = weight;
  lf.lfItalic = italic ? 1 : 0;
  lf.lfCharSet = ANSI_CHARSET;
  lf.lfPitchAndFamily = f.pitchAndFamily;
  std::u16string name(f.name);
  std::copy(name.begin(), name.end(), lf.lfFaceName);
  TEXTMETRICW tm{};
  HFONT font = CreateFontIndirectW(&lf);
  HDC mem = CreateCompatibleDC(hdc);
  HGDIOBJ old = SelectObject(mem, font);
  GetTextMetricsW(mem, &tm);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(font);
  return proc(&lf, &tm, TRUETYPE_FONTTYPE, lParam);
}

}  // namespace

extern "C" {

int EnumFontFamiliesW(HDC hdc, LPCWSTR lpLogfont, FONTENUMPROCW lpProc, LONG_PTR lParam) {
  if (!lpProc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int last = 0;
  for (const Family& f : kFamilies) {
    if (!lpLogfont) {
      last = report(hdc, f, 400, false, lpProc, lParam);
      if (!last) return 0;
      continue;
    }
    if (!wstr::EqualI(wstr::View(lpLogfont), f.name)) continue;
    const struct {
      LONG weight;
      bool italic;
    } styles[] = {{400, false}, {700, false}, {400, true}, {700, true}};
    for (auto st : styles) {
      last = report(hdc, f, st.weight, st.italic, lpProc, lParam);
      if (!last) return 0;
    }
  }
  return last;
}

}  // extern "C"
