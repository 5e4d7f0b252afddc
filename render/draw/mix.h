// Mixes (two ROP2s, foreground and background) as ROP4s.
#pragma once

#include "platform/eng/ddi.h"

// ROP3 of each ROP2, indexed by (mix & 0xF): index 0 is R2_WHITE (16).
extern const BYTE Rop2ToRop3[16];

// Background ROP2 (bits 8-11) to the ROP4's high byte, foreground to the low.
inline ROP4 MixToRop4(MIX mix) {
  return ROP4(Rop2ToRop3[(mix >> 8) & 0xF]) << 8 | Rop2ToRop3[mix & 0xF];
}
