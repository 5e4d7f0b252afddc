// The job texts as the events send them: conversion, limits and cleaning.
#include "ui/docevent/jobtext.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/locale/locale.h"

namespace {

using vl::ui::AccountText;
using vl::ui::AccountTextRule;
using vl::ui::AccountUserIdText;
using vl::ui::ConvertJobText;

TEST(JobText, ConvertsCutsAndCleans) {
  struct Case {
    const char* name;
    // The limit of 64 counts UTF-16 units: after 63 letters the 64th unit is the high surrogate of
    // the pair, which means nothing alone and is dropped.
    std::u16string in;
    size_t size;
    // True selects the ANSI code page, false UTF-8, so the same word gives one byte or two for
    // each accented letter.
    bool japan;
    // Leading backslashes go before the rest are doubled: three become one, and that one is sent
    // as two.
    bool drop;
    // Some literals are split in two because a hex escape takes in each hex digit that follows:
    // "\x9f" directly before "e" would be read as one longer escape.
    std::string out;
  };
  const Case cases[] = {
      {"plain", u"report.txt", 192, false, false, "report.txt"},
      {"backslash doubled", u"C:\\doc", 192, false, false, "C:\\\\doc"},
      {"machine loses two leading backslashes", u"\\\\HOST", 192, false, true, "HOST"},
      {"only two leading ones go", u"\\\\\\HOST", 192, false, true, "\\\\HOST"},
      {"tab becomes a blank", u"a\tb", 192, false, false, "a b"},
      {"tab becomes a blank on Japan models", u"a\tb", 192, true, false, "a b"},
      {"quote becomes a blank", u"say \"hi\"", 192, false, false, "say  hi "},
      {"DEL becomes a blank",
       u"a\x7f"
       u"b",
       192, false, false, "a b"},
      {"UEL and line ends become blanks", u"x\x1b%-12345X\r\n@PJL", 192, false, false,
       "x %-12345X  @PJL"},
      {"NUL ends the text", std::u16string(u"ab\0cd", 5), 192, false, false, "ab"},
      {"UTF-8", u"Gr\u00fc\u00dfe", 192, false, false,
       "Gr\xc3\xbc\xc3\x9f"
       "e"},
      {"ANSI on Japan models", u"Gr\u00fc\u00dfe", 192, true, false,
       "Gr\xfc\xdf"
       "e"},
      {"cut never splits a UTF-8 character", u"ab\u00fc", 4, false, false, "ab"},
      {"cut never splits a three-byte character", u"a\u20ac\u20ac", 6, false, false,
       "a\xe2\x82\xac"},
      {"a doubled backslash that does not fit is left out", u"ab\\", 4, false, false, "ab"},
      {"at most 64 characters are taken", std::u16string(70, u'x'), 192, false, false,
       std::string(64, 'x')},
      {"a high surrogate cut from its pair is dropped", std::u16string(63, u'x') + u"\U0001F600",
       192, false, false, std::string(63, 'x')},
      {"empty", u"", 192, false, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ConvertJobText(c.in, c.size, c.japan, c.drop), c.out);
  }
}

// Unlike ConvertJobText, AccountText keeps a tab, and a line end, escape or DEL ends the text
// instead of becoming a blank. The quote still becomes a blank.
TEST(JobText, AccountTextsKeepTabsAndStopAtControls) {
  struct Case {
    const char* name;
    std::u16string in;
    std::string out;
  };
  const Case cases[] = {
      {"tab kept", u"a\tb", "a\tb"},
      {"quote becomes a blank", u"\"x\"", " x "},
      {"line end ends the text", u"job\r\n@PJL SET X=1", "job"},
      {"UEL escape ends the text", u"job\x1b%-12345X", "job"},
      {"DEL ends the text",
       u"a\x7f"
       u"b",
       "a"},
      {"cut at 80 bytes", std::u16string(100, u'j'), std::string(80, 'j')},
      {"ANSI letters", u"\u00e9t\u00e9", "\xe9t\xe9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AccountText(c.in), c.out);
  }
}

// The rule on the bytes in the ANSI code page, on a Japanese system and on
// a Western one, where the same bytes are single characters.
TEST(JobText, AccountTextsKeepDoubleByteCharactersWhole) {
  // 79 letters put the next byte at position 80, the last one kept, so a two-byte character
  // appended here straddles the cut.
  const std::string a79(79, 'a');
  struct Case {
    const char* name;
    // 0x0411 is Japanese (1041) and 1033 is US English. The locale decides whether 0x82 starts a
    // pair: with the same 81 bytes the Japanese rule stops at 79, the Western one keeps 0x82 as
    // the 80th.
    LCID lcid;
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"a pair is kept", 0x0411, "x\x82\xa0y", "x\x82\xa0y"},
      {"a trail byte that is a backslash stays, a quote becomes a blank", 0x0411, "\x83\x5c\"",
       "\x83\x5c "},
      {"single-byte katakana", 0x0411, "\xb1\xb2", "\xb1\xb2"},
      {"a lead byte with no valid trail ends before the pair", 0x0411,
       "ab\x82\x20"
       "cd",
       "ab"},
      {"a lead byte before a control character", 0x0411, "ab\x82\x0a", "ab"},
      {"a lead byte left at the end is dropped", 0x0411, "ab\x82", "ab"},
      {"80 bytes whose 80th is a lead byte: cut at 79", 0x0411, a79 + "\x82\xa0", a79},
      {"80 bytes ending in a whole pair", 0x0411, std::string(78, 'a') + "\x82\xa0",
       std::string(78, 'a') + "\x82\xa0"},
      {"the same bytes on a Western system", 1033, a79 + "\x82\xa0", a79 + "\x82"},
      {"no lead bytes there", 1033,
       "ab\x82\x20"
       "cd",
       "ab\x82 cd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the call in each row, because the rule follows the user's default locale at that
    // moment.
    locale::SetUserDefault(c.lcid);
    EXPECT_EQ(AccountTextRule(c.in), c.out);
  }
  // From the job name: 79 letters and a two-byte character are 81 bytes.
  locale::SetUserDefault(0x0411);
  EXPECT_EQ(AccountText(std::u16string(79, u'a') + u"\u3042"), a79);
  // Two characters give four bytes, two for each, in the Japanese ANSI code page.
  EXPECT_EQ(AccountText(u"\u65e5\u672c"), "\x93\xfa\x96\x7b");
  // The default locale outlives the test, so it is put back for the tests that run later.
  locale::SetUserDefault(0);
}

// Japan models take the ANSI code page: on a Japanese system the pairs go
// whole, a trail byte that is a backslash is not doubled, a cut never
// splits a pair.
TEST(JobText, JapanModelsKeepDoubleByteCharactersWhole) {
  locale::SetUserDefault(0x0411);
  struct Case {
    const char* name;
    std::u16string in;
    // As with UTF-8, one byte is kept for the terminator: "ab" and a pair are four bytes, which
    // fit in size 5 but not in 4.
    size_t size;
    std::string out;
  };
  const Case cases[] = {
      {"a pair", u"\u65e5\u672c", 192, "\x93\xfa\x96\x7b"},
      {"a trail byte that is a backslash", u"\u30bd\\", 192, "\x83\x5c\\\\"},
      {"a cut before a pair that does not fit", u"ab\u3042", 4, "ab"},
      {"a pair that just fits", u"ab\u3042", 5, "ab\x82\xa0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ConvertJobText(c.in, c.size, true, false), c.out);
  }
  locale::SetUserDefault(0);
}

// This one takes bytes, not UTF-16. Control characters become blanks here instead of ending the
// text as in AccountText, so CR and LF leave two blanks; a NUL still ends it, and the cut comes at
// 83 bytes.
TEST(JobText, AccountUserIdIsCleanedAsPjlValues) {
  EXPECT_EQ(AccountUserIdText("alice"), "alice");
  EXPECT_EQ(AccountUserIdText("al\"ice\r\n@PJL X\x1b"), "al ice  @PJL X ");
  EXPECT_EQ(AccountUserIdText(std::string(90, 'u')), std::string(83, 'u'));
  // The length 5 is given explicitly, since building the string from the literal alone would stop
  // at the NUL before the call sees it.
  EXPECT_EQ(AccountUserIdText(std::string("ab\0cd", 5)), "ab");
}

}  // namespace
