// A PDEV for tests: zero-filled like the driver's, valid, with an output
// buffer, at 600 dpi colour simplex on A4 (4960 x 7016 pixels).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/eng/eng.h"
#include "platform/eng/memory.h"
#include "render/dither/dither_sets.h"
#include "render/pdev.h"
#include "render/pool.h"
#include "render/trace.h"
#include "tests/render/spool_capture.h"

// Gives each test a fresh PDEV with valid signatures and an output buffer, then frees what the
// test hung on it and fails if a pool block is left. Strings set through Keep, SetJobInfo and
// SetDocName come from the same pool, so TearDown can release them. A derived fixture calls this
// SetUp first and then changes fields.
class PdevTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Capture, debug sink and Debug are shared by all tests, so leftovers of an earlier one must
    // go.
    spool_capture::Clear();
    spool_capture::ClearValues();
    eng::ClearDebugSink();
    Debug = DEBUG_DEFAULT;
    pdev_ = std::make_unique<PDEV>();
    PDEV& p = *pdev_;
    p.signature = p.signature2 = PDEV_SIGNATURE;
    p.hPrinter = reinterpret_cast<HANDLE>(std::uintptr_t{0x10});
    p.device.dpi = 600;
    p.dm.dm.dmDuplex = 1;
    p.dm.dm.dmOrientation = 1;
    p.dm.dm.dmPaperSize = 9;
    p.dm.ex.colorOutput = 1;
    p.doc.copies = 1;
    p.device.stripeLines = STRIPE_LINES;
    p.sheet.pageWidth = 4960;
    p.sheet.pageHeight = 7016;
    p.device.planeWidth = 4960;
    p.device.planeBytes = 620;
    // 7168 is 28 stripes of 256 lines, the first whole number of stripes that holds 7016 lines.
    p.device.planeHeight = 7168;
    p.printerData.DrvComp = 1;
    p.out.pOutBuf = static_cast<BYTE*>(EngAllocMem(0, OUTPUT_BUFFER_SIZE, RENDER_POOL_TAG));
    p.out.pOutPos = p.out.pOutBuf;
  }
  void TearDown() override {
    DeleteDitherSets(pdev_.get());
    for (JobInfoString& s : pdev_->doc.jobInfo) EngFreeMem(s.text);
    EngFreeMem(pdev_->doc.pJobName);
    EngFreeMem(pdev_->doc.pDocName);
    EngFreeMem(pdev_->out.pOutBuf);
    // The work buffer the turns keep, freed as the PDEV's end frees it.
    if (pdev_->scratch.pTempBuf) EngFreeUserMem(pdev_->scratch.pTempBuf);
    pdev_.reset();
    eng::MemFailAt(0);
    spool_capture::Clear();
    // Has to follow every free above, since it counts the blocks still held.
    EXPECT_EQ(eng::MemUsage(RENDER_POOL_TAG).blocks, 0u) << eng::MemLeakReport();
  }

  // A NUL-terminated copy in driver memory, as the escapes keep their strings.
  static char* Keep(const std::string& s, ULONG* cb = nullptr) {
    char* p = static_cast<char*>(EngAllocMem(FL_ZERO_MEMORY, ULONG(s.size() + 2), RENDER_POOL_TAG));
    s.copy(p, s.size());
    // The count leaves out the terminator.
    if (cb) *cb = ULONG(s.size());
    return p;
  }
  void SetJobInfo(JobInfoIndex i, const std::string& s) {
    // Freeing the old text lets a test set the same entry repeatedly.
    EngFreeMem(pdev_->doc.jobInfo[i].text);
    pdev_->doc.jobInfo[i].text = Keep(s, &pdev_->doc.jobInfo[i].cb);
  }
  void SetDocName(const std::u16string& name) {
    // Sizes are in bytes: a name of four characters takes 10 with its terminator.
    auto* p = static_cast<WCHAR*>(
        EngAllocMem(FL_ZERO_MEMORY, ULONG(2 * name.size() + 2), RENDER_POOL_TAG));
    name.copy(p, name.size());
    EngFreeMem(pdev_->doc.pDocName);
    pdev_->doc.pDocName = p;
  }

  PDEV* pdev() { return pdev_.get(); }

  std::unique_ptr<PDEV> pdev_;
};
