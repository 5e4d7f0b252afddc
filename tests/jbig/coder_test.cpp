// The stripe coder's byte rules: white stripes, 0xFF stuffing, the chunk
// chain, and the byte-wise runs against coding every pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "jbig/brindle.h"
#include "jbig/chunk_chain.h"
#include "tests/jbig/jbig_fixture.h"

namespace jbigtest {
namespace {

// Codes every stripe of a plane with the coder alone; slow codes each pixel.
std::vector<std::vector<BYTE>> CodeStripes(const Plane& plane, ULONG l0, ULONG tx, bool slow) {
  const ULONG stripes = (plane.yd + l0 - 1) / l0;
  std::vector<BYTE> white(plane.bpl, 0);
  std::vector<const BYTE*> rows(2 + std::size_t(stripes) * l0, white.data());
  for (ULONG y = 0; y < plane.yd; ++y) rows[2 + y] = plane.line(y);
  brindle_state st;
  brindle_init(&st, nullptr, plane.xd, stripes * l0, l0);
  st.tx = tx;
  st.slow = slow;
  std::vector<std::vector<BYTE>> out;
  for (ULONG s = 0; s < stripes; ++s) {
    st.p = rows.data() + 2 + std::size_t(s) * l0;
    brindle_encode(&st);
    std::vector<BYTE> bytes;
    for (const brindle_buffer* b = st.sde[s]; b; b = b->next)
      bytes.insert(bytes.end(), b->data, b->data + b->length);
    out.push_back(std::move(bytes));
  }
  brindle_free(&st);
  return out;
}

// The runs of white and black bytes must give exactly the bytes of coding
// every pixel, also when the adaptive pixel lies beyond the bytes a run
// looks at (sparse dots far to the left of white stretches).
TEST(JbigCoder, ByteRunsGiveTheBytesOfPerPixelCoding) {
  const Plane plane = MakeMixed(1000, 120, 77);
  for (ULONG tx : {0u, 4u, 12u, 13u, 16u, 20u, 24u, 25u, 31u, 33u, 60u, 127u, 255u}) {
    SCOPED_TRACE(tx);
    EXPECT_EQ(CodeStripes(plane, 32, tx, false), CodeStripes(plane, 32, tx, true));
  }
}

TEST(JbigCoder, WhiteStripesCodeToThreeBytes) {
  const std::vector<BYTE> white = {0x00, 0xFF, 0x02};
  Plane plane(203, 600);
  for (ULONG tx : {0u, 20u}) {
    const Recorder r = EncodeInCalls(plane, 256, tx, 0);
    ASSERT_EQ(r.out.size(), 3u);
    for (const Delivery& d : r.out) EXPECT_EQ(d.bytes, white);
  }
  // A white stripe below a white one keeps coding to three bytes.
  Plane topInk(64, 48);
  topInk.set(10, 3);
  const Recorder r = EncodeInCalls(topInk, 16, 0, 0);
  ASSERT_EQ(r.out.size(), 3u);
  EXPECT_NE(r.out[0].bytes, white);
  EXPECT_EQ(r.out[2].bytes, white);
}

// Every 0xFF in the coded data is followed by 0x00; each stripe ends with
// ESC SDNORM; a long stripe comes in 2047-byte chunks and a remainder.
TEST(JbigCoder, StuffingMarkerAndChunks) {
  const Plane plane = MakeRandom(1000, 600, 0.5, 4);
  const Recorder r = EncodeInCalls(plane, 256, 13, 0);
  ASSERT_EQ(r.out.size(), 3u);
  for (const Delivery& d : r.out) {
    ASSERT_GE(d.bytes.size(), 2u);
    EXPECT_EQ(d.bytes[d.bytes.size() - 2], 0xFF);
    EXPECT_EQ(d.bytes.back(), 0x02);
    for (std::size_t i = 0; i + 2 < d.bytes.size(); ++i) {
      if (d.bytes[i] == 0xFF) {
        EXPECT_EQ(d.bytes[i + 1], 0x00) << "at " << i;
      }
    }
    ASSERT_GT(d.chunkLengths.size(), 1u);
    for (std::size_t i = 0; i + 1 < d.chunkLengths.size(); ++i) EXPECT_EQ(d.chunkLengths[i], 2047u);
    EXPECT_GT(d.chunkLengths.back(), 0u);
    EXPECT_LE(d.chunkLengths.back(), 2047u);
  }
}

// Trailing zero bytes collapse into one before the marker, except that a
// chunk boundary falling among them frees the emptied chunks.
TEST(JbigCoder, TrailingZerosAreTrimmedAcrossChunks) {
  brindle_buffer* chain = brindle_buffer_init();
  ASSERT_NE(chain, nullptr);
  for (int i = 0; i < 2047; ++i) brindle_buffer_write(BYTE(i % 2 ? 0x12 : 0x34), chain);
  for (int i = 0; i < 3000; ++i) brindle_buffer_write(0x00, chain);
  EXPECT_NE(chain->last, chain);
  EXPECT_EQ(brindle_buffer_remove_zeros(chain), 3000);
  EXPECT_EQ(chain->last, chain);
  EXPECT_EQ(chain->next, nullptr);
  EXPECT_EQ(chain->length, 2047u);
  brindle_buffer_free(chain);
}

}  // namespace
}  // namespace jbigtest
