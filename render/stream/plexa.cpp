#include "render/stream/plexa.h"

#include <cstring>

#include "render/dither/color_dither.h"
#include "render/dither/dither_sets.h"
#include "render/pdev.h"
#include "render/stream/output.h"
#include "render/trace.h"

namespace {

void PutBE32(BYTE* p, ULONG v) {
  p[0] = BYTE(v >> 24);
  p[1] = BYTE(v >> 16);
  p[2] = BYTE(v >> 8);
  p[3] = BYTE(v);
}

void PutLE32(BYTE* p, ULONG v) {
  p[0] = BYTE(v);
  p[1] = BYTE(v >> 8);
  p[2] = BYTE(v >> 16);
  p[3] = BYTE(v >> 24);
}

BOOL Write(PDEV* pdev, const void* data, ULONG count) {
  ULONG written = 0;
  return WriteBuffer(pdev, data, count, &written);
}

// The fixed image header of a plane: one bit plane of XD x YD, 256-line
// stripes, adaptive pixel range 16.
void MakeBih(JBIG_BIH* bih, ULONG width, ULONG height) {
  std::memset(bih, 0, sizeof *bih);
  bih->P = 1;
  JbigPutBE32(bih->Xd, width);
  JbigPutBE32(bih->Yd, height);
  JbigPutBE32(bih->L0, STRIPE_LINES);
  bih->Mx = 16;
  bih->Options = JBIG_OPTIONS;
}

void StripeHeader(BYTE* h, ULONG planeIndex, ULONG n) {
  PutBE32(h, PLEXA_STRIPE_HEADER_SIZE + n);
  PutBE32(h + 4, PLEXA_BLOCK_STRIPE);
  PutBE32(h + 8, PLEXA_STRIPE_FORMAT);
  h[12] = BYTE(planeIndex);
  h[13] = h[14] = h[15] = 0;
  PutBE32(h + 16, n);
}

bool AnyInk(const BYTE* data, ULONG size) {
  for (ULONG i = 0; i < size; ++i)
    if (data[i]) return true;
  return false;
}

// At the footer of the job's first sheet the first-page colour set gives way
// to the main one: transforms from the kept main images, dither sets from the
// kept main gamma curves. The kept images are what applications sent: each is
// checked against the bytes kept, as the escape checks an image it converts at once.
void FirstPageColorSwitch(PDEV* pdev) {
  auto copy = pdev->colour.CopyColorTransformMToHSized;
  auto release = pdev->colour.FreeColorTransform;
  if (release) {
    if (pdev->colour.hXformImage) release(pdev->colour.hXformImage);
    if (pdev->colour.hXformGraphics) release(pdev->colour.hXformGraphics);
  }
  pdev->colour.hXformImage = nullptr;
  pdev->colour.hXformGraphics = nullptr;
  if (copy) {
    if (pdev->colourSetup.xformImage[0])
      pdev->colour.hXformImage =
          copy(pdev->colourSetup.xformImage[0], pdev->colourSetup.cbXformImage[0]);
    if (pdev->colourSetup.xformImage[1])
      pdev->colour.hXformGraphics =
          copy(pdev->colourSetup.xformImage[1], pdev->colourSetup.cbXformImage[1]);
  }
  // Without kept main curves the thresholds are used as designed.
  BuildGammaDitherSets(
      pdev, pdev->colourSetup.gammaKeptSet ? pdev->colourSetup.gammaKept : DITHER_NO_GAMMA);
}

}  // namespace

ULONG PlexaPlaneMode(const PDEV* pdev) {
  ULONG mode = pdev->device.dpi == 300 ? PLEXA_MODE_300
               : Is600x1200(pdev)      ? PLEXA_MODE_600X1200
                                       : PLEXA_MODE_600;
  return pdev->printerData.DrvComp ? mode | PLEXA_MODE_JBIG : mode;
}

ULONG PlexaPlaneId(const PDEV* pdev, ULONG count, ULONG index) {
  return count << 24 | index << 16 | PlexaPlaneMode(pdev);
}

