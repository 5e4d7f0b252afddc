// Banding of the engine-drawn pipeline: the walk of the band bitmap over the
// page, and each finished band converted through the colour module into the
// interleaved stripes of the sheet (or, with N-up, into the sheet's planes).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/eng/eng.h"
#include "platform/eng/memory.h"
#include "platform/win/devmode.h"
#include "render/band/band.h"
#include "render/dither/color_dither.h"
#include "render/doc/page_steps.h"
#include "render/draw/bitmap_turn.h"
#include "render/driver/ddi_entry.h"
#include "render/driver/globals.h"
#include "render/geometry/translate.h"
#include "render/page/geometry.h"
#include "render/pdev.h"
#include "render/pjl/pjl.h"
#include "render/pool.h"
#include "render/stream/output.h"
#include "render/stream/plexa.h"
#include "render/trace.h"

namespace {

constexpr ULONG kWhite = 0xFFFFFF;

LONG LineFactor(const PDEV* pdev) {
  return Is600x1200(pdev) ? 2 : 1;
}

// Bands run down an upright page and across a turned one.
bool Turned(const PDEV* pdev) {
  return pdev->device.sheetTurned != 0;
}
LONG WalkLength(const PDEV* pdev) {
  return Turned(pdev) ? pdev->device.pageSize.cx : pdev->device.pageSize.cy;
}
LONG BandLength(const PDEV* pdev) {
  return Turned(pdev) ? pdev->band.bandSize.cx : pdev->band.bandSize.cy;
}
LONG& WalkPos(PDEV* pdev) {
  return Turned(pdev) ? pdev->band.bandPos.x : pdev->band.bandPos.y;
}
// Pixels of the band across the walk that belong to the page.
LONG BandAcross(const PDEV* pdev) {
  return Turned(pdev) ? std::min(pdev->device.pageSize.cy, pdev->band.bandSize.cy)
                      : std::min(pdev->device.pageSize.cx, pdev->band.bandSize.cx);
}
// The walk starts at the far edge of the page (the bottom band of an upright
// page, the right-most band of a turned one) and runs back.
bool FarWalk(const PDEV* pdev) {
  const bool several = WalkLength(pdev) > BandLength(pdev);
  if (!Turned(pdev)) return several && (pdev->dm.ex.flipFlags & 1);
  return several && !(pdev->dm.ex.flipFlags & 2);
}

// Band pixels map onto the page at the band's position; drawing is kept
// inside the page.
void SetPlacement(PDEV* pdev) {
  pdev->band.clipOrigin = pdev->band.bandPos;
  pdev->band.clipLimit = POINTL{pdev->device.pageSize.cx, pdev->device.pageSize.cy};
}

// Lines of the band to convert: bandByte x 8, or the rest of the page for
// the last band. *last tells which.
LONG BandLines(const PDEV* pdev, bool* last) {
  const LONG len = WalkLength(pdev);
  *last = pdev->band.lineByte + pdev->band.bandByte >= len / 8;
  const LONG lines = *last ? len - pdev->band.lineByte * 8 : pdev->band.bandByte * 8;
  return std::clamp<LONG>(lines, 0, BandLength(pdev));
}

const ColorDither* DitherSet(PDEV* pdev) {
  return IsColorPage(pdev) ? &pdev->dither.ditherColor : &pdev->dither.ditherMono;
}

// One conversion of band pixels into 1-bit planes; the planes it inked.
ULONG Convert(PDEV* pdev, const BYTE* bits, LONG width, LONG rows, const RECTL& src,
              const RECTL& dst, const RECTL& clip, BYTE* const planes[4], LONG planeLines) {
  BITMAPINFOHEADER bih{};
  bih.biSize = sizeof bih;
  bih.biWidth = width;
  bih.biHeight = -rows;
  bih.biPlanes = 1;
  bih.biBitCount = 24;
  bih.biCompression = BI_BGR;
  const bool colour = IsColorPage(pdev);
  CMYKPlaneDesc desc{};
  desc.width = LONG(pdev->device.planeWidth);
  desc.lines = planeLines;
  desc.bytesPerLine = LONG(pdev->device.planeBytes);
  desc.planes = colour ? 4 : 1;
  desc.bitsPerPixel = 1;
  desc.planeC = planes[0];
  desc.planeM = planes[1];
  desc.planeY = planes[2];
  desc.planeK = planes[3];
  const ColorDither* set = DitherSet(pdev);
  if (!colour)
    return pdev->colour.TranslateStretchRGBBitmapToGrayBinary
               ? pdev->colour.TranslateStretchRGBBitmapToGrayBinary(
                     pdev->colour.hXformImage, bits, &bih, &src, &dst, &desc, &clip, set, 0)
               : 0;
  if (pdev->colour.hEnhanceModule && pdev->colour.TranslateStretchRGBBitmapToBinarySC)
    return pdev->colour.TranslateStretchRGBBitmapToBinarySC(pdev->colour.hXformImage, bits, &bih,
                                                            &src, &dst, &desc, &clip, set, 0,
                                                            pdev->colour.hEnhanceModule);
  return pdev->colour.TranslateStretchRGBBitmapToBinary
             ? pdev->colour.TranslateStretchRGBBitmapToBinary(pdev->colour.hXformImage, bits, &bih,
                                                              &src, &dst, &desc, &clip, set, 0)
             : 0;
}

// Whether the band's conversion can read a half-turned band backwards (a
// source mirrored both ways) instead of turning it first: the enhanced colour
// conversion filters the bitmap as it lies, so it is handed the turned band.
bool ReadsTurnedBackwards(const PDEV* pdev) {
  return !IsColorPage(pdev) || !pdev->colour.hEnhanceModule ||
         !pdev->colour.TranslateStretchRGBBitmapToBinarySC;
}

// The band's page part as rows along the walk in sheet order: the bitmap
// itself on an upright page, and on a half-turned one too when the caller
// is done with the band once it is converted (inPlace). Then the rows are
// in sheet order read backwards (*backwards set: the last pixel of the band's
// page part first) where the conversion can do that, else the band is turned
// where it lies. Else a turned copy in the PDEV's work buffer: a copy made
// afresh becomes the work buffer, so that the following bands turn into it
// without allocating.
const BYTE* BandRows(PDEV* pdev, SURFOBJ* pso, LONG lines, LONG* width, LONG* rows, bool inPlace,
                     bool* backwards = nullptr) {
  const LONG across = BandAcross(pdev);
  const LONG kind = BitmapTurnKind(pdev);
  const bool dibRows = pso->iBitmapFormat == BMF_24BPP &&
                       pso->lDelta == LONG(TurnedRowStride(BMF_24BPP, pso->sizlBitmap.cx));
  const bool readBack = kind == 2 && inPlace && dibRows && backwards &&
                        ReadsTurnedBackwards(pdev) && across <= pso->sizlBitmap.cx &&
                        lines <= std::abs(pso->sizlBitmap.cy);
  if (backwards) *backwards = readBack;
  if (kind == 0 || readBack ||
      (kind == 2 && inPlace && dibRows && HalfTurnInPlace24(pso, across, lines))) {
    *width = pso->sizlBitmap.cx;
    *rows = lines;
    return static_cast<const BYTE*>(pso->pvScan0);
  }
  const RECTL part = Turned(pdev) ? RECTL{0, 0, lines, across} : RECTL{0, 0, across, lines};
  LONG stride = 0;
  void* turned = RotateSrcBitmap(pdev, pso, &part, &stride);
  if (!turned) return nullptr;
  if (turned != pdev->scratch.pTempBuf) {
    // Every turn gives `lines` rows of `stride` bytes (at most 2 GB).
    if (pdev->scratch.pTempBuf) EngFreeUserMem(pdev->scratch.pTempBuf);
    pdev->scratch.pTempBuf = turned;
    pdev->scratch.cbTempBuf = ULONG(stride) * ULONG(lines);
  }
  *width = across;
  *rows = lines;
  return static_cast<const BYTE*>(turned);
}

// Sheet x of the band's first pixel across the walk on the turned copy.
LONG AcrossOffset(const PDEV* pdev) {
  const LONG kind = BitmapTurnKind(pdev);
  const LONG cell = Turned(pdev) ? pdev->device.pageSize.cy : pdev->device.pageSize.cx;
  return (kind == 1 || kind == 2) ? cell - BandAcross(pdev) : 0;
}

// Sends the stripe buffers' lines as one stripe per plane (C, M, Y, then K).
BOOL SendStripes(PDEV* pdev) {
  const ULONG fill = pdev->coding.stripeFill;
  BOOL ok = TRUE;
  for (ULONG i = IsColorPage(pdev) ? 0 : 3; i < 4 && ok; ++i) {
    StripeRecord* r = StripeOf(pdev, i);
    if (!r->base) {
      ok = FALSE;
      break;
    }
    // Raw stripes are always 256 lines long; the lines past the fill are white.
    r->count =
        (pdev->printerData.DrvComp ? fill : pdev->device.stripeLines) * pdev->device.planeBytes;
    pdev->coding.stripeFill = fill;
    ok = PLEXA_StripeBlock(pdev, i << 24, r, nullptr, 0);
  }
  pdev->coding.stripeFill = 0;
  return ok;
}

// Appends n white lines to the stripe buffers, never past the sheet's end.
BOOL AddWhiteLines(PDEV* pdev, ULONG n) {
  const ULONG sheet = SheetLines(pdev);
  while (n && pdev->band.bandLinesOut < sheet) {
    const ULONG k = std::min(
        {n, pdev->device.stripeLines - pdev->coding.stripeFill, sheet - pdev->band.bandLinesOut});
    pdev->coding.stripeFill += k;
    pdev->band.bandLinesOut += k;
    n -= k;
    if (pdev->coding.stripeFill == pdev->device.stripeLines && !SendStripes(pdev)) return FALSE;
  }
  return TRUE;
}

// The rest of the sheet white, the last stripes, the page footer.
BOOL EndBandedPage(PDEV* pdev) {
  BOOL ok =
      AddWhiteLines(pdev, SheetLines(pdev) - std::min(pdev->band.bandLinesOut, SheetLines(pdev)));
  if (ok && pdev->coding.stripeFill) ok = SendStripes(pdev);
  pdev->band.bandLinesOut = 0;
  if (!ok) {
    EndEncoders(pdev);
    pdev->fState |= PDEV_WRITE_FAILED;
    return FALSE;
  }
  return bRasPageEnd(pdev);
}

void ClearStripeBuffers(PDEV* pdev) {
  const size_t bytes = size_t(pdev->device.stripeLines + 1) * pdev->device.planeBytes;
  for (ULONG i = 0; i < 4; ++i) {
    StripeRecord* r = StripeOf(pdev, i);
    if (r->base) std::memset(r->base, 0, bytes);
    r->pos = r->base;
    r->count = 0;
  }
  pdev->coding.stripeFill = 0;
  pdev->band.bandLinesOut = 0;
}

}  // namespace

