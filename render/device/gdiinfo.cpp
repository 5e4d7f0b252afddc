// The GDIINFO and DEVINFO the device reports to the engine.
#include <algorithm>
#include <cstring>

#include "platform/eng/memory.h"
#include "render/device/device.h"
#include "render/page/geometry.h"
#include "render/trace.h"

namespace {

constexpr DWORD kBooklet = 1;
constexpr DWORD kPoster = 2;

// Integer value x mul / div with a wide intermediate; 0 for a zero divisor.
LONG MulDivT(LONG value, LONG mul, LONG div) {
  // Rounds toward zero, so a scaled size can come out a pixel short.
  return div ? LONG(static_cast<long long>(value) * mul / div) : 0;
}

bool IsBooklet(const PDEV* pdev) {
  return pdev->dm.ex.dwFinishingMode == kBooklet;
}

const COLORINFO kColorInfo = {
    {6380, 3350, 0},
    {2345, 6075, 0},
    {1410, 932, 0},
    {2000, 2450, 0},
    {5210, 2100, 0},
    {4750, 5100, 0},
    {3127, 3290, 0},
    12500,
    12500,
    12500,
    585,
    120,
    0,
    0,
    0,
    10000,
};

}  // namespace

// Besides filling gdi this sets device.pageSize, which the n-up grid is built from later. The
// cases are tested in order: expand, n-up, poster, then a plain page. It needs the form as
// AdjustForLandscape left it.
void SetFillVyDevCaps(PDEV* pdev, GDIINFO* gdi, const FormInfo* form, BOOL expand) {
  const VLDEVMODE& dm = pdev->dm;
  const LONG dpi = pdev->device.dpi;
  const LONG scale = dm.dm.dmScale > 0 ? dm.dm.dmScale : 100;
  const LONG TW = form->turnedWidth, TL = form->turnedLength;
  const LONG PW = form->printWidth, PL = form->printLength;
  gdi->ulVersion = GDIINFO_VERSION_NT4;
  gdi->ulTechnology = DT_RASPRINTER;
  // 0.01 mm divided by a percentage gives millimetres: 20150 at 100 percent is 201, at 200 percent
  // 100. A larger drawing scale thus reports a smaller page.
  gdi->ulHorzSize = ULONG(form->imageArea[1] / scale);
  gdi->ulVertSize = ULONG(form->imageArea[2] / scale);

  SIZEL res{};
  if (expand) {
    pdev->device.pageSize = {MulDivT(dpi, TW, 300), MulDivT(dpi, TL, 300)};
    res = pdev->device.pageSize;
  } else if (pdev->device.nupMode) {
    const LONG cols = std::max<LONG>(1, dm.ex.nupColumns);
    const LONG rows = std::max<LONG>(1, dm.ex.nupRows);
    // On a turned sheet the page's width runs along the sheet's height. A 4800 x 6800 sheet with 1
    // column and 2 rows gives a 3400 x 4800 cell.
    SIZEL cell = pdev->device.sheetTurned
                     ? SIZEL{pdev->device.sheetHeight / rows, pdev->device.sheetWidth / cols}
                     : SIZEL{pdev->device.sheetWidth / cols, pdev->device.sheetHeight / rows};
    pdev->device.pageSize = cell;
    res = cell;
    if ((cols != rows || IsBooklet(pdev)) && TW > 0 && TL > 0) {
      // Keep the page's aspect inside the cell.
      const bool heightKept = cell.cx * 100 / TW > cell.cy * 100 / TL;
      // The side with less room is kept and the other follows. For a 2300 x 3400 page in a 3400 x
      // 4800 cell the ratios are 147 and 141, so the height stays 4800 and the width becomes 3247.
      if (heightKept)
        res.cx = MulDivT(TW, cell.cy, TL);
      else
        res.cy = MulDivT(TL, cell.cx, TW);
      // The reported millimetres shrink with the page: 4800 pixels at 600 dpi are 2400 dots, so
      // against a side of 3400 a width of 201 becomes 141.
      if (IsBooklet(pdev) && (dm.ex.bookletFlags & 0x1)) {
        const LONG kept = heightKept ? cell.cy : cell.cx;
        const LONG side = heightKept ? TL : TW;
        const LONG keptDots = MulDivT(kept, 300, dpi);
        gdi->ulHorzSize = ULONG(MulDivT(LONG(gdi->ulHorzSize), keptDots, side));
        gdi->ulVertSize = ULONG(MulDivT(LONG(gdi->ulVertSize), keptDots, side));
      }
      // A booklet page is not enlarged past its natural pixel size, even when the cell has room.
      if (IsBooklet(pdev) && res.cx > MulDivT(dpi, TW, 300))
        res = {MulDivT(dpi, TW, 300), MulDivT(dpi, TL, 300)};
    }
  } else if (dm.ex.dwFinishingMode == kPoster) {
    res = pdev->device.sheetTurned ? SIZEL{pdev->device.sheetHeight, pdev->device.sheetWidth}
                                   : SIZEL{pdev->device.sheetWidth, pdev->device.sheetHeight};
    pdev->device.pageSize = res;
  } else {
    // S1 runs across the page and S2 down it, whichever way the sheet lies.
    const LONG S1 = pdev->device.sheetTurned ? pdev->device.sheetHeight : pdev->device.sheetWidth;
    const LONG S2 = pdev->device.sheetTurned ? pdev->device.sheetWidth : pdev->device.sheetHeight;
    // The tighter side decides. On 4800 x 6800 a 2100 x 3000 page gives 228 against 226, so the
    // height is filled and the width becomes 4760.
    if (PW > 0 && PL > 0 && S1 * 100 / PW < S2 * 100 / PL)
      res = {S1, MulDivT(PL, S1, PW)};
    else
      res = {MulDivT(PW, S2, PL), S2};
    // The percentages above are whole numbers, so near a tie the derived side can slightly exceed
    // the sheet; this cuts it back.
    res.cx = std::min(res.cx, S1);
    res.cy = std::min(res.cy, S2);
    pdev->device.pageSize = res;
  }

  gdi->ulHorzRes = ULONG(res.cx);
  gdi->ulVertRes = ULONG(res.cy);
  // One factor, pixels of height per dot of TL, serves both axes. With 6800 pixels for 3400 dots,
  // a margin of 50 dots becomes 100 pixels.
  const LONG f = res.cy;
  gdi->ptlPhysOffset = {MulDivT(f, form->leftMargin, TL), MulDivT(f, form->topMargin, TL)};
  gdi->szlPhysSize = {MulDivT(f, form->width, TL), MulDivT(f, form->length, TL)};
  // The drawing scale raises the logical resolution: 4760 pixels over 20150 gives 600 at 100
  // percent and 1200 at 200. A zero width yields 0 instead of a division by zero.
  const long long logPixels =
      form->imageArea[1] ? static_cast<long long>(res.cx) * scale * 254 / form->imageArea[1] / 10
                         : 0;
  gdi->ulLogPixelsX = gdi->ulLogPixelsY = ULONG(logPixels);
  gdi->ulDevicePelsDPI = 0;
  gdi->cBitsPixel = 24;
  gdi->cPlanes = 1;
  gdi->ulNumColors = 8;
  gdi->flRaster = 0;
  gdi->ulDACRed = gdi->ulDACGreen = gdi->ulDACBlue = 0;
  gdi->ulAspectX = gdi->ulAspectY = 500;
  // The diagonal of the two equal aspects: the square root of 500² + 500² is about 707.
  gdi->ulAspectXY = 707;
  gdi->xStyleStep = gdi->yStyleStep = 1;
  gdi->denStyleStep = dpi / 25;
  gdi->ciDevice = kColorInfo;

  DbgPrintMask(DEBUG_FLOW, "ulHorzSize = %d\n", int(gdi->ulHorzSize));
  DbgPrintMask(DEBUG_FLOW, "ulVertSize = %d\n", int(gdi->ulVertSize));
  DbgPrintMask(DEBUG_FLOW, "ulHorzRes = %d\n", int(gdi->ulHorzRes));
  DbgPrintMask(DEBUG_FLOW, "ulVertRes = %d\n", int(gdi->ulVertRes));
  DbgPrintMask(DEBUG_FLOW, "ptlPhysOffset.x = %d\n", int(gdi->ptlPhysOffset.x));
  DbgPrintMask(DEBUG_FLOW, "ptlPhysOffset.y = %d\n", int(gdi->ptlPhysOffset.y));
  DbgPrintMask(DEBUG_FLOW, "szlPhysSize.cx = %d\n", int(gdi->szlPhysSize.cx));
  DbgPrintMask(DEBUG_FLOW, "szlPhysSize.cy = %d\n", int(gdi->szlPhysSize.cy));
  DbgPrintMask(DEBUG_FLOW, "ulLogPixelsX = %d\n", int(gdi->ulLogPixelsX));
}

