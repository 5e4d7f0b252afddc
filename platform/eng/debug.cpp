#include <cstdio>
#include <mutex>
#include <string>

#include "platform/eng/eng.h"

namespace {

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
  sink() += text;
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
