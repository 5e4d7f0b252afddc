// The driver's image entry point and its function table.
#include "platform/eng/memory.h"
#include "render/driver/ddi_entry.h"
#include "render/driver/globals.h"
#include "render/pdev.h"
#include "render/trace.h"

// The engine finds each function by its index, not by its place, so the order is free. The number
// of rows must equal DRVFN_COUNT, now 24: with fewer rows the rest would be zero-filled and still
// be counted in the table handed out.
DRVFN gadrvfn[DRVFN_COUNT] = {
    {INDEX_DrvEnablePDEV, AsPfn(&DrvEnablePDEV)},
    {INDEX_DrvResetPDEV, AsPfn(&DrvResetPDEV)},
    {INDEX_DrvCompletePDEV, AsPfn(&DrvCompletePDEV)},
    {INDEX_DrvDisablePDEV, AsPfn(&DrvDisablePDEV)},
    {INDEX_DrvEnableSurface, AsPfn(&DrvEnableSurface)},
    {INDEX_DrvDisableSurface, AsPfn(&DrvDisableSurface)},
    {INDEX_DrvDitherColor, AsPfn(&DrvDitherColor)},
    {INDEX_DrvStartPage, AsPfn(&DrvStartPage)},
    {INDEX_DrvStartDoc, AsPfn(&DrvStartDoc)},
    {INDEX_DrvSendPage, AsPfn(&DrvSendPage)},
    {INDEX_DrvEndDoc, AsPfn(&DrvEndDoc)},
    {INDEX_DrvStartBanding, AsPfn(&DrvStartBanding)},
    {INDEX_DrvNextBand, AsPfn(&DrvNextBand)},
    {INDEX_DrvBitBlt, AsPfn(&DrvBitBlt)},
    {INDEX_DrvStretchBlt, AsPfn(&DrvStretchBlt)},
    {INDEX_DrvRealizeBrush, AsPfn(&DrvRealizeBrush)},
    {INDEX_DrvCopyBits, AsPfn(&DrvCopyBits)},
    {INDEX_DrvStrokePath, AsPfn(&DrvStrokePath)},
    {INDEX_DrvFillPath, AsPfn(&DrvFillPath)},
    {INDEX_DrvStrokeAndFillPath, AsPfn(&DrvStrokeAndFillPath)},
    {INDEX_DrvTextOut, AsPfn(&DrvTextOut)},
    {INDEX_DrvEscape, AsPfn(&DrvEscape)},
    {INDEX_DrvDrawEscape, AsPfn(&DrvDrawEscape)},
    {INDEX_DrvPaint, AsPfn(&DrvPaint)},
};

extern "C" BOOL DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded) {
  TraceEntry("DrvEnableDriver");
  DbgPrintMask(DEBUG_FLOW, "  DrvEnableDriver : iEngineVersion %08X\n", unsigned(iEngineVersion));
  // All three are checked before anything is written, since pded may be null or shorter than the
  // fields set below. A newer engine passes this test.
  if (iEngineVersion < DDI_DRIVER_VERSION_NT4 || cj < CJ_DRVENABLEDATA_MIN || !pded) {
    DbgPrintMask(DEBUG_ERROR, "Invalid parameters.\n");
    EngSetLastError(ERROR_BAD_DRIVER_LEVEL);
    return FALSE;
  }
  // The reported version stays NT4 however new the engine is.
  pded->iDriverVersion = DDI_DRIVER_VERSION_NT4;
  pded->c = DRVFN_COUNT;
  // The engine gets the address of the module's own table, not a copy.
  pded->pdrvfn = gadrvfn;
  return TRUE;
}
