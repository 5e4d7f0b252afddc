// Where each logical page lies on the sheet, how it is turned, which side of
// a duplex sheet is printed, and the frame lines round N-up cells.
#include "render/page/geometry.h"

#include <algorithm>
#include <cstring>

#include "platform/win/devmode.h"
#include "render/geometry/translate.h"
#include "render/pdev.h"
#include "render/trace.h"

namespace {

constexpr DWORD kBooklet = 1;

bool LandscapeFirst(const PDEV* pdev) {
  return (pdev->device.nupMode & 0x4) != 0;
}
bool SquareGrid(const PDEV* pdev) {
  return (pdev->device.nupMode & 0x2) == 0;
}
bool Booklet(const PDEV* pdev) {
  return pdev->dm.ex.dwFinishingMode == kBooklet;
}
// The right-to-left bit counts only for a booklet; other jobs ignore it.
bool RightToLeft(const PDEV* pdev) {
  return Booklet(pdev) && (pdev->dm.ex.bookletFlags & 0x2);
}
bool FourPerSide(const PDEV* pdev) {
  return (pdev->dm.ex.bookletFlags & 0x20) != 0;
}
// The answer follows sideCode, which SetDuplexSurfaceAndRotation toggles, so the layout and
// direction functions see the new side only when they run after it.
bool BackOfLongEdge(const PDEV* pdev) {
  return pdev->dm.dm.dmDuplex == DMDUP_VERTICAL && pdev->coding.sideCode == SIDE_BACK;
}
// At least 1, because callers divide the grid width by it; Rows does the same for the height.
LONG Columns(const PDEV* pdev) {
  return std::max<LONG>(1, pdev->dm.ex.nupColumns);
}
LONG Rows(const PDEV* pdev) {
  return std::max<LONG>(1, pdev->dm.ex.nupRows);
}
// The order code of the sheet's orientation, 1, 2, 4 or 8 for the known ones.
ULONG OrderCode(const PDEV* pdev) {
  // nupOrder carries two codes: the upper word serves a job whose first page is landscape, the
  // lower word the others.
  const ULONG order = pdev->dm.ex.nupOrder;
  return LandscapeFirst(pdev) ? (order >> 16) & 0xF : order & 0xF;
}
int OrderIndex(ULONG code) {
  switch (code) {
    case 1:
      return 0;
    case 2:
      return 1;
    case 4:
      return 2;
    case 8:
      return 3;
    default:
      return -1;
  }
}

// Sets or clears both bits as a pair and leaves the rest of flipFlags alone. Turned180 and the
// exclusive-or in SetDuplexSurfaceAndRotation depend on the two bits being equal.
void SetTurn(PDEV* pdev, bool turned) {
  pdev->dm.ex.flipFlags = WORD((pdev->dm.ex.flipFlags & ~3u) | (turned ? 3u : 0u));
}
bool Turned180(const PDEV* pdev) {
  return (pdev->dm.ex.flipFlags & 3) == 3;
}

// Booklet position of cell b inside its half of the sheet.
POINTL BookletOrigin(const PDEV* pdev, LONG b) {
  const bool R = RightToLeft(pdev);
  const POINTL a = pdev->sheet.bandArea;
  LONG o = pdev->device.sheetArea.cx, n = pdev->device.sheetArea.cy;
  if (pdev->device.sheetTurned) std::swap(o, n);
  const LONG W = pdev->sheet.pageWidth, H = pdev->sheet.pageHeight;
  const LONG gx = pdev->sheet.gridSize.cx, gy = pdev->sheet.gridSize.cy;
  POINTL p{};
  if (FourPerSide(pdev)) {
    // Bit 1 of t picks the vertical half and bit 0 of B the horizontal one. A landscape-first job
    // flips one of them: left to right, b = 0 gives B = 1, the other column; right to left, b = 0
    // gives t = 2, the other row.
    LONG t = b, B = b;
    if (LandscapeFirst(pdev)) {
      if (!R)
        B = b + 1;
      else
        t = b ^ 2;
    }
    if ((W - 2 * a.x - 2 * o) / 2 < (H - 2 * n - a.y) / 4) {
      const LONG C = (H - 2 * n) / 4;
      const bool near = a.y / 2 < C;
      if (pdev->device.sheetTurned && R) {
        if (near)
          p.y = -C;
        else if (t & 2)
          p.y = a.y / 2 + H - 2 * C - gy;
        else
          p.y = (a.y + gy - H) / -2;
      } else if (t & 2) {
        p.y = near ? C : (a.y + H - gy) / 2;
      } else {
        p.y = near ? C : 2 * C - a.y / 2;
      }
    } else {
      p.y = (t & 2) ? a.y : 0;
    }
    // An odd B starts at three halves of a.x and an even one at half of it: with a.x = 40 the
    // columns get 60 and 20, before the shared term is added.
    p.x = ((B & 1) ? 3 * a.x : a.x) / 2 + ((gx - 2 * o) >> 2);
  } else {
    const LONG t = b;
    const LONG C = (W - 2 * a.x - o) / 2;
    // An offset of at least half of a.y gives both cells the same y; below that, the parity of b
    // decides.
    if (2 * pdev->device.bookletOffset[0] >= a.y) {
      p.y = pdev->device.bookletOffset[0];
    } else if (t & 1) {
      if (pdev->device.bookletShift == 0 && (H - 2 * n - a.y) / 2 >= C)
        p.y = a.y / 2;
      else
        p.y = a.y - (pdev->device.bookletShift >> 1);
    } else {
      p.y = H / 2 - (a.y >> 1) - n;
    }
    // Right to left mirrors y within the page height: with H = 6000, gy = 5800 and p.y = 50 the
    // cell moves to 150.
    if (R) p.y = H - gy - p.y;
    // R is compared as 0 or 1, so sheetTurned has to hold exactly 0 or 1 here.
    p.x = (pdev->device.sheetTurned == R) ? a.x + C : a.x - C;
  }
  return p;
}

// Line style of the frames: ink and gap lengths, alternating, in pixels.
int FramePattern(const PDEV* pdev, bool alongY, LONG* seg) {
  // In 600 x 1200 mode a vertical line has twice the dots per inch, so its segments use about half
  // the divisor to keep their length on paper.
  const bool tall = alongY && Is600x1200(pdev);
  // Rounds dpi / div to the nearest multiple of 8: at 600 dpi, 600 / 6 = 100 becomes 104, 60
  // becomes 64 and 28 becomes 32.
  auto len = [pdev](LONG div) { return (pdev->device.dpi / div + 4) / 8 * 8; };
  const LONG L = len(tall ? 3 : 6), S = len(tall ? 5 : 10), D = len(tall ? 10 : 21);
  switch (pdev->dm.ex.dwPageBorder) {
    case 2:
      seg[0] = L, seg[1] = S;
      return 2;
    case 3:
      seg[0] = D, seg[1] = S;
      return 2;
    case 4:
      seg[0] = L, seg[1] = S, seg[2] = D, seg[3] = S;
      return 4;
    case 5:
      seg[0] = L, seg[1] = S, seg[2] = D, seg[3] = S, seg[4] = D, seg[5] = S;
      return 6;
    default:
      return 0;
  }
}
// Segments at even indexes are ink, those at odd ones gaps, and a count of 0 means a solid line.
// With {104, 64} the period is 168, so position 270 falls on 102 and is ink, while 280 falls on
// 112 and is a gap.
bool InkAt(const LONG* seg, int count, LONG pos) {
  if (!count) return true;
  LONG period = 0;
  for (int i = 0; i < count; ++i) period += seg[i];
  if (period <= 0) return true;
  pos %= period;
  for (int i = 0; i < count; ++i) {
    if (pos < seg[i]) return (i & 1) == 0;
    pos -= seg[i];
  }
  return true;
}

// Drops points outside the plane, so the line functions need not clip. The leftmost pixel of a
// byte is its highest bit: x = 10 sets 0x20 in byte 1.
void SetDot(const PDEV* pdev, BYTE* plane, LONG width, LONG lines, LONG x, LONG y) {
  if (x < 0 || y < 0 || x >= width || y >= lines) return;
  plane[size_t(y) * pdev->device.planeBytes + size_t(x) / 8] |= BYTE(0x80 >> (x & 7));
}

// Takes y in page pixels and doubles it in 600 x 1200 mode. The pattern runs from x = 0 rather
// than x0, so the dashes of all horizontal lines stand under each other.
void HLineTo(const PDEV* pdev, BYTE* plane, LONG width, LONG lines, LONG x0, LONG x1, LONG y) {
  LONG seg[6];
  const int count = FramePattern(pdev, false, seg);
  const int thick = Is600x1200(pdev) ? 2 : 1;
  for (LONG x = x0; x <= x1; ++x) {
    if (!InkAt(seg, count, x)) continue;
    for (int k = 0; k < thick; ++k) SetDot(pdev, plane, width, lines, x, y * thick + k);
  }
}

void VLineTo(const PDEV* pdev, BYTE* plane, LONG width, LONG lines, LONG x, LONG y0, LONG y1,
             LONG phase) {
  LONG seg[6];
  const int count = FramePattern(pdev, true, seg);
  const int thick = Is600x1200(pdev) ? 2 : 1;
  for (LONG y = y0 * thick; y < (y1 + 1) * thick; ++y)
    if (InkAt(seg, count, y - y0 * thick + phase)) SetDot(pdev, plane, width, lines, x, y);
}

}  // namespace

