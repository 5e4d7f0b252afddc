// The record-level bitmap header reader: row sizes, row order, what follows
// the header, and the headers it refuses, against figures worked by hand.
#include "platform/win/dib_header.h"

#include <gtest/gtest.h>

namespace {

TEST(DibHeaderTest, ReadsRowsAndWhatFollowsTheHeader) {
  struct Case {
    // Rows are padded to 32 bits: 33 pixels of 1 bit take 8 bytes, and 5 pixels of 24 bits take
    // 120 bits, padded to 128, so 16 bytes.
    DWORD size;
    LONG width, height;
    WORD bits;
    DWORD compression, sizeImage, clrUsed;
    // These need 64 bits: the last case has rows of 0x7FFFFFFF * 4 = 0x1FFFFFFFC bytes, more than
    // a ULONG holds.
    ULONGLONG rowBytes, imageBytes;
    // Entries take 4 bytes each, so 5 give 20, and 300 asked for at 8 bits are held to 256. Three
    // masks after a 40-byte header add 12 bytes without being entries; a 108-byte header holds
    // them itself and adds none.
    ULONG entries, tableBytes;
    // A biSizeImage of 0 counts as covering the rows. One that is too small, 31 against 32, is
    // reported here but does not make ReadHeader fail.
    bool bottomUp, covers;
  };
  const Case cases[] = {
      {40, 33, 2, 1, BI_RGB, 0, 0, 8, 16, 2, 8, true, true},
      {40, 9, -3, 4, BI_RGB, 0, 5, 8, 24, 5, 20, false, true},
      {40, 5, 1, 8, BI_RGB, 8, 300, 8, 8, 256, 1024, true, true},
      {40, 3, 4, 16, BI_BITFIELDS, 0, 0, 8, 32, 0, 12, true, true},
      {40, -5, 2, 24, BI_RGB, 31, 0, 16, 32, 0, 0, true, false},  // size short of the rows
      {40, 5, 2, 24, BI_BGR, 32, 9, 16, 32, 0, 0, true, true},
      {108, 7, -1, 32, BI_BITFIELDS, 0, 0, 28, 28, 0, 0, false, true},
      {124, 0x7FFFFFFF, 2, 32, BI_RGB, 0, 0, 0x1FFFFFFFCull, 0x3FFFFFFF8ull, 0, 0, true, true},
  };
  for (const Case& c : cases) {
    const BITMAPINFOHEADER h{c.size,      c.width, c.height, 1,         c.bits, c.compression,
                             c.sizeImage, 0,       0,        c.clrUsed, 0};
    dib::Header d;
    ASSERT_TRUE(dib::ReadHeader(&h, &d)) << c.bits;
    EXPECT_EQ(d.width, ULONG(c.width < 0 ? -c.width : c.width)) << c.bits;
    EXPECT_EQ(d.height, ULONG(c.height < 0 ? -c.height : c.height)) << c.bits;
    EXPECT_EQ(d.rowBytes, c.rowBytes) << c.bits;
    EXPECT_EQ(d.imageBytes, c.imageBytes) << c.bits;
    EXPECT_EQ(d.colourEntries, c.entries) << c.bits;
    EXPECT_EQ(d.tableBytes, c.tableBytes) << c.bits;
    EXPECT_EQ(d.HeaderAndTableBytes(), ULONGLONG(c.size) + c.tableBytes) << c.bits;
    EXPECT_EQ(d.bottomUp, c.bottomUp) << c.bits;
    EXPECT_EQ(d.SizeCoversRows(), c.covers) << c.bits;
  }
}

TEST(DibHeaderTest, RefusesHeadersWithoutRows) {
  const BITMAPINFOHEADER good{40, 4, 4, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  dib::Header d;
  ASSERT_TRUE(dib::ReadHeader(&good, &d));
  // Each change is made to a fresh copy of a header just shown to be accepted, so a refusal can
  // come only from the changed field.
  auto with = [&](auto change) {
    BITMAPINFOHEADER h = good;
    change(h);
    return dib::ReadHeader(&h, &d);
  };
  EXPECT_FALSE(with([](BITMAPINFOHEADER& h) { h.biSize = 39; }));
  EXPECT_FALSE(with([](BITMAPINFOHEADER& h) { h.biSize = 12; }));
  EXPECT_FALSE(with([](BITMAPINFOHEADER& h) { h.biWidth = 0; }));
  EXPECT_FALSE(with([](BITMAPINFOHEADER& h) { h.biHeight = 0; }));
  for (WORD bits : {0, 2, 3, 15, 48})
    EXPECT_FALSE(with([bits](BITMAPINFOHEADER& h) { h.biBitCount = bits; })) << bits;
  EXPECT_FALSE(dib::ReadHeader(nullptr, &d));
  EXPECT_FALSE(dib::ReadHeader(&good, nullptr));
}

TEST(DibHeaderTest, MasksAreReadAtByteForty) {
  // The block is larger than the 40-byte structure because ReadMasks reads past the end of it.
  BYTE block[108] = {};
  const BITMAPINFOHEADER h{108, 1, 1, 1, 32, BI_BITFIELDS, 0, 0, 0, 0, 0};
  std::memcpy(block, &h, sizeof h);
  const DWORD want[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
  std::memcpy(block + 40, want, sizeof want);
  DWORD masks[3];
  dib::ReadMasks(reinterpret_cast<const BITMAPINFOHEADER*>(block), masks);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(masks[c], want[c]) << c;
}

}  // namespace
