#include "platform/eng/reference_path.h"

#include <atomic>

namespace eng {
namespace {

static_assert(ULONG(FastPath::Count) <= 32);

// Bit p: fast path p takes its reference.
std::atomic<ULONG> gReference{0};

// 0 for a value outside the enumeration.
ULONG Bit(FastPath path) {
  return ULONG(path) < ULONG(FastPath::Count) ? 1u << ULONG(path) : 0;
}

}  // namespace

bool UseReferencePath(FastPath path) {
  return (gReference.load(std::memory_order_relaxed) & Bit(path)) != 0;
}

void SetReferencePath(FastPath path, bool on) {
  if (on)
    gReference.fetch_or(Bit(path), std::memory_order_relaxed);
  else
    gReference.fetch_and(~Bit(path), std::memory_order_relaxed);
}

}  // namespace eng
