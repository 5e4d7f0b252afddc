/*
 * Answers locale queries from one fixed table: which locale the user has, and its names, country,
 * measurement and ANSI code page. The user's locale comes from the process override, then the
 * VL_LCID variable, then the desktop's message language, with 1033 as the last resort. It is
 * worked out afresh on each call, so a new override takes effect at once. Country and measurement
 * may instead come from the desktop's paper locale, but only when neither the override nor VL_LCID
 * decides. A thread's own locale is kept apart and is seen only by the thread locale calls.
 */
#include "platform/locale/locale.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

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
  const char* posix;  // language_territory as the C library names it; NULL: never chosen by it
};

// Row order matters: lcidOf falls back to the first row of a language that has a posix name. A
// bare "en" therefore gives 1033, "pt" gives 2070 and "es" gives 3082, as 1034 has no posix name.
constexpr LocaleInfo kLocales[] = {
    {1033, u"ENU", u"English", u"United States", 1, 1, 1252, "en_US"},
    {2057, u"ENG", u"English", u"United Kingdom", 44, 0, 1252, "en_GB"},
    {3081, u"ENA", u"English", u"Australia", 61, 0, 1252, "en_AU"},
    {4105, u"ENC", u"English", u"Canada", 2, 0, 1252, "en_CA"},
    {1041, u"JPN", u"Japanese", u"Japan", 81, 0, 932, "ja_JP"},
    {1030, u"DAN", u"Danish", u"Denmark", 45, 0, 1252, "da_DK"},
    {1043, u"NLD", u"Dutch", u"Netherlands", 31, 0, 1252, "nl_NL"},
    {1035, u"FIN", u"Finnish", u"Finland", 358, 0, 1252, "fi_FI"},
    {1036, u"FRA", u"French", u"France", 33, 0, 1252, "fr_FR"},
    {1031, u"DEU", u"German", u"Germany", 49, 0, 1252, "de_DE"},
    {1032, u"ELL", u"Greek", u"Greece", 30, 0, 1253, "el_GR"},
    {1037, u"HEB", u"Hebrew", u"Israel", 972, 0, 1255, "he_IL"},
    {1040, u"ITA", u"Italian", u"Italy", 39, 0, 1252, "it_IT"},
    {1044, u"NOR", u"Norwegian", u"Norway", 47, 0, 1252, "nb_NO"},
    {2070, u"PTG", u"Portuguese", u"Portugal", 351, 0, 1252, "pt_PT"},
    {1046, u"PTB", u"Portuguese", u"Brazil", 55, 0, 1252, "pt_BR"},
    {1034, u"ESP", u"Spanish", u"Spain", 34, 0, 1252, nullptr},
    {3082, u"ESN", u"Spanish", u"Spain", 34, 0, 1252, "es_ES"},
    {1053, u"SVE", u"Swedish", u"Sweden", 46, 0, 1252, "sv_SE"},
    {1055, u"TRK", u"Turkish", u"Turkey", 90, 0, 1254, "tr_TR"},
    {1026, u"BGR", u"Bulgarian", u"Bulgaria", 359, 0, 1251, "bg_BG"},
    {1029, u"CSY", u"Czech", u"Czech Republic", 420, 0, 1250, "cs_CZ"},
    {1038, u"HUN", u"Hungarian", u"Hungary", 36, 0, 1250, "hu_HU"},
    {1045, u"PLK", u"Polish", u"Poland", 48, 0, 1250, "pl_PL"},
    {1049, u"RUS", u"Russian", u"Russia", 7, 0, 1251, "ru_RU"},
    {1058, u"UKR", u"Ukrainian", u"Ukraine", 380, 0, 1251, "uk_UA"},
    {2052, u"CHS", u"Chinese", u"People's Republic of China", 86, 0, 936, "zh_CN"},
    {1028, u"CHT", u"Chinese", u"Taiwan", 886, 0, 950, "zh_TW"},
    {1042, u"KOR", u"Korean", u"Korea", 82, 0, 949, "ko_KR"},
};