// Reads the sheet size in the PDEV, so it must be called again whenever that size changes. Outside
// booklets the returned gap is 0.
LONG GetScaleSize(PDEV* pdev, GDIINFO* page, GDIINFO* sheet, LONG sheetHeight) {
  const BOOL expand = (pdev->dm.ex.fDriverOption & VLDRVOPT_DRIVEREXPAND) != 0;
  SetFillVyDevCaps(pdev, page, &pdev->device.formInfo, expand);
  SetFillVyDevCaps(pdev, sheet, &pdev->device.formInfo, expand);
  // In thousandths, where 1000 means equal size; a zero page resolution counts as 1000.
  const LONG sx = page->ulHorzRes ? LONG(sheet->ulHorzRes * 1000 / page->ulHorzRes) : 1000;
  const LONG sy = page->ulVertRes ? LONG(sheet->ulVertRes * 1000 / page->ulVertRes) : 1000;
  pdev->device.scale = SHORT(std::min(sx, sy));
  if (!IsBooklet(pdev)) return 0;
  const bool four = (pdev->dm.ex.bookletFlags & VLBOOKLET_2UP) != 0;
  const SHORT orientation = pdev->dm.dm.dmOrientation;
  // In these cases the pages stand upright and two of their heights share the sheet's height;
  // otherwise they lie on their side and two widths do. With a sheet of 6800 and a side of 3300
  // the gap is 100.
  if ((orientation == 1 && four) || (orientation == 2 && !four))
    return (sheetHeight - 2 * LONG(sheet->ulVertRes)) / 2;
  return (sheetHeight - 2 * LONG(sheet->ulHorzRes)) / 2;
}

