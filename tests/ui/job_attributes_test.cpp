// DrvQueryJobAttributes: what the spooler learns of a job's layout and copies.
#include <gtest/gtest.h>

#include <cstring>

#include "ui/docevent/docevent.h"

namespace {

TEST(JobAttributes, LevelsOneToThreeAndNothingElse) {
  DEVMODEW dm{};
  dm.dmCopies = 4;
  dm.dmPrintQuality = 600;
  dm.dmYResolution = 1200;
  int printer = 0;
  for (DWORD level : {1u, 2u, 3u}) {
    SCOPED_TRACE(level);
    ATTRIBUTE_INFO_3 a;
    std::memset(&a, 0xcd, sizeof a);
    ASSERT_TRUE(DrvQueryJobAttributes(&printer, &dm, level, reinterpret_cast<LPBYTE>(&a)));
    EXPECT_EQ(a.dwJobNumberOfPagesPerSide, 1u);
    EXPECT_EQ(a.dwDrvNumberOfPagesPerSide, 1u);
    EXPECT_EQ(a.dwNupBorderFlags, 0u);
    EXPECT_EQ(a.dwJobPageOrderFlags, 0u);
    EXPECT_EQ(a.dwDrvPageOrderFlags, 0u);
    EXPECT_EQ(a.dwJobNumberOfCopies, 4u);
    EXPECT_EQ(a.dwDrvNumberOfCopies, 999u);
    // A level's record ends where its fields end: nothing beyond is written.
    if (level >= 2) {
      EXPECT_EQ(a.dwColorOptimization, 0u);
    } else {
      EXPECT_EQ(a.dwColorOptimization, 0xcdcdcdcdu);
    }
    if (level == 3) {
      EXPECT_EQ(a.dmPrintQuality, 600);
      EXPECT_EQ(a.dmYResolution, 1200);
    } else {
      EXPECT_EQ(a.dmPrintQuality, short(0xcdcd));
    }
  }
  ATTRIBUTE_INFO_3 a{};
  EXPECT_FALSE(DrvQueryJobAttributes(&printer, &dm, 4, reinterpret_cast<LPBYTE>(&a)));
  EXPECT_FALSE(DrvQueryJobAttributes(&printer, &dm, 0, reinterpret_cast<LPBYTE>(&a)));
  EXPECT_FALSE(DrvQueryJobAttributes(nullptr, &dm, 1, reinterpret_cast<LPBYTE>(&a)));
  EXPECT_FALSE(DrvQueryJobAttributes(&printer, nullptr, 1, reinterpret_cast<LPBYTE>(&a)));
  EXPECT_FALSE(DrvQueryJobAttributes(&printer, &dm, 1, nullptr));
}

}  // namespace
