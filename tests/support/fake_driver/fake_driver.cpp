// A printer graphics driver for the tests of the engine's driver host and
// the device-context front end: logs every DDI call with the engine objects
// it receives (clip, brush, colours, paths, strings, escapes), declines path
// fills, refuses a PDEV reset when told to, and draws banding surfaces
// through the engine, keeping what the bands held as one page of pixels.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/eng/ddi.h"
#include "platform/eng/eng.h"
#include "platform/eng/memory.h"
#include "platform/win/devmode.h"

// The tests find the controls with dlsym by their plain names, so these functions need C linkage
// and default visibility.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr ULONG kTag = PoolTag("Gfak");
// Marks a live Pdev: written by FakeEnablePDEV, tested by valid, zeroed by FakeDisablePDEV.
constexpr ULONG kSignature = 0x47464B45;
constexpr LONG kWidth = 200, kHeight = 100, kBandHeight = 40;

// One enabled device. FakeEnablePDEV allocates it zeroed and returns it as the DHPDEV;
// FakeDisablePDEV frees it.
struct Pdev {
  ULONG signature;
  int id;
  HDEV hdev;
  HSURF hsurf;
  // Locked from FakeEnableSurface to FakeDisableSurface in the banded modes; stays null for a
  // device surface.
  SURFOBJ* pso;
  HPALETTE hpal;
  // Zero until the first StartDoc or a reset that carries over the old device's id.
  DWORD jobId;
  // Page line of the current band's top row; FakeNextBand moves it on after keeping the band.
  LONG bandY;
  LONG bandHeight;
  HANDLE hPrinter;
};

// The state below is shared by every PDEV of the loaded module, so it outlives each of them.
std::string gLog;
int gNextId = 0;
int gLive = 0;
// Read when a surface is enabled, so a change does not alter a surface that already exists.
int gBanded = 0;
int gConfirmJob = 1;
int gWrite = 0;
int gRefuseReset = 0;
// DrvEnableDriver and DrvDisableDriver calls since the module was loaded.
int gEnabled = 0;
int gDisabled = 0;
// The last banded page as its bands left it: 24-bit rows in the palette's
// order (red, green, blue), white to start.
std::vector<BYTE> gPage(size_t(kWidth) * kHeight * 3, 0xFF);

void line(const std::string& s) {
  gLog += s;
  gLog += '\n';
}

// Each argument travels as a long, so formats must use %ld or %lX; unused trailing ones are
// ignored. Text past 255 characters is cut off.
std::string fmt(const char* f, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0) {
  char buf[256];
  std::snprintf(buf, sizeof buf, f, a, b, c, d, e);
  return buf;
}

std::string rect(const RECTL& r) {
  return fmt("(%ld,%ld,%ld,%ld)", r.left, r.top, r.right, r.bottom);
}

// Gives the bounds only, even for a complex clip whose region is smaller than they are.
std::string clip(CLIPOBJ* pco) {
  if (!pco) return "none";
  const char* kind = pco->iDComplexity == DC_TRIVIAL ? "trivial"
                     : pco->iDComplexity == DC_RECT  ? "rect"
                                                     : "complex";
  return std::string(kind) + rect(pco->rclBounds);
}

// An iSolidColor of 0xFFFFFFFF means a pattern brush; any other value is the colour itself, logged
// as at least six hex digits.
std::string brush(BRUSHOBJ* pbo) {
  if (!pbo) return "none";
  if (pbo->iSolidColor != 0xFFFFFFFF) return fmt("%06lX", long(pbo->iSolidColor));
  // Realised through DrvRealizeBrush, which records what the pattern was.
  auto* rb = static_cast<ULONG*>(BRUSHOBJ_pvGetRbrush(pbo));
  // The first ULONG is the hatch index that FakeRealizeBrush stored; null means the realisation
  // failed.
  return rb ? fmt("hatch%ld", long(rb[0])) : "unrealised";
}

