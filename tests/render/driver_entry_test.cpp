// The driver DLL as the engine sees it: loaded by name, bound through its
// function table only.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/eng/driver_host.h"
#include "platform/eng/memory.h"
#include "render/pdev.h"

namespace {

// Drives the driver DLL through its exported entry point and the function table that entry point
// fills. The first test opens the library with dlopen and calls DrvEnableDriver itself; the others
// let a DriverHost load it and then fetch functions by index. Those functions are called with a
// damaged PDEV or with a handle left out, and the tests watch the result together with the last
// error or the count of live blocks. The error must be cleared before each call whose error is
// checked, because it stays set from one call to the next.
std::string DllPath() {
  return eng::DriverHost::EngineDirectory() + "VARNREND.DLL";
}

TEST(DriverEntry, RefusesOldEnginesAndShortRecords) {
  void* dll = dlopen(DllPath().c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(dll, nullptr) << dlerror();
  auto enable = reinterpret_cast<PFN_DrvEnableDriver>(dlsym(dll, "DrvEnableDriver"));
  ASSERT_NE(enable, nullptr);
  // The refused rows miss one bound each by one: 0x1FFFF is just below version 0x20000, and 11
  // bytes is just below 12. The last row shows that both are minimums, since a newer engine with a
  // longer record is accepted.
  struct {
    ULONG version, cj;
    BOOL ok;
  } cases[] = {
      {0x1FFFF, 12, FALSE}, {0x20000, 11, FALSE}, {0x20000, 12, TRUE}, {0x30000, 64, TRUE}};
  for (const auto& c : cases) {
    // Zeroed for each row, so a null pdrvfn after a refusal shows that no table was handed out.
    DRVENABLEDATA ded{};
    EngSetLastError(0);
    EXPECT_EQ(enable(c.version, c.cj, &ded), c.ok) << std::hex << c.version << " " << c.cj;
    if (c.ok) {
      // The driver reports its own version, so the 0x30000 engine also gets 0x20000 back.
      EXPECT_EQ(ded.iDriverVersion, 0x20000u);
      EXPECT_EQ(ded.c, 24u);
    } else {
      EXPECT_EQ(EngGetLastError(), ERROR_BAD_DRIVER_LEVEL);
      EXPECT_EQ(ded.pdrvfn, nullptr);
    }
  }
  // Nothing but the entry point is visible.
  EXPECT_EQ(dlsym(dll, "DrvEnablePDEV"), nullptr);
  EXPECT_EQ(dlsym(dll, "GetRegData"), nullptr);
  dlclose(dll);
}

TEST(DriverEntry, FunctionTableInItsOrder) {
  eng::DriverHost host;
  ASSERT_TRUE(host.Load("VARNREND.DLL"));
  // Position counts as well as presence: slot 0 must hold index 0, slot 1 index 7, slot 2 index 1.
  // Swapping two entries fails the test even if no function is lost.
  const ULONG order[] = {0,  7,  1,  2,  3,  4,  13, 33, 35, 32, 34, 57,
                         58, 18, 20, 12, 19, 14, 15, 16, 23, 24, 25, 17};
  const DRVENABLEDATA& ded = host.enableData();
  // Stops the test on a mismatch, because the loop runs to ded.c and a longer table would read
  // past the end of order.
  ASSERT_EQ(ded.c, std::size(order));
  for (ULONG i = 0; i < ded.c; ++i) {
    EXPECT_EQ(ded.pdrvfn[i].iFunc, order[i]) << "entry " << i;
    EXPECT_NE(ded.pdrvfn[i].pfn, nullptr);
  }
}

// Every entry point refuses a PDEV whose second signature was overwritten.
TEST(DriverEntry, DamagedPdevGivesInvalidParameterEverywhere) {
  eng::DriverHost host;
  ASSERT_TRUE(host.Load("VARNREND.DLL"));
  auto pdev = std::make_unique<PDEV>();
  // The first signature stays valid, so a function that compares just that one would go on and use
  // the record.
  pdev->signature = PDEV_SIGNATURE;
  pdev->signature2 = 0x12345678;
  DHPDEV d = reinterpret_cast<DHPDEV>(pdev.get());
  SURFOBJ so{};
  so.iType = STYPE_DEVICE;  // drawing on a bitmap would go to the engine
  so.dhpdev = d;
  // Both handles of the surface lead to the same damaged record, whichever one a function takes
  // its PDEV from.
  so.dhsurf = reinterpret_cast<DHSURF>(d);
  SURFOBJ* s = &so;
  RECTL r{0, 0, 1, 1};
  POINTL pt{};
  ULONG pul[4]{};

  // Runs one entry point and expects a false result with the invalid parameter error. Functions
  // that return nothing are wrapped to return false, so for them the last error is the real check.
  auto check = [&](const char* name, auto call) {
    EngSetLastError(0);
    EXPECT_FALSE(call()) << name;
    EXPECT_EQ(EngGetLastError(), ERROR_INVALID_PARAMETER) << name;
  };
  auto fn = [&](ULONG index) { return host.Function(index); };
  check("ResetPDEV", [&] { return FromPfn<PFN_DrvResetPDEV>(fn(INDEX_DrvResetPDEV))(d, d); });
  check("CompletePDEV", [&] {
    FromPfn<PFN_DrvCompletePDEV>(fn(INDEX_DrvCompletePDEV))(d, nullptr);
    return false;
  });
  // The record belongs to the unique_ptr. A disable that freed it would leave the later checks
  // working on dead memory and end in a second free.
  check("DisablePDEV", [&] {
    FromPfn<PFN_DrvDisablePDEV>(fn(INDEX_DrvDisablePDEV))(d);
    return false;
  });
  check("EnableSurface",
        [&] { return FromPfn<PFN_DrvEnableSurface>(fn(INDEX_DrvEnableSurface))(d) != nullptr; });
  check("DisableSurface", [&] {
    FromPfn<PFN_DrvDisableSurface>(fn(INDEX_DrvDisableSurface))(d);
    return false;
  });
  check("DitherColor",
        [&] { return FromPfn<PFN_DrvDitherColor>(fn(INDEX_DrvDitherColor))(d, 0, 0, pul) != 0; });
  check("StartPage", [&] { return FromPfn<PFN_DrvStartPage>(fn(INDEX_DrvStartPage))(s); });
  check("StartDoc", [&] { return FromPfn<PFN_DrvStartDoc>(fn(INDEX_DrvStartDoc))(s, nullptr, 1); });
  check("SendPage", [&] { return FromPfn<PFN_DrvSendPage>(fn(INDEX_DrvSendPage))(s); });
  check("EndDoc", [&] { return FromPfn<PFN_DrvEndDoc>(fn(INDEX_DrvEndDoc))(s, 0); });
  check("StartBanding",
        [&] { return FromPfn<PFN_DrvStartBanding>(fn(INDEX_DrvStartBanding))(s, &pt); });
  check("NextBand", [&] { return FromPfn<PFN_DrvNextBand>(fn(INDEX_DrvNextBand))(s, &pt); });
  // The null arguments here and below demand an order: the signature has to be tested before
  // brush, clip or path is looked at.
  check("BitBlt", [&] {
    return FromPfn<PFN_DrvBitBlt>(fn(INDEX_DrvBitBlt))(s, nullptr, nullptr, nullptr, nullptr, &r,
                                                       nullptr, nullptr, nullptr, nullptr, 0xF0F0);
  });
  check("StretchBlt", [&] {
    return FromPfn<PFN_DrvStretchBlt>(fn(INDEX_DrvStretchBlt))(
        s, s, nullptr, nullptr, nullptr, nullptr, nullptr, &r, &r, nullptr, COLORONCOLOR);
  });
  // The brush is null, so the PDEV has to be reached through the target surface in the second
  // argument.
  check("RealizeBrush", [&] {
    return FromPfn<PFN_DrvRealizeBrush>(fn(INDEX_DrvRealizeBrush))(nullptr, s, nullptr, nullptr,
                                                                   nullptr, 0);
  });
  check("CopyBits", [&] {
    return FromPfn<PFN_DrvCopyBits>(fn(INDEX_DrvCopyBits))(s, s, nullptr, nullptr, &r, &pt);
  });
  check("StrokePath", [&] {
    return FromPfn<PFN_DrvStrokePath>(fn(INDEX_DrvStrokePath))(s, nullptr, nullptr, nullptr,
                                                               nullptr, nullptr, nullptr, 0);
  });
  check("FillPath", [&] {
    return FromPfn<PFN_DrvFillPath>(fn(INDEX_DrvFillPath))(s, nullptr, nullptr, nullptr, nullptr, 0,
                                                           0);
  });
  check("StrokeAndFillPath", [&] {
    return FromPfn<PFN_DrvStrokeAndFillPath>(fn(INDEX_DrvStrokeAndFillPath))(
        s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0);
  });
  check("TextOut", [&] {
    return FromPfn<PFN_DrvTextOut>(fn(INDEX_DrvTextOut))(s, nullptr, nullptr, nullptr, nullptr,
                                                         nullptr, nullptr, nullptr, nullptr, 0);
  });
  check("Escape", [&] {
    return FromPfn<PFN_DrvEscape>(fn(INDEX_DrvEscape))(s, 11023, 0, nullptr, 0, nullptr) != 0;
  });
  check("DrawEscape", [&] {
    return FromPfn<PFN_DrvDrawEscape>(fn(INDEX_DrvDrawEscape))(s, 0, nullptr, &r, 0, nullptr) != 0;
  });
  check("Paint",
        [&] { return FromPfn<PFN_DrvPaint>(fn(INDEX_DrvPaint))(s, nullptr, nullptr, nullptr, 0); });
  // The damaged record was left alone.
  EXPECT_EQ(pdev->signature, PDEV_SIGNATURE);
}

// Each of the three calls leaves out one thing, in this order: the printer handle, the device name
// and the engine's device handle. The rest is filled in, so each refusal has a single cause.
TEST(DriverEntry, EnableRefusesMissingHandles) {
  eng::DriverHost host;
  ASSERT_TRUE(host.Load("VARNREND.DLL"));
  auto enablePdev = host.Fn<PFN_DrvEnablePDEV>(INDEX_DrvEnablePDEV);
  GDIINFO gdi{};
  DEVINFO di{};
  WCHAR name[] = u"VYR VELLORA Color 3500";
  // Made-up values that refer to nothing. They just have to be non-null, as the call must fail
  // before it needs a real printer or device.
  HANDLE printer = reinterpret_cast<HANDLE>(std::uintptr_t{0x10});
  HDEV hdev = reinterpret_cast<HDEV>(std::uintptr_t{0x20});
  // Counted after the load, so blocks the driver takes while loading do not disturb the comparison
  // at the end.
  const SIZE_T before = eng::MemBlocksLive();
  EXPECT_EQ(enablePdev(nullptr, nullptr, 0, nullptr, sizeof gdi, reinterpret_cast<ULONG*>(&gdi),
                       sizeof di, &di, hdev, name, nullptr),
            nullptr);
  EXPECT_EQ(enablePdev(nullptr, nullptr, 0, nullptr, sizeof gdi, reinterpret_cast<ULONG*>(&gdi),
                       sizeof di, &di, hdev, nullptr, printer),
            nullptr);
  EXPECT_EQ(enablePdev(nullptr, nullptr, 0, nullptr, sizeof gdi, reinterpret_cast<ULONG*>(&gdi),
                       sizeof di, &di, nullptr, name, printer),
            nullptr);
  EXPECT_EQ(eng::MemBlocksLive(), before);
}

}  // namespace
