#include <gtest/gtest.h>

#include <cstring>

#include "render/dither/color_dither.h"
#include "render/dither/dither_sets.h"
#include "render/driver/ddi_entry.h"
#include "render/driver/pdev_lifecycle.h"
#include "render/driver/surface.h"
#include "render/stream/plexa.h"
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
      p->device.nupMode = 1;
      p->sheet.pageHeight = 3390;
      p->device.planeBytes = 296;
      p->dm.ex.colorOutput = 1;
      p->device.dpi = 600;
    }
    n.dm.dm = o.dm.dm;
    o.fState = PDEV_DOC_STARTED | PDEV_PAGE_STARTED;
    o.sheet.nupIndex = 2;
    for (BYTE*& plane : o.sheet.plane)
      plane = static_cast<BYTE*>(EngAllocUserMem(PlaneSize(&o), RENDER_POOL_TAG));
    o.sheet.plane[0][5] = 0x42;
    o.sheet.planesTouched = PLANE_C;
    o.coding.sideCode = SIDE_BACK;
    ASSERT_TRUE(BuildDitherSets(&o, DITHER_NO_GAMMA));
    ASSERT_TRUE(BuildDitherSets(&n, DITHER_NO_GAMMA));
    // A gamma curve kept in the old sets travels with the job.
    o.dither.ditherColor.plane[0].matrix[0] = 7;
    SetJobInfo(JOBINFO_JOBNAME, "report");
  }
  void TearDown() override {
    for (PDEV* p : {pdev(), newPdev_.get()}) {
      FreePlanes(p);
      DeleteDitherSets(p);
      for (JobInfoString& s : p->doc.jobInfo) {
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
  BYTE* c = pdev()->sheet.plane[0];
  ASSERT_TRUE(Reset());
  PDEV& n = *newPdev_;
  EXPECT_EQ(n.sheet.plane[0], c);
  EXPECT_EQ(n.sheet.plane[0][5], 0x42);
  EXPECT_EQ(n.sheet.nupIndex, 2);
  EXPECT_EQ(n.sheet.planesTouched, PLANE_C);
  EXPECT_TRUE(n.fState & PDEV_HANDED_OVER);
  EXPECT_TRUE(pdev()->fState & PDEV_HANDED_OVER);
  for (BYTE* p : pdev()->sheet.plane) EXPECT_EQ(p, nullptr);
  // Same paper, source, duplex and media: the side goes on.
  EXPECT_EQ(n.coding.sideCode, SIDE_BACK);
  EXPECT_EQ(n.fState & (PDEV_RESET_JOB | PDEV_DOC_STARTED | PDEV_PAGE_STARTED),
            PDEV_RESET_JOB | PDEV_DOC_STARTED | PDEV_PAGE_STARTED);
  EXPECT_FALSE(n.fState & PDEV_PJL_SETTINGS);
  // The job's strings moved; its dither sets were copied.
  EXPECT_STREQ(n.doc.jobInfo[JOBINFO_JOBNAME].text, "report");
  EXPECT_EQ(pdev()->doc.jobInfo[JOBINFO_JOBNAME].text, nullptr);
  EXPECT_EQ(n.dither.ditherColor.plane[0].matrix[0], 7);
  EXPECT_NE(n.dither.ditherColor.plane[0].matrix, pdev()->dither.ditherColor.plane[0].matrix);

  // The old device's surface code leaves the planes to the new one.
  DrvDisableSurface(reinterpret_cast<DHPDEV>(pdev()));
  EXPECT_EQ(n.sheet.plane[0][5], 0x42);
}

// The stand-in colour module of a continued job.
int gKeptImage = 5, gFirstSheetXform;
int gCopies;
HCOLORXFORM CopyKept(const void* image, ULONG cb) {
  ++gCopies;
  return cb == sizeof gKeptImage && std::memcmp(image, &gKeptImage, cb) == 0
             ? reinterpret_cast<HCOLORXFORM>(&gKeptImage)
             : nullptr;
}
BOOL FreeXform(HCOLORXFORM) {
  return TRUE;
}

// The colour module goes over with every export, the size-checked copier
// too: an N-up sheet continued by the new device still switches to the job's
// main transforms at the first sheet's footer.
TEST_F(ResetTest, ColourModulePassesWithEveryExport) {
  PDEV& o = *pdev();
  PDEV& n = *newPdev_;
  HANDLE module = reinterpret_cast<HANDLE>(std::uintptr_t{0x77});
  o.colour.hColorModule = module;
  o.colour.CopyColorTransformMToHSized = CopyKept;
  o.colour.FreeColorTransform = FreeXform;
  o.colour.hXformImage = reinterpret_cast<HCOLORXFORM>(&gFirstSheetXform);
  o.colourSetup.firstPageColorSet = 1;
  o.colourSetup.xformImage[0] = Keep(std::string(reinterpret_cast<char*>(&gKeptImage), 4));
  o.colourSetup.cbXformImage[0] = sizeof gKeptImage;
  ASSERT_TRUE(Reset());

  EXPECT_EQ(n.colour.hColorModule, module);
  EXPECT_EQ(n.colour.CopyColorTransformMToHSized, CopyKept);
  EXPECT_EQ(n.colour.FreeColorTransform, FreeXform);
  EXPECT_EQ(static_cast<void*>(n.colour.hXformImage), &gFirstSheetXform);
  EXPECT_EQ(o.colour.hColorModule, nullptr);
  EXPECT_EQ(o.colour.CopyColorTransformMToHSized, nullptr);
  EXPECT_EQ(o.colour.hXformImage, nullptr);
  // The kept image is the new device's own copy.
  ASSERT_NE(n.colourSetup.xformImage[0], nullptr);
  EXPECT_NE(n.colourSetup.xformImage[0], o.colourSetup.xformImage[0]);
  EXPECT_EQ(n.colourSetup.cbXformImage[0], sizeof gKeptImage);
  EXPECT_EQ(n.colourSetup.firstPageColorSet, 1u);

  // The first sheet ends on the new device.
  n.hPrinter = o.hPrinter;
  n.out.pOutBuf = static_cast<BYTE*>(EngAllocMem(0, OUTPUT_BUFFER_SIZE, RENDER_POOL_TAG));
  n.out.pOutPos = n.out.pOutBuf;
  gCopies = 0;
  ASSERT_TRUE(PLEXA_PageFooterBlock(&n));
  EXPECT_EQ(gCopies, 1);
  EXPECT_EQ(static_cast<void*>(n.colour.hXformImage), &gKeptImage);

  n.colour = {};  // the stand-in module is not unloaded
  for (PDEV* p : {&o, &n})
    for (PVOID& image : p->colourSetup.xformImage) {
      if (image) EngFreeMem(image);
      image = nullptr;
    }
  EngFreeMem(n.out.pOutBuf);
  n.out = {};
}

TEST_F(ResetTest, OtherPaperStartsAFreshSide) {
  newPdev_->dm.dm.dmDefaultSource = 4;
  newPdev_->device.nupMode = 0;
  pdev()->sheet.nupIndex = 0;  // nothing pending on the sheet
  ASSERT_TRUE(Reset());
  EXPECT_EQ(newPdev_->coding.sideCode, 0u);
  EXPECT_EQ(pdev()->coding.sideCode, 0u);
  EXPECT_TRUE(newPdev_->fState & PDEV_PJL_SETTINGS);
  EXPECT_EQ(newPdev_->device.nupMode, 0u);
  EXPECT_NE(pdev()->sheet.plane[0], nullptr);  // nothing passed over
}

TEST_F(ResetTest, PlanesOfAnotherSizeAreNotPassedOver) {
  newPdev_->device.planeBytes = 400;
  BYTE* c = pdev()->sheet.plane[0];
  // The pending sheet has to be written first, which this build cannot do yet.
  Reset();
  EXPECT_EQ(pdev()->sheet.plane[0], c);
  EXPECT_EQ(newPdev_->sheet.plane[0], nullptr);
}

TEST_F(ResetTest, NoDocumentNothingToHandOver) {
  pdev()->fState = 0;
  ASSERT_TRUE(Reset());
  EXPECT_EQ(newPdev_->sheet.plane[0], nullptr);
  EXPECT_FALSE(newPdev_->fState & PDEV_RESET_JOB);
}

TEST_F(ResetTest, DamagedNewPdevIsRefused) {
  newPdev_->signature2 = 0;
  EngSetLastError(0);
  EXPECT_FALSE(Reset());
  EXPECT_EQ(EngGetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_NE(pdev()->sheet.plane[0], nullptr);
}

}  // namespace
