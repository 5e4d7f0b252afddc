// The rendering driver's per-device record. One PDEV lives from DrvEnablePDEV
// to DrvDisablePDEV; every entry point validates it first (bValidatePDEV).
#pragma once

#include "colour/colour.h"
#include "colour/dither_types.h"
#include "jbig/jbig.h"
#include "model/devmode.h"
#include "model/records.h"
#include "platform/eng/ddi.h"
#include "platform/win/types.h"

// Marks a valid PDEV in both signature fields.
inline constexpr ULONG PDEV_SIGNATURE = 0x56524E44;  // "DNRV"

// fState bits.
inline constexpr ULONG PDEV_DOC_STARTED = 0x1;
inline constexpr ULONG PDEV_WRITE_FAILED = 0x2;  // write failed or job aborted
inline constexpr ULONG PDEV_PAGE_STARTED = 0x4;  // job header written; end of job due
inline constexpr ULONG PDEV_RESET_JOB = 0x8;     // continues the job of an earlier PDEV
inline constexpr ULONG PDEV_BANDING = 0x10;
inline constexpr ULONG PDEV_FIRST_PAGE = 0x20;  // first page of the document still to write
inline constexpr ULONG PDEV_OVERPRINT = 0x80;
inline constexpr ULONG PDEV_HANDED_OVER = 0x100;    // planes and band memory belong to another PDEV
inline constexpr ULONG PDEV_PJL_SETTINGS = 0x1000;  // PJL settings due before the next page

// Planes-touched bits.
inline constexpr ULONG PLANE_C = 0x2;
inline constexpr ULONG PLANE_M = 0x4;
inline constexpr ULONG PLANE_Y = 0x8;
inline constexpr ULONG PLANE_K = 0x10;

// Duplex side flags of the plane headers' AT value.
inline constexpr ULONG SIDE_FRONT = 0x10000;
inline constexpr ULONG SIDE_BACK = 0x20000;

inline constexpr ULONG OUTPUT_BUFFER_SIZE = 4096;
inline constexpr ULONG STRIPE_LINES = 256;

// A stripe buffer of (stripeLines + 1) x planeBytes bytes.
struct StripeRecord {
  BYTE* base;
  BYTE* pos;    // write position
  ULONG count;  // bytes held
};

// A job-information string of an escape, NUL-terminated, with its byte length.
struct JobInfoString {
  char* text;
  ULONG cb;
};

// Indexes into PDEV::jobInfo.
enum JobInfoIndex {
  JOBINFO_USERID = 0,        // 11021
  JOBINFO_ACCOUNTID = 1,     // 11020
  JOBINFO_JOBNAME = 2,       // 11024
  JOBINFO_USERNAME = 3,      // 11025
  JOBINFO_AUXDOCUMENT = 4,   // 11030
  JOBINFO_AUXUSER = 5,       // 11031
  JOBINFO_AUXCOMPUTER = 6,   // 11032
  JOBINFO_AUXRECEPTION = 7,  // 11033
  JOBINFO_AUXPORT = 8,       // 11034
  JOBINFO_COUNT = 9,
};

// The page's form and the sheet's printable-area offsets, in 300-dpi dots
// unless said otherwise.
struct FormInfo {
  LONG paperId;
  ULONG paperFlags;
  LONG width, length;            // paper
  LONG printWidth, printLength;  // printable area, portrait
  LONG leftMargin, topMargin;
  LONG turnedWidth, turnedLength;  // the same for the turned page
  LONG turnedLeftMargin, turnedTopMargin;
  LONG imageArea[4];  // [1], [2]: printable width and length in 0.01 mm
};

