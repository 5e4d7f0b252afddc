// The sensor-density stand-in: its settings and its exports as the
// interface DLL and the loader service bind them.
#include "ui/extern/sensor.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "outside/sensor/sensor_mode.h"

namespace {

// A null pointer stands for a variable that is not set and takes the default; an empty mode is
// refused.
TEST(SensorSettings, ParsesEachModeAndRejectsTheRest) {
  struct Case {
    const char* mode;
    const char* density;
    const char* delay;
    bool ok;
    sensor::Mode expect;
    // The N of fail:N, the number of calls that fail before reads succeed. Plain fail leaves it 0
    // and fail:0 is refused, so with Mode::Fail a 0 means that no count was given.
    uint32_t failures;
  };
  // A density needs exactly four numbers from 1 to 255, so 0, 256, an empty field, and three or
  // five values are refused. Modes are matched in lower case and as a whole, with no text after
  // them.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, true, sensor::Mode::Data, 0},
      {"data", nullptr, nullptr, true, sensor::Mode::Data, 0},
      {"stale", nullptr, nullptr, true, sensor::Mode::Stale, 0},
      {"nodata", nullptr, nullptr, true, sensor::Mode::NoData, 0},
      {"fail", nullptr, nullptr, true, sensor::Mode::Fail, 0},
      {"fail:2", nullptr, nullptr, true, sensor::Mode::Fail, 2},
      {"slow", nullptr, "0", true, sensor::Mode::Slow, 0},
      {"fail:0", nullptr, nullptr, false, {}, 0},
      {"fail:x", nullptr, nullptr, false, {}, 0},
      {"fail:", nullptr, nullptr, false, {}, 0},
      {"DATA", nullptr, nullptr, false, {}, 0},
      {"data; rm -rf /", nullptr, nullptr, false, {}, 0},
      {"", nullptr, nullptr, false, {}, 0},
      {"data", "128,128,128", nullptr, false, {}, 0},
      {"data", "128,128,128,128,1", nullptr, false, {}, 0},
      {"data", "0,128,128,128", nullptr, false, {}, 0},
      {"data", "256,128,128,128", nullptr, false, {}, 0},
      {"data", "128,,128,128", nullptr, false, {}, 0},
      {"data", "-1,128,128,128", nullptr, false, {}, 0},
      {"slow", nullptr, "60001", false, {}, 0},
      {"slow", nullptr, "1e3", false, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mode ? c.mode : "(none)") + " / " +
                 (c.density ? c.density : "(none)") + " / " + (c.delay ? c.delay : "(none)"));
    const auto s = sensor::ParseSettings(c.mode, c.density, c.delay);
    // This must be an ASSERT: the lines below dereference the optional, which is valid only if it
    // holds a value.
    ASSERT_EQ(s.has_value(), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(s->mode, c.expect);
    EXPECT_EQ(s->failures, c.failures);
  }
  // 1 and 255 are the ends of the accepted range, shown here to be inclusive.
  const auto d = sensor::ParseSettings("data", "1,200,255,64", "250");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->density, (std::array<uint8_t, 4>{1, 200, 255, 64}));
  EXPECT_EQ(d->delayMs, 250u);
}

// The built DLL, loaded as its callers load it.
class SensorDll : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* bin = std::getenv("VL_BUILD_BIN");
    ASSERT_NE(bin, nullptr);
    const auto path = std::filesystem::path(bin) / "VARNSENS.DLL";
    // A fresh copy per test, so the call counter of mode fail:N starts at 0.
    copy_ = std::filesystem::temp_directory_path() /
            ("vl_sensor_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".DLL");
    std::filesystem::copy_file(path, copy_, std::filesystem::copy_options::overwrite_existing);
    // RTLD_NOW makes an unresolved symbol fail here and not at the first call into the DLL.
    module_ = dlopen(copy_.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module_, nullptr) << dlerror();
    // The lookup uses the plain name, so an export with C++ name mangling would not be found.
    w_ = reinterpret_cast<PFN_TDX_GetSensorDensityW>(dlsym(module_, "TDX_GetSensorDensityW"));
    a_ = reinterpret_cast<PFN_TDX_GetSensorDensityA>(dlsym(module_, "TDX_GetSensorDensityA"));
    ASSERT_NE(w_, nullptr);
    ASSERT_NE(a_, nullptr);
    // Drops whatever the calling shell had set, so a test that sets nothing sees the defaults.
    unsetenv("VL_SENSOR_MODE");
    unsetenv("VL_SENSOR_DENSITY");
    unsetenv("VL_SENSOR_DELAY_MS");
  }
  void TearDown() override {
    // TearDown runs even when an ASSERT in SetUp failed, so the module may never have been loaded.
    if (module_) dlclose(module_);
    std::filesystem::remove(copy_);
    unsetenv("VL_SENSOR_MODE");
    unsetenv("VL_SENSOR_DENSITY");
    unsetenv("VL_SENSOR_DELAY_MS");
  }
  // The filler makes writes visible: a byte that is still 0xEE was not touched.
  std::vector<BYTE> Output() { return std::vector<BYTE>(SENSOR_OUTPUT_BYTES, 0xee); }

  std::filesystem::path copy_;
  void* module_ = nullptr;
  PFN_TDX_GetSensorDensityW w_ = nullptr;
  PFN_TDX_GetSensorDensityA a_ = nullptr;
};

