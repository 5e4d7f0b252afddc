// Devices enabled for the shipped models from their table caches, as the
// engine enables them for a printer of the spooler.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "model/commontables.h"
#include "model/devmode_defaults.h"
#include "model/modeltable.h"
#include "model/printerlookup.h"
#include "platform/eng/driver_host.h"
#include "platform/eng/eng.h"
#include "platform/eng/memory.h"
#include "platform/eng/objects.h"
#include "platform/spool/spool.h"
#include "render/dither/color_dither.h"
#include "render/driver/ddi_entry.h"
#include "render/pdev.h"
#include "render/pool.h"
#include "tests/model/model_data.h"
#include "tests/render/spool_capture.h"
#include "tests/support/added_printer.h"

namespace {

// Enables devices for a shipped model and checks the resulting PDEV, the GDIINFO and DEVINFO
// records and the memory accounting. SetUp writes the model cache, adds a printer to the spooler
// and creates an engine device, and Enable hands these to DrvEnablePDEV. A test varies the
// DEVMODE, the printer data or the allocator beforehand and passes the PDEV to Disable afterwards.
// HostTest builds on the same printer but installs the DLLs and goes through DriverHost and
// eng::Device, which adds surfaces, documents and module loading. Teardown expects the render pool
// to be empty, so a device left enabled shows up as a leak.
class EnableTest : public ModelDataTest {
 protected:
  const char16_t* moduleName() const override { return u"VARNREND.DLL"; }
  void SetUp() override {
    ModelDataTest::SetUp();
    // Drops a table left mapped by earlier code, so that later lookups read the cache written
    // below.
    FreeModelTable();
    // VL_BUILD_BIN has to be set: getenv gives null for a missing variable, and a std::string
    // cannot be built from null.
    std::string cmd = std::string(std::getenv("VL_BUILD_BIN")) + "/model_cache_writer " + root_;
    ASSERT_EQ(0, std::system(cmd.c_str()));
    // Printer data is shared by the tests of the process; values set by an earlier one would
    // otherwise reach this device.
    spool_capture::ClearValues();
    printer_ = AddPrinterByHand({.driver = kC35});
    ASSERT_NE(printer_, nullptr);
    hdev_ = eng::CreateDevice(DRVENABLEDATA{});
    eng::SetDriverName(hdev_, module_);
  }
  void TearDown() override {
    // A test that stops at a failed assertion can leave the allocation failure armed, so it is
    // switched off before the cleanup.
    eng::MemFailAt(0);
    eng::SetDriverName(hdev_, u"");
    eng::DeleteDevice(hdev_);
    ClosePrinter(printer_);
    FreeModelTable();
    // The model table lives in the render pool too, which is why it is freed before the pool is
    // expected to be empty.
    EXPECT_EQ(eng::MemUsage(RENDER_POOL_TAG).blocks, 0u) << eng::MemLeakReport();
    ModelDataTest::TearDown();
  }
  // Calls the driver's enable function directly. The model name is copied first because the
  // parameter takes a writable string. Each call reuses gdi_, di_ and patterns_, so their contents
  // belong to the latest enable.
  PDEV* Enable(DEVMODEW* dm = nullptr, const char16_t* model = kC35) {
    std::u16string name = model;
    return reinterpret_cast<PDEV*>(DrvEnablePDEV(dm, nullptr, HS_DDI_MAX, patterns_, sizeof gdi_,
                                                 reinterpret_cast<ULONG*>(&gdi_), sizeof di_, &di_,
                                                 hdev_, name.data(), printer_));
  }
  static void Disable(PDEV* pdev) { DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev)); }
  // Builds a default DEVMODE for tests to alter. Because it returns a value it can use EXPECT but
  // not ASSERT, so after a failure the caller still receives the structure.
  VLDEVMODE Defaults() {
    VLDEVMODE dm{};
    GetBinaryFileData(kC35, nullptr);
    EXPECT_TRUE(SetDefaultVLDEVMODE(&dm, u"Vellora", printer_));
    return dm;
  }

  HANDLE printer_ = nullptr;
  HDEV hdev_ = nullptr;
  GDIINFO gdi_{};
  DEVINFO di_{};
  // Has no initial value, unlike the other members; a test that reads it must fill it first.
  HSURF patterns_[HS_DDI_MAX];
};

