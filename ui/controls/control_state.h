// The state block of a custom control: a zero-filled movable global block
// whose handle sits in the window's extra bytes at offset 0, locked while a
// message is handled.
#pragma once

#include "platform/user/wm/window.h"
#include "platform/win/global_mem.h"

namespace controls {

// Window extra bytes of every custom control: the state block's handle.
inline constexpr int kStateExtraBytes = int(sizeof(HGLOBAL));

// Allocates the block and stores its handle; false when it cannot be had.
inline bool AttachState(HWND hwnd, size_t bytes) {
  HGLOBAL mem = GlobalAlloc(GHND, bytes);
  if (!mem) return false;
  SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(mem));
  return true;
}

inline HGLOBAL StateHandle(HWND hwnd) {
  return reinterpret_cast<HGLOBAL>(GetWindowLongPtrW(hwnd, 0));
}

// Frees the block and clears the slot.
inline void DetachState(HWND hwnd) {
  HGLOBAL mem = StateHandle(hwnd);
  if (mem) GlobalFree(mem);
  SetWindowLongPtrW(hwnd, 0, 0);
}

// The block locked for the lifetime of this object; get() is NULL when the
// window has none.
template <typename T>
class LockedState {
 public:
  explicit LockedState(HWND hwnd) : mem_(StateHandle(hwnd)) {
    if (mem_) p_ = static_cast<T*>(GlobalLock(mem_));
  }
  ~LockedState() {
    if (p_) GlobalUnlock(mem_);
  }
  LockedState(const LockedState&) = delete;
  LockedState& operator=(const LockedState&) = delete;
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  HGLOBAL mem_;
  T* p_ = nullptr;
};

}  // namespace controls
