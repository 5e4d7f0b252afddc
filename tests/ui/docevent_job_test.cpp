// Whole jobs printed through the interface DLL's document events: the
// device-context front end calls them, they send the job's set-up, and the
// job file is read back with the job parser and its planes decoded.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "model/devmode.h"
#include "platform/files/disk_space.h"
#include "platform/files/files.h"
#include "platform/gdi/gdi.h"
#include "platform/locale/locale.h"
#include "platform/spool/spool.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/shell/shell.h"
#include "platform/user/testing/scripted_user.h"
#include "platform/win/memory_status.h"
#include "platform/win/wstr.h"
#include "platform/wts/wts.h"
#include "tests/support/machine_root.h"
#include "tools/jobfile/job.h"
#include "tools/jobfile/plane_decoder.h"
#include "tools/print/settings.h"
#include "tools/printsetup/printer_setup.h"

namespace {

namespace fs = std::filesystem;
using vl::jobfile::Job;

// Environment variables a test sets, put back as they were.
class ScopedEnv {
 public:
  void set(const char* name, const std::string& value) {
    remember(name);
    setenv(name, value.c_str(), 1);
  }
  void unset(const char* name) {
    remember(name);
    unsetenv(name);
  }
  ~ScopedEnv() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->had)
        setenv(it->name.c_str(), it->value.c_str(), 1);
      else
        unsetenv(it->name.c_str());
    }
  }

 private:
  struct Saved {
    std::string name, value;
    bool had;
  };
  void remember(const char* name) {
    const char* v = std::getenv(name);
    saved_.push_back({name, v ? v : "", v != nullptr});
  }
  std::vector<Saved> saved_;
};

class DocEventJobTest : public MachineRootTest {
 protected:
  void SetUp() override {
    MachineRootTest::SetUp();
    env_.set("VL_USER", "alice");
    env_.unset("VL_JOB_ACCOUNT");
    env_.unset("VL_JOB_ACCOUNT_USER");
    env_.unset("VL_SENSOR_MODE");
    env_.unset("VL_SENSOR_DENSITY");
    printer_ = vl::print::InstallPrinter("VYR VELLORA Color 3500");
    ASSERT_NE(printer_.printer, nullptr) << printer_.error;
    vl::print::Options o;
    o.paper = "A4";
    o.quality = 300;
    std::string error;
    ASSERT_TRUE(vl::print::BuildSettings(printer_, o, &dm_, &error)) << error;
  }
  void TearDown() override {
    user::Shell().messageBox = nullptr;
    wts::ClearSessions();
    vl::print::ClosePrinterHandle(&printer_);
    MachineRootTest::TearDown();
  }

  // A page with a mid-grey square: the colour tables and gamma curves shape
  // its dots.
  static bool DrawPage(HDC dc) {
    HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
    HGDIOBJ old = SelectObject(dc, grey);
    SelectObject(dc, GetStockObject(NULL_PEN));
    const bool ok = Rectangle(dc, 100, 100, 400, 400);
    SelectObject(dc, old);
    DeleteObject(grey);
    return ok;
  }

  // Prints pages through the events; the job's file, or "" when the job
  // did not complete. between runs after each page but the last.
  std::string Print(const std::u16string& doc, int pages, const VLDEVMODE& dm,
                    const std::function<void(HDC, int)>& between = nullptr) {
    const std::string out = root_ + "/job-" + std::to_string(++jobs_) + ".prn";
    spool::SetJobOutput(printer_.name, out);
    HDC dc = CreateDCW(nullptr, printer_.name.c_str(), nullptr, &dm.dm);
    EXPECT_NE(dc, nullptr);
    if (!dc) return "";
    DOCINFOW di{sizeof di, doc.c_str(), nullptr, nullptr, 0};
    bool ok = StartDocW(dc, &di) > 0;
    for (int p = 0; ok && p < pages; ++p) {
      ok = StartPage(dc) > 0 && DrawPage(dc) && EndPage(dc) > 0;
      if (ok && between && p + 1 < pages) between(dc, p);
    }
    ok = ok && EndDoc(dc) > 0;
    DeleteDC(dc);
    spool::SetJobOutput(printer_.name, "");
    return ok ? out : "";
  }

