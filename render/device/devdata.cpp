// The PDEV's settings and geometry from the model and the caller's DEVMODE.
#include <utility>

#include "render/device/device.h"
#include "render/device/forms.h"
#include "render/device/model_link.h"
#include "render/trace.h"

namespace {

// GetFormData turns the two custom IDs, 263 and 264, back into the model's 256 row, so the forms
// code and this one must agree on these values.
constexpr LONG kUserSize = 256;
constexpr LONG kCustomSize = 263;
constexpr LONG kCustomSize2 = 264;
constexpr LONG kLastUserPaper = 275;

constexpr DWORD kBooklet = 1;
constexpr DWORD kPoster = 2;

// 263 and 264 are not user papers here, so a size already mapped to one of them passes through
// unchanged.
bool IsUserPaper(LONG id) {
  return id > kLastUserPaper || id == kUserSize;
}

bool IsLandscape(const DEVMODEW& dm) {
  return (dm.dmFields & DM_ORIENTATION) && dm.dmOrientation == DMORIENT_LANDSCAPE;
}

// Not the opposite of IsLandscape: without DM_ORIENTATION both are false, and AdjustForLandscape
// then leaves the turned values alone.
bool IsPortrait(const DEVMODEW& dm) {
  return (dm.dmFields & DM_ORIENTATION) && dm.dmOrientation != DMORIENT_LANDSCAPE;
}

LONG Scale(LONG value, LONG mul, LONG div) {
  return div ? LONG(static_cast<long long>(value) * mul / div) : 0;
}

}  // namespace

// The form's margins must be filled in first, since the printable size is the paper less twice
// each margin. Sizes go from 0.1 mm to 300-dpi dots, rounded down: 2100 becomes 2480, and with a
// left margin of 50 the printable width is 2380. out[0], the paper ID, is left as it was.
void SetFreeForm(PDEV* pdev, FormInfo* form, LONG* out) {
  form->width = Scale(pdev->dm.dm.dmPaperWidth, 300, 254);
  form->length = Scale(pdev->dm.dm.dmPaperLength, 300, 254);
  form->printWidth = form->width - 2 * form->leftMargin;
  form->printLength = form->length - 2 * form->topMargin;
  form->turnedWidth = form->printLength;
  form->turnedLength = form->printWidth;
  form->turnedLeftMargin = form->topMargin;
  form->turnedTopMargin = form->leftMargin;
  if (out) {
    out[1] = Scale(form->printWidth, 2540, 300);
    out[2] = Scale(form->printLength, 2540, 300);
  }
}

// Needs sheetTurned, nupMode and formInfo set, and must run once per form: a second run would
// exchange the paper sizes back.
void AdjustForLandscape(PDEV* pdev) {
  VLDEVMODE& dm = pdev->dm;
  FormInfo& f = pdev->device.formInfo;
  if (dm.ex.PrintMode) {
    if (f.paperFlags & 0x2) dm.ex.flipFlags ^= 3;
    // This second toggle cancels the first when both conditions hold: flipFlags 0 becomes 3, then
    // 0 again.
    if ((pdev->device.sheetTurned && !dm.ex.LandDirect) ||
        (!pdev->device.sheetTurned && dm.ex.PortDirect))
      dm.ex.flipFlags ^= 3;
  }
  // Copies taken before the block below overwrites the upright values, because the portrait case
  // still needs them.
  const LONG pw = f.printWidth, pl = f.printLength, lm = f.leftMargin, tm = f.topMargin;
  if (pdev->device.sheetTurned) {
    f.printWidth = f.turnedWidth;
    f.printLength = f.turnedLength;
    f.leftMargin = f.turnedLeftMargin;
    f.topMargin = f.turnedTopMargin;
  }
  // From here the turned fields describe the page in its own orientation, while the print fields
  // follow sheetTurned. The two differ when n-up turns the sheet.
  if (IsPortrait(dm.dm)) {
    f.turnedWidth = pw;
    f.turnedLength = pl;
    f.turnedLeftMargin = lm;
    f.turnedTopMargin = tm;
  }
  const bool nupTurn = (pdev->device.nupMode & 0x2) != 0;
  // SetFormMetrics inverts sheetTurned when nupMode has bit 0x2, so this comparison undoes that
  // and is true just for a landscape page.
  if (bool(pdev->device.sheetTurned) != nupTurn) {
    std::swap(f.width, f.length);
    std::swap(f.imageArea[1], f.imageArea[2]);
    std::swap(dm.dm.dmPaperWidth, dm.dm.dmPaperLength);
  }
}

