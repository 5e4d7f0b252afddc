// A DIB with its colour table (or its three colour masks, which make it
// BI_BITFIELDS) and bits in one block, pixels set by hand.
#pragma once

#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"

struct DibFixture {
  std::vector<BYTE> info;
  std::vector<BYTE> bits;
  DibFixture(int bpp, int w, int h, std::vector<RGBQUAD> colors = {},
             std::vector<ULONG> masks = {}) {
    const size_t table = colors.size() * sizeof(RGBQUAD) + masks.size() * sizeof(ULONG);
    info.resize(sizeof(BITMAPINFOHEADER) + table);
    BITMAPINFOHEADER bh{};
    bh.biSize = sizeof bh;
    bh.biWidth = w;
    bh.biHeight = h;
    bh.biPlanes = 1;
    bh.biBitCount = WORD(bpp);
    bh.biCompression = masks.empty() ? BI_RGB : BI_BITFIELDS;
    bh.biClrUsed = DWORD(colors.size());
    std::memcpy(info.data(), &bh, sizeof bh);
    if (!colors.empty())
      std::memcpy(info.data() + sizeof bh, colors.data(), colors.size() * sizeof(RGBQUAD));
    if (!masks.empty())
      std::memcpy(info.data() + sizeof bh, masks.data(), masks.size() * sizeof(ULONG));
    bits.resize(size_t((w * bpp + 31) / 32 * 4) * size_t(h < 0 ? -h : h));
  }
  BITMAPINFOHEADER* header() { return reinterpret_cast<BITMAPINFOHEADER*>(info.data()); }
  const BITMAPINFO* bmi() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
  // Sets pixel (x, y) of the picture, y counted from its top, to the bits
  // of value: sub-byte pixels from the high bit down, others low byte first.
  void Set(int x, int y, ULONG value) {
    const BITMAPINFOHEADER* h = reinterpret_cast<const BITMAPINFOHEADER*>(info.data());
    const int bpp = h->biBitCount, rows = h->biHeight < 0 ? -h->biHeight : h->biHeight;
    const size_t stride = size_t((h->biWidth * bpp + 31) / 32 * 4);
    BYTE* row = bits.data() + stride * size_t(h->biHeight < 0 ? y : rows - 1 - y);
    if (bpp < 8) {
      const int bit = x * bpp, shift = 8 - bpp - bit % 8;
      const BYTE mask = BYTE(((1 << bpp) - 1) << shift);
      row[bit / 8] = BYTE((row[bit / 8] & ~mask) | ((value << shift) & mask));
      return;
    }
    for (int i = 0; i < bpp / 8; ++i)
      row[size_t(x) * size_t(bpp / 8) + size_t(i)] = BYTE(value >> 8 * i);
  }
};
