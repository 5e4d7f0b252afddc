// The ANSI code page of the user's locale, lead bytes, and the conversions,
// against the published encodings of the characters.
#include "platform/locale/codepage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/locale/locale.h"
#include "tests/support/desktop_locale.h"

namespace {

// Shared helpers for the conversion tests. The user locale is process-wide, so TearDown resets it
// to 0, which hands the choice back to the environment.
class CodePages : public ::testing::Test {
 protected:
  void TearDown() override { locale::SetUserDefault(0); }
  // No locale from the environment but what a test sets; put back after.
  testsupport::DesktopLocale desktop_{""};
  static std::string Bytes(UINT cp, const std::u16string& text, DWORD flags = 0,
                           BOOL* used = nullptr, LPCSTR fallback = nullptr) {
    char out[64] = {};
    // The length is passed explicitly, so no terminator is converted or counted. A result of 0
    // becomes a marker text, which lets a refusal be compared like any other result.
    int n = WideCharToMultiByte(cp, flags, text.data(), int(text.size()), out, sizeof out, fallback,
                                used);
    return n > 0 ? std::string(out, size_t(n)) : "<failed>";
  }
  static std::u16string Wide(UINT cp, const std::string& bytes, DWORD flags = 0) {
    WCHAR out[64] = {};
    int n = MultiByteToWideChar(cp, flags, bytes.data(), int(bytes.size()), out, 64);
    return n > 0 ? std::u16string(out, size_t(n)) : u"<failed>";
  }
};

TEST_F(CodePages, TheAnsiCodePageFollowsTheUsersLocale) {
  struct Case {
    LCID lcid;
    UINT acp;
  } cases[] = {{1033, 1252}, {1031, 1252}, {0x0411, 932}, {2052, 936},  {1042, 949},
               {1028, 950},  {1049, 1251}, {1029, 1250},  {1032, 1253}, {1055, 1254}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.lcid);
    locale::SetUserDefault(k.lcid);
    EXPECT_EQ(GetACP(), k.acp);
    WCHAR text[8] = {};
    ASSERT_GT(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, text, 8), 0);
    const std::string digits = std::to_string(k.acp);
    // The locale query gives the code page as decimal text, and it has to name the same page as
    // GetACP. The digits are ASCII, so widening them one by one is enough.
    EXPECT_EQ(std::u16string(text), std::u16string(digits.begin(), digits.end()));
  }
  // With no locale set by the program, VL_LCID decides, in hexadecimal with 0x or in decimal. The
  // second setenv takes effect at once, so the value is not kept from the first call.
  locale::SetUserDefault(0);
  setenv("VL_LCID", "0x0411", 1);
  EXPECT_EQ(GetACP(), 932u);
  setenv("VL_LCID", "1042", 1);
  EXPECT_EQ(GetACP(), 949u);
}

TEST_F(CodePages, LeadBytesOfEachCodePage) {
  struct Case {
    UINT cp;
    BYTE b;
    bool lead;
  } cases[] = {
      {932, 0x41, false},  {932, 0x80, false},  {932, 0x81, true},      {932, 0x9F, true},
      {932, 0xA0, false},  {932, 0xB1, false},  // single-byte katakana
      {932, 0xDF, false},  {932, 0xE0, true},   {932, 0xFC, true},      {932, 0xFD, false},
      {936, 0x80, false},  {936, 0x81, true},   {936, 0xFE, true},      {936, 0xFF, false},
      {949, 0x80, false},  {949, 0x81, true},   {949, 0xB0, true},      {949, 0xFF, false},
      {950, 0x80, false},  {950, 0xA1, true},   {950, 0xF9, true},      {950, 0x7E, false},
      {1252, 0x81, false}, {1252, 0xE9, false}, {CP_UTF8, 0xC3, false}, {12345, 0x81, false},
  };
  // The rows probe both sides of each range's edges: in 932, 0x80 is no lead byte but 0x81 is, and
  // 0xFC is one but 0xFD is not. 0xC3 starts a UTF-8 sequence yet does not count, and an unknown
  // code page gives false.
  for (const Case& k : cases)
    EXPECT_EQ(IsDBCSLeadByteEx(k.cp, k.b), k.lead) << k.cp << " " << int(k.b);
  locale::SetUserDefault(1033);
  // The same byte 0x82 is a character of its own under 1252 and a lead byte under 932.
  EXPECT_FALSE(IsDBCSLeadByte(0x82));
  locale::SetUserDefault(0x0411);
  EXPECT_TRUE(IsDBCSLeadByte(0x82));
  EXPECT_FALSE(IsDBCSLeadByte(0xB1));
}