TEST_F(EnableTest, DefaultDeviceOfTheShippedModel) {
  // A non-null filler makes the later null check meaningful: the enable itself has to clear every
  // slot.
  for (HSURF& h : patterns_) h = reinterpret_cast<HSURF>(std::uintptr_t{1});
  PDEV* pdev = Enable();
  ASSERT_NE(pdev, nullptr);
  EXPECT_TRUE(bValidatePDEV(pdev));
  EXPECT_EQ(pdev->hPrinter, printer_);
  EXPECT_EQ(pdev->device.scale, 1000);
  EXPECT_EQ(pdev->dm.dm.dmPaperSize, 9);
  EXPECT_EQ(pdev->dm.dm.dmYResolution, pdev->device.dpi);
  // The pointer must refer to the copy inside this PDEV, so it stays valid as long as the device
  // does.
  EXPECT_EQ(pdev->device.pPrinterInfo, &pdev->device.printerInfo);
  for (HSURF h : patterns_) EXPECT_EQ(h, nullptr);

  // A4 of the model's paper list, printable area at the device resolution.
  const PRINFO* info = GetPrinterInfo(kC35);
  ASSERT_NE(info, nullptr);
  const PAPERINFO* a4 = nullptr;
  // The model's rows are indexes into the shared Paperinfo table, not paper records themselves.
  for (int i = 0; i < info->paper.count; ++i)
    if (Paperinfo[info->paper.rows[i]].paperId == 9) a4 = &Paperinfo[info->paper.rows[i]];
  ASSERT_NE(a4, nullptr);
  const LONG dpi = pdev->device.dpi;
  // Paper sizes are in 1/300 inch: a width of 2400 at 600 dpi gives 600 * 2400 / 300 = 4800 dots.
  // Multiplying before the integer division keeps the result right for a dpi that is no multiple
  // of 300.
  EXPECT_EQ(gdi_.ulHorzRes, ULONG(dpi * a4->portrait.printWidth / 300));
  EXPECT_EQ(gdi_.ulVertRes, ULONG(dpi * a4->portrait.printLength / 300));
  EXPECT_EQ(pdev->sheet.pageWidth, dpi * a4->portrait.printWidth / 300);
  // Rows fill whole bytes and the height fills whole stripes of 256 lines, so the plane can exceed
  // the printable area.
  EXPECT_EQ(pdev->device.planeWidth % 8, 0u);
  EXPECT_EQ(pdev->device.planeHeight % 256, 0u);
  EXPECT_EQ(pdev->device.stripeLines, 256u);
  EXPECT_EQ(pdev->coding.pageBlank, 1);
  EXPECT_EQ(gdi_.ulVersion, 0x400u);
  EXPECT_EQ(gdi_.flHTFlags, HT_FLAG_HAS_BLACK_DYE);
  EXPECT_NE(di_.hpalDefault, nullptr);
  EXPECT_EQ(di_.hpalDefault, pdev->hpalDefault);
  EXPECT_EQ(di_.iDitherFormat, BMF_24BPP);
  // Threshold matrix and dither sets exist from the start.
  EXPECT_NE(pdev->threshold.DitherPar, nullptr);
  EXPECT_GT(pdev->threshold.ditherCx, 0);
  EXPECT_TRUE(ColorDitherReady(&pdev->dither.ditherColor));
  EXPECT_TRUE(ColorDitherReady(&pdev->dither.ditherMonoPage));
  Disable(pdev);
}

