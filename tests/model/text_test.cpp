/*
 * Pins the exact results of the number and string routines: integers and fixed-point values to and
 * from text, in-place reversal, version words, and the comparison, length, copy and absolute-value
 * helpers. The tests do not depend on each other and share only Str, which turns a NUL-terminated
 * buffer into a string the assertions can compare. Many cases sit on edges such as INT_MIN, empty
 * text and cut-off copies.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "model/kmstring.h"
#include "model/textnum.h"

namespace {

std::u16string Str(const WCHAR* s) {
  return s;
}

TEST(TextNum, IntToString) {
  WCHAR buf[16];
  EXPECT_EQ(4, IntToStringW(-305, buf));
  EXPECT_EQ(u"-305", Str(buf));
  EXPECT_EQ(1, IntToStringW(0, buf));
  EXPECT_EQ(u"0", Str(buf));
  // INT_MIN has no positive counterpart, so a conversion that simply negates first would overflow.
  EXPECT_EQ(11, IntToStringW(INT_MIN, buf));
  EXPECT_EQ(u"-2147483648", Str(buf));
}

TEST(TextNum, Reverse) {
  WCHAR a[] = u"abcd", b[] = u"abc", c[] = u"";
  ReverseStringW(a);
  ReverseStringW(b);
  ReverseStringW(c);
  EXPECT_EQ(u"dcba", Str(a));
  EXPECT_EQ(u"cba", Str(b));
  EXPECT_EQ(u"", Str(c));
}

TEST(TextNum, StringToInt) {
  EXPECT_EQ(-42, StringToIntW(u"  -42x"));
  EXPECT_EQ(7, StringToIntW(u"\t+7"));
  EXPECT_EQ(0, StringToIntW(u"x1"));
  EXPECT_EQ(0, StringToIntW(u""));
}

TEST(TextNum, FixedToString) {
  // The value is scaled by a power of ten: 1005 with 2 digits is 10.05.
  struct {
    int value, digits;
    const char16_t* text;
  } cases[] = {{25, 2, u"0.25"},    {2100, 1, u"210.0"}, {0, 1, u"0.0"},       {85, 2, u"0.85"},
               {1000, 1, u"100.0"}, {1005, 2, u"10.05"}, {99999, 2, u"999.99"}};
  for (auto c : cases) {
    WCHAR buf[16];
    FixedToStringW(buf, c.value, c.digits);
    EXPECT_EQ(c.text, Str(buf)) << c.value;
  }
}

TEST(TextNum, StringToFixed) {
  struct {
    const char16_t* text;
    int digits;
    int result;
    int value;  // of StringToFixed
    // Kept apart from result because the parsers differ: with 2 digits, 3.25xyz fails in
    // StringToFixed but reads as 325 in the short form. In 12.3x the x falls among the wanted
    // digits, and both fail.
    int result16;
    short value16;  // of StringToFixedShort
  } cases[] = {
      {u"12.3", 2, 0, 1230, 0, 1230}, {u"12.345", 2, 0, 1234, 0, 1234},
      {u"12.3x", 2, 1, 0, 1, 0},      {u"1a", 1, 1, 0, 1, 0},
      {u"210", 1, 0, 2100, 0, 2100},  {u".5", 1, 0, 5, 0, 5},
      {u"1.x5", 2, 1, 0, 1, 0},       {u"", 1, 0, 0, 0, 0},
      {u"-1", 1, 1, 0, 1, 0},         {u"3.25xyz", 2, 1, 0, 0, 325},
  };
  for (auto c : cases) {
    // No case expects -99, so it shows that a failed StringToFixed left the output alone.
    int v = -99;
    short s = -99;
    EXPECT_EQ(c.result, StringToFixed(c.text, c.digits, &v)) << Str(c.text).size();
    if (c.result == 0) {
      EXPECT_EQ(c.value, v);
    } else {
      EXPECT_EQ(-99, v);
    }
    EXPECT_EQ(c.result16, StringToFixedShort(c.text, c.digits, &s));
    if (c.result16 == 0) {
      EXPECT_EQ(c.value16, s);
    }
  }
}

TEST(TextNum, VersionsCompareAsMajorMinor) {
  // NT 4.0 is 0x0004, 3.95 is 0x5F03, 5.1 is 0x0105: the raw words mislead.
  EXPECT_TRUE(WindowsVersionAtLeast(0x0004, 3, 95));
  EXPECT_TRUE(WindowsVersionAtLeast(0x5F03, 3, 95));
  EXPECT_FALSE(WindowsVersionAtLeast(0x3303, 3, 95));
  EXPECT_TRUE(WindowsVersionAtLeast(0x0105, 5, 0));
  EXPECT_FALSE(WindowsVersionAtLeast(0x5F03, 4, 0));
}

TEST(KernelString, CompareAndLength) {
  EXPECT_EQ(0, lstrcmpiKm(u"Vellora c3", u"VELLORA C3"));
  // This pair gives -1 in either order, so the result tells equal from unequal but cannot sort.
  EXPECT_EQ(-1, lstrcmpiKm(u"VELLORA", u"VELLORA C3"));
  EXPECT_EQ(-1, lstrcmpiKm(u"VELLORA C3", u"VELLORA"));
  EXPECT_EQ(-1, lstrcmpiKm(u"A-1", u"A_1"));
  EXPECT_EQ(-1, lstrcmpiKm(u"\u00e9", u"\u00c9"));  // only ASCII letters fold
  EXPECT_EQ(0, lstrlenKm(u""));
  EXPECT_EQ(5, lstrlenKm(u"abcde"));

  EXPECT_EQ(0, lmemcmpiKm("abc", "abd", 2));
  EXPECT_EQ('c' - 'd', lmemcmpiKm("abc", "abd", 3));
  EXPECT_EQ('a' - 'A', lmemcmpiKm("a", "A", 1));
  EXPECT_EQ(-1 - 1, lmemcmpiKm("\xff", "\x01", 1));  // bytes compare signed
}

TEST(KernelString, CopyAndAbs) {
  WCHAR buf[6] = {u'x', u'x', u'x', u'x', u'x', u'x'};
  // The count includes the NUL: 4 gives abc and its terminator.
  CopyStringW(buf, u"abcdef", 4);
  EXPECT_EQ(u"abc", Str(buf));
  EXPECT_EQ(u'x', buf[4]);
  CopyStringW(buf, u"a", 6);
  // A short source is padded with zeros up to the full count.
  for (int i = 1; i < 6; ++i) EXPECT_EQ(0, buf[i]);
  buf[0] = u'q';
  CopyStringW(buf, u"zz", 0);
  EXPECT_EQ(u'q', buf[0]);

  EXPECT_EQ(5, MYABS(-5));
  EXPECT_EQ(5, MYABS(5));
  EXPECT_EQ(INT_MIN, MYABS(INT_MIN));
}

}  // namespace
