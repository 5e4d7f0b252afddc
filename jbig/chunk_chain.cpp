/*
 * Grows, trims and frees a doubly linked chain of chunks whose head keeps `last` current, so an
 * append reaches the end without a walk.
 */
#include "jbig/chunk_chain.h"

#include "jbig/brindle.h"
#include "platform/eng/memory.h"

brindle_buffer* brindle_buffer_init() {
  auto* b = static_cast<brindle_buffer*>(EngAllocMem(0, sizeof(brindle_buffer), kJbigTag));
  if (!b) {
    errorstatus = 1;
    return nullptr;
  }
  b->length = 0;
  b->next = nullptr;
  b->priv = nullptr;
  b->last = b;
  return b;
}

brindle_buffer* brindle_buffer_grow(brindle_buffer* chain) {
  brindle_buffer* last = chain->last;
  brindle_buffer* n = brindle_buffer_init();
  if (!n) {
    // Emptying the last chunk makes room for the caller's next byte, at the price of the bytes it
    // held.
    last->length = 0;
    return last;
  }
  n->priv = last;
  last->next = n;
  chain->last = n;
  return n;
}

void brindle_buffer_write(BYTE byte, brindle_buffer* chain) {
  brindle_buffer* out = chain->last;
  chainPut(chain, out, byte);
}

LONG brindle_buffer_remove_zeros(brindle_buffer* chain) {
  LONG n = 0;
  brindle_buffer* b = chain->last;
  for (;;) {
    while (b->length && b->data[b->length - 1] == 0x00) {
      --b->length;
      ++n;
    }
    // The head stays even when empty, since the caller still holds it; an all-zero chain ends with
    // length 0.
    if (b->length || b == chain) break;
    brindle_buffer* prev = b->priv;
    prev->next = nullptr;
    chain->last = prev;
    EngFreeMem(b);
    b = prev;
  }
  return n;
}

void brindle_buffer_free(brindle_buffer* chain) {
  while (chain) {
    brindle_buffer* next = chain->next;
    EngFreeMem(chain);
    chain = next;
  }
}
