// Documents of a device: buffers and modules at document start, the end of
// job at document end, and the document and page entry points, which hand a
// page to the pipeline the device uses (driver-drawn, or banded in
// render/band).
#include "render/doc/docflow.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/eng/eng.h"
#include "platform/eng/memory.h"
#include "platform/win/devmode.h"
#include "render/band/band.h"
#include "render/doc/draw_pipeline.h"
#include "render/doc/page_steps.h"
#include "render/driver/ddi_entry.h"
#include "render/driver/globals.h"
#include "render/modules/loaders.h"
#include "render/page/geometry.h"
#include "render/pdev.h"
#include "render/pjl/media.h"
#include "render/pjl/pjl.h"
#include "render/pool.h"
#include "render/stream/output.h"
#include "render/stream/plexa.h"
#include "render/trace.h"

namespace {

void FreeBlock(BYTE*& p) {
  if (p) EngFreeMem(p);
  p = nullptr;
}

void FreeDocMemory(PDEV* pdev) {
  if (pdev->doc.pDocName) EngFreeMem(pdev->doc.pDocName);
  pdev->doc.pDocName = nullptr;
  FreeBlock(pdev->out.pOutBuf);
  pdev->out.pOutPos = nullptr;
  pdev->out.cbOut = 0;
  for (ULONG i = 0; i < 4; ++i) {
    StripeRecord* r = StripeOf(pdev, i);
    FreeBlock(r->base);
    *r = {};
  }
  for (BYTE** p : {&pdev->out.pScanline, &pdev->out.pScanline2}) {
    if (*p) EngFreeUserMem(*p);
    *p = nullptr;
  }
}

}  // namespace

// Document start of both pipelines. The banded one always has stripe buffers
// (four in colour, K alone in monochrome) and two scanline buffers.
BOOL StartDocument(PDEV* pdev, LPWSTR docName, bool banded) {
  pdev->fState |= PDEV_DOC_STARTED | PDEV_FIRST_PAGE;
  if (!(pdev->fState & PDEV_RESET_JOB)) {
    pdev->job.pageCount = 0;
    pdev->sheet.nupIndex = 0;
    if (pdev->doc.pDocName) EngFreeMem(pdev->doc.pDocName);
    pdev->doc.pDocName = nullptr;
    size_t len = 0;
    while (docName && docName[len]) ++len;
    auto* copy =
        static_cast<WCHAR*>(EngAllocMem(FL_ZERO_MEMORY, ULONG(2 * len + 2), RENDER_POOL_TAG));
    if (!copy) {
      TraceFailed("ALLOC");
      pdev->fState &= ~(PDEV_DOC_STARTED | PDEV_FIRST_PAGE);
      return FALSE;
    }
    if (len) std::memcpy(copy, docName, 2 * len);
    pdev->doc.pDocName = copy;
  }
  FreeBlock(pdev->out.pOutBuf);
  pdev->out.pOutBuf = static_cast<BYTE*>(EngAllocMem(0, OUTPUT_BUFFER_SIZE, RENDER_POOL_TAG));
  pdev->out.pOutPos = pdev->out.pOutBuf;
  pdev->out.cbOut = 0;
  bool ok = pdev->out.pOutBuf != nullptr;
  if (!ok) DbgPrintMask(DEBUG_ERROR, "DrvStartDoc: Fail writebuffer memory alloc.\n");

  if (ok && (pdev->printerData.DrvComp == 0 || banded)) {
    const ULONG size = (pdev->device.stripeLines + 1) * pdev->device.planeBytes;
    static const char* kNames[4] = {"C", "M", "Y", "K"};
    const ULONG first = banded && !IsColorPage(pdev) ? 3 : 0;
    for (ULONG i = first; i < 4 && ok; ++i) {
      StripeRecord* r = StripeOf(pdev, i);
      FreeBlock(r->base);
      *r = {};
      r->base = static_cast<BYTE*>(EngAllocMem(FL_ZERO_MEMORY, size, RENDER_POOL_TAG));
      r->pos = r->base;
      if (!r->base) {
        DbgPrintMask(DEBUG_ERROR, "DrvStartDoc: Fail writebuffer memory alloc. (OutPrint_%s)\n",
                     kNames[i]);
        ok = false;
      }
    }
    if (ok)
      DbgPrintMask(DEBUG_FLOW, "DrvStartDoc: Buffer memory allocd. (%d Byte)\n",
                   int((4 - first) * size));
  }
  if (ok && banded) {
    // Sized for the larger of their uses: a column of 4-byte pixels down the
    // sheet, and a row of the sheet's width in whole bytes.
    const SIZE_T size = std::max<SIZE_T>(4 * SIZE_T(std::max<LONG>(pdev->device.sheetHeight, 0)),
                                         ScanlineBytes(pdev));
    for (BYTE** p : {&pdev->out.pScanline, &pdev->out.pScanline2}) {
      if (*p) EngFreeUserMem(*p);
      *p = size ? static_cast<BYTE*>(EngAllocUserMem(size, RENDER_POOL_TAG)) : nullptr;
      if (!*p) {
        DbgPrintMask(DEBUG_ERROR, "DrvSendPage: Fail scanline memory alloc.\n");
        ok = false;
        break;
      }
    }
  }

  const bool jbigLoaded = pdev->jbig.hJbigModule != nullptr;
  const bool colorLoaded = pdev->colour.hColorModule != nullptr;
  if (ok && ((!jbigLoaded && !LoadVyrJBIG(pdev)) || (!colorLoaded && !LoadVyrColor2(pdev)))) {
    DbgPrintMask(DEBUG_ERROR, "DrvStartDoc: module load failed\n");
    ok = false;
  }
  if (!ok) {
    FreeDocMemory(pdev);
    FreeVyrColor2(pdev);
    FreeVyrJBIG(pdev);
    pdev->fState &= ~(PDEV_DOC_STARTED | PDEV_FIRST_PAGE);
    return FALSE;
  }
  return TRUE;
}