// Turns the engine's handle back into a Pdev, or null when it is null or lacks the signature;
// callers must test the result before using it.
Pdev* valid(DHPDEV dhpdev) {
  auto* p = reinterpret_cast<Pdev*>(dhpdev);
  return p && p->signature == kSignature ? p : nullptr;
}
Pdev* ofSurface(SURFOBJ* pso) {
  return pso ? valid(pso->dhpdev) : nullptr;
}
// A bitmap target has pixels, so the drawing calls log and then pass the work to the matching Eng
// function. On a device surface they log and report success.
bool banding(SURFOBJ* pso) {
  return pso && pso->iType == STYPE_BITMAP;
}

DHPDEV FakeEnablePDEV(DEVMODEW* pdm, LPWSTR, ULONG cPat, HSURF* phsurfPatterns, ULONG cjCaps,
                      ULONG* pdevcaps, ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev, LPWSTR pwszName,
                      HANDLE hPrinter) {
  // The sizes are checked first because whole GDIINFO and DEVINFO structures are filled in below.
  if (!hdev || !pwszName || cjCaps < sizeof(GDIINFO) || cjDevInfo < sizeof(DEVINFO)) return nullptr;
  auto* p = static_cast<Pdev*>(EngAllocMem(FL_ZERO_MEMORY, sizeof(Pdev), kTag));
  if (!p) return nullptr;
  p->signature = kSignature;
  p->id = ++gNextId;
  p->hPrinter = hPrinter;
  ++gLive;
  auto* gi = reinterpret_cast<GDIINFO*>(pdevcaps);
  gi->ulVersion = GDIINFO_VERSION_NT4;
  gi->ulTechnology = DT_RASPRINTER;
  gi->ulHorzRes = kWidth;
  gi->ulVertRes = kHeight;
  gi->cBitsPixel = 24;
  gi->cPlanes = 1;
  gi->ulLogPixelsX = gi->ulLogPixelsY = 600;
  // A sheet of 220 x 120 with the 200 x 100 printable area set in by 10, which leaves a margin of
  // 10 on each side.
  gi->szlPhysSize = SIZEL{kWidth + 20, kHeight + 20};
  gi->ptlPhysOffset = POINTL{10, 10};
  // Owned by the Pdev, although the engine also receives it as the default palette;
  // FakeDisablePDEV deletes it.
  p->hpal = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
  pdi->hpalDefault = p->hpal;
  pdi->iDitherFormat = BMF_24BPP;
  pdi->flGraphicsCaps = GCAPS_GEOMETRICWIDE;  // wide lines come to DrvStrokePath
  for (ULONG i = 0; i < cPat; ++i) phsurfPatterns[i] = nullptr;
  std::string name;
  // Each UTF-16 unit is narrowed to one char, so only ASCII names are logged unchanged.
  for (LPWSTR w = pwszName; *w; ++w) name += char(*w);
  // The printer handle is logged as 1 or 0, which keeps the line the same from run to run.
  line(fmt("EnablePDEV %ld", p->id) + " " + name +
       fmt(" printer=%ld copies=%ld", hPrinter ? 1 : 0, pdm ? pdm->dmCopies : 0));
  return reinterpret_cast<DHPDEV>(p);
}

// Keeps the engine's handle for FakeEnableSurface, which needs it to associate the surface, so
// this call must come first.
void FakeCompletePDEV(DHPDEV dhpdev, HDEV hdev) {
  if (Pdev* p = valid(dhpdev)) {
    p->hdev = hdev;
    line(fmt("CompletePDEV %ld", p->id));
  }
}

// The attempt is logged before a refusal, so a test sees it either way. The job id moves to the
// new device only when the reset is accepted.
BOOL FakeResetPDEV(DHPDEV oldp, DHPDEV newp) {
  Pdev* o = valid(oldp);
  Pdev* n = valid(newp);
  if (!o || !n) return FALSE;
  line(fmt("ResetPDEV %ld %ld", o->id, n->id));
  if (gRefuseReset) return FALSE;
  n->jobId = o->jobId;
  return TRUE;
}

