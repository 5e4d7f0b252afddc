#include "model/devmode_convert.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "model/devmode.h"

namespace {

// A record buffer larger than any form, so writes past the described size show.
struct Buffer {
  std::array<BYTE, 2048> bytes;
  explicit Buffer(BYTE fill) { bytes.fill(fill); }
  DEVMODEW* dm() { return reinterpret_cast<DEVMODEW*>(bytes.data()); }
  void Header(WORD specVersion, WORD size, WORD driver, WORD extra) {
    dm()->dmSpecVersion = specVersion;
    dm()->dmSize = size;
    dm()->dmDriverVersion = driver;
    dm()->dmDriverExtra = extra;
  }
};

// A source whose every byte tells its position: public byte i is i & 0x7F,
// private byte j is 0x80 | (j & 0x7F).
Buffer Source(WORD specVersion, WORD size, WORD driver, WORD extra) {
  Buffer b(0);
  for (int i = 0; i < size; ++i) b.bytes[i] = BYTE(i & 0x7F);
  for (int j = 0; j < extra; ++j) b.bytes[size + j] = BYTE(0x80 | (j & 0x7F));
  b.Header(specVersion, size, driver, extra);
  return b;
}

TEST(DevmodeConvert, SpecVersionBySize) {
  Buffer b(0);
  struct {
    WORD size, own, implied;
  } cases[] = {{188, 0, 0x320},     {212, 0, 0x400}, {220, 0, 0x401},
               {200, 0x333, 0x333}, {100, 0, 0},     {10, 0x401, 0}};
  for (auto c : cases) {
    b.Header(c.own, c.size, 0, 0);
    EXPECT_EQ(c.implied, GetDevModeSpecVersion(b.dm())) << c.size;
  }
  EXPECT_EQ(0, GetDevModeSpecVersion(nullptr));
}

TEST(DevmodeConvert, OldPublicPartIntoCurrentForm) {
  Buffer src = Source(0x320, 188, 0x350, 1500);
  Buffer dst(0xEE);
  dst.Header(0x401, 220, 0x400, 1500);
  EXPECT_EQ(188 + 1500, CopyDevModeParts(src.dm(), dst.dm()));
  EXPECT_EQ(0x401, dst.dm()->dmSpecVersion);
  EXPECT_EQ(220, dst.dm()->dmSize);
  EXPECT_EQ(0x400, dst.dm()->dmDriverVersion);
  EXPECT_EQ(1500, dst.dm()->dmDriverExtra);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(i, dst.bytes[i]);
  for (int i = 72; i < 188; ++i) EXPECT_EQ(i & 0x7F, dst.bytes[i]) << i;
  for (int i = 188; i < 220; ++i) EXPECT_EQ(0xEE, dst.bytes[i]) << i;
  for (int j = 0; j < 1500; ++j) ASSERT_EQ(0x80 | (j & 0x7F), dst.bytes[220 + j]) << j;
  EXPECT_EQ(0xEE, dst.bytes[1720]);
}

TEST(DevmodeConvert, PrivatePartUpToTheSmallerSize) {
  Buffer src = Source(0x401, 220, 0x400, 1500);
  Buffer dst(0xEE);
  dst.Header(0x400, 212, 0x400, 848);
  EXPECT_EQ(212 + 848, CopyDevModeParts(src.dm(), dst.dm()));
  EXPECT_EQ(0x400, dst.dm()->dmSpecVersion);
  for (int j = 0; j < 848; ++j) ASSERT_EQ(0x80 | (j & 0x7F), dst.bytes[212 + j]) << j;
  EXPECT_EQ(0xEE, dst.bytes[212 + 848]);
}

TEST(DevmodeConvert, RecordsWithoutVersionAreRefused) {
  Buffer src = Source(0, 100, 0x400, 10);
  Buffer dst(0xEE);
  dst.Header(0x401, 220, 0x400, 1500);
  EXPECT_EQ(-1, CopyDevModeParts(src.dm(), dst.dm()));
  // A destination too small for its own header is never written.
  Buffer good = Source(0x401, 220, 0x400, 1500);
  Buffer tiny(0xEE);
  tiny.Header(0x401, 10, 0x400, 0);
  Buffer before = tiny;
  EXPECT_EQ(-1, CopyDevModeParts(good.dm(), tiny.dm()));
  EXPECT_EQ(before.bytes, tiny.bytes);
}

TEST(DevmodeConvert, BySizeTakesTheSmallerForm) {
  Buffer src = Source(0x401, 220, 0x400, 1500);
  Buffer ref(0);
  ref.Header(0x320, 188, 0x350, 1500);
  Buffer dst(0xEE);
  EXPECT_TRUE(CopyDevModeBySize(src.dm(), ref.dm(), dst.dm()));
  EXPECT_EQ(188, dst.dm()->dmSize);
  EXPECT_EQ(0x320, dst.dm()->dmSpecVersion);
  EXPECT_EQ(0x400, dst.dm()->dmDriverVersion);  // the source's on a tie of extra sizes
  EXPECT_EQ(1500, dst.dm()->dmDriverExtra);
  EXPECT_EQ(0x80, dst.bytes[188]);
  EXPECT_EQ(0xEE, dst.bytes[188 + 1500]);

  // Without a reference the whole source goes over, bounded by the given size.
  Buffer whole(0xEE);
  EXPECT_TRUE(CopyDevModeBySize(src.dm(), nullptr, whole.dm()));
  EXPECT_EQ(0, std::memcmp(whole.bytes.data(), src.bytes.data(), 1720));
  EXPECT_EQ(0xEE, whole.bytes[1720]);
  Buffer bounded(0xEE);
  EXPECT_TRUE(CopyDevModeBySize(src.dm(), nullptr, bounded.dm(), 300));
  EXPECT_EQ(0xEE, bounded.bytes[300]);
}

TEST(DevmodeConvert, ConvertModes) {
  Buffer src = Source(0x401, 220, 0x400, 1500);
  LONG size = 1687;
  Buffer dst(0xEE);
  SetLastError(0);
  EXPECT_EQ(
      0, ConvertDevModeProc(u"P", src.dm(), dst.dm(), &size, CDM_CONVERT351, &VL_DEVMODE_VERSIONS));
  EXPECT_EQ(1688, size);
  EXPECT_EQ(ERROR_INSUFFICIENT_BUFFER, GetLastError());

  EXPECT_EQ(
      1, ConvertDevModeProc(u"P", src.dm(), dst.dm(), &size, CDM_CONVERT351, &VL_DEVMODE_VERSIONS));
  EXPECT_EQ(1688, size);
  EXPECT_EQ(188, dst.dm()->dmSize);
  EXPECT_EQ(0x320, dst.dm()->dmSpecVersion);
  EXPECT_EQ(0x350, dst.dm()->dmDriverVersion);
  EXPECT_EQ(0x80, dst.bytes[188]);
  EXPECT_EQ(0xEE, dst.bytes[1688]);

  // Back to the current form.
  Buffer cur(0xEE);
  cur.Header(0x401, 220, 0x400, 1500);
  size = 1719;
  SetLastError(0);
  EXPECT_EQ(0,
            ConvertDevModeProc(u"P", dst.dm(), cur.dm(), &size, CDM_CONVERT, &VL_DEVMODE_VERSIONS));
  EXPECT_EQ(ERROR_INVALID_PARAMETER, GetLastError());
  size = 1720;
  EXPECT_EQ(1,
            ConvertDevModeProc(u"P", dst.dm(), cur.dm(), &size, CDM_CONVERT, &VL_DEVMODE_VERSIONS));
  EXPECT_EQ(1720, size);
  EXPECT_EQ(0x401, cur.dm()->dmSpecVersion);
  EXPECT_EQ(0xEE, cur.bytes[200]);  // beyond the 188-byte public part
  EXPECT_EQ(0x80, cur.bytes[220]);

  size = 1720;
  EXPECT_EQ(2, ConvertDevModeProc(u"P", nullptr, cur.dm(), &size, CDM_DRIVER_DEFAULT,
                                  &VL_DEVMODE_VERSIONS));
  EXPECT_EQ(1720, size);
  size = 100;
  EXPECT_EQ(0, ConvertDevModeProc(u"P", nullptr, cur.dm(), &size, CDM_DRIVER_DEFAULT,
                                  &VL_DEVMODE_VERSIONS));
  EXPECT_EQ(1720, size);
  EXPECT_EQ(ERROR_INSUFFICIENT_BUFFER, GetLastError());
  EXPECT_EQ(2, ConvertDevModeProc(u"P", nullptr, nullptr, &size, 8, &VL_DEVMODE_VERSIONS));

  SetLastError(0);
  EXPECT_EQ(
      0, ConvertDevModeProc(u"P", src.dm(), cur.dm(), nullptr, CDM_CONVERT, &VL_DEVMODE_VERSIONS));
  EXPECT_EQ(ERROR_INVALID_PARAMETER, GetLastError());
}

// A destination smaller than a record's header is refused before its header
// is read: the caller's size is all the block holds.
TEST(DevmodeConvert, ConvertIntoABlockSmallerThanAHeader) {
  Buffer src = Source(0x401, 220, 0x400, 1500);
  for (LONG given : {0L, 1L, 16L, 71L}) {
    SCOPED_TRACE(given);
    std::vector<BYTE> block(size_t(given) + (given == 0 ? 1 : 0), 0xEE);
    LONG size = given;
    SetLastError(0);
    EXPECT_EQ(0, ConvertDevModeProc(u"P", src.dm(), reinterpret_cast<DEVMODEW*>(block.data()),
                                    &size, CDM_CONVERT, &VL_DEVMODE_VERSIONS));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, GetLastError());
    EXPECT_EQ(given, size);
  }
}

}  // namespace
