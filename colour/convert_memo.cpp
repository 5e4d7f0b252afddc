#include "colour/convert_memo.h"

#include <new>

#include "colour/pixel_words.h"
#include "colour/transform.h"

// An empty slot holds a colour that does not map to it, so that no lookup
// finds it: 0 everywhere but in the slot of 0, which holds 1.
static_assert(ConvertMemo::SlotOf(0) == 0 && ConvertMemo::SlotOf(1) != 0);

ConvertMemo* ConvertMemo::Create(LONG width) {
  if (width <= 0 || width > kWidest) return nullptr;
  const SIZE_T bytes = sizeof(ConvertMemo) + SIZE_T(width) * 8;
  void* p = ColourAlloc(bytes);
  if (!p) return nullptr;
  auto* m = new (p) ConvertMemo();  // every slot holds 0
  m->slot_[0].colour = 1;
  m->width_ = width;
  BYTE* after = static_cast<BYTE*>(p) + sizeof(ConvertMemo);
  m->missAt_ = reinterpret_cast<LONG*>(after);
  m->missPx_ = after + SIZE_T(width) * 4;
  return m;
}

void ConvertMemo::Free(ConvertMemo* memo) {
  if (!memo) return;
  memo->~ConvertMemo();
  ColourFree(memo);
}

LONG ConvertMemo::Convert(ColorTransformObject* x, BYTE* px, LONG count, ULONG flags) {
  if (count > width_) count = width_;
  LONG misses = 0;
  // Without branches: whether a colour is held is what a photograph's
  // noise makes unpredictable. Every colour is noted as a miss, and only a
  // miss moves on to the next place.
  const Slot* const slots = slot_;
  LONG* const missAt = missAt_;
  BYTE* const missPx = missPx_;
  for (LONG i = 0; i < count; ++i) {
    const DWORD v = Load32(px + 4 * SIZE_T(i));
    const Slot s = slots[SlotOf(v)];
    const bool held = s.colour == v;
    missAt[misses] = i;
    Store32(missPx + 4 * SIZE_T(misses), v);
    misses += LONG(!held);
    const DWORD keep = DWORD(held) - 1;  // all ones for a miss
    Store32(px + 4 * SIZE_T(i), (s.converted & ~keep) | (v & keep));
  }
  lookups_ += ULONGLONG(count);
  hits_ += ULONGLONG(count - misses);
  if (misses == 0) return count;
  // The row still holds the colours not found; each slot is filled after
  // its colour is converted, in row order. What a failed conversion leaves
  // is passed on, as without the memo, but not kept.
  const bool kept = ConvertRgbToCmyk(x, missPx, ULONG(misses), flags);
  for (LONG j = 0; j < misses; ++j) {
    const LONG i = missAt[j];
    const DWORD colour = Load32(px + 4 * SIZE_T(i));
    const DWORD out = Load32(missPx + 4 * SIZE_T(j));
    if (kept) slot_[SlotOf(colour)] = {colour, out};
    Store32(px + 4 * SIZE_T(i), out);
  }
  return count - misses;
}

void ConvertMemo::ConvertRow(ColorTransformObject* x, BYTE* px, LONG count, ULONG flags) {
  if (rest_ > 0) {
    --rest_;
    last_ = false;
    ConvertRgbToCmyk(x, px, ULONG(count), flags);
    return;
  }
  const LONG held = Convert(x, px, count, flags);
  if (last_ && 2 * LONGLONG(held) >= count) {
    wait_ = kRest;
  } else if (last_) {
    rest_ = wait_;
    wait_ = wait_ < kRestMost ? 2 * wait_ : wait_;
  }
  last_ = true;
}
