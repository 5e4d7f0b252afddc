#include "tools/print/pages.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/win/wstr.h"
#include "tools/print/text_decode.h"

namespace vl::print {

namespace {

constexpr int kTextPoints = 10;

// A bottom-up 24-bit DIB (BGR, rows padded to four bytes) from RGB rows.
std::vector<uint8_t> ToDib(const Image& image, BITMAPINFO* bmi) {
  const size_t stride = (size_t(image.width) * 3 + 3) & ~size_t(3);
  std::vector<uint8_t> bits(stride * image.height, 0);
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* src = image.rgb.data() + size_t(y) * image.width * 3;
    uint8_t* dst = bits.data() + size_t(image.height - 1 - y) * stride;
    for (int x = 0; x < image.width; ++x) {
      dst[3 * x] = src[3 * x + 2];
      dst[3 * x + 1] = src[3 * x + 1];
      dst[3 * x + 2] = src[3 * x];
    }
  }
  std::memset(bmi, 0, sizeof *bmi);
  bmi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi->bmiHeader.biWidth = image.width;
  bmi->bmiHeader.biHeight = image.height;
  bmi->bmiHeader.biPlanes = 1;
  bmi->bmiHeader.biBitCount = 24;
  bmi->bmiHeader.biCompression = 0;
  return bits;
}

HFONT MakeFont(int pixels, bool mono, bool bold = false) {
  LOGFONTW lf{};
  lf.lfHeight = -pixels;
  lf.lfWeight = bold ? 700 : 400;
  lf.lfPitchAndFamily = mono ? BYTE(FIXED_PITCH | FF_MODERN) : BYTE(0);
  return CreateFontIndirectW(&lf);
}

int Points(const PageArea& area, int points) {
  return std::max(1, area.dpi * points / 72);
}

bool Text(HDC dc, int x, int y, const std::u16string& s) {
  return s.empty() || TextOutW(dc, x, y, s.c_str(), int(s.size()));
}

void Fill(HDC dc, int l, int t, int r, int b, COLORREF c) {
  HBRUSH brush = CreateSolidBrush(c);
  HGDIOBJ old = SelectObject(dc, brush);
  PatBlt(dc, l, t, r - l, b - t, PATCOPY);
  SelectObject(dc, old);
  DeleteObject(brush);
}

}  // namespace

void PictureSize(const PageArea& area, const Image& image, bool enlarge, int* width, int* height) {
  // A picture that names no resolution has the pixels of a screen.
  constexpr double kScreenDpi = 96;
  auto usable = [](double dpi) { return std::isfinite(dpi) && dpi > 0; };
  double xDpi = usable(image.xDpi) ? image.xDpi : 0, yDpi = usable(image.yDpi) ? image.yDpi : 0;
  if (!xDpi) xDpi = yDpi ? yDpi : kScreenDpi;
  if (!yDpi) yDpi = xDpi;
  // Its own size on the page, then the scale that fits it inside the area.
  const double w = image.width * area.dpi / xDpi, h = image.height * area.dpi / yDpi;
  double scale = std::min(area.width / w, area.height / h);
  if (!enlarge) scale = std::min(scale, 1.0);
  *width = std::clamp(int(std::lround(w * scale)), 1, std::max(1, area.width));
  *height = std::clamp(int(std::lround(h * scale)), 1, std::max(1, area.height));
}

std::string DrawImage(HDC dc, const PageArea& area, const Image& image, bool enlarge) {
  if (image.width <= 0 || image.height <= 0) return "empty picture";
  int w = 0, h = 0;
  PictureSize(area, image, enlarge, &w, &h);
  BITMAPINFO bmi;
  std::vector<uint8_t> bits = ToDib(image, &bmi);
  const int lines =
      StretchDIBits(dc, area.left + (area.width - w) / 2, area.top + (area.height - h) / 2, w, h, 0,
                    0, image.width, image.height, bits.data(), &bmi, DIB_RGB_COLORS, SRCCOPY);
  return lines > 0 ? "" : "the driver did not draw the picture";
}

PageArea InsetArea(const PageArea& printable, const PaperGeometry& paper, int marginTenthsMm) {
  const int m = int(std::lround(double(marginTenthsMm) * printable.dpi / 254));
  // What each edge of the printable area lacks of the margin.
  const int left = std::max(0, m - paper.offsetX), top = std::max(0, m - paper.offsetY);
  const int right = std::max(0, m - (paper.width - paper.offsetX - printable.width));
  const int bottom = std::max(0, m - (paper.height - paper.offsetY - printable.height));
  PageArea a = printable;
  a.left = printable.left + left;
  a.top = printable.top + top;
  a.width = std::max(1, printable.width - left - right);
  a.height = std::max(1, printable.height - top - bottom);
  return a;
}

