// The PDEV's four dither sets: template by resolution, page rotation, curves.
#include <cstring>

#include "render/dither/color_dither.h"
#include "render/dither/templates.h"
#include "tests/render/pdev_fixture.h"

namespace {

using DitherSetsTest = PdevTest;

// The getters do more than return a template: they also store the matching times table in the
// PDEV, so each pDitherTimes check has to follow the calls.
TEST_F(DitherSetsTest, ResolutionPicksTheTemplates) {
  EXPECT_EQ(GetColorDitherArray_Color(pdev()), &DITHER_BEST600);
  EXPECT_EQ(GetColorDitherArray_Mono(pdev()), &DITHER_BEST600_MONO);
  EXPECT_EQ(pdev()->dither.pDitherTimesColor, DITHER_TIMES_BEST600);
  EXPECT_EQ(pdev()->dither.pDitherTimesMono, DITHER_TIMES_BEST600_MONO);
  pdev()->device.resOption = 1;
  EXPECT_EQ(GetColorDitherArray_Color(pdev()), &DITHER_BEST1200);
  EXPECT_EQ(GetColorDitherArray_Mono(pdev()), &DITHER_BEST1200_MONO);
  EXPECT_EQ(pdev()->dither.pDitherTimesColor, DITHER_TIMES_BEST1200);
  EXPECT_EQ(pdev()->dither.pDitherTimesMono, DITHER_TIMES_BEST1200_MONO);
  // resOption is still 1 here, so only the changed dpi can bring the 600 template back.
  pdev()->device.dpi = 1200;  // the option bit counts only at 600 dpi
  EXPECT_EQ(GetColorDitherArray_Color(pdev()), &DITHER_BEST600);
}

// The rotation is sheetTurned plus 2 when flipFlags is 3; one flag alone adds nothing. A turned
// sheet with flip 2 stays at 1, with flip 3 it becomes 1 + 2 = 3.
TEST_F(DitherSetsTest, PageSetsFollowTheSheetAndTheHalfTurn) {
  const struct {
    LONG sheetTurned;
    WORD flip;
    LONG rotation;
  } cases[] = {{0, 0, 0}, {0, 1, 0}, {0, 3, 2}, {1, 0, 1}, {1, 2, 1}, {1, 3, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "turned " << c.sheetTurned << " flip " << c.flip);
    pdev()->device.sheetTurned = c.sheetTurned;
    pdev()->dm.ex.flipFlags = c.flip;
    EXPECT_EQ(PageDitherRotation(pdev()), c.rotation);
    ASSERT_TRUE(BuildDitherSets(pdev(), nullptr));
    // The page set is the template turned and anchored at the plane size.
    ColorDither expect{};
    // The anchor matters only where the plane size is no multiple of the screen: 4960 mod 52 = 20
    // and 7168 mod 52 = 44 shift the turned C and M, while both are 0 mod 16, so Y cannot show a
    // lost offset.
    ASSERT_TRUE(MakeColorDither(&expect, &DITHER_BEST600, nullptr, c.rotation, 4960, 7168));
    for (int p = 0; p < 4; ++p) {
      const DitherPlane& got = pdev()->dither.ditherColorPage.plane[p];
      ASSERT_EQ(got.width, expect.plane[p].width);
      ASSERT_EQ(got.height, expect.plane[p].height);
      EXPECT_EQ(std::memcmp(got.matrix, expect.plane[p].matrix, got.width * got.height), 0);
      EXPECT_EQ(pdev()->dither.ditherColor.plane[p].width, DITHER_BEST600.plane[p].width);
    }
    DeleteColorDither(&expect);
    EXPECT_EQ(pdev()->dither.ditherMonoPage.plane[3].width, 16u);
    EXPECT_EQ(pdev()->dither.ditherMonoPage.plane[0].matrix, nullptr);
  }
}

TEST_F(DitherSetsTest, MonochromeSetsNeverTakeTheCurves) {
  BYTE curves[1024] = {};  // every curve entry 0: no colour threshold is reached
  ASSERT_TRUE(BuildDitherSets(pdev(), curves));
  // A dot needs a value above the stored threshold, and no byte exceeds 255.
  EXPECT_EQ(pdev()->dither.ditherColor.plane[3].matrix[0], 255);
  const BYTE t = DITHER_BEST600_MONO.plane[3].matrix[0];
  EXPECT_EQ(pdev()->dither.ditherMono.plane[3].matrix[0], t - 1);
}

TEST_F(DitherSetsTest, AllocationFailureLeavesEverySetEmpty) {
  // A full build makes ten allocations: four for each colour set and one, black only, for each
  // monochrome set. Failing the first, the last and some between shows that matrices already made
  // are released too.
  for (SIZE_T failAt : {1, 4, 5, 8, 10}) {
    SCOPED_TRACE(failAt);
    eng::MemFailAt(failAt);
    EXPECT_FALSE(BuildDitherSets(pdev(), DITHER_NO_GAMMA));
    eng::MemFailAt(0);
    for (const ColorDither* set : {&pdev()->dither.ditherColor, &pdev()->dither.ditherColorPage,
                                   &pdev()->dither.ditherMono, &pdev()->dither.ditherMonoPage})
      EXPECT_FALSE(ColorDitherReady(set));
    EXPECT_EQ(eng::MemUsage(RENDER_POOL_TAG).blocks, 1u);  // the fixture's output buffer
  }
  EXPECT_TRUE(BuildDitherSets(pdev(), DITHER_NO_GAMMA));
  EXPECT_EQ(eng::MemUsage(RENDER_POOL_TAG).blocks, 1u + 10u);
}

}  // namespace
