// The banded pipeline: the engine draws each page into a 24-bit band bitmap
// and the driver walks it over the page band by band, converting every band
// through the colour module into stripes (or, with N-up, into the sheet's
// planes), and the band-bitmap blits that hand drawing to the engine in tiles.
#pragma once

#include "platform/eng/ddi.h"

struct PDEV;

// Bytes of one scanline buffer's row use: the sheet width in whole bytes.
SIZE_T ScanlineBytes(const PDEV* pdev);

// The first band of a page: its origin in *pptl and bandByte.
void InitBandPos(PDEV* pdev, POINTL* pptl);
BOOL RasStartBanding(PDEV* pdev, POINTL* pptl);
// Sends the band just drawn and names the next one; (-1, -1) ends the page.
BOOL RasNextBand(PDEV* pdev, POINTL* pptl);
BOOL RasMySendPage(PDEV* pdev);
// Writes the band (final 0) or a pending N-up sheet (final 1).
BOOL RasWritePage(PDEV* pdev, BOOL final);
// The band into the stripe buffers (no N-up).
BOOL ColMakeBmpToOutputBuffer(PDEV* pdev, SURFOBJ* pso);
// The band into the sheet planes at its cell (N-up); *pFinal set when the
// band completes the sheet.
BOOL ColMakeBmpToPlaneBuffer(PDEV* pdev, SURFOBJ* pso, BOOL* pFinal);
// Sends a full N-up sheet from its planes and ends the page.
BOOL bRasPageEnd_Banding(PDEV* pdev);
BOOL RasStartPage(PDEV* pdev);
BOOL RasSendPage(PDEV* pdev);

// Clip conversion around a band blit. Convert (pcoConverted NULL): the clip
// to draw with, its bounds kept inside the page, or NULL when the call lies
// wholly outside it; *saved keeps the bounds it changed. Undo: deletes a
// clip it made or puts the saved bounds back; returns NULL.
CLIPOBJ* ConvertClipObj(PDEV* pdev, const RECTL* prclDst, CLIPOBJ* pco, CLIPOBJ* pcoConverted,
                        RECTL* saved);

BOOL RasCopyBits(SURFOBJ* psoDst, SURFOBJ* psoSrc, CLIPOBJ* pcoConverted, CLIPOBJ* pco,
                 XLATEOBJ* pxlo, RECTL* prclDst, POINTL* pptlSrc);
BOOL RasBitBlt(SURFOBJ* psoDst, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pcoConverted,
               CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDst, POINTL* pptlSrc, POINTL* pptlMask,
               BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4);
BOOL RasStretchBlt(SURFOBJ* psoDst, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pcoConverted,
                   CLIPOBJ* pco, XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg,
                   RECTL* prclDst, RECTL* prclSrc, POINTL* pptlMask, ULONG iMode);
// The driver's 1-bit renderers draw only into 1-bit bitmaps (whose dhpdev
// is the PDEV); with a NULL rectangle they answer whether they would draw
// the call. Sources are thresholded by luminance, brushes without a source
// go to RasPnBrushBlt.
BOOL RasPnBitBlt(SURFOBJ* psoDst, SURFOBJ* psoSrc, SURFOBJ* psoMask, XLATEOBJ* pxlo, RECTL* prclDst,
                 POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
                 ULONG ropPair);
// A brush fill from the brush's first plane pattern; an engine pattern
// brush goes to RasPnPatBlt.
BOOL RasPnBrushBlt(SURFOBJ* psoDst, SURFOBJ* psoMask, XLATEOBJ* pxlo, RECTL* prclDst,
                   POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ULONG ropPair);
// An engine pattern brush scaled by hbrScale, thresholded by luminance.
BOOL RasPnPatBlt(SURFOBJ* psoDst, XLATEOBJ* pxlo, RECTL* prclDst, BRUSHOBJ* pbo, POINTL* pptlBrush,
                 ULONG ropPair);

// Tile counts of a blit of width x height under the pixel budget: the longer
// tile side is cut first.
void BltTileCounts(LONG width, LONG height, ULONG budget, LONG* nx, LONG* ny);
// The i-th of n cuts (0..n) of the range [from, to), decreasing ranges too.
LONG TileEdge(LONG from, LONG to, LONG i, LONG n);
// A source coordinate for destination coordinate x of a stretch from
// [sFrom, sFrom + sExt) onto [dFrom, dFrom + dExt), rounded to the nearest.
LONG StretchMap(LONG x, LONG dFrom, LONG dExt, LONG sFrom, LONG sExt);