SIZE_T ScanlineBytes(const PDEV* pdev) {
  const LONG w = std::max<LONG>(pdev->device.sheetWidth, 0);
  return SIZE_T(w + 7) / 8 * 8;
}

void InitBandPos(PDEV* pdev, POINTL* pptl) {
  pdev->band.bandPos = POINTL{0, 0};
  const bool far = FarWalk(pdev);
  if (far) WalkPos(pdev) = std::max<LONG>(0, WalkLength(pdev) - BandLength(pdev));
  pdev->band.bandByte = far ? 0 : BandLength(pdev) / 8;
  pdev->band.bandByte = std::min(pdev->band.bandByte, WalkLength(pdev) / 8);
  *pptl = pdev->band.bandPos;
  SetPlacement(pdev);
  DbgPrintMask(DEBUG_FLOW, "    DrvStartBanding: pptl->x %d, pptl->y %d\n", int(pptl->x),
               int(pptl->y));
}

BOOL RasStartBanding(PDEV* pdev, POINTL* pptl) {
  if (pdev->fState & PDEV_WRITE_FAILED) return FALSE;
  PageStartWork(pdev);
  if (pdev->dm.dm.dmDuplex != DMDUP_SIMPLEX && pdev->coding.sideCode == 0)
    SetDuplexSurfaceAndRotation(pdev);
  if (!IsNup(pdev)) ClearStripeBuffers(pdev);
  InitBandPos(pdev, pptl);
  return TRUE;
}

