// The drawing engine's raster-operation vocabulary. Page planes hold ink
// (1 = a dot) while Windows ROP3s work on RGB bits (1 = white), so every
// code here states the operation in ink terms.
#pragma once

#include "platform/eng/ddi.h"

// Code bits: 0x80 the operand is the brush (else the source), 0x40 operand
// inverted, 0x30 how it meets the destination, 0x08 no operand, 0x01 result
// inverted. 0 marks a ROP3 the driver does not draw.
extern const ULONG ulOurRop[256];

inline constexpr ULONG OURROP_PATTERN = 0x80;
inline constexpr ULONG OURROP_INVERT_OPERAND = 0x40;
inline constexpr ULONG OURROP_NO_OPERAND = 0x08;

// Operation code pair of a ROP4: high byte for mask bit 1 (the ROP4's low
// ROP3), low byte for mask bit 0 and for unmasked drawing.
inline ULONG RopCodePair(ROP4 rop4) {
  return ulOurRop[rop4 & 0xFF] << 8 | ulOurRop[(rop4 >> 8) & 0xFF];
}
// Overprint adds ink and erases nothing.
inline constexpr ULONG ROPPAIR_OVERPRINT = 0xA0A0;

// One code on one destination byte D with operand byte X (already 0 on a
// plane the brush gives no ink).
inline BYTE EvalOurRop(ULONG code, BYTE d, BYTE x) {
  BYTE op = (code & OURROP_INVERT_OPERAND) ? BYTE(~x) : x;
  BYTE r;
  if (code & OURROP_NO_OPERAND) {
    switch (code & 0x0F) {
      case 0x08:
        r = 0xFF;
        break;
      case 0x0C:
        r = 0;
        break;
      default:
        r = d;
        break;
    }
  } else {
    switch (code & 0x30) {
      case 0x00:
        r = op;
        break;
      case 0x10:
        r = BYTE(op & d);
        break;
      case 0x20:
        r = BYTE(op | d);
        break;
      default:
        r = BYTE(op ^ BYTE(~d));
        break;
    }
  }
  return (code & 1) ? BYTE(~r) : r;
}

// A code byte that draws with the brush or with no operand.
inline bool IsBrushCode(ULONG code) {
  return (code & (OURROP_PATTERN | OURROP_NO_OPERAND)) != 0;
}
// Brush fills: both bytes brush or no-operand codes, a non-zero low byte,
// equal bytes unless a mask is given.
inline bool IsBrushRopPair(ULONG pair, bool masked) {
  ULONG lo = pair & 0xFF, hi = (pair >> 8) & 0xFF;
  return pair > 0xFF && lo != 0 && IsBrushCode(lo) && IsBrushCode(hi) && (masked || lo == hi);
}
// Source copies: no brush code in either byte, a non-zero low byte, equal
// bytes unless a mask is given.
inline bool IsSourceRopPair(ULONG pair, bool masked) {
  ULONG lo = pair & 0xFF, hi = (pair >> 8) & 0xFF;
  return pair > 0xFF && lo != 0 && !(lo & OURROP_PATTERN) && !(hi & OURROP_PATTERN) &&
         (masked || lo == hi);
}
