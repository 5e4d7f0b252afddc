// Failure sweeps over whole small jobs of each kind (driver-drawn and banded,
// colour and mono, duplex 2-up): the Nth engine allocation, then the Nth
// EngWritePrinter, fails for every N up to the job's count. Every run must end
// in a clean failed call (or, where the driver copes, in the same job), leave
// no engine memory behind, and never leave a job marked printed that failed.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "model/devmode.h"
#include "platform/eng/eng.h"
#include "platform/eng/memory.h"
#include "platform/gdi/gdi.h"
#include "platform/spool/spool.h"
#include "tests/support/installed_printer.h"
#include "tests/support/printed_job.h"
#include "tools/jobfile/job.h"
#include "tools/jobfile/plane_decoder.h"
#include "tools/print/pages.h"
#include "tools/print/settings.h"
#include "tools/printsetup/printer_setup.h"

namespace {

namespace fs = std::filesystem;
namespace jf = vl::jobfile;

struct Kind {
  const char* name;
  bool mono, banded;
  int duplex, nup;
};
void PrintTo(const Kind& k, std::ostream* os) {
  *os << k.name;
}

// What one run of the job did.
struct Outcome {
  bool ok = false;   // every call succeeded
  DWORD jobId = 0;   // 0 when no job was started
  std::string step;  // the first call that failed
};

// One case per kind of job, so that the kinds can run side by side.
class FailureSweepTest : public InstalledPrinterTest, public ::testing::WithParamInterface<Kind> {
 protected:
  void SetUp() override {
    InstalledPrinterTest::SetUp();
    if (HasFatalFailure()) return;
    picture_.width = 24;
    picture_.height = 16;
    for (int i = 0; i < 24 * 16; ++i)
      for (int c = 0; c < 3; ++c) picture_.rgb.push_back(uint8_t((i * (c + 3) * 7) & 0xFF));
  }
  void TearDown() override {
    eng::MemFailAt(0);
    eng::WritePrinterFailAt(0);
    InstalledPrinterTest::TearDown();
  }
  std::string JobPath() const { return job_; }

  VLDEVMODE Settings(const Kind& k) {
    vl::print::Options o;
    o.paper = "A6";
    o.quality = 300;
    o.mono = k.mono;
    o.banded = k.banded;
    o.duplex = k.duplex;
    o.nup = k.nup;
    VLDEVMODE dm{};
    std::string error;
    EXPECT_TRUE(vl::print::BuildSettings(printer_, o, &dm, &error)) << error;
    return dm;
  }

  // Two pages as the print command draws them: a picture, then text with a fill.
  Outcome Print(const VLDEVMODE& dm) {
    Outcome r;
    HDC dc = CreateDCW(nullptr, printer_.name.c_str(), nullptr, &dm.dm);
    if (!dc) return r.step = "CreateDC", r;
    const vl::print::PageArea area{GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES),
                                   GetDeviceCaps(dc, LOGPIXELSX)};
    DOCINFOW di{sizeof di, u"sweep.txt", nullptr, nullptr, 0};
    // The interface DLL's events send their set-up within StartDocW.
    setupFrom_ = eng::MemAllocCount();
    const int job = StartDocW(dc, &di);
    if (job <= 0) {
      DeleteDC(dc);
      return r.step = "StartDoc", r;
    }
    r.jobId = DWORD(job);
    vl::jobsetup::SendJobSetup(dc, DWORD(job), FixedJobSetup(dm, u"sweep.txt"));
    setupTo_ = eng::MemAllocCount();
    for (int page = 0; page < 2 && r.step.empty(); ++page) {
      const std::string n = std::to_string(page + 1);
      if (StartPage(dc) <= 0) {
        r.step = "StartPage " + n;
        break;
      }
      const std::string drawn =
          page == 0 ? vl::print::DrawImage(dc, area, picture_)
                    : vl::print::DrawTextPage(dc, area, {u"Failure sweep", u"\tsecond line"});
      if (!drawn.empty()) r.step = "draw " + n;
      if (r.step.empty() && EndPage(dc) <= 0) r.step = "EndPage " + n;
    }
    if (!r.step.empty()) {
      AbortDoc(dc);
    } else if (EndDoc(dc) <= 0) {
      r.step = "EndDoc";
    }
    DeleteDC(dc);
    r.ok = r.step.empty();
    return r;
  }

