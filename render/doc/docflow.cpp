// Documents and pages: buffers and modules at document start, page placement
// at page start, the sheet's page stream at send-page time (driver-drawn
// pipeline; the banded one writes band by band, render/band) and the end of
// job at document end.
#include "render/doc/docflow.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/eng/eng.h"
#include "platform/eng/memory.h"
#include "platform/win/devmode.h"
#include "render/band/band.h"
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

bool BandedPipeline(const PDEV* pdev) {
  return (pdev->dm.ex.fDriverOption2 & VLDRVOPT2_ROPMULTICOLOR) != 0;
}
// The colour planes go out when the page is in colour and one of them has ink.
bool ColourPlanesDue(const PDEV* pdev) {
  return IsColorPage(pdev) && (pdev->planesTouched & (PLANE_C | PLANE_M | PLANE_Y));
}

void FreeBlock(BYTE*& p) {
  if (p) EngFreeMem(p);
  p = nullptr;
}

void FreeDocMemory(PDEV* pdev) {
  if (pdev->pDocName) EngFreeMem(pdev->pDocName);
  pdev->pDocName = nullptr;
  FreeBlock(pdev->pOutBuf);
  pdev->pOutPos = nullptr;
  pdev->cbOut = 0;
  for (ULONG i = 0; i < 4; ++i) {
    StripeRecord* r = StripeOf(pdev, i);
    FreeBlock(r->base);
    *r = {};
  }
  for (BYTE** p : {&pdev->pScanline, &pdev->pScanline2}) {
    if (*p) EngFreeUserMem(*p);
    *p = nullptr;
  }
}

}  // namespace

// Ends every encoder still open, as after a failed page.
void EndEncoders(PDEV* pdev) {
  for (JBG_ENCODE_INFO*& info : pdev->jbigInfo) {
    if (info && pdev->JBIGlibEndEncode) pdev->JBIGlibEndEncode(info, 1);
    info = nullptr;
  }
}

namespace {

bool AllZero(const BYTE* p, size_t n) {
  if (!p) return true;
  for (size_t i = 0; i < n; ++i)
    if (p[i]) return false;
  return true;
}

// True when every drawn plane of the sheet is blank.
bool CheckWhitePage(const PDEV* pdev) {
  const size_t n = size_t(SheetLines(pdev)) * pdev->planeBytes;
  static const ULONG kBits[4] = {PLANE_C, PLANE_M, PLANE_Y, PLANE_K};
  for (int i = 3; i >= 0; --i)
    if ((pdev->planesTouched & kBits[i]) && !AllZero(pdev->plane[i], n)) return false;
  return true;
}

}  // namespace

BOOL TakeFirstPage(PDEV* pdev, BOOL* firstPage) {
  *firstPage = FALSE;
  if (!(pdev->fState & PDEV_FIRST_PAGE)) return TRUE;
  if (pdev->pageCount == 0) {
    if (!bRasDocHeader(pdev)) return FALSE;
    pdev->fState |= PDEV_PAGE_STARTED;
    *firstPage = TRUE;
  }
  pdev->fState &= ~PDEV_FIRST_PAGE;
  return TRUE;
}

BOOL bRasOutputHeader(PDEV* pdev, BOOL firstPage) {
  DbgPrintMask(DEBUG_ROUTINE, "bRasOutputHeader\n");
  const VLDEVMODE& dm = pdev->dm;
  LONG source, media;
  if (pdev->pageCount == 0 && dm.ex.CoverPrint) {
    source = dm.ex.Source_Cover;
    media = dm.ex.CoverPrintThick;
    pdev->fState |= PDEV_PJL_SETTINGS;
  } else {
    source = dm.dm.dmDefaultSource;
    media = dm.ex.mediaTypeCode;
  }
  const LONG kind = (pdev->formInfo.paperFlags & 0x6) ? (media >> 4) & 0xF : media & 0xF;
  MediaInfo info{};
  GetMediaSourceAndType(source, kind, dm.ex.MPFisManual != 0, &info);
  info.paperRow = FindPaperRow(dm.dm.dmPaperSize);
  info.userSize = IsUserSizePaper(PaperIDTbl[info.paperRow].id);

  if (firstPage || (pdev->fState & PDEV_PJL_SETTINGS) ||
      (pdev->pageCount == 1 && dm.ex.CoverPrint)) {
    if (!PJL_Begin(pdev, &info, firstPage)) return FALSE;
    pdev->fState &= ~PDEV_PJL_SETTINGS;
  }
  // A page without a media name goes out without the page header.
  PLEXA_PageHeaderBlock(pdev, info.mediaName);
  if (pdev->fState & PDEV_WRITE_FAILED) return FALSE;

  // The banded pipeline does not know which planes a band inks before it is
  // converted: a colour page always has four planes there.
  const bool colour = ColourPlanesDue(pdev) || (BandedPipeline(pdev) && IsColorPage(pdev));
  const ULONG count = colour ? 4 : 1;
  for (ULONG i = colour ? 0 : 3; i < 4; ++i)
    if (!PLEXA_PlaneHeaderBlock(pdev, info.mediaName, PlexaPlaneId(pdev, count, i),
                                PlexaAtValue(pdev, i, !colour)))
      return FALSE;
  if ((dm.dm.dmFields & DM_DUPLEX) && dm.dm.dmDuplex != 1 && pdev->pageCount == 0 &&
      dm.ex.CoverPrint)
    pdev->sideCode = 0;
  return TRUE;
}