TEST_F(CodePages, ConversionsGiveThePublishedBytes) {
  struct Case {
    UINT cp;
    std::u16string text;
    std::string bytes;
  } cases[] = {
      {932, u"\u65e5\u672c", "\x93\xfa\x96\x7b"},  // the two characters of "Japan"
      {932, u"\u30bd", "\x83\x5c"},                // a trail byte that is a backslash
      {932, u"A\uff71", "A\xb1"},                  // single-byte katakana
      {936, u"\u4e2d\u6587", "\xd6\xd0\xce\xc4"},
      {949, u"\ud55c", "\xc7\xd1"},
      {950, u"\u4e2d", "\xa4\xa4"},
      {1252, u"\u00e9\u20ac", "\xe9\x80"},
      {1251, u"\u0416", "\xc6"},
      {CP_UTF8, u"\u00e9\u20ac", "\xc3\xa9\xe2\x82\xac"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.cp);
    // Each row must hold in both directions. The row ending in 0x5C matters to code that handles
    // paths: a search for a backslash byte by byte would hit the middle of that character.
    EXPECT_EQ(Bytes(k.cp, k.text), k.bytes);
    EXPECT_EQ(Wide(k.cp, k.bytes), k.text);
  }
  // CP_ACP is the locale's.
  locale::SetUserDefault(0x0411);
  EXPECT_EQ(Bytes(CP_ACP, u"\u65e5"), "\x93\xfa");
  // The literal is split because a hex escape takes in every hex digit that follows, and the A
  // would become part of it.
  EXPECT_EQ(locale::ToCodePage(CP_ACP, u"\u65e5A"),
            "\x93\xfa"
            "A");
  EXPECT_EQ(locale::FromCodePage(CP_ACP,
                                 "\x93\xfa"
                                 "A"),
            u"\u65e5A");
  locale::SetUserDefault(1033);
  EXPECT_EQ(Bytes(CP_ACP, u"\u00e9"), "\xe9");
}

TEST_F(CodePages, WhatACodePageLacksOrCannotRead) {
  BOOL used = FALSE;
  EXPECT_EQ(Bytes(1252, u"a\u65e5b", 0, &used), "a?b");
  EXPECT_TRUE(used);
  // The flag is written on success too: it was TRUE from the call before and must come back FALSE.
  EXPECT_EQ(Bytes(1252, u"ab", 0, &used), "ab");
  EXPECT_FALSE(used);
  EXPECT_EQ(Bytes(1252, u"\u65e5", 0, nullptr, "*"), "*");
  // The accented letter is not reduced to a plain e; what the code page lacks becomes the default
  // character.
  EXPECT_EQ(Bytes(932, u"\u00e9", 0, &used), "?");
  // An unassigned byte of a single-byte code page keeps its value, both ways.
  EXPECT_EQ(Wide(1252, "\x81"), u"\u0081");
  EXPECT_EQ(Bytes(1252, u"\u0081"), "\x81");
  // A lead byte alone, or with a byte that cannot follow it.
  EXPECT_EQ(Wide(932, "a\x82"), u"a\ufffd");
  // A space cannot be a trail byte, so just the lead byte is replaced and the space is kept as a
  // character.
  EXPECT_EQ(Wide(932, "\x82 b"), u"\ufffd b");
  // Cleared first, so the code read afterwards must come from this call.
  SetLastError(0);
  EXPECT_EQ(Wide(932, "a\x82", MB_ERR_INVALID_CHARS), u"<failed>");
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
  // UTF-8: a lone surrogate is U+FFFD, or with WC_ERR_INVALID_CHARS an error.
  EXPECT_EQ(Bytes(CP_UTF8,
                  u"a\xd800"
                  u"b"),
            "a\xef\xbf\xbd"
            "b");
  EXPECT_EQ(Bytes(CP_UTF8, u"a\xd800", WC_ERR_INVALID_CHARS), "<failed>");
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
  // 0xC3 announces a second byte that never comes, so the broken sequence turns into one
  // replacement character.
  EXPECT_EQ(Wide(CP_UTF8, "a\xc3"), u"a\ufffd");
}

