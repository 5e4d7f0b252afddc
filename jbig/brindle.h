// The stripe coder of the JBIG module: typical prediction, the two-line
// template with an adaptive pixel and the QM arithmetic coder, writing each
// stripe data entity into a chain of 2 KB chunks.
#pragma once

#include <atomic>

#include "jbig/jbig.h"
#include "platform/eng/memory.h"

inline constexpr ULONG kJbigTag = PoolTag("Dada");
inline constexpr ULONG kChunkFill = 2047;  // bytes used of a chunk's 2048

// 1 after any allocation failure in the module, 0 again at the next
// JBIGlibInitEncode; one flag for every encoder of the module.
extern std::atomic<ULONG> errorstatus;

struct brindle_qm_state {
  BYTE st[4096];  // 2 x state + MPS per context; contexts use the first 1024
  ULONG a;
  ULONG c;
  LONG ct;
  LONG sc;
  LONG buffer;
  brindle_buffer* csde;  // chain receiving the output
};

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
  BOOL slow;  // code every pixel, without the byte-wise runs (for comparison only)
};

void brindle_init(brindle_state* state, const BYTE* const* p, ULONG xd, ULONG yd, ULONG l0);
// Codes stripe cstripe into sde[cstripe] and advances cstripe. Allocation
// failures set errorstatus.
void brindle_encode(brindle_state* state);
void brindle_free(brindle_state* state);

void encode_sde(brindle_state* state);
void encode_sde_tx(brindle_state* state);
void encode_sde_last(brindle_state* state);

brindle_buffer* brindle_buffer_init();
void brindle_buffer_write(BYTE byte, brindle_buffer* chain);
// Drops the chain's trailing 0x00 bytes and returns how many there were.
LONG brindle_buffer_remove_zeros(brindle_buffer* chain);
void brindle_buffer_output(brindle_state* state, ULONG stripe, PFN_JBIG_DATA_OUT data_out,
                           void* file);
void brindle_buffer_free(brindle_buffer* chain);

void qm_init(brindle_qm_state* qm, BOOL keepContexts);
void qm_encode(brindle_qm_state* qm, ULONG context, ULONG pixel);
void qm_flush(brindle_qm_state* qm);
