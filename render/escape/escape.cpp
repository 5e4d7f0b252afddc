// Escapes: job information for the PJL header, the job-ID handshake, copy
// count, pass-through bytes, overprint and the first-page colour switch.
#include <cstring>

#include "platform/eng/memory.h"
#include "render/dither/dither_sets.h"
#include "render/draw/realized_brush.h"
#include "render/driver/ddi_entry.h"
#include "render/driver/globals.h"
#include "render/pdev.h"
#include "render/pool.h"
#include "render/stream/output.h"
#include "render/trace.h"

namespace {

bool IsSupported(ULONG code) {
  switch (code) {
    case 8:
    case 17:
    case 19:
    case 10000:
    case 10001:
    case 11000:
    case 11001:
    case 11020:
    case 11021:
    case 11023:
    case 11024:
    case 11025:
      return true;
    default:
      return (code >= 11030 && code <= 11034) || (code >= 11040 && code <= 11046);
  }
}

ULONG Fail() {
  EngSetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

// A zero-filled copy of size + 2 bytes, so the text always ends in NULs.
BYTE* Keep(const void* in, ULONG cb) {
  auto* p = static_cast<BYTE*>(EngAllocMem(FL_ZERO_MEMORY, cb + 2, RENDER_POOL_TAG));
  if (p) std::memcpy(p, in, cb);
  return p;
}

void Replace(char*& slot, ULONG& size, const void* in, ULONG cb) {
  BYTE* p = Keep(in, cb);
  if (!p) return;  // the entry keeps what it had
  if (slot) EngFreeMem(slot);
  slot = reinterpret_cast<char*>(p);
  size = cb;
}

int JobInfoOf(ULONG code) {
  switch (code) {
    case 11020:
      return JOBINFO_ACCOUNTID;
    case 11021:
      return JOBINFO_USERID;
    case 11024:
      return JOBINFO_JOBNAME;
    case 11025:
      return JOBINFO_USERNAME;
    default:
      return code >= 11030 && code <= 11034 ? int(JOBINFO_AUXDOCUMENT + (code - 11030)) : -1;
  }
}

// A serialised colour transform; the first image of a slot wins until
// document end. The image is converted at once unless it waits for the first
// sheet's switch; an image the colour module refuses changes nothing.
ULONG ColourTransform(PDEV* pdev, ULONG code, const BYTE* in, ULONG cjIn) {
  const ULONG slot = code - 11040;
  if (pdev->xformImage[slot]) return 1;
  const bool image = code == 11040 || code == 11042;
  HCOLORXFORM& target = image ? pdev->hXformImage : pdev->hXformGraphics;
  const bool convert = pdev->hColorModule && pdev->CopyColorTransformMToHSized &&
                       !(code <= 11041 && pdev->firstPageColorSet);
  HCOLORXFORM h = nullptr;
  if (convert) {
    h = pdev->CopyColorTransformMToHSized(in, cjIn);
    if (!h) return Fail();
  }
  BYTE* copy = static_cast<BYTE*>(EngAllocMem(0, cjIn, RENDER_POOL_TAG));
  if (!copy) {
    if (h && pdev->FreeColorTransform) pdev->FreeColorTransform(h);
    return 1;  // not reported: the slot stays empty
  }
  std::memcpy(copy, in, cjIn);
  pdev->xformImage[slot] = copy;
  pdev->cbXformImage[slot] = cjIn;
  if (h) {
    if (target && pdev->FreeColorTransform) pdev->FreeColorTransform(target);
    target = h;
    FreeBrushCache(pdev);  // its colours came through the old transform
  }
  return 1;
}

// Gamma curves C, M, Y, K of 256 bytes each; ignored once the colour set is
// built from curves. The plain sets that enable makes only stand in until
// the job's curves arrive.
ULONG Gamma(PDEV* pdev, ULONG code, const BYTE* in, ULONG cjIn) {
  const ColorDither& set = pdev->ditherColor;
  bool built = true;
  for (const DitherPlane& p : set.plane)
    if (!p.matrix) built = false;
  if (built && pdev->ditherFromGamma) return 1;
  BYTE curves[1024] = {};
  std::memcpy(curves, in, cjIn < sizeof curves ? cjIn : sizeof curves);
  if (code == 11044 && pdev->firstPageColorSet == 1) {
    std::memcpy(pdev->gammaKept, curves, sizeof curves);
    pdev->gammaKeptSet = TRUE;
    return 1;
  }
  BuildGammaDitherSets(pdev, curves);
  return 1;
}

}  // namespace

ULONG DrvEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
  TraceEntry("DrvEscape");
  if (!IsSupported(iEsc)) return 0;
  if (iEsc == 8) {
    if (!pvIn || cjIn < 2) return 0;
    USHORT code;
    std::memcpy(&code, pvIn, 2);
    return IsSupported(code) ? 1 : 0;
  }
  PDEV* pdev = ValidPdev(pso);
  if (!pdev) return 0;
  if (iEsc == 11023) {
    if (!pvOut || cjOut < 4) return Fail();
    std::memcpy(pvOut, &pdev->jobId, 4);
    return 1;
  }
  if (iEsc == 10000) {
    pdev->fState |= PDEV_OVERPRINT;
    return 1;
  }
  if (iEsc == 10001) {
    pdev->fState &= ~PDEV_OVERPRINT;
    return 1;
  }
  if (!pvIn || cjIn == 0) return Fail();
  const auto* in = static_cast<const BYTE*>(pvIn);
  switch (iEsc) {
    case 17: {
      if (cjIn < 4) return Fail();
      LONG n;
      std::memcpy(&n, in, 4);
      pdev->copies = ULONG(n < 1 ? 1 : n > 99 ? 99 : n);
      if (pvOut && cjOut >= 4) std::memcpy(pvOut, &pdev->copies, 4);
      return 1;
    }
    case 19: {
      if (cjIn < 2) return Fail();
      USHORT n;
      std::memcpy(&n, in, 2);
      if (ULONG(n) + 2 > cjIn) return Fail();
      ULONG written = 0;
      return WriteBuffer(pdev, in + 2, n, &written) ? 1 : 0;
    }
    case 11000:
      Replace(pdev->pJobName, pdev->cbJobName, in, cjIn);
      return 1;
    case 11001: {
      char* p = reinterpret_cast<char*>(pdev->pWideBuffer);
      Replace(p, pdev->cbWideBuffer, in, cjIn);
      pdev->pWideBuffer = reinterpret_cast<BYTE*>(p);
      return 1;
    }
    case 11046:
      if (cjIn < 4) return Fail();
      std::memcpy(&pdev->firstPageColorSet, in, 4);
      return 1;
    default:
      break;
  }
  const int info = JobInfoOf(iEsc);
  if (info >= 0) {
    if ((iEsc == 11020 || iEsc == 11021 || iEsc == 11024) && in[0] == 0) return Fail();
    Replace(pdev->jobInfo[info].text, pdev->jobInfo[info].cb, in, cjIn);
    return 1;
  }
  if (iEsc >= 11040 && iEsc <= 11043) return ColourTransform(pdev, iEsc, in, cjIn);
  return Gamma(pdev, iEsc, in, cjIn);
}

ULONG DrvDrawEscape(SURFOBJ* pso, ULONG iEsc, CLIPOBJ*, RECTL*, ULONG cjIn, PVOID pvIn) {
  TraceEntry("DrvDrawEscape");
  ValidPdev(pso);
  if (iEsc != 8 || !pvIn || cjIn < 2) return FALSE;
  USHORT code;
  std::memcpy(&code, pvIn, 2);
  return code == 8 ? TRUE : FALSE;
}
