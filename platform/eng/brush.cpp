/*
 * Builds brush records around BRUSHOBJ, lends their contents to the engine's drawing, and lets a
 * display driver realise them on first use. The creation functions fill a record with a solid
 * colour, or with a locked pattern bitmap and a colour translation. ViewBrush then hands these out
 * without giving up ownership. A driver's realisation goes through BRUSHOBJ_pvGetRbrush, which
 * calls the driver, which may in turn call BRUSHOBJ_pvAllocRbrush on the same brush. DeleteBrush
 * ends the life of the record and what it owns, so no view or realisation may be used after it.
 */
#include "platform/eng/brush.h"

#include <cstring>

#include "platform/eng/memory.h"
#include "platform/eng/pixels.h"
#include "platform/eng/xlate.h"

namespace eng {
namespace {

constexpr ULONG kBrushMagic = 0x73757242;  // "Brus"
constexpr ULONG kRbrushTag = PoolTag("Gbrs");

struct Brush {
  BRUSHOBJ bo;  // first, so a BRUSHOBJ* leads back to its record
  ULONG magic;
  // Borrowed, not released by DeleteBrush; it is read again at realisation time, so the surface
  // must still exist then.
  SURFOBJ* target;
  HSURF hPattern;
  SURFOBJ* pattern;
  HSURF hMask;
  SURFOBJ* mask;
  XLATEOBJ* xlo;
  ULONG iHatch;
  PVOID rbrush;  // from BRUSHOBJ_pvAllocRbrush, freed with the brush
};

Brush* brushOf(BRUSHOBJ* pbo) {
  auto* b = reinterpret_cast<Brush*>(pbo);
  return b && b->magic == kBrushMagic ? b : nullptr;
}

// Value initialisation zeroes the remaining fields, which lets DeleteBrush handle a half-built
// brush.
Brush* newBrush(SURFOBJ* target) {
  auto* b = new Brush{};
  b->magic = kBrushMagic;
  b->target = target;
  return b;
}

// A locked engine copy of a bitmap, top-down.
bool copyBitmap(const SURFOBJ* from, HSURF* h, SURFOBJ** so) {
  HBITMAP hbm = EngCreateBitmap(from->sizlBitmap, 0, from->iBitmapFormat, BMF_TOPDOWN, nullptr);
  if (!hbm) return false;
  *h = reinterpret_cast<HSURF>(hbm);
  *so = EngLockSurface(*h);
  size_t row = size_t(RowBytes(from->iBitmapFormat, from->sizlBitmap.cx));
  // Goes row by row because the source may differ from the copy in stride or direction.
  for (LONG y = 0; y < from->sizlBitmap.cy; ++y)
    std::memcpy(RowPointer(*so, y), RowPointer(from, y), row);
  return true;
}

const Palette& targetPalette(const SURFOBJ* target) {
  Palette* p = LookupPalette(SurfacePalette(target));
  return p ? *p : DefaultPalette(target ? target->iBitmapFormat : BMF_24BPP);
}

constexpr BYTE kHatches[HS_DDI_MAX][8] = {
    {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF},  // horizontal
    {0xF7, 0xF7, 0xF7, 0xF7, 0xF7, 0xF7, 0xF7, 0xF7},  // vertical
    {0x7F, 0xBF, 0xDF, 0xEF, 0xF7, 0xFB, 0xFD, 0xFE},  // forward diagonal, down to the right
    {0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F},  // backward diagonal, up to the right
    {0xF7, 0xF7, 0xF7, 0xF7, 0x00, 0xF7, 0xF7, 0xF7},  // cross
    {0x7E, 0xBD, 0xDB, 0xE7, 0xE7, 0xDB, 0xBD, 0x7E},  // diagonal cross
};

}  // namespace

const BYTE* HatchBits(ULONG iHatch) {
  return iHatch < HS_DDI_MAX ? kHatches[iHatch] : nullptr;
}

BRUSHOBJ* CreateSolidBrush(SURFOBJ* target, ULONG iColor) {
  Brush* b = newBrush(target);
  b->bo.iSolidColor = iColor;
  return &b->bo;
}

BRUSHOBJ* CreatePatternBrush(SURFOBJ* target, const SURFOBJ* pattern, const Palette* pal,
                             const SURFOBJ* mask) {
  if (!pattern || !pattern->pvScan0 || BitsPerPixel(pattern->iBitmapFormat) == 0) return nullptr;
  if (mask && (mask->iBitmapFormat != BMF_1BPP || !mask->pvScan0)) return nullptr;
  Brush* b = newBrush(target);
  b->bo.iSolidColor = 0xFFFFFFFF;
  // HS_DDI_MAX is one past the last hatch index, so the driver sees that this pattern is not a
  // standard hatch.
  b->iHatch = HS_DDI_MAX;
  if (!copyBitmap(pattern, &b->hPattern, &b->pattern) ||
      (mask && !copyBitmap(mask, &b->hMask, &b->mask))) {
    DeleteBrush(&b->bo);
    return nullptr;
  }
  b->xlo = CreateXlate(pal ? pal : &DefaultPalette(pattern->iBitmapFormat), &targetPalette(target));
  return &b->bo;
}

BRUSHOBJ* CreateHatchBrush(SURFOBJ* target, ULONG iHatch, ULONG fore, ULONG back) {
  if (iHatch >= HS_DDI_MAX) return nullptr;
  Brush* b = newBrush(target);
  b->bo.iSolidColor = 0xFFFFFFFF;
  b->iHatch = iHatch;
  // Eight pixels at 1 bit need one byte, but rows are padded to 4 bytes, hence the stride of 4.
  HBITMAP hbm = EngCreateBitmap(SIZEL{8, 8}, 4, BMF_1BPP, BMF_TOPDOWN, nullptr);
  if (!hbm) {
    DeleteBrush(&b->bo);
    return nullptr;
  }
  b->hPattern = reinterpret_cast<HSURF>(hbm);
  b->pattern = EngLockSurface(b->hPattern);
  for (int y = 0; y < 8; ++y) RowPointer(b->pattern, y)[0] = kHatches[iHatch][y];
  // Pattern bit 0 selects fore and bit 1 selects back: the 0x00 row of the horizontal hatch
  // becomes eight fore pixels, while its 0xFF rows are all back.
  ULONG table[2] = {fore, back};
  b->xlo = CreateTableXlate(table, 2);
  return &b->bo;
}

void DeleteBrush(BRUSHOBJ* pbo) {
  Brush* b = brushOf(pbo);
  if (!b) return;
  for (auto [h, so] : {std::pair{b->hPattern, b->pattern}, std::pair{b->hMask, b->mask}}) {
    if (so) EngUnlockSurface(so);
    if (h) EngDeleteSurface(h);
  }
  DeleteXlate(b->xlo);
  EngFreeMem(b->rbrush);
  b->magic = 0;
  delete b;
}

bool ViewBrush(BRUSHOBJ* pbo, BrushView* view) {
  *view = BrushView{};
  if (!pbo) return false;
  // Tested before the record is looked up, so a solid BRUSHOBJ needs no engine record behind it.
  if (pbo->iSolidColor != 0xFFFFFFFF) {
    view->solid = true;
    view->color = pbo->iSolidColor;
    return true;
  }
  Brush* b = brushOf(pbo);
  if (!b || !b->pattern) return false;
  view->pattern = b->pattern;
  view->xlo = b->xlo;
  view->mask = b->mask;
  return true;
}

}  // namespace eng