  static Job Parse(const std::string& file) {
    auto parsed = vl::jobfile::parseJobFile(file);
    EXPECT_TRUE(parsed.ok) << parsed.error.message();
    return parsed.job;
  }

  // The job header's lines that begin with prefix.
  static std::vector<std::string> Lines(const Job& job, const std::string& prefix) {
    std::vector<std::string> out;
    if (job.pjl.empty()) return out;
    for (const auto& l : job.pjl[0].lines)
      if (l.text.rfind(prefix, 0) == 0) out.push_back(l.text);
    return out;
  }

  // Ink dots of every plane of every page, each page decoded with libjbig.
  static size_t InkDots(const Job& job) {
    size_t dots = 0;
    for (const auto& page : job.pages) {
      auto d = vl::jobfile::decodePage(job, page);
      EXPECT_TRUE(d.ok) << d.error;
      for (const auto& p : d.planes)
        for (uint32_t y = 0; y < p.height; ++y)
          for (uint32_t x = 0; x < p.width; ++x) dots += p.ink(x, y);
    }
    return dots;
  }

  ScopedEnv env_;
  vl::print::Printer printer_;
  VLDEVMODE dm_{};
  int jobs_ = 0;
};

TEST_F(DocEventJobTest, JobInformationReachesTheJobHeader) {
  const std::string file = Print(u"report.txt", 1, dm_);
  ASSERT_FALSE(file.empty());
  const Job job = Parse(file);
  ASSERT_EQ(job.pages.size(), 1u);
  EXPECT_EQ(Lines(job, "@PJL VYRAUXJOBINFO DATA=\"DocumentName="),
            std::vector<std::string>{"@PJL VYRAUXJOBINFO DATA=\"DocumentName=report.txt\""});
  EXPECT_EQ(Lines(job, "@PJL VYRAUXJOBINFO DATA=\"UserName="),
            std::vector<std::string>{"@PJL VYRAUXJOBINFO DATA=\"UserName=alice\""});
  EXPECT_EQ(Lines(job, "@PJL VYRAUXJOBINFO DATA=\"PortName="),
            std::vector<std::string>{"@PJL VYRAUXJOBINFO DATA=\"PortName=FILE:\""});
  // The machine name goes without its leading backslashes.
  const auto machine = Lines(job, "@PJL VYRAUXJOBINFO DATA=\"ComputerName=");
  ASSERT_EQ(machine.size(), 1u);
  EXPECT_EQ(machine[0].find('\\'), std::string::npos) << machine[0];
  EXPECT_EQ(Lines(job, "@PJL VYRAUXJOBINFO DATA=\"ReceptionTime=").size(), 1u);
  // No account: the user name and job name go to job accounting.
  EXPECT_EQ(
      Lines(job, "@PJL VYRJOBACCOUNTJOB"),
      std::vector<std::string>{"@PJL VYRJOBACCOUNTJOB USERID=\"alice\" JOBNAME=\"report.txt\""});
  EXPECT_GT(InkDots(job), 0u);
}

TEST_F(DocEventJobTest, AccountFromTheJobAccountingDll) {
  env_.set("VL_JOB_ACCOUNT", "4711");
  env_.set("VL_JOB_ACCOUNT_USER", "acct-user");
  const Job job = Parse(Print(u"billed", 1, dm_));
  EXPECT_EQ(Lines(job, "@PJL VYRJOBACCOUNTJOB"),
            std::vector<std::string>{
                "@PJL VYRJOBACCOUNTJOB JOBACCOUNTID=4711 USERID=\"acct-user\" JOBNAME=\"billed\""});
  // An account ID of 0 still goes, as the text 0.
  env_.set("VL_JOB_ACCOUNT", "0");
  const Job zero = Parse(Print(u"billed", 1, dm_));
  EXPECT_EQ(Lines(zero, "@PJL VYRJOBACCOUNTJOB"),
            std::vector<std::string>{
                "@PJL VYRJOBACCOUNTJOB JOBACCOUNTID=0 USERID=\"acct-user\" JOBNAME=\"billed\""});
}

