// The module's exports, visible from the DLL; everything else stays hidden.
#pragma once

#include "colour/transform.h"

// Declares the module's C interface. A caller obtains a transform handle from an image in memory,
// passes it to the colour, bitmap or halftoning calls, and releases it with FreeColorTransform.
// The macro gives each declaration C linkage, so its name is not mangled, and default visibility,
// so it is exported even when the build hides symbols. The exports ending in SC take one more
// argument, a module whose enhancement routine may process the bits before the same conversion
// runs.
#define COLOUR_EXPORT extern "C" __attribute__((visibility("default")))

COLOUR_EXPORT HCOLORXFORM CopyColorTransformMToH(const void* image);
COLOUR_EXPORT HCOLORXFORM CopyColorTransformMToHSized(const void* image, ULONG cbImage);
COLOUR_EXPORT BOOL FreeColorTransform(HCOLORXFORM xform);
COLOUR_EXPORT BOOL DllMain(HANDLE module, ULONG reason, PVOID reserved);

COLOUR_EXPORT BOOL TranslateColors(HCOLORXFORM xform, const COLOR* colorsIn, ULONG count,
                                   COLORTYPE typeIn, COLOR* colorsOut, COLORTYPE typeOut);
// Can receive a null dest: TranslateRGBBitmapBitsSC forwards its own dest untouched when nothing
// was enhanced.
COLOUR_EXPORT BOOL TranslateRGBBitmapBits(HCOLORXFORM xform, BYTE* bits, ULONG layout, LONG width,
                                          LONG lines, LONG stride, BYTE* dest);

COLOUR_EXPORT ULONG TranslateRGBBitmapToBinary(HCOLORXFORM xform, BYTE* bits, ULONG layout,
                                               LONG width, LONG lines, LONG stride, BYTE* dest,
                                               ULONG outputKind, const ColorDither* dither,
                                               ULONG flags);
COLOUR_EXPORT ULONG TranslateRGBBitmapToBinaryCache(HCOLORXFORM xform, BYTE* bits, ULONG layout,
                                                    LONG width, LONG lines, LONG stride, BYTE* dest,
                                                    ULONG outputKind, const ColorDither* dither,
                                                    ULONG flags);
COLOUR_EXPORT ULONG TranslateStretchRGBBitmapToBinary(HCOLORXFORM xform, const BYTE* bits,
                                                      const BITMAPINFOHEADER* header,
                                                      const RECTL* src, const RECTL* dst,
                                                      const CMYKPlaneDesc* planes,
                                                      const RECTL* clip, const ColorDither* dither,
                                                      ULONG flags);
COLOUR_EXPORT ULONG TranslateStretchRGBBitmapToGrayBinary(HCOLORXFORM xform, const BYTE* bits,
                                                          const BITMAPINFOHEADER* header,
                                                          const RECTL* src, const RECTL* dst,
                                                          const CMYKPlaneDesc* planes,
                                                          const RECTL* clip,
                                                          const ColorDither* dither, ULONG flags);
// Takes its target size as two unsigned counts instead of rectangles, and returns BOOL where the
// other exports to binary return ULONG.
COLOUR_EXPORT BOOL TranslateRGBBitmapToBinaryWithScaling(HCOLORXFORM xform, const BYTE* bits,
                                                         ULONG layout, LONG width, LONG lines,
                                                         LONG stride, BYTE* dest, ULONG reserved,
                                                         const ColorDither* dither, ULONG flags,
                                                         ULONG dstWidth, ULONG dstLines);

// A null module means plain conversion. The SC exports work in the scratch header and cache inside
// the transform without locking, so calls that may enhance must not overlap on one handle.
COLOUR_EXPORT BOOL TranslateRGBBitmapBitsSC(HCOLORXFORM xform, BYTE* bits, ULONG layout, LONG width,
                                            LONG lines, LONG stride, BYTE* dest,
                                            HANDLE enhanceModule);
// Arguments are checked in a first pass, and a refusal returns 0 before any enhancement.
// COLOR_FLAG_BYPASS or COLOR_FLAG_DEVICE skips the enhancement but not the halftoning.
COLOUR_EXPORT ULONG TranslateRGBBitmapToBinarySC(HCOLORXFORM xform, BYTE* bits, ULONG layout,
                                                 LONG width, LONG lines, LONG stride, BYTE* dest,
                                                 ULONG outputKind, const ColorDither* dither,
                                                 ULONG flags, HANDLE enhanceModule);
// Forwards its arguments unchanged to TranslateRGBBitmapToBinarySC, so a change in behaviour there
// applies here too.
COLOUR_EXPORT ULONG TranslateRGBBitmapToBinaryCacheSC(HCOLORXFORM xform, BYTE* bits, ULONG layout,
                                                      LONG width, LONG lines, LONG stride,
                                                      BYTE* dest, ULONG outputKind,
                                                      const ColorDither* dither, ULONG flags,
                                                      HANDLE enhanceModule);
// Unlike the scanline variants, this one asks for a copy of its input to be kept, at the cost of a
// second buffer of the image's size, so that repeated draws of one image can skip the enhancement.
// A header whose colour table or masks do not fit the cache is halftoned from the original bits.
COLOUR_EXPORT ULONG TranslateStretchRGBBitmapToBinarySC(
    HCOLORXFORM xform, const BYTE* bits, const BITMAPINFOHEADER* header, const RECTL* src,
    const RECTL* dst, const CMYKPlaneDesc* planes, const RECTL* clip, const ColorDither* dither,
    ULONG flags, HANDLE enhanceModule);
