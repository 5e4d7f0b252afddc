// Logical palettes (engine palettes of indexed colours), their selection and
// realisation, and the system palette of the screen's 256-colour mode: 20
// static colours at both ends and 236 entries that realised palettes fill.
#include "platform/gdi/screen/palette.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/eng/objects.h"
#include "platform/eng/xlate.h"
#include "platform/gdi/screen/entry.h"

namespace gdi::screen {
namespace {

constexpr UINT kMaxEntries = 1024;

constexpr std::array<COLORREF, 20> kStatic = {
    RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),
    RGB(0, 0, 128),     RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192),
    RGB(192, 220, 192), RGB(166, 202, 240), RGB(255, 251, 240), RGB(160, 160, 164),
    RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0),     RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255)};

struct SystemPalette {
  std::array<COLORREF, 256> color{};
  std::array<bool, 256> used{};
  int bpp = 32;
  SystemPalette() { reset(); }
  void reset() {
    color.fill(0);
    used.fill(false);
    for (int i = 0; i < 10; ++i) {
      color[size_t(i)] = kStatic[size_t(i)];
      color[size_t(246 + i)] = kStatic[size_t(10 + i)];
      used[size_t(i)] = used[size_t(246 + i)] = true;
    }
  }
};

std::mutex& sysLock() {
  static auto* m = new std::mutex;
  return *m;
}
SystemPalette& sys() {
  static auto* p = new SystemPalette;
  return *p;
}

LONG distance(COLORREF a, COLORREF b) {
  LONG dr = LONG(a & 0xFF) - LONG(b & 0xFF);
  LONG dg = LONG((a >> 8) & 0xFF) - LONG((b >> 8) & 0xFF);
  LONG db = LONG((a >> 16) & 0xFF) - LONG((b >> 16) & 0xFF);
  return dr * dr + dg * dg + db * db;
}

}  // namespace

HPALETTE DefaultPalette() {
  static HPALETTE def = [] {
    std::array<ULONG, 20> c;
    std::copy(kStatic.begin(), kStatic.end(), c.begin());
    return EngCreatePalette(PAL_INDEXED, ULONG(c.size()), c.data(), 0, 0, 0);
  }();
  return def;
}

COLORREF PaletteEntryColor(HPALETTE hpal, UINT index) {
  const eng::Palette* p = eng::LookupPalette(hpal ? hpal : DefaultPalette());
  if (!p || p->colors.empty()) return 0;
  return p->colors[index < p->colors.size() ? index : 0] & 0xFFFFFF;
}

COLORREF NearestSystemColor(COLORREF c) {
  std::lock_guard g(sysLock());
  const SystemPalette& s = sys();
  COLORREF best = 0;
  LONG bestD = 0x7FFFFFFF;
  for (size_t i = 0; i < 256; ++i) {
    if (!s.used[i]) continue;
    LONG d = distance(s.color[i], c);
    if (d < bestD) bestD = d, best = s.color[i];
  }
  return best;
}

BOOL DeletePalette(HPALETTE hpal) {
  if (!eng::LookupPalette(hpal)) return FALSE;
  if (hpal == DefaultPalette()) return TRUE;
  return EngDeletePalette(hpal);
}

int PaletteObject(HPALETTE hpal, int c, LPVOID pv) {
  const eng::Palette* p = eng::LookupPalette(hpal);
  if (!p) return 0;
  WORD n = WORD(p->colors.size());
  if (!pv) return int(sizeof(WORD));
  if (c < int(sizeof(WORD))) return 0;
  std::memcpy(pv, &n, sizeof n);
  return int(sizeof(WORD));
}

}  // namespace gdi::screen

