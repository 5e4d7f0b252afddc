// Locales: the user default, a per-thread locale that starts as the user
// default, and the locale facts the driver set asks for. The user default is
// locale::SetUserDefault's (for tests), else the environment variable VL_LCID's
// (decimal or 0x hex), else the desktop's as the C library reads it (LC_ALL,
// then LC_MESSAGES, then LANG; a language whose territory the table lacks
// takes the language's first locale), else 1033 (C, POSIX, or a language
// outside the table). Without VL_LCID or SetUserDefault, the user default's
// country and measurement follow the desktop's paper locale (LC_ALL, then
// LC_PAPER, then LANG) when it names a country the system knows, as a user's
// regional settings override them (LOCALE_NOUSEROVERRIDE asks past that).
// Locales outside the built-in table are unknown: GetLocaleInfoW fails on them.
// The ANSI code page (GetACP, codepage.h) is the user default locale's.
#pragma once

#include <string>

#include "platform/locale/codepage.h"
#include "platform/win/types.h"

inline constexpr LCID LOCALE_USER_DEFAULT = 0x400;
inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x800;
inline constexpr LCTYPE LOCALE_ILANGUAGE = 0x1;
inline constexpr LCTYPE LOCALE_SLANGUAGE = 0x2;
inline constexpr LCTYPE LOCALE_SABBREVLANGNAME = 0x3;
inline constexpr LCTYPE LOCALE_ICOUNTRY = 0x5;
inline constexpr LCTYPE LOCALE_SENGCOUNTRY = 0x1002;
inline constexpr LCTYPE LOCALE_IMEASURE = 0xD;
inline constexpr LCTYPE LOCALE_SENGLANGUAGE = 0x1001;
inline constexpr LCTYPE LOCALE_IDEFAULTANSICODEPAGE = 0x1004;
inline constexpr LCTYPE LOCALE_NOUSEROVERRIDE = 0x80000000;
inline constexpr LCTYPE LOCALE_RETURN_NUMBER = 0x20000000;

constexpr WORD PRIMARYLANGID(WORD lang) {
  return WORD(lang & 0x3FF);
}
constexpr WORD SUBLANGID(WORD lang) {
  return WORD(lang >> 10);
}
constexpr WORD MAKELANGID(WORD primary, WORD sub) {
  return WORD(sub << 10 | primary);
}
constexpr WORD LANGIDFROMLCID(LCID lcid) {
  return WORD(lcid & 0xFFFF);
}
constexpr LCID MAKELCID(WORD lang, WORD sort) {
  return LCID(sort) << 16 | lang;
}

LCID GetUserDefaultLCID();
LANGID GetUserDefaultLangID();
LCID GetSystemDefaultLCID();
LANGID GetSystemDefaultLangID();
LCID GetThreadLocale();
// Fails (FALSE, ERROR_INVALID_PARAMETER) for a locale outside the table.
BOOL SetThreadLocale(LCID locale);
// Characters written with the terminator; cchData 0 asks for that size. A
// short buffer fails with ERROR_INSUFFICIENT_BUFFER, an unknown locale or
// type with ERROR_INVALID_PARAMETER / ERROR_INVALID_FLAGS.
int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int cchData);

namespace locale {

// Overrides the user default; 0 goes back to VL_LCID or the desktop.
void SetUserDefault(LCID lcid);
// TRUE when the locale is in the table.
bool Known(LCID lcid);
// The ANSI code page of a locale (1252 for one outside the table).
UINT AnsiCodePage(LCID lcid);
// What is wrong with VL_LCID when it is set but is no number or names a
// locale outside the table (the user default then ignores it); empty when
// it is unset or good. Commands refuse to run with it.
std::string UserDefaultSettingError();
// The locale's language and territory as a lower-case tag ("ja-jp"); US
// English's for one outside the table.
std::string LanguageTag(LCID lcid);

}  // namespace locale