// On a Japanese system the job name goes to job accounting in code page
// 932: 79 letters and a two-byte character are 81 bytes, and the cut at 80
// would split the character, so the name ends after the letters; a name
// that fits keeps its characters whole.
TEST_F(DocEventJobTest, JobNameInTheJapaneseCodePage) {
  const std::string a79(79, 'a');
  struct Case {
    LCID lcid;
    std::u16string document;
    std::string jobName;
  } cases[] = {
      {0x0411, std::u16string(79, u'a') + u"\u3042", a79},
      {0x0411, u"\u65e5\u672c.txt", "\x93\xfa\x96\x7b.txt"},
      {1033, std::u16string(81, u'a'), std::string(80, 'a')},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.lcid);
    locale::SetUserDefault(k.lcid);
    const Job job = Parse(Print(k.document, 1, dm_));
    locale::SetUserDefault(0);
    EXPECT_EQ(Lines(job, "@PJL VYRJOBACCOUNTJOB"),
              std::vector<std::string>{"@PJL VYRJOBACCOUNTJOB USERID=\"alice\" JOBNAME=\"" +
                                       k.jobName + "\""});
  }
}

TEST_F(DocEventJobTest, InjectionInEveryTextGivesOnlyTheCleanedValues) {
  const std::string evil = "x\"\r\n@PJL SET COPIES=99\x1b%-12345X";
  env_.set("VL_USER", evil);
  env_.set("VL_JOB_ACCOUNT", "7");
  env_.set("VL_JOB_ACCOUNT_USER", evil);
  const Job job = Parse(Print(wstr::FromUtf8(evil), 1, dm_));
  ASSERT_EQ(job.pages.size(), 1u);
  // The aux texts: every control character and quote a blank.
  const std::string aux = "x   @PJL SET COPIES=99 %-12345X";
  EXPECT_EQ(Lines(job, "@PJL VYRAUXJOBINFO DATA=\"DocumentName="),
            std::vector<std::string>{"@PJL VYRAUXJOBINFO DATA=\"DocumentName=" + aux + "\""});
  EXPECT_EQ(Lines(job, "@PJL VYRAUXJOBINFO DATA=\"UserName="),
            std::vector<std::string>{"@PJL VYRAUXJOBINFO DATA=\"UserName=" + aux + "\""});
  // The account texts end at the first control character; the user ID is
  // cleaned like the aux texts.
  EXPECT_EQ(Lines(job, "@PJL VYRJOBACCOUNTJOB"),
            std::vector<std::string>{"@PJL VYRJOBACCOUNTJOB JOBACCOUNTID=7 USERID=\"" + aux +
                                     "\" JOBNAME=\"x \""});
  // Nothing else reached the header: no injected setting.
  for (const auto& block : job.pjl) {
    const auto copies = block.settings.find("COPIES");
    if (copies != block.settings.end()) {
      EXPECT_NE(copies->second, "99");
    }
  }
  EXPECT_TRUE(Lines(job, "@PJL SET COPIES=99").empty());
}

