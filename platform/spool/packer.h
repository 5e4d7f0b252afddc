// Laying the spooler's records and their strings into callers' buffers.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "platform/win/types.h"
#include "platform/win/wstr.h"

namespace spool {

// Lays a record and its strings into a caller's buffer: a first pass with no
// buffer measures, the second writes. Empty strings become NULL.
class Packer {
 public:
  Packer(LPBYTE base, size_t fixed) : base_(base), pos_(fixed) {}
  LPWSTR str(const std::u16string& s) {
    if (s.empty()) return nullptr;
    pos_ = (pos_ + 1) & ~size_t(1);
    auto* p = base_ ? reinterpret_cast<LPWSTR>(base_ + pos_) : nullptr;
    if (p) {
      std::memcpy(p, s.data(), s.size() * 2);
      p[s.size()] = 0;
    }
    pos_ += (s.size() + 1) * 2;
    return p;
  }
  LPSTR astr(const std::u16string& s) {
    if (s.empty()) return nullptr;
    std::string a = wstr::ToAnsi(s);
    auto* p = base_ ? reinterpret_cast<LPSTR>(base_ + pos_) : nullptr;
    if (p) std::memcpy(p, a.c_str(), a.size() + 1);
    pos_ += a.size() + 1;
    return p;
  }
  LPWSTR multi(const std::vector<std::u16string>& list) {
    if (list.empty()) return nullptr;
    pos_ = (pos_ + 1) & ~size_t(1);
    auto* p = base_ ? reinterpret_cast<LPWSTR>(base_ + pos_) : nullptr;
    size_t at = 0;
    for (const auto& s : list) {
      if (p) std::memcpy(p + at, s.data(), s.size() * 2), p[at + s.size()] = 0;
      at += s.size() + 1;
    }
    if (p) p[at] = 0;
    pos_ += (at + 1) * 2;
    return p;
  }
  void* bytes(const std::vector<BYTE>& b) {
    if (b.empty()) return nullptr;
    pos_ = (pos_ + 7) & ~size_t(7);
    void* p = base_ ? base_ + pos_ : nullptr;
    if (p) std::memcpy(p, b.data(), b.size());
    pos_ += b.size();
    return p;
  }
  size_t size() const { return pos_; }
  void reserve(size_t n) { pos_ = (pos_ + 7) & ~size_t(7), pos_ += n; }

 private:
  LPBYTE base_;
  size_t pos_;
};

// TRUE when need bytes fit the caller's buffer; *cbNeeded gets need either
// way, and a short or missing buffer ERROR_INSUFFICIENT_BUFFER.
inline BOOL Sized(size_t need, DWORD cbBuf, LPDWORD cbNeeded, LPBYTE buffer) {
  if (cbNeeded) *cbNeeded = DWORD(need);
  if (!buffer || cbBuf < need) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  return TRUE;
}

}  // namespace spool
