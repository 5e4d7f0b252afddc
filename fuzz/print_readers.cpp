// The print command's readers of the files a person prints: PNG or JPEG
// pictures into RGB rows, text files into pages of lines. One target per
// reader (VL_READER_PNG, VL_READER_JPEG, VL_READER_TEXT).
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/machine.h"
#include "platform/gdi/screen.h"
#include "tools/print/images.h"
#include "tools/print/pages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::Root() + "/input";
  fuzz::Write(path, data, size);
  std::string error;
  const vl::print::FileKind kind = vl::print::DetectKind(path, &error);
  (void)kind;
#if defined(VL_READER_PNG) || defined(VL_READER_JPEG)
  vl::print::Image image;
#ifdef VL_READER_PNG
  error = vl::print::ReadPng(path, &image);
#else
  error = vl::print::ReadJpeg(path, &image);
#endif
  // A picture read is whole: three bytes per pixel of every row.
  if (error.empty() &&
      (image.width <= 0 || image.height <= 0 ||
       image.rgb.size() != size_t(image.width) * size_t(image.height) * 3))
    std::abort();
#else
  const std::string text(reinterpret_cast<const char*>(data), size);
  // A memory DC measures in the same fonts as the printer's.
  static HDC dc = CreateCompatibleDC(nullptr);
  for (vl::print::PageArea area : {vl::print::PageArea{4960, 7016, 600},
                                   vl::print::PageArea{60, 40, 72},
                                   vl::print::PageArea{1, 1, 1}}) {
    std::vector<std::vector<std::u16string>> pages;
    vl::print::PaginateText(dc, text, area, &pages);
  }
#endif
  return 0;
}
