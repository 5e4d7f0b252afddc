// Public interface of the colour-transform and halftoning module VARNCOLK.DLL:
// the serialised colour transform, the dither set and plane descriptor the
// rendering driver passes in, the colour types, and the export signatures the
// driver binds by name.
#pragma once

#include <bit>
#include <cstddef>

#include "colour/dither_types.h"
#include "platform/win/types.h"

static_assert(std::endian::native == std::endian::little,
              "the serialised records are read in place as little-endian");

// ICC colour-space signatures.
inline constexpr DWORD SIG_RGB = 0x52474220;   // 'RGB '
inline constexpr DWORD SIG_CMY = 0x434D5920;   // 'CMY '
inline constexpr DWORD SIG_CMYK = 0x434D594B;  // 'CMYK'
inline constexpr DWORD SIG_XYZ = 0x58595A20;   // 'XYZ '
inline constexpr DWORD SIG_Lab = 0x4C616220;   // 'Lab '

// Colour types of the COLOR values TranslateColors converts.
using COLORTYPE = DWORD;
inline constexpr COLORTYPE COLOR_RGB = 2;
inline constexpr COLORTYPE COLOR_XYZ = 3;
inline constexpr COLORTYPE COLOR_Lab = 5;
inline constexpr COLORTYPE COLOR_CMYK = 7;

struct RGBCOLOR {
  WORD red;
  WORD green;
  WORD blue;
  WORD pad;
};
struct CMYKCOLOR {
  WORD cyan;
  WORD magenta;
  WORD yellow;
  WORD black;
};
union COLOR {
  RGBCOLOR rgb;
  CMYKCOLOR cmyk;
};
static_assert(sizeof(COLOR) == 8);

// One table stage of the serialised transform. The pointer slots hold
// offsets from the start of the transform block (or 0); the module keeps the
// native addresses beside the copy.
struct ColorStage {
  DWORD tableSize;   // bytes of the table, 0 = none
  DWORD stageTable;  // slot: offset of the table
  DWORD precision;   // 1: 8-bit entries and outputs, otherwise 16-bit
  DWORD inputs;      // 3 or 4
  DWORD outputs;     // 3 or 4
  DWORD gridPoints;  // 17 or 33
  DWORD inSpace;     // colour-space signature
  DWORD outSpace;
  DWORD cornerOffset[15];  // entries from a cell's base corner to corner k (k = index + 1)
  DWORD cache;             // slot: offset of the five-entry cache
  DWORD cacheSize;
  DWORD scratch;  // slot: offset of the shared scratch area
};
static_assert(sizeof(ColorStage) == 104);
static_assert(offsetof(ColorStage, cornerOffset) == 32);
static_assert(offsetof(ColorStage, cache) == 92);

inline constexpr ULONG COLOR_ROW_PIXELS = 4800;      // pixels of a work row
inline constexpr ULONG COLOR_ROW_BYTES = 19200;      // one work row
inline constexpr ULONG COLOR_SCRATCH_BYTES = 38400;  // 16-bit intermediate pixels
inline constexpr ULONG COLOR_WORK_BYTES = 76800;     // both rows and the scratch
inline constexpr ULONG COLOR_ENHANCE_CACHE_BYTES = 2144;

// The fixed part of the serialised colour transform; the stage records, the
// stage tables, the caches and the work areas follow it in that order.
struct ColorTransformImage {
  DWORD size;  // total bytes, work areas included
  DWORD cmmOn;
  DWORD blackMode;
  DWORD reserved;
  DWORD curve1On;
  BYTE curve1[256];
  DWORD curve2On;
  BYTE curve2[256];
  DWORD outCurveC;  // slots of the black-generation parameters
  DWORD outCurveM;
  DWORD outCurveY;
  DWORD outCurveK;
  DWORD blackTable;
  DWORD inkTable;
  DWORD blackOptions;
  BYTE enhanceCache[COLOR_ENHANCE_CACHE_BYTES];
  DWORD stageCount;
  DWORD stages;  // slot: offset of the first stage record
  DWORD evaluatorKind;
  DWORD evaluator;  // run-time slot, unused in the image
  DWORD rowBuffer1;
  DWORD rowBuffer2;
  BYTE outCurve[4][256];  // C, M, Y, K
  WORD blackGeneration[256];
  WORD inkLimit[256];
};
static_assert(sizeof(ColorTransformImage) == 4780);
static_assert(offsetof(ColorTransformImage, curve1) == 20);
static_assert(offsetof(ColorTransformImage, curve2On) == 276);
static_assert(offsetof(ColorTransformImage, outCurveC) == 536);
static_assert(offsetof(ColorTransformImage, blackOptions) == 560);
static_assert(offsetof(ColorTransformImage, enhanceCache) == 564);
static_assert(offsetof(ColorTransformImage, stageCount) == 2708);
static_assert(offsetof(ColorTransformImage, rowBuffer2) == 2728);
static_assert(offsetof(ColorTransformImage, outCurve) == 2732);
static_assert(offsetof(ColorTransformImage, blackGeneration) == 3756);
static_assert(offsetof(ColorTransformImage, inkLimit) == 4268);

