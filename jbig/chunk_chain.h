// The chunk chain a stripe data entity is coded into: 2 KB chunks, the
// first one's `last` pointing at the chain's end.
#pragma once

#include "jbig/jbig.h"

inline constexpr ULONG kChunkFill = 2047;  // bytes used of a chunk's 2048

// A one-chunk chain; NULL (and errorstatus set) when memory runs out.
brindle_buffer* brindle_buffer_init();
// A new chunk linked after the chain's last one. When memory runs out the
// failure is recorded and the last chunk is reused, so coding can go on
// safely; the stripe is not delivered.
brindle_buffer* brindle_buffer_grow(brindle_buffer* chain);
void brindle_buffer_write(BYTE byte, brindle_buffer* chain);
// Drops the chain's trailing 0x00 bytes and returns how many there were.
LONG brindle_buffer_remove_zeros(brindle_buffer* chain);
void brindle_buffer_free(brindle_buffer* chain);

// Appends b at out, the chain's last chunk, growing the chain when it is full.
inline void chainPut(brindle_buffer* chain, brindle_buffer*& out, BYTE b) {
  if (out->length == kChunkFill) out = brindle_buffer_grow(chain);
  out->data[out->length++] = b;
}
