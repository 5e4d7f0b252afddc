#include "render/driver/pdev_lifecycle.h"

#include <atomic>
#include <cstring>

#include "model/datfile.h"
#include "model/modeltable.h"
#include "platform/eng/eng.h"
#include "render/band/band.h"
#include "render/device/device.h"
#include "render/device/forms.h"
#include "render/device/model_link.h"
#include "render/dither/color_dither.h"
#include "render/dither/dither_sets.h"
#include "render/doc/draw_pipeline.h"
#include "render/draw/dither_threshold.h"
#include "render/draw/realized_brush.h"
#include "render/driver/ddi_entry.h"
#include "render/driver/globals.h"
#include "render/driver/surface.h"
#include "render/modules/loaders.h"
#include "render/modules/regdata.h"
#include "render/page/geometry.h"
#include "render/pool.h"
#include "render/stream/output.h"
#include "render/trace.h"

namespace {

// PDEVs alive in this module; the model table goes with the last of them
// and is mapped again by the next enable.
std::atomic<int> g_livePdevs{0};

unsigned Addr(const void* p) {
  return unsigned(reinterpret_cast<std::uintptr_t>(p));
}

void FreeMem(void* p) {
  if (p) EngFreeMem(p);
}

// Frees DitherPar unless it is the dither table's own matrix.
void FreeDitherPar(PDEV* pdev) {
  if (pdev->threshold.DitherPar &&
      (!pdev->threshold.pDitherTable ||
       pdev->threshold.DitherPar != pdev->threshold.pDitherTable->matrix))
    EngFreeMem(pdev->threshold.DitherPar);
  pdev->threshold.DitherPar = nullptr;
}

// Drops the model table when no device uses it.
void ReleaseModelTable() {
  if (g_livePdevs <= 0) {
    g_livePdevs = 0;
    FreeModelTable();
  }
}

void FreeUnenabled(PDEV* pdev) {
  FreeDitherPar(pdev);
  if (pdev->hpalDefault) EngDeletePalette(pdev->hpalDefault);
  pdev->hpalDefault = nullptr;
  FreePdevMemory(pdev);
  ReleaseModelTable();
}

// A copy of bytes in driver memory, NULL for none.
PVOID CopyBlock(const void* data, ULONG cb) {
  if (!data || !cb) return nullptr;
  PVOID p = EngAllocMem(0, cb, RENDER_POOL_TAG);
  if (p) std::memcpy(p, data, cb);
  return p;
}

// Frees the output, stripe and scanline buffers and clears their group.
void FreeOutputBuffers(PDEV* pdev) {
  OutputBuffers& out = pdev->out;
  FreeMem(out.pOutBuf);
  for (StripeRecord* r : {&out.OutPrint_C, &out.OutPrint_M, &out.OutPrint_Y, &out.OutPrint_K})
    FreeMem(r->base);
  if (out.pScanline) EngFreeUserMem(out.pScanline);
  if (out.pScanline2) EngFreeUserMem(out.pScanline2);
  out = {};
}

bool SameSheetSettings(const PDEV* a, const PDEV* b) {
  return a->dm.dm.dmPaperSize == b->dm.dm.dmPaperSize &&
         a->dm.dm.dmDefaultSource == b->dm.dm.dmDefaultSource &&
         a->dm.dm.dmDuplex == b->dm.dm.dmDuplex && a->dm.ex.mediaTypeCode == b->dm.ex.mediaTypeCode;
}

}  // namespace