struct PDEV {
  HDEV hdev;
  HSURF hsurf;
  ULONG signature;
  HANDLE hPrinter;
  VLDEVMODE dm;
  const PRINFO* pPrinterInfo;  // printerInfo, the PDEV's own copy of the model's record
  SHORT dpi;                   // 300, 600 or 1200
  SHORT resOption;             // bit 0 with dpi 600: 600 x 1200 mode
  HPALETTE hpalDefault;
  FormInfo formInfo;
  ULONG signature2;
  SURFOBJ* pso;  // locked banding bitmap (banded pipeline)
  LONG pageCount;
  WCHAR* pDocName;
  char* pJobName;
  ULONG cbJobName;
  LONG sheetTurned;
  BYTE* pBandBits;
  SIZEL sizlBmp;
  SIZEL sheetArea;
  SIZEL gridSize;
  SIZEL bandSize;
  LONG bandCount;
  LONG bandByte;
  POINTL bandPos;
  LONG lineByte;
  POINTL multiOffset;
  SIZEL pageSize;
  SIZEL cellSize;
  LONG nupIndex;
  ULONG nupMode;
  LONG sheetBindingSide;
  LONG nupOrientation;
  BYTE* pOutBuf;
  BYTE* pOutPos;
  ULONG cbOut;
  BYTE* pScanline;
  BYTE* pScanline2;
  LONG sheetHeight;
  LONG sheetWidth;
  ULONG fState;
  const DitherPlane* pDitherTable;  // the device's dither table, not owned
  LONG ditherCx;
  LONG ditherCy;
  BYTE* DitherPar;
  WCHAR defaultFont[33];
  ULONG cbDefaultFont;
  PVOID pBrushCache;
  LONG brushCacheKey;  // -1 = none
  ULONG jobId;
  ULONG copies;
  SHORT scale;  // tenths of a percent
  POINTL bandArea;
  LONG bindingSide;
  SHORT bindingPixels;
  LONG centerShift;

  HANDLE hColorModule;
  // Colour-module exports, bound by name at document start.
  PFN_CopyColorTransformMToH CopyColorTransformMToH;
  // The same with the image's size checked; the escapes convert through it.
  PFN_CopyColorTransformMToHSized CopyColorTransformMToHSized;
  PFN_FreeColorTransform FreeColorTransform;
  PFN_TranslateColors TranslateColors;
  PFN_TranslateRGBBitmapBits TranslateRGBBitmapBits;
  PFN_TranslateRGBBitmapToBinary TranslateRGBBitmapToBinary;
  PFN_TranslateStretchRGBBitmapToBinary TranslateStretchRGBBitmapToBinary;
  PFN_TranslateStretchRGBBitmapToGrayBinary TranslateStretchRGBBitmapToGrayBinary;
  HCOLORXFORM hXformImage;
  HCOLORXFORM hXformGraphics;
  BYTE gammaKept[1024];
  BOOL gammaKeptSet;  // gammaKept holds curves of the gamma escape
  ULONG firstPageColorSet;
  PVOID xformImage[4];
  ULONG cbXformImage[4];
  HANDLE hEnhanceModule;
  PFN_TranslateRGBBitmapBitsSC TranslateRGBBitmapBitsSC;
  PFN_TranslateRGBBitmapToBinarySC TranslateRGBBitmapToBinarySC;
  PFN_TranslateStretchRGBBitmapToBinarySC TranslateStretchRGBBitmapToBinarySC;

  BYTE* pWideBuffer;
  ULONG cbWideBuffer;
  LONG bookletOffset[2];
  ULONG planeWidth;   // page width rounded up to a multiple of 8
  ULONG planeBytes;   // planeWidth / 8
  ULONG stripeLines;  // 256
  ULONG stripeFill;
  ULONG planeHeight;  // rounded up to 256 lines, doubled in 600 x 1200 mode
  ULONG sideCode;     // 0, SIDE_FRONT or SIDE_BACK
  ULONG DrvComp;      // 1: JBIG-coded stripes, 0: raw stripes
  StripeRecord OutPrint_C;
  StripeRecord OutPrint_M;
  StripeRecord OutPrint_Y;
  StripeRecord OutPrint_K;
  WCHAR ColorModule2[32];
  WCHAR CompressModule2[32];
  BYTE* plane[4];  // C, M, Y, K
  ColorDither ditherColor;
  ColorDither ditherColorPage;
  ColorDither ditherMono;
  ColorDither ditherMonoPage;
  // The dither sets hold the job's own curves (a gamma escape or the first
  // sheet's switch); the plain sets made at enable wait for them.
  BOOL ditherFromGamma;

