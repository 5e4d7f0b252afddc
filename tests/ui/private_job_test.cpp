// The private job dialog as a person uses it: from its page's button with
// the job's name and PIN, and at print time, when a job that asks for them
// starts printing, with the PIN reaching the job's PJL.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/eng/eng.h"
#include "platform/gdi/gdi.h"
#include "platform/spool/spool.h"
#include "platform/user/shell/shell.h"
#include "platform/user/testing/scripted_user.h"
#include "platform/user/testing/snapshot.h"
#include "platform/user/wm/message.h"
#include "tests/support/command.h"
#include "tests/support/command_folder.h"
#include "tests/support/machine_root.h"
#include "tests/support/message_boxes.h"
#include "tests/ui/paperdlg_fixture.h"
#include "tools/jobfile/job.h"
#include "tools/print/settings.h"
#include "tools/printsetup/printer_setup.h"

namespace {

constexpr int kName = 1112;
constexpr int kAsk = 1113;
constexpr int kPin = 1121;
constexpr int kKeep = 2808;

using PrivateJobTest = PaperDialogTest;
using paperdlg_test::Retype;

void SetJobName(VLDEVMODEEX& ex, const std::u16string& name) {
  std::memset(ex.jobName, 0, sizeof ex.jobName);
  name.copy(ex.jobName, name.size());
}

TEST_F(PrivateJobTest, ShowsTheStoredJobAndStoresWhatIsTyped) {
  SetJobName(ex(), u"Payroll");
  ex().jobPin = 42;
  ex().dwJobTypeOption = 0;
  std::u16string shownName, shownPin;
  WCHAR passwordChar = 0;
  user_->WhenIdle([&](user::ScriptedUser& u) {
    shownName = TextOf(u, kName);
    shownPin = TextOf(u, kPin);
    passwordChar = WCHAR(SendMessageW(u.Find(kPin), EM_GETPASSWORDCHAR, 0, 0));
    Retype(u, kName, u"Q3 report");
    Retype(u, kPin, u"0042");
    u.Click(u.Find(kKeep));
    u.Click(u.Find(IDOK));
  });
  EXPECT_EQ(Open(paperdlg_test::kOpenJob), IDOK);
  EXPECT_EQ(shownName, u"Payroll");
  EXPECT_EQ(shownPin, u"0042");  // a stored 42 shows as four digits
  EXPECT_EQ(passwordChar, u'*');
  EXPECT_EQ(std::u16string(ex().jobName), u"Q3 report");
  EXPECT_EQ(ex().jobPin, 42);  // the text 0042 is stored as 42
  EXPECT_EQ(ex().dwJobTypeOption, 0x4u);
  EXPECT_TRUE(boxes_.empty());
}

// The edits take what their filters allow: printable ASCII without '"' up
// to 16 characters, four digits.
TEST_F(PrivateJobTest, FiltersKeepNameAndPinInShape) {
  ex().dwJobTypeOption = 0x2;  // the dialog is still due: no PIN shown
  std::u16string shownPin = u"?";
  user_->WhenIdle([&](user::ScriptedUser& u) {
    shownPin = TextOf(u, kPin);
    Retype(u, kName, u"Say \"hi\" to the whole team");
    u.Type(u.Find(kPin), u"12a345");
    u.Click(u.Find(IDOK));
  });
  EXPECT_EQ(Open(paperdlg_test::kOpenJob), IDOK);
  EXPECT_EQ(shownPin, u"");
  EXPECT_EQ(std::u16string(ex().jobName), u"Say hi to the wh");
  EXPECT_EQ(ex().jobPin, 1234);
  EXPECT_EQ(ex().dwJobTypeOption, 0u);  // no longer due
}

// What OK refuses, and what it then takes.
TEST_F(PrivateJobTest, OkRefusesAMissingNameOrAShortPin) {
  struct Case {
    const char* what;
    std::u16string name, pin;
    bool askAtPrintTime;
    UINT message;  // 0: accepted
  };
  const Case cases[] = {
      {"no name", u"", u"1234", false, 7600},
      {"short PIN", u"Payroll", u"12", false, 7601},
      {"no PIN", u"Payroll", u"", false, 7601},
      // Asked at print time the name may wait, the PIN may not.
      {"asked, no name, short PIN", u"", u"123", true, 7601},
      {"asked, no name", u"", u"0007", true, 0},
      {"name and PIN", u"Payroll", u"9999", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetJobName(ex(), u"Before");
    ex().jobPin = 1111;
    ex().dwJobTypeOption = 0;
    boxes_.clear();
    bool focusOnField = false;
    user_->WhenIdle([&](user::ScriptedUser& u) {
      Retype(u, kName, c.name);
      Retype(u, kPin, c.pin);
      if (c.askAtPrintTime) u.Click(u.Find(kAsk));
      u.Click(u.Find(IDOK));
    });
    if (c.message)
      user_->WhenIdle([&](user::ScriptedUser& u) {
        focusOnField = GetFocus() == u.Find(c.message == 7600 ? kName : kPin);
        u.Click(u.Find(IDCANCEL));
      });
    const INT_PTR r = Open(paperdlg_test::kOpenJob);
    if (c.message) {
      EXPECT_EQ(r, IDCANCEL);
      ASSERT_EQ(boxes_.size(), 1u);
      EXPECT_EQ(boxes_[0], String(c.message));
      EXPECT_TRUE(focusOnField);
      // A refused OK followed by Cancel leaves the job as it was.
      EXPECT_EQ(std::u16string(ex().jobName), u"Before");
      EXPECT_EQ(ex().jobPin, 1111);
      EXPECT_EQ(ex().dwJobTypeOption, 0u);
    } else {
      EXPECT_EQ(r, IDOK);
      EXPECT_TRUE(boxes_.empty());
      EXPECT_EQ(std::u16string(ex().jobName), c.name);
      EXPECT_EQ(ex().jobPin, std::stol(std::string(c.pin.begin(), c.pin.end())));
      EXPECT_EQ(ex().dwJobTypeOption, c.askAtPrintTime ? 0x1u : 0u);
    }
  }
}

TEST_F(PrivateJobTest, CancelWritesNothing) {
  SetJobName(ex(), u"Keep me");
  ex().jobPin = 5678;
  ex().dwJobTypeOption = 0x4;
  user_->WhenIdle([&](user::ScriptedUser& u) {
    Retype(u, kName, u"Other");
    Retype(u, kPin, u"0000");
    u.Click(u.Find(kAsk));
    u.Click(u.Find(kKeep));
    u.PressKey(VK_ESCAPE);
  });
  EXPECT_EQ(Open(paperdlg_test::kOpenJob), IDCANCEL);
  EXPECT_EQ(std::u16string(ex().jobName), u"Keep me");
  EXPECT_EQ(ex().jobPin, 5678);
  EXPECT_EQ(ex().dwJobTypeOption, 0x4u);
}

TEST_F(PrivateJobTest, Snapshots) {
  for (WORD t : {WORD(1100), WORD(1101)}) {
    host_.jobTemplate = t;
    user_->WhenIdle([&, t](user::ScriptedUser& u) {
      Retype(u, kName, u"Payroll");
      Retype(u, kPin, u"1234");
    });
    user_->WhenIdle([&, t](user::ScriptedUser& u) {
      snapshot(u.Active(), "private_job_" + std::to_string(t) + "_en.png");
      u.Click(u.Find(IDCANCEL));
    });
    EXPECT_EQ(Open(paperdlg_test::kOpenJob), IDCANCEL);
  }
}

class GermanPrivateJobTest : public GermanPaperDialogTest {};

TEST_F(GermanPrivateJobTest, Snapshots) {
  for (WORD t : {WORD(1100), WORD(1101)}) {
    host_.jobTemplate = t;
    user_->WhenIdle([&, t](user::ScriptedUser& u) {
      Retype(u, kName, u"Gehalt");
      Retype(u, kPin, u"1234");
    });
    user_->WhenIdle([&, t](user::ScriptedUser& u) {
      snapshot(u.Active(), "private_job_" + std::to_string(t) + "_de.png");
      u.Click(u.Find(IDOK));
    });
    EXPECT_EQ(Open(paperdlg_test::kOpenJob), IDOK);
  }
}

// Jobs printed through the document events: a secure job that asks for its
// name and PIN shows the dialog when it starts, and what the user answers
// goes to the job.
class PrintTimeJobTest : public MachineRootTest {
 protected:
  void SetUp() override {
    MachineRootTest::SetUp();
    setenv("VL_USER", "alice", 1);
    printer_ = vl::print::InstallPrinter("VYR VELLORA Color 3500");
    ASSERT_NE(printer_.printer, nullptr) << printer_.error;
    vl::print::Options o;
    o.paper = "A4";
    o.quality = 300;
    std::string error;
    ASSERT_TRUE(vl::print::BuildSettings(printer_, o, &dm_, &error)) << error;
    testsupport::CaptureMessageBoxes(&boxes_);
    user_ = std::make_unique<user::ScriptedUser>();
  }
  void TearDown() override {
    user_.reset();
    user::Shell().messageBox = nullptr;
    vl::print::ClosePrinterHandle(&printer_);
    unsetenv("VL_USER");
    MachineRootTest::TearDown();
  }
  // One page printed with dm; the job's PJL header lines that begin with prefix.
  std::vector<std::string> PrintAndRead(const VLDEVMODE& dm, const std::string& prefix) {
    const std::string out = root_ + "/job-" + std::to_string(++jobs_) + ".prn";
    spool::SetJobOutput(printer_.name, out);
    HDC dc = CreateDCW(nullptr, printer_.name.c_str(), nullptr, &dm.dm);
    EXPECT_NE(dc, nullptr);
    if (!dc) return {};
    DOCINFOW di{sizeof di, u"private.txt", nullptr, nullptr, 0};
    bool ok = StartDocW(dc, &di) > 0 && StartPage(dc) > 0 && EndPage(dc) > 0 && EndDoc(dc) > 0;
    DeleteDC(dc);
    spool::SetJobOutput(printer_.name, "");
    EXPECT_TRUE(ok);
    std::vector<std::string> lines;
    auto parsed = vl::jobfile::parseJobFile(out);
    EXPECT_TRUE(parsed.ok) << parsed.error.message();
    if (!parsed.ok || parsed.job.pjl.empty()) return lines;
    for (const auto& l : parsed.job.pjl[0].lines)
      if (l.text.rfind(prefix, 0) == 0) lines.push_back(l.text);
    return lines;
  }
  VLDEVMODE SecureAskingJob() const {
    VLDEVMODE dm = dm_;
    dm.ex.wJobType = 2;
    dm.ex.jobPin = 1111;
    dm.ex.dwJobTypeOption = 0x1;
    return dm;
  }

  vl::print::Printer printer_;
  VLDEVMODE dm_{};
  int jobs_ = 0;
  std::unique_ptr<user::ScriptedUser> user_;
  std::vector<std::u16string> boxes_;
};

TEST_F(PrintTimeJobTest, TheAnsweredPinReachesTheJob) {
  std::u16string caption;
  bool askShown = true;
  user_->WhenIdle([&](user::ScriptedUser& u) {
    WCHAR buf[128] = {};
    GetWindowTextW(u.Active(), buf, 128);
    caption = buf;
    askShown = u.Find(kAsk) != nullptr;
    Retype(u, kName, u"");
    Retype(u, kPin, u"24");
    u.Click(u.Find(IDOK));  // no name: refused
    Retype(u, kName, u"Payroll");
    u.Click(u.Find(IDOK));  // a PIN of two digits: refused
    Retype(u, kPin, u"2468");
    u.Click(u.Find(kKeep));
    u.Click(u.Find(IDOK));
  });
  EXPECT_EQ(PrintAndRead(SecureAskingJob(), "@PJL VYRSECURE"),
            std::vector<std::string>{"@PJL VYRSECURE PASSWORD=2468 PERMANENT=ON"});
  EXPECT_EQ(user_->PendingSteps(), 0u);
  EXPECT_EQ(caption, u"Private job");
  EXPECT_FALSE(askShown);  // at print time the question is not offered again
  EXPECT_EQ(boxes_.size(), 2u);
}

TEST_F(PrintTimeJobTest, CancelledDialogPrintsTheStoredSettings) {
  user_->WhenIdle([&](user::ScriptedUser& u) {
    Retype(u, kPin, u"9999");
    u.Click(u.Find(IDCANCEL));
  });
  EXPECT_EQ(PrintAndRead(SecureAskingJob(), "@PJL VYRSECURE"),
            std::vector<std::string>{"@PJL VYRSECURE PASSWORD=1111 PERMANENT=ONCE"});
  EXPECT_EQ(user_->PendingSteps(), 0u);
}

// The prompt at the start of the document resets the DC with what it was
// answered, changed or not; a page drawn in black only still prints as one
// black plane with the bytes it has without the prompt.
TEST_F(PrintTimeJobTest, APageDrawnInBlackStaysBlackAfterThePrompt) {
  auto print = [&](const VLDEVMODE& dm) {
    const std::string out = root_ + "/black-" + std::to_string(++jobs_) + ".prn";
    spool::SetJobOutput(printer_.name, out);
    HDC dc = CreateDCW(nullptr, printer_.name.c_str(), nullptr, &dm.dm);
    EXPECT_NE(dc, nullptr);
    if (!dc) return vl::jobfile::Job{};
    DOCINFOW di{sizeof di, u"black.txt", nullptr, nullptr, 0};
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    bool ok = StartDocW(dc, &di) > 0 && StartPage(dc) > 0;
    HGDIOBJ old = SelectObject(dc, black);
    ok = ok && Rectangle(dc, 100, 100, 400, 400) && TextOutW(dc, 100, 500, u"Black", 5);
    SelectObject(dc, old);
    DeleteObject(black);
    ok = ok && EndPage(dc) > 0 && EndDoc(dc) > 0;
    DeleteDC(dc);
    spool::SetJobOutput(printer_.name, "");
    EXPECT_TRUE(ok);
    auto parsed = vl::jobfile::parseJobFile(out);
    EXPECT_TRUE(parsed.ok) << parsed.error.message();
    return parsed.job;
  };
  auto page = [](const vl::jobfile::Job& j) {
    if (j.pages.size() != 1) return std::vector<uint8_t>();
    const vl::jobfile::Page& p = j.pages[0];
    return std::vector<uint8_t>(j.bytes.begin() + long(p.offset),
                                j.bytes.begin() + long(p.endOffset));
  };
  VLDEVMODE quiet = SecureAskingJob();
  quiet.ex.dwJobTypeOption = 0;
  const vl::jobfile::Job plain = print(quiet);
  ASSERT_EQ(plain.pages.size(), 1u);
  EXPECT_EQ(plain.pages[0].planes.size(), 1u);
  struct Case {
    const char* name;
    const char16_t* pin;  // typed over the stored one; nullptr: OK as it stands
  };
  for (const Case& k : {Case{"answered as it stands", nullptr}, Case{"a new PIN", u"2468"}}) {
    SCOPED_TRACE(k.name);
    user_->WhenIdle([&](user::ScriptedUser& u) {
      if (k.pin) Retype(u, kPin, k.pin);
      u.Click(u.Find(IDOK));
    });
    eng::ClearDebugSink();
    const vl::jobfile::Job asked = print(SecureAskingJob());
    EXPECT_EQ(user_->PendingSteps(), 0u);
    EXPECT_NE(eng::DebugSink().find("Entering DrvResetPDEV..."), std::string::npos);
    ASSERT_EQ(asked.pages.size(), 1u);
    EXPECT_EQ(asked.pages[0].planes.size(), 1u);
    EXPECT_EQ(page(asked), page(plain));
  }
}

TEST_F(PrintTimeJobTest, JobsThatDoNotAskShowNoDialog) {
  VLDEVMODE dm = SecureAskingJob();
  dm.ex.dwJobTypeOption = 0;
  bool shown = false;
  user_->WhenIdle([&](user::ScriptedUser&) { shown = true; });
  EXPECT_EQ(PrintAndRead(dm, "@PJL VYRSECURE"),
            std::vector<std::string>{"@PJL VYRSECURE PASSWORD=1111 PERMANENT=ONCE"});
  EXPECT_FALSE(shown);
}

// A private job chosen in the printing preferences reaches the printed job.
// The PIN belongs to one job: it travels in the job's settings file
// (vl-props --save, as an application keeps its document's settings) that
// vl-print --settings prints with; the user's stored defaults keep the job
// type but no PIN, and ask for it when the job prints.
class PrivateJobPrinted : public CommandFolderTest {
 protected:
  void SetUp() override {
    CommandFolderTest::SetUp();
    if (HasFatalFailure()) return;
    std::ofstream(dir_ + "/note.txt") << "Salaries for March\n";
  }
  std::string Command(const std::string& tool, const std::string& args, int* status) {
    const testsupport::CommandRun r = RunTool(tool, args);
    *status = r.status;
    return r.out;
  }
  // The secure-job lines of the job's PJL header.
  static std::vector<std::string> SecureLines(const std::string& file) {
    std::vector<std::string> lines;
    auto parsed = vl::jobfile::parseJobFile(file);
    EXPECT_TRUE(parsed.ok) << parsed.error.message();
    if (!parsed.ok || parsed.job.pjl.empty()) return lines;
    for (const auto& l : parsed.job.pjl[0].lines)
      if (l.text.rfind("@PJL VYRSECURE", 0) == 0) lines.push_back(l.text);
    return lines;
  }
  static bool ReadSettings(const std::string& file, VLDEVMODE* dm) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.size() != sizeof(VLDEVMODE)) return false;
    std::memcpy(static_cast<void*>(dm), bytes.data(), sizeof *dm);
    return true;
  }
};

