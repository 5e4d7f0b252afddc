// Escapes: job information for the PJL header, the job-ID handshake, copy
// count, pass-through bytes, overprint and the first-page colour switch.
#include <cstring>

#include "platform/eng/memory.h"
#include "render/dither/dither_sets.h"
#include "render/draw/realized_brush.h"
#include "render/driver/ddi_entry.h"
#include "render/driver/globals.h"
#include "render/escape/escape_codes.h"
#include "render/pdev.h"
#include "render/pool.h"
#include "render/stream/output.h"
#include "render/trace.h"

namespace {

// DrvEscape turns away every code not listed here, and its last line sends whatever no branch has
// taken to Gamma. A code added here therefore needs its own branch there.
bool IsSupported(ULONG code) {
  switch (code) {
    case QUERYESCSUPPORT:
    case SETCOPYCOUNT:
    case PASSTHROUGH:
    case ESC_OVERPRINT_ON:
    case ESC_OVERPRINT_OFF:
    case ESC_PJLJOBNAME:
    case ESC_WIDEBUFFER:
    case ESC_ACCOUNTID:
    case ESC_ACCOUNTUSERID:
    case ESC_GETJOBID:
    case ESC_ACCOUNTJOBNAME:
    case ESC_ACCOUNTUSERNAME:
      return true;
    default:
      // Both ranges rely on the codes in between being consecutive.
      return (code >= ESC_AUXDOCUMENTNAME && code <= ESC_AUXPORTNAME) ||
             (code >= ESC_COLORXFORM_IMAGE && code <= ESC_FIRSTPAGECOLORSET);
  }
}

ULONG Fail() {
  EngSetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

// A zero-filled copy of size + 2 bytes, so the text always ends in NULs.
BYTE* Keep(const void* in, ULONG cb) {
  // ResetJobInfoDataString copies one byte past the stored length, which this padding provides.
  auto* p = static_cast<BYTE*>(EngAllocMem(FL_ZERO_MEMORY, cb + 2, RENDER_POOL_TAG));
  if (p) std::memcpy(p, in, cb);
  return p;
}

// The new copy is made before the old one is freed. The stored size leaves out the two padding
// bytes.
void Replace(char*& slot, ULONG& size, const void* in, ULONG cb) {
  BYTE* p = Keep(in, cb);
  if (!p) return;  // the entry keeps what it had
  if (slot) EngFreeMem(slot);
  slot = reinterpret_cast<char*>(p);
  size = cb;
}

// Returns -1 for a code that carries no job string. The AUX codes map by offset, so the third code
// lands on the third AUX entry and both lists must keep the same order.
int JobInfoOf(ULONG code) {
  switch (code) {
    case ESC_ACCOUNTID:
      return JOBINFO_ACCOUNTID;
    case ESC_ACCOUNTUSERID:
      return JOBINFO_USERID;
    case ESC_ACCOUNTJOBNAME:
      return JOBINFO_JOBNAME;
    case ESC_ACCOUNTUSERNAME:
      return JOBINFO_USERNAME;
    default:
      return code >= ESC_AUXDOCUMENTNAME && code <= ESC_AUXPORTNAME
                 ? int(JOBINFO_AUXDOCUMENT + (code - ESC_AUXDOCUMENTNAME))
                 : -1;
  }
}

// A serialised colour transform; the first image of a slot wins until
// document end. The image is converted at once unless it waits for the first
// sheet's switch; an image the colour module refuses changes nothing.
ULONG ColourTransform(PDEV* pdev, ULONG code, const BYTE* in, ULONG cjIn) {
  // The caller admits only the four transform codes, so the slot is 0 to 3.
  const ULONG slot = code - ESC_COLORXFORM_IMAGE;
  if (pdev->colourSetup.xformImage[slot]) return 1;
  const bool image = code == ESC_COLORXFORM_IMAGE || code == ESC_COLORXFORM_IMAGE_FIRST;
  HCOLORXFORM& target = image ? pdev->colour.hXformImage : pdev->colour.hXformGraphics;
  // With firstPageColorSet nonzero, the two plain codes are only stored; the _FIRST codes, which
  // come after them in value, are still converted.
  const bool convert = pdev->colour.hColorModule && pdev->colour.CopyColorTransformMToHSized &&
                       !(code <= ESC_COLORXFORM_GRAPHICS && pdev->colourSetup.firstPageColorSet);
  HCOLORXFORM h = nullptr;
  // Converted before anything is stored, so a refused image leaves its slot empty and a later one
  // can still fill it.
  if (convert) {
    h = pdev->colour.CopyColorTransformMToHSized(in, cjIn);
    if (!h) return Fail();
  }
  BYTE* copy = static_cast<BYTE*>(EngAllocMem(0, cjIn, RENDER_POOL_TAG));
  if (!copy) {
    if (h && pdev->colour.FreeColorTransform) pdev->colour.FreeColorTransform(h);
    return 1;  // not reported: the slot stays empty
  }
  std::memcpy(copy, in, cjIn);
  pdev->colourSetup.xformImage[slot] = copy;
  pdev->colourSetup.cbXformImage[slot] = cjIn;
  if (h) {
    // An image code and its _FIRST partner share one target, so the later conversion replaces the
    // earlier transform.
    if (target && pdev->colour.FreeColorTransform) pdev->colour.FreeColorTransform(target);
    target = h;
    FreeBrushCache(pdev);  // its colours came through the old transform
  }
  return 1;
}

// Gamma curves C, M, Y, K of 256 bytes each; ignored once the colour set is
// built from curves. The plain sets that enable makes only stand in until
// the job's curves arrive.
ULONG Gamma(PDEV* pdev, ULONG code, const BYTE* in, ULONG cjIn) {
  const ColorDither& set = pdev->dither.ditherColor;
  bool built = true;
  // One plane without a matrix is enough to count the set as not built.
  for (const DitherPlane& p : set.plane)
    if (!p.matrix) built = false;
  if (built && pdev->dither.ditherFromGamma) return 1;
  // Short input leaves the rest zero: 768 bytes fill C, M and Y and give K an all-zero curve.
  // Bytes past 1024 are ignored.
  BYTE curves[1024] = {};
  std::memcpy(curves, in, cjIn < sizeof curves ? cjIn : sizeof curves);
  // Only ESC_GAMMA is put aside while the first page has its own colour setting; the other gamma
  // code builds the sets at once.
  if (code == ESC_GAMMA && pdev->colourSetup.firstPageColorSet == 1) {
    std::memcpy(pdev->colourSetup.gammaKept, curves, sizeof curves);
    pdev->colourSetup.gammaKeptSet = TRUE;
    return 1;
  }
  BuildGammaDitherSets(pdev, curves);
  return 1;
}

}  // namespace

ULONG DrvEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
  TraceEntry("DrvEscape");
  if (!IsSupported(iEsc)) return 0;
  // Answered before the surface is looked at, so a query works without a valid PDEV.
  if (iEsc == QUERYESCSUPPORT) {
    if (!pvIn || cjIn < 2) return 0;
    USHORT code;
    // Copied bytewise, as the caller's buffer need not be aligned.
    std::memcpy(&code, pvIn, 2);
    return IsSupported(code) ? 1 : 0;
  }
  PDEV* pdev = ValidPdev(pso);
  if (!pdev) return 0;
  // This and the overprint switches take no input, so they come before the check that demands
  // some.
  if (iEsc == ESC_GETJOBID) {
    if (!pvOut || cjOut < 4) return Fail();
    std::memcpy(pvOut, &pdev->job.jobId, 4);
    return 1;
  }
  if (iEsc == ESC_OVERPRINT_ON) {
    pdev->fState |= PDEV_OVERPRINT;
    return 1;
  }
  if (iEsc == ESC_OVERPRINT_OFF) {
    pdev->fState &= ~PDEV_OVERPRINT;
    return 1;
  }
  if (!pvIn || cjIn == 0) return Fail();
  const auto* in = static_cast<const BYTE*>(pvIn);
  switch (iEsc) {
    case SETCOPYCOUNT: {
      if (cjIn < 4) return Fail();
      LONG n;
      std::memcpy(&n, in, 4);
      // Clamped to 1 through 99: -5 and 0 give 1, 150 gives 99. The count is read as signed so
      // that negatives end up at 1, not 99.
      pdev->doc.copies = ULONG(n < 1 ? 1 : n > 99 ? 99 : n);
      // The caller is told the count after clamping.
      if (pvOut && cjOut >= 4) std::memcpy(pvOut, &pdev->doc.copies, 4);
      return 1;
    }
    case PASSTHROUGH: {
      if (cjIn < 2) return Fail();
      USHORT n;
      std::memcpy(&n, in, 2);
      // The input is a 16-bit length followed by that many bytes. With cjIn 12 a length of 10
      // passes and 11 is refused, which keeps WriteBuffer inside the input.
      if (ULONG(n) + 2 > cjIn) return Fail();
      ULONG written = 0;
      return WriteBuffer(pdev, in + 2, n, &written) ? 1 : 0;
    }
    case ESC_PJLJOBNAME:
      Replace(pdev->doc.pJobName, pdev->doc.cbJobName, in, cjIn);
      return 1;
    case ESC_WIDEBUFFER: {
      // Replace works on a char pointer, so a local one stands in and is written back; if the copy
      // failed it still holds the old buffer.
      char* p = reinterpret_cast<char*>(pdev->doc.pWideBuffer);
      Replace(p, pdev->doc.cbWideBuffer, in, cjIn);
      pdev->doc.pWideBuffer = reinterpret_cast<BYTE*>(p);
      return 1;
    }
    case ESC_FIRSTPAGECOLORSET:
      if (cjIn < 4) return Fail();
      std::memcpy(&pdev->colourSetup.firstPageColorSet, in, 4);
      return 1;
    default:
      break;
  }
  const int info = JobInfoOf(iEsc);
  if (info >= 0) {
    // These three refuse an empty string, while the user name and the AUX strings may be empty and
    // then replace what was there.
    if ((iEsc == ESC_ACCOUNTID || iEsc == ESC_ACCOUNTUSERID || iEsc == ESC_ACCOUNTJOBNAME) &&
        in[0] == 0)
      return Fail();
    Replace(pdev->doc.jobInfo[info].text, pdev->doc.jobInfo[info].cb, in, cjIn);
    return 1;
  }
  // Has to come before the Gamma call, which does not check its code.
  if (iEsc >= ESC_COLORXFORM_IMAGE && iEsc <= ESC_COLORXFORM_GRAPHICS_FIRST)
    return ColourTransform(pdev, iEsc, in, cjIn);
  return Gamma(pdev, iEsc, in, cjIn);
}

ULONG DrvDrawEscape(SURFOBJ* pso, ULONG iEsc, CLIPOBJ*, RECTL*, ULONG cjIn, PVOID pvIn) {
  TraceEntry("DrvDrawEscape");
  // Called for its trace and last error only; the answer below does not depend on the surface.
  ValidPdev(pso);
  if (iEsc != QUERYESCSUPPORT || !pvIn || cjIn < 2) return FALSE;
  USHORT code;
  std::memcpy(&code, pvIn, 2);
  return code == QUERYESCSUPPORT ? TRUE : FALSE;
}
