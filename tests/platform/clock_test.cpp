// The wall clock: the local time, or the fixed moment SOURCE_DATE_EPOCH
// names, which makes printed jobs come out the same on every run.
#include "platform/win/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// Sets an environment variable for the test's length, restoring it after.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) had_ = true, old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
    tzset();
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

TEST(Clock, AFixedTimeIsThatMomentInUtcWhateverTheTimeZone) {
  struct Case {
    const char* epoch;
    SYSTEMTIME want;  // year, month, weekday, day, hour, minute, second, ms
  } cases[] = {
      {"0", {1970, 1, 4, 1, 0, 0, 0, 0}},
      {"1767225600", {2026, 1, 4, 1, 0, 0, 0, 0}},      // a Thursday
      {"1709209845", {2024, 2, 4, 29, 12, 30, 45, 0}},  // a leap day
  };
  for (const char* zone : {"UTC0", "EST5EDT", "JST-9"}) {
    ScopedEnv tz("TZ", zone);
    tzset();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.epoch) + " in " + zone);
      ScopedEnv epoch("SOURCE_DATE_EPOCH", c.epoch);
      SYSTEMTIME t{};
      GetLocalTime(&t);
      EXPECT_EQ(t.wYear, c.want.wYear);
      EXPECT_EQ(t.wMonth, c.want.wMonth);
      EXPECT_EQ(t.wDayOfWeek, c.want.wDayOfWeek);
      EXPECT_EQ(t.wDay, c.want.wDay);
      EXPECT_EQ(t.wHour, c.want.wHour);
      EXPECT_EQ(t.wMinute, c.want.wMinute);
      EXPECT_EQ(t.wSecond, c.want.wSecond);
    }
  }
}

// Unset, empty or malformed, the clock gives the local time now.
TEST(Clock, WithoutAUsableFixedTimeItIsTheLocalTimeNow) {
  for (const char* value : {static_cast<const char*>(nullptr), "", "12abc", "-5", " 100", "1e9"}) {
    SCOPED_TRACE(value ? std::string("\"") + value + "\"" : std::string("unset"));
    ScopedEnv epoch("SOURCE_DATE_EPOCH", value);
    const std::time_t before = std::time(nullptr);
    SYSTEMTIME t{};
    GetLocalTime(&t);
    std::tm now{};
    localtime_r(&before, &now);
    // The year and the month can only have moved on in the moment between.
    EXPECT_GE(t.wYear, now.tm_year + 1900);
    EXPECT_LE(t.wYear, now.tm_year + 1901);
    if (t.wYear == now.tm_year + 1900) {
      EXPECT_GE(t.wMonth, now.tm_mon + 1);
    }
  }
}

}  // namespace
