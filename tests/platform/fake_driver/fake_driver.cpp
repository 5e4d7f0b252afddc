// A printer graphics driver that records every call the engine makes, with
// a device surface or a banding bitmap as the test asks.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/eng/ddi.h"
#include "platform/eng/memory.h"

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr ULONG kTag = PoolTag("Fake");
// Marks a Pdev in use: set when it is enabled, cleared when it is disabled, and compared in
// valid().
constexpr ULONG kSignature = 0x46414B45;

// The state behind the DHPDEV handle the engine passes back. pso is set only in banded mode, where
// it is the locked band bitmap; with a device surface it stays null.
struct Pdev {
  ULONG signature;
  int id;
  HDEV hdev;
  HSURF hsurf;
  SURFOBJ* pso;
  HPALETTE hpal;
  PVOID bits;
};

std::string gLog;
int gNextId = 0;
int gBanded = 0;
int gRefuseReset = 0;
// Counts down from 3 as bands are delivered; the current band's position is worked out from it.
int gBandsLeft = 0;
int gLive = 0;
// The page as the bands delivered it: 64 x 48 pixels of 3 bytes, top-down.
BYTE gPage[48][64 * 3];

// Adds one line to the log. A format may use fewer than two numbers, since snprintf ignores spare
// arguments; text beyond 127 characters is cut.
void log(const char* fmt, int a = 0, int b = 0) {
  char buf[128];
  std::snprintf(buf, sizeof buf, fmt, a, b);
  gLog += buf;
  gLog += '\n';
}

// Turns the engine's handle back into a Pdev. The callbacks go through this and refuse or do
// nothing when it gives null.
Pdev* valid(DHPDEV dhpdev) {
  auto* p = reinterpret_cast<Pdev*>(dhpdev);
  return p && p->signature == kSignature ? p : nullptr;
}

DHPDEV FakeEnablePDEV(DEVMODEW*, LPWSTR, ULONG cPat, HSURF* phsurfPatterns, ULONG cjCaps,
                      ULONG* pdevcaps, ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev, LPWSTR pwszName,
                      HANDLE) {
  // The buffer sizes are checked before anything is allocated or written, so a refusal leaves
  // nothing to undo.
  if (!hdev || !pwszName || cjCaps < sizeof(GDIINFO) || cjDevInfo < sizeof(DEVINFO)) return nullptr;
  // Zeroed memory matters: FakeDisableSurface tells from a null pso that there is no lock to
  // release.
  auto* p = static_cast<Pdev*>(EngAllocMem(FL_ZERO_MEMORY, sizeof(Pdev), kTag));
  if (!p) return nullptr;
  p->signature = kSignature;
  p->id = ++gNextId;
  ++gLive;
  auto* gi = reinterpret_cast<GDIINFO*>(pdevcaps);
  gi->ulVersion = GDIINFO_VERSION_NT4;
  gi->ulTechnology = DT_RASPRINTER;
  // The resolution has to agree with the 64 x 48 surface and with gPage, which holds exactly one
  // such page.
  gi->ulHorzRes = 64;
  gi->ulVertRes = 48;
  gi->cBitsPixel = 24;
  gi->cPlanes = 1;
  p->hpal = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
  pdi->hpalDefault = p->hpal;
  pdi->iDitherFormat = BMF_24BPP;
  for (ULONG i = 0; i < cPat; ++i) phsurfPatterns[i] = nullptr;
  log("EnablePDEV %d", p->id);
  return reinterpret_cast<DHPDEV>(p);
}

// This is where the engine's own handle gets stored. FakeEnableSurface ties its surface to it, so
// this call has to come first.
void FakeCompletePDEV(DHPDEV dhpdev, HDEV hdev) {
  if (Pdev* p = valid(dhpdev)) {
    p->hdev = hdev;
    log("CompletePDEV %d", p->id);
  }
}

BOOL FakeResetPDEV(DHPDEV oldp, DHPDEV newp) {
  Pdev* o = valid(oldp);
  Pdev* n = valid(newp);
  if (!o || !n) return FALSE;
  // Logged before the answer, so a refused reset shows up in the log too.
  log("ResetPDEV %d %d", o->id, n->id);
  return gRefuseReset ? FALSE : TRUE;
}

