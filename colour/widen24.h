// 24-bit pixels widened into the four-byte words the conversion reads.
#pragma once

#include "platform/win/types.h"

// Word i takes the three bytes of pixel i of p in their order (inOrder) or
// with the first and third exchanged, and 0 for its fourth byte. Works
// four pixels a byte shuffle where the processor has one, reading sixteen
// bytes at a time, and returns how many of the n pixels it widened: the
// last few, and all of them without the shuffle, are the caller's.
LONG WidenPixels24(const BYTE* p, LONG n, bool inOrder, BYTE* words);
