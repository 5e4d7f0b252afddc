// The print command's overlay step: what it takes from the language resource
// files for models with the permanent-overlay flag, and the printer-data
// switches that turn each part off.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/spool/spool.h"
#include "tools/printsetup/printer_setup.h"

namespace {

class OverlaySetup : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char tmpl[] = "/tmp/vl-overlay-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    setenv("VL_ROOT", (root_ + "/root").c_str(), 1);
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(root_); }

  static void SetSwitch(const vl::print::Printer& p, const char16_t* name, DWORD v) {
    ASSERT_EQ(SetPrinterDataW(p.printer, const_cast<LPWSTR>(name), 4, reinterpret_cast<LPBYTE>(&v),
                              sizeof v),
              DWORD(ERROR_SUCCESS));
  }
  static std::string root_;
};
std::string OverlaySetup::root_;

TEST_F(OverlaySetup, FlaggedModelSendsTheBitmapParametersAndKeyCommand) {
  vl::print::Printer p = vl::print::InstallPrinter("VYR VELLORA Color 3500");
  ASSERT_NE(p.printer, nullptr) << p.error;
  vl::jobsetup::JobSetupInfo info;
  vl::print::OverlaySetup(p, &info);
  // The shipped 32 x 16 one-bit picture: header, two colours, 16 rows of 4 bytes.
  ASSERT_TRUE(info.overlayImage);
  EXPECT_EQ(info.overlayImage->size(), 40u + 8 + 16 * 4);
  EXPECT_EQ((*info.overlayImage)[0], 40);
  // The shipped texts are no numbers and not the enabling word.
  ASSERT_TRUE(info.overlayParams);
  EXPECT_EQ((*info.overlayParams)[0], 0);
  EXPECT_EQ((*info.overlayParams)[1], 0);
  ASSERT_TRUE(info.keyCommand);
  EXPECT_EQ(*info.keyCommand, 0u);

  SetSwitch(p, u"PlexaCPermanentOverlay", 0);
  vl::jobsetup::JobSetupInfo noOverlay;
  vl::print::OverlaySetup(p, &noOverlay);
  EXPECT_FALSE(noOverlay.overlayImage);
  EXPECT_FALSE(noOverlay.overlayParams);
  EXPECT_TRUE(noOverlay.keyCommand);

  SetSwitch(p, u"PlexaCPermanentOverlay", 1);
  SetSwitch(p, u"PlexaCKeyCommand", 0);
  vl::jobsetup::JobSetupInfo noKey;
  vl::print::OverlaySetup(p, &noKey);
  EXPECT_TRUE(noKey.overlayImage);
  EXPECT_FALSE(noKey.keyCommand);
  vl::print::ClosePrinterHandle(&p);
}

TEST_F(OverlaySetup, UnflaggedModelSendsNothing) {
  vl::print::Printer p = vl::print::InstallPrinter("VYR VELLORA Color 2200");
  ASSERT_NE(p.printer, nullptr) << p.error;
  vl::jobsetup::JobSetupInfo info;
  vl::print::OverlaySetup(p, &info);
  EXPECT_FALSE(info.overlayImage);
  EXPECT_FALSE(info.overlayParams);
  EXPECT_FALSE(info.keyCommand);
  vl::print::ClosePrinterHandle(&p);
}

}  // namespace
