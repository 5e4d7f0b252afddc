// Interface of the colour-cache DLL VARNCOLC.DLL: the parameter records its
// callers fill and the exports they bind by name.
#pragma once

#include <cstddef>

#include "platform/win/types.h"

// Parameters of one colour transform, 268 bytes.
struct ColorCacheParams {
  DWORD colourAdjust;  // 1: colour matching on
  DWORD thickMedia;    // 1: the set's media code is 7
  DWORD xResolution;
  DWORD yResolution;
  DWORD one;
  DWORD graphics;  // 0: image set, 1: graphics set
  BYTE correction[228];
  DWORD three;
  DWORD option256;
  DWORD zero;
  DWORD option264;
};
static_assert(sizeof(ColorCacheParams) == 268);
static_assert(offsetof(ColorCacheParams, correction) == 24);
static_assert(offsetof(ColorCacheParams, three) == 252);

// Brightness and contrast of a transform, 16 bytes.
struct ColorCacheAdjust {
  LONG brightness;
  LONG contrast;
  DWORD reserved[2];
};
static_assert(sizeof(ColorCacheAdjust) == 16);

// Parameters of the gamma curves, 68 bytes.
struct GammaParams {
  WORD xResolution;
  WORD yResolution;
  BYTE thickMedia;
  BYTE pad[3];
  DWORD one;
  DWORD zero;
  DWORD one2;
  BYTE reserved[48];
};
static_assert(sizeof(GammaParams) == 68);

inline constexpr ULONG GAMMA_BYTES = 1024;  // four 256-byte curves C, M, Y, K
inline constexpr ULONG SENSOR_BYTES = 512;

extern "C" {
using PFN_CreateColorTransformCCMCache = HANDLE (*)(const ColorCacheParams* params,
                                                    const ColorCacheAdjust* adjust, DWORD kind,
                                                    DWORD mode, const char* cacheFile);
// With a null buffer: the size of the serialised transform; otherwise the
// bytes written (0 when *size is too small, and *size then holds the size).
using PFN_CopyColorTransformHToM = DWORD (*)(HANDLE transform, void* buffer, DWORD* size);
using PFN_DeleteColorTransform = BOOL (*)(HANDLE transform);
using PFN_TDX_GetGammaResource2 = BOOL (*)(const GammaParams* params, const BYTE* sensor,
                                           BYTE* curves);
}
