// Span readers of the stretched halftoning: a span of one image row of a
// device-independent bitmap, of any depth, read into 4-byte pixels.
#pragma once

#include "platform/win/types.h"

namespace stretch {

// Shift and width of a bitfield mask, for reading a channel as 8 bits.
struct Field {
  DWORD mask;
  ULONG shift;
  ULONG bits;  // consecutive set bits from the lowest one
};

Field MakeField(DWORD mask);

// The picture being stretched.
struct Source {
  const BYTE* bits;
  LONGLONG rowStep;  // bytes from one image row to the next (negative bottom-up)
  const BYTE* row0;  // image row 0
  ULONG bitCount;
  DWORD compression;
  BYTE table[256 * 4];  // converted colour table of indexed sources
  Field field[3];
};

// Reads a span of one image row into 4-byte pixels: source columns [c0, c1]
// of the normalised rectangle (left, width sw); a mirrored source fills the
// span right to left.
void ReadSpan(const Source& s, const BYTE* line, LONG left, LONG sw, bool mirror, LONG c0, LONG c1,
              BYTE* out);

}  // namespace stretch
