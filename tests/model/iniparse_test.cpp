#include "model/iniparse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A writable value buffer, as the readers hold it.
struct Value {
  std::vector<WCHAR> buf;
  explicit Value(const char16_t* text)
      : buf(text, text + std::char_traits<char16_t>::length(text)) {
    buf.push_back(0);
    buf.push_back(u'#');  // past the terminator: no parser may step here
    buf.push_back(0);
  }
  WCHAR* at(size_t i) { return buf.data() + i; }
  // The buffer afterwards, terminators shown as '|'.
  std::u16string Shown() const {
    std::u16string s;
    for (size_t i = 0; i + 3 < buf.size(); ++i) s += buf[i] ? buf[i] : u'|';
    return s;
  }
};

TEST(IniParse, Numbers) {
  struct Case {
    const char16_t* text;
    DWORD number;
    int signedNumber;
    size_t cursor;  // where both leave the cursor
    const char16_t* after;
  } cases[] = {
      {u"0x1F,3", 31, 31, 4, u"0x1F,3"},
      {u" 12 ; comment", 12, 12, 4, u" 12 | comment"},
      {u"-5", 5, -5, 2, u"-5"},
      {u"1-2", 12, -12, 3, u"1-2"},
      {u"0XfF", 255, 255, 4, u"0XfF"},
      {u"abc,1", 0, 0, 3, u"abc,1"},
      {u"", 0, 0, 0, u""},
      {u"4294967297", 1, 1, 10, u"4294967297"},  // wraps
      {u"1 2 3", 123, 123, 5, u"1 2 3"},
  };
  for (const Case& c : cases) {
    Value a(c.text), b(c.text);
    WCHAR* ca = a.at(0);
    WCHAR* cb = b.at(0);
    EXPECT_EQ(c.number, GetIniNumber(&ca, u',')) << std::u16string(c.text).size();
    EXPECT_EQ(c.signedNumber, GetIniSignedNumber(&cb, u','));
    EXPECT_EQ(a.at(c.cursor), ca);
    EXPECT_EQ(b.at(c.cursor), cb);
    EXPECT_EQ(c.after, a.Shown());
  }
}

TEST(IniParse, NumberList) {
  Value v(u"0x1F,3, 7 ;x");
  WCHAR* p = v.at(0);
  std::vector<DWORD> got;
  for (;;) {
    got.push_back(GetIniNumber(&p, u','));
    if (*p != u',') break;
    ++p;
  }
  EXPECT_EQ((std::vector<DWORD>{31, 3, 7}), got);
  EXPECT_EQ(u"0x1F,3, 7 |x", v.Shown());
}

TEST(IniParse, Strings) {
  struct Case {
    const char16_t* text;
    const char16_t* result;
    size_t cursor;
    const char16_t* after;
  } cases[] = {
      {u"12,\"A4 210 x 297 mm\",1", u"A4 210 x 297 mm", 20, u"12,\"A4 210 x 297 mm|,1"},
      {u"\"\\x41\"", u"A", 6, u"\"A|41|"},
      {u"\"\\x4\\x41\"",
       u"\x04"
       u"A",
       9,
       u"\"\x04"
       u"A|\\x41|"},
      {u"plain,next", u"plain,next", 5, u"plain,next"},
      {u"\"open;rest", u"open", 5, u"\"open|rest"},
      {u"  \"a\" tail", u"a", 10, u"  \"a| tail"},
      // Plain characters around escapes stay where they were.
      {u"\"ab\\x43d\"", u"C", 9, u"\"C|\\x43d|"},
  };
  for (const Case& c : cases) {
    Value v(c.text);
    WCHAR* p = v.at(c.text[0] == u'1' ? 3 : 0);
    WCHAR* s = GetIniString(&p, u',');
    EXPECT_EQ(std::u16string(c.result), std::u16string(s)) << std::u16string(c.text).size();
    EXPECT_EQ(c.cursor, size_t(p - v.at(0))) << std::u16string(c.text).size();
    EXPECT_EQ(c.after, v.Shown());
  }
}

TEST(IniParse, YesNoAndDecimal) {
  struct {
    const char16_t* text;
    int result;
  } cases[] = {{u"Yes", 1}, {u"no", 0}, {u"Maybe", 2}, {u"  YES ;", 1},
               {u"Ye", 2},  {u"", 2},   {u";Yes", 2},  {u"N", 2}};
  for (auto c : cases) {
    Value v(c.text);
    WCHAR* p = v.at(0);
    EXPECT_EQ(c.result, GetYesNo(&p)) << std::u16string(c.text).size();
  }
  int value = -1;
  EXPECT_EQ(3, GetDecimalNumber(u"305,1", &value));
  EXPECT_EQ(305, value);
  EXPECT_EQ(0, GetDecimalNumber(u"x5", &value));
  EXPECT_EQ(0, value);
  EXPECT_EQ(2, GetDecimalNumber(u"42a", &value));
  EXPECT_EQ(42, value);
}

TEST(IniParse, TrayCapability) {
  struct Case {
    const char16_t* text;
    DWORD mask;
    size_t cursor;
  } cases[] = {
      {u"TRAY.1_3__AM__F", 0x295, 15},
      {u"STK.UX", 0x30000, 6},
      {u"EJS2_L__PX", 0x5F000000, 10},
      {u"TRAY.1____A____ + STK.U_", 0x10081, 24},
      {u"TRAY.12345AMPD_ + STK.UD + FIN.UD + EJS23L23PS", 0x5F0F01FF, 46},
      {u"tray.12345ampdf", 0x3FF, 15},
      {u"\"TRAY.1_________\",5", 0x1, 17},
      {u"TRAY.12,x", 0x3 | 0xFF, 7},     // cut short by the separator
      {u"FIN.U_ ; STK.UD", 0x40000, 7},  // ';' ends the value
      {u"TRAX.1234", 0xFF, 9},
      {u"EJS23L23PS + TRAY.1_________", 0x5F000001, 28},
      {u"EJS2_L_3__ + TRAY.1_________", 0x09000001, 28},
  };
  for (const Case& c : cases) {
    Value v(c.text);
    WCHAR* p = v.at(0);
    EXPECT_EQ(c.mask, GetTrayCapability(&p, u',')) << std::u16string(c.text).size();
    EXPECT_EQ(v.at(c.cursor), p);
  }
}

TEST(IniParse, OptionCapability) {
  struct Case {
    const char16_t* text;
    WORD mask;
  } cases[] = {
      {u"PUNCH.2__ + TRAY._2_45", 0x1A01}, {u"PUNCH.234", 0x7},
      {u"PUNCH.2X4 + TRAY.1____", 0x101},  {u"TRAY.1_Z__", 0x1B00},
      {u"PUNCH.___, TRAY.1____", 0x100},  // ',' does not stop this parser
      {u"PUNCH.2__ ; TRAY.1____", 0x1},
  };
  for (const Case& c : cases) {
    Value v(c.text);
    WCHAR* p = v.at(0);
    EXPECT_EQ(c.mask, GetOptionCapability(&p)) << std::u16string(c.text).size();
  }
}

}  // namespace
