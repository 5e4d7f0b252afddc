// A PDEV on a small hand-made model: A4, Letter and the user size in the
// common paper table (300-dpi dots), listed by a printer record.
#pragma once

#include <cstring>

#include "model/commontables.h"
#include "render/device/device.h"
#include "tests/render/pdev_fixture.h"

class DeviceTest : public PdevTest {
 public:
  static constexpr SHORT kA4 = 9;
  static constexpr SHORT kLetter = 1;

 protected:
  void SetUp() override {
    PdevTest::SetUp();
    std::memcpy(savedPapers_, Paperinfo, sizeof savedPapers_);
    std::memset(Paperinfo, 0, sizeof savedPapers_);
    // A4: 210 x 297 mm with 5-mm margins; Letter: 8.5 x 11 in with 1/6-in margins.
    Row(0, kA4, 0x2, 2480, 3508, 59, 59);
    Row(1, kLetter, 0x2, 2550, 3300, 50, 50);
    Row(2, 256, 0x1, 0, 0, 50, 50);
    info_ = {};
    info_.paper.count = 3;
    for (int i = 0; i < 3; ++i) info_.paper.rows[i] = i;
    PDEV& p = *pdev();
    p.device.pPrinterInfo = &info_;
    p.dm.dm.dmFields = DM_ORIENTATION;
    p.dm.dm.dmScale = 100;
    p.dm.ex.nupColumns = p.dm.ex.nupRows = 1;
  }
  void TearDown() override {
    std::memcpy(Paperinfo, savedPapers_, sizeof savedPapers_);
    if (pdev()->hpalDefault) EngDeletePalette(pdev()->hpalDefault);
    PdevTest::TearDown();
  }

  static void Row(int i, SHORT id, WORD flags, SHORT w, SHORT l, SHORT left, SHORT top) {
    PAPERINFO& r = Paperinfo[i];
    r.paperId = id;
    r.paperFlags = flags;
    r.width = w;
    r.length = l;
    r.portrait = {SHORT(w - 2 * left), SHORT(l - 2 * top), left, top, 0};
    r.landscape = {SHORT(l - 2 * top), SHORT(w - 2 * left), top, left, 0};
  }

  // Paper, resolution and orientation (1 portrait, 2 landscape), then the
  // form metrics and the GDIINFO as the enable computes them.
  GDIINFO Caps(SHORT paper, SHORT dpi, SHORT orientation) {
    PDEV& p = *pdev();
    p.dm.dm.dmPaperSize = paper;
    p.dm.dm.dmOrientation = orientation;
    p.device.dpi = dpi;
    EXPECT_TRUE(SetFormMetrics(&p));
    GDIINFO gdi{};
    RasFillVyDevCaps(&p, sizeof gdi, reinterpret_cast<ULONG*>(&gdi));
    return gdi;
  }

  PRINFO info_{};
  PAPERINFO savedPapers_[VL_MAX_PAPERS];
};