const LocaleInfo* find(LCID lcid) {
  // Only the language part is compared and the sort bits are dropped, so 0x10407 finds the row for
  // 1031.
  WORD lang = LANGIDFROMLCID(lcid);
  for (const auto& l : kLocales)
    if (l.lang == lang) return &l;
  return nullptr;
}

// Countries outside the table that a desktop's paper locale may name.
struct Region {
  const char* territory;
  int countryCode;
  const char16_t* country;
  int measure;
};
// Searched only after kLocales, so a territory that has a row there takes its values from that
// row.
constexpr Region kRegions[] = {
    {"MX", 52, u"Mexico", 0},      {"PE", 51, u"Peru", 0},        {"AR", 54, u"Argentina", 0},
    {"CL", 56, u"Chile", 0},       {"CO", 57, u"Colombia", 0},    {"VE", 58, u"Venezuela", 0},
    {"BZ", 501, u"Belize", 0},     {"GT", 502, u"Guatemala", 0},  {"SV", 503, u"El Salvador", 0},
    {"HN", 504, u"Honduras", 0},   {"NI", 505, u"Nicaragua", 0},  {"CR", 506, u"Costa Rica", 0},
    {"PA", 507, u"Panama", 0},     {"BO", 591, u"Bolivia", 0},    {"EC", 593, u"Ecuador", 0},
    {"PY", 595, u"Paraguay", 0},   {"UY", 598, u"Uruguay", 0},    {"PR", 1, u"Puerto Rico", 1},
    {"PH", 63, u"Philippines", 0}, {"AT", 43, u"Austria", 0},     {"CH", 41, u"Switzerland", 0},
    {"BE", 32, u"Belgium", 0},     {"LU", 352, u"Luxembourg", 0}, {"IE", 353, u"Ireland", 0},
    {"NZ", 64, u"New Zealand", 0}, {"IN", 91, u"India", 0},       {"ZA", 27, u"South Africa", 0},
    {"HK", 852, u"Hong Kong", 0},  {"SG", 65, u"Singapore", 0},
};

// 0 means that no override is set.
std::atomic<LCID> g_override{0};
// 0 means that the thread has no locale of its own and follows the user default.
thread_local LCID t_locale = 0;

// A locale ID as VL_LCID gives it, decimal or 0x hex; false when it is not one.
bool parse(const char* s, LCID* out) {
  // strtoull would skip leading spaces and take a sign, so the text must begin with a digit.
  if (!s || *s < '0' || *s > '9') return false;
  char* end = nullptr;
  errno = 0;
  // Base 0 lets the prefix decide: 1031 and 0x0407 give the same ID.
  unsigned long long v = std::strtoull(s, &end, 0);
  // errno catches a number too big for 64 bits, the last test one too big for an LCID, and *end a
  // tail such as the "x" of "1031x".
  if (errno || !end || *end != 0 || v > 0xFFFFFFFF) return false;
  *out = LCID(v);
  return true;
}