HSURF FakeEnableSurface(DHPDEV dhpdev) {
  Pdev* p = valid(dhpdev);
  if (!p) return nullptr;
  // Banded modes draw into a locked bitmap the engine can fill; mode 0 makes a device surface
  // without pixels, where calls are only logged.
  if (gBanded) {
    // Mode 2 is one band as tall as the page.
    p->bandHeight = gBanded == 2 ? kHeight : kBandHeight;
    // A row is 200 * 3 = 600 bytes, already a multiple of 4, so it has no padding. Top-down order
    // makes row 0 the band's top line.
    HBITMAP hbm =
        EngCreateBitmap(SIZEL{kWidth, p->bandHeight}, kWidth * 3, BMF_24BPP, BMF_TOPDOWN, nullptr);
    if (!hbm) return nullptr;
    p->hsurf = reinterpret_cast<HSURF>(hbm);
    EngAssociateSurface(p->hsurf, p->hdev, 0x43B);
    p->pso = EngLockSurface(p->hsurf);
    // ofSurface finds the Pdev through this field in every later call on the band bitmap.
    p->pso->dhpdev = dhpdev;
    // Makes the engine play the page back band by band, through FakeStartBanding and FakeNextBand
    // instead of FakeSendPage.
    EngMarkBandingSurface(p->hsurf);
  } else {
    p->hsurf =
        EngCreateDeviceSurface(reinterpret_cast<DHSURF>(p), SIZEL{kWidth, kHeight}, BMF_24BPP);
    if (!p->hsurf) return nullptr;
    EngAssociateSurface(p->hsurf, p->hdev, 0x4FB);
  }
  line(fmt("EnableSurface %ld", p->id));
  return p->hsurf;
}

void FakeDisableSurface(DHPDEV dhpdev) {
  Pdev* p = valid(dhpdev);
  if (!p) return;
  // The lock has to be released before the surface is deleted; a device surface was never locked
  // here.
  if (p->pso) EngUnlockSurface(p->pso);
  EngDeleteSurface(p->hsurf);
  p->pso = nullptr;
  p->hsurf = nullptr;
  line(fmt("DisableSurface %ld", p->id));
}

void FakeDisablePDEV(DHPDEV dhpdev) {
  Pdev* p = valid(dhpdev);
  if (!p) return;
  // Logged while p is still allocated, since the line needs its id. The surface is not released
  // here, so FakeDisableSurface must have run before.
  line(fmt("DisablePDEV %ld", p->id));
  EngDeletePalette(p->hpal);
  p->signature = 0;
  --gLive;
  EngFreeMem(p);
}

BOOL FakeStartDoc(SURFOBJ* pso, LPWSTR doc, DWORD jobId) {
  Pdev* p = ofSurface(pso);
  if (!p) return FALSE;
  // An id carried over by a reset wins: with 7 carried over, a StartDoc for job 8 logs 8 but the
  // job escape still answers 7.
  if (!p->jobId) p->jobId = jobId;
  std::string name;
  for (LPWSTR w = doc; w && *w; ++w) name += char(*w);
  line(fmt("StartDoc %ld ", p->id) + name + fmt(" %ld", long(jobId)));
  return TRUE;
}

BOOL FakeStartPage(SURFOBJ* pso) {
  Pdev* p = ofSurface(pso);
  if (!p) return FALSE;
  line(fmt("StartPage %ld", p->id));
  return TRUE;
}

BOOL FakeSendPage(SURFOBJ* pso) {
  Pdev* p = ofSurface(pso);
  if (!p) return FALSE;
  line(fmt("SendPage %ld", p->id));
  // A page of the printer's language: one line.
  char page[] = "page\n";
  DWORD written = 0;
  // Writes the 5 bytes without the closing NUL, and a failed write fails the page. Without gWrite
  // or a printer handle the page succeeds unwritten.
  if (gWrite && p->hPrinter) return EngWritePrinter(p->hPrinter, page, sizeof page - 1, &written);
  return TRUE;
}

