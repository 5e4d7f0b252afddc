#include "platform/win/clock.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// The fixed moment SOURCE_DATE_EPOCH names; false when unset or not a plain
// count of seconds.
bool FixedTime(std::time_t* out) {
  const char* v = std::getenv("SOURCE_DATE_EPOCH");
  if (!v || !*v) return false;
  long long seconds = 0;
  const char* end = v + std::strlen(v);
  auto [at, ec] = std::from_chars(v, end, seconds);
  if (ec != std::errc() || at != end || seconds < 0 || seconds > 253402300799LL) return false;
  *out = std::time_t(seconds);
  return true;
}

}  // namespace

extern "C" void GetLocalTime(SYSTEMTIME* time) {
  std::tm tm{};
  std::time_t at = 0;
  if (FixedTime(&at)) {
    gmtime_r(&at, &tm);
  } else {
    at = std::time(nullptr);
    localtime_r(&at, &tm);
  }
  *time = {WORD(tm.tm_year + 1900), WORD(tm.tm_mon + 1), WORD(tm.tm_wday), WORD(tm.tm_mday),
           WORD(tm.tm_hour),        WORD(tm.tm_min),     WORD(tm.tm_sec),  0};
}