// blackOptions bits.
inline constexpr DWORD BLACK_UCR = 0x1;
inline constexpr DWORD BLACK_FROM_TABLE = 0x2;
inline constexpr DWORD BLACK_FORCE_PURE = 0x4;         // C=M=Y=255 or K=255
inline constexpr DWORD BLACK_FORCE_PURE_STRICT = 0x8;  // C=M=Y=255 and K=0

// The dither set (ColorDither, DitherPlane) is the rendering driver's record;
// the module reads it as the driver builds it.
// Destination of the stretched exports: four 1-bit planes.
struct CMYKPlaneDesc {
  LONG width;
  LONG lines;  // negative: bottom-up planes
  LONG bytesPerLine;
  LONG planes;        // 4
  LONG bitsPerPixel;  // 1
  BYTE* planeC;
  BYTE* planeM;
  BYTE* planeY;
  BYTE* planeK;
};

// Conversion flags of the exports.
inline constexpr ULONG COLOR_FLAG_BYPASS = 0x01;
inline constexpr ULONG COLOR_FLAG_INVERT = 0x02;
inline constexpr ULONG COLOR_FLAG_DEVICE = 0x04;
inline constexpr ULONG COLOR_FLAG_GRAY = 0x10;

// Results of the halftoning exports: 1 ORed with the planes inked.
inline constexpr ULONG COLOR_DONE = 0x01;
inline constexpr ULONG COLOR_INKED_C = 0x02;
inline constexpr ULONG COLOR_INKED_M = 0x04;
inline constexpr ULONG COLOR_INKED_Y = 0x08;
inline constexpr ULONG COLOR_INKED_K = 0x10;

// Scanline layouts of the RGB scanline exports.
inline constexpr ULONG LAYOUT_RGB24 = 1;   // R, G, B
inline constexpr ULONG LAYOUT_RGBX32 = 2;  // R, G, B, x
inline constexpr ULONG LAYOUT_XRGB32 = 3;  // x, R, G, B

// Output kinds of the same-size halftoning exports.
inline constexpr ULONG HALFTONE_CHUNKY = 1;  // one 4-bit plane
inline constexpr ULONG HALFTONE_PLANES = 4;  // four 1-bit planes

struct ColorTransformObject;
using HCOLORXFORM = ColorTransformObject*;

// Export signatures, for binding by name.
extern "C" {
using PFN_CopyColorTransformMToH = HCOLORXFORM (*)(const void* image);
// As CopyColorTransformMToH, and the image must fit in the cbImage bytes given.
using PFN_CopyColorTransformMToHSized = HCOLORXFORM (*)(const void* image, ULONG cbImage);
using PFN_FreeColorTransform = BOOL (*)(HCOLORXFORM xform);
using PFN_TranslateColors = BOOL (*)(HCOLORXFORM xform, const COLOR* colorsIn, ULONG count,
                                     COLORTYPE typeIn, COLOR* colorsOut, COLORTYPE typeOut);
using PFN_TranslateRGBBitmapBits = BOOL (*)(HCOLORXFORM xform, BYTE* bits, ULONG layout, LONG width,
                                            LONG lines, LONG stride, BYTE* dest);
using PFN_TranslateRGBBitmapBitsSC = BOOL (*)(HCOLORXFORM xform, BYTE* bits, ULONG layout,
                                              LONG width, LONG lines, LONG stride, BYTE* dest,
                                              HANDLE enhanceModule);
using PFN_TranslateRGBBitmapToBinary = ULONG (*)(HCOLORXFORM xform, BYTE* bits, ULONG layout,
                                                 LONG width, LONG lines, LONG stride, BYTE* dest,
                                                 ULONG outputKind, const ColorDither* dither,
                                                 ULONG flags);
using PFN_TranslateRGBBitmapToBinarySC = ULONG (*)(HCOLORXFORM xform, BYTE* bits, ULONG layout,
                                                   LONG width, LONG lines, LONG stride, BYTE* dest,
                                                   ULONG outputKind, const ColorDither* dither,
                                                   ULONG flags, HANDLE enhanceModule);
using PFN_TranslateStretchRGBBitmapToBinary = ULONG (*)(HCOLORXFORM xform, const BYTE* bits,
                                                        const BITMAPINFOHEADER* header,
                                                        const RECTL* src, const RECTL* dst,
                                                        const CMYKPlaneDesc* planes,
                                                        const RECTL* clip,
                                                        const ColorDither* dither, ULONG flags);
using PFN_TranslateStretchRGBBitmapToBinarySC =
    ULONG (*)(HCOLORXFORM xform, const BYTE* bits, const BITMAPINFOHEADER* header, const RECTL* src,
              const RECTL* dst, const CMYKPlaneDesc* planes, const RECTL* clip,
              const ColorDither* dither, ULONG flags, HANDLE enhanceModule);
using PFN_TranslateStretchRGBBitmapToGrayBinary = PFN_TranslateStretchRGBBitmapToBinary;
using PFN_TranslateRGBBitmapToBinaryWithScaling = BOOL (*)(HCOLORXFORM xform, const BYTE* bits,
                                                           ULONG layout, LONG width, LONG lines,
                                                           LONG stride, BYTE* dest, ULONG reserved,
                                                           const ColorDither* dither, ULONG flags,
                                                           ULONG dstWidth, ULONG dstLines);
}