BOOL FakeEndDoc(SURFOBJ* pso, FLONG fl) {
  Pdev* p = ofSurface(pso);
  if (!p) return FALSE;
  line(fmt("EndDoc %ld %ld", p->id, long(fl)));
  return TRUE;
}

// White is the empty state that inkOf counts against, so a band must be erased before it is drawn.
void eraseBand(SURFOBJ* pso) {
  RECTL all{0, 0, pso->sizlBitmap.cx, pso->sizlBitmap.cy};
  EngEraseSurface(pso, &all, 0xFFFFFF);
}

// Pixels of the band bitmap that are not white.
long inkOf(SURFOBJ* pso) {
  long n = 0;
  for (LONG y = 0; y < pso->sizlBitmap.cy; ++y) {
    // Rows are stepped by lDelta, the bitmap's own stride, rather than by a computed width.
    const BYTE* row = static_cast<const BYTE*>(pso->pvScan0) + y * pso->lDelta;
    for (LONG x = 0; x < pso->sizlBitmap.cx; ++x)
      if (row[3 * x] != 0xFF || row[3 * x + 1] != 0xFF || row[3 * x + 2] != 0xFF) ++n;
  }
  return n;
}

// The band's rows that lie on the page, copied into the page's pixels.
void keepBand(SURFOBJ* pso, LONG bandY) {
  for (LONG y = 0; y < pso->sizlBitmap.cy && bandY + y < kHeight; ++y) {
    const BYTE* row = static_cast<const BYTE*>(pso->pvScan0) + y * pso->lDelta;
    std::copy(row, row + kWidth * 3, gPage.begin() + (bandY + y) * kWidth * 3);
  }
}

// Bands of 40 lines down the 100-line page: 0, 40, 80 (or one band of 100
// lines in mode 2). Each band drawn is measured (its inked pixels), kept in
// the page's pixels and erased before the next.
BOOL FakeStartBanding(SURFOBJ* pso, POINTL* pptl) {
  Pdev* p = ofSurface(pso);
  if (!p) return FALSE;
  p->bandY = 0;
  // The page is whitened when banding starts, not when it ends, so a finished page stays readable
  // through FakeGdiPage until the next one begins.
  std::fill(gPage.begin(), gPage.end(), BYTE(0xFF));
  eraseBand(pso);
  *pptl = POINTL{0, 0};
  line("StartBanding 0");
  return TRUE;
}

BOOL FakeNextBand(SURFOBJ* pso, POINTL* pptl) {
  Pdev* p = ofSurface(pso);
  if (!p) return FALSE;
  // Measuring and keeping must come before the erase, and keeping needs bandY before it moves on.
  long ink = inkOf(pso);
  keepBand(pso, p->bandY);
  eraseBand(pso);
  // In 40-line bands bandY runs 0, 40, 80, 120; 120 is past the page, so the answer (-1,-1) ends
  // it. In mode 2 the first call already reaches 100 and ends the page.
  p->bandY += p->bandHeight;
  *pptl = p->bandY < kHeight ? POINTL{0, p->bandY} : POINTL{-1, -1};
  line(fmt("NextBand %ld ink=%ld", pptl->y, ink));
  return TRUE;
}

// Logs the number, the input size and up to 24 input bytes in hex. This happens before the surface
// is checked, so a call without a valid Pdev is logged too and answers 0.
ULONG FakeEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
  Pdev* p = ofSurface(pso);
  std::string s = fmt("Escape %ld %ld", long(iEsc), long(cjIn));
  auto* in = static_cast<const BYTE*>(pvIn);
  if (in && cjIn) {
    s += " ";
    for (ULONG i = 0; i < cjIn && i < 24; ++i) s += fmt("%02lX", in[i]);
  }
  line(s);
  if (!p) return 0;
  // Escape 8 answers 1 only when the first WORD of the input is 11023, and that takes at least two
  // bytes.
  if (iEsc == 8) return cjIn >= 2 && *static_cast<const WORD*>(pvIn) == 11023 ? 1 : 0;
  // Hands back the job id in a DWORD, so it needs 4 bytes of output. With gConfirmJob 0 it writes
  // 0 and fails.
  if (iEsc == 11023) {
    if (!pvOut || cjOut < 4) return 0;
    *static_cast<DWORD*>(pvOut) = gConfirmJob ? p->jobId : 0;
    return gConfirmJob ? 1 : 0;
  }
  // Other escapes are accepted without effect, except 10200.
  return iEsc == 10200 ? 0 : 1;
}