BOOL SetFormMetrics(PDEV* pdev) {
  VLDEVMODE& dm = pdev->dm;
  LONG sheetPaper = dm.dm.dmPaperSize;
  // A custom page size, before a custom sheet size takes its place.
  const SHORT pageWidth = dm.dm.dmPaperWidth, pageLength = dm.dm.dmPaperLength;
  if (dm.ex.fitpage & VLFITPAGE_FIT) {
    sheetPaper = dm.ex.outputPaperSize;
    // SetFreeForm reads its size from the DEVMODE, so a custom sheet size has to be put there
    // before the sheet's form is worked out.
    if (sheetPaper == kCustomSize || sheetPaper == kCustomSize2) {
      dm.dm.dmPaperWidth = dm.ex.outputPaperWidth;
      dm.dm.dmPaperLength = dm.ex.outputPaperLength;
    }
  }
  FormInfo sheet{};
  if (!GetFormData(dm.ex.modelName, pdev->device.pPrinterInfo, sheetPaper, &sheet,
                   sheet.imageArea)) {
    TraceFailed("GetFormData");
    return FALSE;
  }
  if (sheet.paperFlags & 0x1) SetFreeForm(pdev, &sheet, sheet.imageArea);
  FormInfo page{};
  if (!GetFormData(dm.ex.modelName, pdev->device.pPrinterInfo, dm.dm.dmPaperSize, &page,
                   page.imageArea)) {
    TraceFailed("GetFormData");
    return FALSE;
  }
  // The page's own custom size goes back into the DEVMODE for this one call, then the sheet's size
  // returns, as that is what the DEVMODE keeps from here on.
  if (page.paperFlags & 0x1) {
    const SHORT sheetWidth = dm.dm.dmPaperWidth, sheetLength = dm.dm.dmPaperLength;
    dm.dm.dmPaperWidth = pageWidth;
    dm.dm.dmPaperLength = pageLength;
    SetFreeForm(pdev, &page, page.imageArea);
    dm.dm.dmPaperWidth = sheetWidth;
    dm.dm.dmPaperLength = sheetLength;
  }

  // Must follow the page lookup above, which still needs the page's paper ID in this field.
  dm.dm.dmPaperSize = SHORT(sheetPaper);
  pdev->device.sheetTurned = IsLandscape(dm.dm) ? 1 : 0;
  // Unequal columns and rows add bit 0x2, which turns the sheet: 1 x 2 gives 3, 2 x 2 gives 1. A 1
  // x 1 layout leaves nupMode alone, so the caller must have cleared it.
  if (dm.ex.dwFinishingMode != kPoster && (dm.ex.nupColumns != 1 || dm.ex.nupRows != 1))
    pdev->device.nupMode = dm.ex.nupColumns != dm.ex.nupRows ? 3 : 1;
  if (pdev->device.nupMode & 0x2) pdev->device.sheetTurned = !pdev->device.sheetTurned;

  // The page's own form sizes the GDIINFO, so a page fitted onto another
  // sheet paper is scaled to it; the margins are those of the sheet printed on.
  page.leftMargin = sheet.leftMargin;
  page.topMargin = sheet.topMargin;
  page.turnedLeftMargin = sheet.turnedLeftMargin;
  page.turnedTopMargin = sheet.turnedTopMargin;
  pdev->device.formInfo = page;
  // Taken from the sheet's form before any turning, so these are upright pixels: 2400 dots at 600
  // dpi give 4800.
  pdev->device.sheetWidth = pdev->sheet.pageWidth = Scale(pdev->device.dpi, sheet.printWidth, 300);
  pdev->device.sheetHeight = pdev->sheet.pageHeight =
      Scale(pdev->device.dpi, sheet.printLength, 300);
  AdjustForLandscape(pdev);
  DbgPrintMask(DEBUG_FLOW, "PaperSize = %d\n", int(dm.dm.dmPaperSize));
  return TRUE;
}