TEST_F(CodePages, SizesAndRefusals) {
  const std::u16string text = u"\u65e5\u672c";
  // Asked for the size: with -1 the terminator counts.
  EXPECT_EQ(WideCharToMultiByte(932, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr), 5);
  EXPECT_EQ(WideCharToMultiByte(932, 0, text.c_str(), 2, nullptr, 0, nullptr, nullptr), 4);
  EXPECT_EQ(MultiByteToWideChar(932, 0, "\x93\xfa\x96\x7b", -1, nullptr, 0), 3);
  // Too small a buffer: nothing written.
  char small[3] = {'#', '#', '#'};
  SetLastError(0);
  // The text needs 4 bytes and the buffer has 3. The first character would fit, but the call
  // refuses the whole text rather than cut it.
  EXPECT_EQ(WideCharToMultiByte(932, 0, text.c_str(), 2, small, 3, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::string(small, 3), "###");
  WCHAR one[1] = {u'#'};
  EXPECT_EQ(MultiByteToWideChar(932, 0, "\x93\xfa\x96\x7b", 4, one, 1), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(one[0], u'#');
  struct Refusal {
    const char* what;
    // Each row carries its own call, since the refusals come from two functions with different
    // arguments. The lambdas refer to the buffers above and are run before those go out of scope.
    std::function<int()> call;
    DWORD error;
  } refusals[] = {
      {"a code page not offered",
       [&] { return WideCharToMultiByte(12345, 0, text.c_str(), 2, small, 3, nullptr, nullptr); },
       ERROR_INVALID_PARAMETER},
      {"no text", [&] { return MultiByteToWideChar(932, 0, nullptr, 2, one, 1); },
       ERROR_INVALID_PARAMETER},
      {"length 0",
       [&] { return WideCharToMultiByte(932, 0, text.c_str(), 0, small, 3, nullptr, nullptr); },
       ERROR_INVALID_PARAMETER},
      {"a default character for UTF-8",
       [&] { return WideCharToMultiByte(CP_UTF8, 0, text.c_str(), 2, small, 3, "?", nullptr); },
       ERROR_INVALID_PARAMETER},
      {"a flag UTF-8 does not take",
       [&] {
         return WideCharToMultiByte(CP_UTF8, WC_COMPOSITECHECK, text.c_str(), 2, small, 3, nullptr,
                                    nullptr);
       },
       ERROR_INVALID_FLAGS},
      {"an unknown flag", [&] { return MultiByteToWideChar(932, 0x1000, "a", 1, one, 1); },
       ERROR_INVALID_FLAGS},
  };
  for (const Refusal& r : refusals) {
    // Reset for each row, so that the error of the row before cannot satisfy this one.
    SetLastError(0);
    EXPECT_EQ(r.call(), 0) << r.what;
    EXPECT_EQ(GetLastError(), r.error) << r.what;
  }
  // WC_COMPOSITECHECK is taken for the other code pages.
  EXPECT_EQ(
      WideCharToMultiByte(932, WC_COMPOSITECHECK, text.c_str(), 2, nullptr, 0, nullptr, nullptr),
      4);
}

TEST_F(CodePages, WholeCharactersNeverSplitAPair) {
  locale::SetUserDefault(0x0411);
  // The pair takes offsets 2 and 3 of 5 bytes. A limit of 3 would fall inside it and drops back to
  // 2, a limit of 4 takes it whole, and a limit of 9 is held to the length, 5.
  const std::string s =
      "ab\x93\xfa"
      "c";
  struct Case {
    size_t limit, length;
  } cases[] = {{0, 0}, {2, 2}, {3, 2}, {4, 4}, {5, 5}, {9, 5}};
  for (const Case& k : cases)
    EXPECT_EQ(locale::WholeCharacters(CP_ACP, s, k.limit), k.length) << k.limit;
  locale::SetUserDefault(1033);
  // Under 1252 the byte 0x93 is a whole character, so the cut at 3 stands.
  EXPECT_EQ(locale::WholeCharacters(CP_ACP, s, 3), 3u) << "single-byte: any cut";
}

}  // namespace