TEST_F(PrivateJobPrinted, ThePinTravelsWithTheJobAndNotInTheDefaults) {
  // Private jobs need the printer's hard disk: installed in the printer's data.
  {
    files::SetMachineRoot(dir_ + "/root");
    vl::print::Printer printer = vl::print::InstallPrinter("VYR VELLORA Color 3500");
    ASSERT_NE(printer.printer, nullptr) << printer.error;
    DWORD hdd = 0x2;
    WCHAR name[] = u"DeviceOption";
    EXPECT_EQ(SetPrinterDataW(printer.printer, name, REG_DWORD, reinterpret_cast<LPBYTE>(&hdd),
                              sizeof hdd),
              DWORD(ERROR_SUCCESS));
    vl::print::ClosePrinterHandle(&printer);
    files::SetMachineRoot("");
  }
  // Choosing a secure job opens the private job dialog while its details are due.
  const std::string script = "page 2; click 223; type 1112 \"Payroll\"; type 1121 \"2468\"; ok; ok";
  int status = -1;
  const std::string settings = dir_ + "/secure.dev";
  std::string out = Command("vl-props", "--save '" + settings + "' -e '" + script + "'", &status);
  ASSERT_EQ(status, 0) << out;
  VLDEVMODE saved{};
  ASSERT_TRUE(ReadSettings(settings, &saved));
  EXPECT_EQ(saved.ex.wJobType, 2);
  EXPECT_EQ(saved.ex.jobPin, 2468);

  const std::string job = dir_ + "/secure.prn";
  out = Command("vl-print",
                "--quiet --settings '" + settings + "' -o '" + job + "' '" + dir_ + "/note.txt'",
                &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_EQ(SecureLines(job),
            std::vector<std::string>{"@PJL VYRSECURE PASSWORD=2468 PERMANENT=ONCE"});

  // Stored as the user's defaults: the secure job is kept, the PIN is not.
  out = Command("vl-props", "-e '" + script + "'", &status);
  ASSERT_EQ(status, 0) << out;
  const std::string defaults = dir_ + "/defaults.dev";
  out = Command("vl-props", "--save '" + defaults + "' -e ok", &status);
  ASSERT_EQ(status, 0) << out;
  VLDEVMODE stored{};
  ASSERT_TRUE(ReadSettings(defaults, &stored));
  EXPECT_EQ(stored.ex.wJobType, 2);
  EXPECT_EQ(stored.ex.jobPin, 0);
  EXPECT_EQ(stored.ex.dwJobTypeOption & 0x3, 0x3u);  // asked for at print time
  // Printed from the defaults with nobody to answer the print-time dialog,
  // the job would go out with a PIN nobody gave: it is refused, and says why.
  const std::string fromDefaults = dir_ + "/defaults.prn";
  out = Command("vl-print", "--quiet -o '" + fromDefaults + "' '" + dir_ + "/note.txt'", &status);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("whose PIN is to be asked when it prints, and vl-print has no one to ask"),
            std::string::npos)
      << out;
  EXPECT_FALSE(std::filesystem::exists(fromDefaults));
}

}  // namespace
