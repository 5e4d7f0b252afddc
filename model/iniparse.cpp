/*
 * Parses the elements of a model INI line in place: numbers, quoted strings, yes/no words and
 * capability tokens that become bit masks. Most parsers take a cursor, stop at the separator, a
 * semicolon or the end, and leave the cursor there without stepping over the separator, which is
 * up to the caller. The text must be writable, because semicolons and quotes are overwritten with
 * terminators.
 */
#include "model/iniparse.h"

namespace {

// Only ASCII letters are changed.
WCHAR Upper(WCHAR c) {
  return (c >= u'a' && c <= u'z') ? WCHAR(c - 32) : c;
}

// Stops an element: the separator, ';' (made a terminator) or the end.
bool AtStop(WCHAR* p, WCHAR sep) {
  // The terminator stays in the buffer, so later calls on the same line also end before the
  // comment.
  if (*p == u';') *p = 0;
  return *p == 0 || *p == sep;
}

int HexDigit(WCHAR c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  c = Upper(c);
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Reads the number of an element; *negative tells whether a '-' occurred.
DWORD ReadNumber(WCHAR** cursor, WCHAR sep, bool* negative) {
  WCHAR* p = *cursor;
  DWORD v = 0;
  bool hex = false;
  *negative = false;
  for (; !AtStop(p, sep); ++p) {
    // The prefix switches to base 16 for the rest of the element: "0x1F" gives 31. Characters that
    // are not digits are skipped, so "1a2" gives 12, and too large a number wraps at 32 bits.
    if (!hex && p[0] == u'0' && (p[1] == u'x' || p[1] == u'X')) {
      hex = true;
      ++p;
      continue;
    }
    if (*p == u'-') *negative = true;
    if (hex) {
      int d = HexDigit(*p);
      if (d >= 0) v = v * 16 + DWORD(d);
    } else if (*p >= u'0' && *p <= u'9') {
      v = v * 10 + DWORD(*p - u'0');
    }
  }
  *cursor = p;
  return v;
}

// One place of a fixed token: the letter that sets the bit, '_' for absent.
struct Place {
  WCHAR letter;
  DWORD bit;
};

// Matches the fixed letters of a token at *p; advances over what matched.
// Never steps onto the stop character.
bool MatchFixed(WCHAR** p, const char16_t* fixed, WCHAR sep) {
  for (; *fixed; ++fixed) {
    if (AtStop(*p, sep) || Upper(**p) != *fixed) return false;
    ++*p;
  }
  return true;
}

// Reads n places; returns false when one holds anything other than its
// letter or '_' (or the element ends early).
bool ReadPlaces(WCHAR** p, const Place* places, int n, WCHAR sep, DWORD* bits) {
  // A wrong letter does not end the reading, so the later places still set their bits and the
  // cursor passes the whole token.
  bool ok = true;
  for (int i = 0; i < n; ++i) {
    if (AtStop(*p, sep)) return false;
    WCHAR c = Upper(**p);
    if (c == places[i].letter) {
      *bits |= places[i].bit;
    } else if (c != u'_') {
      ok = false;
    }
    ++*p;
  }
  return ok;
}

// The order of the entries is the order of the places: "TRAY.1____A__D_" sets VLCAP_TRAY1,
// VLCAP_AUTO and VLCAP_DUPLEX.
constexpr Place kTrayPlaces[] = {{u'1', VLCAP_TRAY1}, {u'2', VLCAP_TRAY2},   {u'3', VLCAP_TRAY3},
                                 {u'4', VLCAP_TRAY4}, {u'5', VLCAP_TRAY5},   {u'A', VLCAP_AUTO},
                                 {u'M', VLCAP_FRONT}, {u'P', VLCAP_SOURCEP}, {u'D', VLCAP_DUPLEX},
                                 {u'F', VLCAP_FIT}};
constexpr Place kStkPlaces[] = {{u'U', VLCAP_BIN1}, {u'D', VLCAP_BIN0}};
constexpr Place kFinPlaces[] = {{u'U', VLCAP_BIN17}, {u'D', VLCAP_BIN18}};
constexpr Place kEjsPlaces1[] = {{u'2', VLCAP_EJS_2}, {u'3', VLCAP_EJS_3}};
constexpr Place kEjsPlaces2[] = {
    {u'2', VLCAP_EJS_L2}, {u'3', VLCAP_EJS_L3}, {u'P', VLCAP_EJS_P}, {u'S', VLCAP_EJS_S}};
constexpr Place kPunchPlaces[] = {{u'2', 0x1}, {u'3', 0x2}, {u'4', 0x4}};
constexpr Place kOptTrayPlaces[] = {
    {u'1', 0x100}, {u'2', 0x200}, {u'3', 0x400}, {u'4', 0x800}, {u'5', 0x1000}};

}  // namespace

DWORD GetIniNumber(WCHAR** cursor, WCHAR sep) {
  bool negative;
  return ReadNumber(cursor, sep, &negative);
}

int GetIniSignedNumber(WCHAR** cursor, WCHAR sep) {
  bool negative;
  DWORD v = ReadNumber(cursor, sep, &negative);
  // Negated as an unsigned value, which is defined for every v.
  return int(negative ? 0u - v : v);
}

WCHAR* GetIniString(WCHAR** cursor, WCHAR sep) {
  // The result points into the caller's buffer. An unquoted element is not terminated at the
  // separator; the cursor shows where it ends. Separators count inside quotes too.
  WCHAR* p = *cursor;
  WCHAR* start = p;
  WCHAR* end = nullptr;  // the closing quote, once terminated
  bool quoted = false;
  for (; !AtStop(p, sep); ++p) {
    if (*p != u'"') continue;
    if (!quoted) {
      quoted = true;
      start = p + 1;
    } else if (!end) {
      *p = 0;
      end = p;
    }
  }
  if (!end) end = p;
  *cursor = p;

  // Decode "\xH" / "\xHH": the decoded characters are written from the start.
  WCHAR* out = start;
  bool escaped = false;
  for (WCHAR* q = start; q < end; ++q) {
    // Once an escape is found, the result consists of the decoded characters: "\x41\x42" gives
    // "AB". Writing in place works because each escape takes at least three characters and yields
    // one.
    if (q[0] != u'\\' || q + 1 >= end || (q[1] != u'x' && q[1] != u'X') || q + 2 >= end ||
        HexDigit(q[2]) < 0) {
      continue;
    }
    int code = HexDigit(q[2]);
    q += 2;
    if (q + 1 < end && HexDigit(q[1]) >= 0) {
      code = code * 16 + HexDigit(q[1]);
      ++q;
    }
    *out++ = WCHAR(code);
    escaped = true;
  }
  if (escaped) *out = 0;
  return start;
}

int GetYesNo(WCHAR** cursor) {
  // Returns 1 for yes, 0 for no and 2 for neither. The first Y or N decides, even if it does not
  // begin the full word. The tests stop at the first mismatch, so they do not read past the
  // terminator.
  WCHAR* p = *cursor;
  int result = 2;
  for (;; ++p) {
    if (*p == u';') *p = 0;
    if (*p == 0) break;
    WCHAR c = Upper(*p);
    if (c == u'Y') {
      if (Upper(p[1]) == u'E' && Upper(p[2]) == u'S') {
        result = 1;
        p += 3;
      } else {
        ++p;
      }
      break;
    }
    if (c == u'N') {
      if (Upper(p[1]) == u'O') {
        result = 0;
        p += 2;
      } else {
        ++p;
      }
      break;
    }
  }
  *cursor = p;
  return result;
}

// The digit count tells a missing number from a real 0: "12a" gives 2 digits and the value 12,
// while null gives 0 digits.
int GetDecimalNumber(const WCHAR* text, int* value) {
  int digits = 0;
  unsigned v = 0;
  if (text) {
    for (; text[digits] >= u'0' && text[digits] <= u'9'; ++digits)
      v = v * 10 + unsigned(text[digits] - u'0');
  }
  *value = int(v);
  return digits;
}

DWORD GetTrayCapability(WCHAR** cursor, WCHAR sep) {
  WCHAR* p = *cursor;
  DWORD mask = 0;
  while (!AtStop(p, sep)) {
    WCHAR c = Upper(*p);
    DWORD bits = 0;
    switch (c) {
      case u'T':
        // The first letter has already matched, so the cursor moves even for a bad token and the
        // loop cannot stall. The error bit is added to what was read.
        if (!MatchFixed(&p, u"TRAY.", sep) || !ReadPlaces(&p, kTrayPlaces, 10, sep, &bits))
          bits |= VLCAP_TRAY_ERROR;
        mask |= bits;
        break;
      case u'S':
        if (!MatchFixed(&p, u"STK.", sep) || !ReadPlaces(&p, kStkPlaces, 2, sep, &bits))
          bits |= VLCAP_STK_ERROR;
        mask |= bits;
        break;
      case u'F':
        if (!MatchFixed(&p, u"FIN.", sep) || !ReadPlaces(&p, kFinPlaces, 2, sep, &bits))
          bits |= VLCAP_FIN_ERROR;
        mask |= bits;
        break;
      case u'E': {
        bool ok = MatchFixed(&p, u"EJS", sep) && ReadPlaces(&p, kEjsPlaces1, 2, sep, &bits) &&
                  MatchFixed(&p, u"L", sep);
        ok = ok && ReadPlaces(&p, kEjsPlaces2, 4, sep, &bits);
        // Unlike the other tokens, a bad one here replaces everything collected so far; later
        // tokens still add to it.
        mask = ok ? mask | bits : VLCAP_EJS_ERROR;
        break;
      }
      case u'"':
        *p++ = 0;
        break;
      default:
        ++p;
        break;
    }
  }
  *cursor = p;
  return mask;
}

WORD GetOptionCapability(WCHAR** cursor) {
  WCHAR* p = *cursor;
  WORD mask = 0;
  // No separator: only ';' or the end stop this parser.
  const WCHAR none = 0;
  while (!AtStop(p, none)) {
    WCHAR c = Upper(*p);
    DWORD bits = 0;
    if (c == u'P') {
      // A bad punch token replaces the mask, whereas a bad tray token only adds its error bit.
      if (MatchFixed(&p, u"PUNCH.", none) && ReadPlaces(&p, kPunchPlaces, 3, none, &bits))
        mask = WORD(mask | bits);
      else
        mask = VLOPTCAP_PUNCH_ERROR;
    } else if (c == u'T') {
      if (!MatchFixed(&p, u"TRAY.", none) || !ReadPlaces(&p, kOptTrayPlaces, 5, none, &bits))
        bits |= VLOPTCAP_TRAY_ERROR;
      mask = WORD(mask | bits);
    } else {
      ++p;
    }
  }
  *cursor = p;
  return mask;
}
