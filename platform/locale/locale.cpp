#include "platform/locale/locale.h"

#include <atomic>
#include <cstdlib>
#include <string>

#include "platform/win/wstr.h"

namespace {

struct LocaleInfo {
  WORD lang;
  const char16_t* abbrev;
  const char16_t* english;
  const char16_t* country;
  int countryCode;
  int measure;  // 0 metric, 1 U.S.
  UINT ansiCodePage;
};

constexpr LocaleInfo kLocales[] = {
    {1033, u"ENU", u"English", u"United States", 1, 1, 1252},
    {2057, u"ENG", u"English", u"United Kingdom", 44, 0, 1252},
    {3081, u"ENA", u"English", u"Australia", 61, 0, 1252},
    {4105, u"ENC", u"English", u"Canada", 2, 0, 1252},
    {1041, u"JPN", u"Japanese", u"Japan", 81, 0, 932},
    {1030, u"DAN", u"Danish", u"Denmark", 45, 0, 1252},
    {1043, u"NLD", u"Dutch", u"Netherlands", 31, 0, 1252},
    {1035, u"FIN", u"Finnish", u"Finland", 358, 0, 1252},
    {1036, u"FRA", u"French", u"France", 33, 0, 1252},
    {1031, u"DEU", u"German", u"Germany", 49, 0, 1252},
    {1032, u"ELL", u"Greek", u"Greece", 30, 0, 1253},
    {1037, u"HEB", u"Hebrew", u"Israel", 972, 0, 1255},
    {1040, u"ITA", u"Italian", u"Italy", 39, 0, 1252},
    {1044, u"NOR", u"Norwegian", u"Norway", 47, 0, 1252},
    {2070, u"PTG", u"Portuguese", u"Portugal", 351, 0, 1252},
    {1046, u"PTB", u"Portuguese", u"Brazil", 55, 0, 1252},
    {1034, u"ESP", u"Spanish", u"Spain", 34, 0, 1252},
    {3082, u"ESN", u"Spanish", u"Spain", 34, 0, 1252},
    {1053, u"SVE", u"Swedish", u"Sweden", 46, 0, 1252},
    {1055, u"TRK", u"Turkish", u"Turkey", 90, 0, 1254},
    {1026, u"BGR", u"Bulgarian", u"Bulgaria", 359, 0, 1251},
    {1029, u"CSY", u"Czech", u"Czech Republic", 420, 0, 1250},
    {1038, u"HUN", u"Hungarian", u"Hungary", 36, 0, 1250},
    {1045, u"PLK", u"Polish", u"Poland", 48, 0, 1250},
    {1049, u"RUS", u"Russian", u"Russia", 7, 0, 1251},
    {1058, u"UKR", u"Ukrainian", u"Ukraine", 380, 0, 1251},
    {2052, u"CHS", u"Chinese", u"People's Republic of China", 86, 0, 936},
    {1028, u"CHT", u"Chinese", u"Taiwan", 886, 0, 950},
    {1042, u"KOR", u"Korean", u"Korea", 82, 0, 949},
};

const LocaleInfo* find(LCID lcid) {
  WORD lang = LANGIDFROMLCID(lcid);
  for (const auto& l : kLocales)
    if (l.lang == lang) return &l;
  return nullptr;
}

std::atomic<LCID> g_override{0};
thread_local LCID t_locale = 0;

LCID parse(const char* s) {
  if (!s || !*s) return 0;
  char* end = nullptr;
  unsigned long v = std::strtoul(s, &end, 0);
  return (end && *end == 0 && v <= 0xFFFFFFFF) ? LCID(v) : 0;
}

}  // namespace

LCID GetUserDefaultLCID() {
  if (LCID o = g_override.load()) return o;
  LCID env = parse(std::getenv("VL_LCID"));
  return env && find(env) ? env : 1033;
}
LANGID GetUserDefaultLangID() {
  return LANGIDFROMLCID(GetUserDefaultLCID());
}
LCID GetSystemDefaultLCID() {
  return GetUserDefaultLCID();
}
LANGID GetSystemDefaultLangID() {
  return GetUserDefaultLangID();
}

LCID GetThreadLocale() {
  return t_locale ? t_locale : GetUserDefaultLCID();
}

BOOL SetThreadLocale(LCID locale) {
  if (locale == LOCALE_USER_DEFAULT || locale == LOCALE_SYSTEM_DEFAULT)
    locale = GetUserDefaultLCID();
  if (!find(locale)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  t_locale = locale;
  return TRUE;
}

int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int cchData) {
  if (locale == LOCALE_USER_DEFAULT || locale == LOCALE_SYSTEM_DEFAULT || locale == 0)
    locale = GetUserDefaultLCID();
  const LocaleInfo* l = find(locale);
  if (!l || cchData < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  bool number = type & LOCALE_RETURN_NUMBER;
  type &= ~(LOCALE_NOUSEROVERRIDE | LOCALE_RETURN_NUMBER);
  std::u16string text;
  DWORD value = 0;
  switch (type) {
    case LOCALE_ILANGUAGE: {
      static const char16_t* hex = u"0123456789abcdef";
      for (int shift = 12; shift >= 0; shift -= 4) text += hex[(l->lang >> shift) & 0xF];
      value = l->lang;
      break;
    }
    case LOCALE_SLANGUAGE:
    case LOCALE_SENGLANGUAGE:
      text = std::u16string(l->english) + u" (" + l->country + u")";
      break;
    case LOCALE_SABBREVLANGNAME:
      text = l->abbrev;
      break;
    case LOCALE_ICOUNTRY:
      text = wstr::FromUtf8(std::to_string(l->countryCode));
      value = DWORD(l->countryCode);
      break;
    case LOCALE_SENGCOUNTRY:
      text = l->country;
      break;
    case LOCALE_IMEASURE:
      text = l->measure ? u"1" : u"0";
      value = DWORD(l->measure);
      break;
    case LOCALE_IDEFAULTANSICODEPAGE:
      text = wstr::FromUtf8(std::to_string(l->ansiCodePage));
      value = l->ansiCodePage;
      break;
    default:
      SetLastError(ERROR_INVALID_FLAGS);
      return 0;
  }
  if (number) {
    if (type == LOCALE_SLANGUAGE || type == LOCALE_SENGLANGUAGE || type == LOCALE_SABBREVLANGNAME ||
        type == LOCALE_SENGCOUNTRY) {
      SetLastError(ERROR_INVALID_FLAGS);
      return 0;
    }
    if (cchData == 0) return 2;
    if (!data || cchData < 2) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    data[0] = WCHAR(value & 0xFFFF);
    data[1] = WCHAR(value >> 16);
    return 2;
  }
  int need = int(text.size()) + 1;
  if (cchData == 0) return need;
  if (!data || cchData < need) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  wstr::Copy(data, size_t(cchData), text);
  return need;
}

namespace locale {

void SetUserDefault(LCID lcid) {
  g_override.store(lcid);
}
bool Known(LCID lcid) {
  return find(lcid) != nullptr;
}
UINT AnsiCodePage(LCID lcid) {
  const LocaleInfo* l = find(lcid);
  return l ? l->ansiCodePage : 1252;
}

}  // namespace locale
