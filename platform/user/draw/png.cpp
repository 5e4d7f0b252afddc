// A minimal PNG writer for window snapshots: 8-bit RGB, rows filtered with
// filter 0, the image data in stored (uncompressed) deflate blocks, so no
// compression library is needed. Snapshots are small.
#include "platform/user/draw/png.h"

#include <array>
#include <cstdio>
#include <vector>

#include "platform/eng/pixels.h"

namespace draw {
namespace {

const std::array<uint32_t, 256>& crcTable() {
  static const std::array<uint32_t, 256> t = [] {
    std::array<uint32_t, 256> a{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      a[n] = c;
    }
    return a;
  }();
  return t;
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  put32(out, uint32_t(data.size()));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = start; i < out.size(); ++i) c = crcTable()[(c ^ out[i]) & 0xFF] ^ (c >> 8);
  put32(out, c ^ 0xFFFFFFFFu);
}

// A zlib stream of stored blocks.
std::vector<uint8_t> zlibStored(const std::vector<uint8_t>& raw) {
  std::vector<uint8_t> z{0x78, 0x01};
  size_t pos = 0;
  do {
    size_t n = std::min<size_t>(65535, raw.size() - pos);
    bool last = pos + n == raw.size();
    z.push_back(last ? 1 : 0);
    z.push_back(uint8_t(n));
    z.push_back(uint8_t(n >> 8));
    z.push_back(uint8_t(~n));
    z.push_back(uint8_t(~n >> 8));
    z.insert(z.end(), raw.begin() + long(pos), raw.begin() + long(pos + n));
    pos += n;
  } while (pos < raw.size());
  uint32_t a = 1, b = 0;
  for (uint8_t v : raw) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  put32(z, b << 16 | a);
  return z;
}

}  // namespace

bool WriteSurfacePng(const SURFOBJ* surface, const RECTL* rect, const std::string& path,
                     std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (!surface || surface->iBitmapFormat != BMF_32BPP) return fail("not a 32-bit surface");
  RECTL r = rect ? *rect : RECTL{0, 0, surface->sizlBitmap.cx, surface->sizlBitmap.cy};
  if (r.left < 0 || r.top < 0 || r.right > surface->sizlBitmap.cx ||
      r.bottom > surface->sizlBitmap.cy || r.right <= r.left || r.bottom <= r.top)
    return fail("rectangle outside the surface");
  const LONG w = r.right - r.left, h = r.bottom - r.top;
  std::vector<uint8_t> raw;
  raw.reserve(size_t(h) * (size_t(w) * 3 + 1));
  for (LONG y = r.top; y < r.bottom; ++y) {
    raw.push_back(0);
    for (LONG x = r.left; x < r.right; ++x) {
      ULONG p = eng::GetPixel(surface, x, y);  // 0x00RRGGBB
      raw.push_back(uint8_t(p >> 16));
      raw.push_back(uint8_t(p >> 8));
      raw.push_back(uint8_t(p));
    }
  }
  std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  put32(ihdr, uint32_t(w));
  put32(ihdr, uint32_t(h));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  chunk(png, "IHDR", ihdr);
  chunk(png, "IDAT", zlibStored(raw));
  chunk(png, "IEND", {});
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return fail("cannot open " + path);
  bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  ok = std::fclose(f) == 0 && ok;
  return ok ? true : fail("cannot write " + path);
}

}  // namespace draw