namespace {

// The text font, selected into a DC for as long as it lives.
class TextFont {
 public:
  TextFont(HDC dc, const PageArea& area)
      : dc_(dc), font_(MakeFont(Points(area, kTextPoints), true)) {
    old_ = SelectObject(dc_, font_);
  }
  ~TextFont() {
    SelectObject(dc_, old_);
    DeleteObject(font_);
  }
  TextFont(const TextFont&) = delete;
  TextFont& operator=(const TextFont&) = delete;

 private:
  HDC dc_;
  HFONT font_;
  HGDIOBJ old_;
};

// How many characters from the start of s fit in width, measured in the DC's
// font; at least one, so that every character gets a line; -1 when the font
// cannot measure.
int Fitting(HDC dc, std::u16string_view s, int width) {
  auto fits = [&](size_t n, bool* ok) {
    SIZEL size{};
    *ok = GetTextExtentPoint32W(dc, s.data(), int(n), &size) != 0;
    return *ok && size.cx <= width;
  };
  bool ok = true;
  if (fits(s.size(), &ok)) return int(s.size());
  if (!ok) return -1;
  size_t lo = 1, hi = s.size() - 1;  // the answer lies in [lo, hi] or is 1
  if (!fits(lo, &ok)) return ok ? 1 : -1;
  while (lo < hi) {
    const size_t mid = lo + (hi - lo + 1) / 2;
    if (fits(mid, &ok))
      lo = mid;
    else if (!ok)
      return -1;
    else
      hi = mid - 1;
  }
  return int(lo);
}

}  // namespace

