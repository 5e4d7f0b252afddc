// A PDEV with the module DLLs installed under a machine root, a small page
// (200 x 300 pixels at 600 dpi, two stripes) with planes of its own, and the
// document entry points called through a surface of the PDEV.
#pragma once

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/eng/eng.h"
#include "platform/eng/memory.h"
#include "platform/files/files.h"
#include "render/driver/ddi_entry.h"
#include "render/driver/globals.h"
#include "render/driver/surface.h"
#include "tests/render/pdev_fixture.h"
#include "tools/jobfile/job.h"
#include "tools/jobfile/plane_decoder.h"

// Gives each test a small but complete document environment: a temporary machine root holding the
// two modules, a PDEV with a 200 x 300 page, and planes to draw into. The entry points are called
// with so_, whose dhpdev leads back to the PDEV. A test calls StartDoc, then Page (or
// DrvStartPage, drawing and DrvSendPage), then DrvEndDoc, and Parse reads the captured spool
// bytes. Code that changes the colour mode or plane height must call AllocPlanes again before
// drawing, because the planes are chosen and sized from the PDEV.
class DocTest : public PdevTest {
 protected:
  static constexpr LONG kWidth = 200, kHeight = 300;

  void SetUp() override {
    namespace fs = std::filesystem;
    PdevTest::SetUp();
    // mkdtemp overwrites the X's in place, so the template has to be a writable array.
    char tmpl[] = "/tmp/vl-doc-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    files::SetMachineRoot(root_);
    const std::string driverDir = files::HostPath(files::DriverDirectory());
    fs::create_directories(driverDir);
    const char* bin = std::getenv("VL_BUILD_BIN");
    ASSERT_NE(bin, nullptr);
    for (const char* m : {"VARNJBGK.DLL", "VARNCOLK.DLL"})
      fs::copy_file(fs::path(bin) / m, fs::path(driverDir) / m,
                    fs::copy_options::overwrite_existing);
    std::u16string driver = files::DriverDirectory() + u"\\VARNREND.DLL";
    // copy writes no terminator; the zero fill supplies it.
    std::fill(std::begin(szDriverName), std::end(szDriverName), 0);
    driver.copy(szDriverName, driver.size());
    PDEV& p = *pdev();
    Name(p.printerData.CompressModule2, u"VARNJBGK.DLL");
    Name(p.printerData.ColorModule2, u"VARNCOLK.DLL");
    // The fixture's output buffer is replaced by the document's own.
    EngFreeMem(p.out.pOutBuf);
    p.out.pOutBuf = p.out.pOutPos = nullptr;
    p.sheet.pageWidth = kWidth;
    p.sheet.pageHeight = kHeight;
    p.device.planeWidth = 200;
    p.device.planeBytes = 25;
    // Two stripes of 256 lines cover the 300-line page.
    p.device.planeHeight = 512;
    p.device.pageSize = {kWidth, kHeight};
    p.device.sheetWidth = kWidth;
    p.device.sheetHeight = kHeight;
    p.sheet.gridSize = {kWidth, kHeight};
    p.dm.ex.nupColumns = p.dm.ex.nupRows = p.dm.ex.nupPages = 1;
    p.dm.dm.dmDefaultSource = 7;
    so_.dhpdev = reinterpret_cast<DHPDEV>(&p);
    p.band.pso = &so_;
    AllocPlanes();
  }
  void TearDown() override {
    // Runs again after tests that ended the document themselves, and closes it for those that
    // stopped early. It comes before FreePlanes because ending can still write a partly filled
    // N-up sheet from the planes.
    DrvEndDoc(&so_, 0);
    FreePlanes(pdev());
    eng::SetAbort(false);
    std::fill(std::begin(szDriverName), std::end(szDriverName), 0);
    files::SetMachineRoot("");
    std::filesystem::remove_all(root_);
    PdevTest::TearDown();
  }
  static void Name(WCHAR* field, const std::u16string& name) {
    std::fill(field, field + 32, 0);
    name.copy(field, 31);
  }
  void AllocPlanes() {
    FreePlanes(pdev());
    const SIZE_T size = PlaneSize(pdev());
    // Monochrome pages get only plane 3, so Ink must not be given planes 0 to 2 there.
    for (int i = IsColorPage(pdev()) ? 0 : 3; i < 4; ++i) {
      pdev()->sheet.plane[i] = static_cast<BYTE*>(EngAllocUserMem(size, RENDER_POOL_TAG));
      std::memset(pdev()->sheet.plane[i], 0, size);
    }
  }
  // Ink at (x, y) of plane 0-3 (C, M, Y, K), marked as drawn.
  void Ink(int plane, LONG x, LONG y) {
    PDEV& p = *pdev();
    // The leftmost pixel is the top bit: x = 10, y = 1 lands in byte 25 + 1 = 26 with mask 0x20.
    p.sheet.plane[plane][size_t(y) * p.device.planeBytes + size_t(x) / 8] |= BYTE(0x80 >> (x % 8));
    p.sheet.planesTouched |= PLANE_C << plane;
  }
  bool Bit(const std::vector<BYTE>& plane, LONG x, LONG y) const {
    return (plane[size_t(y) * 25 + size_t(x) / 8] >> (7 - x % 8)) & 1;
  }
  std::vector<BYTE> Plane(int i) const {
    const PDEV& p = *pdev_;
    return std::vector<BYTE>(p.sheet.plane[i], p.sheet.plane[i] + PlaneSize(&p));
  }

  BOOL StartDoc() { return DrvStartDoc(&so_, const_cast<LPWSTR>(u"report"), 7); }
  // One logical page: start, draw, send.
  template <class F>
  BOOL Page(F draw) {
    if (!DrvStartPage(&so_)) return FALSE;
    draw();
    return DrvSendPage(&so_);
  }
  vl::jobfile::ParseResult Parse() {
    const std::string bytes = spool_capture::Bytes();
    return vl::jobfile::parseJob(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  }

  std::string root_;
  SURFOBJ so_{};
};
