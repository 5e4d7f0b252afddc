#include "platform/win/wait.h"

#include <chrono>
#include <thread>

DWORD WaitForSingleObject(HANDLE h, DWORD milliseconds) {
  auto* w = win::Find<win::Waitable>(h);
  if (!w) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    if (w->Signalled()) return WAIT_OBJECT_0;
    const auto waited = std::chrono::steady_clock::now() - start;
    if (milliseconds != INFINITE && waited >= std::chrono::milliseconds(milliseconds))
      return WAIT_TIMEOUT;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}
