// A small memory DC on a 32-bit DIB section for pixel tests, with pixel
// access as COLORREF and a picture of which pixels hold a colour.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/screen.h"

namespace drawtest {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

class Canvas {
 public:
  Canvas(int w, int h, COLORREF fill = kWhite) : w_(w), h_(h) {
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = w;
    bmi.bmiHeader.biHeight = -h;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    dc_ = CreateCompatibleDC(nullptr);
    bm_ = CreateDIBSection(dc_, &bmi, DIB_RGB_COLORS, &bits_, nullptr, 0);
    old_ = SelectObject(dc_, bm_);
    Fill(fill);
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bm_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bm_; }
  int width() const { return w_; }
  int height() const { return h_; }
  // Straight from the DIB bits (0x00RRGGBB words), not through GDI.
  COLORREF At(int x, int y) const {
    uint32_t p = static_cast<const uint32_t*>(bits_)[size_t(y) * size_t(w_) + size_t(x)];
    return RGB(BYTE(p >> 16), BYTE(p >> 8), BYTE(p));
  }
  void Set(int x, int y, COLORREF c) {
    static_cast<uint32_t*>(bits_)[size_t(y) * size_t(w_) + size_t(x)] =
        uint32_t(c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF);
  }
  void Fill(COLORREF c) {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) Set(x, y, c);
  }
  // Rows of '#' where the pixel is c, '.' elsewhere, joined by '\n'.
  std::string Picture(COLORREF c) const {
    std::string s;
    for (int y = 0; y < h_; ++y) {
      for (int x = 0; x < w_; ++x) s += At(x, y) == c ? '#' : '.';
      s += '\n';
    }
    return s;
  }
  // Pixels that differ from c, and their bounding box.
  int CountNot(COLORREF c, RECTL* box = nullptr) const {
    int n = 0;
    RECTL b{w_, h_, 0, 0};
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x)
        if (At(x, y) != c) {
          ++n;
          b = RECTL{std::min<LONG>(b.left, x), std::min<LONG>(b.top, y),
                    std::max<LONG>(b.right, x + 1), std::max<LONG>(b.bottom, y + 1)};
        }
    if (box) *box = n ? b : RECTL{0, 0, 0, 0};
    return n;
  }

 private:
  int w_, h_;
  HDC dc_ = nullptr;
  HBITMAP bm_ = nullptr;
  HGDIOBJ old_ = nullptr;
  void* bits_ = nullptr;
};

// Lines of a picture, for readable expectations.
inline std::string Rows(std::initializer_list<const char*> rows) {
  std::string s;
  for (const char* r : rows) s += std::string(r) + '\n';
  return s;
}

}  // namespace drawtest