// The order matters: defaults, the caller's settings, corrections between settings, then
// SetFormMetrics, and last the plane sizes that depend on its result. On FALSE the PDEV is left
// partly filled.
BOOL FillVyDevData(PDEV* pdev, DEVMODEW* pdmUser, const WCHAR* modelName) {
  pdev->signature = pdev->signature2 = PDEV_SIGNATURE;
  pdev->doc.pDocName = nullptr;
  pdev->out.pOutBuf = pdev->out.pOutPos = nullptr;
  pdev->out.cbOut = 0;
  pdev->sheet.multiOffset = {};
  pdev->device.bindingSide = 0;
  pdev->scratch.pBrushCache = nullptr;
  pdev->scratch.brushCacheKey = -1;
  pdev->device.nupMode = 0;
  pdev->job.jobId = 0;
  pdev->device.scale = 1000;

  const PRINFO* info = GetPrinterInfo(modelName);
  if (!info) return FALSE;
  pdev->device.printerInfo = *info;
  // Points into the PDEV itself, so the finisher bit set below reaches the later size lookups
  // without touching the shared model record. The PDEV must not be moved while this pointer is in
  // use.
  pdev->device.pPrinterInfo = &pdev->device.printerInfo;
  pdev->fState = 0;

  VLDEVMODE& dm = pdev->dm;
  if (!SetDefaultVLDEVMODE(&dm, modelName, pdev->hPrinter)) return FALSE;
  // A failed merge is traced but does not stop the setup.
  if (pdmUser && !MergeEnvironment(&dm, pdmUser)) TraceFailed("MergeEnvironment");

  // The finisher option decides which user-size limits apply.
  if (dm.ex.installedOptions & VLOPT_FINISHER)
    pdev->device.printerInfo.wFinisherType |= VL_FINISHER_INSTALLED;
  else
    pdev->device.printerInfo.wFinisherType &= WORD(~VL_FINISHER_INSTALLED);

  pdev->device.dpi = SHORT(GetInternalDPI(pdev->device.pPrinterInfo, dm.dm.dmPrintQuality));
  pdev->device.resOption = SHORT(
      GetInternalResOption(pdev->device.pPrinterInfo, dm.dm.dmPrintQuality, dm.ex.true1200Request));
  if (pdev->device.dpi <= 0) return FALSE;

  if (dm.ex.wJobType == 1 && dm.dm.dmCopies == 1) dm.ex.wJobType = 0;
  if (!(dm.ex.colorOutput == 1 && dm.dm.dmColor == DMCOLOR_COLOR)) dm.ex.colorOutput = 8;

  if (dm.ex.dwFinishingMode == kPoster) {
    // A poster is always treated as fitted; without a chosen output paper it takes the page's own,
    // so sheet and page forms start from the same paper.
    if (!(dm.ex.fitpage & VLFITPAGE_FIT)) {
      dm.ex.fitpage |= VLFITPAGE_FIT;
      dm.ex.outputPaperSize = dm.dm.dmPaperSize;
      dm.ex.outputPaperWidth = dm.dm.dmPaperWidth;
      dm.ex.outputPaperLength = dm.dm.dmPaperLength;
    }
    dm.ex.bindingEdge &= WORD(~0x10);
    // SetFillVyDevCaps tests this option first and then sizes the page from its form, not from the
    // sheet.
    dm.ex.fDriverOption |= VLDRVOPT_DRIVEREXPAND;
    dm.ex.nupColumns = dm.ex.nupRows = 1;
  }
  if (dm.ex.dwFinishingMode == kBooklet) {
    // Four pages make a 2 x 2 grid, which does not turn the sheet; two make 1 x 2, which does.
    const bool four = (dm.ex.bookletFlags & VLBOOKLET_2UP) != 0;
    dm.dm.dmDuplex = 3;
    dm.ex.nupPages = four ? 4 : 2;
    dm.ex.nupColumns = four ? 2 : 1;
    dm.ex.nupRows = 2;
    dm.ex.dwPageBorder = 0;
    if (dm.ex.bookletFlags & VLBOOKLET_RIGHTTOLEFT) {
      if (dm.dm.dmOrientation == DMORIENT_LANDSCAPE) {
        dm.ex.nupOrder = 0x20004;
        dm.ex.LandDirect = dm.ex.PortDirect = 1;
      } else {
        dm.ex.nupOrder = four ? 0x20001 : 0x20004;
        dm.ex.LandDirect = dm.ex.PortDirect = 0;
      }
    } else {
      dm.ex.nupOrder = 0x20001;
      dm.ex.LandDirect = dm.ex.PortDirect = 0;
    }
    // Keeps the margin bit 0x10 but clears bit 0x1, so RasFillVyDevCaps takes the binding margin
    // from the sheet's height.
    if (dm.ex.bindingEdge & 0x10) dm.ex.bindingEdge = 0x12;
  }
  // Runs after the poster block, which may have just copied a user paper into outputPaperSize, and
  // before SetFormMetrics, which knows custom sheets by 263 and 264.
  if ((dm.ex.fitpage & VLFITPAGE_FIT) && IsUserPaper(dm.ex.outputPaperSize))
    dm.ex.outputPaperSize = (dm.ex.fitpage & VLFITPAGE_ENVELOPE) ? kCustomSize2 : kCustomSize;
  if (dm.ex.drawScaleMode && dm.dm.dmScale < 100) dm.dm.dmScale = 100;
  if (IsUserPaper(dm.dm.dmPaperSize))
    dm.dm.dmPaperSize = SHORT(dm.ex.fUserDefPaper ? kCustomSize2 : kCustomSize);
  dm.dm.dmYResolution = pdev->device.dpi;

  if (!SetFormMetrics(pdev)) return FALSE;

  pdev->job.pageCount = 0;
  pdev->doc.copies = ULONG(dm.dm.dmCopies);
  // Rounded up to whole bytes: 4961 pixels become 4968, or 621 bytes a line.
  pdev->device.planeWidth = (ULONG(pdev->sheet.pageWidth) + 7) & ~7u;
  pdev->device.planeBytes = pdev->device.planeWidth / 8;
  // Rounded up to a multiple of 256 lines, so 6800 becomes 6912. Doubling for 600 x 1200 comes
  // afterwards and keeps that multiple.
  pdev->device.planeHeight = (ULONG(pdev->sheet.pageHeight) + 255) & ~255u;
  if (Is600x1200(pdev)) pdev->device.planeHeight *= 2;
  pdev->device.stripeLines = STRIPE_LINES;
  pdev->coding.stripeFill = 0;
  pdev->coding.sideCode = 0;
  pdev->out.OutPrint_C = pdev->out.OutPrint_M = pdev->out.OutPrint_Y = pdev->out.OutPrint_K = {};
  for (auto*& info2 : pdev->coding.jbigInfo) info2 = nullptr;
  for (JobInfoString& s : pdev->doc.jobInfo) s = {};
  pdev->coding.pageBlank = 1;
  return TRUE;
}
