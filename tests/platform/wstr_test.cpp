/*
 * Checks the wstr conversions between UTF-16, UTF-8 and the ANSI code page, the case-insensitive
 * comparison and the bounded copy, including what each does with input it cannot represent.
 */
#include "platform/win/wstr.h"

#include <gtest/gtest.h>

TEST(Wstr, Utf8RoundTripAndMalformedInput) {
  std::u16string s = u"A\u00e9\u20ac\U0001F600z";
  EXPECT_EQ(wstr::ToUtf8(s), "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z");
  EXPECT_EQ(wstr::FromUtf8(wstr::ToUtf8(s)), s);
  // Truncated sequence, overlong form, lone continuation byte, encoded surrogate.
  EXPECT_EQ(wstr::FromUtf8("a\xE2\x82"), u"a\uFFFD\uFFFD");
  EXPECT_EQ(wstr::FromUtf8("\xC0\xAF"), u"\uFFFD\uFFFD");
  EXPECT_EQ(wstr::FromUtf8("\x80x"), u"\uFFFDx");
  EXPECT_EQ(wstr::FromUtf8("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");
  EXPECT_EQ(wstr::ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(Wstr, CaseInsensitiveCompareAndBoundedCopy) {
  EXPECT_TRUE(wstr::EqualI(u"Varn.DAT", u"vARN.dat"));
  EXPECT_TRUE(wstr::EqualI(u"\u00e9t\u00e9", u"\u00c9T\u00c9"));
  EXPECT_FALSE(wstr::EqualI(u"abc", u"abcd"));
  EXPECT_LT(wstr::CompareI(u"abc", u"ABD"), 0);
  EXPECT_GT(wstr::CompareI(u"b", u"A"), 0);

  WCHAR buf[4] = {1, 1, 1, 1};
  // Four units hold three characters and the terminator, and the result counts only the
  // characters. With size 0 nothing is written, not even a terminator.
  EXPECT_EQ(wstr::Copy(buf, 4, u"abcdef"), 3u);
  EXPECT_EQ(std::u16string(buf), u"abc");
  EXPECT_EQ(wstr::Copy(buf, 0, u"x"), 0u);
  EXPECT_EQ(buf[0], u'a');
  EXPECT_EQ(wstr::Len(nullptr), 0u);
}

TEST(Wstr, AnsiCodePage) {
  // The code page has no such Chinese character, hence the question mark.
  EXPECT_EQ(wstr::ToAnsi(u"\u20ac\u00e9\u4e00"), "\x80\xE9?");
  EXPECT_EQ(wstr::FromAnsi("\x80\xE9\x81"), u"\u20ac\u00e9\u0081");
}