namespace {

bool HighSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool LowSurrogate(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

// Where a line that does not fit is cut, given that n characters fit (at
// least one): after the last blank that fits when a word stands before it,
// else after n characters, never between the two halves of a character.
size_t CutAt(std::u16string_view s, size_t n) {
  if (n >= s.size()) return s.size();
  if (HighSurrogate(s[n - 1]) && LowSurrogate(s[n])) n = n > 1 ? n - 1 : n + 1;
  if (n >= s.size() || s[n] == u' ') return n;
  const size_t blank = s.find_last_of(u' ', n - 1);
  if (blank == std::u16string_view::npos) return n;
  const size_t word = s.find_first_not_of(u' ');
  return word < blank ? blank + 1 : n;
}

std::u16string_view WithoutTrailingBlanks(std::u16string_view s) {
  const size_t end = s.find_last_not_of(u' ');
  return s.substr(0, end == std::u16string_view::npos ? 0 : end + 1);
}

}  // namespace

bool PaginateText(HDC dc, const std::string& text, const PageArea& area,
                  std::vector<std::vector<std::u16string>>* pages) {
  const int lineHeight = Points(area, kTextPoints) * 6 / 5;
  const int rows = std::max(1, area.height / std::max(1, lineHeight));
  TextFont font(dc, area);
  std::vector<std::u16string> lines;
  std::u16string line;
  bool measured = true;
  // A line of the file, wrapped between words where a word fits on a line,
  // else where the next character would stand out of the area.
  auto flush = [&] {
    std::u16string_view rest = line;
    do {
      const int n = Fitting(dc, rest, area.width);
      if (n < 0) {
        measured = false;
        return;
      }
      const size_t cut = CutAt(rest, size_t(n));
      if (cut == rest.size()) {
        lines.emplace_back(rest);
        break;
      }
      lines.emplace_back(WithoutTrailingBlanks(rest.substr(0, cut)));
      rest.remove_prefix(cut);
      // The blanks at a break belong to neither line.
      const size_t next = rest.find_first_not_of(u' ');
      rest.remove_prefix(next == std::u16string_view::npos ? rest.size() : next);
    } while (!rest.empty());
    line.clear();
  };
  for (char16_t c : DecodeText(text)) {
    if (c == u'\r') continue;
    if (c == u'\n') {
      flush();
    } else if (c == u'\f') {
      flush();
      while (lines.size() % rows) lines.push_back(u"");
    } else if (c == u'\t') {
      do line.push_back(u' ');
      while (line.size() % 8);
    } else if (c >= 0x20 && (c < 0x7F || c > 0x9F) && c != u'\xFEFF') {
      // Control characters (C0, DEL and C1) and byte-order marks print nothing.
      line.push_back(c);
    }
    if (!measured) return false;
  }
  if (!line.empty()) flush();
  if (!measured) return false;
  pages->clear();
  for (size_t i = 0; i < lines.size(); i += size_t(rows))
    pages->emplace_back(lines.begin() + i, lines.begin() + std::min(lines.size(), i + rows));
  if (pages->empty()) pages->emplace_back();  // an empty file still prints a page
  return true;
}

std::string DrawTextPage(HDC dc, const PageArea& area, const std::vector<std::u16string>& lines) {
  const int em = Points(area, kTextPoints);
  HFONT font = MakeFont(em, true);
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  std::string error;
  for (size_t i = 0; i < lines.size() && error.empty(); ++i)
    if (!Text(dc, area.left, area.top + int(i) * (em * 6 / 5), lines[i]))
      error = "the driver did not draw the text";
  SelectObject(dc, old);
  DeleteObject(font);
  return error;
}

Image SamplePicture(int width, int height) {
  // A landscape: sky fading to the horizon, a sun, hills and a lake with
  // ripples, all from smooth functions so it halftones like a photograph.
  Image img;
  img.width = width;
  img.height = height;
  img.rgb.resize(size_t(width) * height * 3);
  const double sunX = 0.7 * width, sunY = 0.3 * height, sunR = 0.08 * width;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double u = double(x) / width, v = double(y) / height;
      double r, g, b;
      const double hill = 0.55 + 0.06 * std::sin(u * 9.0) + 0.04 * std::sin(u * 23.0 + 1.0);
      if (v < hill) {
        r = 80 + 150 * v, g = 140 + 90 * v, b = 235 - 40 * v;
        const double d = std::hypot(x - sunX, y - sunY);
        if (d < sunR) {
          r = 255, g = 220, b = 90;
        } else if (d < 3 * sunR) {
          const double k = 1.0 - (d - sunR) / (2 * sunR);
          r += (255 - r) * k * 0.6, g += (230 - g) * k * 0.5, b -= b * k * 0.3;
        }
      } else if (v < 0.75) {
        const double t = (v - hill) / (0.75 - hill + 1e-9);
        r = 40 + 50 * t + 20 * std::sin(u * 60.0), g = 110 + 60 * t, b = 40 + 20 * t;
      } else {
        const double t = (v - 0.75) / 0.25;
        const double ripple = 12 * std::sin(u * 80.0 + t * 40.0);
        r = 30 + 40 * t + ripple, g = 90 + 50 * t + ripple, b = 150 + 60 * t + ripple;
      }
      uint8_t* p = img.rgb.data() + (size_t(y) * width + x) * 3;
      p[0] = uint8_t(std::clamp(r, 0.0, 255.0));
      p[1] = uint8_t(std::clamp(g, 0.0, 255.0));
      p[2] = uint8_t(std::clamp(b, 0.0, 255.0));
    }
  }
  return img;
}

