// Helpers of the engine tests: locked engine bitmaps that clean up after
// themselves, and a small deterministic random source.
#pragma once

#include <cstdint>

#include "platform/eng/ddi.h"
#include "platform/eng/pixels.h"

namespace engtest {

struct Bitmap {
  HSURF h = nullptr;
  SURFOBJ* so = nullptr;
  Bitmap(LONG cx, LONG cy, ULONG format, FLONG fl = BMF_TOPDOWN) {
    h = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{cx, cy}, 0, format, fl, nullptr));
    so = EngLockSurface(h);
  }
  ~Bitmap() {
    EngUnlockSurface(so);
    EngDeleteSurface(h);
  }
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;
  ULONG at(LONG x, LONG y) const { return eng::GetPixel(so, x, y); }
  void set(LONG x, LONG y, ULONG v) { eng::PutPixel(so, x, y, v); }
};

struct Random {
  std::uint64_t s;
  explicit Random(std::uint64_t seed) : s(seed) {}
  ULONG next() {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return ULONG(s >> 32);
  }
};

inline ULONG depthMask(ULONG format) {
  ULONG bpp = eng::BitsPerPixel(format);
  return bpp == 32 ? 0xFFFFFFFF : (1u << bpp) - 1;
}

}  // namespace engtest