BOOL RasNextBand(PDEV* pdev, POINTL* pptl) {
  DbgPrintMask(DEBUG_FLOW, "    DrvNextBand: pdev->lineByte %d\n", int(pdev->band.lineByte));
  DbgPrintMask(DEBUG_FLOW, "    DrvNextBand: pdev->bandByte %d\n", int(pdev->band.bandByte));
  // The page end turns the page for the next one: the walk is read first.
  const bool far = FarWalk(pdev);
  const LONG len = WalkLength(pdev), band = BandLength(pdev);
  if (!RasMySendPage(pdev)) return FALSE;
  const LONG sent = pdev->band.bandByte;
  pdev->band.lineByte += sent;
  LONG& pos = WalkPos(pdev);
  if (sent == 0) {
    // The far band was drawn to start the walk; it is drawn again and sent.
    pdev->band.bandByte = (len - pos) / 8;
  } else {
    pos += far ? -band : band;
    pdev->band.bandByte = band / 8;
  }
  pdev->band.bandPos.x = std::max<LONG>(0, pdev->band.bandPos.x);
  pdev->band.bandPos.y = std::max<LONG>(0, pdev->band.bandPos.y);
  if (pdev->band.lineByte >= len / 8) {
    *pptl = POINTL{-1, -1};
    // Nothing of the page is left to send at send-page time.
    pdev->band.bandByte = 0;
    pdev->dm.dm.dmYResolution = pdev->device.dpi;
    if (!FlushBuffer(pdev)) {
      pdev->fState |= PDEV_WRITE_FAILED;
      return FALSE;
    }
  } else {
    pdev->band.bandByte = std::min(pdev->band.bandByte, len / 8 - pdev->band.lineByte);
    *pptl = pdev->band.bandPos;
    SetPlacement(pdev);
    DbgPrintMask(DEBUG_FLOW, "    DrvNextBand: pptl->x %d, pptl->y %d\n", int(pptl->x),
                 int(pptl->y));
  }
  RECTL all{0, 0, pdev->band.bandSize.cx, pdev->band.bandSize.cy};
  if (!pdev->band.pso || !EngEraseSurface(pdev->band.pso, &all, kWhite)) {
    TraceFailed("EngEraseSurface");
    return FALSE;
  }
  return TRUE;
}