TEST_F(SensorDll, EachModeGivesItsResultAndOutput) {
  struct Case {
    const char* mode;
    DWORD result;
    bool output;
  };
  const Case cases[] = {
      {"data", 0x01, true},  {"stale", 0x28, true}, {"nodata", 0x10, false},
      {"fail", 0x02, false}, {"slow", 0x01, true},  {"bogus", 0x02, false},
  };
  // Four different values, so that a swapped order would show.
  setenv("VL_SENSOR_DENSITY", "100,120,140,160", 1);
  setenv("VL_SENSOR_DELAY_MS", "10", 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    // The module stays loaded while the mode changes, so the DLL has to read the variable on each
    // call. A mode the parser refuses, such as bogus, gives the same 0x02 as a failed read.
    setenv("VL_SENSOR_MODE", c.mode, 1);
    auto out = Output();
    EXPECT_EQ(w_(u"VELLORA", out.data(), 7), c.result);
    if (c.output) {
      EXPECT_EQ(out[0], 100);
      EXPECT_EQ(out[1], 120);
      EXPECT_EQ(out[2], 140);
      EXPECT_EQ(out[3], 160);
      EXPECT_EQ(out[4], 0);
    } else {
      EXPECT_EQ(out[0], 0xee) << "a failed read leaves the caller's buffer alone";
    }
    EXPECT_EQ(out[5], 0xee) << "nothing beyond the NUL is written";
  }
}

TEST_F(SensorDll, DefaultIsNominalDensityThroughBothEntries) {
  auto out = Output();
  EXPECT_EQ(a_("VELLORA", out.data(), 0), 0x01u);
  // The output can be read as a C string because a density is never 0: the NUL after the fourth
  // byte ends it. 0x80 is 128.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data())), "\x80\x80\x80\x80");
  // Refilled so that the second entry cannot pass on bytes the first one left.
  out = Output();
  EXPECT_EQ(w_(u"VELLORA", out.data(), 3), 0x01u);
  EXPECT_EQ(out[0], 128);
}

TEST_F(SensorDll, FailuresCountedThenTheDensityReads) {
  setenv("VL_SENSOR_MODE", "fail:2", 1);
  auto out = Output();
  // The count runs across calls within the loaded module: the first two fail, the third and fourth
  // read.
  EXPECT_EQ(w_(u"VELLORA", out.data(), 1), 0x02u);
  EXPECT_EQ(w_(u"VELLORA", out.data(), 1), 0x02u);
  EXPECT_EQ(w_(u"VELLORA", out.data(), 1), 0x01u);
  EXPECT_EQ(w_(u"VELLORA", out.data(), 1), 0x01u);
}

TEST_F(SensorDll, NoPrinterOrNoBufferFails) {
  auto out = Output();
  // The mode is the default one that succeeds, so the failures come from the arguments alone.
  EXPECT_EQ(a_("", out.data(), 0), 0x02u);
  EXPECT_EQ(a_(nullptr, out.data(), 0), 0x02u);
  EXPECT_EQ(w_(u"", out.data(), 0), 0x02u);
  EXPECT_EQ(w_(u"VELLORA", nullptr, 0), 0x02u);
  EXPECT_EQ(out[0], 0xee);
}

TEST_F(SensorDll, ConcurrentCallersEachGetTheirOwnAnswer) {
  // The delay keeps the calls open long enough to overlap.
  setenv("VL_SENSOR_MODE", "slow", 1);
  setenv("VL_SENSOR_DELAY_MS", "5", 1);
  std::vector<std::thread> threads;
  std::array<DWORD, 8> results{};
  std::array<std::vector<BYTE>, 8> outs;
  for (size_t i = 0; i < results.size(); ++i) {
    outs[i] = Output();
    // The index is captured by value because the loop moves on before the thread may run. The
    // arrays do not change size, so each thread writes its own slot without a lock.
    threads.emplace_back([&, i] { results[i] = a_("VELLORA", outs[i].data(), 0); });
  }
  for (auto& t : threads) t.join();
  for (size_t i = 0; i < results.size(); ++i) {
    EXPECT_EQ(results[i], 0x01u);
    EXPECT_EQ(outs[i][0], 128);
  }
}

}  // namespace