TEST_F(DocEventJobTest, PrivateAndProofJobsCarryTheirPins) {
  struct Case {
    const char* name;
    SHORT type;
    LONG pin;
    DWORD options;
    std::string line;
  };
  const Case cases[] = {
      {"secure", 2, 1234, 0, "@PJL VYRSECURE PASSWORD=1234 PERMANENT=ONCE"},
      {"secure, kept", 2, 42, 0x4, "@PJL VYRSECURE PASSWORD=0042 PERMANENT=ON"},
      {"proof", 1, 9876, 0, "@PJL VYRPROOF PASSWORD=9876 PERMANENT=ONCE"},
      // Asked at print time and cancelled: the job goes with its settings.
      {"secure, asked at print time", 2, 5555, 0x1, "@PJL VYRSECURE PASSWORD=5555 PERMANENT=ONCE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VLDEVMODE dm = dm_;
    dm.ex.wJobType = c.type;
    dm.ex.jobPin = c.pin;
    dm.ex.dwJobTypeOption = c.options;
    dm.dm.dmCopies = 2;
    std::memcpy(dm.ex.jobName, u"Payroll", 16);
    // A job that asks shows the private job dialog; the user cancels it.
    std::unique_ptr<user::ScriptedUser> person;
    if (c.options & 0x1) {
      person = std::make_unique<user::ScriptedUser>();
      person->WhenIdle([](user::ScriptedUser& u) { u.Click(u.Find(IDCANCEL)); });
    }
    const Job job = Parse(Print(u"private.txt", 1, dm));
    if (person) {
      EXPECT_EQ(person->PendingSteps(), 0u);
    }
    ASSERT_EQ(job.pages.size(), 1u);
    EXPECT_EQ(Lines(job, "@PJL VYR" + std::string(c.type == 1 ? "PROOF" : "SECURE")),
              std::vector<std::string>{c.line});
  }
}

TEST_F(DocEventJobTest, ResetBetweenPagesKeepsTheJobWhole) {
  VLDEVMODE landscape = dm_;
  landscape.dm.dmOrientation = 2;
  const std::string file = Print(u"reset", 3, dm_, [&](HDC dc, int page) {
    ASSERT_EQ(ResetDCW(dc, page == 0 ? &landscape.dm : &dm_.dm), dc);
  });
  ASSERT_FALSE(file.empty());
  const Job job = Parse(file);
  ASSERT_EQ(job.pages.size(), 3u);
  // The set-up went once: one job header with the document's name.
  EXPECT_EQ(Lines(job, "@PJL VYRAUXJOBINFO DATA=\"DocumentName=").size(), 1u);
  EXPECT_GT(InkDots(job), 0u);
}

// A page drawn in black only prints as one black plane, and a reset of the
// DC at the start of the document with the same settings (the print-time
// prompt resets it there) changes no byte of the page.
TEST_F(DocEventJobTest, AResetAtTheStartOfTheDocumentKeepsABlackPageBlack) {
  auto print = [&](bool reset) {
    const std::string out = root_ + "/black-" + std::to_string(reset) + ".prn";
    spool::SetJobOutput(printer_.name, out);
    HDC dc = CreateDCW(nullptr, printer_.name.c_str(), nullptr, &dm_.dm);
    EXPECT_NE(dc, nullptr);
    if (!dc) return std::string();
    DOCINFOW di{sizeof di, u"black", nullptr, nullptr, 0};
    bool ok = StartDocW(dc, &di) > 0;
    if (ok && reset) ok = ResetDCW(dc, &dm_.dm) == dc;
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(dc, black);
    ok = ok && StartPage(dc) > 0 && Rectangle(dc, 100, 100, 400, 400) &&
         TextOutW(dc, 100, 500, u"Black", 5) && EndPage(dc) > 0 && EndDoc(dc) > 0;
    SelectObject(dc, old);
    DeleteObject(black);
    DeleteDC(dc);
    spool::SetJobOutput(printer_.name, "");
    EXPECT_TRUE(ok);
    return ok ? out : std::string();
  };
  const std::string plain = print(false), reset = print(true);
  ASSERT_FALSE(plain.empty());
  ASSERT_FALSE(reset.empty());
  const Job a = Parse(plain), b = Parse(reset);
  ASSERT_EQ(a.pages.size(), 1u);
  ASSERT_EQ(b.pages.size(), 1u);
  EXPECT_EQ(a.pages[0].planes.size(), 1u);
  EXPECT_EQ(b.pages[0].planes.size(), 1u);
  const auto bytesOf = [](const Job& j) {
    const vl::jobfile::Page& p = j.pages[0];
    return std::vector<uint8_t>(j.bytes.begin() + long(p.offset),
                                j.bytes.begin() + long(p.endOffset));
  };
  EXPECT_EQ(bytesOf(a), bytesOf(b));
  EXPECT_GT(InkDots(b), 0u);
}

TEST_F(DocEventJobTest, AbortedJobLeavesNothing) {
  const std::string out = root_ + "/aborted.prn";
  spool::SetJobOutput(printer_.name, out);
  HDC dc = CreateDCW(nullptr, printer_.name.c_str(), nullptr, &dm_.dm);
  ASSERT_NE(dc, nullptr);
  DOCINFOW di{sizeof di, u"aborted", nullptr, nullptr, 0};
  const int job = StartDocW(dc, &di);
  ASSERT_GT(job, 0);
  ASSERT_GT(StartPage(dc), 0);
  ASSERT_TRUE(DrawPage(dc));
  EXPECT_EQ(AbortDoc(dc), 1);
  // The DC prints again afterwards, with the set-up sent afresh.
  ASSERT_GT(StartDocW(dc, &di), 0);
  ASSERT_GT(StartPage(dc), 0);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  spool::SetJobOutput(printer_.name, "");
  const Job again = Parse(out);
  EXPECT_EQ(again.pages.size(), 1u);
  EXPECT_EQ(Lines(again, "@PJL VYRAUXJOBINFO DATA=\"DocumentName=").size(), 1u);
}

TEST_F(DocEventJobTest, TwoDcsOnTwoThreads) {
  // Each thread prints its own job with its own settings and name; the
  // events keep each DC's record and settings apart.
  VLDEVMODE secure = dm_;
  secure.ex.wJobType = 2;
  secure.ex.jobPin = 2468;
  std::memcpy(secure.ex.jobName, u"Second", 14);
  std::vector<std::string> files(2);
  std::vector<std::vector<std::string>> names(2);
  auto run = [&](int i) {
    const VLDEVMODE& dm = i == 0 ? dm_ : secure;
    HDC dc = CreateDCW(nullptr, printer_.name.c_str(), nullptr, &dm.dm);
    if (!dc) return;
    const std::u16string doc = i == 0 ? u"first" : u"second";
    DOCINFOW di{sizeof di, doc.c_str(), nullptr, nullptr, 0};
    const int id = StartDocW(dc, &di);
    bool ok = id > 0;
    for (int p = 0; ok && p < 2; ++p) ok = StartPage(dc) > 0 && DrawPage(dc) && EndPage(dc) > 0;
    ok = ok && EndDoc(dc) > 0;
    DeleteDC(dc);
    if (ok) files[i] = spool::JobOutputPath(DWORD(id));
  };
  std::thread a(run, 0), b(run, 1);
  a.join();
  b.join();
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    ASSERT_FALSE(files[i].empty());
    const Job job = Parse(files[i]);
    EXPECT_EQ(job.pages.size(), 2u);
    EXPECT_EQ(Lines(job, "@PJL VYRAUXJOBINFO DATA=\"DocumentName="),
              std::vector<std::string>{std::string("@PJL VYRAUXJOBINFO DATA=\"DocumentName=") +
                                       (i == 0 ? "first" : "second") + "\""});
    EXPECT_EQ(Lines(job, "@PJL VYRSECURE").size(), i == 0 ? 0u : 1u);
  }
}

