// Surfaces, palettes and devices of the engine: handle tables, bitmap
// creation with the engine's own or the caller's bits, locking with
// deferred deletion, and erasing.
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "platform/eng/memory.h"
#include "platform/eng/objects.h"
#include "platform/eng/pixels.h"
#include "platform/eng/spans.h"

namespace eng {
namespace {

constexpr ULONG kSurfaceMagic = 0x66727553;  // "Surf"
constexpr ULONG kPaletteMagic = 0x656C6150;  // "Pale"
constexpr ULONG kDeviceMagic = 0x76654444;   // "DDev"
constexpr ULONG kBitsTag = PoolTag("Gbit");

// Handles are numbers that are never reused, so a stale handle finds nothing.
template <class T>
class HandleTable {
 public:
  // The counter moves before it is used, so the first surface handle is 0x100010. With the nonzero
  // bases given below, a null handle finds nothing.
  ULONG_PTR Add(T* obj) {
    std::lock_guard g(lock_);
    next_ += 0x10;
    map_[next_] = obj;
    return next_;
  }
  // The mutex covers the map alone. The pointer returned holds no reference, so it stays good only
  // until the object is deleted.
  T* Find(ULONG_PTR h) {
    std::lock_guard g(lock_);
    auto it = map_.find(h);
    return it == map_.end() ? nullptr : it->second;
  }
  // Search and erase happen under one lock, so when two calls race to delete the same handle, one
  // gets the object and the other null, and the object is freed once.
  T* Remove(ULONG_PTR h) {
    std::lock_guard g(lock_);
    auto it = map_.find(h);
    if (it == map_.end()) return nullptr;
    T* obj = it->second;
    map_.erase(it);
    return obj;
  }

 private:
  std::mutex lock_;
  std::map<ULONG_PTR, T*> map_;
  ULONG_PTR next_;

