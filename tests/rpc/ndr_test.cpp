// NDR of the sensor-density call on bytes laid out by hand: the long, then
// chunks each a 4-aligned count and its bytes, ended by an empty chunk.
#include "platform/rpc/ndr.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;
using rpc::ndr::CharPipeIn;
using rpc::ndr::CharPipeOut;
using rpc::ndr::Reader;
using rpc::ndr::Writer;

const Bytes kRequest = {0x07, 0x00, 0x00, 0x00,                    // [in] long 7
                        0x02, 0x00, 0x00, 0x00, 'a', 'b', 0,   0,  // "ab", 2 bytes pad
                        0x03, 0x00, 0x00, 0x00, 'c', 'd', 'e', 0,  // "cde", 1 byte pad
                        0x00, 0x00, 0x00, 0x00};                   // end of pipe

TEST(Ndr, PipeChunksArePulledInOrderAcrossShortBuffers) {
  Reader in(kRequest);
  std::int32_t reserved = 0;
  CharPipeIn pipe;
  ASSERT_TRUE(in.Long(reserved));
  EXPECT_EQ(reserved, 7);
  ASSERT_TRUE(pipe.Read(in));
  EXPECT_EQ(in.Remaining(), 0u);
  EXPECT_EQ(pipe.TotalBytes(), 5u);
  std::uint8_t buf[8] = {};
  EXPECT_EQ(pipe.Pull(buf, 1), 1u);  // one byte of "ab"
  EXPECT_EQ(pipe.Pull(buf + 1, 0), 0u);
  EXPECT_EQ(pipe.Pull(buf + 1, 7), 1u);  // the rest of "ab"
  EXPECT_EQ(pipe.Pull(buf + 2, 6), 3u);  // "cde" appended
  EXPECT_EQ(pipe.Pull(buf + 5, 3), 0u);  // exhausted
  EXPECT_EQ(std::string(buf, buf + 5), "abcde");
}

TEST(Ndr, MalformedPipesAreRefused) {
  const struct {
    const char* what;
    Bytes stub;
  } cases[] = {
      {"count past the end", {0x07, 0, 0, 0, 0x09, 0, 0, 0, 'a', 'b', 0, 0, 0, 0, 0, 0}},
      {"no empty chunk", {0x07, 0, 0, 0, 0x02, 0, 0, 0, 'a', 'b'}},
      {"count cut short", {0x07, 0, 0, 0, 0x02, 0, 0}},
      {"nothing after the padding", {0x07, 0, 0, 0, 0x02, 0, 0, 0, 'a', 'b', 0, 0}},
      {"huge count", {0x07, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 'a', 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    Reader in(c.stub);
    std::int32_t reserved = 0;
    CharPipeIn pipe;
    ASSERT_TRUE(in.Long(reserved)) << c.what;
    EXPECT_FALSE(pipe.Read(in)) << c.what;
  }
}

TEST(Ndr, PushedChunksAreAlignedAndEnded) {
  Writer w;
  CharPipeOut pipe(w, 64);
  const std::uint8_t xyz[] = {'x', 'y', 'z'};
  pipe.Push(xyz, 3);
  pipe.Push(nullptr, 0);
  EXPECT_TRUE(pipe.Ended());
  EXPECT_FALSE(pipe.Broken());
  EXPECT_EQ(w.Data(), (Bytes{0x03, 0, 0, 0, 'x', 'y', 'z', 0, 0, 0, 0, 0}));
  pipe.Push(xyz, 3);  // after the end
  EXPECT_TRUE(pipe.Broken());
}

TEST(Ndr, PushesBeyondTheLimitBreakThePipe) {
  Writer w;
  CharPipeOut pipe(w, 12);
  const std::uint8_t bytes[9] = {};
  pipe.Push(bytes, 8);  // 12 bytes: fits exactly
  EXPECT_FALSE(pipe.Broken());
  pipe.Push(bytes, 1);
  EXPECT_TRUE(pipe.Broken());
  EXPECT_EQ(w.Size(), 12u);
}

TEST(Ndr, LongsAreAlignedToFourFromTheStubStart) {
  Writer w;
  w.Bytes(Bytes{0xaa});
  w.Long(-2);
  EXPECT_EQ(w.Data(), (Bytes{0xaa, 0, 0, 0, 0xfe, 0xff, 0xff, 0xff}));
  Reader r(w.Data());
  rpc::ndr::View one;
  std::int32_t v = 0;
  ASSERT_TRUE(r.Bytes(1, one));
  ASSERT_TRUE(r.Long(v));
  EXPECT_EQ(v, -2);
  EXPECT_FALSE(r.Long(v));
}

}  // namespace