TEST_F(EnableTest, PrinterDataReachTheDevice) {
  spool_capture::SetDword(u"DrvComp", 0);
  spool_capture::SetDword(u"Division", 0x100000);
  PDEV* pdev = Enable();
  ASSERT_NE(pdev, nullptr);
  EXPECT_EQ(pdev->printerData.DrvComp, 0u);
  Disable(pdev);
}

TEST_F(EnableTest, DevmodeRulesOfTheDevice) {
  VLDEVMODE mono = Defaults();
  mono.dm.dmColor = DMCOLOR_MONOCHROME;
  PDEV* pdev = Enable(&mono.dm);
  ASSERT_NE(pdev, nullptr);
  // The public monochrome setting has to arrive in the driver's private part of the DEVMODE as 8.
  EXPECT_EQ(pdev->dm.ex.colorOutput, 8);
  Disable(pdev);

  VLDEVMODE scaled = Defaults();
  scaled.ex.drawScaleMode = 1;
  scaled.dm.dmScale = 50;
  // DEVMODE members count as set when their bit in dmFields is on, so the scale needs DM_SCALE
  // beside its value.
  scaled.dm.dmFields |= DM_SCALE;
  pdev = Enable(&scaled.dm);
  ASSERT_NE(pdev, nullptr);
  // The enable may turn the mode off. If it stays on, the requested 50 percent must have been
  // raised to at least 100.
  if (pdev->dm.ex.drawScaleMode) {
    EXPECT_GE(pdev->dm.dm.dmScale, 100);
  }
  EXPECT_EQ(pdev->device.scale, 1000);
  Disable(pdev);
}

TEST_F(EnableTest, UnknownModelIsRefused) {
  const SIZE_T before = eng::MemUsage(RENDER_POOL_TAG).blocks;
  EXPECT_EQ(Enable(nullptr, u"VYR VELLORA Nothing"), nullptr);
  EXPECT_EQ(eng::MemUsage(RENDER_POOL_TAG).blocks, before);
}

TEST_F(EnableTest, ManyDevicesLeaveTheAccountingAsItWas) {
  Disable(Enable());  // maps the model table once
  const SIZE_T before = eng::MemUsage(RENDER_POOL_TAG).blocks;
  // The second counter covers blocks of every tag, so a leak outside the render pool is noticed as
  // well.
  const SIZE_T live = eng::MemBlocksLive();
  for (int i = 0; i < 25; ++i) {
    PDEV* pdev = Enable();
    ASSERT_NE(pdev, nullptr) << i;
    Disable(pdev);
  }
  EXPECT_EQ(eng::MemUsage(RENDER_POOL_TAG).blocks, before);
  EXPECT_EQ(eng::MemBlocksLive(), live);
}

TEST_F(EnableTest, EveryFailedAllocationFreesWhatTheEnableTook) {
  Disable(Enable());
  const SIZE_T before = eng::MemUsage(RENDER_POOL_TAG).blocks;
  const SIZE_T live = eng::MemBlocksLive();
  bool enabled = false;
  // Fails allocation 1, then 2, and so on until an enable succeeds. If 40 allocations are needed,
  // rounds 1 to 40 must fail without a leak and round 41 succeeds. An allocation the enable can do
  // without ends the loop sooner.
  for (SIZE_T n = 1; n < 200 && !enabled; ++n) {
    eng::MemFailAt(n);
    PDEV* pdev = Enable();
    // Disarmed before Disable and the checks, so the failure can hit nothing but the enable.
    eng::MemFailAt(0);
    if (pdev) {
      enabled = true;
      Disable(pdev);
    }
    EXPECT_EQ(eng::MemUsage(RENDER_POOL_TAG).blocks, before) << n;
    EXPECT_EQ(eng::MemBlocksLive(), live) << n;
  }
  // Without this, an enable that fails in all 199 rounds would pass, since its counts also
  // balance.
  EXPECT_TRUE(enabled);
}

}  // namespace