 public:
  explicit HandleTable(ULONG_PTR base) : next_(base) {}
};

// Each table is allocated on first use and never freed, so code running at process exit can still
// reach it. The bases lie 0x100000 apart, which leaves room for 65,535 handles before one table's
// numbers run into the next table's.
HandleTable<Surface>& surfaces() {
  static auto* t = new HandleTable<Surface>(0x100000);
  return *t;
}
HandleTable<Palette>& palettes() {
  static auto* t = new HandleTable<Palette>(0x200000);
  return *t;
}
HandleTable<DeviceRecord>& devices() {
  static auto* t = new HandleTable<DeviceRecord>(0x300000);
  return *t;
}
// One mutex serves the lock counts and deleted marks of all surfaces. It is not recursive, so no
// function that takes it may be called while it is held.
std::mutex& lockCounts() {
  static auto* m = new std::mutex;
  return *m;
}
// Surfaces not yet destroyed (deleted ones stay until their last unlock);
// guarded by lockCounts().
std::set<Surface*>& liveSurfaces() {
  static auto* s = new std::set<Surface*>;
  return *s;
}

ULONG nextUniq() {
  static std::mutex m;
  static ULONG u = 0;
  std::lock_guard g(m);
  return ++u;
}

// Call this without holding lockCounts(), which is taken again here. The set entry goes before the
// memory, so that EngUnlockSurface does not take a freed address for a live surface.
void destroySurface(Surface* s) {
  {
    std::lock_guard g(lockCounts());
    liveSurfaces().erase(s);
  }
  // Bits supplied by the caller of EngCreateBitmap stay the caller's and are left alone.
  if (s->ownsBits) EngFreeMem(s->so.pvBits);
  s->magic = 0;
  delete s;
}

// Enters the surface both in the handle table, which EngDeleteSurface empties, and in the live
// set, which destroySurface empties. The two part ways while a deleted surface is still locked.
// Pixel memory or a device handle is filled in by the caller.
Surface* newSurface(SIZEL sizl, ULONG iFormat, USHORT iType) {
  auto* s = new Surface{};
  s->magic = kSurfaceMagic;
  s->so.sizlBitmap = sizl;
  s->so.iBitmapFormat = iFormat;
  s->so.iType = iType;
  s->so.iUniq = nextUniq();
  s->so.hsurf = reinterpret_cast<HSURF>(surfaces().Add(s));
  std::lock_guard g(lockCounts());
  liveSurfaces().insert(s);
  return s;
}

}  // namespace

Surface* LookupSurface(HSURF hsurf) {
  return surfaces().Find(ULONG_PTR(hsurf));
}

// The address is compared as well as the handle, so a copy of a SURFOBJ, or one a caller built
// with a borrowed hsurf, is not taken for the engine's surface. A surface deleted while locked
// also gives null, since its handle is already gone.
Surface* SurfaceOf(const SURFOBJ* pso) {
  if (!pso) return nullptr;
  Surface* s = LookupSurface(pso->hsurf);
  return (s && &s->so == pso) ? s : nullptr;
}

Palette* LookupPalette(HPALETTE hpal) {
  return palettes().Find(ULONG_PTR(hpal));
}

HDEV CreateDevice(const DRVENABLEDATA& ded) {
  auto* d = new DeviceRecord{};
  d->magic = kDeviceMagic;
  // Entries with an index above INDEX_DrvLAST are skipped, as they would write past the function
  // array. If an index occurs twice, the later entry wins.
  for (ULONG i = 0; i < ded.c && ded.pdrvfn; ++i) {
    if (ded.pdrvfn[i].iFunc <= INDEX_DrvLAST) d->functions[ded.pdrvfn[i].iFunc] = ded.pdrvfn[i].pfn;
  }
  return reinterpret_cast<HDEV>(devices().Add(d));
}

void SetDevicePdev(HDEV hdev, DHPDEV dhpdev) {
  if (DeviceRecord* d = LookupDevice(hdev)) d->dhpdev = dhpdev;
}

void SetDeviceInfo(HDEV hdev, const DEVINFO& devinfo, const GDIINFO& gdiinfo) {
  if (DeviceRecord* d = LookupDevice(hdev)) {
    d->devinfo = devinfo;
    d->gdiinfo = gdiinfo;
  }
}

// A hook of 0 skips the test of the surface's hook flags and asks only whether the driver has the
// function. Null means the surface is not the engine's, has no device, did not hook the call, or
// the driver gave no such function.
PFN HookedFunction(const SURFOBJ* pso, FLONG hook, ULONG index) {
  Surface* s = SurfaceOf(pso);
  if (!s || !pso->hdev) return nullptr;
  if (hook && !(s->hooks & hook)) return nullptr;
  return DeviceFunction(pso->hdev, index);
}

HPALETTE SurfacePalette(const SURFOBJ* pso) {
  DeviceRecord* d = pso ? LookupDevice(pso->hdev) : nullptr;
  return d ? d->devinfo.hpalDefault : nullptr;
}

void DeleteDevice(HDEV hdev) {
  if (DeviceRecord* d = devices().Remove(ULONG_PTR(hdev))) {
    d->magic = 0;
    delete d;
  }
}

DeviceRecord* LookupDevice(HDEV hdev) {
  return devices().Find(ULONG_PTR(hdev));
}

PFN DeviceFunction(HDEV hdev, ULONG index) {
  DeviceRecord* d = LookupDevice(hdev);
  return (d && index <= INDEX_DrvLAST) ? d->functions[index] : nullptr;
}

}  // namespace eng

using eng::Surface;