  HANDLE hJbigModule;
  PFN_JBIGlibInitEncode JBIGlibInitEncode;
  PFN_JBIGlibDoEncode JBIGlibDoEncode;
  PFN_JBIGlibEndEncode JBIGlibEndEncode;
  ULONG jbigPlane;
  JBG_ENCODE_INFO* jbigInfo[4];

  LONG pageWidth;
  LONG pageHeight;
  LONG nupDirection;
  LONG nupLayout[2];
  LONG bookletShift;
  LONG blackTextSeen;
  PVOID pTempBuf;
  ULONG cbTempBuf;
  ULONG planesTouched;
  const LONG* pDitherTimesColor;
  const LONG* pDitherTimesMono;
  JobInfoString jobInfo[JOBINFO_COUNT];
  WCHAR SuperColor2[32];
  LONG pageBlank;  // 1 while every stripe of the page coded as blank

  // Printer-data values kept without further use.
  ULONG fallDownType;
  ULONG speed;

  // The model's printer information, copied at enable so that it stays put
  // while other devices remap the model caches.
  PRINFO printerInfo;

  // Banded pipeline: where the band bitmap lies on the page (ConvertClipObj
  // maps band pixels by it and keeps them inside the limits), and the sheet
  // lines of the page already sent or held in the stripe buffers.
  POINTL clipOrigin;
  POINTL clipLimit;
  ULONG bandLinesOut;
};
using PPDEV = PDEV*;

// The PDEV's stripe record of plane index 0-3 (C, M, Y, K).
inline StripeRecord* StripeOf(PDEV* pdev, ULONG index) {
  StripeRecord* r[4] = {&pdev->OutPrint_C, &pdev->OutPrint_M, &pdev->OutPrint_Y, &pdev->OutPrint_K};
  return index < 4 ? r[index] : nullptr;
}

// 600 x 1200 mode: 600 dpi with bit 0 of the resolution option.
inline bool Is600x1200(const PDEV* pdev) {
  return pdev->dpi == 600 && (pdev->resOption & 1);
}
inline bool IsColorPage(const PDEV* pdev) {
  return pdev->dm.ex.colorOutput == 1;
}
// The banded pipeline (ROPs in several colours) rather than the driver-drawn one.
inline bool BandedPipeline(const PDEV* pdev) {
  return (pdev->dm.ex.fDriverOption2 & VLDRVOPT2_ROPMULTICOLOR) != 0;
}
// N-up: several pages share a sheet.
inline bool IsNup(const PDEV* pdev) {
  return pdev->nupMode != 0;
}
// Cells of the N-up grid, at least one.
inline LONG SheetCells(const PDEV* pdev) {
  const LONG cols = pdev->dm.ex.nupColumns > 1 ? pdev->dm.ex.nupColumns : 1;
  const LONG rows = pdev->dm.ex.nupRows > 1 ? pdev->dm.ex.nupRows : 1;
  return cols * rows;
}
// Lines of the sheet's planes: the page height, doubled in 600 x 1200 mode.
inline ULONG SheetLines(const PDEV* pdev) {
  const ULONG lines = pdev->pageHeight > 0 ? ULONG(pdev->pageHeight) : 0;
  return Is600x1200(pdev) ? 2 * lines : lines;
}
// The pixels the page planes hold: planeWidth columns and the sheet's lines.
// planeHeight (the lines the printer is told of, rounded up to whole
// stripes) can lie past the planes' memory, so drawing is kept to these.
inline RECTL PlaneBounds(const PDEV* pdev) {
  return RECTL{0, 0, LONG(pdev->planeBytes * 8), LONG(SheetLines(pdev))};
}

// True when the pointer is a PDEV with both signatures intact.
BOOL bValidatePDEV(const PDEV* pdev);
