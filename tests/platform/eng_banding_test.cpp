#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "eng_test_util.h"
#include "platform/eng/driver_host.h"
#include "platform/eng/memory.h"
#include "platform/eng/objects.h"
#include "platform/eng/page.h"
#include "platform/eng/path.h"

namespace {

struct Fake {
  void* module = nullptr;
  const char* (*log)() = nullptr;
  void (*reset)(int, int) = nullptr;
  const BYTE* (*page)() = nullptr;
  Fake() {
    module = dlopen((eng::DriverHost::EngineDirectory() + "FAKEDRV.DLL").c_str(), RTLD_NOW);
    if (!module) return;
    log = reinterpret_cast<const char* (*)()>(dlsym(module, "FakeDriverLog"));
    reset = reinterpret_cast<void (*)(int, int)>(dlsym(module, "FakeDriverReset"));
    page = reinterpret_cast<const BYTE* (*)()>(dlsym(module, "FakeDriverPage"));
  }
  ~Fake() {
    if (module) dlclose(module);
  }
};

// A page of 64 x 48 that crosses the fake driver's three 16-line bands.
eng::RecordedPage SamplePage() {
  eng::RecordedPage page;
  eng::FillPathCall fill;
  fill.path.MoveTo(eng::Fix(4, 10)).LineTo({eng::Fix(40, 10), eng::Fix(40, 40), eng::Fix(4, 40)});
  fill.path.Close();
  fill.brush.color = 0x0000FF;  // red
  page.Add(fill);
  auto img = eng::Image::Make(BMF_8BPP, 8, 30);
  for (LONG y = 0; y < 30; ++y)
    for (LONG x = 0; x < 8; ++x) img->row(y)[x] = BYTE(y * 8 + x);
  eng::BitBltCall blt;
  blt.trg = RECTL{50, 5, 58, 35};
  blt.src = img;
  page.Add(blt);
  eng::TextOutCall text;
  text.pixelHeight = 12;
  text.text = u"Ab";
  text.origin = POINTL{10, 30};
  text.fore.color = 0xFF0000;
  page.Add(text);
  eng::StrokePathCall line;
  line.path.MoveTo(eng::Fix(0, 0)).LineTo({eng::Fix(63, 47)});
  line.brush.color = 0x00FF00;
  line.clip = std::vector<RECTL>{RECTL{0, 0, 64, 20}};
  page.Add(line);
  return page;
}

TEST(EngBanding, EveryBandGetsThePageClippedToIt) {
  Fake fake;
  ASSERT_TRUE(fake.log && fake.reset && fake.page);
  eng::DriverHost host;
  ASSERT_TRUE(host.Load("FAKEDRV.DLL"));
  fake.reset(1, 0);
  eng::Device::Options opt;
  opt.deviceName = u"FAKE";
  auto dev = eng::Device::Enable(host, opt);
  ASSERT_TRUE(dev && dev->EnableSurface());
  ASSERT_TRUE(dev->banding());
  ASSERT_TRUE(dev->StartDoc(u"banded", 7));
  eng::RecordedPage page = SamplePage();
  eng::PlayResult r;
  ASSERT_TRUE(eng::PrintPage(*dev, page, &r));
  EXPECT_EQ(r.bands, 3u);
  EXPECT_EQ(r.failed, 0u);
  EXPECT_EQ(r.calls, 3u + 3u + 3u + 2u);  // the line's clip keeps it out of the last band
  std::string log = fake.log();
  EXPECT_NE(log.find("StartPage 1\nStartBanding 1\nNextBand 1 16\nNextBand 1 32\nNextBand 1 -1\n"
                     "SendPage 1\n"),
            std::string::npos)
      << log;

  // The same page drawn whole into one bitmap of the device's colours.
  {
    engtest::Bitmap whole(64, 48, BMF_24BPP);
    EngEraseSurface(whole.so, nullptr, 0xFFFFFF);
    DRVENABLEDATA none{DDI_DRIVER_VERSION_NT4, 0, nullptr};
    HDEV hdev = eng::CreateDevice(none);
    DEVINFO di{};
    di.hpalDefault = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
    eng::SetDeviceInfo(hdev, di, GDIINFO{});
    ASSERT_TRUE(EngAssociateSurface(whole.h, hdev, 0));
    eng::PlayCalls(page, whole.so, POINTL{0, 0}, RECTL{0, 0, 64, 48});
    const BYTE* bands = fake.page();
    for (LONG y = 0; y < 48; ++y)
      for (LONG x = 0; x < 64; ++x)
        ASSERT_EQ(bands[(y * 64 + x) * 3] | bands[(y * 64 + x) * 3 + 1] << 8 |
                      ULONG(bands[(y * 64 + x) * 3 + 2]) << 16,
                  whole.at(x, y))
            << x << "," << y;
    // Spot checks of the device's R, G, B byte order: the red fill, the
    // image's gray ramp (default 3-3-2 colours), the line stopped by its clip.
    EXPECT_EQ(whole.at(20, 20), 0x0000FFu);
    EXPECT_EQ(whole.at(4, 9), 0xFFFFFFu);
    EXPECT_EQ(whole.at(1, 1), 0x00FF00u);
    EXPECT_EQ(whole.at(30, 22), 0x0000FFu);  // under the line's clip edge: the fill
    EXPECT_NE(whole.at(50, 5), 0xFFFFFFu);
    EngDeletePalette(di.hpalDefault);
    eng::DeleteDevice(hdev);
  }
  ASSERT_TRUE(dev->EndDoc());
  dev.reset();
  host.Unload();
  EXPECT_EQ(eng::MemLeakReport(), "");
}

TEST(EngBanding, ADeviceSurfaceGetsThePageOnceThroughItsHooks) {
  Fake fake;
  ASSERT_TRUE(fake.log && fake.reset);
  eng::DriverHost host;
  ASSERT_TRUE(host.Load("FAKEDRV.DLL"));
  fake.reset(0, 0);
  eng::Device::Options opt;
  opt.deviceName = u"FAKE";
  auto dev = eng::Device::Enable(host, opt);
  ASSERT_TRUE(dev && dev->EnableSurface());
  eng::RecordedPage page;
  eng::BitBltCall blt;
  blt.trg = RECTL{2, 3, 12, 13};
  blt.brush = eng::BrushSpec{};
  blt.rop4 = 0xF0F0;
  page.Add(blt);
  eng::BitBltCall away = blt;
  away.clip = std::vector<RECTL>{RECTL{100, 100, 120, 120}};  // off the surface: not a call
  page.Add(away);
  eng::PlayResult r;
  ASSERT_TRUE(eng::PrintPage(*dev, page, &r));
  EXPECT_EQ(r.calls, 1u);
  EXPECT_EQ(r.bands, 0u);
  EXPECT_EQ(std::string(fake.log()).substr(std::string(fake.log()).find("StartPage")),
            "StartPage 1\nBitBlt 2,3,12,13 F0F0 clip 1\nSendPage 1\n");
}

TEST(EngBanding, EachPageOfADocumentIsBandedInTurn) {
  Fake fake;
  ASSERT_TRUE(fake.log && fake.reset);
  eng::DriverHost host;
  ASSERT_TRUE(host.Load("FAKEDRV.DLL"));
  fake.reset(1, 0);
  eng::Device::Options opt;
  opt.deviceName = u"FAKE";
  auto dev = eng::Device::Enable(host, opt);
  ASSERT_TRUE(dev && dev->EnableSurface());
  std::vector<eng::RecordedPage> pages(2, SamplePage());
  eng::PlayResult r;
  ASSERT_TRUE(eng::PrintDocument(*dev, u"two pages", 3, pages, &r));
  EXPECT_EQ(r.bands, 6u);
  const std::string page =
      "StartPage 1\nStartBanding 1\nNextBand 1 16\nNextBand 1 32\nNextBand 1 -1\nSendPage 1\n";
  std::string log = fake.log();
  EXPECT_EQ(log.substr(log.find("StartDoc")), "StartDoc 1 3\n" + page + page + "EndDoc 1 0\n");
}

TEST(EngImage, DibsAreTakenTopDownWithTheirColoursOrRefused) {
  // A 2 x 2 bottom-up 1-bit DIB: the first row in memory is the bottom row.
  BITMAPINFOHEADER bih{40, 2, 2, 1, 1, BI_RGB, 0, 0, 0, 0, 0};
  const BYTE colors[8] = {0, 0, 255, 0, 255, 0, 0, 0};  // red, blue as B, G, R, x
  const BYTE bits[8] = {0x40, 0, 0, 0, 0x80, 0, 0, 0};
  auto img = eng::Image::FromDib(bih, colors, sizeof colors, bits, sizeof bits);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->row(0)[0], 0x80);
  EXPECT_EQ(img->row(1)[0], 0x40);
  EXPECT_EQ(img->palette.colors, (std::vector<ULONG>{0x0000FF, 0xFF0000}));