LONG GetBandInfo(PDEV* pdev) {
  const VLDEVMODE& dm = pdev->dm;
  LONG side = dm.ex.bindingEdge & 0xF;
  if (side < 1 || side > 4) side = 0;
  // Picks the opposite edge: 1 and 3 change places, as do 2 and 4; for example 4 gives 5 % 4 + 1 =
  // 2.
  if (side && dm.dm.dmDuplex != DMDUP_SIMPLEX && (dm.ex.bindingEdgeSwap & 1))
    side = (side + 1) % 4 + 1;
  pdev->device.bindingSide = side;
  // Without this bit the margin is 0, though bindingSide has already been set.
  if (!(dm.ex.bindingEdge & 0x10)) return 0;
  // A margin of 254 units makes one inch of pixels: 100 at 600 dpi gives 60000 / 254 = 236.
  LONG m = LONG(dm.ex.bindingMargin) * pdev->device.dpi / 254;
  if (dm.ex.dwFinishingMode == kBooklet) m *= 2;
  return m;
}

void GetBandWidth(PDEV* pdev, LONG pageNumber) {
  if (pdev->device.nupMode) {
    // The sheet's first cell latches the binding side and later cells take it back, so that every
    // page on a sheet shares one margin.
    if (pdev->sheet.nupIndex == 0)
      pdev->nup.sheetBindingSide = pdev->device.bindingSide;
    else
      pdev->device.bindingSide = pdev->nup.sheetBindingSide;
  }
  const LONG m = pdev->device.bindingPixels, s = pdev->device.centerShift;
  const bool odd = (pageNumber & 1) != 0;
  POINTL a{0, 0};
  if (Booklet(pdev)) {
    a = {s, m};
  } else if (pdev->dm.dm.dmDuplex != DMDUP_SIMPLEX) {
    switch (pdev->device.bindingSide) {
      case 1:
        a = {m, s};
        break;
      case 2:
        // Edges 2 and 4 alternate with the page number: for side 2 with s = 10 and m = 236, page 1
        // starts at (10, 236) and page 2 at (10, 0).
        a = odd ? POINTL{s, m} : POINTL{s, 0};
        break;
      case 3:
        a = {0, s};
        break;
      case 4:
        a = odd ? POINTL{s, 0} : POINTL{s, m};
        break;
      default:
        break;
    }
  } else {
    switch (pdev->device.bindingSide) {
      case 1:
        a = {m, s};
        break;
      case 2:
        a = {s, m};
        break;
      case 3:
        a = {0, s};
        break;
      case 4:
        a = {s, 0};
        break;
      default:
        break;
    }
  }
  pdev->sheet.bandArea = a;
}

