/*
 * Checks how driver settings are read from the captured spool values and how the module DLLs they
 * name are bound to a document. GetRegData fills the PDEV and the global Division, falling back to
 * defaults for missing or unusable values. DrvStartDoc then loads modules by the names held in
 * printerData, and DrvEndDoc releases them. The module tests write those names straight into the
 * PDEV, so they do not depend on GetRegData. They compare the count of loaded images with one
 * taken during set-up, which exposes a module left behind by a failed or finished document.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/eng/eng.h"
#include "platform/files/files.h"
#include "render/driver/ddi_entry.h"
#include "render/driver/globals.h"
#include "render/modules/loaders.h"
#include "render/modules/regdata.h"
#include "tests/render/pdev_fixture.h"

namespace {

namespace fs = std::filesystem;

// The size is given in bytes, two per character: 32 characters are stored as 64 bytes, and the
// reader has to supply the terminator.
void SetString(const std::u16string& name, const std::u16string& value) {
  // Stored without a terminating NUL, as the interface DLL writes them.
  spool_capture::SetValue(
      name, std::string(reinterpret_cast<const char*>(value.data()), 2 * value.size()));
}

using RegDataTest = PdevTest;

TEST_F(RegDataTest, DefaultsWhenNothingIsSet) {
  // Division is a global and outlives the PDEV. This value and the DrvComp of 7 below differ from
  // the defaults, so the checks show that GetRegData overwrites old contents.
  Division = 1;
  PDEV& p = *pdev();
  p.printerData.DrvComp = 7;
  GetRegData(&p);
  EXPECT_EQ(p.band.bandCount, 0);
  EXPECT_EQ(Division, 0x80000u);
  EXPECT_EQ(p.printerData.defaultFont[0], 0);
  EXPECT_EQ(p.printerData.cbDefaultFont, 0u);
  EXPECT_EQ(p.printerData.fallDownType, 0u);
  EXPECT_EQ(p.printerData.speed, 1u);
  EXPECT_EQ(p.printerData.DrvComp, 1u);
  EXPECT_EQ(p.printerData.ColorModule2[0], 0);
  EXPECT_EQ(p.printerData.SuperColor2[0], 0);
  EXPECT_EQ(p.printerData.CompressModule2[0], 0);
}

// A number out of range falls back to a fixed value and is not clamped to the nearest limit:
// Division 0x100001 gives 0x80000, not 0x100000. Both ends of the accepted Division range, 0x10000
// and 0x100000, are kept as they are.
TEST_F(RegDataTest, NumbersAreBounded) {
  struct {
    const char16_t* name;
    DWORD value;
    ULONG expected;
  } cases[] = {
      {u"Banding", 31, 31},
      {u"Banding", 32, 0},
      {u"Banding", 40, 0},
      {u"Division", 0x8000, 0x80000},
      {u"Division", 0x10000, 0x10000},
      {u"Division", 0x100000, 0x100000},
      {u"Division", 0x100001, 0x80000},
      {u"Speed", 0, 0},
      {u"Speed", 5, 1},
      {u"DrvComp", 0, 0},
      {u"FallDownType", 3, 3},
  };
  for (const auto& c : cases) {
    spool_capture::ClearValues();
    spool_capture::SetDword(c.name, c.value);
    PDEV& p = *pdev();
    GetRegData(&p);
    const std::u16string n = c.name;
    // The last branch takes every name not listed before it, so a row for a new setting needs a
    // branch of its own or it will be compared with fallDownType.
    ULONG got = n == u"Banding"    ? ULONG(p.band.bandCount)
                : n == u"Division" ? Division
                : n == u"Speed"    ? p.printerData.speed
                : n == u"DrvComp"  ? p.printerData.DrvComp
                                   : p.printerData.fallDownType;
    EXPECT_EQ(got, c.expected) << std::string(n.begin(), n.end()) << " " << c.value;
  }
  // A value of the wrong size is as good as missing.
  spool_capture::ClearValues();
  // Two bytes where a DWORD has four. Both are zero, so accepting them would give 0, while the
  // default is 1.
  spool_capture::SetValue(u"DrvComp", std::string(2, '\0'));
  GetRegData(pdev());
  EXPECT_EQ(pdev()->printerData.DrvComp, 1u);
}

// The limits differ by field: the default font may have 32 characters besides its terminator, a
// module name only 31.
TEST_F(RegDataTest, StringsFitTheirFieldsOrStayEmpty) {
  PDEV& p = *pdev();
  SetString(u"DefaultFont", std::u16string(32, u'F'));
  SetString(u"ColorModule2", std::u16string(31, u'C'));
  SetString(u"CompressModule2", std::u16string(32, u'J'));  // no room for the terminator
  SetString(u"SuperColor2", u"VARNENHK.DLL");
  GetRegData(&p);
  EXPECT_EQ(std::u16string(p.printerData.defaultFont), std::u16string(32, u'F'));
  // The size is in bytes and leaves out the terminator: 32 characters of two bytes each make 64.
  EXPECT_EQ(p.printerData.cbDefaultFont, 64u);
  EXPECT_EQ(std::u16string(p.printerData.ColorModule2), std::u16string(31, u'C'));
  EXPECT_EQ(p.printerData.CompressModule2[0], 0);
  EXPECT_EQ(std::u16string(p.printerData.SuperColor2), u"VARNENHK.DLL");

  // Read into the same PDEV, which still holds the 32-character font. One character too many must
  // empty the field, neither keeping the old name nor storing a shortened one.
  SetString(u"DefaultFont", std::u16string(33, u'F'));
  GetRegData(&p);
  EXPECT_EQ(p.printerData.defaultFont[0], 0);
  EXPECT_EQ(p.printerData.cbDefaultFont, 0u);
}

// Single dots may appear anywhere in a name, but two in a row are refused even inside it, as in
// x..y.DLL. Either slash or a colon also rules a name out.
TEST(ModuleNames, OnlyPlainFileNamesAreTaken) {
  EXPECT_TRUE(IsPlainModuleName(u"VARNJBGK.DLL"));
  EXPECT_TRUE(IsPlainModuleName(u"a.b.DLL"));
  for (const char16_t* bad :
       {u"", u"..\\VARNJBGK.DLL", u"..", u"sub\\VARNJBGK.DLL", u"sub/VARNJBGK.DLL",
        u"\\VARNJBGK.DLL", u"C:VARNJBGK.DLL", u"C:\\WINDOWS\\system32\\VARNJBGK.DLL", u"x..y.DLL"})
    EXPECT_FALSE(IsPlainModuleName(bad));
  EXPECT_FALSE(IsPlainModuleName(nullptr));
}

// A machine root whose driver directory holds the module DLLs.
class ModuleTest : public PdevTest {
 protected:
  void SetUp() override {
    PdevTest::SetUp();
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/vl-render-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    files::SetMachineRoot(root_);
    driverDir_ = files::HostPath(files::DriverDirectory());
    systemDir_ = files::HostPath(files::SystemDirectory());
    // Install copies with copy_file, which creates no directories, so both must exist before the
    // first module is copied.
    fs::create_directories(driverDir_);
    fs::create_directories(systemDir_);
    // The environment must name the directory of the built modules; without it set-up stops here.
    const char* bin = std::getenv("VL_BUILD_BIN");
    ASSERT_NE(bin, nullptr);
    bin_ = bin;
    for (const char* m : {"VARNJBGK.DLL", "VARNCOLK.DLL", "VARNENHK.DLL"}) Install(m, m);
    std::u16string driver = files::DriverDirectory() + u"\\VARNREND.DLL";
    // copy appends no terminator, so the zeros written first provide it and clear any longer
    // earlier path.
    std::fill(std::begin(szDriverName), std::end(szDriverName), 0);
    driver.copy(szDriverName, driver.size());
    PDEV& p = *pdev();
    Name(p.printerData.CompressModule2, u"VARNJBGK.DLL");
    Name(p.printerData.ColorModule2, u"VARNCOLK.DLL");
    Name(p.printerData.SuperColor2, u"VARNENHK.DLL");
    p.dm.ex.SuperColorOn = 1;
    // DrvStartDoc and DrvEndDoc are handed only the surface, so this handle is their way to the
    // PDEV under test.
    so_.dhpdev = reinterpret_cast<DHPDEV>(&p);
    images_ = eng::ImagesLoaded();
  }
  // Ends the document even if the test already did, so a test may leave its document open. The
  // image count is checked after that, and the PDEV goes last because DrvEndDoc still needs it.
  // The driver name and machine root are global and would otherwise carry over into later tests.
  void TearDown() override {
    DrvEndDoc(&so_, 0);
    EXPECT_EQ(eng::ImagesLoaded(), images_);
    std::fill(std::begin(szDriverName), std::end(szDriverName), 0);
    files::SetMachineRoot("");
    fs::remove_all(root_);
    PdevTest::TearDown();
  }
  void Install(const std::string& from, const std::string& as, bool system = false) {
    fs::copy_file(fs::path(bin_) / from, fs::path(system ? systemDir_ : driverDir_) / as,
                  fs::copy_options::overwrite_existing);
  }
  // Fills all 32 characters with zeros and copies at most 31, so the field always ends in a NUL
  // and keeps nothing of a longer earlier name. Longer names are cut.
  static void Name(WCHAR* field, const std::u16string& name) {
    std::fill(field, field + 32, 0);
    name.copy(field, 31);
  }
  BOOL StartDoc() { return DrvStartDoc(&so_, nullptr, 7); }

  std::string root_, driverDir_, systemDir_, bin_;
  SURFOBJ so_{};
  SIZE_T images_ = 0;
};

TEST_F(ModuleTest, ColourDocumentBindsAllThreeModules) {
  PDEV& p = *pdev();
  ASSERT_TRUE(StartDoc());
  EXPECT_NE(p.jbig.hJbigModule, nullptr);
  EXPECT_NE(p.jbig.JBIGlibEndEncode, nullptr);
  EXPECT_NE(p.colour.hColorModule, nullptr);
  EXPECT_NE(p.colour.TranslateStretchRGBBitmapToGrayBinary, nullptr);
  EXPECT_NE(p.colour.hEnhanceModule, nullptr);
  EXPECT_NE(p.colour.TranslateStretchRGBBitmapToBinarySC, nullptr);
  EXPECT_EQ(eng::ImagesLoaded(), images_ + 3);
  EXPECT_TRUE(p.fState & PDEV_DOC_STARTED);
  EXPECT_EQ(p.job.jobId, 7u);
  ASSERT_TRUE(DrvEndDoc(&so_, 0));
  EXPECT_EQ(p.colour.hColorModule, nullptr);
  EXPECT_EQ(p.jbig.hJbigModule, nullptr);
  EXPECT_EQ(eng::ImagesLoaded(), images_);
}

TEST_F(ModuleTest, MonochromeDocumentNeverLoadsEnhancement) {
  // Output 8 makes the document monochrome. The enhancement module is still named in SuperColor2,
  // so the name alone does not load it; the other two modules account for the count of 2.
  pdev()->dm.ex.colorOutput = 8;
  ASSERT_TRUE(StartDoc());
  EXPECT_EQ(pdev()->colour.hEnhanceModule, nullptr);
  EXPECT_EQ(pdev()->colour.TranslateRGBBitmapBitsSC, nullptr);
  EXPECT_EQ(eng::ImagesLoaded(), images_ + 2);
}

TEST_F(ModuleTest, MissingEnhancementOnlyTurnsItOff) {
  Name(pdev()->printerData.SuperColor2, u"NOSUCH.DLL");
  ASSERT_TRUE(StartDoc());
  EXPECT_EQ(pdev()->colour.hEnhanceModule, nullptr);
  // The entry ending in SC belongs to the enhancement module and stays null, while its namesake
  // without SC comes from the colour module and is still bound.
  EXPECT_EQ(pdev()->colour.TranslateRGBBitmapToBinarySC, nullptr);
  EXPECT_NE(pdev()->colour.TranslateRGBBitmapToBinary, nullptr);
}

TEST_F(ModuleTest, MissingOrIncompleteModulesFailTheDocument) {
  struct {
    const char16_t* jbig;
    const char16_t* colour;
  } cases[] = {
      {u"NOSUCH.DLL", u"VARNCOLK.DLL"},
      {u"VARNJBGK.DLL", u"NOSUCH.DLL"},
      {u"VARNENHK.DLL", u"VARNCOLK.DLL"},  // no JBIG exports
      {u"VARNJBGK.DLL", u"VARNJBGK.DLL"},  // no colour exports
      {u"", u"VARNCOLK.DLL"},
  };
  // Whichever module fails, the start must also release the one that loaded: in the second row the
  // JBIG module is present, yet its handle has to be null again. All rows share one PDEV, so each
  // also starts from what the last failure left.
  for (const auto& c : cases) {
    Name(pdev()->printerData.CompressModule2, c.jbig);
    Name(pdev()->printerData.ColorModule2, c.colour);
    EXPECT_FALSE(StartDoc());
    EXPECT_EQ(pdev()->jbig.hJbigModule, nullptr);
    EXPECT_EQ(pdev()->colour.hColorModule, nullptr);
    EXPECT_EQ(pdev()->colour.hEnhanceModule, nullptr);
    EXPECT_EQ(eng::ImagesLoaded(), images_);
    EXPECT_FALSE(pdev()->fState & PDEV_DOC_STARTED);
  }
}

TEST_F(ModuleTest, NamesWithAPathAreRefused) {
  // The module exists where each name would lead.
  fs::create_directories(driverDir_ + "/sub");
  // With a real module in place, the first name below can only be refused for its form, not for
  // want of a file.
  Install("VARNJBGK.DLL", "sub/VARNJBGK.DLL");
  for (const char16_t* name : {u"sub\\VARNJBGK.DLL", u"..\\w32x86\\VARNJBGK.DLL",
                               u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\VARNJBGK.DLL"}) {
    Name(pdev()->printerData.CompressModule2, name);
    EXPECT_FALSE(StartDoc());
    EXPECT_EQ(eng::ImagesLoaded(), images_);
  }
}

TEST_F(ModuleTest, BareNamesResolveInTheSystemDirectory) {
  // ZJBIG.DLL exists only in the system directory, so a successful start shows that directory is
  // searched as well.
  Install("VARNJBGK.DLL", "ZJBIG.DLL", true);
  Name(pdev()->printerData.CompressModule2, u"ZJBIG.DLL");
  EXPECT_TRUE(StartDoc());
  EXPECT_NE(pdev()->jbig.JBIGlibInitEncode, nullptr);
}

TEST_F(ModuleTest, EveryDocumentStartsAfresh) {
  PDEV& p = *pdev();
  ASSERT_TRUE(StartDoc());
  // Leaves a side code and an error flag behind, as a document that broke off might. The next
  // start has to clear both and take the new job number, 8 instead of 7.
  p.coding.sideCode = SIDE_BACK;
  p.fState |= PDEV_WRITE_FAILED;
  ASSERT_TRUE(DrvEndDoc(&so_, ED_ABORTDOC));
  ASSERT_TRUE(DrvStartDoc(&so_, nullptr, 8));
  EXPECT_EQ(p.coding.sideCode, 0u);
  EXPECT_FALSE(p.fState & PDEV_WRITE_FAILED);
  EXPECT_EQ(p.job.jobId, 8u);
}

}  // namespace
