// The driver-drawn pipeline's pages: the sheet's planes, drawn whole, sent
// as one page stream when the sheet is full.
#include "render/doc/draw_pipeline.h"

#include <algorithm>
#include <cstring>

#include "platform/eng/eng.h"
#include "platform/win/devmode.h"
#include "render/doc/page_steps.h"
#include "render/driver/ddi_entry.h"
#include "render/page/geometry.h"
#include "render/pdev.h"
#include "render/stream/output.h"
#include "render/stream/plexa.h"
#include "render/trace.h"

namespace {

// A null plane counts as blank.
bool AllZero(const BYTE* p, size_t n) {
  if (!p) return true;
  for (size_t i = 0; i < n; ++i)
    if (p[i]) return false;
  return true;
}

// True when every drawn plane of the sheet is blank.
bool CheckWhitePage(const PDEV* pdev) {
  const size_t n = size_t(SheetLines(pdev)) * pdev->device.planeBytes;
  // Entry i is the ink bit of sheet.plane[i], so this order must match the plane order: C, M, Y,
  // then K at index 3.
  static const ULONG kBits[4] = {PLANE_C, PLANE_M, PLANE_Y, PLANE_K};
  // Planes without their touched bit are not scanned, and the first inked plane ends the search.
  for (int i = 3; i >= 0; --i)
    if ((pdev->sheet.planesTouched & kBits[i]) && !AllZero(pdev->sheet.plane[i], n)) return false;
  return true;
}

}  // namespace

