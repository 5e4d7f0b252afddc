// The one-pass conversion of RGB into CMYK for the common shape of
// transform: one 8-bit table stage with three inputs and the run cache,
// followed by black generation without under-colour removal (the printer
// model). Input curves, the table, black generation, ink limit and output
// curves run in one pass per pixel, black generation and ink limit from
// tables made when the transform is made. ConvertPixels takes it for a
// request from 'RGB ' to 'CMYK' without flags; the result is the same as
// the steps one after the other.
#pragma once

#include "colour/transform.h"

// The tables of the fused conversion, made once per transform.
struct FusedConvert {
  using RunFn = void (*)(const FusedConvert& f, BYTE* pixels, ULONG count);
  RunFn run;             // the kernel for the transform's options
  const BYTE* curve[2];  // input curves 2 and 1, null when off
  // Per input channel and value: the grid index's offset in nodes (bits
  // 0-31) and the fraction's part of the cell's place in the cell table (bits 32-63),
  // so that one sum over the three channels gives both.
  ULONGLONG split[3][256];
  DWORD forced;          // the output of a pixel forced to pure black
  ULONG ink[256];        // by K: bits 0-15 the room for C + M + Y, at most 765; 16-23 curve K at K
  BYTE curve3[3][511];   // curve C, M, Y at max(v - r, 0), indexed by v - r + 255
  BYTE black[256][256];  // K by the smallest and largest of C, M, Y
  // Then the stage's table, grid points ^ 3 nodes, each node's four
  // channels in 16-bit lanes.
};

// Bytes the transform's block sets aside for its fused conversion: 0 when
// the image is not of the shape.
ULONG FusedConvertBytes(const ColorTransformImage* image);

// Fills the tables from the relocated transform; at points to the bytes set
// aside. Returns the tables, or null when the shape does not fit.
const FusedConvert* BuildFusedConvert(const ColorTransformObject* xform, void* at);

// Converts count 4-byte pixels in place from R, G, B, x to C, M, Y, K.
inline void RunFusedConvert(const FusedConvert& f, BYTE* pixels, ULONG count) {
  f.run(f, pixels, count);
}
