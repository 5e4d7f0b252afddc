// The set-up an application sends for a driver without document events,
// through the DC front end to the logging driver.
#include "tools/jobsetup/jobsetup.h"

#include <cstring>
#include <sstream>
#include <string>

#include "model/devmode.h"
#include "tests/gdi/gdi_fixture.h"

namespace {

using vl::jobsetup::JobSetupInfo;
using vl::jobsetup::SendJobSetup;

std::string hex(const std::string& s) {
  std::string out;
  char b[3];
  for (size_t i = 0; i < s.size() && i < 24; ++i) {
    std::snprintf(b, sizeof b, "%02X", BYTE(s[i]));
    out += b;
  }
  return out;
}

// An escape line as the logging driver writes it.
std::string esc(int code, const std::string& payload) {
  std::string s = "Escape " + std::to_string(code) + " " + std::to_string(payload.size());
  return payload.empty() ? s + "\n" : s + " " + hex(payload) + "\n";
}

class JobSetupTest : public GdiTest {
 protected:
  void Open(int confirm, const VLDEVMODE& dm) {
    fake.reset(0, confirm);
    hdc = Create(&dm.dm);
    ASSERT_NE(hdc, nullptr);
    DOCINFOW di{sizeof di, u"Doc", nullptr, nullptr, 0};
    job = StartDocW(hdc, &di);
    ASSERT_GT(job, 0);
    fake.reset(0, confirm);
    settings = dm;
  }
  static VLDEVMODE Settings() {
    VLDEVMODE dm{};
    dm.dm.dmSize = VL_DM_PUBLICSIZE;
    dm.dm.dmDriverExtra = VL_DM_DRIVEREXTRA;
    dm.ex.colorOutput = 1;
    return dm;
  }
  // The set-up's texts, with the settings the DC was opened with.
  JobSetupInfo Info() const {
    JobSetupInfo info;
    info.document = u"C:\\My \"Report\"";
    info.user = u"ann";
    info.computer = u"\\\\DESK";
    info.port = u"LPT1:";
    info.time = vl::jobsetup::JobTime{2026, 12, 15, 9, 5, 3};
    info.devmode.assign(reinterpret_cast<const BYTE*>(&settings),
                        reinterpret_cast<const BYTE*>(&settings) + sizeof settings);
    return info;
  }
  // The job texts of Info(), in their escapes' order.
  static std::string JobTexts() {
    return esc(11024, "C:\\My  Report ") + esc(11025, "ann") + esc(11030, "C:\\\\My  Report ") +
           esc(11031, "ann") + esc(11032, "DESK") + esc(11033, "09:05:03 2026/12/15") +
           esc(11034, "LPT1:") + esc(11020, "") + esc(11021, "");
  }
  BOOL Send(const JobSetupInfo& info) { return SendJobSetup(hdc, DWORD(job), info); }
  int job = 0;
  VLDEVMODE settings{};
};

std::string osVersion() {
  std::string v(148, '\0');
  const DWORD fields[] = {148, 4, 0, 1381, 2};
  std::memcpy(v.data(), fields, sizeof fields);
  return v;
}

// The codes of the colour step's escapes, in order.
std::string colourCodes(const std::string& log) {
  std::string out;
  size_t pos = 0;
  while ((pos = log.find("Escape 110", pos)) != std::string::npos) {
    std::string code = log.substr(pos + 7, 5);
    if (code >= "11040" && code <= "11046") out += (out.empty() ? "" : " ") + code;
    pos += 10;
  }
  return out;
}

TEST_F(JobSetupTest, ConfirmedJobGetsTheSetUpAtOnceInOrder) {
  VLDEVMODE dm = Settings();
  Open(1, dm);
  ASSERT_TRUE(Send(Info()));
  std::string log = Log();
  std::string expect = esc(11023, "") + esc(10200, osVersion()) + JobTexts();
  ASSERT_EQ(log.substr(0, expect.size()), expect);
  EXPECT_EQ(colourCodes(log), "11046 11040 11041 11044");
  EXPECT_NE(log.find("Escape 11044 1024 "), std::string::npos);
  EXPECT_NE(log.find(esc(11046, std::string(4, '\0'))), std::string::npos);
  // Each transform is a serialised image whose first field is its size.
  for (const char* code : {"Escape 11040 ", "Escape 11041 "}) {
    size_t at = log.find(code);
    ASSERT_NE(at, std::string::npos);
    std::istringstream in(log.substr(at + 13));
    unsigned long size = 0;
    std::string bytes;
    in >> size >> bytes;
    unsigned long first = std::stoul(
        bytes.substr(6, 2) + bytes.substr(4, 2) + bytes.substr(2, 2) + bytes.substr(0, 2), nullptr,
        16);
    EXPECT_EQ(first, size) << code;
  }
  // The first page sends nothing more.
  fake.reset(0, 1);
  ASSERT_GT(StartPage(hdc), 0);
  EXPECT_EQ(Log(), "StartPage 1\n");
}

TEST_F(JobSetupTest, UnconfirmedJobGetsTheSetUpAtTheFirstPage) {
  VLDEVMODE dm = Settings();
  Open(0, dm);
  JobSetupInfo info = Info();
  info.colourCacheModule = "NOSUCH.DLL";  // no colour module: no colour escape at all
  ASSERT_TRUE(Send(info));
  EXPECT_EQ(Log(), esc(11023, ""));
  fake.reset(0, 0);
  ASSERT_GT(StartPage(hdc), 0);
  EXPECT_EQ(Log(), esc(10200, osVersion()) + esc(11023, "") + JobTexts() + "StartPage 1\n");
  ASSERT_GT(EndPage(hdc), 0);
  fake.reset(0, 0);
  ASSERT_GT(StartPage(hdc), 0);
  EXPECT_EQ(Log(), "StartPage 1\n");
}

TEST_F(JobSetupTest, CoverMediaOfItsOwnSendsAFirstPageSet) {
  VLDEVMODE dm = Settings();
  dm.ex.CoverPrint = 1;
  dm.ex.CoverPrintThick = 7;
  Open(1, dm);
  ASSERT_TRUE(Send(Info()));
  EXPECT_EQ(colourCodes(Log()), "11046 11040 11041 11042 11043 11044 11045");
  EXPECT_NE(Log().find(esc(11046, std::string("\1\0\0\0", 4))), std::string::npos);
  // The same media on the cover: one set.
  DeleteDC(hdc);
  dm.ex.mediaTypeCode = 7;
  Open(1, dm);
  ASSERT_TRUE(Send(Info()));
  EXPECT_EQ(colourCodes(Log()), "11046 11040 11041 11044");
}

TEST_F(JobSetupTest, AccountingTextsGoOnlyWithAUserId) {
  struct Case {
    std::string user, expect;
  } cases[] = {
      {"bob", esc(11020, "0") + esc(11021, "bob")},  // account 0 still goes as "0"
      {"", ""},                                      // no user ID: neither goes
      {std::string(90, 'u'), esc(11020, "0") + esc(11021, std::string(83, 'u'))},
  };
  for (const Case& c : cases) {
    VLDEVMODE dm = Settings();
    Open(1, dm);
    JobSetupInfo info = Info();
    info.colourCacheModule = "NOSUCH.DLL";
    info.accounting = true;
    info.accountUserId = c.user;
    ASSERT_TRUE(Send(info));
    const std::string log = Log();
    const std::string texts = JobTexts();
    const std::string head = texts.substr(0, texts.find("Escape 11020"));
    EXPECT_EQ(log, esc(11023, "") + esc(10200, osVersion()) + head + c.expect) << c.user;
    AbortDoc(hdc);
    DeleteDC(hdc);
    hdc = nullptr;
  }
}

// The overlay steps close the set-up, after the colour data, with no output
// buffer; each only when it has something to send.
TEST_F(JobSetupTest, OverlayStepsFollowTheColourData) {
  VLDEVMODE dm = Settings();
  Open(0, dm);
  JobSetupInfo info = Info();
  info.overlayImage = std::vector<BYTE>{'B', 'M', 1, 2, 3};
  info.overlayParams = std::array<int32_t, 2>{7, -1};
  info.keyCommand = 1;
  ASSERT_TRUE(Send(info));
  fake.reset(0, 0);
  ASSERT_GT(StartPage(hdc), 0);
  std::string log = Log();
  const std::string tail = esc(11050, "BM\1\2\3") +
                           esc(11051, std::string("\7\0\0\0\xFF\xFF\xFF\xFF", 8)) +
                           esc(11052, std::string("\1\0\0\0", 4)) + "StartPage 1\n";
  ASSERT_GE(log.size(), tail.size());
  EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
  EXPECT_LT(log.find("Escape 11044"), log.find("Escape 11050"));

  // Only the key command, on a confirmed job.
  AbortDoc(hdc);
  DeleteDC(hdc);
  hdc = nullptr;
  Open(1, dm);
  info.overlayImage.reset();
  info.overlayParams.reset();
  info.keyCommand = 0;
  ASSERT_TRUE(Send(info));
  log = Log();
  EXPECT_EQ(log.find("Escape 11050"), std::string::npos);
  EXPECT_EQ(log.find("Escape 11051"), std::string::npos);
  const std::string key = esc(11052, std::string(4, '\0'));
  ASSERT_GE(log.size(), key.size());
  EXPECT_EQ(log.substr(log.size() - key.size()), key);
}

TEST_F(JobSetupTest, SetUpNeedsAStartedDocument) {
  hdc = Create();
  EXPECT_FALSE(SendJobSetup(hdc, 1, Info()));
  EXPECT_FALSE(SendJobSetup(nullptr, 1, Info()));
  EXPECT_EQ(Lines("Escape"), "");
}

// A driver that reports another job than the one started has not confirmed
// it: the set-up waits for the first page.
TEST_F(JobSetupTest, AnotherJobsIdIsNoConfirmation) {
  Open(1, Settings());
  JobSetupInfo info = Info();
  info.colourCacheModule = "NOSUCH.DLL";
  ASSERT_TRUE(SendJobSetup(hdc, DWORD(job) + 1, info));
  EXPECT_EQ(Log(), esc(11023, ""));
  fake.reset(0, 1);
  ASSERT_GT(StartPage(hdc), 0);
  EXPECT_EQ(Log(), esc(10200, osVersion()) + esc(11023, "") + JobTexts() + "StartPage 1\n");
}

// Without the DC's full settings no colour or overlay escape goes; a
// settings record of another driver counts as none.
TEST_F(JobSetupTest, NoFullSettingsNoColourData) {
  Open(1, Settings());
  JobSetupInfo info = Info();
  info.keyCommand = 1;
  VLDEVMODE other = settings;
  other.dm.dmDriverExtra = 8;
  for (const std::vector<BYTE>& dm :
       {std::vector<BYTE>{}, std::vector<BYTE>(info.devmode.begin(), info.devmode.end() - 1),
        std::vector<BYTE>(reinterpret_cast<const BYTE*>(&other),
                          reinterpret_cast<const BYTE*>(&other) + sizeof other)}) {
    info.devmode = dm;
    fake.reset(0, 1);
    ASSERT_TRUE(Send(info));
    EXPECT_EQ(Log(), esc(11023, "") + esc(10200, osVersion()) + JobTexts()) << dm.size();
  }
}

// The account user ID goes as the events send it: control characters and
// quotes become blanks, so none can end the PJL value.
TEST_F(JobSetupTest, AccountUserIdIsCleaned) {
  Open(1, Settings());
  JobSetupInfo info = Info();
  info.colourCacheModule = "NOSUCH.DLL";
  info.accounting = true;
  info.accountId = -5;
  info.accountUserId = "b\"o\r\n@PJL";
  ASSERT_TRUE(Send(info));
  const std::string log = Log();
  const std::string tail = esc(11020, "-5") + esc(11021, "b o  @PJL");
  ASSERT_GE(log.size(), tail.size());
  EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
}

}  // namespace