namespace gdi {

void SetScreenBitsPerPixel(int bpp) {
  std::lock_guard g(screen::sysLock());
  screen::sys().reset();
  screen::sys().bpp = bpp == 8 ? 8 : 32;
}

int ScreenBitsPerPixel() {
  std::lock_guard g(screen::sysLock());
  return screen::sys().bpp;
}

HPALETTE CreatePaletteOf(const PALETTEENTRY* entries, size_t count) {
  if (!entries || count == 0 || count > screen::kMaxEntries) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::vector<BYTE> bytes(sizeof(LOGPALETTE) + count * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(bytes.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = WORD(count);
  std::memcpy(lp->palPalEntry, entries, count * sizeof(PALETTEENTRY));
  return CreatePalette(lp);
}

HPALETTE CreatePaletteOf(const ULONG* colours, size_t count) {
  if (!colours || count > screen::kMaxEntries) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::vector<PALETTEENTRY> entries;
  for (size_t i = 0; i < count; ++i)
    entries.push_back(
        PALETTEENTRY{BYTE(colours[i]), BYTE(colours[i] >> 8), BYTE(colours[i] >> 16), 0});
  return CreatePaletteOf(entries.data(), entries.size());
}

}  // namespace gdi

using gdi::screen::SurfaceDc;

extern "C" {

HPALETTE CreatePalette(const LOGPALETTE* plpal) {
  if (!plpal || plpal->palVersion != 0x300 || plpal->palNumEntries == 0 ||
      plpal->palNumEntries > gdi::screen::kMaxEntries) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::vector<ULONG> colors;
  for (UINT i = 0; i < plpal->palNumEntries; ++i) {
    const PALETTEENTRY& e = plpal->palPalEntry[i];
    colors.push_back(RGB(e.peRed, e.peGreen, e.peBlue));
  }
  return EngCreatePalette(PAL_INDEXED, ULONG(colors.size()), colors.data(), 0, 0, 0);
}

HPALETTE SelectPalette(HDC hdc, HPALETTE hPal, BOOL bForceBkgd) {
  (void)bForceBkgd;
  SurfaceDc* dc = gdi::screen::Lookup(hdc);
  if (!dc) return nullptr;
  if (!eng::LookupPalette(hPal)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  HPALETTE old = dc->st.palette;
  dc->st.palette = hPal;
  return old;
}

UINT RealizePalette(HDC hdc) {
  SurfaceDc* dc = gdi::screen::Lookup(hdc);
  if (!dc) return GDI_ERROR;
  if (dc->kind != gdi::screen::DcKind::Window || gdi::ScreenBitsPerPixel() != 8) return 0;
  const eng::Palette* p = eng::LookupPalette(dc->st.palette);
  if (!p) return 0;
  std::lock_guard g(gdi::screen::sysLock());
  auto& s = gdi::screen::sys();
  UINT changed = 0;
  for (ULONG c : p->colors) {
    c &= 0xFFFFFF;
    bool present = false;
    for (size_t i = 0; i < 256 && !present; ++i) present = s.used[i] && s.color[i] == c;
    if (present) continue;
    for (size_t i = 10; i < 246; ++i) {
      if (s.used[i]) continue;
      s.used[i] = true;
      s.color[i] = c;
      ++changed;
      break;
    }
  }
  return changed;
}

UINT GetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries, PALETTEENTRY* pPalEntries) {
  const eng::Palette* p = eng::LookupPalette(hpal);
  if (!p) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  UINT n = UINT(p->colors.size());
  if (!pPalEntries) return n;
  if (iStart >= n) return 0;
  UINT count = std::min(cEntries, n - iStart);
  for (UINT i = 0; i < count; ++i) {
    ULONG c = p->colors[iStart + i];
    pPalEntries[i] = PALETTEENTRY{BYTE(c), BYTE(c >> 8), BYTE(c >> 16), 0};
  }
  return count;
}

UINT GetSystemPaletteEntries(HDC hdc, UINT iStart, UINT cEntries, PALETTEENTRY* pPalEntries) {
  if (!gdi::screen::Lookup(hdc)) return 0;
  if (gdi::ScreenBitsPerPixel() != 8) return 0;
  if (!pPalEntries) return 256;
  if (iStart >= 256) return 0;
  std::lock_guard g(gdi::screen::sysLock());
  auto& s = gdi::screen::sys();
  UINT count = std::min<UINT>(cEntries, 256 - iStart);
  for (UINT i = 0; i < count; ++i) {
    COLORREF c = s.color[iStart + i];
    pPalEntries[i] = PALETTEENTRY{BYTE(c), BYTE(c >> 8), BYTE(c >> 16), 0};
  }
  return count;
}

COLORREF GetNearestColor(HDC hdc, COLORREF color) {
  SurfaceDc* dc = gdi::screen::Lookup(hdc);
  if (!dc) return CLR_INVALID;
  return gdi::screen::Resolve(*dc, color);
}

UINT GetNearestPaletteIndex(HPALETTE h, COLORREF color) {
  const eng::Palette* p = eng::LookupPalette(h);
  if (!p) return CLR_INVALID;
  return eng::PaletteIndex(*p, color & 0xFFFFFF);
}

}  // extern "C"
