// Waiting for another thread or process to make a change: the condition is
// asked again every step until it holds or the limit has passed.
#pragma once

#include <chrono>
#include <functional>

namespace testsupport {

// True as soon as done() is; false when it is still false after limit.
bool WaitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(15),
               std::chrono::milliseconds step = std::chrono::milliseconds(10));

}  // namespace testsupport
