// A caller's DEVMODE from fuzz bytes: a block of exactly the bytes given,
// whose header never claims more than the block holds (the one promise a
// caller's record makes: dmSize + dmDriverExtra bytes are there).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include "platform/win/devmode.h"

namespace fuzz {

struct CallerDevmode {
  std::unique_ptr<unsigned char[]> bytes;
  size_t size = 0;
  DEVMODEW* dm() { return reinterpret_cast<DEVMODEW*>(bytes.get()); }
};

// Empty (no record) when the bytes cannot hold the header.
inline CallerDevmode MakeCallerDevmode(const std::string& in) {
  CallerDevmode r;
  constexpr size_t kHeader = offsetof(DEVMODEW, dmDriverExtra) + 2;
  if (in.size() < kHeader) return r;
  r.size = in.size();
  r.bytes = std::make_unique<unsigned char[]>(r.size);
  std::memcpy(r.bytes.get(), in.data(), r.size);
  DEVMODEW* dm = r.dm();
  WORD size, extra;
  std::memcpy(&size, &dm->dmSize, 2);
  std::memcpy(&extra, &dm->dmDriverExtra, 2);
  size = WORD(std::clamp<size_t>(size, kHeader, r.size));
  extra = WORD(std::min<size_t>(extra, r.size - size));
  std::memcpy(&dm->dmSize, &size, 2);
  std::memcpy(&dm->dmDriverExtra, &extra, 2);
  return r;
}

}  // namespace fuzz