extern "C" {

PVOID BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj) {
  eng::Brush* b = eng::brushOf(pbo);
  if (!b) return nullptr;
  // Allocates before freeing, so a failed request leaves the earlier realisation intact.
  PVOID p = EngAllocMem(FL_ZERO_MEMORY, cj, eng::kRbrushTag);
  if (!p) return nullptr;
  EngFreeMem(b->rbrush);  // an earlier realisation is replaced
  b->rbrush = p;
  return p;
}

PVOID BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo) {
  if (!pbo) return nullptr;
  // A realisation already made is returned without calling the driver again.
  if (pbo->pvRbrush) return pbo->pvRbrush;
  eng::Brush* b = eng::brushOf(pbo);
  if (!b || !b->pattern || !b->target) return nullptr;
  auto realize =
      FromPfn<PFN_DrvRealizeBrush>(eng::DeviceFunction(b->target->hdev, INDEX_DrvRealizeBrush));
  if (!realize) return nullptr;
  if (!realize(pbo, b->target, b->pattern, b->mask, b->xlo, b->iHatch)) return nullptr;
  // A pointer the driver stored itself takes precedence; otherwise the block it allocated during
  // the call is used. If it did neither, the result is null and the next call tries again.
  if (!pbo->pvRbrush) pbo->pvRbrush = b->rbrush;
  return pbo->pvRbrush;
}

ULONG BRUSHOBJ_ulGetBrushColor(BRUSHOBJ* pbo) {
  return pbo ? pbo->iSolidColor : 0xFFFFFFFF;
}

}  // extern "C"
