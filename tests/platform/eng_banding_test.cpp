/*
 * Prints recorded pages through a fake printer driver and checks that a page drawn in bands comes
 * out the same as one drawn whole. Fake reaches the driver's log, reset and page bytes, EnableFake
 * brings up a device in the chosen mode, and PrintPage or PrintDocument plays the pages into it.
 * The results are read from the driver's log, its page and the PlayResult counts. The driver's
 * state is shared with the tests' own handle, so it is reset before a device is enabled. The last
 * test turns DIB bytes into images and needs no driver.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "eng_test_util.h"
#include "platform/eng/driver_host.h"
#include "platform/eng/memory.h"
#include "platform/eng/objects.h"
#include "platform/eng/page.h"
#include "platform/eng/path.h"

namespace {

// The tests' own handle on the driver library, apart from the one DriverHost loads. Each test
// declares it before the host and the device, so it is destroyed after them and the library stays
// mapped while they shut down.
struct Fake {
  void* module = nullptr;
  const char* (*log)() = nullptr;
  void (*reset)(int, int) = nullptr;
  const BYTE* (*page)() = nullptr;
  Fake() {
    module = dlopen((eng::DriverHost::EngineDirectory() + "FAKEDRV.DLL").c_str(), RTLD_NOW);
    // The function pointers stay null here, as they do for an export that is not found, and the
    // tests assert on them before any call.
    if (!module) return;
    log = reinterpret_cast<const char* (*)()>(dlsym(module, "FakeDriverLog"));
    reset = reinterpret_cast<void (*)(int, int)>(dlsym(module, "FakeDriverReset"));
    page = reinterpret_cast<const BYTE* (*)()>(dlsym(module, "FakeDriverPage"));
  }
  ~Fake() {
    if (module) dlclose(module);
  }
};

// The fake driver's device with its surface enabled, banded or drawn on
// directly; null when the driver cannot be loaded or enabled.
std::unique_ptr<eng::Device> EnableFake(eng::DriverHost& host, const Fake& fake, int banded) {
  if (!fake.reset || !host.Load("FAKEDRV.DLL")) return nullptr;
  // The mode has to be set after the driver is loaded and before Enable, since the surface is then
  // made banded or direct.
  fake.reset(banded, 0);
  eng::Device::Options opt;
  opt.deviceName = u"FAKE";
  auto dev = eng::Device::Enable(host, opt);
  if (!dev || !dev->EnableSurface()) return nullptr;
  return dev;
}

// A page of 64 x 48 that crosses the fake driver's three 16-line bands.
eng::RecordedPage SamplePage() {
  eng::RecordedPage page;
  eng::FillPathCall fill;
  // Rows 10 to 39 cross both band edges, so this call counts once in each of the three bands.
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
  // The bottom edge is exclusive: rows 0 to 19 are kept, which reach the first two bands only.
  line.clip = std::vector<RECTL>{RECTL{0, 0, 64, 20}};
  page.Add(line);
  return page;
}

TEST(EngBanding, EveryBandGetsThePageClippedToIt) {
  Fake fake;
  ASSERT_TRUE(fake.log && fake.reset && fake.page);
  eng::DriverHost host;
  auto dev = EnableFake(host, fake, 1);
  ASSERT_TRUE(dev);
  ASSERT_TRUE(dev->banding());
  ASSERT_TRUE(dev->StartDoc(u"banded", 7));
  eng::RecordedPage page = SamplePage();
  eng::PlayResult r;
  ASSERT_TRUE(eng::PrintPage(*dev, page, &r));
  EXPECT_EQ(r.bands, 3u);
  EXPECT_EQ(r.failed, 0u);
  // The text meets the middle band only; the line's clip keeps it out of the last.
  EXPECT_EQ(r.calls, 3u + 3u + 1u + 2u);
  std::string log = fake.log();
  // StartBanding gives the first band, so three NextBand calls serve three bands: two move on to
  // rows 16 and 32, and the third returns -1 to say that none is left. Only then is the page sent.
  EXPECT_NE(log.find("StartPage 1\nStartBanding 1\nNextBand 1 16\nNextBand 1 32\nNextBand 1 -1\n"
                     "SendPage 1\n"),
            std::string::npos)
      << log;

  // The same page drawn whole into one bitmap of the device's colours.
  {
    engtest::Bitmap whole(64, 48, BMF_24BPP);
    EngEraseSurface(whole.so, nullptr, 0xFFFFFF);
    // A driver with no functions, associated below with no hooks, leaves all the drawing on this
    // bitmap to the engine.
    DRVENABLEDATA none{DDI_DRIVER_VERSION_NT4, 0, nullptr};
    HDEV hdev = eng::CreateDevice(none);
    DEVINFO di{};
    di.hpalDefault = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
    eng::SetDeviceInfo(hdev, di, GDIINFO{});
    ASSERT_TRUE(EngAssociateSurface(whole.h, hdev, 0));
    eng::PlayCalls(page, whole.so, POINTL{0, 0}, RECTL{0, 0, 64, 48});
    // The driver's page is 64 pixels of 3 bytes per row with no padding. Joining the bytes lowest
    // first gives the 0x0000FF form of red that the bitmap returns.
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
    // One row above the fill's top edge at 10, so still bare paper.
    EXPECT_EQ(whole.at(4, 9), 0xFFFFFFu);
    EXPECT_EQ(whole.at(1, 1), 0x00FF00u);
    // At x = 30 the line would pass y = 30 * 47 / 63, about 22, which is below its clip's last
    // row.
    EXPECT_EQ(whole.at(30, 22), 0x0000FFu);  // under the line's clip edge: the fill
    EXPECT_NE(whole.at(50, 5), 0xFFFFFFu);
    EngDeletePalette(di.hpalDefault);
    eng::DeleteDevice(hdev);
  }
  // The document is ended and the device released before the driver is unloaded. The leak report
  // comes last, so that whatever they still held by then would show in it.
  ASSERT_TRUE(dev->EndDoc());
  dev.reset();
  host.Unload();
  EXPECT_EQ(eng::MemLeakReport(), "");
}

TEST(EngBanding, ADeviceSurfaceGetsThePageOnceThroughItsHooks) {
  Fake fake;
  ASSERT_TRUE(fake.log && fake.reset);
  eng::DriverHost host;
  auto dev = EnableFake(host, fake, 0);
  ASSERT_TRUE(dev);
  eng::RecordedPage page;
  eng::BitBltCall blt;
  blt.trg = RECTL{2, 3, 12, 13};
  blt.brush = eng::BrushSpec{};
  // 0xF0F0 copies the brush whatever the mask, so the call needs no source image.
  blt.rop4 = 0xF0F0;
  page.Add(blt);
  eng::BitBltCall away = blt;
  away.clip = std::vector<RECTL>{RECTL{100, 100, 120, 120}};  // off the surface: not a call
  page.Add(away);
  eng::PlayResult r;
  ASSERT_TRUE(eng::PrintPage(*dev, page, &r));
  EXPECT_EQ(r.calls, 1u);
  EXPECT_EQ(r.bands, 0u);
  // The log is compared from StartPage to its end, so a second BitBlt would fail the test. If
  // StartPage is missing, find returns npos and substr throws.
  EXPECT_EQ(std::string(fake.log()).substr(std::string(fake.log()).find("StartPage")),
            "StartPage 1\nBitBlt 2,3,12,13 F0F0 clip 1\nSendPage 1\n");
}

TEST(EngBanding, EachPageOfADocumentIsBandedInTurn) {
  Fake fake;
  ASSERT_TRUE(fake.log && fake.reset);
  eng::DriverHost host;
  auto dev = EnableFake(host, fake, 1);
  ASSERT_TRUE(dev);
  std::vector<eng::RecordedPage> pages(2, SamplePage());
  eng::PlayResult r;
  // PrintDocument starts and ends the document itself, so there is no StartDoc call here. The band
  // count adds up over the pages: 2 * 3 = 6.
  ASSERT_TRUE(eng::PrintDocument(*dev, u"two pages", 3, pages, &r));
  EXPECT_EQ(r.bands, 6u);
  const std::string page =
      "StartPage 1\nStartBanding 1\nNextBand 1 16\nNextBand 1 32\nNextBand 1 -1\nSendPage 1\n";
  std::string log = fake.log();
  EXPECT_EQ(log.substr(log.find("StartDoc")), "StartDoc 1 3\n" + page + page + "EndDoc 1 0\n");
}

// An 8-bit picture of a colour ramp.
std::shared_ptr<eng::Image> Ramp(LONG cx, LONG cy) {
  auto img = eng::Image::Make(BMF_8BPP, cx, cy);
  for (LONG y = 0; y < cy; ++y)
    for (LONG x = 0; x < cx; ++x) img->row(y)[x] = BYTE(y * 37 + x * 11);
  return img;
}

eng::BrushSpec Solid(ULONG color) {
  eng::BrushSpec b;
  b.color = color;
  return b;
}

eng::BrushSpec Hatch(ULONG hatch, ULONG color, ULONG background) {
  eng::BrushSpec b;
  b.kind = eng::BrushSpec::Hatch;
  b.hatch = hatch;
  b.color = color;
  b.background = background;
  return b;
}

eng::TextOutCall Text(LONG height, std::u16string s, POINTL at, ULONG color) {
  eng::TextOutCall t;
  t.pixelHeight = height;
  t.text = std::move(s);
  t.origin = at;
  t.fore.color = color;
  return t;
}

// LA_GEOMETRIC makes the width, joins and caps count. Lines that don't go through here keep the
// default LineSpec.
eng::LineSpec Wide(float width, ULONG join, ULONG cap, std::vector<LONG> style = {}) {
  eng::LineSpec l;
  l.fl = LA_GEOMETRIC;
  l.width = width;
  l.iJoin = join;
  l.iEndCap = cap;
  l.style = std::move(style);
  return l;
}

// Pages whose calls lie on, across and off the fake driver's band edges
// (rows 16 and 32), each with calls that miss some band.
std::vector<std::pair<const char*, eng::RecordedPage>> EdgePages() {
  std::vector<std::pair<const char*, eng::RecordedPage>> pages;
  {
    eng::RecordedPage p;
    eng::TextOutCall small = Text(9, u"Hgjy_", POINTL{2, 17}, 0x000080);
    small.opaque = Solid(0xC0FFC0);
    small.extra = {RECTL{2, 18, 30, 19}};  // underline
    p.Add(small);
    // Ink in the middle band; the box and the underline below reach the last.
    eng::TextOutCall boxed = Text(14, u"acre", POINTL{30, 31}, 0xFF0000);
    boxed.opaque = Solid(0xFFC0C0);
    p.Add(boxed);
    eng::TextOutCall lined = Text(10, u"mum", POINTL{4, 29}, 0x800080);
    lined.charInc = 7;
    lined.extra = {RECTL{4, 32, 26, 34}};
    p.Add(lined);
    eng::TextOutCall big = Text(22, u"Wg", POINTL{4, 46}, 0x008000);
    big.fore = Hatch(HS_DIAGCROSS, 0x008000, 0xFFFFFF);
    p.Add(big);
    p.Add(Text(8, u"ab", POINTL{44, 9}, 0x000000));  // the first band only
    pages.emplace_back("text", std::move(p));
  }
  {
    eng::RecordedPage p;
    // A sharp mitred corner whose tip reaches well below its points.
    eng::StrokePathCall v;
    // The tip lies half the width over the sine of half the angle below the corner: 3 / (3 /
    // sqrt(90)), about 9.5. It ends near y = 19.5, in the middle band, though no point of the path
    // is below 10.
    v.path.MoveTo(eng::Fix(11, 1)).LineTo({eng::Fix(14, 10), eng::Fix(17, 1)});
    v.line = Wide(6, JOIN_MITER, ENDCAP_BUTT);
    v.brush.color = 0x0000FF;
    p.Add(v);
    eng::StrokePathCall dashed;
    dashed.path.MoveTo(POINTFIX{32, 248}).LineTo({POINTFIX{960, 248}});  // y = 15.5
    // Half the width on either side of 15.5 covers 13.5 to 17.5, so the stroke lies in two bands
    // although its path lies in one.
    dashed.line = Wide(4, JOIN_BEVEL, ENDCAP_SQUARE, {3, 2});
    dashed.brush.color = 0xFF00FF;
    p.Add(dashed);
    eng::StrokePathCall thin;
    thin.path.MoveTo(eng::Fix(0, 31)).LineTo({eng::Fix(63, 33)});
    thin.line.style = {2, 1};
    thin.brush.color = 0x00A000;
    p.Add(thin);
    eng::StrokePathCall curve;
    // The control points lie at 2 and 46, but the curve itself turns near y = 15.6 and 32.4, so it
    // only just passes both band edges.
    curve.path.MoveTo(eng::Fix(30, 20))
        .BezierTo({eng::Fix(40, 2), eng::Fix(50, 46), eng::Fix(60, 28)});
    curve.line = Wide(3, JOIN_ROUND, ENDCAP_ROUND);
    curve.brush.color = 0x804000;
    p.Add(curve);
    eng::StrokePathCall low;
    low.path.MoveTo(eng::Fix(4, 42)).LineTo({eng::Fix(60, 44)});
    low.brush.color = 0x000000;
    p.Add(low);
    pages.emplace_back("lines", std::move(p));
  }
  {
    eng::RecordedPage p;
    eng::BitBltCall solid;
    solid.trg = RECTL{5, 12, 25, 20};
    solid.brush = Solid(0x0080FF);
    solid.rop4 = 0xF0F0;
    p.Add(solid);
    eng::BitBltCall hatch;
    hatch.trg = RECTL{30, 28, 60, 36};
    hatch.brush = Hatch(HS_CROSS, 0x800000, 0xE0E0E0);
    hatch.brushOrg = POINTL{3, 5};
    hatch.rop4 = 0xF0F0;
    p.Add(hatch);
    eng::BitBltCall pattern;
    pattern.trg = RECTL{0, 40, 64, 46};  // the last band only
    pattern.brush = Solid(0);
    // Solid supplies the brush object, and the kind is then switched so that the 8 x 8 picture is
    // used instead of the colour.
    pattern.brush->kind = eng::BrushSpec::Pattern;
    pattern.brush->pattern = Ramp(8, 8);
    pattern.rop4 = 0xF0F0;
    p.Add(pattern);
    eng::StretchBltCall mirrored;
    // Left is greater than right, which mirrors the picture. The area drawn is columns 34 to 49
    // and rows 14 to 39, so a test against the bands has to put the edges in order first.
    mirrored.dst = RECTL{50, 14, 34, 40};
    mirrored.src = Ramp(5, 3);
    mirrored.srcRect = RECTL{0, 0, 5, 3};
    p.Add(mirrored);
    eng::CopyBitsCall copy;
    copy.dst = RECTL{2, 30, 12, 38};
    copy.src = Ramp(10, 8);
    p.Add(copy);
    eng::BitBltCall masked;
    masked.trg = RECTL{14, 26, 30, 34};
    masked.src = Ramp(16, 8);
    masked.mask = eng::Image::Make(BMF_1BPP, 16, 8);
    for (LONG y = 0; y < 8; ++y) masked.mask->row(y)[0] = BYTE(0xA5 >> (y & 3));
    // The low byte applies where the mask is 1 and the high byte where it is 0: the page is kept
    // under set bits and the source is copied elsewhere.
    masked.rop4 = 0xCCAA;
    p.Add(masked);
    pages.emplace_back("blits", std::move(p));
  }
  {
    eng::RecordedPage p;
    eng::FillPathCall all;
    all.path.MoveTo(eng::Fix(0, 0)).LineTo({eng::Fix(64, 0), eng::Fix(32, 48)}).Close();
    all.brush.color = 0x00C0C0;
    // The path spans all three bands, but the clip leaves the middle one out. At row 36 the
    // triangle's right edge is at 64 - 36 * 32 / 48 = 40, just where the second rectangle starts,
    // so the ink falls in the first band.
    all.clip = std::vector<RECTL>{RECTL{0, 0, 20, 10}, RECTL{40, 36, 64, 48}};
    p.Add(all);
    eng::PaintCall paint;
    paint.brush = Hatch(HS_VERTICAL, 0x0000FF, 0xFFFFFF);
    // A paint call has no shape of its own, so its clip alone places it, here within the middle
    // band.
    paint.clip = std::vector<RECTL>{RECTL{10, 18, 30, 30}};
    p.Add(paint);
    eng::TextOutCall text = Text(20, u"Ey", POINTL{34, 30}, 0x000000);
    // Only what hangs below the baseline at row 30 is kept, and these four rows straddle the edge
    // at 32.
    text.clip = std::vector<RECTL>{RECTL{0, 30, 64, 34}};
    p.Add(text);
    eng::StrokeAndFillPathCall box;
    box.path.MoveTo(eng::Fix(2, 2)).LineTo({eng::Fix(60, 2), eng::Fix(60, 46), eng::Fix(2, 46)});
    box.path.Close();
    box.line = Wide(3, JOIN_MITER, ENDCAP_ROUND);
    box.stroke.color = 0xFF0000;
    box.fill.color = 0xFFFF00;
    box.mix = R2_MASKPEN | R2_MASKPEN << 8;
    // The box runs through all three bands, but only its bottom edge and the fill just above it,
    // in the last band, are let through.
    box.clip = std::vector<RECTL>{RECTL{0, 44, 64, 48}};
    p.Add(box);
    pages.emplace_back("clipped", std::move(p));
  }
  return pages;
}

TEST(EngBanding, CallsLeftOutOfBandsTheyCannotReachChangeNoPixel) {
  Fake fake;
  ASSERT_TRUE(fake.reset && fake.page);
  eng::DriverHost host;
  auto dev = EnableFake(host, fake, 1);
  ASSERT_TRUE(dev);
  ASSERT_TRUE(dev->StartDoc(u"culling", 1));
  constexpr size_t kBandBytes = 16 * 64 * 3;
  ULONG played[2] = {0, 0};
  // The references point into the temporary vector, which the range-for keeps alive until the loop
  // ends.
  for (auto& [name, page] : EdgePages()) {
    std::vector<BYTE> out[2];
    eng::PlayResult r[2];
    // The pass without culling comes first and is the reference. Each result is copied out of the
    // driver's page before the next print draws there.
    for (int cull = 0; cull < 2; ++cull) {
      eng::SetBandCulling(cull != 0);
      ASSERT_TRUE(eng::PrintPage(*dev, page, &r[cull])) << name;
      out[cull].assign(fake.page(), fake.page() + 3 * kBandBytes);
    }
    // The switch is not tied to a device or a page, so it is turned back on for whatever runs
    // next.
    eng::SetBandCulling(true);
    EXPECT_EQ(r[1].failed, 0u) << name;
    // Culling may only drop calls. One page may have nothing to drop, so the strict comparison is
    // made on the totals after the loop.
    EXPECT_LE(r[1].calls, r[0].calls) << name;
    played[0] += r[0].calls;
    played[1] += r[1].calls;
    for (size_t band = 0; band < 3; ++band) {
      const BYTE* all = out[0].data() + band * kBandBytes;
      const BYTE* culled = out[1].data() + band * kBandBytes;
      // Paper is 0xFF in every byte. A blank band would match another blank one and prove nothing,
      // so some ink is required.
      auto ink = std::count_if(all, all + kBandBytes, [](BYTE b) { return b != 0xFF; });
      EXPECT_GT(ink, 0) << name << " band " << band;
      // The byte offset is turned into a position for the message: offset 200 in band 1 is pixel
      // 66, so column 2 of the band's second row, row 17 of the page.
      auto diff = std::mismatch(all, all + kBandBytes, culled);
      EXPECT_EQ(diff.first, all + kBandBytes)
          << name << " band " << band << " differs at pixel " << (diff.first - all) / 3 % 64 << ","
          << 16 * band + (diff.first - all) / 3 / 64;
    }
  }
  EXPECT_LT(played[1], played[0]);  // culling left calls out
  ASSERT_TRUE(dev->EndDoc());
  dev.reset();
  host.Unload();
  EXPECT_EQ(eng::MemLeakReport(), "");
}

TEST(EngImage, DibsAreTakenTopDownWithTheirColoursOrRefused) {
  // A 2 x 2 bottom-up 1-bit DIB: the first row in memory is the bottom row.
  BITMAPINFOHEADER bih{40, 2, 2, 1, 1, BI_RGB, 0, 0, 0, 0, 0};
  const BYTE colors[8] = {0, 0, 255, 0, 255, 0, 0, 0};  // red, blue as B, G, R, x
  // Each row takes 4 bytes. 0x40 sets the right pixel of the bottom row and 0x80 the left pixel of
  // the top row, so the image's rows come out in the opposite order.
  const BYTE bits[8] = {0x40, 0, 0, 0, 0x80, 0, 0, 0};
  auto img = eng::Image::FromDib(bih, colors, sizeof colors, bits, sizeof bits);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->row(0)[0], 0x80);
  EXPECT_EQ(img->row(1)[0], 0x40);
  EXPECT_EQ(img->palette.colors, (std::vector<ULONG>{0x0000FF, 0xFF0000}));

  BITMAPINFOHEADER f16{40, 3, -1, 1, 16, BI_BITFIELDS, 0, 0, 0, 0, 0};
  // With BI_BITFIELDS the three masks are passed where a colour table would be, 12 bytes in all.
  const ULONG masks[3] = {0xF800, 0x07E0, 0x001F};
  // Three 16-bit pixels are 48 bits, padded to 64, so the one row needs exactly these 8 bytes.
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
  // As large as the biggest size a case claims, so a reader that keeps to the sizes it is given
  // stays inside the buffer.
  std::vector<BYTE> room(1024);
  for (const Bad& b : bad) {
    // Cleared for each case, or the error left by the one before would satisfy the check below.
    SetLastError(0);
    EXPECT_EQ(eng::Image::FromDib(b.h, room.data(), b.colorBytes, room.data(), b.bitsBytes),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
}

}  // namespace
