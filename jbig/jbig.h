// Public interface of the JBIG encoder module VARNJBGK.DLL: the bi-level image
// header, the output chunks, the output routine and the three exports. The
// rendering driver binds the exports by name and calls them through the
// pointer types below.
#pragma once

#include <cstddef>

#include "platform/win/types.h"

extern "C" {

// The bi-level image header as it travels in the plane header: 20 bytes,
// multi-byte fields big-endian. The encoder reads only Xd, Yd and L0.
struct JBIG_BIH {
  BYTE Dl;
  BYTE D;
  BYTE P;
  BYTE reserved;
  BYTE Xd[4];  // image width in pixels
  BYTE Yd[4];  // image height in lines
  BYTE L0[4];  // lines per stripe
  BYTE Mx;
  BYTE My;
  BYTE Order;
  BYTE Options;
};

// Options of the image header: the two-line template and typical
// prediction, the only ones this encoder codes with.
inline constexpr BYTE JBIG_OPTION_LRLTWO = 0x40;
inline constexpr BYTE JBIG_OPTION_TPBON = 0x08;
inline constexpr BYTE JBIG_OPTIONS = JBIG_OPTION_LRLTWO | JBIG_OPTION_TPBON;

// One output chunk. A coded stripe arrives as a chain of these; the first
// chunk's `last` points at the chain's last chunk.
struct brindle_buffer {
  BYTE data[2048];  // at most 2047 bytes are filled
  ULONG length;     // bytes used
  brindle_buffer* next;
  brindle_buffer* priv;
  brindle_buffer* last;
};

// The caller's output routine. chunks: the first chunk of one coded stripe,
// lent for the call; length: the bytes of the whole chain; file: the caller's
// context. When lines are handed over with encode 0, chunks points at the
// stripe's raw lines (L0 x bytesPerLine bytes) instead of a chain.
typedef void (*PFN_JBIG_DATA_OUT)(brindle_buffer* chunks, ULONG length, void* file);

// The encoder object; callers only keep the pointer.
struct JBG_ENCODE_INFO;

typedef JBG_ENCODE_INFO* (*PFN_JBIGlibInitEncode)(const JBIG_BIH* bih, ULONG tx,
                                                  PFN_JBIG_DATA_OUT data_out, void* file,
                                                  ULONG reserved);
typedef BOOL (*PFN_JBIGlibDoEncode)(JBG_ENCODE_INFO* info, const BYTE* lines, ULONG bytesPerLine,
                                    ULONG lineCount, ULONG encode);
typedef JBG_ENCODE_INFO* (*PFN_JBIGlibEndEncode)(JBG_ENCODE_INFO* info, ULONG release);

#define VL_JBIG_EXPORT __attribute__((visibility("default")))

// Starts an encoder for one image of Xd x Yd pixels in stripes of L0 lines.
// tx is 0 for the default template, otherwise the adaptive pixel's offset to
// the left on the same line. NULL when L0 is 0, the sizes do not fit or memory
// runs out.
VL_JBIG_EXPORT JBG_ENCODE_INFO* JBIGlibInitEncode(const JBIG_BIH* bih, ULONG tx,
                                                  PFN_JBIG_DATA_OUT data_out, void* file,
                                                  ULONG reserved);
// Takes lineCount lines following those given before. Every stripe completed
// by them is coded (encode 1) or handed over raw (encode 0) before the call
// returns. 0 for a NULL object, bad arguments (then nothing is taken) or a
// failure.
VL_JBIG_EXPORT BOOL JBIGlibDoEncode(JBG_ENCODE_INFO* info, const BYTE* lines, ULONG bytesPerLine,
                                    ULONG lineCount, ULONG encode);
// Frees the encoder and everything it still holds. Returns NULL.
VL_JBIG_EXPORT JBG_ENCODE_INFO* JBIGlibEndEncode(JBG_ENCODE_INFO* info, ULONG release);
VL_JBIG_EXPORT BOOL DllEntryPoint(HANDLE module, ULONG reason, PVOID reserved);
}

static_assert(sizeof(JBIG_BIH) == 20);
static_assert(offsetof(JBIG_BIH, Xd) == 4 && offsetof(JBIG_BIH, Yd) == 8 &&
              offsetof(JBIG_BIH, L0) == 12 && offsetof(JBIG_BIH, Mx) == 16 &&
              offsetof(JBIG_BIH, Options) == 19);

// Big-endian header fields, byte by byte so the host's byte order never matters.
inline ULONG JbigGetBE32(const BYTE (&f)[4]) {
  return ULONG(f[0]) << 24 | ULONG(f[1]) << 16 | ULONG(f[2]) << 8 | ULONG(f[3]);
}
inline void JbigPutBE32(BYTE (&f)[4], ULONG v) {
  f[0] = BYTE(v >> 24);
  f[1] = BYTE(v >> 16);
  f[2] = BYTE(v >> 8);
  f[3] = BYTE(v);
}
