// Device data: the PDEV's settings and geometry, the GDIINFO and DEVINFO it
// reports to the engine.
#pragma once

#include "platform/eng/ddi.h"
#include "render/pdev.h"

// Signatures, DEVMODE defaults and merge, form metrics and plane geometry.
BOOL FillVyDevData(PDEV* pdev, DEVMODEW* pdmUser, const WCHAR* modelName);
// The sheet's and the page's forms, sheet size in pixels, turned sheets.
BOOL SetFormMetrics(PDEV* pdev);
// Paper and printable sizes of a custom size from dmPaperWidth and dmPaperLength.
void SetFreeForm(PDEV* pdev, FormInfo* form, LONG* out);
// Exchanges the form's values for a turned sheet; turns the page for PrintMode.
void AdjustForLandscape(PDEV* pdev);

// One GDIINFO from one form; expand is bit 0x1 of fDriverOption.
void SetFillVyDevCaps(PDEV* pdev, GDIINFO* gdi, const FormInfo* form, BOOL expand);
// Page- and sheet-level GDIINFO, the drawing scale; returns the booklet gap.
LONG GetScaleSize(PDEV* pdev, GDIINFO* page, GDIINFO* sheet, LONG sheetHeight);
// The engine's GDIINFO (cjCaps bytes of it) with binding margins applied.
void RasFillVyDevCaps(PDEV* pdev, ULONG cjCaps, ULONG* pGdiInfo);
// The engine's DEVINFO (cjDevInfo bytes of it) and the default palette.
BOOL RasFillVyDevInfo(PDEV* pdev, ULONG cjDevInfo, DEVINFO* pDevInfo);