namespace {

TEST_F(EnableTest, UserPapersBecomeCustomSizesAndProofsOfOneCopyPrint) {
  // Paper 280 with its own width and length is turned into a custom size; fUserDefPaper decides
  // between 263 and 264.
  struct {
    SHORT userDef;
    SHORT expected;
  } cases[] = {{0, 263}, {1, 264}};
  for (const auto& c : cases) {
    VLDEVMODE dm = Defaults();
    dm.dm.dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH | DM_COPIES;
    dm.dm.dmPaperSize = 280;
    dm.dm.dmPaperWidth = 1500;
    dm.dm.dmPaperLength = 2000;
    dm.ex.fUserDefPaper = c.userDef;
    // A proof job of a single copy has nothing to hold back, so the type is expected to be 0 after
    // the enable.
    dm.ex.wJobType = 1;
    dm.dm.dmCopies = 1;
    PDEV* pdev = Enable(&dm.dm);
    ASSERT_NE(pdev, nullptr);
    EXPECT_EQ(pdev->dm.dm.dmPaperSize, c.expected);
    EXPECT_EQ(pdev->device.formInfo.paperId, c.expected);
    // 150 mm = 1771 dots at 300 dpi, less the user size's margins.
    EXPECT_EQ(pdev->device.formInfo.width, 1771);
    // The left margin is taken off twice, once for each side of the sheet.
    EXPECT_EQ(pdev->device.formInfo.printWidth, 1771 - 2 * pdev->device.formInfo.leftMargin);
    EXPECT_EQ(pdev->dm.ex.wJobType, 0);
    Disable(pdev);
  }
}

}  // namespace

namespace {

// The DLL installed in the driver directory, driven by the engine's host.
class HostTest : public EnableTest {
 protected:
  void SetUp() override {
    EnableTest::SetUp();
    // copy_file is called without an overwrite option, so the targets must not exist yet or it
    // throws.
    for (const char* m : {"VARNREND.DLL", "VARNJBGK.DLL", "VARNCOLK.DLL", "VARNENHK.DLL"})
      std::filesystem::copy_file(std::string(std::getenv("VL_BUILD_BIN")) + "/" + m, DriverFile(m));
    SetString(u"CompressModule2", u"VARNJBGK.DLL");
    SetString(u"ColorModule2", u"VARNCOLK.DLL");
    SetString(u"SuperColor2", u"VARNENHK.DLL");
    // Taken before the load, so whatever the driver keeps in the pool after the unload counts as a
    // leak.
    before_ = eng::MemUsage(RENDER_POOL_TAG).blocks;
    // Narrows the path one character at a time, which works for ASCII paths only.
    ASSERT_TRUE(host_.Load(std::string(module_.begin(), module_.end())));
  }
  void TearDown() override {
    host_.Unload();
    FreeModelTable();  // the test's own copy
    EXPECT_EQ(eng::MemUsage(RENDER_POOL_TAG).blocks, before_) << eng::MemLeakReport();
    EnableTest::TearDown();
  }
  // Stores the string as raw UTF-16 bytes without a terminator: the 10 characters of NOSUCH.DLL
  // become 20 bytes.
  static void SetString(const std::u16string& name, const std::u16string& value) {
    spool_capture::SetValue(
        name, std::string(reinterpret_cast<const char*>(value.data()), 2 * value.size()));
  }
  eng::Device::Options Options(DEVMODEW* dm = nullptr) {
    eng::Device::Options o;
    o.devmode = dm;
    o.deviceName = kC35;
    o.logAddress = u"LPT1:";
    o.hPrinter = printer_;
    return o;
  }

