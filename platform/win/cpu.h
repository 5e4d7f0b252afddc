// What the processor offers beyond the SSE2 of every x86-64, asked once.
#pragma once

// SSSE3's byte shuffle, which the fast paths that move 24-bit pixels use.
inline bool HaveByteShuffle() {
#if defined(__x86_64__)
  static const bool have = __builtin_cpu_supports("ssse3");
  return have;
#else
  return false;
#endif
}