// Stores the hatch index in memory that belongs to the brush object, where brush reads it back;
// nothing is freed here.
BOOL FakeRealizeBrush(BRUSHOBJ* pbo, SURFOBJ*, SURFOBJ*, SURFOBJ*, XLATEOBJ*, ULONG iHatch) {
  auto* rb = static_cast<ULONG*>(BRUSHOBJ_pvAllocRbrush(pbo, sizeof(ULONG)));
  if (!rb) return FALSE;
  rb[0] = iHatch;
  return TRUE;
}

BOOL FakeBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
                ROP4 rop4) {
  // The log line is built before any drawing; a source without a source point shows as (-1,-1).
  std::string s = fmt("BitBlt %04lX ", long(rop4)) + rect(*prclTrg) + " clip=" + clip(pco) +
                  " brush=" + brush(pbo);
  if (psoSrc)
    s += fmt(" src=%ldbpp at (%ld,%ld)", long(psoSrc->iBitmapFormat), pptlSrc ? pptlSrc->x : -1,
             pptlSrc ? pptlSrc->y : -1);
  if (pptlBrush) s += fmt(" org=(%ld,%ld)", pptlBrush->x, pptlBrush->y);
  line(s);
  if (banding(psoTrg))
    return EngBitBlt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush,
                     rop4);
  return TRUE;
}

BOOL FakeCopyBits(SURFOBJ* psoDst, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDst,
                  POINTL* pptlSrc) {
  line("CopyBits " + rect(*prclDst) + " clip=" + clip(pco));
  if (banding(psoDst)) return EngCopyBits(psoDst, psoSrc, pco, pxlo, prclDst, pptlSrc);
  return TRUE;
}

BOOL FakeStretchBlt(SURFOBJ* psoDst, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                    XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDst,
                    RECTL* prclSrc, POINTL* pptlMask, ULONG iMode) {
  // The colours of the source's first two indexes (or two sample colours)
  // as the target sees them.
  ULONG c0 = pxlo ? XLATEOBJ_iXlate(pxlo, 0) : 0;
  // Sources of 24 bits or more hold colours instead of palette indexes, so 0x0000FF is translated
  // as a sample in place of index 1.
  ULONG c1 = pxlo ? XLATEOBJ_iXlate(pxlo, psoSrc->iBitmapFormat >= BMF_24BPP ? 0x0000FF : 1) : 0;
  // The number before "bpp" is the BMF_ format code, not a bit count: a BMF_24BPP source reads
  // "5bpp".
  line(fmt("StretchBlt %ldbpp ", long(psoSrc->iBitmapFormat)) + rect(*prclDst) + " from " +
       rect(*prclSrc) + " clip=" + clip(pco) + fmt(" xlate=%06lX,%06lX", long(c0), long(c1)));
  if (banding(psoDst))
    return EngStretchBlt(psoDst, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDst, prclSrc,
                         pptlMask, iMode);
  return TRUE;
}

BOOL FakeTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                 RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg,
                 MIX mix) {
  std::string text;
  // Stops at cGlyphs or a NUL, whichever comes first; a string without text logs nothing here.
  for (LPWSTR w = pstro->pwszOrg; w && *w && text.size() < pstro->cGlyphs; ++w) text += char(*w);
  std::string s = fmt("TextOut %ld ", long(pstro->cGlyphs)) + text +
                  " bk=" + rect(pstro->rclBkGround) + " clip=" + clip(pco) +
                  " fore=" + brush(pboFore);
  if (prclOpaque) s += " opaque=" + brush(pboOpaque);
  // Without a glyph array in the STROBJ the first position is logged as (-1,-1).
  s += fmt(" first=(%ld,%ld)", pstro->pgp ? pstro->pgp[0].ptl.x : -1,
           pstro->pgp ? pstro->pgp[0].ptl.y : -1);
  line(s);
  if (banding(pso))
    return EngTextOut(pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg,
                      mix);
  return TRUE;
}

