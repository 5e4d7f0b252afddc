/*
 * Checks a caller's DIB header and moves pixels between its layout and a packed blue, green, red
 * buffer that starts with the top row. input_data_check has to come first, since the conversions
 * do not report a bad header or bad masks. GetBGRValue and GetOrgFormat follow the same path in
 * opposite directions: each takes geometry and masks from the header, maps image rows to memory
 * rows, and picks a row routine by depth and compression. Nothing is kept between calls.
 */
#include "enhance/image_format.h"

#include <cstring>

#include "enhance/memory.h"
#include "platform/win/dib_header.h"

namespace enh {

namespace {

constexpr std::uint64_t kMaxBlock = 0xFFFFFFFFu;

// Built from single bytes, so a row needs no four-byte alignment and the first byte is the low one
// on any host.
DWORD load32(const BYTE* p) {
  return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

void store32(BYTE* p, DWORD v) {
  p[0] = BYTE(v);
  p[1] = BYTE(v >> 8);
  p[2] = BYTE(v >> 16);
  p[3] = BYTE(v >> 24);
}

// BI_BGR is the only 32-bit form open to CheckForm::Plain. BI_BITFIELDS could not work there:
// QTR_img_proc leaves 40 bytes for the header, and a 52-byte copy with masks would run into the
// rows.
bool form_accepted(const BITMAPINFOHEADER* hdr, CheckForm form) {
  const WORD bits = hdr->biBitCount;
  switch (hdr->biCompression) {
    case BI_RGB:
      return bits == 24 || (bits == 32 && form == CheckForm::Ex);
    case BI_BGR:
      return bits == 24 || bits == 32;
    case BI_BITFIELDS:
      return bits == 32 && form == CheckForm::Ex;
    default:
      return false;
  }
}

}  // namespace

int input_data_check(const BITMAPINFOHEADER* hdr, const void* bits, const void* outBits,
                     CheckForm form) {
  if (!hdr || !bits) return 1;
  if (form == CheckForm::Ex && !outBits) return 1;
  dib::Header d;
  if (!dib::ReadHeader(hdr, &d)) return 1;
  if (hdr->biPlanes != 1) return 1;
  if (!form_accepted(hdr, form)) return 1;
  if (hdr->biCompression == BI_BITFIELDS) {
    DWORD masks[3];
    BMIColorsParam param;
    read_masks(hdr, masks);
    if (!make_colors_param(masks, &param)) return 1;
  }
  // The largest working block is a padded plane of floats; every block must
  // fit the engine's 32-bit size.
  const std::uint64_t w = d.width, h = d.height;
  // The 8 added to each side is the padding. A 32760 x 32760 image gives 32768 x 32768 x 4 = 2^32,
  // one more than kMaxBlock, and is refused.
  if ((w + 8) * (h + 8) * 4 > kMaxBlock) return 1;
  if (d.imageBytes > kMaxBlock) return 1;
  if (!d.SizeCoversRows()) return 1;
  return 0;
}

ImageGeometry image_geometry(const BITMAPINFOHEADER* hdr) {
  dib::Header d{};
  dib::ReadHeader(hdr, &d);
  ImageGeometry g;
  g.width = d.width;
  g.height = d.height;
  g.stride = ULONG(d.rowBytes);
  g.bottomUp = d.bottomUp;
  return g;
}

void read_masks(const BITMAPINFOHEADER* hdr, DWORD masks[3]) {
  dib::ReadMasks(hdr, masks);
}

// Mask 0xF800 has its lowest set bit at 11 and a run of 5, so shift is 11 and widenBy is 3. Only
// the run that starts at the lowest set bit is measured; bits above a gap do not count towards the
// limit of 8.
bool make_colors_param(const DWORD masks[3], BMIColorsParam* param) {
  *param = {};
  for (int c = 0; c < 3; ++c) {
    const DWORD m = masks[c];
    param->mask[c] = m;
    DWORD shift = 0, run = 0;
    if (m == 0) {
      // An empty mask has no lowest bit for the search below to find; the row routines test for 32
      // before they shift.
      shift = 32;
    } else {
      while (!(m >> shift & 1)) ++shift;
      while (shift + run < 32 && (m >> (shift + run) & 1)) ++run;
    }
    if (run > 8) return false;
    param->shift[c] = shift;
    param->widenBy[c] = 8 - run;
  }
  return true;
}

ULONG header_copy_size(const BITMAPINFOHEADER* hdr) {
  return hdr->biCompression == BI_BITFIELDS ? sizeof(BITMAPINFOHEADER) + 12
                                            : sizeof(BITMAPINFOHEADER);
}

void CopySrcBitsCount24_BI_RGB(const BYTE* row, _bgr* dst, ULONG width) {
  for (ULONG x = 0; x < width; ++x, row += 3) dst[x] = {row[0], row[1], row[2]};
}

void CopySrcBitsCount24_BI_BGR(const BYTE* row, _bgr* dst, ULONG width) {
  for (ULONG x = 0; x < width; ++x, row += 3) dst[x] = {row[2], row[1], row[0]};
}

// channel = ((pixel AND mask) >> shift) << (8 - run); an empty mask gives 0.
void CopySrcBitsCount32(const BYTE* row, _bgr* dst, ULONG width, const BMIColorsParam& param) {
  auto channel = [&](DWORD pixel, int c) -> BYTE {
    if (param.shift[c] >= 32) return 0;
    // A full field under mask 0xF800 is 31, and 31 << 3 = 248: the low bits stay 0, so such a
    // channel never reaches 255.
    return BYTE(((pixel & param.mask[c]) >> param.shift[c]) << param.widenBy[c]);
  };
  for (ULONG x = 0; x < width; ++x, row += 4) {
    const DWORD p = load32(row);
    dst[x] = {channel(p, 2), channel(p, 1), channel(p, 0)};
  }
}

void CopySrcBitsCount32_BGR888(const BYTE* row, _bgr* dst, ULONG width) {
  for (ULONG x = 0; x < width; ++x, row += 4) dst[x] = {row[0], row[1], row[2]};
}

void CopyDstBitsCount24_BI_RGB(const _bgr* src, BYTE* row, ULONG width) {
  for (ULONG x = 0; x < width; ++x, row += 3) {
    row[0] = src[x].b;
    row[1] = src[x].g;
    row[2] = src[x].r;
  }
}

void CopyDstBitsCount24_BI_BGR(const _bgr* src, BYTE* row, ULONG width) {
  for (ULONG x = 0; x < width; ++x, row += 3) {
    row[0] = src[x].r;
    row[1] = src[x].g;
    row[2] = src[x].b;
  }
}

// pixel = OR of (mask AND ((channel << shift) >> (8 - run))), formed in 64
// bits so that a channel placed high in the pixel keeps its top bits.
void CopyDstBitsCount32(const _bgr* src, BYTE* row, ULONG width, const BMIColorsParam& param) {
  auto place = [&](BYTE value, int c) -> DWORD {
    if (param.shift[c] >= 32) return 0;
    // With mask 0xF800, 248 becomes 248 << 11 >> 3 = 0xF800, the field it was read from. For 255
    // the shifts give 0xFF00 and the mask cuts that to 0xF800 too.
    return DWORD(param.mask[c] & ((std::uint64_t(value) << param.shift[c]) >> param.widenBy[c]));
  };
  for (ULONG x = 0; x < width; ++x, row += 4)
    store32(row, place(src[x].r, 0) | place(src[x].g, 1) | place(src[x].b, 2));
}

// The fourth byte is written as 0, whatever the input pixel held there.
void CopyDstBitsCount32_RGB888(const _bgr* src, BYTE* row, ULONG width) {
  for (ULONG x = 0; x < width; ++x, row += 4)
    store32(row, DWORD(src[x].r) << 16 | DWORD(src[x].g) << 8 | DWORD(src[x].b));
}

namespace {

// Memory row that holds image row y (0 = top).
std::uint64_t memory_row(const ImageGeometry& g, ULONG y) {
  // In a bottom-up image of 4 rows, image row 0 is memory row 3. The 64-bit result keeps the
  // callers' product with the stride from wrapping at 32 bits.
  return g.bottomUp ? g.height - 1 - y : y;
}

}  // namespace

void GetBGRValue(const BITMAPINFOHEADER* hdr, const void* bits, _bgr* dst) {
  const ImageGeometry g = image_geometry(hdr);
  const BYTE* base = static_cast<const BYTE*>(bits);
  BMIColorsParam param{};
  if (hdr->biCompression == BI_BITFIELDS) {
    DWORD masks[3];
    read_masks(hdr, masks);
    make_colors_param(masks, &param);
  }
  for (ULONG y = 0; y < g.height; ++y) {
    const BYTE* row = base + memory_row(g, y) * g.stride;
    _bgr* out = dst + std::uint64_t(y) * g.width;
    if (hdr->biBitCount == 24) {
      if (hdr->biCompression == BI_BGR)
        CopySrcBitsCount24_BI_BGR(row, out, g.width);
      else
        CopySrcBitsCount24_BI_RGB(row, out, g.width);
    } else if (hdr->biCompression == BI_BITFIELDS) {
      CopySrcBitsCount32(row, out, g.width, param);
    } else {
      // BI_RGB and BI_BGR both arrive here at 32 bits and are read blue first; the two differ in
      // byte order only at 24 bits.
      CopySrcBitsCount32_BGR888(row, out, g.width);
    }
  }
}

// The caller owns the buffer and releases it with enh_free.
_bgr* lpbi_to_BGR_buf(const BITMAPINFOHEADER* hdr, const void* bits) {
  const ImageGeometry g = image_geometry(hdr);
  _bgr* buf = static_cast<_bgr*>(enh_alloc(std::uint64_t(g.width) * g.height * sizeof(_bgr)));
  if (buf) GetBGRValue(hdr, bits, buf);
  return buf;
}

void GetOrgFormat(const BITMAPINFOHEADER* hdr, const _bgr* src, void* outBits) {
  const ImageGeometry g = image_geometry(hdr);
  BYTE* base = static_cast<BYTE*>(outBits);
  BMIColorsParam param{};
  if (hdr->biCompression == BI_BITFIELDS) {
    DWORD masks[3];
    read_masks(hdr, masks);
    make_colors_param(masks, &param);
  }
  for (ULONG y = 0; y < g.height; ++y) {
    // The row routines write width pixels and no more, so any padding up to the stride keeps what
    // outBits already held.
    BYTE* row = base + memory_row(g, y) * g.stride;
    const _bgr* in = src + std::uint64_t(y) * g.width;
    if (hdr->biBitCount == 24) {
      if (hdr->biCompression == BI_BGR)
        CopyDstBitsCount24_BI_BGR(in, row, g.width);
      else
        CopyDstBitsCount24_BI_RGB(in, row, g.width);
    } else if (hdr->biCompression == BI_BITFIELDS) {
      CopyDstBitsCount32(in, row, g.width, param);
    } else {
      CopyDstBitsCount32_RGB888(in, row, g.width);
    }
  }
}

void BGR_buf_to_lpbi_ex(const BITMAPINFOHEADER* hdr, const _bgr* src, BITMAPINFOHEADER* outHdr,
                        void* outBits) {
  if (outHdr) std::memcpy(outHdr, hdr, header_copy_size(hdr));
  GetOrgFormat(hdr, src, outBits);
}

}  // namespace enh
