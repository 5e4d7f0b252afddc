/*
 * Builds and tears down the surface a page is drawn on, together with the plane memory behind it.
 * One pipeline makes a device surface that the driver draws itself; the other cuts the page into
 * bands and wraps one band's memory in a 24-bit bitmap. Both first set the cell size, then claim
 * or allocate planes, and undo their work when a later step fails. PDEV_HANDED_OVER, set by a
 * device reset, decides whether planes already present are kept or replaced.
 */
#include "render/driver/surface.h"

#include "platform/eng/memory.h"
#include "render/driver/ddi_entry.h"
#include "render/driver/globals.h"
#include "render/pdev.h"
#include "render/pool.h"
#include "render/trace.h"

namespace {

constexpr ULONG kWhite = 0xFFFFFF;

// Meant for values of zero or more: RoundUp(100, 32) is 131 / 32 * 32 = 128, and a multiple stays
// as it is.
LONG RoundUp(LONG v, LONG to) {
  return (v + to - 1) / to * to;
}

// Cell of the drawing surface: one N-up cell, or the page.
void SetCellSize(PDEV* pdev) {
  if (!pdev->device.nupMode) {
    pdev->device.cellSize = pdev->device.pageSize;
    return;
  }
  // A count of zero or less becomes 1, so the divisions below cannot divide by zero.
  const LONG cols = pdev->dm.ex.nupColumns > 0 ? pdev->dm.ex.nupColumns : 1;
  const LONG rows = pdev->dm.ex.nupRows > 0 ? pdev->dm.ex.nupRows : 1;
  // On a turned sheet the axes swap. A 4800 x 6800 sheet with 2 columns and 1 row gives cells of
  // 2400 x 6800, or 6800 x 2400 when turned.
  if (pdev->device.sheetTurned)
    pdev->device.cellSize = {pdev->device.sheetHeight / rows, pdev->device.sheetWidth / cols};
  else
    pdev->device.cellSize = {pdev->device.sheetWidth / cols, pdev->device.sheetHeight / rows};
}

// Planes of the page: kept when a reset handed them over, else allocated
// blank. C, M and Y only for colour output.
bool AllocPlanes(PDEV* pdev) {
  const SIZE_T size = PlaneSize(pdev);
  const bool keep = (pdev->fState & PDEV_HANDED_OVER) != 0;
  // Planes 0 to 2 are colour and plane 3 is black, so a mono page starts at 3.
  const int first = IsColorPage(pdev) ? 0 : 3;
  for (int i = first; i < 4; ++i) {
    if (pdev->sheet.plane[i] && keep) continue;
    if (pdev->sheet.plane[i]) EngFreeUserMem(pdev->sheet.plane[i]);
    pdev->sheet.plane[i] =
        size ? static_cast<BYTE*>(EngAllocUserMem(size, RENDER_POOL_TAG)) : nullptr;
    if (!pdev->sheet.plane[i]) {
      // Drops all four planes, handed-over ones too, so a caller has none to clean up.
      FreePlanes(pdev);
      return false;
    }
  }
  // The planes are this PDEV's own from here on; with the flag still set, disabling the surface
  // would not free them.
  pdev->fState &= ~PDEV_HANDED_OVER;
  return true;
}

void FreeBandBits(PDEV* pdev) {
  if (pdev->band.pBandBits) EngFreeMem(pdev->band.pBandBits);
  pdev->band.pBandBits = nullptr;
}

void FreeBrushCache(PDEV* pdev) {
  if (pdev->scratch.pBrushCache) EngFreeMem(pdev->scratch.pBrushCache);
  pdev->scratch.pBrushCache = nullptr;
  pdev->scratch.brushCacheKey = -1;
}

}  // namespace

SIZE_T PlaneSize(const PDEV* pdev) {
  // A size of 0 makes AllocPlanes fail instead of asking for an empty block.
  if (pdev->sheet.pageHeight <= 0) return 0;
  // Widened before multiplying. For example, 6600 lines of 600 bytes take 3,960,000 bytes, and
  // twice that at 600x1200.
  SIZE_T size = SIZE_T(pdev->sheet.pageHeight) * pdev->device.planeBytes;
  return Is600x1200(pdev) ? 2 * size : size;
}