// Lists a path's points in whole pixels. Coordinates are 28.4 fixed point, so 168 / 16 gives 10
// and the fraction is lost.
std::string points(PATHOBJ* ppo) {
  std::string s;
  PATHDATA pd{};
  PATHOBJ_vEnumStart(ppo);
  BOOL more;
  // PATHOBJ_bEnum returns FALSE together with the last batch, so that batch must be handled before
  // the loop tests the result.
  do {
    more = PATHOBJ_bEnum(ppo, &pd);
    for (ULONG i = 0; i < pd.count; ++i)
      s += fmt("(%ld,%ld)", pd.pptfx[i].x / 16, pd.pptfx[i].y / 16);
    if (pd.flags & PD_CLOSEFIGURE) s += "close";
  } while (more);
  return s;
}

BOOL FakeStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                    POINTL* pptlBrushOrg, LINEATTRS* pla, MIX mix) {
  std::string s = "StrokePath " + points(ppo) + " clip=" + clip(pco) + " brush=" + brush(pbo);
  if (pla->fl & LA_GEOMETRIC)
    s += fmt(" width=%ld", long(pla->elWidth.e));
  else
    s += " cosmetic";
  if (pla->fl & LA_STYLED) {
    s += " style=";
    // The first entry takes the format without a comma, so the lengths read like "3,1".
    for (ULONG i = 0; i < pla->cstyle; ++i) s += fmt(i ? ",%ld" : "%ld", pla->pstyle[i].l);
  }
  line(s);
  if (banding(pso)) return EngStrokePath(pso, ppo, pco, pxo, pbo, pptlBrushOrg, pla, mix);
  return TRUE;
}

// Returning FALSE hands the fill back to the engine, which then does it with simpler drawing calls
// that appear later in the log.
BOOL FakeFillPath(SURFOBJ*, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL*, MIX, FLONG) {
  line("FillPath " + points(ppo) + " clip=" + clip(pco) + " brush=" + brush(pbo) + " declined");
  return FALSE;
}

// Declined too, so the engine falls back to separate fill and stroke calls.
BOOL FakeStrokeAndFillPath(SURFOBJ*, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, LINEATTRS*,
                           BRUSHOBJ*, POINTL*, MIX, FLONG) {
  line("StrokeAndFillPath declined");
  return FALSE;
}

BOOL FakePaint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix) {
  // Only the rectangle count is wanted; no rectangle is fetched from the enumeration.
  ULONG n = CLIPOBJ_cEnumStart(pco, TRUE, CT_RECTANGLES, CD_ANY, 0);
  line("Paint clip=" + clip(pco) + fmt(" rects=%ld", long(n)) + " brush=" + brush(pbo));
  if (banding(pso)) return EngPaint(pso, pco, pbo, pptlBrushOrg, mix);
  return TRUE;
}

void FakeDisableDriver() {
  ++gDisabled;
}

