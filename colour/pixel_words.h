// A four-byte pixel as one word, read and written at any alignment.
#pragma once

#include <cstring>

#include "platform/win/types.h"

inline DWORD Load32(const BYTE* p) {
  DWORD v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void Store32(BYTE* p, DWORD v) {
  std::memcpy(p, &v, 4);
}