  eng::DriverHost host_;
  SIZE_T before_ = 0;
};

TEST_F(HostTest, DeviceThroughTheFunctionTable) {
  auto dev = eng::Device::Enable(host_, Options());
  ASSERT_NE(dev, nullptr);
  EXPECT_EQ(dev->gdiInfo().ulVersion, 0x400u);
  EXPECT_GT(dev->gdiInfo().ulHorzRes, 0u);
  EXPECT_NE(dev->devInfo().hpalDefault, nullptr);
  ASSERT_TRUE(dev->EnableSurface());
  EXPECT_EQ(dev->hooks(), 0x4FBu);
  EXPECT_FALSE(dev->banding());
  // Counted after the surface is enabled, so the increase below comes from StartDoc alone.
  const SIZE_T images = eng::ImagesLoaded();
  ASSERT_TRUE(dev->StartDoc(u"report", 3));
  EXPECT_GE(eng::ImagesLoaded(), images + 2);  // modules beside the driver
  EXPECT_TRUE(dev->EndDoc());
  EXPECT_EQ(eng::ImagesLoaded(), images);
}

TEST_F(HostTest, BandedPipelineGetsABandingBitmap) {
  VLDEVMODE dm = Defaults();
  dm.ex.fDriverOption2 |= VLDRVOPT2_ROPMULTICOLOR;
  auto dev = eng::Device::Enable(host_, Options(&dm.dm));
  ASSERT_NE(dev, nullptr);
  ASSERT_TRUE(dev->EnableSurface());
  // Compared with the unbanded device's 0x4FB, the bits 0x40 and 0x80 are gone.
  EXPECT_EQ(dev->hooks(), 0x43Bu);
  EXPECT_TRUE(dev->banding());
}

TEST_F(HostTest, MissingJbigModuleFailsTheDocument) {
  // Replaces the name stored by SetUp, and does so before the device is enabled. The enable still
  // succeeds; the missing module is noticed when the document starts.
  SetString(u"CompressModule2", u"NOSUCH.DLL");
  auto dev = eng::Device::Enable(host_, Options());
  ASSERT_NE(dev, nullptr);
  ASSERT_TRUE(dev->EnableSurface());
  const SIZE_T images = eng::ImagesLoaded();
  EXPECT_FALSE(dev->StartDoc(u"report", 3));
  // A failed start must also unload any module it had already loaded.
  EXPECT_EQ(eng::ImagesLoaded(), images);
}

TEST_F(HostTest, ResetCarriesTheJobsModulesToTheNewDevice) {
  auto dev = eng::Device::Enable(host_, Options());
  ASSERT_NE(dev, nullptr);
  ASSERT_TRUE(dev->EnableSurface());
  const SIZE_T images = eng::ImagesLoaded();
  ASSERT_TRUE(dev->StartDoc(u"report", 3));
  const SIZE_T loaded = eng::ImagesLoaded();
  // The old device object stays alive beside the new one, while the running document moves over.
  auto next = dev->Reset(Options());
  ASSERT_NE(next, nullptr);
  // Disabling the old device unloaded nothing; the new one ends the job.
  EXPECT_EQ(eng::ImagesLoaded(), loaded);
  const PDEV* pdev = reinterpret_cast<const PDEV*>(next->dhpdev());
  EXPECT_TRUE(pdev->fState & PDEV_RESET_JOB);
  EXPECT_EQ(pdev->job.jobId, 3u);
  EXPECT_TRUE(next->EndDoc());
  // The modules are loaded once and unloaded once, though two devices took part in the job.
  EXPECT_EQ(eng::ImagesLoaded(), images);
}

TEST_F(HostTest, ManyDevicesInARow) {
  const SIZE_T live = eng::MemBlocksLive();
  for (int i = 0; i < 20; ++i) {
    // The device goes out of scope at the end of each round, which disables it before the next one
    // is enabled.
    auto dev = eng::Device::Enable(host_, Options());
    ASSERT_NE(dev, nullptr) << i;
    ASSERT_TRUE(dev->EnableSurface());
  }
  // The last device took the driver's model table with it.
  EXPECT_EQ(eng::MemUsage(RENDER_POOL_TAG).blocks, before_);
  EXPECT_EQ(eng::MemBlocksLive(), live);
}

}  // namespace