// The engine calls only what is listed here. AsPfn brings differing signatures to one type, so the
// compiler cannot catch an index paired with the wrong function.
DRVFN gTable[] = {
    {INDEX_DrvEnablePDEV, AsPfn(FakeEnablePDEV)},
    {INDEX_DrvResetPDEV, AsPfn(FakeResetPDEV)},
    {INDEX_DrvCompletePDEV, AsPfn(FakeCompletePDEV)},
    {INDEX_DrvDisablePDEV, AsPfn(FakeDisablePDEV)},
    {INDEX_DrvEnableSurface, AsPfn(FakeEnableSurface)},
    {INDEX_DrvDisableSurface, AsPfn(FakeDisableSurface)},
    {INDEX_DrvStartPage, AsPfn(FakeStartPage)},
    {INDEX_DrvStartDoc, AsPfn(FakeStartDoc)},
    {INDEX_DrvSendPage, AsPfn(FakeSendPage)},
    {INDEX_DrvEndDoc, AsPfn(FakeEndDoc)},
    {INDEX_DrvStartBanding, AsPfn(FakeStartBanding)},
    {INDEX_DrvNextBand, AsPfn(FakeNextBand)},
    {INDEX_DrvBitBlt, AsPfn(FakeBitBlt)},
    {INDEX_DrvStretchBlt, AsPfn(FakeStretchBlt)},
    {INDEX_DrvRealizeBrush, AsPfn(FakeRealizeBrush)},
    {INDEX_DrvCopyBits, AsPfn(FakeCopyBits)},
    {INDEX_DrvStrokePath, AsPfn(FakeStrokePath)},
    {INDEX_DrvFillPath, AsPfn(FakeFillPath)},
    {INDEX_DrvStrokeAndFillPath, AsPfn(FakeStrokeAndFillPath)},
    {INDEX_DrvTextOut, AsPfn(FakeTextOut)},
    {INDEX_DrvEscape, AsPfn(FakeEscape)},
    {INDEX_DrvPaint, AsPfn(FakePaint)},
    {INDEX_DrvDisableDriver, AsPfn(FakeDisableDriver)},
};

}  // namespace

FAKE_EXPORT BOOL DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded) {
  // A refused call is not counted in gEnabled, since the count is raised only after this check.
  if (iEngineVersion < DDI_DRIVER_VERSION_NT4 || cj < CJ_DRVENABLEDATA_MIN) {
    EngSetLastError(ERROR_BAD_DRIVER_LEVEL);
    return FALSE;
  }
  ++gEnabled;
  pded->iDriverVersion = DDI_DRIVER_VERSION_NT4;
  // Taken from the array itself, so a new row in gTable needs no change here.
  pded->c = sizeof gTable / sizeof gTable[0];
  pded->pdrvfn = gTable;
  return TRUE;
}

// Test controls.
FAKE_EXPORT const char* FakeGdiLog() {
  // Points into the live log: copy the text before another call is logged or the log is reset.
  return gLog.c_str();
}
// Clears the log (and the PDEV numbering when none is left) and sets the
// mode for what follows; a reset is accepted again.
FAKE_EXPORT void FakeGdiReset(int banded, int confirmJob) {
  // gWrite, the driver counts and the page's pixels are left as they are.
  gLog.clear();
  // Numbering restarts at 1 only when no PDEV is live, so two live ones cannot share an id.
  if (gLive == 0) gNextId = 0;
  gBanded = banded;
  gConfirmJob = confirmJob;
  gRefuseReset = 0;
}
// Stays in force until it is set to 0 or FakeGdiReset runs.
FAKE_EXPORT void FakeGdiRefuseReset(int on) {
  gRefuseReset = on;
}
FAKE_EXPORT int FakeGdiDriverEnables() {
  return gEnabled;
}
FAKE_EXPORT int FakeGdiDriverDisables() {
  return gDisabled;
}
// FakeGdiReset does not clear this, so a test that turns it on has to turn it off.
FAKE_EXPORT void FakeGdiWrite(int on) {
  gWrite = on;
}
// The pixels of the last banded page, kWidth x kHeight, 3 bytes each.
FAKE_EXPORT const BYTE* FakeGdiPage() {
  // 200 * 100 * 3 = 60,000 bytes. The vector is never resized, so the pointer stays good while the
  // module is loaded, but the next banded page overwrites the pixels.
  return gPage.data();
}
// Raised by FakeEnablePDEV and lowered by FakeDisablePDEV, so 0 means each enabled PDEV was
// disabled again.
FAKE_EXPORT int FakeGdiLive() {
  return gLive;
}
