// Global and local memory blocks behind handles, as the interface code of
// the driver set allocates them: a handle names a block, a lock gives its
// address and counts, an unlock counts down. Fixed blocks are their own
// handle. Blocks come from the C heap; a stale handle is refused.
#pragma once

#include "platform/win/types.h"

using HLOCAL = void*;

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GMEM_DDESHARE = 0x2000;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
inline constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;
inline constexpr UINT LMEM_FIXED = 0x0000;
inline constexpr UINT LMEM_MOVEABLE = 0x0002;
inline constexpr UINT LMEM_ZEROINIT = 0x0040;
inline constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;

// NULL with ERROR_NOT_ENOUGH_MEMORY when the block cannot be had.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// The block's address; NULL with ERROR_INVALID_HANDLE for a stale handle.
LPVOID GlobalLock(HGLOBAL mem);
// TRUE while the block stays locked; FALSE with ERROR_SUCCESS once unlocked.
BOOL GlobalUnlock(HGLOBAL mem);
// NULL on success, the handle when it is not a live block.
HGLOBAL GlobalFree(HGLOBAL mem);
SIZE_T GlobalSize(HGLOBAL mem);
// The handle of a block's address (the address of a fixed block is its handle).
HGLOBAL GlobalHandle(LPCVOID address);

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes);
HLOCAL LocalFree(HLOCAL mem);

namespace win {
// Live global and local blocks (tests check that nothing is left behind).
size_t GlobalBlockCount();
// Makes the nth global allocation from now fail (1 the next); 0 switches it off.
void FailGlobalAllocAfter(int n);
}  // namespace win