ULONG PlexaAtValue(const PDEV* pdev, ULONG index, bool monoPage) {
  // Rows: 300, 600 or 1200 dpi and 600 x 1200; columns C, M, Y, K (colour), K (mono).
  static const ULONG kTauX[2][5] = {{13, 13, 16, 20, 16}, {20, 20, 12, 20, 12}};
  const ULONG* row = kTauX[Is600x1200(pdev) ? 1 : 0];
  ULONG tau = monoPage ? row[4] : row[index & 3];
  return tau | pdev->coding.sideCode;
}

BOOL PLEXA_PageHeaderBlock(PDEV* pdev, const char* media) {
  pdev->coding.pageBlank = 1;
  if (!media) return FALSE;
  const ULONG n = ULONG(strnlen(media, PLEXA_MEDIA_NAME_MAX + 1));
  if (n == 0 || n > PLEXA_MEDIA_NAME_MAX) return FALSE;
  BYTE block[16 + PLEXA_MEDIA_NAME_MAX];
  PutBE32(block, 16 + n);
  PutBE32(block + 4, PLEXA_BLOCK_PAGE_HEADER);
  PutBE32(block + 8, PLEXA_PAGE_HEADER_FORMAT);
  PutBE32(block + 12, n);
  std::memcpy(block + 16, media, n);
  return Write(pdev, block, 16 + n);
}

BOOL PLEXA_PlaneHeaderBlock(PDEV* pdev, const char* /*media*/, ULONG planeId, ULONG atValue) {
  BYTE block[PLEXA_PLANE_HEADER_SIZE];
  PutBE32(block, PLEXA_PLANE_HEADER_SIZE);
  PutBE32(block + 4, PLEXA_BLOCK_PLANE_HEADER);
  PutBE32(block + 8, PLEXA_PLANE_HEADER_FORMAT);
  PutBE32(block + 12, planeId);
  PutBE32(block + 16, pdev->device.planeWidth);
  PutBE32(block + 20, 0);
  PutLE32(block + 24, atValue);
  PutBE32(block + 28, sizeof(JBIG_BIH));
  JBIG_BIH bih;
  MakeBih(&bih, pdev->device.planeWidth, pdev->device.planeHeight);
  std::memcpy(block + 32, &bih, sizeof bih);
  if (!Write(pdev, block, sizeof block)) return FALSE;
  if (!pdev->printerData.DrvComp) return TRUE;

  const ULONG index = (planeId >> 16) & 0xFF;
  if (index > 3) {
    pdev->fState |= PDEV_WRITE_FAILED;
    return FALSE;
  }
  pdev->coding.jbigPlane = index;
  if (!pdev->coding.jbigInfo[index]) {
    DbgPrintMask(DEBUG_FLOW, "    PLEXA_PlaneHeaderBlock InitEncode : TauX %d\n",
                 int(atValue & 0xFF));
    ULONG lines = ULONG(pdev->sheet.pageHeight) * (Is600x1200(pdev) ? 2 : 1);
    JBIG_BIH coded;
    MakeBih(&coded, pdev->device.planeWidth, lines);
    if (pdev->jbig.JBIGlibInitEncode)
      pdev->coding.jbigInfo[index] =
          pdev->jbig.JBIGlibInitEncode(&coded, atValue & 0xFF, pfnDataOutJBIG, pdev, 1);
    if (!pdev->coding.jbigInfo[index]) {
      // A plane that cannot be coded would leave the page without its stripes.
      pdev->fState |= PDEV_WRITE_FAILED;
      return FALSE;
    }
  }
  return FlushBuffer(pdev);
}