BOOL RasMySendPage(PDEV* pdev) {
  DbgPrintMask(DEBUG_ROUTINE, "RasMySendPage\n");
  if (EngCheckAbort(pdev->band.pso)) {
    TraceFailed("EngCheckAbort");
    PLEXA_PageCancelBlock(pdev);
    return FALSE;
  }
  if (pdev->band.bandByte == 0) return TRUE;
  if (!RasWritePage(pdev, FALSE)) {
    TraceFailed("RasMySendPage: Fail RasWritePage");
    return FALSE;
  }
  return TRUE;
}

BOOL RasWritePage(PDEV* pdev, BOOL final) {
  DbgPrintMask(DEBUG_ROUTINE, "RasWritePage\n");
  if (!bValidatePDEV(pdev)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (pdev->fState & PDEV_WRITE_FAILED) return FALSE;
  SURFOBJ* pso = pdev->band.pso;
  if (!pso || !pdev->out.pOutBuf) return FALSE;
  for (BYTE* p : {pdev->out.pScanline, pdev->out.pScanline2})
    if (p) std::memset(p, 0, ScanlineBytes(pdev));

  const bool nup = IsNup(pdev);
  if (!nup) {
    final = TRUE;
  } else if (!final) {
    BOOL complete = FALSE;
    const BOOL ok = ColMakeBmpToPlaneBuffer(pdev, pso, &complete);
    if (!ok || !complete) return ok;
  }

  BOOL firstPage = FALSE;
  if (!TakeFirstPage(pdev, &firstPage)) return FALSE;
  if (!nup && pdev->band.lineByte) return ColMakeBmpToOutputBuffer(pdev, pso);
  if (!bRasOutputHeader(pdev, firstPage)) {
    EndEncoders(pdev);
    return FALSE;
  }
  return nup ? bRasPageEnd_Banding(pdev) : ColMakeBmpToOutputBuffer(pdev, pso);
}

BOOL ColMakeBmpToOutputBuffer(PDEV* pdev, SURFOBJ* pso) {
  bool last = false;
  const LONG lines = BandLines(pdev, &last);
  DbgPrintMask(DEBUG_FLOW, "    RasWritePage: roop_y=%d, maxLine=%d, lineByte=%d\n", int(lines),
               int(WalkLength(pdev)), int(pdev->band.lineByte));
  DbgPrintMask(DEBUG_FLOW, "                : pdev->bandArea.x=%d, y=%d\n",
               int(pdev->sheet.bandArea.x), int(pdev->sheet.bandArea.y));
  DbgPrintMask(DEBUG_FLOW, "                : pdev->multiOffset.x=%d, y=%d\n",
               int(pdev->sheet.multiOffset.x), int(pdev->sheet.multiOffset.y));
  const LONG factor = LineFactor(pdev);
  BOOL ok = TRUE;
  // White lines of the binding margin above the page.
  if (pdev->band.lineByte == 0 && pdev->sheet.bandArea.y > 0)
    ok = AddWhiteLines(pdev, ULONG(pdev->sheet.bandArea.y) * ULONG(factor));

  LONG width = 0, rows = 0;
  bool backwards = false;
  const BYTE* bits =
      lines > 0 && ok ? BandRows(pdev, pso, lines, &width, &rows, true, &backwards) : nullptr;
  if (lines > 0 && ok && !bits) {
    TraceFailed("RotateSrcBitmap");
    ok = FALSE;
  }
  const LONG across = BandAcross(pdev);
  const LONG dx = pdev->sheet.bandArea.x + AcrossOffset(pdev);
  const LONG right = std::min<LONG>(dx + across, LONG(pdev->device.planeWidth));
  const ULONG sheet = SheetLines(pdev);
  LONG done = 0;
  while (ok && bits && done < lines && pdev->band.bandLinesOut < sheet && dx < right) {
    const LONG room = LONG(pdev->device.stripeLines - pdev->coding.stripeFill);
    const LONG out =
        std::min({room, (lines - done) * factor, LONG(sheet - pdev->band.bandLinesOut)});
    const LONG in = (out + factor - 1) / factor;
    // Read backwards, sheet rows done .. done + in are the band's rows
    // lines - done - in .. lines - done, each taken right to left.
    const RECTL src = backwards ? RECTL{across, lines - done, 0, lines - done - in}
                                : RECTL{0, done, across, done + in};
    const RECTL dst{dx, 0, dx + across, in * factor};
    const RECTL clip{std::max<LONG>(dx, 0), 0, right, out};
    BYTE* planes[4];
    for (ULONG i = 0; i < 4; ++i) {
      StripeRecord* r = StripeOf(pdev, IsColorPage(pdev) ? i : 3);
      planes[i] =
          r->base ? r->base + size_t(pdev->coding.stripeFill) * pdev->device.planeBytes : nullptr;
    }
    // Phases anchored at the sheet: the clip's left pixel, the sheet line.
    SetColorDitherOffset(IsColorPage(pdev) ? &pdev->dither.ditherColor : &pdev->dither.ditherMono,
                         clip.left, LONG(pdev->band.bandLinesOut));
    const ULONG result = Convert(pdev, bits, width, rows, src, dst, clip, planes, out);
    if (!result) {
      TraceFailed("TranslateStretchRGBBitmapToBinary");
      ok = FALSE;
      break;
    }
    pdev->sheet.planesTouched |= result & (PLANE_C | PLANE_M | PLANE_Y | PLANE_K);
    pdev->coding.stripeFill += ULONG(out);
    pdev->band.bandLinesOut += ULONG(out);
    done += in;
    if (pdev->coding.stripeFill == pdev->device.stripeLines) ok = SendStripes(pdev);
  }
  if (!ok) {
    EndEncoders(pdev);
    pdev->fState |= PDEV_WRITE_FAILED;
    return FALSE;
  }
  return last ? EndBandedPage(pdev) : TRUE;
}

BOOL ColMakeBmpToPlaneBuffer(PDEV* pdev, SURFOBJ* pso, BOOL* pFinal) {
  bool last = false;
  const LONG lines = BandLines(pdev, &last);
  const LONG across = BandAcross(pdev);
  const LONG factor = LineFactor(pdev);
  RECTL rect = Turned(pdev) ? RECTL{pdev->band.bandPos.x, 0, pdev->band.bandPos.x + lines, across}
                            : RECTL{0, pdev->band.bandPos.y, across, pdev->band.bandPos.y + lines};
  TranslateCoordinatesForRECTL(pdev, &rect);
  DbgPrintMask(DEBUG_FLOW, "                : left=%d, top=%d\n", int(rect.left), int(rect.top));
  *pFinal = last && pdev->sheet.nupIndex >= SheetCells(pdev);
  if (lines <= 0) return TRUE;
  const ULONG sheet = SheetLines(pdev);
  const RECTL dst{rect.left, rect.top, rect.left + across, rect.top + lines * factor};
  const RECTL clip{std::max<LONG>(dst.left, 0), std::max<LONG>(dst.top, 0),
                   std::min<LONG>(dst.right, LONG(pdev->device.planeWidth)),
                   std::min<LONG>(dst.bottom, LONG(sheet))};
  if (clip.left >= clip.right || clip.top >= clip.bottom) return TRUE;
  BYTE* planes[4];
  for (ULONG i = 0; i < 4; ++i) planes[i] = pdev->sheet.plane[IsColorPage(pdev) ? i : 3];
  if (!planes[3] || !planes[0] || !planes[1] || !planes[2]) return FALSE;

  LONG width = 0, rows = 0;
  const BYTE* bits = BandRows(pdev, pso, lines, &width, &rows, false);
  if (!bits) {
    TraceFailed("RotateSrcBitmap");
    return FALSE;
  }
  SetColorDitherOffset(IsColorPage(pdev) ? &pdev->dither.ditherColor : &pdev->dither.ditherMono,
                       clip.left, clip.top);
  const RECTL src{0, 0, across, lines};
  const ULONG result = Convert(pdev, bits, width, rows, src, dst, clip, planes, LONG(sheet));
  if (IsColorPage(pdev))
    pdev->sheet.planesTouched |= result & (PLANE_C | PLANE_M | PLANE_Y | PLANE_K);
  else
    pdev->sheet.planesTouched |= PLANE_K;
  return result != 0;
}

BOOL bRasPageEnd_Banding(PDEV* pdev) {
  DbgPrintMask(DEBUG_ROUTINE, "RasWritePage2\n");
  const VLDEVMODE& dm = pdev->dm;
  const ULONG lines = SheetLines(pdev);
  const size_t planeSize = size_t(lines) * pdev->device.planeBytes;
  if (!pdev->sheet.plane[3]) return FALSE;
  if ((dm.ex.nupColumns != 1 || dm.ex.nupRows != 1) && dm.ex.nupFrame && dm.ex.dwFinishingMode == 0)
    DrwMltFrmForBlackPlane(pdev, pdev->sheet.plane[3], pdev->sheet.pageWidth,
                           pdev->sheet.pageHeight);
  const bool colour =
      IsColorPage(pdev) && pdev->sheet.plane[0] && pdev->sheet.plane[1] && pdev->sheet.plane[2];
  BOOL ok = TRUE;
  for (ULONG first = 0; first < lines && ok; first += pdev->device.stripeLines) {
    const ULONG step = std::min(pdev->device.stripeLines, lines - first);
    for (ULONG i = colour ? 0 : 3; i < 4 && ok; ++i) {
      if (pdev->printerData.DrvComp) {
        pdev->coding.stripeFill = step;
        ok = PLEXA_StripeBlock(pdev, i << 24, nullptr,
                               pdev->sheet.plane[i] + size_t(first) * pdev->device.planeBytes,
                               step * pdev->device.planeBytes);
      } else {
        ok = SendRawStep(pdev, i, first, step);
      }
    }
  }
  return FinishSheetPlanes(pdev, planeSize, ok);
}

BOOL RasStartPage(PDEV* pdev) {
  if (pdev->fState & PDEV_WRITE_FAILED) return FALSE;
  if (pdev->band.bandCount) return TRUE;
  PageStartWork(pdev);
  return TRUE;
}

BOOL RasSendPage(PDEV* pdev) {
  SURFOBJ* pso = pdev->band.pso;
  if (!pso) return FALSE;
  if (IsNup(pdev) && pdev->sheet.nupIndex < SheetCells(pdev)) {
    // The drawing cell moves to the page's own cell and is cleared for the next page.
    POINTL from{}, to{};
    SetPosBmp(pdev, 0, &from);
    SetPosBmp(pdev, pdev->sheet.nupIndex, &to);
    CopyBitmap24(pso, &to, &from);
    const RECTL cell{from.x, from.y, from.x + pdev->device.pageSize.cx,
                     from.y + pdev->device.pageSize.cy};
    MyEraseSurface(pso, &cell, 1);
    return TRUE;
  }
  if (pdev->dm.dm.dmDuplex != DMDUP_SIMPLEX && pdev->coding.sideCode == 0)
    SetDuplexSurfaceAndRotation(pdev);
  BOOL ok = RasMySendPage(pdev);
  const RECTL all{0, 0, pdev->band.bandSize.cx, pdev->band.bandSize.cy};
  if (IsNup(pdev)) {
    MyEraseSurface(pso, &all, 1);
  } else if (!EngEraseSurface(pso, const_cast<RECTL*>(&all), kWhite)) {
    TraceFailed("EngEraseSurface");
    return FALSE;
  }
  if (!FlushBuffer(pdev)) {
    pdev->fState |= PDEV_WRITE_FAILED;
    ok = FALSE;
  }
  pdev->dm.dm.dmYResolution = pdev->device.dpi;
  pdev->sheet.nupIndex = 0;
  return ok;
}

BOOL DrvStartBanding(SURFOBJ* pso, POINTL* pptl) {
  TraceEntry("DrvStartBanding");
  DbgPrintMask(DEBUG_FLOW, "DrvStartBanding\n");
  PDEV* pdev = ValidPdev(pso);
  if (!pdev || !pptl || !(pdev->fState & PDEV_DOC_STARTED)) return FALSE;
  return RasStartBanding(pdev, pptl);
}

BOOL DrvNextBand(SURFOBJ* pso, POINTL* pptl) {
  TraceEntry("DrvNextBand");
  DbgPrintMask(DEBUG_FLOW, "DrvNextBand\n");
  PDEV* pdev = ValidPdev(pso);
  if (!pdev || !pptl || !(pdev->fState & PDEV_DOC_STARTED)) return FALSE;
  return RasNextBand(pdev, pptl);
}