BOOL RasMySendPage2(PDEV* pdev) {
  DbgPrintMask(DEBUG_ROUTINE, "RasMySendPage2\n");
  if (EngCheckAbort(pdev->band.pso)) {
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

BOOL RasStartPage2(PDEV* pdev) {
  if (pdev->fState & PDEV_WRITE_FAILED) return FALSE;
  PageStartWork(pdev);
  return TRUE;
}

BOOL RasSendPage2(PDEV* pdev) {
  if (IsNup(pdev)) {
    // PageStartWork has already counted this page's cell. On a sheet of four cells, pages one to
    // three return here with nothing sent, and blackTextSeen carries over to the next cell.
    if (pdev->sheet.nupIndex < SheetCells(pdev)) return TRUE;
    pdev->sheet.multiOffset = pdev->sheet.bandArea;
  }
  if (pdev->dm.dm.dmDuplex != DMDUP_SIMPLEX && pdev->coding.sideCode == 0)
    SetDuplexSurfaceAndRotation(pdev);
  BOOL ok = RasMySendPage2(pdev);
  // The flush runs even when sending failed. Its own failure sets the flag that makes
  // RasStartPage2 and RasWritePage2 refuse later pages.
  if (!FlushBuffer(pdev)) {
    pdev->fState |= PDEV_WRITE_FAILED;
    ok = FALSE;
  }
  pdev->dm.dm.dmYResolution = pdev->device.dpi;
  pdev->sheet.nupIndex = 0;
  pdev->sheet.blackTextSeen = 0;
  return ok;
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
  const size_t planeSize = size_t(lines) * pdev->device.planeBytes;
  if (!pdev->sheet.plane[3] || !pdev->out.pOutBuf) return FALSE;

  // This must come before TakeFirstPage: a skipped sheet writes nothing, leaves the page count
  // alone and keeps PDEV_FIRST_PAGE pending for the next sheet. The planes need no clearing, as
  // the touched ones were just found to be zero.
  if (dm.ex.dwFinishingMode == 0 && dm.dm.dmDuplex == DMDUP_SIMPLEX && dm.ex.nupPages > 1 &&
      dm.ex.BlankPaper_Skip != 0 && CheckWhitePage(pdev)) {
    pdev->sheet.nupIndex = 0;
    pdev->sheet.planesTouched = 0;
    return TRUE;
  }

  BOOL firstPage = FALSE;
  if (!TakeFirstPage(pdev, &firstPage)) return FALSE;
  if (!pdev->band.lineByte && !bRasOutputHeader(pdev, firstPage)) {
    EndEncoders(pdev);
    return FALSE;
  }

  // The frame is drawn after the blank test, so it cannot keep an empty sheet from being skipped.
  if ((dm.ex.nupColumns != 1 || dm.ex.nupRows != 1) && dm.ex.nupFrame && dm.ex.dwFinishingMode == 0)
    DrwMltFrmForBlackPlane(pdev, pdev->sheet.plane[3], pdev->sheet.pageWidth,
                           pdev->sheet.pageHeight);

  const bool colour =
      ColourPlanesDue(pdev) && pdev->sheet.plane[0] && pdev->sheet.plane[1] && pdev->sheet.plane[2];
  BOOL ok = TRUE;
  if (pdev->printerData.DrvComp) {
    // The whole sheet goes as one block per plane, the plane index in the top byte (Y is
    // 0x02000000). FinishSheetPlanes sets stripeFill back to 0.
    pdev->coding.stripeFill = lines;
    if (colour) {
      if (pdev->sheet.blackTextSeen)
        CheckCMYKBlackAndCMYBitOFF(pdev, pdev->sheet.plane[0], pdev->sheet.plane[1],
                                   pdev->sheet.plane[2], pdev->sheet.plane[3], ULONG(planeSize));
      for (ULONG i = 0; i < 3 && ok; ++i)
        ok = PLEXA_StripeBlock(pdev, i << 24, nullptr, pdev->sheet.plane[i], ULONG(planeSize));
    }
    if (ok) ok = PLEXA_StripeBlock(pdev, 3u << 24, nullptr, pdev->sheet.plane[3], ULONG(planeSize));
  } else {
    for (ULONG first = 0; first < lines && ok; first += pdev->device.stripeLines) {
      // With 1000 lines and 256-line stripes the steps are 256, 256, 256 and 232; SendRawStep pads
      // the last with zeros.
      const ULONG step = std::min(pdev->device.stripeLines, lines - first);
      if (colour && pdev->sheet.blackTextSeen) {
        const size_t at = size_t(first) * pdev->device.planeBytes;
        CheckCMYKBlackAndCMYBitOFF(pdev, pdev->sheet.plane[0] + at, pdev->sheet.plane[1] + at,
                                   pdev->sheet.plane[2] + at, pdev->sheet.plane[3] + at,
                                   step * pdev->device.planeBytes);
      }
      // Raw planes alternate stripe by stripe, so the colour clearing above must be done before
      // this stripe's C is sent.
      for (ULONG i = colour ? 0 : 3; i < 4 && ok; ++i) ok = SendRawStep(pdev, i, first, step);
    }
  }
  return FinishSheetPlanes(pdev, planeSize, ok);
}

void CheckCMYKBlackAndCMYBitOFF(PDEV* pdev, BYTE* c, BYTE* m, BYTE* y, BYTE* k, ULONG bytes) {
  const ULONG words = bytes / 4;
  const size_t line = pdev->device.planeBytes;
  auto word = [](const BYTE* p, size_t at) {
    const BYTE* q = p + at;
    // The leftmost pixel lands in bit 31, so a left shift lines each pixel up with its right
    // neighbour.
    return (ULONG(q[0]) << 24) | (ULONG(q[1]) << 16) | (ULONG(q[2]) << 8) | ULONG(q[3]);
  };
  auto all = [&](size_t at) { return word(c, at) & word(m, at) & word(y, at) & word(k, at); };
  auto clear = [](BYTE* p, ULONG w, ULONG bits) {
    BYTE* q = p + size_t(w) * 4;
    for (int i = 0; i < 4; ++i) q[i] &= BYTE(~(bits >> (24 - 8 * i)));
  };
  // Words are taken in ascending order because the tests read the next word and the line below,
  // which must still hold their uncleared colour.
  for (ULONG w = 0; w < words; ++w) {
    const size_t at = size_t(w) * 4;
    const ULONG a = all(at);
    if (!a) continue;
    // The word one plane line below, while it lies inside the area.
    const ULONG e = (line && at + line + 4 <= bytes) ? a & all(at + line) : 0;
    ULONG cc = 0;
    // Without two adjacent pixels in the word, cc stays 0 and only the line below can clear
    // colour.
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
        // A run of one or two pixels keeps the colour of its leftmost pixel. For a = 0xD0000000
        // (1101), the pair keeps bit 31 and the single keeps bit 28, so cc = 0x40000000.
        if (len <= 2) {
          bool continues = false;
          if (last == 0) {
            // The run may go on into the next word's first pixels.
            const ULONG need = len == 1 ? 0xC0000000u : 0x80000000u;
            // Both cases ask for three pixels in a row across the word boundary: one here and two
            // there, or two and one.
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
  // The last one to three bytes get no run or line test: each pixel inked in all four planes loses
  // its colour.
  for (ULONG i = words * 4; i < bytes; ++i) {
    const BYTE a = BYTE(c[i] & m[i] & y[i] & k[i]);
    c[i] &= BYTE(~a);
    m[i] &= BYTE(~a);
    y[i] &= BYTE(~a);
  }
}
