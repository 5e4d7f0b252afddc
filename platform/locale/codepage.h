// Code pages: the ANSI code page of the user's locale (932 Japanese, 936
// Simplified Chinese, 949 Korean, 950 Traditional Chinese, 1250-1255 for
// the other scripts, 1252 elsewhere), its lead bytes, and the conversions
// between UTF-16 and a code page, all through the C library's iconv tables.
// Lead bytes are the bytes that start a two-byte character of the code page
// as those tables have it (for 949 and 950 the lead bytes of the user-
// defined areas are not among them).
//
// The conversions take CP_ACP, CP_UTF8 and the Windows code pages the C
// library has. A character the code page lacks becomes the default
// character ("?" unless given; U+FFFD in UTF-8); bytes the code page cannot
// read become U+FFFD, except that an unassigned byte of a single-byte code
// page is the control character of the same value. WC_COMPOSITECHECK is
// accepted and the text taken as it is; no best-fit characters are made.
#pragma once

#include <string>
#include <string_view>

#include "platform/win/types.h"

inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_UTF8 = 65001;

inline constexpr DWORD MB_PRECOMPOSED = 0x1;
inline constexpr DWORD MB_ERR_INVALID_CHARS = 0x8;
inline constexpr DWORD WC_DEFAULTCHAR = 0x40;
inline constexpr DWORD WC_ERR_INVALID_CHARS = 0x80;
inline constexpr DWORD WC_COMPOSITECHECK = 0x200;
inline constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x400;

inline constexpr DWORD ERROR_NO_UNICODE_TRANSLATION = 1113;

// The ANSI code page: the one of the user default locale.
UINT GetACP();
BOOL IsDBCSLeadByteEx(UINT codePage, BYTE testChar);
// In the ANSI code page.
BOOL IsDBCSLeadByte(BYTE testChar);

// Lengths -1 mean "up to and with the terminator". A size of 0 asks for the
// size needed; a buffer too small fails with ERROR_INSUFFICIENT_BUFFER and
// is left as it was. Both return the characters or bytes written (or
// needed), 0 on failure: ERROR_INVALID_PARAMETER (no text, length 0, a code
// page not offered, a default character for UTF-8), ERROR_INVALID_FLAGS, and
// with MB_ERR_INVALID_CHARS / WC_ERR_INVALID_CHARS ERROR_NO_UNICODE_TRANSLATION.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int bytes, LPWSTR wide,
                        int chars);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int chars, LPSTR multiByte,
                        int bytes, LPCSTR defaultChar, BOOL* usedDefaultChar);

namespace locale {

// The same conversions for whole texts (an empty text for a code page not offered).
std::string ToCodePage(UINT codePage, std::u16string_view text);
std::u16string FromCodePage(UINT codePage, std::string_view text);
// The length of text up to at most limit bytes without cutting a two-byte
// character of the code page in two.
size_t WholeCharacters(UINT codePage, std::string_view text, size_t limit);

}  // namespace locale
