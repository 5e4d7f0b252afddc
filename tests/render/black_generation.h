// A colour transform stand-in for drawing tests: full black generation, so
// grey goes to K alone and pure colours to their complements without K.
#pragma once

#include <algorithm>

#include "colour/colour.h"
#include "render/pdev.h"

inline BOOL BlackGenerationColors(HCOLORXFORM, const COLOR* in, ULONG n, COLORTYPE, COLOR* out,
                                  COLORTYPE) {
  for (ULONG i = 0; i < n; ++i) {
    const int c = 255 - in[i].rgb.red / 257, m = 255 - in[i].rgb.green / 257,
              y = 255 - in[i].rgb.blue / 257;
    const int k = std::min({c, m, y});
    out[i].cmyk = CMYKCOLOR{WORD(c - k), WORD(m - k), WORD(y - k), WORD(k)};
  }
  return TRUE;
}

// Installs the stand-in as the PDEV's graphics transform.
inline void UseBlackGeneration(PDEV* pdev) {
  static int handle;
  pdev->colour.TranslateColors = BlackGenerationColors;
  pdev->colour.hXformGraphics = reinterpret_cast<HCOLORXFORM>(&handle);
}