// Document end of both pipelines; a partly filled N-up sheet is written first.
BOOL EndDocument(PDEV* pdev, bool banded) {
  BOOL ok = TRUE;
  if (IsNup(pdev) && pdev->sheet.nupIndex) {
    const BOOL sent = banded ? RasWritePage(pdev, TRUE) : RasMySendPage2(pdev);
    if (!sent || !FlushBuffer(pdev)) {
      TraceFailed(banded ? "DrvEndDoc: Fail RasMySendPage" : "DrvEndDoc: Fail RasMySendPage2");
      ok = FALSE;
    }
  }
  if (ok && (pdev->fState & PDEV_PAGE_STARTED)) {
    if (!PJL_Endjob(pdev) || !FlushBuffer(pdev)) {
      pdev->fState |= PDEV_WRITE_FAILED;
      ok = FALSE;
    }
  }
  // Everything of the document is released, also after a failure.
  EndEncoders(pdev);
  FreeDocMemory(pdev);
  pdev->fState &= ~(PDEV_DOC_STARTED | PDEV_PAGE_STARTED | PDEV_RESET_JOB | PDEV_FIRST_PAGE);
  FreeVyrJBIG(pdev);
  FreeVyrColor2(pdev);
  return ok;
}

BOOL DrvStartDoc(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId) {
  TraceEntry("DrvStartDoc");
  PDEV* pdev = ValidPdev(pso);
  if (!pdev) return FALSE;
  DbgPrintMask(DEBUG_FLOW, "DrvStartDoc pdev adr = %x\n",
               unsigned(reinterpret_cast<std::uintptr_t>(pdev)));
  // A job continued from an earlier device keeps the ID it was given.
  if (!pdev->job.jobId || !(pdev->fState & PDEV_RESET_JOB)) pdev->job.jobId = dwJobId;
  // A failed or odd-sided job leaves nothing behind for the next one.
  if (!(pdev->fState & PDEV_RESET_JOB)) pdev->coding.sideCode = 0;
  pdev->fState &= ~PDEV_WRITE_FAILED;
  return StartDocument(pdev, pwszDocName, BandedPipeline(pdev));
}

BOOL DrvStartPage(SURFOBJ* pso) {
  TraceEntry("DrvStartPage");
  PDEV* pdev = ValidPdev(pso);
  if (!pdev) return FALSE;
  DbgPrintMask(DEBUG_FLOW, "DrvStartPage pdev adr = %x\n\n",
               unsigned(reinterpret_cast<std::uintptr_t>(pdev)));
  if (!(pdev->fState & PDEV_DOC_STARTED)) return FALSE;
  return BandedPipeline(pdev) ? RasStartPage(pdev) : RasStartPage2(pdev);
}

BOOL DrvSendPage(SURFOBJ* pso) {
  TraceEntry("DrvSendPage");
  PDEV* pdev = ValidPdev(pso);
  if (!pdev) return FALSE;
  DbgPrintMask(DEBUG_FLOW, "DrvSendPage pdev adr = %x\n",
               unsigned(reinterpret_cast<std::uintptr_t>(pdev)));
  if (!(pdev->fState & PDEV_DOC_STARTED)) return FALSE;
  return BandedPipeline(pdev) ? RasSendPage(pdev) : RasSendPage2(pdev);
}

BOOL DrvEndDoc(SURFOBJ* pso, FLONG) {
  TraceEntry("DrvEndDoc");
  PDEV* pdev = ValidPdev(pso);
  if (!pdev) return FALSE;
  DbgPrintMask(DEBUG_FLOW, "DrvEndDoc pdev adr = %x\n\n",
               unsigned(reinterpret_cast<std::uintptr_t>(pdev)));
  if (!(pdev->fState & PDEV_DOC_STARTED)) return TRUE;
  return EndDocument(pdev, BandedPipeline(pdev));
}