BOOL bRasPageEnd(PDEV* pdev) {
  DbgPrintMask(DEBUG_ROUTINE, "bRasPageEnd\n");
  BOOL ok = PLEXA_PageFooterBlock(pdev);
  pdev->pageCount += 1;
  pdev->nupIndex = 0;
  pdev->planesTouched = 0;
  SetDuplexSurfaceAndRotation(pdev);
  return ok;
}

// Sends `lines` lines of plane i from `from` as raw stripes of 256 lines.
BOOL SendRawStep(PDEV* pdev, ULONG i, ULONG first, ULONG lines) {
  StripeRecord* r = StripeOf(pdev, i);
  const size_t bytes = size_t(lines) * pdev->planeBytes;
  const size_t full = size_t(pdev->stripeLines) * pdev->planeBytes;
  std::memcpy(r->base, pdev->plane[i] + size_t(first) * pdev->planeBytes, bytes);
  std::memset(r->base + bytes, 0, full - bytes);
  r->pos = r->base + full;
  r->count = ULONG(full);
  return PLEXA_StripeBlock(pdev, i << 24, r, r->base, ULONG(full));
}

namespace {

BOOL RasMySendPage2(PDEV* pdev) {
  DbgPrintMask(DEBUG_ROUTINE, "RasMySendPage2\n");
  if (EngCheckAbort(pdev->pso)) {
    TraceFailed("EngCheckAbort");
    PLEXA_PageCancelBlock(pdev);
    return FALSE;
  }
  if (!RasWritePage2(pdev)) {
    TraceFailed("RasMySendPage2: Fail RasWritePage2");
    return FALSE;
  }
  return TRUE;
}

}  // namespace

