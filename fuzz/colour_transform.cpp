// A serialised colour transform as an application's escape hands it over:
// made into a handle, then used on a few pixels and freed.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "colour/exports.h"
#include "fuzz/machine.h"
#include "platform/eng/memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A block of exactly the image's size.
  auto image = std::make_unique<uint8_t[]>(size);
  if (size) std::memcpy(image.get(), data, size);
  const SIZE_T before = eng::MemBlocksLive();
  HCOLORXFORM h = CopyColorTransformMToHSized(size ? image.get() : nullptr, ULONG(size));
  if (h) {
    BYTE rgb[4 * 8 * 2];
    for (size_t i = 0; i < sizeof rgb; ++i) rgb[i] = BYTE(i * 37 + (size ? data[i % size] : 0));
    BYTE out[4 * 8 * 2];
    TranslateRGBBitmapBits(h, rgb, 1, 8, 2, 32, out);
    TranslateRGBBitmapBits(h, rgb, 2, 8, 2, 32, out);
    COLOR in[3]{}, res[3]{};
    for (int i = 0; i < 3; ++i) {
      in[i].rgb.red = WORD(rgb[i] << 8);
      in[i].rgb.green = WORD(rgb[i + 3] << 8);
      in[i].rgb.blue = WORD(rgb[i + 6] << 8);
    }
    TranslateColors(h, in, 3, COLOR_RGB, res, COLOR_CMYK);
    FreeColorTransform(h);
  }
  if (eng::MemBlocksLive() != before) std::abort();  // a refused or freed image leaves nothing
  return 0;
}