void SetMultiPageDirectionFlag(PDEV* pdev) {
  ULONG pattern = 0;
  const ULONG code = OrderCode(pdev);
  if (code == 1 || code == 2) pattern = 0x1100000;
  if (code == 4 || code == 8) pattern = 0x110;
  if (RightToLeft(pdev))
    pattern = (!LandscapeFirst(pdev) && FourPerSide(pdev)) ? 0x11001010 : 0x110101;
  // Each byte of pattern serves one combination of first-page orientation and grid shape, and k
  // shifts it down. Code 1 on a portrait, non-square grid gives 0x1100000 >> 16 = 0x110, masked to
  // 0x10.
  const int k = (LandscapeFirst(pdev) ? 8 : 0) + (SquareGrid(pdev) ? 0 : 16);
  pdev->nup.nupDirection = LONG((pattern >> k) & 0x11);
}

void SetMultiPageDirection(PDEV* pdev) {
  ULONG d = ULONG(pdev->nup.nupDirection);
  // The back of a long-edge sheet inverts both flags, so 0x10, which turns landscape pages on the
  // front, becomes 0x01 and turns portrait pages there.
  if (BackOfLongEdge(pdev)) d ^= 0x11;
  const bool cond = LandscapeFirst(pdev) ? SquareGrid(pdev) : !SquareGrid(pdev);
  bool turned = cond ? pdev->dm.ex.LandDirect == 0 : pdev->dm.ex.PortDirect != 0;
  const bool landscapePage = pdev->dm.dm.dmOrientation == DMORIENT_LANDSCAPE;
  if ((landscapePage && (d & 0x10)) || (!landscapePage && (d & 0x1))) turned = !turned;
  SetTurn(pdev, turned);
}

