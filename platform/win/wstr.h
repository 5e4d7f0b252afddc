// UTF-16 string helpers for platform text (WCHAR is char16_t).
#pragma once

#include <string>
#include <string_view>

#include "platform/win/types.h"

namespace wstr {

// Characters before the terminating 0; 0 for a NULL string.
size_t Len(const WCHAR* s);
// Copies at most count - 1 characters and always terminates (count 0: nothing).
// Returns the characters copied.
size_t Copy(WCHAR* dst, size_t count, std::u16string_view src);
// Compare without regard to case: <0, 0, >0 like wcsicmp. Letters of the
// ASCII and Latin-1 ranges fold; other characters compare by code unit.
int CompareI(std::u16string_view a, std::u16string_view b);
bool EqualI(std::u16string_view a, std::u16string_view b);
WCHAR UpperChar(WCHAR c);
std::u16string Upper(std::u16string_view s);

// UTF-8 <-> UTF-16. Malformed input becomes U+FFFD; no exception.
std::u16string FromUtf8(std::string_view s);
std::string ToUtf8(std::u16string_view s);
// A NULL pointer yields an empty string.
inline std::u16string_view View(const WCHAR* s) {
  return s ? std::u16string_view(s) : std::u16string_view();
}
// The text of a fixed-size field: up to its first 0, or the whole field.
template <size_t N>
std::u16string_view Field(const WCHAR (&s)[N]) {
  size_t n = 0;
  while (n < N && s[n]) ++n;
  return std::u16string_view(s, n);
}
inline std::string ToUtf8(const WCHAR* s) {
  return ToUtf8(View(s));
}

// Windows-1252, the ANSI code page of the driver set: unmappable characters become '?'.
std::string ToAnsi(std::u16string_view s);
std::u16string FromAnsi(std::string_view s);

}  // namespace wstr