DHPDEV DrvEnablePDEV(DEVMODEW* pdm, LPWSTR, ULONG cPat, HSURF* phsurfPatterns, ULONG cjCaps,
                     ULONG* pdevcaps, ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev,
                     LPWSTR pwszDeviceName, HANDLE hDriver) {
  TraceEntry("DrvEnablePDEV");
  GetRegDbg(hDriver);
  if (pdm && pdm->dmSize + pdm->dmDriverExtra >= sizeof(VLDEVMODE))
    DbgPrintMask(DEBUG_FLOW, "DrvEnablePDEV ex.fDriverOption = %x\n",
                 unsigned(reinterpret_cast<VLDEVMODE*>(pdm)->ex.fDriverOption));
  if (!hDriver || !pwszDeviceName || !hdev) return nullptr;

  std::memset(szDriverName, 0, sizeof szDriverName);
  if (const WCHAR* driver = EngGetDriverName(hdev))
    for (ULONG i = 0; i + 1 < MAX_PATH && driver[i]; ++i) szDriverName[i] = driver[i];
  // The model data files lie beside the driver.
  if (szDriverName[0]) VLSetModulePath(nullptr, szDriverName);

  WCHAR model[32]{};
  for (int i = 0; i < 31 && pwszDeviceName[i]; ++i) model[i] = pwszDeviceName[i];
  GetBinaryFileData(model, nullptr);
  if (!GetPrinterInfo(model)) {
    ReleaseModelTable();
    return nullptr;
  }

  PDEV* pdev = static_cast<PDEV*>(EngAllocMem(FL_ZERO_MEMORY, sizeof(PDEV), RENDER_POOL_TAG));
  if (!pdev) {
    TraceFailed("ALLOC");
    ReleaseModelTable();
    return nullptr;
  }
  DbgPrintMask(DEBUG_FLOW, "**** Create PDEV adress = %x\n", Addr(pdev));

  pdev->hPrinter = hDriver;
  if (!FillVyDevData(pdev, pdm, model)) {
    TraceFailed("FillVyDevData");
    FreeUnenabled(pdev);
    return nullptr;
  }

  // The threshold matrix and plain dither sets are made here, so no page ever
  // halftones through an empty matrix; the job's gamma curves replace the
  // sets when its set-up sends them.
  pdev->threshold.pDitherTable = GetDitherTable(pdev->dm.ex.modelName, pdev->device.dpi,
                                                pdev->device.resOption, pdev->dm.ex.Dizaling);
  if (!InitDitherPat(pdev) || !BuildDitherSets(pdev, DITHER_NO_GAMMA)) {
    EngSetLastError(ERROR_INSUFFICIENT_BUFFER);
    FreeUnenabled(pdev);
    return nullptr;
  }

  RasFillVyDevCaps(pdev, cjCaps, pdevcaps);
  GetRegData(pdev);
  if (!RasFillVyDevInfo(pdev, cjDevInfo, pdi)) {
    TraceFailed("RasFillVyDevInfo");
    FreeUnenabled(pdev);
    return nullptr;
  }
  if (phsurfPatterns)
    for (ULONG i = 0; i < cPat; ++i) phsurfPatterns[i] = nullptr;
  ++g_livePdevs;
  return reinterpret_cast<DHPDEV>(pdev);
}

void DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev) {
  TraceEntry("DrvCompletePDEV");
  PDEV* pdev = ValidPdev(dhpdev);
  if (!pdev) return;
  pdev->hdev = hdev;
}

void DrvDisablePDEV(DHPDEV dhpdev) {
  DbgPrintMask(DEBUG_FLOW, "\n\nEnter  DrvDisablePDEV\n\n");
  TraceEntry("DrvDisablePDEV");
  DbgPrintMask(DEBUG_FLOW, "**** Delete PDEV adress = %x\n", Addr(dhpdev));
  PDEV* pdev = ValidPdev(dhpdev);
  if (!pdev) return;
  FreeDitherPar(pdev);
  if (pdev->scratch.pTempBuf) EngFreeUserMem(pdev->scratch.pTempBuf);
  pdev->scratch.pTempBuf = nullptr;
  pdev->scratch.cbTempBuf = 0;
  if (pdev->hpalDefault) EngDeletePalette(pdev->hpalDefault);
  pdev->hpalDefault = nullptr;
  FreePdevMemory(pdev);
  --g_livePdevs;
  ReleaseModelTable();
}

void FreePdevMemory(PDEV* pdev) {
  DbgPrintMask(DEBUG_ROUTINE, "FreePdevMemory\n");
  FreeMem(pdev->doc.pJobName);
  for (JobInfoString& s : pdev->doc.jobInfo) FreeMem(s.text);
  FreeMem(pdev->doc.pWideBuffer);
  FreeMem(pdev->doc.pDocName);
  FreeVyrColor2Mem(pdev);
  DeleteDitherSets(pdev);
  // What a document left behind when the engine gave up before its end.
  FreeVyrColor2(pdev);
  FreeVyrJBIG(pdev);
  FreeOutputBuffers(pdev);
  FreeMem(pdev->band.pBandBits);
  FreePlanes(pdev);
  pdev->signature = pdev->signature2 = 0;
  EngFreeMem(pdev);
}

