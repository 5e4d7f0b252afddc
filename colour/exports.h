// The module's exports, visible from the DLL; everything else stays hidden.
#pragma once

#include "colour/transform.h"

#define COLOUR_EXPORT extern "C" __attribute__((visibility("default")))

COLOUR_EXPORT HCOLORXFORM CopyColorTransformMToH(const void* image);
COLOUR_EXPORT HCOLORXFORM CopyColorTransformMToHSized(const void* image, ULONG cbImage);
COLOUR_EXPORT BOOL FreeColorTransform(HCOLORXFORM xform);
COLOUR_EXPORT BOOL DllMain(HANDLE module, ULONG reason, PVOID reserved);

COLOUR_EXPORT BOOL TranslateColors(HCOLORXFORM xform, const COLOR* colorsIn, ULONG count,
                                   COLORTYPE typeIn, COLOR* colorsOut, COLORTYPE typeOut);
COLOUR_EXPORT BOOL TranslateRGBBitmapBits(HCOLORXFORM xform, BYTE* bits, ULONG layout, LONG width,
                                          LONG lines, LONG stride, BYTE* dest);
