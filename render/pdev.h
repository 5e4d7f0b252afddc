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

// The groups of the PDEV, by what they serve. A reset within a job
// (RasResetPDEV) hands whole groups to the new device; the fields that follow
// rules of their own are named there.

// Device data: derived from the model and the DEVMODE copy when the PDEV is
// enabled (cellSize at surface enable, the binding again at each N-up page);
// a new device works out its own.
struct DeviceData {
  const PRINFO* pPrinterInfo;  // printerInfo, the PDEV's own copy of the model's record
  SHORT dpi;                   // 300, 600 or 1200
  SHORT resOption;             // bit 0 with dpi 600: 600 x 1200 mode
  FormInfo formInfo;
  LONG sheetTurned;
  SIZEL sheetArea;
  SIZEL pageSize;
  SIZEL cellSize;
  // 0 none, 1 N-up, 3 N-up on a non-square grid; bit 2 (0x4) is the job's:
  // set while its first page is landscape, and kept by a reset.
  ULONG nupMode;
  LONG sheetHeight;
  LONG sheetWidth;
  SHORT scale;       // tenths of a percent
  LONG bindingSide;  // of the current page
  SHORT bindingPixels;
  LONG centerShift;
  LONG bookletOffset[2];
  LONG bookletShift;
  ULONG planeWidth;   // page width rounded up to a multiple of 8
  ULONG planeBytes;   // planeWidth / 8
  ULONG stripeLines;  // 256
  ULONG planeHeight;  // rounded up to 256 lines, doubled in 600 x 1200 mode
  // The model's printer information, copied at enable so that it stays put
  // while other devices remap the model caches.
  PRINFO printerInfo;
};

// Printer-data values read at enable (GetRegData).
struct PrinterData {
  WCHAR defaultFont[33];
  ULONG cbDefaultFont;
  ULONG DrvComp;  // 1: JBIG-coded stripes, 0: raw stripes
  WCHAR ColorModule2[32];
  WCHAR CompressModule2[32];
  WCHAR SuperColor2[32];
  // Kept without further use.
  ULONG fallDownType;
  ULONG speed;
};

// The job's place in the spooler; passes whole to a device that continues it.
struct JobCount {
  LONG pageCount;
  ULONG jobId;
};

// What the document start and the job's escapes leave: owned strings and
// blobs, the copy count.
struct DocumentData {
  WCHAR* pDocName;
  char* pJobName;
  ULONG cbJobName;
  BYTE* pWideBuffer;
  ULONG cbWideBuffer;
  ULONG copies;
  JobInfoString jobInfo[JOBINFO_COUNT];
};

// The sheet being drawn: its planes, their size, what was drawn on them and
// where the current page's N-up cell lies. A partly filled N-up sheet passes
// whole to a device that continues it.
struct SheetState {
  BYTE* plane[4];  // C, M, Y, K
  LONG pageWidth;
  LONG pageHeight;
  SIZEL gridSize;
  LONG nupIndex;
  POINTL multiOffset;
  POINTL bandArea;
  ULONG planesTouched;
  LONG blackTextSeen;
};

// The N-up layout latched at the job's first sheet; a continued N-up job
// keeps it.
struct NupLatch {
  LONG sheetBindingSide;
  LONG nupOrientation;
  LONG nupDirection;
  LONG nupLayout[2];
};

// The banded pipeline: the band bitmap and the band walk. Where the band
// bitmap lies on the page (ConvertClipObj maps band pixels by it and keeps
// them inside the limits), and the sheet lines of the page already sent or
// held in the stripe buffers.
struct BandState {
  SURFOBJ* pso;  // locked banding bitmap
  BYTE* pBandBits;
  SIZEL sizlBmp;
  SIZEL bandSize;
  LONG bandCount;
  LONG bandByte;
  POINTL bandPos;
  LONG lineByte;
  POINTL clipOrigin;
  POINTL clipLimit;
  ULONG bandLinesOut;
};

// The document's output memory, document start to document end: the output
// buffer, the stripe buffers and the banded pipeline's scanline buffers.
struct OutputBuffers {
  BYTE* pOutBuf;
  BYTE* pOutPos;
  ULONG cbOut;
  StripeRecord OutPrint_C;
  StripeRecord OutPrint_M;
  StripeRecord OutPrint_Y;
  StripeRecord OutPrint_K;
  BYTE* pScanline;
  BYTE* pScanline2;
};

// The sheet being sent: the stripe lines held, the JBIG encoder objects of
// the page, the duplex side and the page's blank mark.
struct StripeCoding {
  ULONG stripeFill;
  ULONG jbigPlane;
  JBG_ENCODE_INFO* jbigInfo[4];
  ULONG sideCode;  // 0, SIDE_FRONT or SIDE_BACK
  LONG pageBlank;  // 1 while every stripe of the page coded as blank
};

