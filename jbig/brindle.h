// The stripe coder of the JBIG module: typical prediction and the two-line
// template with an adaptive pixel, coding each stripe data entity through
// the QM coder into a chain of 2 KB chunks.
#pragma once

#include <atomic>

#include "jbig/jbig.h"
#include "platform/eng/memory.h"

inline constexpr ULONG kJbigTag = PoolTag("Dada");

// 1 after any allocation failure in the module, 0 again at the next
// JBIGlibInitEncode; one flag for every encoder of the module.
extern std::atomic<ULONG> errorstatus;

struct brindle_qm_state;

struct brindle_state {
  // Row table of the stripe being coded: p[0] .. p[l0 - 1] are its lines,
  // p[-2] and p[-1] the two lines above it (not read for stripe 0).
  const BYTE* const* p;
  ULONG xd;  // pixels per line; lines are (xd + 7) / 8 bytes, MSB first, 1 = black
  ULONG yd;  // lines, a multiple of l0
  ULONG l0;
  ULONG stripes;
  ULONG options;
  ULONG tx;       // 0 or the adaptive pixel's offset to the left
  ULONG cstripe;  // the next stripe to code
  const JBIG_BIH* bih;
  brindle_buffer** sde;  // one chain per stripe, until it is delivered
  brindle_qm_state* s;
  BYTE* lines;  // the line coder's work rows, allocated with s
  BOOL slow;    // code every pixel on its own, the plain coder (for comparison only)
};

void brindle_init(brindle_state* state, const BYTE* const* p, ULONG xd, ULONG yd, ULONG l0);
// Codes stripe cstripe into sde[cstripe] and advances cstripe. Allocation
// failures set errorstatus.
void brindle_encode(brindle_state* state);
void brindle_free(brindle_state* state);

void encode_sde(brindle_state* state);
void encode_sde_tx(brindle_state* state);
void encode_sde_last(brindle_state* state);

// Hands stripe's chain to data_out and frees it.
void brindle_buffer_output(brindle_state* state, ULONG stripe, PFN_JBIG_DATA_OUT data_out,
                           void* file);
