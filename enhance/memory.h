// Every block of this module comes zero-filled from the engine under the
// module's own pool tag.
#pragma once

#include <cstdint>

#include "platform/eng/memory.h"

namespace enh {

inline constexpr ULONG kEnhancePoolTag = PoolTag("Denh");

// NULL when the size does not fit the engine's 32-bit count or memory is out.
inline void* enh_alloc(std::uint64_t bytes) {
  if (bytes > 0xFFFFFFFFu) return nullptr;
  return EngAllocMem(FL_ZERO_MEMORY, ULONG(bytes), kEnhancePoolTag);
}

inline void enh_free(void* p) {
  if (p) EngFreeMem(p);
}

}  // namespace enh
