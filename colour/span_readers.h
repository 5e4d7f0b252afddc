// Span readers of the stretched halftoning: a span of one image row of a
// device-independent bitmap, of any depth, read into 4-byte pixels. The
// reader for the picture's depth and form is picked once per call.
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

struct Source;

// Reads source columns [c0, c1] of the normalised rectangle (left, width sw)
// of one image line into 4-byte pixels at out; a mirrored source fills the
// span right to left.
using SpanReader = void (*)(const Source& s, const BYTE* line, LONG left, LONG sw, bool mirror,
                            LONG c0, LONG c1, BYTE* out);

// The picture being stretched.
struct Source {
  const BYTE* bits;
  LONGLONG rowStep;  // bytes from one image row to the next (negative bottom-up)
  const BYTE* row0;  // image row 0
  ULONG bitCount;
  DWORD compression;
  SpanReader read;      // the reader for bitCount and compression
  BYTE table[256 * 4];  // converted colour table of indexed sources
  Field field[3];
};

// The reader of pixels of this depth and compression: indexed (1, 4, 8
// bits), 16-bit 5-5-5 or masked, 24-bit B, G, R (R, G, B with BI_BGR), 32-bit
// x-R-G-B or masked. Depths not listed read as 32-bit.
SpanReader PickSpanReader(ULONG bitCount, DWORD compression);

}  // namespace stretch