extern "C" {

// No pixel memory is attached, so EngEraseSurface refuses such a surface for its null pvScan0.
HSURF EngCreateDeviceSurface(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat) {
  if (sizl.cx <= 0 || sizl.cy <= 0 || eng::BitsPerPixel(iFormatCompat) == 0) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Surface* s = eng::newSurface(sizl, iFormatCompat, STYPE_DEVICE);
  s->so.dhsurf = dhsurf;
  return s->so.hsurf;
}

HBITMAP EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl, PVOID pvBits) {
  if (sizl.cx <= 0 || sizl.cy <= 0 || eng::BitsPerPixel(iFormat) == 0) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Widths of rows are in bytes here. For the engine's own bits, lWidth is only a lower bound and
  // may be zero; for the caller's bits it is the exact distance between rows.
  ULONGLONG minRow = eng::RowBytes(iFormat, sizl.cx);
  ULONGLONG row;
  if (pvBits) {
    // The caller's rows must hold a whole row of pixels.
    if (lWidth <= 0 || ULONGLONG(lWidth) < minRow) {
      EngSetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    row = ULONGLONG(lWidth);
  } else {
    row = std::max<ULONGLONG>(eng::AlignedRowBytes(iFormat, sizl.cx),
                              lWidth > 0 ? ULONGLONG(lWidth) : 0);
  }
  // The size is computed in 64 bits and checked before it is narrowed. As the height is at least
  // 1, a total within 0x7FFFFFFF also means that the row length fits the signed lDelta.
  ULONGLONG total = row * ULONGLONG(sizl.cy);
  if (total > 0x7FFFFFFFull) {
    EngSetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // Ownership is noted before pvBits is overwritten with the allocation; afterwards the two cases
  // look alike.
  bool own = pvBits == nullptr;
  if (own) {
    pvBits = EngAllocMem((fl & BMF_NOZEROINIT) ? 0 : FL_ZERO_MEMORY, ULONG(total), eng::kBitsTag);
    if (!pvBits) {
      EngSetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
  }
  Surface* s = eng::newSurface(sizl, iFormat, STYPE_BITMAP);
  s->ownsBits = own;
  s->so.pvBits = pvBits;
  s->so.cjBits = ULONG(total);
  s->so.fjBitmap = USHORT(fl & (BMF_TOPDOWN | BMF_NOZEROINIT | BMF_DONTCACHE | BMF_USERMEM));
  if (fl & BMF_TOPDOWN) {
    s->so.pvScan0 = pvBits;
    s->so.lDelta = LONG(row);
  } else {
    // The top row of a bottom-up bitmap is the last in memory, and lDelta steps backwards from it.
    // With 3 rows of 40 bytes, total is 120, pvScan0 is pvBits + 80 and lDelta is -40, so row 2
    // lands on pvBits.
    s->so.pvScan0 = static_cast<BYTE*>(pvBits) + (total - row);
    s->so.lDelta = -LONG(row);
  }
  return reinterpret_cast<HBITMAP>(s->so.hsurf);
}

BOOL EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks) {
  Surface* s = eng::LookupSurface(hsurf);
  eng::DeviceRecord* d = eng::LookupDevice(hdev);
  if (!s || !d) {
    EngSetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  s->so.hdev = hdev;
  // The driver's handle is copied, so SetDevicePdev must come before this call: a later change
  // does not reach surfaces already associated. The hooks replace earlier ones rather than adding
  // to them.
  s->so.dhpdev = d->dhpdev;
  s->hooks = flHooks;
  return TRUE;
}

// Locks nest: each successful call needs its own EngUnlockSurface, and the surface outlives its
// deletion until the count is back to zero.
SURFOBJ* EngLockSurface(HSURF hsurf) {
  Surface* s = eng::LookupSurface(hsurf);
  if (!s) {
    EngSetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  std::lock_guard g(eng::lockCounts());
  ++s->locks;
  return &s->so;
}

void EngUnlockSurface(SURFOBJ* pso) {
  if (!pso) return;
  // The cast relies on the SURFOBJ lying at the start of its Surface. Nothing is read through s
  // until the live set has confirmed the address.
  auto* s = reinterpret_cast<Surface*>(pso);
  bool destroy = false;
  {
    std::lock_guard g(eng::lockCounts());
    // A SURFOBJ of no live surface (or one unlocked once too often) is ignored.
    if (!eng::liveSurfaces().count(s) || s->locks <= 0) return;
    // The decision is made under the mutex but carried out after its release, because
    // destroySurface locks the same mutex and would otherwise deadlock.
    destroy = --s->locks == 0 && s->deleted;
  }
  if (destroy) eng::destroySurface(s);
}

BOOL EngDeleteSurface(HSURF hsurf) {
  // The handle goes first, so later lookups fail even if the surface lives on under a lock. A
  // second delete reports an invalid handle.
  Surface* s = eng::surfaces().Remove(ULONG_PTR(hsurf));
  if (!s) {
    EngSetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  bool destroy;
  {
    std::lock_guard g(eng::lockCounts());
    s->deleted = true;
    destroy = s->locks == 0;
  }
  // A locked surface goes when its last lock is released.
  if (destroy) eng::destroySurface(s);
  return TRUE;
}

BOOL EngMarkBandingSurface(HSURF hsurf) {
  Surface* s = eng::LookupSurface(hsurf);
  if (!s || s->so.iType != STYPE_BITMAP) {
    EngSetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  s->banding = true;
  return TRUE;
}

BOOL EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor) {
  if (!pso || !pso->pvScan0 || eng::BitsPerPixel(pso->iBitmapFormat) == 0) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The rectangle is clipped to the bitmap, and one that ends up empty counts as success with
  // nothing drawn.
  RECTL r{0, 0, pso->sizlBitmap.cx, pso->sizlBitmap.cy};
  if (prcl) {
    r.left = std::max(r.left, prcl->left);
    r.top = std::max(r.top, prcl->top);
    r.right = std::min(r.right, prcl->right);
    r.bottom = std::min(r.bottom, prcl->bottom);
  }
  if (r.left >= r.right || r.top >= r.bottom) return TRUE;
  const ULONG bpp = eng::BitsPerPixel(pso->iBitmapFormat);
  if (bpp >= 8) {
    // One row of the colour, copied to the others.
    const unsigned bytes = unsigned(bpp / 8);
    const size_t span = size_t(r.right - r.left) * bytes;
    // Offsets are in bytes: at 24 bits, columns 2 to 5 start 6 bytes into the row and span 9.
    BYTE* first = eng::RowPointer(pso, r.top) + LONG_PTR(r.left) * bytes;
    eng::FillRun(first, size_t(r.right - r.left), bytes, iColor);
    for (LONG y = r.top + 1; y < r.bottom; ++y)
      std::memcpy(eng::RowPointer(pso, y) + LONG_PTR(r.left) * bytes, first, span);
    return TRUE;
  }
  // Packed pixels: whole bytes of the colour, the pixels at either end alone.
  const LONG perByte = LONG(8 / bpp);
  // The fill byte repeats the colour in every pixel: at 4 bits, colour 0xA gives 0xAA.
  const BYTE fill = bpp == 1 ? ((iColor & 1) ? 0xFF : 0x00) : BYTE((iColor & 0xF) * 0x11);
  for (LONG y = r.top; y < r.bottom; ++y) {
    LONG x = r.left;
    // Single pixels are set up to a byte boundary so that memset spares the neighbours sharing a
    // byte. At 4 bits with columns 3 to 9, pixel 3 is set alone, bytes 2 and 3 are filled, and
    // pixel 8 is set by the last loop. A narrow run may have no whole byte.
    for (; x < r.right && x % perByte; ++x) eng::PutPixel(pso, x, y, iColor);
    const LONG whole = (r.right - x) / perByte;
    std::memset(eng::RowPointer(pso, y) + x / perByte, fill, size_t(whole));
    for (x += whole * perByte; x < r.right; ++x) eng::PutPixel(pso, x, y, iColor);
  }
  return TRUE;
}

HPALETTE EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors, FLONG flRed, FLONG flGreen,
                          FLONG flBlue) {
  if (iMode != PAL_INDEXED && iMode != PAL_BITFIELDS && iMode != PAL_RGB && iMode != PAL_BGR &&
      iMode != PAL_CMYK) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (iMode == PAL_INDEXED && (cColors == 0 || cColors > 65536)) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A bit-field palette needs a mask for each colour, since a zero mask would lose that channel.
  if (iMode == PAL_BITFIELDS && (flRed == 0 || flGreen == 0 || flBlue == 0)) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* p = new eng::Palette{};
  p->magic = eng::kPaletteMagic;
  p->iMode = iMode;
  if (iMode == PAL_INDEXED) {
    // The colours are copied, so the caller keeps its array. Without an array all entries start as
    // black.
    p->colors.assign(cColors, 0);
    if (pulColors) std::copy(pulColors, pulColors + cColors, p->colors.begin());
  }
  p->flRed = flRed;
  p->flGreen = flGreen;
  p->flBlue = flBlue;
  return reinterpret_cast<HPALETTE>(eng::palettes().Add(p));
}

BOOL EngDeletePalette(HPALETTE hpal) {
  eng::Palette* p = eng::palettes().Remove(ULONG_PTR(hpal));
  if (!p) {
    EngSetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  p->magic = 0;
  delete p;
  return TRUE;
}

}  // extern "C"
