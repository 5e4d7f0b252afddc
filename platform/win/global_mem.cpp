#include "platform/win/global_mem.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace {

struct Block {
  void* data;
  SIZE_T size;
  bool fixed;
  int locks;
};

struct State {
  std::mutex lock;
  std::map<void*, Block> blocks;  // by handle
  std::map<const void*, void*> byAddress;
  int failIn = 0;
};

State& state() {
  static State* s = new State;
  return *s;
}

// Movable blocks get a handle of their own: a one-byte token the heap will
// not hand out again while the block lives.
void* allocate(UINT flags, SIZE_T bytes, bool countsForFailure) {
  State& s = state();
  std::lock_guard g(s.lock);
  if (countsForFailure && s.failIn > 0 && --s.failIn == 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  void* data =
      (flags & GMEM_ZEROINIT) ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
  if (!data) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  bool fixed = !(flags & GMEM_MOVEABLE);
  void* handle = fixed ? data : std::malloc(1);
  if (!handle) {
    std::free(data);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  s.blocks[handle] = {data, bytes, fixed, 0};
  s.byAddress[data] = handle;
  return handle;
}

void* release(void* mem) {
  State& s = state();
  std::lock_guard g(s.lock);
  auto it = s.blocks.find(mem);
  if (it == s.blocks.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return mem;
  }
  s.byAddress.erase(it->second.data);
  std::free(it->second.data);
  if (!it->second.fixed) std::free(it->first);
  s.blocks.erase(it);
  return nullptr;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  return allocate(flags, bytes, true);
}

LPVOID GlobalLock(HGLOBAL mem) {
  State& s = state();
  std::lock_guard g(s.lock);
  auto it = s.blocks.find(mem);
  if (it == s.blocks.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (!it->second.fixed) ++it->second.locks;
  return it->second.data;
}

BOOL GlobalUnlock(HGLOBAL mem) {
  State& s = state();
  std::lock_guard g(s.lock);
  auto it = s.blocks.find(mem);
  if (it == s.blocks.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (it->second.locks > 0) --it->second.locks;
  if (it->second.locks > 0) return TRUE;
  SetLastError(ERROR_SUCCESS);
  return FALSE;
}

HGLOBAL GlobalFree(HGLOBAL mem) {
  return release(mem);
}

SIZE_T GlobalSize(HGLOBAL mem) {
  State& s = state();
  std::lock_guard g(s.lock);
  auto it = s.blocks.find(mem);
  return it == s.blocks.end() ? 0 : it->second.size;
}

HGLOBAL GlobalHandle(LPCVOID address) {
  State& s = state();
  std::lock_guard g(s.lock);
  auto it = s.byAddress.find(address);
  return it == s.byAddress.end() ? nullptr : it->second;
}

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) {
  return allocate(flags, bytes, false);
}

HLOCAL LocalFree(HLOCAL mem) {
  return release(mem);
}

namespace win {

size_t GlobalBlockCount() {
  State& s = state();
  std::lock_guard g(s.lock);
  return s.blocks.size();
}

void FailGlobalAllocAfter(int n) {
  State& s = state();
  std::lock_guard g(s.lock);
  s.failIn = n;
}

}  // namespace win