HSURF FakeEnableSurface(DHPDEV dhpdev) {
  Pdev* p = valid(dhpdev);
  if (!p) return nullptr;
  SIZEL size{64, 48};
  if (gBanded) {
    // A band is a third of the page, 16 of 48 lines, at 64 * 3 = 192 bytes a line.
    HBITMAP hbm = EngCreateBitmap(SIZEL{64, 16}, 64 * 3, BMF_24BPP, BMF_TOPDOWN, nullptr);
    if (!hbm) return nullptr;
    p->hsurf = reinterpret_cast<HSURF>(hbm);
    EngAssociateSurface(p->hsurf, p->hdev, 0x43B);
    // The lock is held until FakeDisableSurface, because the banding calls read and erase the
    // bitmap through pso.
    p->pso = EngLockSurface(p->hsurf);
    EngMarkBandingSurface(p->hsurf);
  } else {
    p->hsurf = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(p), size, BMF_24BPP);
    if (!p->hsurf) return nullptr;
    EngAssociateSurface(p->hsurf, p->hdev, 0x4FB);
  }
  log("EnableSurface %d", p->id);
  return p->hsurf;
}

void FakeDisableSurface(DHPDEV dhpdev) {
  Pdev* p = valid(dhpdev);
  if (!p) return;
  // The lock is given back before the surface is deleted.
  if (p->pso) EngUnlockSurface(p->pso);
  EngDeleteSurface(p->hsurf);
  p->pso = nullptr;
  p->hsurf = nullptr;
  log("DisableSurface %d", p->id);
}

void FakeDisablePDEV(DHPDEV dhpdev) {
  Pdev* p = valid(dhpdev);
  if (!p) return;
  log("DisablePDEV %d", p->id);
  EngDeletePalette(p->hpal);
  p->signature = 0;
  // Once this is back to 0, FakeDriverReset may restart the numbering.
  --gLive;
  EngFreeMem(p);
}

// Finds the Pdev through the surface it owns; a null surface, or one without a valid Pdev, gives
// null and the caller returns FALSE.
Pdev* ofSurface(SURFOBJ* pso) {
  return pso ? valid(pso->dhpdev) : nullptr;
}

BOOL FakeStartDoc(SURFOBJ* pso, LPWSTR, DWORD jobId) {
  Pdev* p = ofSurface(pso);
  if (!p) return FALSE;
  log("StartDoc %d %d", p->id, int(jobId));
  return TRUE;
}

BOOL FakeStartPage(SURFOBJ* pso) {
  Pdev* p = ofSurface(pso);
  if (!p) return FALSE;
  gBandsLeft = 3;
  log("StartPage %d", p->id);
  return TRUE;
}

BOOL FakeSendPage(SURFOBJ* pso) {
  Pdev* p = ofSurface(pso);
  if (!p) return FALSE;
  log("SendPage %d", p->id);
  return TRUE;
}

BOOL FakeEndDoc(SURFOBJ* pso, FLONG fl) {
  Pdev* p = ofSurface(pso);
  if (!p) return FALSE;
  log("EndDoc %d %d", p->id, int(fl));
  return TRUE;
}

// Three bands of 16 lines, top to bottom.
BOOL FakeStartBanding(SURFOBJ* pso, POINTL* pptl) {
  Pdev* p = ofSurface(pso);
  if (!p) return FALSE;
  gBandsLeft = 3;
  *pptl = POINTL{0, 0};
  // Page and band both start white, so whatever is not drawn stays white in gPage.
  std::memset(gPage, 0xFF, sizeof gPage);
  EngEraseSurface(p->pso, nullptr, 0xFFFFFF);
  log("StartBanding %d", p->id);
  return TRUE;
}