std::vector<PageDraw> SamplePages() {
  std::vector<PageDraw> pages;
  pages.push_back([](HDC dc, const PageArea& a) -> std::string {
    const int unit = a.width / 12;
    SetBkMode(dc, TRANSPARENT);
    HFONT title = MakeFont(Points(a, 24), false, true);
    HGDIOBJ oldFont = SelectObject(dc, title);
    Text(dc, unit / 2, unit / 4, u"Test page");
    SelectObject(dc, oldFont);
    DeleteObject(title);
    // Colour patches: the inks, their pairs, and grays.
    const COLORREF patches[] = {RGB(0, 255, 255),  RGB(255, 0, 255), RGB(255, 255, 0),
                                RGB(0, 0, 0),      RGB(255, 0, 0),   RGB(0, 255, 0),
                                RGB(0, 0, 255),    RGB(64, 64, 64),  RGB(128, 128, 128),
                                RGB(192, 192, 192)};
    int y = unit;
    for (int i = 0; i < 10; ++i)
      Fill(dc, unit / 2 + i * unit + i * unit / 10, y, unit / 2 + i * unit + i * unit / 10 + unit,
           y + unit, patches[i]);
    // Gradients: white to each ink, and a gray ramp, in 64 steps.
    y += unit * 3 / 2;
    const COLORREF ends[] = {RGB(0, 255, 255), RGB(255, 0, 255), RGB(255, 255, 0), RGB(0, 0, 0)};
    const int steps = 64, gw = a.width - unit;
    for (int row = 0; row < 4; ++row) {
      for (int s = 0; s < steps; ++s) {
        const int c = 255 - s * 255 / (steps - 1);
        auto mix = [&](int end) { return BYTE(255 - (255 - end) * (255 - c) / 255); };
        COLORREF e = ends[row];
        COLORREF col = RGB(mix(e & 0xFF), mix((e >> 8) & 0xFF), mix((e >> 16) & 0xFF));
        Fill(dc, unit / 2 + s * gw / steps, y, unit / 2 + (s + 1) * gw / steps, y + unit / 2, col);
      }
      y += unit * 2 / 3;
    }
    // Lines in the pen styles and widths.
    y += unit / 2;
    const int styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT};
    for (int i = 0; i < 5; ++i) {
      HPEN pen = CreatePen(styles[i], 1, RGB(0, 0, 0));
      HGDIOBJ old = SelectObject(dc, pen);
      MoveToEx(dc, unit / 2, y + i * unit / 4, nullptr);
      LineTo(dc, a.width / 2 - unit / 2, y + i * unit / 4);
      SelectObject(dc, old);
      DeleteObject(pen);
    }
    for (int i = 0; i < 5; ++i) {
      HPEN pen = CreatePen(PS_SOLID, 1 + i * a.dpi / 150, RGB(i * 50, 0, 255 - i * 50));
      HGDIOBJ old = SelectObject(dc, pen);
      MoveToEx(dc, a.width / 2, y + i * unit / 4, nullptr);
      LineTo(dc, a.width - unit / 2, y + i * unit / 4);
      SelectObject(dc, old);
      DeleteObject(pen);
    }
    // Shapes: a rectangle, a hatched triangle, a star and a polyline.
    y += unit * 3 / 2;
    HBRUSH red = CreateSolidBrush(RGB(230, 40, 40));
    HGDIOBJ oldBrush = SelectObject(dc, red);
    Rectangle(dc, unit / 2, y, unit / 2 + 2 * unit, y + 2 * unit);
    HBRUSH hatch = CreateHatchBrush(5, RGB(0, 120, 0));
    SelectObject(dc, hatch);
    POINTL tri[3] = {{3 * unit, y + 2 * unit}, {4 * unit, y}, {5 * unit, y + 2 * unit}};
    Polygon(dc, tri, 3);
    HBRUSH blue = CreateSolidBrush(RGB(30, 60, 200));
    SelectObject(dc, blue);
    POINTL star[10];
    const double cx = 7 * unit, cy = y + unit;
    for (int i = 0; i < 10; ++i) {
      const double r = (i % 2 ? 0.4 : 1.0) * unit, t = -1.5708 + i * 3.14159265 / 5;
      star[i] = {LONG(cx + r * std::cos(t)), LONG(cy + r * std::sin(t))};
    }
    Polygon(dc, star, 10);
    SelectObject(dc, oldBrush);
    DeleteObject(red);
    DeleteObject(hatch);
    DeleteObject(blue);
    POINTL zig[6];
    for (int i = 0; i < 6; ++i)
      zig[i] = {LONG(8.5 * unit + i * unit / 2), LONG(y + (i % 2) * 2 * unit)};
    Polyline(dc, zig, 6);
    return "";
  });
  pages.push_back([](HDC dc, const PageArea& a) -> std::string {
    const int unit = a.width / 12;
    // The picture at 150 dpi, stretched to the page width.
    const int pw = a.width * 150 / a.dpi, ph = pw * 2 / 3;
    Image pic = SamplePicture(pw, ph);
    BITMAPINFO bmi;
    std::vector<uint8_t> bits = ToDib(pic, &bmi);
    const int w = a.width - unit, h = w * 2 / 3;
    if (StretchDIBits(dc, unit / 2, unit / 2, w, h, 0, 0, pw, ph, bits.data(), &bmi, DIB_RGB_COLORS,
                      SRCCOPY) <= 0)
      return "the driver did not draw the picture";
    SetBkMode(dc, TRANSPARENT);
    int y = unit / 2 + h + unit / 2;
    for (int pt : {6, 8, 10, 12, 18, 24, 36}) {
      HFONT f = MakeFont(Points(a, pt), false);
      HGDIOBJ old = SelectObject(dc, f);
      SetTextColor(dc, pt >= 24 ? RGB(200, 0, 0) : RGB(0, 0, 0));
      Text(dc, unit / 2, y, wstr::FromUtf8(std::to_string(pt) + " pt: the quick brown fox"));
      SelectObject(dc, old);
      DeleteObject(f);
      y += Points(a, pt) * 3 / 2;
    }
    return "";
  });
  return pages;
}

}  // namespace vl::print
