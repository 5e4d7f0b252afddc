// The output buffer: fill and flush rule, failures and the trace watch.
#include "render/stream/output.h"

#include <string>

#include "tests/render/pdev_fixture.h"

namespace {

using OutputTest = PdevTest;

// Fills and flushes the fixture's output buffer and compares return values, pending counts and
// exact spooler writes. WriteBuffer gathers bytes in out.pOutBuf, and they leave as one write when
// the buffer is full or FlushBuffer is called. A failed write sets PDEV_WRITE_FAILED in fState and
// drops what was pending.
TEST_F(OutputTest, AFullBufferGoesOutInOneWrite) {
  std::string data(4096, 'a');
  ULONG written = 0;
  ASSERT_TRUE(WriteBuffer(pdev(), data.data(), 4096, &written));
  EXPECT_EQ(written, 4096u);
  ASSERT_EQ(spool_capture::Writes().size(), 1u);
  EXPECT_EQ(spool_capture::Writes()[0], data);
  EXPECT_EQ(pdev()->out.cbOut, 0u);
  ASSERT_TRUE(FlushBuffer(pdev()));  // nothing left to send
  EXPECT_EQ(spool_capture::Writes().size(), 1u);
}

TEST_F(OutputTest, WritesCrossingTheBufferKeepTheirOrder) {
  std::string all;
  ULONG written = 0;
  // Five parts of 1500 bytes make 7500: the third part crosses 4096, so its first 1096 bytes
  // complete the first write and 3404 bytes wait for the flush.
  for (int i = 0; i < 5; ++i) {
    std::string part(1500, char('a' + i));
    ASSERT_TRUE(WriteBuffer(pdev(), part.data(), ULONG(part.size()), &written));
    all += part;
  }
  ASSERT_TRUE(FlushBuffer(pdev()));
  ASSERT_EQ(spool_capture::Writes().size(), 2u);
  EXPECT_EQ(spool_capture::Writes()[0].size(), 4096u);
  EXPECT_EQ(spool_capture::Writes()[1].size(), 7500u - 4096u);
  EXPECT_EQ(spool_capture::Bytes(), all);
  EXPECT_EQ(pdev()->fState & PDEV_WRITE_FAILED, 0u);
}

TEST_F(OutputTest, BadArguments) {
  // A start value other than 0 shows that an empty write still stores its count.
  ULONG written = 99;
  EXPECT_TRUE(WriteBuffer(pdev(), nullptr, 0, &written));
  EXPECT_EQ(written, 0u);
  EXPECT_FALSE(WriteBuffer(pdev(), nullptr, 3, &written));
  EXPECT_FALSE(WriteBuffer(pdev(), "abc", 3, nullptr));
  EXPECT_FALSE(FlushBuffer(nullptr));
  // No buffer before a document starts.
  EngFreeMem(pdev()->out.pOutBuf);
  // Cleared after the free, or TearDown would free the same block again.
  pdev()->out.pOutBuf = pdev()->out.pOutPos = nullptr;
  EXPECT_FALSE(WriteBuffer(pdev(), "abc", 3, &written));
  EXPECT_TRUE(FlushBuffer(pdev()));
  EXPECT_TRUE(spool_capture::Writes().empty());
}

TEST_F(OutputTest, AFailedWriteMarksTheJobAndEmptiesTheBuffer) {
  std::string data(5000, 'x');
  ULONG written = 0;
  // 5000 bytes overrun the 4096-byte buffer, so the write fails inside WriteBuffer and not in a
  // later flush.
  spool_capture::FailWriteAt(1);
  EXPECT_FALSE(WriteBuffer(pdev(), data.data(), ULONG(data.size()), &written));
  EXPECT_NE(pdev()->fState & PDEV_WRITE_FAILED, 0u);
  EXPECT_EQ(pdev()->out.cbOut, 0u);
  EXPECT_EQ(pdev()->out.pOutPos, pdev()->out.pOutBuf);
  // The buffer is usable again and holds only what came after.
  ASSERT_TRUE(WriteBuffer(pdev(), "tail", 4, &written));
  ASSERT_TRUE(FlushBuffer(pdev()));
  EXPECT_EQ(spool_capture::Bytes(), "tail");

  // Without this the flag from the first failure would satisfy the check after the flush.
  pdev()->fState = 0;
  ASSERT_TRUE(WriteBuffer(pdev(), "more", 4, &written));
  spool_capture::FailWriteAt(1);
  EXPECT_FALSE(FlushBuffer(pdev()));
  EXPECT_NE(pdev()->fState & PDEV_WRITE_FAILED, 0u);
  EXPECT_EQ(pdev()->out.cbOut, 0u);
}

TEST_F(OutputTest, RoutineTraceFlagsThePESequence) {
  ULONG written = 0;
  Debug = DEBUG_ROUTINE;
  ASSERT_TRUE(WriteBuffer(pdev(), "xPEy", 4, &written));
  EXPECT_EQ(eng::DebugSink(), "HIT!!");
  eng::ClearDebugSink();
  // The watch looks inside one call's data: P and E sent separately leave the sink empty.
  ASSERT_TRUE(WriteBuffer(pdev(), "P", 1, &written));
  ASSERT_TRUE(WriteBuffer(pdev(), "E", 1, &written));
  Debug = DEBUG_DEFAULT;
  ASSERT_TRUE(WriteBuffer(pdev(), "PE", 2, &written));
  EXPECT_EQ(eng::DebugSink(), "");
  ASSERT_TRUE(FlushBuffer(pdev()));
  EXPECT_EQ(spool_capture::Bytes(), "xPEyPEPE");
}

}  // namespace
