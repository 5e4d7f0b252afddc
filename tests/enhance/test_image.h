// Test images in every accepted form, with a pixel encoder and decoder of
// their own, so the module's readers and writers are checked against an
// independent statement of the formats.
#pragma once

#include <cstring>
#include <vector>

#include "enhance/memory.h"
#include "platform/eng/memory.h"
#include "platform/win/types.h"

namespace enhtest {

struct RGB {
  BYTE r, g, b;
  bool operator==(const RGB&) const = default;
};

// The masks are copied into the image header for any form, but the encoder and decoder below use
// them only when compression is BI_BITFIELDS.
struct Form {
  const char* name;
  WORD bits;
  DWORD compression;
  DWORD masks[3];  // red, green, blue, for BI_BITFIELDS
};

inline constexpr Form kRgb24{"24 BI_RGB", 24, BI_RGB, {}};
inline constexpr Form kBgr24{"24 BI_BGR", 24, BI_BGR, {}};
inline constexpr Form kRgb32{"32 BI_RGB", 32, BI_RGB, {}};
// At 32 bits the encoder below stores this exactly like kRgb32; the two differ only in the header.
inline constexpr Form kBgr32{"32 BI_BGR", 32, BI_BGR, {}};
inline constexpr Form kFields888{
    "32 fields 8-8-8", 32, BI_BITFIELDS, {0x00FF0000, 0x0000FF00, 0x000000FF}};
inline constexpr Form kFieldsRgbx{
    "32 fields R,G,B,x", 32, BI_BITFIELDS, {0x000000FF, 0x0000FF00, 0x00FF0000}};
inline constexpr Form kFieldsXrgb{
    "32 fields x,R,G,B", 32, BI_BITFIELDS, {0x0000FF00, 0x00FF0000, 0xFF000000}};

// A packed bitmap held in two buffers. Sizes and offsets are worked out from the header and form
// on each call, so changing the header after make_image changes them while bits keeps its old
// length.
struct Image {
  std::vector<BYTE> head = std::vector<BYTE>(52, 0);  // header and masks
  std::vector<BYTE> bits;
  Form form{};

  BITMAPINFOHEADER* hdr() { return reinterpret_cast<BITMAPINFOHEADER*>(head.data()); }
  const BITMAPINFOHEADER* hdr() const {
    return reinterpret_cast<const BITMAPINFOHEADER*>(head.data());
  }
  LONG width() const { return hdr()->biWidth < 0 ? -hdr()->biWidth : hdr()->biWidth; }
  LONG height() const { return hdr()->biHeight < 0 ? -hdr()->biHeight : hdr()->biHeight; }
  size_t stride() const {
    // A 24-bit row is rounded up to a multiple of 4 bytes: width 5 needs 15 and takes 16. A 32-bit
    // row is already a multiple.
    return form.bits == 24 ? (3 * size_t(width()) + 3) / 4 * 4 : 4 * size_t(width());
  }
  // Byte offset of pixel (x, y), y counted from the top of the picture.
  size_t at(LONG x, LONG y) const {
    // A positive biHeight stores the bottom row first, so in a picture 3 high the top row is
    // stored row 2.
    const LONG row = hdr()->biHeight > 0 ? height() - 1 - y : y;
    return size_t(row) * stride() + size_t(x) * form.bits / 8;
  }