BOOL FakeNextBand(SURFOBJ* pso, POINTL* pptl) {
  Pdev* p = ofSurface(pso);
  if (!p) return FALSE;
  // Keep the band just drawn, then start the next one white.
  LONG top = 16 * (3 - gBandsLeft);
  // With 3, 2 and 1 bands left, top is 0, 16 and 32. The source steps by lDelta, the bitmap's own
  // line distance, and the page by its fixed 192 bytes.
  for (LONG y = 0; y < 16; ++y)
    std::memcpy(gPage[top + y], static_cast<BYTE*>(p->pso->pvScan0) + y * p->pso->lDelta, 64 * 3);
  EngEraseSurface(p->pso, nullptr, 0xFFFFFF);
  // Counted down before the next origin is worked out: the calls answer y = 16, then 32, then -1,
  // which tells the engine that the page has no more bands.
  --gBandsLeft;
  *pptl = gBandsLeft > 0 ? POINTL{0, 16 * (3 - gBandsLeft)} : POINTL{-1, -1};
  log("NextBand %d %d", p->id, int(pptl->y));
  return TRUE;
}

void FakeDisableDriver() {
  log("DisableDriver");
}

// Device surfaces log the blit; a bitmap (the band) is drawn by the engine.
BOOL FakeBitBlt(SURFOBJ* pso, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                RECTL* prcl, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
                ROP4 rop4) {
  if (!ofSurface(pso)) return FALSE;
  if (pso->iType != STYPE_DEVICE)
    return EngBitBlt(pso, psoSrc, psoMask, pco, pxlo, prcl, pptlSrc, pptlMask, pbo, pptlBrush,
                     rop4);
  // The line needs more numbers than log() takes, so it is formatted here. A missing clip object
  // is written as -1 to keep it apart from a real complexity value.
  char buf[96];
  std::snprintf(buf, sizeof buf, "BitBlt %d,%d,%d,%d %X clip %d", int(prcl->left), int(prcl->top),
                int(prcl->right), int(prcl->bottom), unsigned(rop4),
                pco ? int(pco->iDComplexity) : -1);
  gLog += buf;
  gLog += '\n';
  return TRUE;
}

// The engine learns of the callbacks from this table alone, so a new one needs a row here to be
// called.
DRVFN gTable[] = {
    {INDEX_DrvEnablePDEV, AsPfn(FakeEnablePDEV)},
    {INDEX_DrvResetPDEV, AsPfn(FakeResetPDEV)},
    {INDEX_DrvCompletePDEV, AsPfn(FakeCompletePDEV)},
    {INDEX_DrvDisablePDEV, AsPfn(FakeDisablePDEV)},
    {INDEX_DrvEnableSurface, AsPfn(FakeEnableSurface)},
    {INDEX_DrvDisableSurface, AsPfn(FakeDisableSurface)},
    {INDEX_DrvStartDoc, AsPfn(FakeStartDoc)},
    {INDEX_DrvStartPage, AsPfn(FakeStartPage)},
    {INDEX_DrvSendPage, AsPfn(FakeSendPage)},
    {INDEX_DrvEndDoc, AsPfn(FakeEndDoc)},
    {INDEX_DrvStartBanding, AsPfn(FakeStartBanding)},
    {INDEX_DrvNextBand, AsPfn(FakeNextBand)},
    {INDEX_DrvDisableDriver, AsPfn(FakeDisableDriver)},
    {INDEX_DrvBitBlt, AsPfn(FakeBitBlt)},
};

}  // namespace

FAKE_EXPORT BOOL DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded) {
  if (iEngineVersion < DDI_DRIVER_VERSION_NT4 || cj < CJ_DRVENABLEDATA_MIN) {
    EngSetLastError(ERROR_BAD_DRIVER_LEVEL);
    return FALSE;
  }
  pded->iDriverVersion = DDI_DRIVER_VERSION_NT4;
  pded->c = sizeof gTable / sizeof gTable[0];
  // The engine gets a pointer, not a copy; the table is static and stays in place while the driver
  // is loaded.
  pded->pdrvfn = gTable;
  log("EnableDriver");
  return TRUE;
}

// Test controls.
FAKE_EXPORT const char* FakeDriverLog() {
  // The pointer leads into gLog, so a caller that wants to keep the text copies it before the next
  // driver call or reset.
  return gLog.c_str();
}
// The flags are read when a surface is enabled and when a PDEV is reset, so a test sets them
// before those steps.
FAKE_EXPORT void FakeDriverReset(int banded, int refuseReset) {
  gLog.clear();
  if (gLive == 0) gNextId = 0;  // numbering restarts when no PDEV is left
  gBanded = banded;
  gRefuseReset = refuseReset;
}