// Document start of both pipelines. The banded one always has stripe buffers
// (four in colour, K alone in monochrome) and two scanline buffers.
BOOL StartDocument(PDEV* pdev, LPWSTR docName, bool banded) {
  pdev->fState |= PDEV_DOC_STARTED | PDEV_FIRST_PAGE;
  if (!(pdev->fState & PDEV_RESET_JOB)) {
    pdev->pageCount = 0;
    pdev->nupIndex = 0;
    if (pdev->pDocName) EngFreeMem(pdev->pDocName);
    pdev->pDocName = nullptr;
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
    pdev->pDocName = copy;
  }
  FreeBlock(pdev->pOutBuf);
  pdev->pOutBuf = static_cast<BYTE*>(EngAllocMem(0, OUTPUT_BUFFER_SIZE, RENDER_POOL_TAG));
  pdev->pOutPos = pdev->pOutBuf;
  pdev->cbOut = 0;
  bool ok = pdev->pOutBuf != nullptr;
  if (!ok) DbgPrintMask(DEBUG_ERROR, "DrvStartDoc: Fail writebuffer memory alloc.\n");

  if (ok && (pdev->DrvComp == 0 || banded)) {
    const ULONG size = (pdev->stripeLines + 1) * pdev->planeBytes;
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
    const SIZE_T size =
        std::max<SIZE_T>(4 * SIZE_T(std::max<LONG>(pdev->sheetHeight, 0)), ScanlineBytes(pdev));
    for (BYTE** p : {&pdev->pScanline, &pdev->pScanline2}) {
      if (*p) EngFreeUserMem(*p);
      *p = size ? static_cast<BYTE*>(EngAllocUserMem(size, RENDER_POOL_TAG)) : nullptr;
      if (!*p) {
        DbgPrintMask(DEBUG_ERROR, "DrvSendPage: Fail scanline memory alloc.\n");
        ok = false;
        break;
      }
    }
  }

  const bool jbigLoaded = pdev->hJbigModule != nullptr;
  const bool colorLoaded = pdev->hColorModule != nullptr;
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

void PageStartWork(PDEV* pdev) {
  const VLDEVMODE& dm = pdev->dm;
  const bool firstSheetOfJob = pdev->pageCount == 0;
  if (firstSheetOfJob && !(pdev->fState & PDEV_PAGE_STARTED)) {
    if (IsNup(pdev) && dm.dm.dmOrientation == 2) pdev->nupMode |= 0x4;
  }
  if (pdev->nupIndex == 0) {
    if (IsNup(pdev)) {
      if (firstSheetOfJob) {
        if (dm.dm.dmOrientation == 2)
          pdev->nupMode |= 0x4;
        else
          pdev->nupMode &= ~0x4u;
      }
      pdev->nupOrientation = dm.dm.dmOrientation;
      SetMultiPageDirectionFlag(pdev);
    } else {
      pdev->nupMode = 0;
    }
  }
  if (IsNup(pdev)) pdev->bindingPixels = SHORT(GetBandInfo(pdev));
  GetBandWidth(pdev, pdev->pageCount + 1);
  SetMultiPageOffset(pdev);
  if (IsNup(pdev)) pdev->nupIndex += 1;
  pdev->lineByte = 0;
}

namespace {

BOOL RasStartPage2(PDEV* pdev) {
  if (pdev->fState & PDEV_WRITE_FAILED) return FALSE;
  PageStartWork(pdev);
  return TRUE;
}

BOOL RasSendPage2(PDEV* pdev) {
  if (IsNup(pdev)) {
    if (pdev->nupIndex < SheetCells(pdev)) return TRUE;
    pdev->multiOffset = pdev->bandArea;
  }
  if (pdev->dm.dm.dmDuplex != 1 && pdev->sideCode == 0) SetDuplexSurfaceAndRotation(pdev);
  BOOL ok = RasMySendPage2(pdev);
  if (!FlushBuffer(pdev)) {
    pdev->fState |= PDEV_WRITE_FAILED;
    ok = FALSE;
  }
  pdev->dm.dm.dmYResolution = pdev->dpi;
  pdev->nupIndex = 0;
  pdev->blackTextSeen = 0;
  return ok;
}

}  // namespace

// Document end of both pipelines; a partly filled N-up sheet is written first.
BOOL EndDocument(PDEV* pdev, bool banded) {
  BOOL ok = TRUE;
  if (IsNup(pdev) && pdev->nupIndex) {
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

void CheckCMYKBlackAndCMYBitOFF(PDEV* pdev, BYTE* c, BYTE* m, BYTE* y, BYTE* k, ULONG bytes) {
  const ULONG words = bytes / 4;
  const size_t line = pdev->planeBytes;
  auto word = [](const BYTE* p, size_t at) {
    const BYTE* q = p + at;
    return (ULONG(q[0]) << 24) | (ULONG(q[1]) << 16) | (ULONG(q[2]) << 8) | ULONG(q[3]);
  };
  auto all = [&](size_t at) { return word(c, at) & word(m, at) & word(y, at) & word(k, at); };
  auto clear = [](BYTE* p, ULONG w, ULONG bits) {
    BYTE* q = p + size_t(w) * 4;
    for (int i = 0; i < 4; ++i) q[i] &= BYTE(~(bits >> (24 - 8 * i)));
  };
  for (ULONG w = 0; w < words; ++w) {
    const size_t at = size_t(w) * 4;
    const ULONG a = all(at);
    if (!a) continue;
    // The word one plane line below, while it lies inside the area.
    const ULONG e = (line && at + line + 4 <= bytes) ? a & all(at + line) : 0;
    ULONG cc = 0;
    if (a & (a << 1)) {
      cc = a;
      const ULONG next = w + 1 < words ? all(at + 4) : 0;
      int bit = 31;
      while (bit >= 0) {
        if (!(a & (1u << bit))) {
          --bit;
          continue;
        }
        int len = 0;
        while (bit - len >= 0 && (a & (1u << (bit - len)))) ++len;
        const int last = bit - len + 1;  // rightmost pixel of the run
        if (len <= 2) {
          bool continues = false;
          if (last == 0) {
            // The run may go on into the next word's first pixels.
            const ULONG need = len == 1 ? 0xC0000000u : 0x80000000u;
            continues = (next & need) == need;
          }
          if (!continues) cc &= ~(1u << bit);
        }
        bit -= len;
      }
    }
    const ULONG off = e | cc;
    if (!off) continue;
    clear(c, w, off);
    clear(m, w, off);
    clear(y, w, off);
  }
  for (ULONG i = words * 4; i < bytes; ++i) {
    const BYTE a = BYTE(c[i] & m[i] & y[i] & k[i]);
    c[i] &= BYTE(~a);
    m[i] &= BYTE(~a);
    y[i] &= BYTE(~a);
  }
}

BOOL DrvStartDoc(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId) {
  TraceEntry("DrvStartDoc");
  PDEV* pdev = ValidPdev(pso);
  if (!pdev) return FALSE;
  DbgPrintMask(DEBUG_FLOW, "DrvStartDoc pdev adr = %x\n",
               unsigned(reinterpret_cast<std::uintptr_t>(pdev)));
  // A job continued from an earlier device keeps the ID it was given.
  if (!pdev->jobId || !(pdev->fState & PDEV_RESET_JOB)) pdev->jobId = dwJobId;
  // A failed or odd-sided job leaves nothing behind for the next one.
  if (!(pdev->fState & PDEV_RESET_JOB)) pdev->sideCode = 0;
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

BOOL RasWritePage2(PDEV* pdev) {
  DbgPrintMask(DEBUG_ROUTINE, "RasWritePage2\n");
  if (!bValidatePDEV(pdev)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (pdev->fState & PDEV_WRITE_FAILED) return FALSE;
  const VLDEVMODE& dm = pdev->dm;
  const ULONG lines = SheetLines(pdev);
  const size_t planeSize = size_t(lines) * pdev->planeBytes;
  if (!pdev->plane[3] || !pdev->pOutBuf) return FALSE;

  if (dm.ex.dwFinishingMode == 0 && dm.dm.dmDuplex == 1 && dm.ex.nupPages > 1 &&
      dm.ex.BlankPaper_Skip != 0 && CheckWhitePage(pdev)) {
    pdev->nupIndex = 0;
    pdev->planesTouched = 0;
    return TRUE;
  }

  BOOL firstPage = FALSE;
  if (!TakeFirstPage(pdev, &firstPage)) return FALSE;
  if (!pdev->lineByte && !bRasOutputHeader(pdev, firstPage)) {
    EndEncoders(pdev);
    return FALSE;
  }

  if ((dm.ex.nupColumns != 1 || dm.ex.nupRows != 1) && dm.ex.nupFrame && dm.ex.dwFinishingMode == 0)
    DrwMltFrmForBlackPlane(pdev, pdev->plane[3], pdev->pageWidth, pdev->pageHeight);

  const bool colour = ColourPlanesDue(pdev) && pdev->plane[0] && pdev->plane[1] && pdev->plane[2];
  BOOL ok = TRUE;
  if (pdev->DrvComp) {
    pdev->stripeFill = lines;
    if (colour) {
      if (pdev->blackTextSeen)
        CheckCMYKBlackAndCMYBitOFF(pdev, pdev->plane[0], pdev->plane[1], pdev->plane[2],
                                   pdev->plane[3], ULONG(planeSize));
      for (ULONG i = 0; i < 3 && ok; ++i)
        ok = PLEXA_StripeBlock(pdev, i << 24, nullptr, pdev->plane[i], ULONG(planeSize));
    }
    if (ok) ok = PLEXA_StripeBlock(pdev, 3u << 24, nullptr, pdev->plane[3], ULONG(planeSize));
  } else {
    for (ULONG first = 0; first < lines && ok; first += pdev->stripeLines) {
      const ULONG step = std::min(pdev->stripeLines, lines - first);
      if (colour && pdev->blackTextSeen) {
        const size_t at = size_t(first) * pdev->planeBytes;
        CheckCMYKBlackAndCMYBitOFF(pdev, pdev->plane[0] + at, pdev->plane[1] + at,
                                   pdev->plane[2] + at, pdev->plane[3] + at,
                                   step * pdev->planeBytes);
      }
      for (ULONG i = colour ? 0 : 3; i < 4 && ok; ++i) ok = SendRawStep(pdev, i, first, step);
    }
  }
  return FinishSheetPlanes(pdev, planeSize, ok);
}

BOOL FinishSheetPlanes(PDEV* pdev, size_t planeSize, BOOL ok) {
  pdev->blackTextSeen = 0;
  pdev->stripeFill = 0;
  for (BYTE* p : pdev->plane)
    if (p) std::memset(p, 0, planeSize);
  if (!ok) {
    EndEncoders(pdev);
    pdev->fState |= PDEV_WRITE_FAILED;
    pdev->nupIndex = 0;
    pdev->planesTouched = 0;
    return FALSE;
  }
  return bRasPageEnd(pdev);
}