  BITMAPINFOHEADER f16{40, 3, -1, 1, 16, BI_BITFIELDS, 0, 0, 0, 0, 0};
  const ULONG masks[3] = {0xF800, 0x07E0, 0x001F};
  const BYTE px[8] = {};
  auto five65 = eng::Image::FromDib(f16, masks, sizeof masks, px, sizeof px);
  ASSERT_NE(five65, nullptr);
  EXPECT_EQ(five65->palette.iMode, PAL_BITFIELDS);
  EXPECT_EQ(five65->palette.flGreen, 0x07E0u);

  struct Bad {
    BITMAPINFOHEADER h;
    size_t bitsBytes, colorBytes;
  };
  const Bad bad[] = {
      {{40, 2, 2, 1, 1, BI_RGB, 0, 0, 0, 0, 0}, 7, 8},          // rows short
      {{40, 2, 2, 1, 1, BI_RGB, 0, 0, 0, 0, 0}, 8, 7},          // colour table short
      {{40, 2, 2, 1, 1, BI_RGB, 0, 0, 0, 3, 0}, 8, 16},         // more colours than indexes
      {{40, 2, 2, 1, 3, BI_RGB, 0, 0, 0, 0, 0}, 8, 8},          // no such depth
      {{40, 2, 2, 1, 8, BI_RLE8, 0, 0, 0, 0, 0}, 8, 1024},      // compressed
      {{40, 2, 2, 2, 1, BI_RGB, 0, 0, 0, 0, 0}, 8, 8},          // two planes
      {{40, 0, 2, 1, 1, BI_RGB, 0, 0, 0, 0, 0}, 8, 8},          // no width
      {{40, 65536, 65536, 1, 1, BI_RGB, 0, 0, 0, 0, 0}, 8, 8},  // far too large
      {{12, 2, 2, 1, 1, BI_RGB, 0, 0, 0, 0, 0}, 8, 8},          // a header too small
  };
  std::vector<BYTE> room(1024);
  for (const Bad& b : bad) {
    SetLastError(0);
    EXPECT_EQ(eng::Image::FromDib(b.h, room.data(), b.colorBytes, room.data(), b.bitsBytes),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
}

}  // namespace
