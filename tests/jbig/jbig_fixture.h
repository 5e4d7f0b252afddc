// Shared helpers of the JBIG tests: test planes, a run of the encoder's
// exports that records every delivery, and the independent decoder.
#pragma once

#include <cstdint>
#include <vector>

#include "jbig/jbig.h"

namespace jbigtest {

struct Plane {
  ULONG xd = 0;
  ULONG yd = 0;
  ULONG bpl = 0;
  std::vector<BYTE> bits;  // yd lines of bpl bytes, MSB first, 1 = black

  Plane(ULONG w, ULONG h) : xd(w), yd(h), bpl((w + 7) / 8), bits(std::size_t(bpl) * h) {}
  BYTE* line(ULONG y) { return bits.data() + std::size_t(y) * bpl; }
  const BYTE* line(ULONG y) const { return bits.data() + std::size_t(y) * bpl; }
  void set(ULONG x, ULONG y) { line(y)[x / 8] |= BYTE(0x80 >> (x % 8)); }
  // The same plane with the bits past each line's end cleared.
  Plane masked() const;
};

// Bands of white, repeated lines, random dots of several densities, solid
// black with holes and thin strokes; the bits past each line's end are set,
// as a careless caller's might be.
Plane MakeMixed(ULONG xd, ULONG yd, std::uint32_t seed);
Plane MakeRandom(ULONG xd, ULONG yd, double density, std::uint32_t seed);

JBIG_BIH MakeHeader(ULONG xd, ULONG yd, ULONG l0);

struct Delivery {
  std::vector<BYTE> bytes;
  std::vector<ULONG> chunkLengths;
  ULONG length = 0;  // as the encoder reported it
  int call = 0;      // the DoEncode call (1, 2, ...) during which it arrived; 0 = elsewhere
};

struct Recorder {
  std::vector<Delivery> out;
  int call = 0;
  bool raw = false;  // deliveries are raw lines, not chains
  ULONG rawBytes = 0;
};

void Record(brindle_buffer* chunks, ULONG length, void* file);

// Codes a plane through the exports, handing over `feed` lines per call
// (0: all at once). Fails the test on any call that reports failure.
Recorder EncodeInCalls(const Plane& plane, ULONG l0, ULONG tx, ULONG feed);

// Wraps the stripes as one image for a standard decoder (header with MX >= tx
// and YD a multiple of L0, an ATMOVE marker when tx is not 0) and decodes it
// with the independent decoder. The result holds the first yd lines; empty
// when the decoder refused the data.
std::vector<BYTE> Decode(ULONG xd, ULONG yd, ULONG l0, ULONG tx,
                         const std::vector<Delivery>& stripes);

}  // namespace jbigtest