BOOL ResetJobInfoDataString(JobInfoString* newEntry, JobInfoString* oldEntry) {
  if (!oldEntry->text) return TRUE;
  // The strings keep a terminating NUL past their length.
  char* copy = static_cast<char*>(CopyBlock(oldEntry->text, oldEntry->cb + 1));
  if (!copy) return FALSE;
  FreeMem(newEntry->text);
  newEntry->text = copy;
  newEntry->cb = oldEntry->cb;
  EngFreeMem(oldEntry->text);
  *oldEntry = {};
  return TRUE;
}

BOOL DrvResetPDEV(DHPDEV dhpdevOld, DHPDEV dhpdevNew) {
  TraceEntry("DrvResetPDEV");
  return RasResetPDEV(reinterpret_cast<PDEV*>(dhpdevOld), reinterpret_cast<PDEV*>(dhpdevNew));
}

BOOL RasResetPDEV(PDEV* oldPdev, PDEV* newPdev) {
  if (!ValidPdev(reinterpret_cast<DHPDEV>(oldPdev)) ||
      !ValidPdev(reinterpret_cast<DHPDEV>(newPdev)))
    return FALSE;
  if (!(oldPdev->fState & PDEV_DOC_STARTED)) return TRUE;
  VLDEVMODE& od = oldPdev->dm;
  VLDEVMODE& nd = newPdev->dm;

  if (oldPdev->sheet.nupIndex && oldPdev->device.nupMode) {
    const bool paperDiffers = od.dm.dmPaperSize != nd.dm.dmPaperSize && od.ex.dwFinishingMode != 1;
    const bool differs = paperDiffers || od.dm.dmDefaultSource != nd.dm.dmDefaultSource ||
                         od.dm.dmDuplex != nd.dm.dmDuplex ||
                         od.ex.mediaTypeCode != nd.ex.mediaTypeCode ||
                         od.ex.nupColumns != nd.ex.nupColumns || od.ex.nupRows != nd.ex.nupRows;
    // The planes pass over only when the new device addresses them alike.
    const bool sameGeometry = PlaneSize(oldPdev) == PlaneSize(newPdev) &&
                              oldPdev->device.planeBytes == newPdev->device.planeBytes &&
                              oldPdev->device.dpi == newPdev->device.dpi &&
                              oldPdev->device.resOption == newPdev->device.resOption;
    if (differs || !sameGeometry) {
      const BOOL written =
          BandedPipeline(oldPdev) ? RasWritePage(oldPdev, TRUE) : RasWritePage2(oldPdev);
      if (!written) {
        DbgPrint("   %s failed.\n", "DrvResetPDEV: Fail RasMySendPage\n");
        return FALSE;
      }
    } else {
      // The sheet passes whole; its planes now belong to the new device.
      oldPdev->fState |= PDEV_HANDED_OVER;
      newPdev->fState |= PDEV_HANDED_OVER;
      for (BYTE* plane : newPdev->sheet.plane)
        if (plane) EngFreeUserMem(plane);
      newPdev->sheet = oldPdev->sheet;
      for (BYTE*& plane : oldPdev->sheet.plane) plane = nullptr;
      // The band memory goes too when the new device's bitmap is cut alike.
      if (od.dm.dmOrientation == nd.dm.dmOrientation &&
          oldPdev->device.sheetArea.cx == newPdev->device.sheetArea.cx &&
          oldPdev->device.sheetArea.cy == newPdev->device.sheetArea.cy) {
        FreeMem(newPdev->band.pBandBits);
        newPdev->band.pBandBits = oldPdev->band.pBandBits;
        oldPdev->band.pBandBits = nullptr;
      }
    }
  }

  if (oldPdev->device.nupMode) {
    nd.ex.LandDirect = od.ex.LandDirect;
    nd.ex.PortDirect = od.ex.PortDirect;
    nd.ex.nupOrder = od.ex.nupOrder;
    newPdev->nup = oldPdev->nup;
    newPdev->device.bindingPixels = SHORT(GetBandInfo(newPdev));
  }
  // Of the device's N-up mode only the job's landscape bit passes on.
  if (newPdev->device.nupMode)
    newPdev->device.nupMode = (newPdev->device.nupMode & ~0x4u) | (oldPdev->device.nupMode & 0x4u);
  else
    newPdev->device.nupMode = 0;

  // The duplex side goes on only on the same sheets.
  if (SameSheetSettings(oldPdev, newPdev)) {
    newPdev->coding.sideCode = oldPdev->coding.sideCode;
    nd.ex.flipFlags = od.ex.flipFlags;
  } else {
    oldPdev->fState |= PDEV_PJL_SETTINGS;
    newPdev->fState |= PDEV_PJL_SETTINGS;
    oldPdev->coding.sideCode = newPdev->coding.sideCode = 0;
  }

  if (oldPdev->out.pOutBuf && !FlushBuffer(oldPdev)) {
    DbgPrint("   %s failed.\n", "DrvResetPDEV: Fail Flush output buffer!\n");
    return FALSE;
  }
  FreeOutputBuffers(oldPdev);

  newPdev->job = oldPdev->job;
  if (oldPdev->colour.hColorModule) {
    // The modules and transforms now belong to the new device, and the job's
    // colour set-up goes with them, the kept images as copies.
    newPdev->colour = oldPdev->colour;
    oldPdev->colour = {};
    for (PVOID image : newPdev->colourSetup.xformImage) FreeMem(image);
    ColourSetup& setup = newPdev->colourSetup;
    setup = oldPdev->colourSetup;
    for (int i = 0; i < 4; ++i) {
      setup.xformImage[i] = CopyBlock(setup.xformImage[i], setup.cbXformImage[i]);
      if (!setup.xformImage[i]) setup.cbXformImage[i] = 0;
    }
  }
  if (oldPdev->jbig.hJbigModule) {
    newPdev->jbig = oldPdev->jbig;
    oldPdev->jbig = {};
  }

  // The dither sets are copied, matrices and all: they hold the job's curves.
  if (ColorDitherReady(&oldPdev->dither.ditherColor)) {
    DeleteColorDither(&newPdev->dither.ditherColor);
    DeleteColorDither(&newPdev->dither.ditherColorPage);
    MakeColorDither(&newPdev->dither.ditherColor, &oldPdev->dither.ditherColor, nullptr, 0, 0, 0);
    MakeColorDither(&newPdev->dither.ditherColorPage, &oldPdev->dither.ditherColorPage, nullptr, 0,
                    0, 0);
  }
  if (ColorDitherReady(&oldPdev->dither.ditherMono)) {
    DeleteColorDither(&newPdev->dither.ditherMono);
    DeleteColorDither(&newPdev->dither.ditherMonoPage);
    MakeColorDither(&newPdev->dither.ditherMono, &oldPdev->dither.ditherMono, nullptr, 0, 0, 0);
    MakeColorDither(&newPdev->dither.ditherMonoPage, &oldPdev->dither.ditherMonoPage, nullptr, 0, 0,
                    0);
  }
  newPdev->dither.ditherFromGamma =
      oldPdev->dither.ditherFromGamma && ColorDitherReady(&newPdev->dither.ditherColor);
  // A copy that ran out of memory falls back to the plain templates.
  if (!ColorDitherReady(&newPdev->dither.ditherColor) ||
      !ColorDitherReady(&newPdev->dither.ditherMono)) {
    BuildDitherSets(newPdev, DITHER_NO_GAMMA);
    newPdev->dither.ditherFromGamma = FALSE;
  }
  // The repeat factors lie in the shared templates.
  newPdev->dither.pDitherTimesColor = oldPdev->dither.pDitherTimesColor;
  newPdev->dither.pDitherTimesMono = oldPdev->dither.pDitherTimesMono;

  // The job's strings move one by one; the new device keeps those the old
  // one lacks.
  for (int i = 0; i < JOBINFO_COUNT; ++i)
    ResetJobInfoDataString(&newPdev->doc.jobInfo[i], &oldPdev->doc.jobInfo[i]);
  // The document name goes with the job: the new device's document start
  // keeps what a continued job holds, and the end of job names it.
  if (!newPdev->doc.pDocName) {
    newPdev->doc.pDocName = oldPdev->doc.pDocName;
    oldPdev->doc.pDocName = nullptr;
  }
  // Of the coding state only the page's blank mark passes on.
  newPdev->coding.pageBlank = oldPdev->coding.pageBlank;
  newPdev->fState |= PDEV_RESET_JOB | (oldPdev->fState & (PDEV_DOC_STARTED | PDEV_PAGE_STARTED));
  return TRUE;
}