ULONG SetMultiPageLayout(PDEV* pdev) {
  // A zero front code means that nothing is chosen yet. Once set, both codes stay, even if the
  // orientation or flip bits change later in the job.
  if (pdev->nup.nupLayout[0] == 0) {
    // Entries follow the order codes 1, 2, 4 and 8. Each back code is its front order turned by
    // 180 degrees: 1 fills rows from the top left, 48 fills them from the bottom right.
    static const ULONG kBackSame[4] = {48, 64, 16, 32};
    static const ULONG kFrontTurned[4] = {0x200000, 0x100000, 0x20000, 0x10000};
    static const ULONG kBackTurned[4] = {0x80000, 0x40000, 0x400000, 0x300000};
    const ULONG m = OrderCode(pdev);
    const int i = OrderIndex(m);
    const bool same = LandscapeFirst(pdev) ? !SquareGrid(pdev) : SquareGrid(pdev);
    ULONG front = m, back = m;  // unknown codes keep one order on both sides
    if (i >= 0) {
      front = same ? m : kFrontTurned[i];
      back = same ? kBackSame[i] : kBackTurned[i];
    }
    if (Turned180(pdev)) std::swap(front, back);
    pdev->nup.nupLayout[0] = LONG(front);
    pdev->nup.nupLayout[1] = LONG(back);
  }
  return ULONG(pdev->nup.nupLayout[BackOfLongEdge(pdev) ? 1 : 0]);
}

// The low codes and their multiples of 0x10000 share cases; 1 and 0x10000 take the default, row by
// row from the top left. For b = 4 on 3 columns and 2 rows the default gives column 1, row 1; code
// 2 fills columns downwards and gives column 2, row 0. b is not limited to the grid.
void NupCell(ULONG code, LONG b, LONG c, LONG r, LONG* column, LONG* row) {
  c = std::max<LONG>(1, c);
  r = std::max<LONG>(1, r);
  LONG x = b % c, y = b / c;
  switch (code) {
    case 2:
    case 0x20000:
      x = b / r, y = b % r;
      break;
    case 4:
    case 0x40000:
      x = c - 1 - b % c, y = b / c;
      break;
    case 8:
    case 0x80000:
      x = c - 1 - b / r, y = b % r;
      break;
    case 16:
    case 0x100000:
      x = b % c, y = r - 1 - b / c;
      break;
    case 32:
    case 0x200000:
      x = b / r, y = r - 1 - b % r;
      break;
    case 48:
    case 0x300000:
      x = c - 1 - b % c, y = r - 1 - b / c;
      break;
    case 64:
    case 0x400000:
      x = c - 1 - b / r, y = r - 1 - b % r;
      break;
    default:
      break;
  }
  *column = x;
  *row = y;
}

