#include <cstdio>
#include <mutex>
#include <string>

#include "platform/eng/eng.h"

namespace {

// Like a debugger's scroll-back, the sink keeps only the newest text, so a
// host that prints thousands of pages with tracing on does not grow without end.
constexpr size_t kSinkLimit = size_t(1) << 20;

std::mutex g_lock;
std::string& sink() {
  static auto* s = new std::string;
  return *s;
}

}  // namespace

extern "C" void EngDebugPrint(PCHAR prefix, PCHAR format, va_list ap) {
  std::string text = prefix ? prefix : "";
  if (format) {
    va_list copy;
    va_copy(copy, ap);
    char small[512];
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n >= int(sizeof small)) {
      std::string big(size_t(n) + 1, '\0');
      va_copy(copy, ap);
      std::vsnprintf(big.data(), big.size(), format, copy);
      va_end(copy);
      big.resize(size_t(n));
      text += big;
    } else if (n > 0) {
      text += small;
    }
  }
  std::lock_guard g(g_lock);
  std::string& s = sink();
  s += text;
  if (s.size() > kSinkLimit) {
    // The older half goes, from a line start on.
    const size_t from = s.size() - kSinkLimit / 2;
    const size_t line = s.find('\n', from);
    s.erase(0, line == std::string::npos ? from : line + 1);
  }
}

namespace eng {

std::string DebugSink() {
  std::lock_guard g(g_lock);
  return sink();
}

void ClearDebugSink() {
  std::lock_guard g(g_lock);
  sink().clear();
}

}  // namespace eng
