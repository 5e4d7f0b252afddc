#include "platform/locale/locale.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "tests/support/desktop_locale.h"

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
  EXPECT_EQ(GetUserDefaultLCID(), 1033u);  // the tests' VL_LCID
}

// Without VL_LCID the user default follows the desktop's locale as the C
// library reads it: the language from LC_ALL, LC_MESSAGES, LANG; the
// country and measurement from LC_ALL, LC_PAPER, LANG. VL_LCID wins, and
// one that is no locale of the table is said to be wrong.
TEST(Locale, UserDefaultFollowsTheDesktopUnlessVlLcidNamesOne) {
  struct Case {
    const char* env;
    LCID lcid;
    const char16_t* country;
    const char16_t* measure;
    bool bad = false;
  } cases[] = {
      {"", 1033, u"1", u"1"},
      {"LANG=C", 1033, u"1", u"1"},
      {"LANG=POSIX", 1033, u"1", u"1"},
      {"LANG=C.UTF-8", 1033, u"1", u"1"},
      {"LANG=en_US.UTF-8", 1033, u"1", u"1"},
      {"LANG=de_DE.UTF-8", 1031, u"49", u"0"},
      {"LANG=de_DE@euro", 1031, u"49", u"0"},
      {"LANG=ja_JP.UTF-8", 1041, u"81", u"0"},
      {"LANG=en_GB.UTF-8", 2057, u"44", u"0"},
      {"LANG=pt_BR.UTF-8", 1046, u"55", u"0"},
      {"LANG=nn_NO.UTF-8", 1044, u"47", u"0"},
      // A territory the table lacks: the language's first locale, the
      // country when the system knows it.
      {"LANG=de_AT.UTF-8", 1031, u"43", u"0"},
      {"LANG=es_MX.UTF-8", 3082, u"52", u"0"},
      {"LANG=en_KE.UTF-8", 1033, u"1", u"1"},
      {"LANG=sw_KE.UTF-8", 1033, u"1", u"1"},
      {"LANG=german", 1033, u"1", u"1"},
      // The paper's locale and the language's apart.
      {"LANG=en_US.UTF-8 LC_PAPER=de_DE.UTF-8", 1033, u"49", u"0"},
      {"LANG=de_DE.UTF-8 LC_PAPER=en_US.UTF-8", 1031, u"1", u"1"},
      {"LANG=en_US.UTF-8 LC_MESSAGES=fr_FR.UTF-8", 1036, u"1", u"1"},
      {"LANG=de_DE.UTF-8 LC_PAPER=C", 1031, u"49", u"0"},
      {"LC_ALL=ja_JP.UTF-8 LANG=de_DE.UTF-8 LC_PAPER=en_US LC_MESSAGES=fr_FR", 1041, u"81", u"0"},
      {"LC_ALL= LANG=de_DE.UTF-8", 1031, u"49", u"0"},
      // VL_LCID wins over every variable.
      {"VL_LCID=0x0411 LANG=de_DE.UTF-8 LC_PAPER=en_US", 1041, u"81", u"0"},
      {"VL_LCID=1031 LC_ALL=en_US.UTF-8", 1031, u"49", u"0"},
      {"VL_LCID= LANG=de_DE.UTF-8", 1031, u"49", u"0"},
      {"VL_LCID=german LANG=de_DE.UTF-8", 1031, u"49", u"0", true},
      {"VL_LCID=0x0407x", 1033, u"1", u"1", true},
      {"VL_LCID=-1", 1033, u"1", u"1", true},
      {"VL_LCID=0x7777", 1033, u"1", u"1", true},
      {"VL_LCID=99999999999", 1033, u"1", u"1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env);
    testsupport::DesktopLocale desktop(c.env);
    EXPECT_EQ(GetUserDefaultLCID(), c.lcid);
    EXPECT_EQ(info(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY), c.country);
    EXPECT_EQ(info(LOCALE_USER_DEFAULT, LOCALE_IMEASURE), c.measure);
    EXPECT_EQ(locale::UserDefaultSettingError().empty(), !c.bad)
        << locale::UserDefaultSettingError();
  }
  // The locale's own facts stay its own.
  testsupport::DesktopLocale desktop("LANG=en_US.UTF-8 LC_PAPER=de_DE.UTF-8");
  EXPECT_EQ(info(LOCALE_USER_DEFAULT, LOCALE_IMEASURE | LOCALE_NOUSEROVERRIDE), u"1");
  EXPECT_EQ(info(2057, LOCALE_ICOUNTRY), u"44");
  EXPECT_EQ(info(LOCALE_USER_DEFAULT, LOCALE_SENGCOUNTRY), u"Germany");
}

}  // namespace
