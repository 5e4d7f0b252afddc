// What goes on each page: pictures fitted to the printable area, text files
// cut into pages, and the built-in sample document.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "tools/print/images.h"

namespace vl::print {

// An area of the page in device pixels, from (left, top) of the printable
// area, and the resolution.
struct PageArea {
  int width = 0, height = 0, dpi = 600;
  int left = 0, top = 0;
};

// The printable area less the margins needed to keep every edge of the
// paper's text margin (tenths of a millimetre from the paper's edge) blank;
// the device's own unprintable edge counts toward it. physical: the paper's
// size and the printable area's offset on it, in device pixels.
struct PaperGeometry {
  int width = 0, height = 0, offsetX = 0, offsetY = 0;
};
PageArea InsetArea(const PageArea& printable, const PaperGeometry& paper, int marginTenthsMm);

// Pictures print at their own size from the resolution their file names, or
// 96 pixels an inch when it names none; one larger than the area is shrunk
// to fit it; with enlarge, every picture is scaled to the largest size that
// fits. Centred in the area either way.
std::string DrawImage(HDC dc, const PageArea& area, const Image& image, bool enlarge = false);
// The size DrawImage gives the picture, in device pixels.
void PictureSize(const PageArea& area, const Image& image, bool enlarge, int* width, int* height);

// Draws one page; returns an empty string, else what failed.
using PageDraw = std::function<std::string(HDC, const PageArea&)>;

// A text file's lines (its bytes read as DecodeText reads them), tabs
// expanded and long lines wrapped between words, or where the next character
// would not fit when a word is longer than a line, cut into pages of the
// lines that fit the area in a 10-point monospaced font. DrawTextPage draws
// them from the area's top left corner. The widths are
// measured in that font on dc; false when it cannot measure.
bool PaginateText(HDC dc, const std::string& text, const PageArea& area,
                  std::vector<std::vector<std::u16string>>* pages);
std::string DrawTextPage(HDC dc, const PageArea& area, const std::vector<std::u16string>& lines);

// The two pages of the sample document: a test page with colour patches,
// gradients, lines and shapes; a photograph-like picture with text in
// several sizes.
std::vector<PageDraw> SamplePages();
// The sample's picture, made by the program.
Image SamplePicture(int width, int height);

}  // namespace vl::print
