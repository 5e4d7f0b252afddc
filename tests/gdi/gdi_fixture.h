// A DC on the logging driver, with the driver's log and controls at hand.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/eng/driver_host.h"
#include "platform/eng/memory.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/spooler.h"
#include "tests/support/fake_driver.h"

class GdiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fake.complete());
    fake.write(0);
    gdi::SetSpooler({});
    fake.reset(banded(), 1);
    blocks = eng::MemBlocksLive();
  }
  void TearDown() override {
    if (hdc) DeleteDC(hdc);
    EXPECT_EQ(fake.live(), 0);
    // Every engine object a DC made for its calls is gone with it.
    EXPECT_EQ(eng::MemBlocksLive(), blocks) << eng::MemLeakReport();
    gdi::SetSpooler({});
  }
  virtual int banded() const { return 0; }
  HDC Create(const DEVMODEW* dm = nullptr) {
    return CreateDCW(u"GDIFAKE.DLL", u"Test Printer", u"LPT1:", dm);
  }
  // A DC with a started document and page, the log cleared.
  void OpenPage() {
    hdc = Create();
    ASSERT_NE(hdc, nullptr);
    DOCINFOW di{sizeof di, u"Doc", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(hdc, &di), 0);
    ASSERT_GT(StartPage(hdc), 0);
    fake.reset(banded(), 1);
  }
  std::string Log() const { return fake.log(); }
  // The log lines that start with prefix.
  std::string Lines(const std::string& prefix) const {
    std::string out, all = Log();
    size_t pos = 0;
    while (pos < all.size()) {
      size_t end = all.find('\n', pos);
      std::string ln = all.substr(pos, end - pos);
      if (ln.rfind(prefix, 0) == 0) out += ln + "\n";
      pos = end + 1;
    }
    return out;
  }
  FakeGdiDriver fake;
  HDC hdc = nullptr;
  SIZE_T blocks = 0;
};
