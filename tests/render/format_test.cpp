// The PJL text formatter.
#include "render/pjl/format.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/eng/eng.h"
#include "render/trace.h"

namespace {

// The returned string is built up to the terminator VSPRINTF leaves, so a result holds at most 127
// characters.
std::string Fmt(const char* format, ...) {
  char buf[128];
  va_list args;
  va_start(args, format);
  VSPRINTF(buf, sizeof buf, format, args);
  va_end(args);
  return buf;
}

TEST(FormatTest, Conversions) {
  EXPECT_EQ(Fmt("%d", 5), "5");
  EXPECT_EQ(Fmt("%4d", 42), "0042");
  EXPECT_EQ(Fmt("%4d", 12345), "12345");
  // The sign uses one of the four places, and the zeros go between it and the digit.
  EXPECT_EQ(Fmt("%4d", -5), "-005");
  EXPECT_EQ(Fmt("%d", -2147483647 - 1), "-2147483648");
  EXPECT_EQ(Fmt("%l", -7), "-7");
  EXPECT_EQ(Fmt("%u", 4294967295u), "4294967295");
  EXPECT_EQ(Fmt("%x", 10), "0A");
  EXPECT_EQ(Fmt("%X", 0x1234abcdu), "1234ABCD");
  EXPECT_EQ(Fmt("%x", 0), "00");
  EXPECT_EQ(Fmt("%b %b", 1, 0), "true false");
  EXPECT_EQ(Fmt("%c%s", 'Q', "uiet"), "Quiet");
  EXPECT_EQ(Fmt("%s", nullptr), "");
  // An unknown conversion loses its percent sign but keeps its letter.
  EXPECT_EQ(Fmt("100%% %q"), "100% q");
}

TEST(FormatTest, FieldWidthIsOneDigitAndStaysForTheCall) {
  // Of the digits 12 only the last counts, so the width is 2.
  EXPECT_EQ(Fmt("%12d", 5), "05");
  EXPECT_EQ(Fmt("%4d %d", 7, 3), "0007 0003");
  EXPECT_EQ(Fmt("%3d %x", 7, 1), "007 01");  // hexadecimal is never padded
}

// Values are in 1/256 units: 1 is 0.00390625 and rounds to 0.004, while 0x180 is 384/256 and
// prints as 1.5 without trailing zeros.
TEST(FormatTest, FixedPointTakesUpToThreeRoundedDecimals) {
  const struct {
    LONG value;
    const char* text;
  } cases[] = {
      {0x100, "1"},    {0x180, "1.5"},   {0x40, "0.25"},      {1, "0.004"},
      {0xFF, "0.996"}, {-0x180, "-1.5"}, {0x7FFF00, "32767"}, {0xC0 + (3 << 8), "3.75"},
  };
  for (const auto& c : cases) EXPECT_EQ(Fmt("%f", c.value), c.text) << c.value;
}

TEST(FormatTest, OutputIsBoundedAndTerminated) {
  char buf[4] = {'x', 'x', 'x', 'x'};
  // The size includes the terminator, and the result counts the characters stored, not the six
  // wanted.
  EXPECT_EQ(SPRINTF(buf, sizeof buf, "%s", "abcdef"), 3);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(SPRINTF(buf, sizeof buf, "%4d", 7), 3);
  EXPECT_STREQ(buf, "000");
  EXPECT_EQ(SPRINTF(buf, 0, "ab"), 0);
}

TEST(FormatTest, TrailingPercentEndsTheOutputWithAnError) {
  eng::ClearDebugSink();
  Debug = DEBUG_ERROR;
  EXPECT_EQ(Fmt("abc%", 1), "abc");
  EXPECT_EQ(Fmt("ab%12"), "ab");
  EXPECT_EQ(eng::DebugSink(), "Invalid format specification\nInvalid format specification\n");
  // With the error level off the text is cut the same way, but nothing reaches the sink.
  Debug = 0;
  eng::ClearDebugSink();
  EXPECT_EQ(Fmt("abc%"), "abc");
  EXPECT_EQ(eng::DebugSink(), "");
  Debug = DEBUG_DEFAULT;
}

}  // namespace
