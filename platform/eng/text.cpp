/*
 * Converts text between UTF-16 and the ANSI code page for drivers, with all lengths counted in
 * bytes and the result cut to the output buffer.
 */
#include <cstring>

#include "platform/eng/eng.h"
#include "platform/locale/codepage.h"

// No terminator is added. A null buffer or input yields a count of 0, and an odd last input byte
// is ignored.
extern "C" void EngUnicodeToMultiByteN(PCHAR out, ULONG maxBytes, PULONG bytesOut, PWSTR in,
                                       ULONG bytesIn) {
  ULONG n = 0;
  if (out && in) {
    std::string s = locale::ToCodePage(CP_ACP, std::u16string_view(in, bytesIn / sizeof(WCHAR)));
    n = ULONG(locale::WholeCharacters(CP_ACP, s, maxBytes));  // a cut splits no character
    std::memcpy(out, s.data(), n);
  }
  if (bytesOut) *bytesOut = n;
}

// The cut falls on whole 16-bit units: with maxBytes 7, at most 3 units or 6 bytes are written.
extern "C" void EngMultiByteToUnicodeN(PWSTR out, ULONG maxBytes, PULONG bytesOut, PCHAR in,
                                       ULONG bytesIn) {
  ULONG n = 0;
  if (out && in) {
    std::u16string s = locale::FromCodePage(CP_ACP, std::string_view(in, bytesIn));
    ULONG chars = ULONG(s.size()) < maxBytes / sizeof(WCHAR) ? ULONG(s.size())
                                                             : maxBytes / ULONG(sizeof(WCHAR));
    std::memcpy(out, s.data(), chars * sizeof(WCHAR));
    n = chars * ULONG(sizeof(WCHAR));
  }
  if (bytesOut) *bytesOut = n;
}
