/*
 * Checks how the Windows version word is put together and how the language found for USER.EXE
 * decides whether the HeiseFont line of a printer INI counts. The fixture can write a USER.EXE
 * that holds nothing but a hand-built version resource, so a test chooses the language and code
 * page the routines will find. The simulated system version and the user locale are process-wide,
 * so TearDown sets both again after each test.
 */
#include "model/sysutil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/modelfiles.h"
#include "model/textnum.h"
#include "model_data.h"
#include "platform/locale/locale.h"
#include "platform/res/res.h"
#include "platform/win/version.h"

namespace {

// One block of a version resource: header, key, value, children, 4-byte aligned.
std::vector<BYTE> Block(const std::u16string& key, const std::vector<BYTE>& value, WORD type,
                        const std::vector<std::vector<BYTE>>& children) {
  // Three little-endian words: total length, value length and type. They are filled in last, since
  // the total is known only once the children are appended.
  std::vector<BYTE> b(6);
  for (char16_t c : key + u'\0') {
    b.push_back(BYTE(c));
    b.push_back(BYTE(c >> 8));
  }
  // Padding goes before the value and before each child, not after the last one, so the stored
  // length counts inner gaps but no trailing filler. For Translation, 6 header bytes and 24 key
  // bytes make 30, and the value starts at 32.
  b.resize((b.size() + 3) & ~size_t(3));
  b.insert(b.end(), value.begin(), value.end());
  for (const auto& c : children) {
    b.resize((b.size() + 3) & ~size_t(3));
    b.insert(b.end(), c.begin(), c.end());
  }
  b[0] = BYTE(b.size()), b[1] = BYTE(b.size() >> 8);
  b[2] = BYTE(value.size()), b[3] = BYTE(value.size() >> 8);
  b[4] = BYTE(type);
  return b;
}

class SysUtil : public ModelDataTest {
 protected:
  void TearDown() override {
    locale::SetUserDefault(0);
    win::SetSystemVersion(4, 0, 1381, VER_PLATFORM_WIN32_NT);
    ModelDataTest::TearDown();
  }
  // USER.EXE with a version resource naming one language and code page.
  void WriteUserExe(WORD language, WORD codePage) {
    // Language first, then code page, low bytes first: 1041 and 932 become 11 04 A4 03.
    std::vector<BYTE> translation = {BYTE(language), BYTE(language >> 8), BYTE(codePage),
                                     BYTE(codePage >> 8)};
    auto var = Block(u"Translation", translation, 0, {});
    auto varFileInfo = Block(u"VarFileInfo", {}, 1, {var});
    auto strings = Block(u"StringFileInfo", {}, 1, {});
    auto root = Block(u"VS_VERSION_INFO", std::vector<BYTE>(52, 0), 0, {strings, varFileInfo});
    res::Entry e;
    e.type.id = 16;
    e.name.id = 1;
    e.language = language;
    e.data = root;
    auto bytes = res::Write({e});
    Spit(SystemFile("USER.EXE"), std::string(bytes.begin(), bytes.end()));
  }
};

TEST_F(SysUtil, WindowsVersion) {
  EXPECT_EQ(0x0004, GetWindowsVersion());
  EXPECT_TRUE(WindowsVersionAtLeast(GetWindowsVersion(), 3, 95));
  win::SetSystemVersion(3, 51, 1057, VER_PLATFORM_WIN32_NT);
  // The minor version sits in the high byte: 51 is 0x33, so 3.51 reads 0x3303.
  EXPECT_EQ(0x3303, GetWindowsVersion());
  // The presence of this file in the system directory is enough to make a 3.51 system report 3.95.
  Spit(SystemFile("SPOOL32.EXE"), "x");
  EXPECT_EQ(0x5F03, GetWindowsVersion());
  win::SetSystemVersion(3, 95, 0, VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(0x5F03, GetWindowsVersion());
  win::SetSystemVersion(5, 1, 2600, VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(0x0105, GetWindowsVersion());
}

TEST_F(SysUtil, UserExeLanguageDecidesHeiseFont) {
  WORD language = 0, codePage = 0;
  // Without a file of its own the system's module names the system's
  // language and ANSI code page.
  locale::SetUserDefault(1033);
  ASSERT_TRUE(GetUserExeLanguage(&language, &codePage));
  EXPECT_EQ(1033, language);
  EXPECT_EQ(1252, codePage);
  const std::string flags = "[PRINTERINFO]\r\nHeiseFont=Yes\r\n";
  Spit(DriverFile("H.INI"), flags);
  std::u16string file = files::DriverDirectory() + u"\\H.INI";
  // The INI says Yes, yet the bit stays clear because the system is not Japanese.
  EXPECT_EQ(0u, ReadPrinterInfoFlags(file.c_str(), nullptr) & 0x80);
  // A Japanese system: the flag is read.
  locale::SetUserDefault(0x0411);
  ASSERT_TRUE(GetUserExeLanguage(&language, &codePage));
  EXPECT_EQ(1041, language);
  EXPECT_EQ(932, codePage);
  EXPECT_EQ(0x80u, ReadPrinterInfoFlags(file.c_str(), nullptr) & 0x80);
  locale::SetUserDefault(2052);  // double-byte, but not Japanese
  EXPECT_EQ(0u, ReadPrinterInfoFlags(file.c_str(), nullptr) & 0x80);
  locale::SetUserDefault(1033);

  // A USER.EXE of the machine root without a version resource says nothing.
  {
    // The file is there but holds a resource of another type, so the query fails instead of
    // falling back to the locale.
    res::Entry e;
    e.type.id = 6;
    e.name.id = 1;
    e.data = {0, 0};
    auto bytes = res::Write({e});
    Spit(SystemFile("USER.EXE"), std::string(bytes.begin(), bytes.end()));
  }
  EXPECT_FALSE(GetUserExeLanguage(&language, &codePage));
  EXPECT_EQ(0u, ReadPrinterInfoFlags(file.c_str(), nullptr) & 0x80);

  // The locale is still 1033, so a Japanese answer can come only from the file.
  WriteUserExe(1041, 932);
  ASSERT_TRUE(GetUserExeLanguage(&language, &codePage));
  EXPECT_EQ(1041, language);
  EXPECT_EQ(932, codePage);
  EXPECT_EQ(0x80u, ReadPrinterInfoFlags(file.c_str(), nullptr) & 0x80);

  WriteUserExe(1033, 1252);
  EXPECT_EQ(0u, ReadPrinterInfoFlags(file.c_str(), nullptr) & 0x80);
}

}  // namespace
