#include "outside/printproc/booklet_order.h"

#include <algorithm>

namespace printproc {

std::vector<int> BookletOrder(int pages, const BookletLayout& layout) {
  std::vector<int> order;
  const int per = std::max(1, layout.pagesPerHalf);
  const int halves = (std::max(0, pages) + per - 1) / per;
  const int chunk = layout.sheetsPerSignature > 0 ? 4 * layout.sheetsPerSignature : 0;
  // The document pages of half h (from 0), or blanks past the end.
  auto half = [&](int h, int limit) {
    for (int i = 0; i < per; ++i) {
      const int page = h * per + i;
      order.push_back(h < limit && page < pages ? page : -1);
    }
  };
  for (int start = 0; start < halves;) {
    const int count = chunk ? std::min(chunk, halves - start) : halves;
    const int padded = (count + 3) / 4 * 4;
    const int end = start + count;
    for (int s = 0; s < padded / 4; ++s) {
      // Halves from 0 within the signature: the outer pair of each side
      // folds around the inner pages.
      const int outer = padded - 1 - 2 * s, first = 2 * s;
      const int sides[2][2] = {{outer, first}, {first + 1, outer - 1}};
      for (const auto& side : sides) {
        const int left = layout.rightToLeft ? side[1] : side[0];
        const int right = layout.rightToLeft ? side[0] : side[1];
        half(left < count ? start + left : end, end);
        half(right < count ? start + right : end, end);
      }
    }
    start = end;
  }
  return order;
}

}  // namespace printproc