TEST_F(DocEventJobTest, SensorDensityShapesTheDots) {
  env_.set("VL_SENSOR_MODE", "data");
  env_.set("VL_SENSOR_DENSITY", "96,96,96,96");
  const size_t light = InkDots(Parse(Print(u"density", 1, dm_)));
  env_.set("VL_SENSOR_DENSITY", "170,170,170,170");
  const size_t dark = InkDots(Parse(Print(u"density", 1, dm_)));
  env_.set("VL_SENSOR_DENSITY", "128,128,128,128");
  const size_t nominal = InkDots(Parse(Print(u"density", 1, dm_)));
  // Without a reading (and not kept), the curves are the nominal ones.
  env_.set("VL_SENSOR_MODE", "nodata");
  user::Shell().messageBox = [](HWND, const std::u16string&, const std::u16string&, UINT) {
    return IDOK;
  };
  const size_t none = InkDots(Parse(Print(u"density", 1, dm_)));
  EXPECT_NE(light, dark);
  EXPECT_NE(light, nominal);
  EXPECT_EQ(none, nominal);
}

TEST_F(DocEventJobTest, SensorPromptAnswersDecideTheJob) {
  // The owner's session answers; a session of the same user on another
  // domain is never asked.
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  const std::u16string domain = wstr::Upper(wstr::FromUtf8(host));
  std::vector<DWORD> asked;
  int answer = IDCANCEL;
  wts::SetSessions({{1, u"Console", u"alice", u"ELSEWHERE"}, {2, u"RDP-Tcp#1", u"ALICE", domain}},
                   [&](const wts::Session& s, const std::u16string&, const std::u16string&, DWORD,
                       DWORD timeout) {
                     asked.push_back(s.id);
                     EXPECT_GT(timeout, 0u) << "the wait is bounded";
                     return DWORD(answer);
                   });
  user::Shell().messageBox = [](HWND, const std::u16string&, const std::u16string&, UINT) {
    ADD_FAILURE() << "the owner's session should have been asked";
    return IDCANCEL;
  };
  env_.set("VL_SENSOR_MODE", "fail");
  // Cancel: the first page aborts the document and the job is gone.
  EXPECT_EQ(Print(u"cancelled", 1, dm_), "");
  EXPECT_EQ(asked, std::vector<DWORD>{2});
  // Retry until the printer answers: fail twice, then the density reads.
  asked.clear();
  answer = IDRETRY;
  env_.set("VL_SENSOR_MODE", "fail:2");
  const std::string retried = Print(u"retried", 1, dm_);
  ASSERT_FALSE(retried.empty());
  EXPECT_EQ(Parse(retried).pages.size(), 1u);
  // Asked until the density read (the DLL's count of failures may have
  // started with the job before when the DLL stayed loaded).
  EXPECT_GE(asked.size(), 1u);
  EXPECT_LE(asked.size(), 2u);
}