BOOL PLEXA_StripeBlock(PDEV* pdev, ULONG planeCode, StripeRecord* stripe, const BYTE* data,
                       ULONG size) {
  const ULONG index = planeCode >> 24;
  if (stripe) {
    data = stripe->base;
    size = stripe->count;
  }
  const ULONG recordBytes = (pdev->device.stripeLines + 1) * pdev->device.planeBytes;
  BOOL ok = TRUE;
  if (index > 3 || (!data && size) || (stripe && size > recordBytes)) {
    ok = FALSE;
  } else if (pdev->printerData.DrvComp) {
    pdev->coding.jbigPlane = index;
    JBG_ENCODE_INFO* info = pdev->coding.jbigInfo[index];
    // The encoder reads stripeFill lines: they must all lie in the data given.
    const bool fits = ULONGLONG(pdev->coding.stripeFill) * pdev->device.planeBytes <= size;
    ok =
        fits && info && pdev->jbig.JBIGlibDoEncode &&
        pdev->jbig.JBIGlibDoEncode(info, data, pdev->device.planeBytes, pdev->coding.stripeFill, 1);
    // A failed write inside the output routine fails the stripe as well.
    if (pdev->fState & PDEV_WRITE_FAILED) ok = FALSE;
  } else {
    BYTE header[PLEXA_STRIPE_HEADER_SIZE];
    StripeHeader(header, index, size);
    ok = Write(pdev, header, sizeof header) && (size == 0 || Write(pdev, data, size));
    // Ink in a raw stripe means the page is not blank.
    if (size && AnyInk(data, size)) pdev->coding.pageBlank = 0;
  }
  if (!ok) pdev->fState |= PDEV_WRITE_FAILED;
  if (stripe && stripe->base) {
    stripe->pos = stripe->base;
    stripe->count = 0;
    std::memset(stripe->base, 0, recordBytes);
  }
  return ok;
}

void pfnDataOutJBIG(brindle_buffer* chunks, ULONG length, void* file) {
  PDEV* pdev = static_cast<PDEV*>(file);
  if (!pdev || !chunks || length == 0) return;
  // An all-white stripe codes to three bytes; anything else is ink.
  if (length != 3) pdev->coding.pageBlank = 0;
  if (pdev->fState & PDEV_WRITE_FAILED) return;
  BYTE header[PLEXA_STRIPE_HEADER_SIZE];
  StripeHeader(header, pdev->coding.jbigPlane, length);
  if (!WriteDirect(pdev, header, sizeof header)) return;
  ULONG left = length;
  for (brindle_buffer* c = chunks; c && left; c = c->next) {
    ULONG n = c->length < left ? c->length : left;
    if (n > sizeof c->data) n = sizeof c->data;
    if (n && !WriteDirect(pdev, c->data, n)) return;
    left -= n;
  }
  // A chain shorter than announced would leave the block short.
  if (left) pdev->fState |= PDEV_WRITE_FAILED;
}

BOOL PLEXA_PageFooterBlock(PDEV* pdev) {
  DbgPrintMask(DEBUG_ROUTINE, "PLEXA_PageFooterBlock");
  BOOL ok = TRUE;
  if (pdev->printerData.DrvComp) {
    for (JBG_ENCODE_INFO*& info : pdev->coding.jbigInfo) {
      if (!info) continue;
      DbgPrintMask(DEBUG_FLOW, "    PLEXA_PageFooterBlock : 0001 : EndEncode\n");
      if (pdev->jbig.JBIGlibEndEncode) pdev->jbig.JBIGlibEndEncode(info, 1);
      info = nullptr;
      DbgPrintMask(DEBUG_FLOW, "    PLEXA_PageFooterBlock : 9999 : EndEncode\n");
    }
    ok = FlushBuffer(pdev);
  }
  const VLDEVMODE& dm = pdev->dm;
  const bool blank = dm.ex.dwFinishingMode != 1 && dm.dm.dmDuplex == DMDUP_SIMPLEX &&
                     dm.ex.BlankPaper_Skip != 0 && pdev->coding.pageBlank;
  BYTE footer[8];
  PutBE32(footer, 8);
  PutBE32(footer + 4, blank ? PLEXA_FOOTER_BLANK : PLEXA_FOOTER_NORMAL);
  if (!Write(pdev, footer, sizeof footer)) ok = FALSE;
  if (pdev->job.pageCount == 0 && pdev->colourSetup.firstPageColorSet) FirstPageColorSwitch(pdev);
  DbgPrintMask(DEBUG_FLOW, "    PLEXA_PageFooterBlock : 0000\n");
  return ok && !(pdev->fState & PDEV_WRITE_FAILED);
}

BOOL PLEXA_PageCancelBlock(PDEV* pdev) {
  BYTE block[8];
  PutBE32(block, 8);
  PutBE32(block + 4, PLEXA_FOOTER_BLANK);
  BOOL ok = Write(pdev, block, sizeof block);
  if (pdev->printerData.DrvComp && !FlushBuffer(pdev)) ok = FALSE;
  return ok;
}
