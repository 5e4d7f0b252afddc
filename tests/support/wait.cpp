/*
 * Polls a condition on the caller's own thread, sleeping between checks.
 */
#include "tests/support/wait.h"

#include <thread>

namespace testsupport {

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit,
               std::chrono::milliseconds step) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    // Asked once more, as the change may have come since the loop's check.
    if (std::chrono::steady_clock::now() > end) return done();
    std::this_thread::sleep_for(step);
  }
  return true;
}

}  // namespace testsupport
