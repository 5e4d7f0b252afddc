// One plane row of dots from a row of ink values, sixteen pixels at a time.
#pragma once

#include "platform/win/types.h"

// Dots of n pixels: values[i] against the threshold matrix row `matrix` (width
// entries, starting at column xPhase and wrapping), a dot where the value is
// above the threshold (invertThreshold: where value + threshold > 255). The
// dots go most significant bit first from bit `left` of `line`, complemented
// with invertOutput; the bits of the line outside [left, left + n) stay.
// True when any pixel got a dot.
bool ThresholdRow(const BYTE* values, LONG n, const BYTE* matrix, ULONG width, ULONG xPhase,
                  bool invertThreshold, bool invertOutput, BYTE* line, LONG left);

// Sets bits [left, left + n) of `line` to the bits of `fill` (0 or 0xFF); the
// other bits stay.
void FillRow(BYTE* line, LONG left, LONG n, BYTE fill);
