// The job parser's largest plane is the largest page the model data let any
// model print, at the finest resolution any of them prints.
#include <gtest/gtest.h>

#include <algorithm>

#include "model/devmode.h"
#include "model/paperlookup.h"
#include "model/printerlookup.h"
#include "tests/model/model_table_fixture.h"
#include "tools/jobfile/job.h"

namespace {

uint32_t RoundUp(uint32_t v, uint32_t to) {
  return (v + to - 1) / to * to;
}

class LargestPage : public ModelTableTest {};

TEST_F(LargestPage, PlaneBoundIsTheLargestPageAtTheFinestResolution) {
  uint32_t widest = 0, longest = 0, finest = 0;  // dots at 300 dpi; dpi
  // Both paper sets (inch and millimetre countries), every user-size limit.
  for (const LCID lcid : {LCID(2057), LCID(1033)}) {
    locale::SetUserDefault(lcid);
    for (const char16_t* model : {kC35, kC22, kM18}) {
      SCOPED_TRACE(testing::Message() << "locale " << lcid);
      GetBinaryFileData(model, nullptr);
      const PRINFO* info = GetPrinterInfo(model);
      ASSERT_NE(info, nullptr);
      for (int q = -4; q <= -1; ++q) finest = std::max(finest, uint32_t(GetInternalDPI(info, q)));
      for (int i = 0; i < int(info->paper.count); ++i) {
        SHORT size[2];
        ASSERT_TRUE(GetInternlPaperSize(info, i, size));
        widest = std::max(widest, uint32_t(size[0]));
        longest = std::max(longest, uint32_t(size[1]));
      }
      for (const WORD options : {WORD(0), VLOPT_FINISHER}) {
        const FREESIZEINFO* limits = GetFreePaperInfoForOptions(info, options);
        ASSERT_NE(limits, nullptr);
        widest = std::max(widest, uint32_t(limits->maxWidthDots));
        longest = std::max(longest, uint32_t(limits->maxLengthDots));
      }
    }
  }
  EXPECT_EQ(widest, vl::jobfile::kLargestPageWidth300);
  EXPECT_EQ(longest, vl::jobfile::kLargestPageLength300);
  EXPECT_EQ(finest, vl::jobfile::kFinestDpi);
  // A plane is the page in whole bytes and whole stripes; with doubled lines
  // the page at half the lines is rounded before it is doubled.
  EXPECT_EQ(vl::jobfile::kMaxPlaneWidth, RoundUp(widest * finest / 300, 8));
  EXPECT_EQ(vl::jobfile::kMaxPlaneLines, std::max(RoundUp(longest * finest / 300, 256),
                                                  2 * RoundUp(longest * finest / 600, 256)));
}

}  // namespace