// SetFormMetrics must have run, since its sheet size is the starting point. Metrics are computed
// once for the full sheet, and if the binding margin does not fit, the sheet is shrunk and they
// are computed again.
void RasFillVyDevCaps(PDEV* pdev, ULONG cjCaps, ULONG* pGdiInfo) {
  const VLDEVMODE& dm = pdev->dm;
  const ULONG cj = std::min<ULONG>(cjCaps, sizeof(GDIINFO));
  GDIINFO page{};
  GDIINFO sheet{};
  // Starting from the engine's own bytes keeps the fields that are not set here when the structure
  // is copied back.
  if (pGdiInfo) std::memcpy(&page, pGdiInfo, cj);

  LONG gap = GetScaleSize(pdev, &page, &sheet, pdev->device.sheetHeight);
  // The full sheet size is saved because sheetWidth and sheetHeight may shrink below, while
  // centring and the booklet's second half still need it.
  const LONG inHeight = pdev->device.sheetHeight, inWidth = pdev->device.sheetWidth;
  const bool nup = pdev->device.nupMode != 0;
  const bool booklet = IsBooklet(pdev);
  const bool acrossIsWidth = (dm.ex.bindingEdge & 1) != 0;
  const bool marginBit = (dm.ex.bindingEdge & 0x10) != 0;

  // The sheet-level resolution along the sheet's width or height.
  auto resAlong = [&](bool width) {
    // On a turned sheet the sheet's width carries the page's vertical resolution, so the choice is
    // inverted.
    const bool horz = width != bool(pdev->device.sheetTurned);
    return LONG(horz ? sheet.ulHorzRes : sheet.ulVertRes);
  };

  LONG m = GetBandInfo(pdev);
  pdev->device.bindingPixels = SHORT(m);
  const LONG side = acrossIsWidth ? pdev->device.sheetWidth : pdev->device.sheetHeight;
  LONG room = nup ? 0 : side - resAlong(acrossIsWidth);

  bool done = false;
  // A booklet whose gap, taken twice, already covers the margin keeps its size; only the two page
  // offsets are set.
  if (2 * gap >= m) {
    if (booklet) {
      pdev->device.bookletOffset[0] = gap / 2;
      pdev->device.bookletOffset[1] = gap / 2 + pdev->device.sheetHeight / 2;
      done = true;
    } else {
      done = !marginBit || (!nup && room >= m);
    }
  }
  if (!done) {
    if (booklet) {
      // The part of the margin the gap will still cover after shrinking. With height 6800, gap 50
      // and m 170 this is 97, which leaves 73 to take from the sheet.
      pdev->device.bookletShift = pdev->device.sheetHeight
                                      ? LONG(static_cast<long long>(pdev->device.sheetHeight - m) *
                                             2 * gap / pdev->device.sheetHeight)
                                      : 0;
      m -= pdev->device.bookletShift;
    }
    LONG newSide = side - m;
    if (!nup) {
      room = std::min(room, m);
      // Space the page leaves free counts toward the margin. With side 4800, room 100 and m 200
      // the new side is 4697, not 4600.
      newSide = side - room > 0 ? MulDivT(side - m, side, side - room) : side;
    }
    LONG& across = acrossIsWidth ? pdev->device.sheetWidth : pdev->device.sheetHeight;
    LONG& other = acrossIsWidth ? pdev->device.sheetHeight : pdev->device.sheetWidth;
    // Shrinks the other side in proportion, so the sheet keeps its shape: 6800 becomes 6654 when
    // 4800 becomes 4697.
    other = MulDivT(newSide, other, side);
    across = newSide;
    gap = GetScaleSize(pdev, &page, &sheet, pdev->device.sheetHeight);
    if (booklet) {
      pdev->device.bookletOffset[0] = gap / 2;
      // The second half starts from the middle of the full sheet, not of the shrunken one.
      pdev->device.bookletOffset[1] = gap / 2 + inHeight / 2;
    }
  }

  pdev->device.sheetArea = {LONG(sheet.ulHorzRes), LONG(sheet.ulVertRes)};
  // The side parallel to the binding: the height for left or right binding.
  const bool parallelIsHeight = acrossIsWidth;
  const LONG parallelIn = parallelIsHeight ? inHeight : inWidth;
  const LONG parallelNow =
      nup ? (parallelIsHeight ? pdev->device.sheetHeight : pdev->device.sheetWidth)
          : resAlong(!parallelIsHeight);
  // Shrinking also shortened the side along the binding, and half the difference centres it: 6800
  // against 6654 gives 73.
  pdev->device.centerShift = (parallelIn - parallelNow) / 2;
  if (!booklet && !(marginBit && pdev->device.bindingPixels)) pdev->device.centerShift = 0;

  const LONG cols = dm.ex.nupColumns, rows = dm.ex.nupRows;
  // The grid is in sheet directions, so a turned sheet swaps the cell's sides: a 3400 x 4800 cell
  // in 1 column and 2 rows gives 4800 x 6800.
  pdev->sheet.gridSize =
      pdev->device.sheetTurned
          ? SIZEL{pdev->device.pageSize.cy * cols, pdev->device.pageSize.cx * rows}
          : SIZEL{pdev->device.pageSize.cx * cols, pdev->device.pageSize.cy * rows};

  page.ulPrimaryOrder = 0;
  page.ulHTPatternSize = 5;
  page.ulHTOutputFormat = HT_FORMAT_24BPP;
  page.flHTFlags = HT_FLAG_HAS_BLACK_DYE;
  if (pGdiInfo) std::memcpy(pGdiInfo, &page, cj);
}