const char* setting(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

// VL_LCID when it names a locale of the table, else 0.
LCID fromSetting() {
  LCID v = 0;
  return parse(setting("VL_LCID"), &v) && find(v) ? v : 0;
}

// The desktop's locale name for a category as the C library chooses it:
// LC_ALL, then the category's own variable, then LANG; empty ones are unset.
std::string_view desktopName(const char* category) {
  // The view returned points into the environment's own storage; splitName copies the parts that
  // are kept.
  for (const char* name : {"LC_ALL", category, "LANG"})
    if (const char* v = setting(name)) return v;
  return {};
}

// language[_territory][.codeset][@modifier]; C, POSIX and anything else
// give no language.
struct PosixName {
  std::string language, territory;
};
bool splitName(std::string_view name, PosixName* out) {
  // Codeset and modifier are cut off first, so "de_DE.UTF-8@euro" is read as "de_DE".
  name = name.substr(0, name.find_first_of(".@"));
  const size_t bar = name.find('_');
  std::string_view lang = name.substr(0, bar);
  std::string_view terr = bar == std::string_view::npos ? std::string_view() : name.substr(bar + 1);
  auto all = [](std::string_view s, char lo, char hi) {
    for (char c : s)
      if (c < lo || c > hi) return false;
    return true;
  };
  // The length test alone turns away "C" and "POSIX".
  if (lang.size() < 2 || lang.size() > 3 || !all(lang, 'a', 'z')) return false;
  // "de" passes with an empty territory, but "de_" does not: an underscore must be followed by two
  // capitals.
  if (bar != std::string_view::npos && (terr.size() != 2 || !all(terr, 'A', 'Z'))) return false;
  // The table names Norwegian only as nb_NO, so the other two codes are mapped to it before the
  // lookup.
  out->language = (lang == "nn" || lang == "no") ? "nb" : std::string(lang);
  out->territory = std::string(terr);
  return true;
}

// The table's locale for a language and territory: the exact one, else the
// language's first; 0 when the table lacks the language.
LCID lcidOf(const PosixName& n) {
  // Without a territory this is "de_", which equals no row, so the search by language below
  // decides.
  const std::string exact = n.language + "_" + n.territory;
  for (const auto& l : kLocales)
    if (l.posix && exact == l.posix) return l.lang;
  // The underscore is part of the comparison, so "fil" does not match "fi_FI". "fr_BE" has no
  // exact row and gets 1036 from "fr_FR".
  for (const auto& l : kLocales)
    if (l.posix && std::string_view(l.posix).substr(0, n.language.size() + 1) == n.language + "_")
      return l.lang;
  return 0;
}

// The country the desktop's paper locale names, when it names one the
// system knows; it stands in for the user's own country and measurement.
std::optional<Region> desktopRegion() {
  // A locale chosen by override or VL_LCID keeps its own country, whatever the desktop says.
  if (g_override.load() || fromSetting()) return std::nullopt;
  PosixName n;
  if (!splitName(desktopName("LC_PAPER"), &n) || n.territory.empty()) return std::nullopt;
  // substr(3) relies on each posix name having a two-letter language, so that "de_DE" leaves "DE".
  for (const auto& l : kLocales)
    if (l.posix && std::string_view(l.posix).substr(3) == n.territory)
      return Region{l.posix + 3, l.countryCode, l.country, l.measure};
  for (const auto& r : kRegions)
    if (n.territory == r.territory) return r;
  return std::nullopt;
}

}  // namespace