void FreePlanes(PDEV* pdev) {
  for (BYTE*& p : pdev->sheet.plane) {
    if (p) EngFreeUserMem(p);
    p = nullptr;
  }
}

HSURF RasEnableSurface2(PDEV* pdev) {
  SetCellSize(pdev);
  if (!AllocPlanes(pdev)) {
    TraceFailed("ALLOC");
    return nullptr;
  }
  // The PDEV itself serves as the surface's device handle.
  HSURF hsurf =
      EngCreateDeviceSurface(reinterpret_cast<DHSURF>(pdev), pdev->device.cellSize, BMF_24BPP);
  if (hsurf && !EngAssociateSurface(hsurf, pdev->hdev, HOOKS_DRIVER_DRAWN)) {
    // Deleted and nulled here so that the check below handles both failures in one place.
    EngDeleteSurface(hsurf);
    hsurf = nullptr;
  }
  if (!hsurf) {
    TraceFailed("EngCreateDeviceSurface");
    FreePlanes(pdev);
    return nullptr;
  }
  pdev->hsurf = hsurf;
  return hsurf;
}

HSURF RasEnableSurface(PDEV* pdev) {
  SetCellSize(pdev);
  const VLDEVMODE& dm = pdev->dm;
  if (pdev->device.nupMode) {
    pdev->band.sizlBmp = pdev->device.sheetTurned
                             ? SIZEL{pdev->device.cellSize.cx * dm.ex.nupRows,
                                     pdev->device.cellSize.cy * dm.ex.nupColumns}
                             : SIZEL{pdev->device.cellSize.cx * dm.ex.nupColumns,
                                     pdev->device.cellSize.cy * dm.ex.nupRows};
    if (!AllocPlanes(pdev)) {
      TraceFailed("ALLOC");
      return nullptr;
    }
  } else {
    pdev->band.sizlBmp = pdev->device.pageSize;
  }

  // Cut the page into bands, more of them until one band's memory is had.
  const LONG stripes = 2 * LONG(pdev->device.stripeLines ? pdev->device.stripeLines : STRIPE_LINES);
  // A first guess from bands of two stripes. With 128 stripe lines and a cell 6600 high, 6600 /
  // 256 + 1 = 26, and the loop raises it to 27 before its first try.
  pdev->band.bandCount = pdev->device.cellSize.cy / stripes + 1;
  LONG w = 0, h = 0;
  for (;;) {
    ++pdev->band.bandCount;
    if (pdev->device.sheetTurned) {
      w = RoundUp(pdev->device.sheetArea.cx / pdev->band.bandCount, 8);
      h = RoundUp(pdev->device.sheetArea.cy, 32);
    } else {
      w = RoundUp(pdev->device.sheetArea.cx, 32);
      h = RoundUp(pdev->device.sheetArea.cy / pdev->band.bandCount, 8);
    }
    // A width divisible by 4 keeps the row of w * 3 bytes a multiple of 4, as bitmap rows must be.
    w = RoundUp(w, 4);
    DbgPrintMask(DEBUG_FLOW, "Alloc surface (%d, %d)\n", int(w), int(h));
    DbgPrintMask(DEBUG_FLOW, "      sizlBmp (%d, %d)\n", int(pdev->band.sizlBmp.cx),
                 int(pdev->band.sizlBmp.cy));
    // Band memory handed over by a reset is already set, so nothing is allocated and the loop ends
    // in its first round.
    if (!pdev->band.pBandBits && w > 0 && h > 0) {
      // Computed in 64 bits because EngAllocMem takes a 32-bit size; a band beyond that counts as
      // a failed try and is cut smaller.
      const unsigned long long bytes = 3ull * ULONG(w) * ULONG(h);
      if (bytes <= 0xFFFFFFFFull)
        pdev->band.pBandBits = static_cast<BYTE*>(EngAllocMem(0, ULONG(bytes), RENDER_POOL_TAG));
    }
    // Gives up once a band is down to 32 wide or 8 high, which also keeps the loop finite.
    if (pdev->band.pBandBits || w <= 32 || h <= 8) break;
  }
  if (!pdev->band.pBandBits) {
    TraceFailed("Fail : Not allocate bitmap surface.");
    FreePlanes(pdev);
    return nullptr;
  }
  pdev->band.bandSize = {w, h};
  // Exact, since h was rounded to a multiple of 8 or 32.
  pdev->band.bandByte = h / 8;

  DbgPrintMask(DEBUG_FLOW, "EngCreateBitmap : x=%d, y=%d, sz=%d\n", int(w), int(h), int(3 * w * h));
  HBITMAP hbm =
      EngCreateBitmap(pdev->band.bandSize, w * 3, BMF_24BPP, BMF_TOPDOWN, pdev->band.pBandBits);
  HSURF hsurf = reinterpret_cast<HSURF>(hbm);
  const char* failed = nullptr;
  // Each step runs only if the one before it worked, and the message doubles as the failure mark.
  if (!hbm) {
    failed = "   EngCreateBitmap failed.\n";
  } else if (!EngAssociateSurface(hsurf, pdev->hdev, HOOKS_BANDED)) {
    failed = "DrvEnableSurface failed EngAssociateSurface\n";
  } else if (!(pdev->band.pso = EngLockSurface(hsurf))) {
    failed = "DrvEnableSurface failed EngLockSurface\n";
  }
  if (failed) {
    DbgPrint("%s", failed);
    // The bitmap lies over pBandBits, so it must go before that memory does.
    if (hsurf) EngDeleteSurface(hsurf);
    FreePlanes(pdev);
    FreeBandBits(pdev);
    return nullptr;
  }
  // Drawing calls get only the surface, and ValidPdev reads the PDEV from this field.
  pdev->band.pso->dhpdev = reinterpret_cast<DHPDEV>(pdev);
  RECTL all{0, 0, w, h};
  // The band memory comes uninitialised or used from a reset, so it is painted white first.
  EngEraseSurface(pdev->band.pso, &all, kWhite);
  EngMarkBandingSurface(hsurf);
  pdev->fState |= PDEV_BANDING;
  pdev->hsurf = hsurf;
  return hsurf;
}

