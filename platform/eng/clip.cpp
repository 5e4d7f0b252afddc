#include "platform/eng/clip.h"

#include <algorithm>
#include <atomic>

#include "platform/eng/memory.h"

namespace eng {
namespace {

constexpr ULONG kClipMagic = 0x70696C43;  // "Clip"

struct Clip {
  CLIPOBJ co;  // first, so a CLIPOBJ* leads back to its clip
  ULONG magic;
  std::vector<RECTL> rects;  // the region of a DC_COMPLEX clip
  std::vector<RECTL> order;  // the enumeration in progress
  size_t next;
};

Clip* clipOf(CLIPOBJ* pco) {
  auto* c = reinterpret_cast<Clip*>(pco);
  return c && c->magic == kClipMagic ? c : nullptr;
}

// The rectangles of the clip as the driver sees it now: the region for a
// complex clip, else the bounds; each cut to the current bounds, which a
// driver may narrow.
std::vector<RECTL> current(const Clip* c) {
  std::vector<RECTL> out;
  if (c->co.iDComplexity == DC_COMPLEX) {
    for (const RECTL& r : c->rects) {
      RECTL x = Intersect(r, c->co.rclBounds);
      if (!RectEmpty(x)) out.push_back(x);
    }
  } else if (!RectEmpty(c->co.rclBounds)) {
    out.push_back(c->co.rclBounds);
  }
  return out;
}

}  // namespace

CLIPOBJ* CreateRegionClip(const RECTL* rects, size_t count, bool trivial) {
  auto* c = new Clip{};
  c->magic = kClipMagic;
  for (size_t i = 0; i < count; ++i) {
    RECTL r = Ordered(rects[i]);
    if (!RectEmpty(r)) c->rects.push_back(r);
  }
  RECTL b{0, 0, 0, 0};
  for (size_t i = 0; i < c->rects.size(); ++i) {
    const RECTL& r = c->rects[i];
    b = i == 0 ? r
               : RECTL{std::min(b.left, r.left), std::min(b.top, r.top), std::max(b.right, r.right),
                       std::max(b.bottom, r.bottom)};
  }
  c->co.rclBounds = b;
  c->co.iDComplexity = trivial ? DC_TRIVIAL : c->rects.size() > 1 ? DC_COMPLEX : DC_RECT;
  c->co.iFComplexity = c->co.iDComplexity == DC_COMPLEX ? FC_COMPLEX : FC_RECT;
  c->co.iMode = TC_RECTANGLES;
  static std::atomic<ULONG> uniq{0};
  c->co.iUniq = ++uniq;
  return &c->co;
}

std::vector<RECTL> ClipRectangles(const CLIPOBJ* pco, const RECTL& bounds) {
  std::vector<RECTL> out;
  RECTL b = Ordered(bounds);
  if (!pco || pco->iDComplexity == DC_TRIVIAL) {
    if (!RectEmpty(b)) out.push_back(b);
    return out;
  }
  auto* c = reinterpret_cast<const Clip*>(pco);
  if (c->magic != kClipMagic) {
    // A CLIPOBJ the driver built itself: only its bounds are known.
    RECTL x = Intersect(pco->rclBounds, b);
    if (!RectEmpty(x)) out.push_back(x);
    return out;
  }
  for (const RECTL& r : current(c)) {
    RECTL x = Intersect(r, b);
    if (!RectEmpty(x)) out.push_back(x);
  }
  return out;
}

}  // namespace eng

using eng::Clip;

extern "C" {

CLIPOBJ* EngCreateClip() {
  // Counted like any engine allocation, so the failure switch reaches it.
  void* probe = EngAllocMem(0, 1, PoolTag("Gclp"));
  if (!probe) return nullptr;
  EngFreeMem(probe);
  CLIPOBJ* pco = eng::CreateRegionClip(nullptr, 0, true);
  return pco;
}

void EngDeleteClip(CLIPOBJ* pco) {
  Clip* c = eng::clipOf(pco);
  if (!c) return;
  c->magic = 0;
  delete c;
}

ULONG CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL bAll, ULONG iType, ULONG iDirection, ULONG cLimit) {
  Clip* c = eng::clipOf(pco);
  if (!c || iType != CT_RECTANGLES) return 0xFFFFFFFF;
  c->order = eng::current(c);
  c->next = 0;
  // Rows first (top to bottom or bottom to top), then within a row by x.
  bool down = iDirection != CD_RIGHTUP && iDirection != CD_LEFTUP;
  bool right = iDirection != CD_LEFTDOWN && iDirection != CD_LEFTUP;
  std::stable_sort(c->order.begin(), c->order.end(), [&](const RECTL& a, const RECTL& b) {
    if (a.top != b.top) return down ? a.top < b.top : a.top > b.top;
    return right ? a.left < b.left : a.left > b.left;
  });
  ULONG n = ULONG(c->order.size());
  if (bAll && (cLimit == 0 || n <= cLimit)) return n;
  return 0xFFFFFFFF;
}

BOOL CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pul) {
  Clip* c = eng::clipOf(pco);
  auto* er = reinterpret_cast<ENUMRECTS*>(pul);
  if (!c || !er || cj < sizeof(ULONG)) return FALSE;
  size_t room = (cj - offsetof(ENUMRECTS, arcl)) / sizeof(RECTL);
  size_t n = std::min(room, c->order.size() - c->next);
  for (size_t i = 0; i < n; ++i) er->arcl[i] = c->order[c->next + i];
  er->c = ULONG(n);
  c->next += n;
  return c->next < c->order.size() ? TRUE : FALSE;
}

}  // extern "C"
