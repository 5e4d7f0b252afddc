// Waiting on kernel objects that can be signalled. An object that can be
// waited on derives from Waitable; the wait asks it until it is signalled
// or the time is up (the stand-in's state may change in another process,
// so it is looked at again every few milliseconds).
#pragma once

#include "platform/win/handle.h"
#include "platform/win/types.h"

inline constexpr DWORD INFINITE = 0xFFFFFFFF;
inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_TIMEOUT = 258;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

namespace win {
struct Waitable : KernelObject {
  virtual bool Signalled() = 0;
};
}  // namespace win

// WAIT_FAILED with ERROR_INVALID_HANDLE for a handle that cannot be waited on.
DWORD WaitForSingleObject(HANDLE h, DWORD milliseconds);