// The spool-environment warning at the start of the job: shown once when
// the machine is short for the document's contents and the warning is on,
// and the job prints all the same.
TEST_F(DocEventJobTest, SpoolEnvironmentWarningAtTheStartOfTheJob) {
  std::vector<std::u16string> shown;
  user::Shell().messageBox = [&](HWND owner, const std::u16string& text, const std::u16string&,
                                 UINT type) {
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(type & MB_ICONMASK, MB_ICONINFORMATION);
    shown.push_back(text);
    return IDOK;
  };
  // 50 MB free: short for DTP documents (100 MB), enough for general ones (20 MB).
  files::SetFreeDiskBytesForTests(50ull << 20);
  win::SetFreeMemoryForTests(win::FreeMemory{512u << 20, 512u << 20});
  // The two settings are the printer's, kept in its printer data beside the
  // installed options, as the device sheet's spool-environment dialog sets them.
  auto setEnvironment = [&](DWORD contents, DWORD warn) {
    const DWORD device = dm_.ex.installedOptions, source = dm_.ex.SouceOption;
    for (auto [name, v] : {std::pair{u"DeviceOption", device},
                           {u"SourceOption", source},
                           {u"EnvDocContents", contents},
                           {u"EnvWarningDisplay", warn}})
      ASSERT_EQ(SetPrinterDataW(printer_.printer, const_cast<LPWSTR>(name), REG_DWORD,
                                reinterpret_cast<LPBYTE>(&v), sizeof v),
                ERROR_SUCCESS);
  };
  setEnvironment(1, 1);
  const std::string file = Print(u"poster", 1, dm_);
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(Parse(file).pages.size(), 1u);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0],
            u"The computer is low on free disk space for spooling this job.\r\n\r\n"
            u"Large jobs may print slowly or fail. Close other programs or free some disk space.");
  // General contents, or the warning switched off: no box.
  setEnvironment(0, 1);
  EXPECT_FALSE(Print(u"letter", 1, dm_).empty());
  setEnvironment(1, 0);
  EXPECT_FALSE(Print(u"quiet", 1, dm_).empty());
  EXPECT_EQ(shown.size(), 1u);
  files::SetFreeDiskBytesForTests(std::nullopt);
  win::SetFreeMemoryForTests(std::nullopt);
}

}  // namespace
