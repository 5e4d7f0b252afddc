#include "platform/locale/locale.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

std::u16string info(LCID lcid, LCTYPE type) {
  WCHAR buf[32] = {};
  int n = GetLocaleInfoW(lcid, type, buf, 32);
  return n ? std::u16string(buf, size_t(n - 1)) : u"<fail>";
}

TEST(Locale, FactsOfKnownLocalesAndFailureForOthers) {
  struct Case {
    LCID lcid;
    std::u16string abbrev, country, measure;
  } cases[] = {{1033, u"ENU", u"1", u"1"},
               {1041, u"JPN", u"81", u"0"},
               {2057, u"ENG", u"44", u"0"},
               {1031, u"DEU", u"49", u"0"},
               {MAKELCID(1036, 0), u"FRA", u"33", u"0"}};
  for (const auto& c : cases) {
    EXPECT_EQ(info(c.lcid, LOCALE_SABBREVLANGNAME), c.abbrev);
    EXPECT_EQ(info(c.lcid, LOCALE_ICOUNTRY), c.country);
    EXPECT_EQ(info(c.lcid, LOCALE_IMEASURE | LOCALE_NOUSEROVERRIDE), c.measure);
  }
  EXPECT_EQ(info(1041, LOCALE_ILANGUAGE), u"0411");
  // Not in the table: the caller's acceptance test depends on this failing.
  EXPECT_EQ(info(0x0C09 + 0x7000, LOCALE_SABBREVLANGNAME), u"<fail>");
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  EXPECT_EQ(GetLocaleInfoW(1033, LOCALE_SABBREVLANGNAME, nullptr, 0), 4);
  WCHAR small[3];
  EXPECT_EQ(GetLocaleInfoW(1033, LOCALE_SABBREVLANGNAME, small, 3), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(GetACP(), 1252u);
}

TEST(Locale, UserDefaultAndPerThreadLocale) {
  locale::SetUserDefault(1031);
  EXPECT_EQ(GetUserDefaultLCID(), 1031u);
  EXPECT_EQ(info(LOCALE_USER_DEFAULT, LOCALE_SABBREVLANGNAME), u"DEU");
  std::thread([] { EXPECT_EQ(GetThreadLocale(), 1031u); }).join();

  EXPECT_TRUE(SetThreadLocale(1041));
  EXPECT_EQ(GetThreadLocale(), 1041u);
  std::thread([] { EXPECT_EQ(GetThreadLocale(), 1031u); }).join();  // other threads unchanged
  EXPECT_FALSE(SetThreadLocale(0x7777));
  EXPECT_EQ(GetThreadLocale(), 1041u);
  EXPECT_TRUE(SetThreadLocale(LOCALE_USER_DEFAULT));
  EXPECT_EQ(GetThreadLocale(), 1031u);
  locale::SetUserDefault(0);
  SetThreadLocale(1033);
  EXPECT_EQ(GetUserDefaultLCID(), 1033u);  // VL_LCID is not set for the tests
}

}  // namespace
