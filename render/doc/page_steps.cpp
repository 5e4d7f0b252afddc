// The steps of a page that both pipelines share: the first page's job
// header, the PJL settings and the page and plane headers, raw stripes, the
// page end, and the page's placement at its start.
#include "render/doc/page_steps.h"

#include <cstring>

#include "platform/eng/eng.h"
#include "platform/win/devmode.h"
#include "render/driver/ddi_entry.h"
#include "render/page/geometry.h"
#include "render/pdev.h"
#include "render/pjl/media.h"
#include "render/pjl/pjl.h"
#include "render/stream/output.h"
#include "render/stream/plexa.h"
#include "render/trace.h"

// The colour planes go out when the page is in colour and one of them has ink.
bool ColourPlanesDue(const PDEV* pdev) {
  return IsColorPage(pdev) && (pdev->sheet.planesTouched & (PLANE_C | PLANE_M | PLANE_Y));
}

// Ends every encoder still open, as after a failed page.
void EndEncoders(PDEV* pdev) {
  for (JBG_ENCODE_INFO*& info : pdev->coding.jbigInfo) {
    if (info && pdev->jbig.JBIGlibEndEncode) pdev->jbig.JBIGlibEndEncode(info, 1);
    info = nullptr;
  }
}

BOOL TakeFirstPage(PDEV* pdev, BOOL* firstPage) {
  *firstPage = FALSE;
  if (!(pdev->fState & PDEV_FIRST_PAGE)) return TRUE;
  if (pdev->job.pageCount == 0) {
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
  if (pdev->job.pageCount == 0 && dm.ex.CoverPrint) {
    source = dm.ex.Source_Cover;
    media = dm.ex.CoverPrintThick;
    pdev->fState |= PDEV_PJL_SETTINGS;
  } else {
    source = dm.dm.dmDefaultSource;
    media = dm.ex.mediaTypeCode;
  }
  const LONG kind = (pdev->device.formInfo.paperFlags & 0x6) ? (media >> 4) & 0xF : media & 0xF;
  MediaInfo info{};
  GetMediaSourceAndType(source, kind, dm.ex.MPFisManual != 0, &info);
  info.paperRow = FindPaperRow(dm.dm.dmPaperSize);
  info.userSize = IsUserSizePaper(PaperIDTbl[info.paperRow].id);

  if (firstPage || (pdev->fState & PDEV_PJL_SETTINGS) ||
      (pdev->job.pageCount == 1 && dm.ex.CoverPrint)) {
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
  if ((dm.dm.dmFields & DM_DUPLEX) && dm.dm.dmDuplex != DMDUP_SIMPLEX && pdev->job.pageCount == 0 &&
      dm.ex.CoverPrint)
    pdev->coding.sideCode = 0;
  return TRUE;
}

BOOL bRasPageEnd(PDEV* pdev) {
  DbgPrintMask(DEBUG_ROUTINE, "bRasPageEnd\n");
  BOOL ok = PLEXA_PageFooterBlock(pdev);
  pdev->job.pageCount += 1;
  pdev->sheet.nupIndex = 0;
  pdev->sheet.planesTouched = 0;
  SetDuplexSurfaceAndRotation(pdev);
  return ok;
}

// Sends `lines` lines of plane i from `from` as raw stripes of 256 lines.
BOOL SendRawStep(PDEV* pdev, ULONG i, ULONG first, ULONG lines) {
  StripeRecord* r = StripeOf(pdev, i);
  const size_t bytes = size_t(lines) * pdev->device.planeBytes;
  const size_t full = size_t(pdev->device.stripeLines) * pdev->device.planeBytes;
  std::memcpy(r->base, pdev->sheet.plane[i] + size_t(first) * pdev->device.planeBytes, bytes);
  std::memset(r->base + bytes, 0, full - bytes);
  r->pos = r->base + full;
  r->count = ULONG(full);
  return PLEXA_StripeBlock(pdev, i << 24, r, r->base, ULONG(full));
}

void PageStartWork(PDEV* pdev) {
  const VLDEVMODE& dm = pdev->dm;
  const bool firstSheetOfJob = pdev->job.pageCount == 0;
  if (firstSheetOfJob && !(pdev->fState & PDEV_PAGE_STARTED)) {
    if (IsNup(pdev) && dm.dm.dmOrientation == DMORIENT_LANDSCAPE) pdev->device.nupMode |= 0x4;
  }
  if (pdev->sheet.nupIndex == 0) {
    if (IsNup(pdev)) {
      if (firstSheetOfJob) {
        if (dm.dm.dmOrientation == DMORIENT_LANDSCAPE)
          pdev->device.nupMode |= 0x4;
        else
          pdev->device.nupMode &= ~0x4u;
      }
      pdev->nup.nupOrientation = dm.dm.dmOrientation;
      SetMultiPageDirectionFlag(pdev);
    } else {
      pdev->device.nupMode = 0;
    }
  }
  if (IsNup(pdev)) pdev->device.bindingPixels = SHORT(GetBandInfo(pdev));
  GetBandWidth(pdev, pdev->job.pageCount + 1);
  SetMultiPageOffset(pdev);
  if (IsNup(pdev)) pdev->sheet.nupIndex += 1;
  pdev->band.lineByte = 0;
}

BOOL FinishSheetPlanes(PDEV* pdev, size_t planeSize, BOOL ok) {
  pdev->sheet.blackTextSeen = 0;
  pdev->coding.stripeFill = 0;
  for (BYTE* p : pdev->sheet.plane)
    if (p) std::memset(p, 0, planeSize);
  if (!ok) {
    EndEncoders(pdev);
    pdev->fState |= PDEV_WRITE_FAILED;
    pdev->sheet.nupIndex = 0;
    pdev->sheet.planesTouched = 0;
    return FALSE;
  }
  return bRasPageEnd(pdev);
}