void SetMultiPageOffset(PDEV* pdev) {
  if (!pdev->device.nupMode) {
    pdev->sheet.multiOffset = pdev->sheet.bandArea;
    return;
  }
  LONG b = pdev->sheet.nupIndex;
  // Reverses the cell order for these two layouts, so 0 becomes 3 or 1; the new b also goes to
  // BookletOrigin.
  if (RightToLeft(pdev)) {
    if (FourPerSide(pdev) && !LandscapeFirst(pdev)) b = 3 - b;
    if (!FourPerSide(pdev) && LandscapeFirst(pdev)) b = 1 - b;
  }
  const LONG c = Columns(pdev), r = Rows(pdev);
  const LONG w = pdev->sheet.gridSize.cx / c, h = pdev->sheet.gridSize.cy / r;
  LONG column = 0, row = 0;
  // The layout comes first: SetMultiPageLayout reads the flip bits when it latches its codes, and
  // SetMultiPageDirection then overwrites them.
  NupCell(SetMultiPageLayout(pdev), b, c, r, &column, &row);
  SetMultiPageDirection(pdev);
  const POINTL origin = Booklet(pdev) ? BookletOrigin(pdev, b) : pdev->sheet.bandArea;
  pdev->sheet.multiOffset = {column * w + origin.x, row * h + origin.y};
}

void SetDuplexSurfaceAndRotation(PDEV* pdev) {
  const VLDEVMODE& dm = pdev->dm;
  bool cmp;
  if (pdev->device.nupMode) {
    const bool cond = LandscapeFirst(pdev) ? SquareGrid(pdev) : !SquareGrid(pdev);
    cmp = cond ? dm.ex.LandDirect == 0 : dm.ex.PortDirect == 1;
  } else {
    cmp = dm.dm.dmOrientation == DMORIENT_LANDSCAPE ? dm.ex.LandDirect == 0 : dm.ex.PortDirect == 1;
  }
  SetTurn(pdev, cmp != ((pdev->device.formInfo.paperFlags & 0x2) != 0));
  if (!(dm.dm.dmFields & DM_DUPLEX) || dm.dm.dmDuplex == DMDUP_SIMPLEX) return;
  // Each call on a duplex job moves to the next side, and any state but front, 0 included, goes to
  // front. It must therefore run once per side; a second call would swap the sides.
  if (pdev->coding.sideCode != SIDE_FRONT) {
    pdev->coding.sideCode = SIDE_FRONT;
  } else {
    pdev->coding.sideCode = SIDE_BACK;
    if (dm.dm.dmDuplex == DMDUP_VERTICAL) pdev->dm.ex.flipFlags ^= 3;
  }
}

// The const cast selects the overload for a const PDEV; without it this function would call itself
// without end.
void TranslateCoordinatesForPOINTL(PDEV* pdev, POINTL* point) {
  // The point is a pixel: the pixel map of render/geometry.
  TranslateCoordinatesForPOINTL(static_cast<const PDEV*>(pdev), point);
}

void SetPosBmp(PDEV* pdev, LONG index, POINTL* point) {
  *point = {0, 0};
  if (!pdev->device.nupMode) return;
  const LONG b = (index == 0 ? pdev->dm.ex.nupPages : index) - 1;
  const ULONG order = pdev->dm.dm.dmOrientation == DMORIENT_LANDSCAPE
                          ? pdev->dm.ex.nupOrder >> 16
                          : pdev->dm.ex.nupOrder & 0xFFFF;
  // The lowest set bit of the order wins: 0x6 gives code 2, and no bit in the low byte leaves code
  // 1.
  static const ULONG kRows[8] = {1, 2, 4, 8, 16, 32, 48, 64};
  ULONG code = 1;
  for (int bit = 0; bit < 8; ++bit)
    if (order & (1u << bit)) {
      code = kRows[bit];
      break;
    }
  LONG c = Columns(pdev), r = Rows(pdev);
  if (pdev->device.sheetTurned) std::swap(c, r);
  LONG column = 0, row = 0;
  // The clamp covers index 0 with nupPages 0, where b is -1. For index 3 on a 2 x 2 grid with code
  // 1, b = 2 gives column 0, row 1.
  NupCell(code, std::max<LONG>(0, b), c, r, &column, &row);
  *point = {column * pdev->device.pageSize.cx, row * pdev->device.pageSize.cy};
}

