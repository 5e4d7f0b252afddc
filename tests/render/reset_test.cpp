#include <gtest/gtest.h>

#include <cstring>

#include "render/dither/color_dither.h"
#include "render/dither/dither_sets.h"
#include "render/driver/ddi_entry.h"
#include "render/driver/pdev_lifecycle.h"
#include "render/driver/surface.h"
#include "tests/render/pdev_fixture.h"

namespace {

// Two devices of one job: the fixture's as the old one and a fresh one.
class ResetTest : public PdevTest {
 protected:
  void SetUp() override {
    PdevTest::SetUp();
    newPdev_ = std::make_unique<PDEV>();
    PDEV& o = *pdev();
    PDEV& n = *newPdev_;
    n.signature = n.signature2 = PDEV_SIGNATURE;
    for (PDEV* p : {&o, &n}) {
      p->dm.ex.nupColumns = p->dm.ex.nupRows = 2;
      p->nupMode = 1;
      p->pageHeight = 3390;
      p->planeBytes = 296;
      p->dm.ex.colorOutput = 1;
      p->dpi = 600;
    }
    n.dm.dm = o.dm.dm;
    o.fState = PDEV_DOC_STARTED | PDEV_PAGE_STARTED;
    o.nupIndex = 2;
    for (BYTE*& plane : o.plane)
      plane = static_cast<BYTE*>(EngAllocUserMem(PlaneSize(&o), RENDER_POOL_TAG));
    o.plane[0][5] = 0x42;
    o.planesTouched = PLANE_C;
    o.sideCode = SIDE_BACK;
    ASSERT_TRUE(BuildDitherSets(&o, DITHER_NO_GAMMA));
    ASSERT_TRUE(BuildDitherSets(&n, DITHER_NO_GAMMA));
    // A gamma curve kept in the old sets travels with the job.
    o.ditherColor.plane[0].matrix[0] = 7;
    SetJobInfo(JOBINFO_JOBNAME, "report");
  }
  void TearDown() override {
    for (PDEV* p : {pdev(), newPdev_.get()}) {
      FreePlanes(p);
      DeleteDitherSets(p);
      for (JobInfoString& s : p->jobInfo) {
        if (s.text) EngFreeMem(s.text);
        s = {};
      }
    }
    newPdev_.reset();
    PdevTest::TearDown();
  }
  BOOL Reset() {
    return DrvResetPDEV(reinterpret_cast<DHPDEV>(pdev()), reinterpret_cast<DHPDEV>(newPdev_.get()));
  }
  std::unique_ptr<PDEV> newPdev_;
};

TEST_F(ResetTest, PendingFourUpSheetPassesOver) {
  BYTE* c = pdev()->plane[0];
  ASSERT_TRUE(Reset());
  PDEV& n = *newPdev_;
  EXPECT_EQ(n.plane[0], c);
  EXPECT_EQ(n.plane[0][5], 0x42);
  EXPECT_EQ(n.nupIndex, 2);
  EXPECT_EQ(n.planesTouched, PLANE_C);
  EXPECT_TRUE(n.fState & PDEV_HANDED_OVER);
  EXPECT_TRUE(pdev()->fState & PDEV_HANDED_OVER);
  for (BYTE* p : pdev()->plane) EXPECT_EQ(p, nullptr);
  // Same paper, source, duplex and media: the side goes on.
  EXPECT_EQ(n.sideCode, SIDE_BACK);
  EXPECT_EQ(n.fState & (PDEV_RESET_JOB | PDEV_DOC_STARTED | PDEV_PAGE_STARTED),
            PDEV_RESET_JOB | PDEV_DOC_STARTED | PDEV_PAGE_STARTED);
  EXPECT_FALSE(n.fState & PDEV_PJL_SETTINGS);
  // The job's strings moved; its dither sets were copied.
  EXPECT_STREQ(n.jobInfo[JOBINFO_JOBNAME].text, "report");
  EXPECT_EQ(pdev()->jobInfo[JOBINFO_JOBNAME].text, nullptr);
  EXPECT_EQ(n.ditherColor.plane[0].matrix[0], 7);
  EXPECT_NE(n.ditherColor.plane[0].matrix, pdev()->ditherColor.plane[0].matrix);

  // The old device's surface code leaves the planes to the new one.
  DrvDisableSurface(reinterpret_cast<DHPDEV>(pdev()));
  EXPECT_EQ(n.plane[0][5], 0x42);
}

TEST_F(ResetTest, OtherPaperStartsAFreshSide) {
  newPdev_->dm.dm.dmDefaultSource = 4;
  newPdev_->nupMode = 0;
  pdev()->nupIndex = 0;  // nothing pending on the sheet
  ASSERT_TRUE(Reset());
  EXPECT_EQ(newPdev_->sideCode, 0u);
  EXPECT_EQ(pdev()->sideCode, 0u);
  EXPECT_TRUE(newPdev_->fState & PDEV_PJL_SETTINGS);
  EXPECT_EQ(newPdev_->nupMode, 0u);
  EXPECT_NE(pdev()->plane[0], nullptr);  // nothing passed over
}

TEST_F(ResetTest, PlanesOfAnotherSizeAreNotPassedOver) {
  newPdev_->planeBytes = 400;
  BYTE* c = pdev()->plane[0];
  // The pending sheet has to be written first, which this build cannot do yet.
  Reset();
  EXPECT_EQ(pdev()->plane[0], c);
  EXPECT_EQ(newPdev_->plane[0], nullptr);
}

TEST_F(ResetTest, NoDocumentNothingToHandOver) {
  pdev()->fState = 0;
  ASSERT_TRUE(Reset());
  EXPECT_EQ(newPdev_->plane[0], nullptr);
  EXPECT_FALSE(newPdev_->fState & PDEV_RESET_JOB);
}

TEST_F(ResetTest, DamagedNewPdevIsRefused) {
  newPdev_->signature2 = 0;
  EngSetLastError(0);
  EXPECT_FALSE(Reset());
  EXPECT_EQ(EngGetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_NE(pdev()->plane[0], nullptr);
}

}  // namespace