// The threshold matrix, made at enable.
struct ThresholdMatrix {
  const DitherPlane* pDitherTable;  // the device's dither table, not owned
  LONG ditherCx;
  LONG ditherCy;
  BYTE* DitherPar;
};

// Drawing's cache and work memory, kept from call to call.
struct DrawScratch {
  PVOID pBrushCache;
  LONG brushCacheKey;  // -1 = none
  PVOID pTempBuf;
  ULONG cbTempBuf;
};

// The colour and enhancement modules with their exports, bound by name at
// document start, and the colour transforms made through them.
struct ColourBinding {
  HANDLE hColorModule;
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
  HANDLE hEnhanceModule;
  PFN_TranslateRGBBitmapBitsSC TranslateRGBBitmapBitsSC;
  PFN_TranslateRGBBitmapToBinarySC TranslateRGBBitmapToBinarySC;
  PFN_TranslateStretchRGBBitmapToBinarySC TranslateStretchRGBBitmapToBinarySC;
};

// The job's colour set-up from its escapes: gamma curves and colour-transform
// images kept for later sheets.
struct ColourSetup {
  BYTE gammaKept[1024];
  BOOL gammaKeptSet;  // gammaKept holds curves of the gamma escape
  ULONG firstPageColorSet;
  PVOID xformImage[4];  // owned
  ULONG cbXformImage[4];
};

// The JBIG module and its exports, bound by name at document start.
struct JbigBinding {
  HANDLE hJbigModule;
  PFN_JBIGlibInitEncode JBIGlibInitEncode;
  PFN_JBIGlibDoEncode JBIGlibDoEncode;
  PFN_JBIGlibEndEncode JBIGlibEndEncode;
};

// The dither sets, colour and monochrome, upright and in page orientation.
struct DitherSets {
  ColorDither ditherColor;
  ColorDither ditherColorPage;
  ColorDither ditherMono;
  ColorDither ditherMonoPage;
  // The sets hold the job's own curves (a gamma escape or the first sheet's
  // switch); the plain sets made at enable wait for them.
  BOOL ditherFromGamma;
  const LONG* pDitherTimesColor;
  const LONG* pDitherTimesMono;
};

struct PDEV {
  HDEV hdev;
  HSURF hsurf;
  ULONG signature;
  HANDLE hPrinter;
  VLDEVMODE dm;
  HPALETTE hpalDefault;
  ULONG signature2;
  ULONG fState;

  DeviceData device;
  PrinterData printerData;
  JobCount job;
  DocumentData doc;
  SheetState sheet;
  NupLatch nup;
  BandState band;
  OutputBuffers out;
  StripeCoding coding;
  ThresholdMatrix threshold;
  DrawScratch scratch;
  ColourBinding colour;
  ColourSetup colourSetup;
  JbigBinding jbig;
  DitherSets dither;
};
using PPDEV = PDEV*;

// The PDEV's stripe record of plane index 0-3 (C, M, Y, K).
inline StripeRecord* StripeOf(PDEV* pdev, ULONG index) {
  StripeRecord* r[4] = {&pdev->out.OutPrint_C, &pdev->out.OutPrint_M, &pdev->out.OutPrint_Y,
                        &pdev->out.OutPrint_K};
  return index < 4 ? r[index] : nullptr;
}

// 600 x 1200 mode: 600 dpi with bit 0 of the resolution option.
inline bool Is600x1200(const PDEV* pdev) {
  return pdev->device.dpi == 600 && (pdev->device.resOption & 1);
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
  return pdev->device.nupMode != 0;
}
// Cells of the N-up grid, at least one.
inline LONG SheetCells(const PDEV* pdev) {
  const LONG cols = pdev->dm.ex.nupColumns > 1 ? pdev->dm.ex.nupColumns : 1;
  const LONG rows = pdev->dm.ex.nupRows > 1 ? pdev->dm.ex.nupRows : 1;
  return cols * rows;
}
// Lines of the sheet's planes: the page height, doubled in 600 x 1200 mode.
inline ULONG SheetLines(const PDEV* pdev) {
  const ULONG lines = pdev->sheet.pageHeight > 0 ? ULONG(pdev->sheet.pageHeight) : 0;
  return Is600x1200(pdev) ? 2 * lines : lines;
}
// The pixels the page planes hold: planeWidth columns and the sheet's lines.
// planeHeight (the lines the printer is told of, rounded up to whole
// stripes) can lie past the planes' memory, so drawing is kept to these.
inline RECTL PlaneBounds(const PDEV* pdev) {
  return RECTL{0, 0, LONG(pdev->device.planeBytes * 8), LONG(SheetLines(pdev))};
}

// True when the pointer is a PDEV with both signatures intact.
BOOL bValidatePDEV(const PDEV* pdev);
