// Document start and end: per-document state and the module DLLs. Pages are
// not written yet: page calls are declined.
#include "render/doc/docflow.h"

#include "render/driver/ddi_entry.h"
#include "render/driver/globals.h"
#include "render/modules/loaders.h"
#include "render/pdev.h"
#include "render/trace.h"

BOOL DrvStartDoc(SURFOBJ* pso, LPWSTR, DWORD dwJobId) {
  TraceEntry("DrvStartDoc");
  PDEV* pdev = ValidPdev(pso);
  if (!pdev) return FALSE;
  // A failed or odd-sided job leaves nothing behind for the next one.
  pdev->sideCode = 0;
  pdev->fState &= ~PDEV_WRITE_FAILED;
  pdev->jobId = dwJobId;

  const bool jbigLoaded = pdev->hJbigModule != nullptr;
  const bool colorLoaded = pdev->hColorModule != nullptr;
  if ((!jbigLoaded && !LoadVyrJBIG(pdev)) || (!colorLoaded && !LoadVyrColor2(pdev))) {
    DbgPrintMask(DEBUG_ERROR, "DrvStartDoc: module load failed\n");
    if (!jbigLoaded) FreeVyrJBIG(pdev);
    if (!colorLoaded) FreeVyrColor2(pdev);
    return FALSE;
  }
  pdev->fState |= PDEV_DOC_STARTED | PDEV_FIRST_PAGE;
  return TRUE;
}

BOOL DrvEndDoc(SURFOBJ* pso, FLONG) {
  TraceEntry("DrvEndDoc");
  PDEV* pdev = ValidPdev(pso);
  if (!pdev) return FALSE;
  FreeVyrColor2(pdev);
  FreeVyrJBIG(pdev);
  pdev->fState &= ~(PDEV_DOC_STARTED | PDEV_PAGE_STARTED | PDEV_FIRST_PAGE);
  return TRUE;
}

BOOL DrvStartPage(SURFOBJ* pso) {
  TraceEntry("DrvStartPage");
  ValidPdev(pso);
  return FALSE;
}

BOOL DrvSendPage(SURFOBJ* pso) {
  TraceEntry("DrvSendPage");
  ValidPdev(pso);
  return FALSE;
}

BOOL RasWritePage2(PDEV*) {
  return FALSE;
}

BOOL RasWritePage(PDEV*, BOOL) {
  return FALSE;
}
