// Source pixels of any depth as 24-bit rows, and the channel conversions
// between 8- and 16-bit colour values.
#pragma once

#include "platform/eng/ddi.h"

// Three 16-bit channels from the bytes of rgb, byte 0 first, each x 257.
void MakeWordToByte_RGBColor(ULONG rgb, USHORT out[3]);
// The low bytes of four 16-bit channels.
void MakeByteToWord_CMYKColor(BYTE out[4], const USHORT in[4]);

// Converts size.cx x size.cy pixels of psoSrc from ptlSrc into 24-bit rows
// at dst (rows (3w + 3) & ~3 bytes apart), each value translated by pxlo
// when one is given. iBpp is the source's bits per pixel.
void Make24BPPBitmapFromOtherBPPSurfobj(const SURFOBJ* psoSrc, BYTE* dst, XLATEOBJ* pxlo,
                                        POINTL ptlSrc, ULONG iBpp, SIZEL size);
