/*
 * Loads a fake printer driver as a real module and takes it through its life: load, enable a
 * device, create its surface, print, reset, disable and unload. The host owns the module and each
 * device calls into it, so a device has to be gone before its host unloads. The driver logs the
 * calls it receives, and most tests compare that log as one text, which fixes the order of the
 * calls as well as their presence.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/eng/driver_host.h"
#include "platform/eng/eng.h"
#include "platform/eng/memory.h"
#include "tests/support/fake_driver.h"

namespace {

// Gives each test a driver in the same starting state. A fatal failure in SetUp keeps the test
// body from running.
class DriverHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fake.complete());
    fake.reset(0, 1);
  }
  std::string Log() { return fake.log(); }
  // Shared by first enables and resets alike; the device name comes back in the driver's log.
  eng::Device::Options Options() {
    eng::Device::Options o;
    o.deviceName = u"FAKE PRINTER";
    o.logAddress = u"FILE:";
    return o;
  }
  FakeGdiDriver fake;
};

TEST_F(DriverHostTest, LoadsByNameAndKeepsTheTable) {
  eng::DriverHost host;
  // Taken as a baseline, so the checks below compare differences and do not depend on loads made
  // by earlier tests.
  const int enables = fake.enables(), disables = fake.disables();
  ASSERT_TRUE(host.Load("GDIFAKE.DLL"));
  EXPECT_EQ(host.enableData().iDriverVersion, DDI_DRIVER_VERSION_NT4);
  EXPECT_NE(host.Function(INDEX_DrvEnablePDEV), nullptr);
  // A function the driver does not offer is looked up as null, so callers have to test before they
  // call.
  EXPECT_EQ(host.Function(INDEX_DrvLineTo), nullptr);
  EXPECT_EQ(fake.enables(), enables + 1);
  EXPECT_EQ(fake.disables(), disables) << "not before the unload";
  host.Unload();
  EXPECT_FALSE(host.loaded());
  EXPECT_EQ(fake.enables(), enables + 1);
  EXPECT_EQ(fake.disables(), disables + 1);
  // Loading and unloading alone create no device, so none of the logged calls may appear.
  EXPECT_EQ(Log(), "");
}

TEST_F(DriverHostTest, LoadFailuresReportWhy) {
  eng::DriverHost host;
  EXPECT_FALSE(host.Load("NOSUCH.DLL"));
  EXPECT_EQ(EngGetLastError(), ERROR_MOD_NOT_FOUND);
  // A module without the driver entry point: the engine library itself.
  Dl_info info{};
  // Finds the file that holds an engine function. It is a module that loads properly, so the
  // failure must come from the absent entry point and not from a file that cannot be opened.
  ASSERT_TRUE(dladdr(reinterpret_cast<void*>(&EngCreateBitmap), &info));
  EXPECT_FALSE(host.Load(info.dli_fname));
  EXPECT_EQ(EngGetLastError(), ERROR_PROC_NOT_FOUND);
  // The driver refuses an engine older than it needs.
  EXPECT_FALSE(host.Load("GDIFAKE.DLL", 0x1FFFF));
  EXPECT_EQ(EngGetLastError(), ERROR_BAD_DRIVER_LEVEL);
  EXPECT_FALSE(host.loaded());
}

TEST_F(DriverHostTest, DrivesADeviceInTheEnginesOrder) {
  eng::DriverHost host;
  ASSERT_TRUE(host.Load("GDIFAKE.DLL"));
  {
    // Lives in an inner scope so that its destructor runs before the log is read and before the
    // host unloads the driver code it calls.
    auto dev = eng::Device::Enable(host, Options());
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->gdiInfo().ulHorzRes, 200u);
    // The driver finds its own file, and the folder its modules sit in.
    ASSERT_NE(EngGetDriverName(dev->hdev()), nullptr);
    EXPECT_EQ(std::u16string(EngGetDriverName(dev->hdev())), host.path());
    // Twelve characters are the slash and the eleven of the file name, so the path must include a
    // folder.
    EXPECT_EQ(host.path().substr(host.path().size() - 12), u"/GDIFAKE.DLL");
    EXPECT_NE(dev->devInfo().hpalDefault, nullptr);
    ASSERT_TRUE(dev->EnableSurface());
    EXPECT_EQ(dev->hooks(), 0x4FBu);
    EXPECT_FALSE(dev->banding());
    EXPECT_EQ(dev->surface()->dhpdev, dev->dhpdev());
    EXPECT_TRUE(dev->StartDoc(u"doc", 42));
    EXPECT_TRUE(dev->StartPage());
    EXPECT_TRUE(dev->SendPage());
    EXPECT_TRUE(dev->EndDoc());
  }  // the destructor disables what is still enabled
  // CompletePDEV follows EnablePDEV at once, before there is a surface. The last two entries come
  // from the destructor, which removes the surface before the PDEV it belongs to.
  EXPECT_EQ(Log(),
            "EnablePDEV 1 FAKE PRINTER printer=0 copies=0\nCompletePDEV 1\nEnableSurface 1\n"
            "StartDoc 1 doc 42\n"
            "StartPage 1\nSendPage 1\nEndDoc 1 0\nDisableSurface 1\nDisablePDEV 1\n");
  host.Unload();
  EXPECT_EQ(eng::MemLeakReport(), "");
}

TEST_F(DriverHostTest, ResetMovesTheJobToANewPdev) {
  eng::DriverHost host;
  ASSERT_TRUE(host.Load("GDIFAKE.DLL"));
  // The first argument selects a banding surface here. With 0, as in SetUp, banding() is false and
  // the hooks differ.
  fake.reset(1, 1);
  auto dev = eng::Device::Enable(host, Options());
  ASSERT_TRUE(dev && dev->EnableSurface());
  EXPECT_TRUE(dev->banding());
  EXPECT_EQ(dev->hooks(), 0x43Bu);
  // The new PDEV is enabled and completed before the driver hears of the reset, and the old one is
  // disabled last, once its successor has a surface. The old object remains but holds no PDEV.
  auto next = dev->Reset(Options());
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(dev->dhpdev(), nullptr);
  EXPECT_NE(next->surface(), nullptr);
  EXPECT_EQ(Log(),
            "EnablePDEV 1 FAKE PRINTER printer=0 copies=0\nCompletePDEV 1\nEnableSurface 1\n"
            "EnablePDEV 2 FAKE PRINTER printer=0 copies=0\nCompletePDEV 2\nResetPDEV 1 2\n"
            "EnableSurface 2\n"
            "DisableSurface 1\nDisablePDEV 1\n");

  // A refused reset leaves the old device working and the new PDEV disabled.
  fake.reset(1, 1);
  fake.refuseReset(1);
  // PDEV 3 is created, refused and disabled without getting a surface. The device being reset
  // keeps PDEV 2 and can still start a document.
  EXPECT_EQ(next->Reset(Options()), nullptr);
  EXPECT_EQ(Log(),
            "EnablePDEV 3 FAKE PRINTER printer=0 copies=0\nCompletePDEV 3\nResetPDEV 2 3\n"
            "DisablePDEV 3\n");
  EXPECT_NE(next->dhpdev(), nullptr);
  EXPECT_TRUE(next->StartDoc(u"d", 1));
  // Both devices must go before the unload, since disabling PDEV 2 still calls the driver.
  next.reset();
  dev.reset();
  host.Unload();
  EXPECT_EQ(eng::MemLeakReport(), "");
}

TEST_F(DriverHostTest, BandingCallsReachTheDriver) {
  eng::DriverHost host;
  ASSERT_TRUE(host.Load("GDIFAKE.DLL"));
  fake.reset(1, 1);
  auto dev = eng::Device::Enable(host, Options());
  ASSERT_TRUE(dev && dev->EnableSurface());
  POINTL pt{};
  ASSERT_TRUE(dev->StartBanding(&pt));
  EXPECT_EQ(pt.y, 0);
  // Starts at 1 because StartBanding has already delivered the first band. Two further calls give
  // new bands and the next sets the point to -1, so three are counted. The device is declared
  // after the host and is therefore destroyed before it.
  int bands = 1;
  while (dev->NextBand(&pt) && pt.y != -1) ++bands;
  EXPECT_EQ(bands, 3);
  EXPECT_EQ(pt.x, -1);
}

}  // namespace