void RasDisableSurface(PDEV* pdev) {
  // Unlock, delete, then free the bits: the reverse of how they were set up.
  if (pdev->band.pso) EngUnlockSurface(pdev->band.pso);
  pdev->band.pso = nullptr;
  if (pdev->hsurf) EngDeleteSurface(pdev->hsurf);
  pdev->hsurf = nullptr;
  // Memory a reset handed over was taken out of this PDEV.
  FreeBandBits(pdev);
  if (!(pdev->fState & PDEV_HANDED_OVER)) FreePlanes(pdev);
  pdev->fState &= ~PDEV_BANDING;
  FreeBrushCache(pdev);
}

// There is no lock to undo here, because RasEnableSurface2 never locks its surface.
void RasDisableSurface2(PDEV* pdev) {
  if (pdev->hsurf) EngDeleteSurface(pdev->hsurf);
  pdev->hsurf = nullptr;
  FreeBandBits(pdev);
  if (!(pdev->fState & PDEV_HANDED_OVER)) FreePlanes(pdev);
  FreeBrushCache(pdev);
}

HSURF DrvEnableSurface(DHPDEV dhpdev) {
  TraceEntry("DrvEnableSurface");
  DbgPrintMask(DEBUG_FLOW, "DrvEnableSurface pdev adr = %x\n\n",
               unsigned(reinterpret_cast<std::uintptr_t>(dhpdev)));
  PDEV* pdev = ValidPdev(dhpdev);
  if (!pdev) return nullptr;
  return BandedPipeline(pdev) ? RasEnableSurface(pdev) : RasEnableSurface2(pdev);
}

void DrvDisableSurface(DHPDEV dhpdev) {
  TraceEntry("DrvDisableSurface");
  DbgPrintMask(DEBUG_FLOW, "DrvDisableSurface pdev adr = %x\n\n",
               unsigned(reinterpret_cast<std::uintptr_t>(dhpdev)));
  PDEV* pdev = ValidPdev(dhpdev);
  if (!pdev) return;
  if (BandedPipeline(pdev))
    RasDisableSurface(pdev);
  else
    RasDisableSurface2(pdev);
}