  std::string JobBytes() const {
    std::ifstream in(JobPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Every page's planes, decoded; empty for a job that does not read back.
  std::vector<std::vector<jf::PlaneBits>> Decoded() const {
    const std::string b = JobBytes();
    const jf::ParseResult r = jf::parseJob(std::vector<uint8_t>(b.begin(), b.end()));
    std::vector<std::vector<jf::PlaneBits>> pages;
    if (!r.ok) return pages;
    for (const jf::Page& p : r.job.pages) {
      const jf::DecodeResult d = jf::decodePage(r.job, p);
      pages.push_back(d.ok ? d.planes : std::vector<jf::PlaneBits>{});
    }
    return pages;
  }
  static size_t Ink(const jf::PlaneBits& p) {
    size_t n = 0;
    for (uint8_t b : p.bits) n += size_t(__builtin_popcount(b));
    return n;
  }
  static bool SamePages(const std::vector<std::vector<jf::PlaneBits>>& a,
                        const std::vector<std::vector<jf::PlaneBits>>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (a[i].size() != b[i].size()) return false;
      for (size_t j = 0; j < a[i].size(); ++j)
        if (a[i][j].bits != b[i][j].bits || a[i][j].width != b[i][j].width) return false;
    }
    return true;
  }

  // One run with the failure switch set by arm: its outcome checked against
  // the whole job's pages.
  //   setup: the failure hits the job set-up escapes, whose refusal leaves the
  //   driver's defaults (colours, job texts), so the job may differ but must be whole.
  //   writesThrough: no write fails, so what the spooler keeps must read back.
  void Check(const VLDEVMODE& dm, const std::vector<std::vector<jf::PlaneBits>>& whole,
             const std::function<void()>& arm, const std::string& what, bool setup,
             bool writesThrough, int* failed, int* approximate) {
    SCOPED_TRACE(what);
    fs::remove(JobPath());
    const SIZE_T blocks = eng::MemBlocksLive();
    arm();
    const Outcome r = Print(dm);
    eng::MemFailAt(0);
    eng::WritePrinterFailAt(0);
    EXPECT_EQ(eng::MemBlocksLive(), blocks) << eng::MemLeakReport();
    const DWORD status = r.jobId ? spool::JobStatus(r.jobId) : 0;
    if (r.ok) {
      // Success is reported only for the whole job.
      const auto pages = Decoded();
      ASSERT_EQ(pages.size(), whole.size()) << "reported printed with pages missing";
      for (size_t i = 0; i < pages.size(); ++i) {
        ASSERT_FALSE(pages[i].empty()) << "page " << i << " does not decode";
        // Without the set-up's colour tables a colour page may come out in black alone.
        if (setup && pages[i].size() != whole[i].size()) continue;
        ASSERT_EQ(pages[i].size(), whole[i].size()) << "page " << i;
        size_t ink = 0, wholeInk = 0;
        for (size_t j = 0; j < pages[i].size(); ++j) {
          const size_t a = Ink(pages[i][j]), b = Ink(whole[i][j]);
          ink += a;
          wholeInk += b;
          // Away from the set-up, a run that copes draws what the whole job
          // draws, give or take the dots of a stretch done in tiles.
          if (!setup) {
            EXPECT_LE(a > b ? a - b : b - a, b / 50) << "page " << i << " plane " << j;
          }
        }
        EXPECT_EQ(ink == 0, wholeInk == 0) << "page " << i << " lost its drawing";
      }
      if (!SamePages(pages, whole)) ++*approximate;
      return;
    }
    ++*failed;
    EXPECT_EQ(status & JOB_STATUS_PRINTED, 0u) << "failed at " << r.step << " but marked printed";
    // With every write through, what the spooler kept of the job is well-formed
    // (a page cut short ends in the cancel block).
    const std::string bytes = JobBytes();
    if (writesThrough && !bytes.empty()) {
      const jf::ParseResult p = jf::parseJob(std::vector<uint8_t>(bytes.begin(), bytes.end()));
      EXPECT_TRUE(p.ok) << "failed at " << r.step << ": " << p.error.message();
    }
  }

  vl::print::Image picture_;
  // Allocations counted before and after the job set-up of the last run.
  SIZE_T setupFrom_ = 0, setupTo_ = 0;
};

const Kind kKinds[] = {{"colour", false, false, 1, 1},
                       {"colour banded", false, true, 1, 1},
                       {"mono", true, false, 1, 1},
                       {"mono banded", true, true, 1, 1},
                       {"colour duplex 2-up", false, false, 2, 2}};

TEST_P(FailureSweepTest, EveryAllocationOfTheJob) {
  const Kind& k = GetParam();
  const VLDEVMODE dm = Settings(k);
  eng::MemResetAllocCount();
  ASSERT_TRUE(Print(dm).ok);
  const SIZE_T count = eng::MemAllocCount();
  const auto whole = Decoded();
  ASSERT_FALSE(whole.empty());
  int failed = 0;
  const SIZE_T from = setupFrom_, to = setupTo_;
  int approximate = 0;
  for (SIZE_T n = 1; n <= count; ++n)
    Check(
        dm, whole, [n] { eng::MemFailAt(n); }, "allocation " + std::to_string(n),
        n > from && n <= to, true, &failed, &approximate);
  std::printf(
      "[ sweep    ] %s: %zu allocations, %d runs failed cleanly, %zu coped (%d with "
      "other dots)\n",
      k.name, size_t(count), failed, size_t(count) - size_t(failed), approximate);
  EXPECT_GT(failed, 0);
}

TEST_P(FailureSweepTest, EveryWriteOfTheJob) {
  const Kind& k = GetParam();
  const VLDEVMODE dm = Settings(k);
  eng::ResetWritePrinterCount();
  ASSERT_TRUE(Print(dm).ok);
  const SIZE_T count = eng::WritePrinterCount();
  const auto whole = Decoded();
  ASSERT_FALSE(whole.empty());
  int failed = 0, approximate = 0;
  for (SIZE_T n = 1; n <= count; ++n)
    Check(
        dm, whole, [n] { eng::WritePrinterFailAt(n); }, "write " + std::to_string(n), false, false,
        &failed, &approximate);
  std::printf("[ sweep    ] %s: %zu writes, %d runs failed cleanly\n", k.name, size_t(count),
              failed);
  // A refused write is never absorbed: the job fails.
  EXPECT_EQ(size_t(failed), size_t(count));
}

INSTANTIATE_TEST_SUITE_P(EveryKind, FailureSweepTest, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
