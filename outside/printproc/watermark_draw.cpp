/*
 * Draws the watermark in black on a white one-bit bitmap, then merges that bitmap into the page
 * through a coloured brush. Each step feeds the next: LayOut needs the text's measured size, the
 * bitmap needs the layout's bounds, and the merge reads the finished pixels. Layout positions are
 * page pixels, shifted by one offset to reach the bitmap.
 */
#include "outside/printproc/watermark_draw.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/screen.h"

namespace printproc {
namespace {

// Where the source is black, the page darkened by the brush, and kept as it
// is where the source is white (D = D & (P | S)): in ink, the watermark's
// dots join the page's, so it never hides what the page prints.
constexpr DWORD kMaskMerge = 0x00A803A9;

// BITMAPINFO declares room for a single colour, but a one-bit DIB has two, so this struct lays
// both out behind the header and is cast to it.
struct MaskBitmap {
  BITMAPINFOHEADER header;
  RGBQUAD colours[2];
};

// A positive height asks GDI for the cell height. The zeroed struct supplies the closing NUL, so
// the face name is cut to LF_FACESIZE - 1 characters.
LOGFONTW FontOf(const WatermarkSpec& w, LONG height, int escapement) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfEscapement = escapement;
  lf.lfWeight = w.weight;
  lf.lfItalic = w.italic ? 1 : 0;
  lf.lfCharSet = w.charSet;
  const size_t n = std::min<size_t>(w.face.size(), LF_FACESIZE - 1);
  std::memcpy(lf.lfFaceName, w.face.data(), n * sizeof(WCHAR));
  return lf;
}

void Outline(HDC dc, const TurnedBox& box, POINTL at) {
  POINTL pts[5];
  for (int i = 0; i < 4; ++i) pts[i] = POINTL{box.corners[i].x + at.x, box.corners[i].y + at.y};
  // Polyline does not close a figure, so the first corner is repeated as the fifth point.
  pts[4] = pts[0];
  Polyline(dc, pts, 5);
}

}  // namespace

bool DrawWatermark(HDC printer, const WatermarkSpec& w, const WatermarkSheet& sheet,
                   const RECTL& page) {
  HDC mem = CreateCompatibleDC(nullptr);
  if (!mem) return false;
  const LONG height = FontHeight(w, sheet);
  const LOGFONTW measured = FontOf(w, height, 0);
  HFONT upright = CreateFontIndirectW(&measured);
  HGDIOBJ oldFont = SelectObject(mem, upright);
  SIZEL extent{};
  if (!w.text.empty()) GetTextExtentPoint32W(mem, w.text.data(), int(w.text.size()), &extent);
  SelectObject(mem, oldFont);
  DeleteObject(upright);
  const WatermarkLayout l = LayOut(w, sheet, extent);

  const RECTL box{std::max(l.bounds.left, page.left), std::max(l.bounds.top, page.top),
                  std::min(l.bounds.right, page.right), std::min(l.bounds.bottom, page.bottom)};
  // Nothing to ink, as with empty text or a watermark wholly off the page, counts as success.
  if (box.right <= box.left || box.bottom <= box.top || (!l.frame && !l.drawText)) {
    DeleteDC(mem);
    return true;
  }
  const LONG bw = box.right - box.left, bh = box.bottom - box.top;
  MaskBitmap info{};
  info.header.biSize = sizeof info.header;
  info.header.biWidth = bw;
  info.header.biHeight = -bh;  // top-down
  info.header.biPlanes = 1;
  info.header.biBitCount = 1;
  info.header.biCompression = BI_RGB;
  info.header.biClrUsed = 2;
  info.colours[1] = RGBQUAD{255, 255, 255, 0};
  const auto* bmi = reinterpret_cast<const BITMAPINFO*>(&info);
  void* bits = nullptr;
  HBITMAP mask = CreateDIBSection(mem, bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!mask || !bits) {
    if (mask) DeleteObject(mask);
    DeleteDC(mem);
    return false;
  }
  HGDIOBJ oldBitmap = SelectObject(mem, mask);
  // A new DIB section is zeroed, which this colour table reads as black; left so, the whole box
  // would be coloured.
  PatBlt(mem, 0, 0, bw, bh, WHITENESS);
  // Page to mask: with the box at (300, 200), page point (350, 260) lands on (50, 60).
  const POINTL o{-box.left, -box.top};

  if (l.frame) {
    HPEN pen = CreatePen(PS_SOLID, int(l.penWidth), RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(mem, pen);
    HGDIOBJ oldBrush = SelectObject(mem, GetStockObject(NULL_BRUSH));
    const POINTL at{l.extentAt.x + o.x, l.extentAt.y + o.y};
    if (l.frame == 1) {
      // At 600 dpi a point is 8.33 pixels, so m is 16.67 + 0.5 cut to 17, the margin LayOut also
      // adds to the bounds.
      const LONG m = LONG(2 * sheet.pixelsPerPoint + 0.5);
      Ellipse(mem, at.x - m, at.y - m, at.x + l.diagonal + m, at.y + l.diagonal + m);
    } else if (l.frame == 2) {
      Outline(mem, l.frameBox, at);
    } else {
      Outline(mem, l.outerBox, POINTL{l.outerAt.x + o.x, l.outerAt.y + o.y});
      Outline(mem, l.frameBox, POINTL{l.frameAt.x + o.x, l.frameAt.y + o.y});
    }
    SelectObject(mem, oldBrush);
    SelectObject(mem, oldPen);
    DeleteObject(pen);
  }
  if (l.drawText) {
    // Escapement is in tenths of a degree, so 45 degrees becomes 450.
    const LOGFONTW lf = FontOf(w, height, w.angle * 10);
    HFONT turned = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(mem, turned);
    SetBkMode(mem, TRANSPARENT);
    SetTextColor(mem, RGB(0, 0, 0));
    SetTextAlign(mem, TA_BOTTOM);
    const RECTL clip{l.clip.left + o.x, l.clip.top + o.y, l.clip.right + o.x, l.clip.bottom + o.y};
    ExtTextOutW(mem, l.textAt.x + o.x, l.textAt.y + o.y, ETO_CLIPPED, &clip, w.text.data(),
                UINT(w.text.size()), nullptr);
    SelectObject(mem, old);
    DeleteObject(turned);
  }

  // The mask onto the page, merged in the watermark's colour.
  HBRUSH colour = CreateSolidBrush(w.colour & 0xFFFFFF);
  HGDIOBJ oldBrush = SelectObject(printer, colour);
  // Source and target sizes match, so nothing is scaled; any line count other than bh is reported
  // as failure.
  const bool ok = StretchDIBits(printer, box.left, box.top, bw, bh, 0, 0, bw, bh, bits, bmi,
                                DIB_RGB_COLORS, kMaskMerge) == bh;
  SelectObject(printer, oldBrush);
  DeleteObject(colour);
  SelectObject(mem, oldBitmap);
  DeleteObject(mask);
  DeleteDC(mem);
  return ok;
}

}  // namespace printproc