LCID GetUserDefaultLCID() {
  // The override is returned without being looked up, so it may be an ID the table lacks; callers
  // that search with it handle that case.
  if (LCID o = g_override.load()) return o;
  if (LCID v = fromSetting()) return v;
  PosixName n;
  // Only the language has to be in the table: "de_AT" gives 1031, and Austria can still come in
  // through desktopRegion.
  LCID desktop = splitName(desktopName("LC_MESSAGES"), &n) ? lcidOf(n) : 0;
  return desktop ? desktop : 1033;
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
  // The placeholder is replaced by the locale of this moment, so a later change of the user
  // default does not move a thread that has set its own.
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
  // Both modifier flags are read before they are masked off below, since the switch compares the
  // bare type.
  bool number = type & LOCALE_RETURN_NUMBER;
  // The user's own locale takes its country and measurement from the
  // desktop's paper locale, as a user's regional settings override them.
  std::optional<Region> region;
  // Language IDs are compared, so the user's locale counts as such even when passed by its number
  // or with another sort.
  if (!(type & LOCALE_NOUSEROVERRIDE) && LANGIDFROMLCID(locale) == GetUserDefaultLangID())
    region = desktopRegion();
  type &= ~(LOCALE_NOUSEROVERRIDE | LOCALE_RETURN_NUMBER);
  std::u16string text;
  DWORD value = 0;
  switch (type) {
    case LOCALE_ILANGUAGE: {
      static const char16_t* hex = u"0123456789abcdef";
      // Four digits, highest first: 1031 is 0x407 and gives "0407".
      for (int shift = 12; shift >= 0; shift -= 4) text += hex[(l->lang >> shift) & 0xF];
      value = l->lang;
      break;
    }
    case LOCALE_SLANGUAGE:
    case LOCALE_SENGLANGUAGE:
      // The country in brackets tells variants of a language apart, so it comes from the table and
      // not from the paper locale.
      text = std::u16string(l->english) + u" (" + l->country + u")";
      break;
    case LOCALE_SABBREVLANGNAME:
      text = l->abbrev;
      break;
    case LOCALE_ICOUNTRY: {
      const int code = region ? region->countryCode : l->countryCode;
      text = wstr::FromUtf8(std::to_string(code));
      value = DWORD(code);
      break;
    }
    case LOCALE_SENGCOUNTRY:
      text = region ? region->country : l->country;
      break;
    case LOCALE_IMEASURE: {
      const int measure = region ? region->measure : l->measure;
      text = measure ? u"1" : u"0";
      value = DWORD(measure);
      break;
    }
    case LOCALE_IDEFAULTANSICODEPAGE:
      text = wstr::FromUtf8(std::to_string(l->ansiCodePage));
      value = l->ansiCodePage;
      break;
    default:
      SetLastError(ERROR_INVALID_FLAGS);
      return 0;
  }
  if (number) {
    // These types have text only, and asking for a number fails even when just the size is wanted.
    if (type == LOCALE_SLANGUAGE || type == LOCALE_SENGLANGUAGE || type == LOCALE_SABBREVLANGNAME ||
        type == LOCALE_SENGCOUNTRY) {
      SetLastError(ERROR_INVALID_FLAGS);
      return 0;
    }
    // Sizes count WCHARs, and the 32-bit value takes two, low word first: 1252 is stored as 1252,
    // 0.
    if (cchData == 0) return 2;
    if (!data || cchData < 2) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    data[0] = WCHAR(value & 0xFFFF);
    data[1] = WCHAR(value >> 16);
    return 2;
  }
  // The size includes the terminator, so the code page text "1252" needs 5.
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
  // Storing 0 removes the override. The ID is not tested here; Known tells whether the table has
  // it.
  g_override.store(lcid);
}
bool Known(LCID lcid) {
  return find(lcid) != nullptr;
}
UINT AnsiCodePage(LCID lcid) {
  const LocaleInfo* l = find(lcid);
  // An ID outside the table gets the Western code page, so GetACP has an answer even for an
  // unknown override.
  return l ? l->ansiCodePage : 1252;
}

std::string UserDefaultSettingError() {
  const char* v = setting("VL_LCID");
  LCID lcid = 0;
  if (!v) return {};
  // fromSetting passes over an unusable VL_LCID silently; the same two tests here, in the same
  // order, tell which of them it failed.
  if (!parse(v, &lcid))
    return "VL_LCID=" + std::string(v) + " is not a locale ID (a number such as 1031 or 0x0407)";
  if (!find(lcid)) return "VL_LCID=" + std::string(v) + " names no locale this system knows";
  return {};
}

std::string LanguageTag(LCID lcid) {
  // An unknown ID gives "en-us", and 1034, the one row with a null posix name, gives "es-es".
  const LocaleInfo* l = find(lcid);
  // Only the traditional sort of Spain's Spanish has no name of its own.
  std::string tag = !l ? "en_US" : l->posix ? l->posix : "es_ES";
  // Letters are lowered by ASCII arithmetic, so the result does not depend on the C library's
  // current locale.
  for (char& c : tag) c = c == '_' ? '-' : char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return tag;
}

}  // namespace locale