void CopyBitmap24(SURFOBJ* pso, const POINTL* to, const POINTL* from) {
  if (!pso || !pso->pvScan0 || !to || !from) return;
  PDEV* pdev = reinterpret_cast<PDEV*>(pso->dhpdev);
  if (!bValidatePDEV(pdev)) return;
  const LONG w = pdev->device.pageSize.cx, h = pdev->device.pageSize.cy;
  const SIZEL bmp = pso->sizlBitmap;
  // Both cells must lie inside the bitmap; a cell outside it is not moved.
  for (const POINTL* p : {to, from})
    if (p->x < 0 || p->y < 0 || p->x + w > bmp.cx || p->y + h > bmp.cy) return;
  const size_t stride = size_t(pdev->band.bandSize.cx) * 3;
  if (LONG(stride) > std::abs(pso->lDelta) && pso->lDelta) return;
  auto* base = static_cast<BYTE*>(pso->pvScan0);
  for (LONG y = 0; y < h; ++y) {
    BYTE* dst = base + (size_t(to->y + y)) * stride + size_t(to->x) * 3;
    BYTE* src = base + (size_t(from->y + y)) * stride + size_t(from->x) * 3;
    std::memmove(dst, src, size_t(w) * 3);
    // The source row is cleared after its copy, so the two cells must not overlap.
    std::memset(src, 0, size_t(w) * 3);
  }
}

void MyEraseSurface(SURFOBJ* pso, const RECTL* rect, ULONG colour) {
  DbgPrintMask(DEBUG_ROUTINE, "MyEraceSurface\n");
  if (!pso || !pso->pvScan0 || !rect) return;
  const LONG l = std::max<LONG>(0, rect->left), t = std::max<LONG>(0, rect->top);
  const LONG r = std::min<LONG>(pso->sizlBitmap.cx, rect->right);
  const LONG b = std::min<LONG>(pso->sizlBitmap.cy, rect->bottom);
  // An empty or fully clipped rectangle ends here, before r - l could turn into a huge unsigned
  // length.
  if (l >= r || t >= b) return;
  auto* base = static_cast<BYTE*>(pso->pvScan0);
  for (LONG y = t; y < b; ++y)
    std::memset(base + ptrdiff_t(y) * pso->lDelta + ptrdiff_t(l) * 3, colour ? 0xFF : 0,
                size_t(r - l) * 3);
}

void DrwMltFrmForBlackPlane(PDEV* pdev, BYTE* plane, LONG pageWidth, LONG pageHeight) {
  DbgPrintMask(DEBUG_ROUTINE, "DrwMltFrm\n");
  if (!plane) return;
  const LONG c = Columns(pdev), r = Rows(pdev);
  const LONG w = pdev->sheet.gridSize.cx / c, h = pdev->sheet.gridSize.cy / r;
  const LONG x0 = pdev->sheet.bandArea.x, y0 = pdev->sheet.bandArea.y;
  const LONG width = std::min<LONG>(pageWidth, LONG(pdev->device.planeBytes) * 8);
  const LONG lines = Is600x1200(pdev) ? 2 * pageHeight : pageHeight;
  // The far edges come from whole cells, not gridSize: 1000 pixels in 3 columns give w = 333, so
  // the frame ends at x0 + 998, on the last cell's border.
  const LONG x1 = x0 + c * w - 1, y1 = y0 + r * h - 1;
  HLineTo(pdev, plane, width, lines, x0, x1, y0);
  for (LONG i = 1; i <= r; ++i) HLineTo(pdev, plane, width, lines, x0, x1, y0 + i * h - 1);
  LONG seg[6];
  const int count = FramePattern(pdev, true, seg);
  LONG period = 0;
  for (int i = 0; i < count; ++i) period += seg[i];
  // Vertical dashes start part-way into the pattern: a width of 4800 with period 168 gives 96. A
  // solid line has period 0 and skips the division.
  const LONG phase = period ? pageWidth % period : 0;
  VLineTo(pdev, plane, width, lines, x0, y0, y1, phase);
  for (LONG i = 1; i <= c; ++i) VLineTo(pdev, plane, width, lines, x0 + i * w - 1, y0, y1, phase);
}
