// The walk over a complex clip's rectangles, batch by batch as the engine
// hands them out. Each caller cuts the rectangles to what it draws.
#pragma once

#include "platform/eng/ddi.h"

inline constexpr ULONG CLIP_WALK_BATCH = 50;

// Hands every rectangle of pco to f, in the given CD_ direction, until f
// returns false. limit is passed to CLIPOBJ_cEnumStart. Returns false when f
// stopped the walk.
template <typename F>
bool WalkClipRects(CLIPOBJ* pco, ULONG direction, F&& f, ULONG limit = 0) {
  struct {
    ULONG c;
    RECTL arcl[CLIP_WALK_BATCH];
  } batch;
  CLIPOBJ_cEnumStart(pco, FALSE, CT_RECTANGLES, direction, limit);
  BOOL more;
  do {
    batch.c = 0;
    more = CLIPOBJ_bEnum(pco, sizeof batch, reinterpret_cast<ULONG*>(&batch));
    for (ULONG i = 0; i < batch.c && i < CLIP_WALK_BATCH; ++i)
      if (!f(batch.arcl[i])) return false;
  } while (more);
  return true;
}
