// Kernel objects behind HANDLE values: each area (files, later events and
// threads) derives its object from KernelObject so CloseHandle closes any of them.
#pragma once

#include "platform/win/types.h"

namespace win {

struct KernelObject {
  virtual ~KernelObject() = default;
};

// Takes ownership; the object's address is the handle.
HANDLE AddObject(KernelObject* object);
// The live object behind a handle, or nullptr for a stale or foreign handle.
KernelObject* FindObject(HANDLE h);
template <class T>
T* Find(HANDLE h) {
  return dynamic_cast<T*>(FindObject(h));
}

}  // namespace win

// Closes a handle of any kernel object; a stale handle fails with ERROR_INVALID_HANDLE.
BOOL CloseHandle(HANDLE h);