  // Puts the top bits of a channel value into the mask's position. With mask 0x07E0 the shift is 5
  // and the run 6, so 0xFF becomes 0x3F << 5 = 0x07E0. The mask must be one unbroken run of at
  // most 8 bits, or 8 - run goes negative.
  static DWORD place(BYTE c, DWORD mask) {
    // An empty mask has no lowest set bit, and the search below would shift past the width of the
    // pixel.
    if (!mask) return 0;
    int shift = 0, run = 0;
    while (!(mask >> shift & 1)) ++shift;
    while (shift + run < 32 && (mask >> (shift + run) & 1)) ++run;
    return DWORD((unsigned long long)(c >> (8 - run)) << shift) & mask;
  }
  // The reverse of place. The low bits that a narrow mask cannot hold come back as zero: full
  // green under 0x07E0 reads as 0xFC.
  static BYTE take(DWORD p, DWORD mask) {
    if (!mask) return 0;
    int shift = 0, run = 0;
    while (!(mask >> shift & 1)) ++shift;
    while (shift + run < 32 && (mask >> (shift + run) & 1)) ++run;
    return BYTE(((p & mask) >> shift) << (8 - run));
  }

  void set(LONG x, LONG y, RGB c) {
    BYTE* p = bits.data() + at(x, y);
    if (form.bits == 24) {
      if (form.compression == BI_BGR) {
        p[0] = c.r, p[1] = c.g, p[2] = c.b;
      } else {
        p[0] = c.b, p[1] = c.g, p[2] = c.r;
      }
      return;
    }
    // Without masks the value is 0x00RRGGBB, which in little-endian memory is blue, green, red,
    // zero.
    DWORD v =
        form.compression == BI_BITFIELDS
            ? place(c.r, form.masks[0]) | place(c.g, form.masks[1]) | place(c.b, form.masks[2])
            : DWORD(c.r) << 16 | DWORD(c.g) << 8 | c.b;
    std::memcpy(p, &v, 4);
  }
  RGB get(LONG x, LONG y) const {
    const BYTE* p = bits.data() + at(x, y);
    if (form.bits == 24)
      return form.compression == BI_BGR ? RGB{p[0], p[1], p[2]} : RGB{p[2], p[1], p[0]};
    DWORD v;
    std::memcpy(&v, p, 4);
    if (form.compression == BI_BITFIELDS)
      return {take(v, form.masks[0]), take(v, form.masks[1]), take(v, form.masks[2])};
    return {BYTE(v >> 16), BYTE(v >> 8), BYTE(v)};
  }
};

// biHeight < 0 makes a top-down image.
inline Image make_image(const Form& form, LONG width, LONG biHeight) {
  Image im;
  im.form = form;
  BITMAPINFOHEADER* h = im.hdr();
  h->biSize = 40;
  h->biWidth = width;
  h->biHeight = biHeight;
  h->biPlanes = 1;
  h->biBitCount = form.bits;
  h->biCompression = form.compression;
  std::memcpy(im.head.data() + 40, form.masks, 12);
  // stride and height read the header, so the width and height must be set before this line.
  im.bits.assign(im.stride() * size_t(im.height()), 0);
  // The exact size of the rows, so taking even one byte off it makes the header too small for its
  // picture.
  h->biSizeImage = DWORD(im.bits.size());
  return im;
}

inline Image make_filled(const Form& form, LONG width, LONG biHeight, RGB c) {
  Image im = make_image(form, width, biHeight);
  for (LONG y = 0; y < im.height(); ++y)
    for (LONG x = 0; x < width; ++x) im.set(x, y, c);
  return im;
}

// An output image of the same form and size, zero bits.
inline Image blank_like(const Image& in) {
  // Copies the header and masks as well, so the result can be decoded with get like its source.
  Image out = in;
  std::fill(out.bits.begin(), out.bits.end(), BYTE(0));
  return out;
}

// What the enhancement holds right now, counted by its pool tag. Tests compare blocks with zero
// after a call to find leaks.
inline eng::TagUsage live() {
  return eng::MemUsage(enh::kEnhancePoolTag);
}

// Small deterministic pseudo-random bytes.
struct Lcg {
  unsigned s;
  BYTE next() {
    s = s * 1103515245u + 12345u;
    // Takes bits 16 to 23, because the low bits of such a generator repeat after very few steps;
    // the lowest one just alternates.
    return BYTE(s >> 16);
  }
};

}  // namespace enhtest
