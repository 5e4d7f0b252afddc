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
  if (pdev->DitherPar && (!pdev->pDitherTable || pdev->DitherPar != pdev->pDitherTable->matrix))
    EngFreeMem(pdev->DitherPar);
  pdev->DitherPar = nullptr;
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
  pdev->pDitherTable =
      GetDitherTable(pdev->dm.ex.modelName, pdev->dpi, pdev->resOption, pdev->dm.ex.Dizaling);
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
  if (pdev->pTempBuf) EngFreeUserMem(pdev->pTempBuf);
  pdev->pTempBuf = nullptr;
  pdev->cbTempBuf = 0;
  if (pdev->hpalDefault) EngDeletePalette(pdev->hpalDefault);
  pdev->hpalDefault = nullptr;
  FreePdevMemory(pdev);
  --g_livePdevs;
  ReleaseModelTable();
}

void FreePdevMemory(PDEV* pdev) {
  DbgPrintMask(DEBUG_ROUTINE, "FreePdevMemory\n");
  FreeMem(pdev->pJobName);
  for (JobInfoString& s : pdev->jobInfo) FreeMem(s.text);
  FreeMem(pdev->pWideBuffer);
  FreeMem(pdev->pDocName);
  FreeVyrColor2Mem(pdev);
  DeleteDitherSets(pdev);
  // What a document left behind when the engine gave up before its end.
  FreeVyrColor2(pdev);
  FreeVyrJBIG(pdev);
  FreeMem(pdev->pOutBuf);
  FreeMem(pdev->pBandBits);
  FreePlanes(pdev);
  for (StripeRecord* r :
       {&pdev->OutPrint_C, &pdev->OutPrint_M, &pdev->OutPrint_Y, &pdev->OutPrint_K})
    FreeMem(r->base);
  if (pdev->pScanline) EngFreeUserMem(pdev->pScanline);
  if (pdev->pScanline2) EngFreeUserMem(pdev->pScanline2);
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

  if (oldPdev->nupIndex && oldPdev->nupMode) {
    const bool paperDiffers = od.dm.dmPaperSize != nd.dm.dmPaperSize && od.ex.dwFinishingMode != 1;
    const bool differs = paperDiffers || od.dm.dmDefaultSource != nd.dm.dmDefaultSource ||
                         od.dm.dmDuplex != nd.dm.dmDuplex ||
                         od.ex.mediaTypeCode != nd.ex.mediaTypeCode ||
                         od.ex.nupColumns != nd.ex.nupColumns || od.ex.nupRows != nd.ex.nupRows;
    // The planes pass over only when the new device addresses them alike.
    const bool sameGeometry =
        PlaneSize(oldPdev) == PlaneSize(newPdev) && oldPdev->planeBytes == newPdev->planeBytes &&
        oldPdev->dpi == newPdev->dpi && oldPdev->resOption == newPdev->resOption;
    if (differs || !sameGeometry) {
      const BOOL written =
          BandedPipeline(oldPdev) ? RasWritePage(oldPdev, TRUE) : RasWritePage2(oldPdev);
      if (!written) {
        DbgPrint("   %s failed.\n", "DrvResetPDEV: Fail RasMySendPage\n");
        return FALSE;
      }
    } else {
      newPdev->nupIndex = oldPdev->nupIndex;
      oldPdev->fState |= PDEV_HANDED_OVER;
      newPdev->fState |= PDEV_HANDED_OVER;
      for (int i = 0; i < 4; ++i) {
        if (newPdev->plane[i]) EngFreeUserMem(newPdev->plane[i]);
        newPdev->plane[i] = oldPdev->plane[i];
        oldPdev->plane[i] = nullptr;
      }
      newPdev->gridSize = oldPdev->gridSize;
      newPdev->multiOffset = oldPdev->multiOffset;
      newPdev->bandArea = oldPdev->bandArea;
      newPdev->pageWidth = oldPdev->pageWidth;
      newPdev->pageHeight = oldPdev->pageHeight;
      newPdev->planesTouched = oldPdev->planesTouched;
      newPdev->blackTextSeen = oldPdev->blackTextSeen;
      if (od.dm.dmOrientation == nd.dm.dmOrientation &&
          oldPdev->sheetArea.cx == newPdev->sheetArea.cx &&
          oldPdev->sheetArea.cy == newPdev->sheetArea.cy) {
        FreeMem(newPdev->pBandBits);
        newPdev->pBandBits = oldPdev->pBandBits;
        oldPdev->pBandBits = nullptr;
      }
    }
  }

  if (oldPdev->nupMode) {
    nd.ex.LandDirect = od.ex.LandDirect;
    nd.ex.PortDirect = od.ex.PortDirect;
    nd.ex.nupOrder = od.ex.nupOrder;
    newPdev->sheetBindingSide = oldPdev->sheetBindingSide;
    newPdev->nupOrientation = oldPdev->nupOrientation;
    newPdev->nupDirection = oldPdev->nupDirection;
    newPdev->nupLayout[0] = oldPdev->nupLayout[0];
    newPdev->nupLayout[1] = oldPdev->nupLayout[1];
    newPdev->bindingPixels = SHORT(GetBandInfo(newPdev));
  }
  if (newPdev->nupMode)
    newPdev->nupMode = (newPdev->nupMode & ~0x4u) | (oldPdev->nupMode & 0x4u);
  else
    newPdev->nupMode = 0;

  if (SameSheetSettings(oldPdev, newPdev)) {
    newPdev->sideCode = oldPdev->sideCode;
    nd.ex.flipFlags = od.ex.flipFlags;
  } else {
    oldPdev->fState |= PDEV_PJL_SETTINGS;
    newPdev->fState |= PDEV_PJL_SETTINGS;
    oldPdev->sideCode = newPdev->sideCode = 0;
  }

  if (oldPdev->pOutBuf && !FlushBuffer(oldPdev)) {
    DbgPrint("   %s failed.\n", "DrvResetPDEV: Fail Flush output buffer!\n");
    return FALSE;
  }
  FreeMem(oldPdev->pOutBuf);
  oldPdev->pOutBuf = oldPdev->pOutPos = nullptr;
  oldPdev->cbOut = 0;
  for (StripeRecord* r :
       {&oldPdev->OutPrint_C, &oldPdev->OutPrint_M, &oldPdev->OutPrint_Y, &oldPdev->OutPrint_K}) {
    FreeMem(r->base);
    *r = {};
  }
  if (oldPdev->pScanline) EngFreeUserMem(oldPdev->pScanline);
  if (oldPdev->pScanline2) EngFreeUserMem(oldPdev->pScanline2);
  oldPdev->pScanline = oldPdev->pScanline2 = nullptr;

  newPdev->pageCount = oldPdev->pageCount;
  newPdev->jobId = oldPdev->jobId;
  if (oldPdev->hColorModule) {
    // The modules and transforms now belong to the new device.
    newPdev->hColorModule = oldPdev->hColorModule;
    newPdev->CopyColorTransformMToH = oldPdev->CopyColorTransformMToH;
    newPdev->FreeColorTransform = oldPdev->FreeColorTransform;
    newPdev->TranslateColors = oldPdev->TranslateColors;
    newPdev->TranslateRGBBitmapBits = oldPdev->TranslateRGBBitmapBits;
    newPdev->TranslateRGBBitmapToBinary = oldPdev->TranslateRGBBitmapToBinary;
    newPdev->TranslateStretchRGBBitmapToBinary = oldPdev->TranslateStretchRGBBitmapToBinary;
    newPdev->TranslateStretchRGBBitmapToGrayBinary = oldPdev->TranslateStretchRGBBitmapToGrayBinary;
    newPdev->hXformImage = oldPdev->hXformImage;
    newPdev->hXformGraphics = oldPdev->hXformGraphics;
    std::memcpy(newPdev->gammaKept, oldPdev->gammaKept, sizeof newPdev->gammaKept);
    newPdev->gammaKeptSet = oldPdev->gammaKeptSet;
    newPdev->firstPageColorSet = oldPdev->firstPageColorSet;
    for (int i = 0; i < 4; ++i) {
      FreeMem(newPdev->xformImage[i]);
      newPdev->xformImage[i] = CopyBlock(oldPdev->xformImage[i], oldPdev->cbXformImage[i]);
      newPdev->cbXformImage[i] = newPdev->xformImage[i] ? oldPdev->cbXformImage[i] : 0;
    }
    newPdev->hEnhanceModule = oldPdev->hEnhanceModule;
    newPdev->TranslateRGBBitmapBitsSC = oldPdev->TranslateRGBBitmapBitsSC;
    newPdev->TranslateRGBBitmapToBinarySC = oldPdev->TranslateRGBBitmapToBinarySC;
    newPdev->TranslateStretchRGBBitmapToBinarySC = oldPdev->TranslateStretchRGBBitmapToBinarySC;
    oldPdev->hColorModule = oldPdev->hEnhanceModule = nullptr;
    oldPdev->FreeColorTransform = nullptr;
    oldPdev->hXformImage = oldPdev->hXformGraphics = nullptr;
  }
  if (oldPdev->hJbigModule) {
    newPdev->hJbigModule = oldPdev->hJbigModule;
    newPdev->JBIGlibInitEncode = oldPdev->JBIGlibInitEncode;
    newPdev->JBIGlibDoEncode = oldPdev->JBIGlibDoEncode;
    newPdev->JBIGlibEndEncode = oldPdev->JBIGlibEndEncode;
    oldPdev->hJbigModule = nullptr;
  }

  if (ColorDitherReady(&oldPdev->ditherColor)) {
    DeleteColorDither(&newPdev->ditherColor);
    DeleteColorDither(&newPdev->ditherColorPage);
    MakeColorDither(&newPdev->ditherColor, &oldPdev->ditherColor, nullptr, 0, 0, 0);
    MakeColorDither(&newPdev->ditherColorPage, &oldPdev->ditherColorPage, nullptr, 0, 0, 0);
  }
  if (ColorDitherReady(&oldPdev->ditherMono)) {
    DeleteColorDither(&newPdev->ditherMono);
    DeleteColorDither(&newPdev->ditherMonoPage);
    MakeColorDither(&newPdev->ditherMono, &oldPdev->ditherMono, nullptr, 0, 0, 0);
    MakeColorDither(&newPdev->ditherMonoPage, &oldPdev->ditherMonoPage, nullptr, 0, 0, 0);
  }
  newPdev->ditherFromGamma = oldPdev->ditherFromGamma && ColorDitherReady(&newPdev->ditherColor);
  // A copy that ran out of memory falls back to the plain templates.
  if (!ColorDitherReady(&newPdev->ditherColor) || !ColorDitherReady(&newPdev->ditherMono)) {
    BuildDitherSets(newPdev, DITHER_NO_GAMMA);
    newPdev->ditherFromGamma = FALSE;
  }
  newPdev->pDitherTimesColor = oldPdev->pDitherTimesColor;
  newPdev->pDitherTimesMono = oldPdev->pDitherTimesMono;

  for (int i = 0; i < JOBINFO_COUNT; ++i)
    ResetJobInfoDataString(&newPdev->jobInfo[i], &oldPdev->jobInfo[i]);
  // The document name goes with the job: the new device's document start
  // keeps what a continued job holds, and the end of job names it.
  if (!newPdev->pDocName) {
    newPdev->pDocName = oldPdev->pDocName;
    oldPdev->pDocName = nullptr;
  }
  newPdev->pageBlank = oldPdev->pageBlank;
  newPdev->fState |= PDEV_RESET_JOB | (oldPdev->fState & (PDEV_DOC_STARTED | PDEV_PAGE_STARTED));
  return TRUE;
}
