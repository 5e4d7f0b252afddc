#include "model/kmini.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win/wstr.h"

namespace {

namespace fs = std::filesystem;

class KernelIni : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("vl_kmini_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::u16string Write(const std::string& name, const std::string& bytes) {
    fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return wstr::FromUtf8(p.string());
  }
  static std::u16string Get(const std::u16string& file, const char16_t* section,
                            const char16_t* key, DWORD count = 64) {
    WCHAR buf[64];
    DWORD n = GetPrivateProfileStringKm(section, key, u"dflt", buf, count, file.c_str());
    EXPECT_EQ(n, std::u16string(buf).size());
    return buf;
  }

  fs::path dir_;
};

TEST_F(KernelIni, MatchAndScanRules) {
  auto file = Write("a.ini",
                    "[Common]\r\nInitDataFile2=VLCOMMON.INI\r\n"
                    "[VERSION]\r\nVer =7\r\nVer=12\r\n"
                    "[Other]\r\nLater=found\r\n"
                    "ver=lower\r\n[version]\r\nOnly=lower section\r\n"
                    "[Tail]\nLast=no line end");
  EXPECT_EQ(u"VLCOMMON.INI", Get(file, u"Common", u"InitDataFile2"));
  EXPECT_EQ(u"12", Get(file, u"VERSION", u"Ver"));       // "Ver =" is not a match
  EXPECT_EQ(u"found", Get(file, u"VERSION", u"Later"));  // the scan runs past the next header
  EXPECT_EQ(u"found", Get(file, u"Common", u"Later"));
  EXPECT_EQ(u"dflt", Get(file, u"Other", u"Ver"));  // before the section, and case differs
  EXPECT_EQ(u"dflt", Get(file, u"Nowhere", u"Ver"));
  EXPECT_EQ(u"no line end", Get(file, u"Tail", u"Last"));
  EXPECT_EQ(u"VLCO", Get(file, u"Common", u"InitDataFile2", 5));
  EXPECT_EQ(u"dflt", Get(u"/nonexistent/file.ini", u"Common", u"InitDataFile2"));

  EXPECT_EQ(12u, GetPrivateProfileIntKm(u"VERSION", u"Ver", 0, file.c_str()));
  EXPECT_EQ(0u, GetPrivateProfileIntKm(u"VERSION", u"Missing", 0, file.c_str()));
  auto digits = Write("b.ini", "[S]\nv=42abc\n");
  EXPECT_EQ(42u, GetPrivateProfileIntKm(u"S", u"v", 0, digits.c_str()));
}

TEST_F(KernelIni, ComparesStayInsideTheFile) {
  // The file ends exactly at a page boundary in the middle of a key and of a
  // header, so any compare past its end would leave the mapping.
  std::string body = "[S]\r\n";
  std::string tail = "\r\nke";
  body += std::string(4096 - body.size() - tail.size(), 'x') + tail;
  ASSERT_EQ(4096u, body.size());
  auto file = Write("edge.ini", body);
  EXPECT_EQ(u"dflt", Get(file, u"S", u"key"));
  auto header = Write("hdr.ini", std::string(4094, '\n') + "[S");
  EXPECT_EQ(u"dflt", Get(header, u"S", u"key"));
  auto empty = Write("empty.ini", "");
  EXPECT_EQ(u"dflt", Get(empty, u"S", u"key"));
}

}  // namespace