// The dither size in threshold must be set before this call, as it is reported from there. On
// FALSE pDevInfo has not been written.
BOOL RasFillVyDevInfo(PDEV* pdev, ULONG cjDevInfo, DEVINFO* pDevInfo) {
  DbgPrintMask(DEBUG_ROUTINE, "RasFillVyDevInfo\n");
  const VLDEVMODE& dm = pdev->dm;
  DEVINFO info{};
  info.flGraphicsCaps =
      GCAPS_HALFTONE | GCAPS_COLOR_DITHER | GCAPS_MONO_DITHER | GCAPS_DITHERONREALIZE;
  // GCAPS_DONTJOURNAL is reported only when none of these settings is in use; a single one is
  // enough to withhold it.
  if (dm.ex.dwFinishingMode != kBooklet && dm.ex.dwFinishingMode != kPoster &&
      dm.ex.allowJournal == 0 && !(dm.ex.watermarkFlags & VLWM_CHOSEN) &&
      !(dm.ex.fDriverOption & VLDRVOPT_SPOOLEMF))
    info.flGraphicsCaps |= GCAPS_DONTJOURNAL;
  if (pdev->printerData.defaultFont[0]) {
    // The limit is in bytes and leaves the last character of the zeroed name untouched, so a name
    // that is too long is cut but still terminated.
    const ULONG cb =
        std::min<ULONG>(pdev->printerData.cbDefaultFont, (LF_FACESIZE - 1) * sizeof(WCHAR));
    std::memcpy(info.lfDefaultFont.lfFaceName, pdev->printerData.defaultFont, cb);
    info.lfDefaultFont.lfCharSet = DEFAULT_CHARSET;
  }
  info.cxDither = USHORT(pdev->threshold.ditherCx);
  info.cyDither = USHORT(pdev->threshold.ditherCy);
  info.iDitherFormat = BMF_24BPP;
  // A repeated call would otherwise leak the earlier palette. Clearing the handle keeps a deleted
  // one from staying in the PDEV if the creation below fails.
  if (pdev->hpalDefault) {
    EngDeletePalette(pdev->hpalDefault);
    pdev->hpalDefault = nullptr;
  }
  pdev->hpalDefault = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
  if (!pdev->hpalDefault) {
    TraceFailed("EngCreatePalette");
    return FALSE;
  }
  info.hpalDefault = pdev->hpalDefault;
  // Copies no more than the caller's buffer holds. The palette handle is also kept in the PDEV,
  // which uses it to delete the palette on the next call.
  if (pDevInfo) std::memcpy(pDevInfo, &info, std::min<ULONG>(cjDevInfo, sizeof(DEVINFO)));
  return TRUE;
}
