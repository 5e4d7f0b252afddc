// The records the colour step hands the colour-cache DLL for each set, and
// its gamma requests, against a recording stand-in for the DLL's exports.
#include "ui/docevent/colourdata.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Create {
  ColorCacheParams params;
  ColorCacheAdjust adjust;
  DWORD kind, mode;
  std::string file;
};
struct Gamma {
  GammaParams params;
  const BYTE* sensor;
};
std::vector<Create> creates;
std::vector<Gamma> gammas;

HANDLE RecordCreate(const ColorCacheParams* p, const ColorCacheAdjust* a, DWORD kind, DWORD mode,
                    const char* file) {
  creates.push_back({*p, *a, kind, mode, file});
  return reinterpret_cast<HANDLE>(creates.size());
}
DWORD NoImage(HANDLE, void*, DWORD*) {
  return 0;  // nothing to send: these tests look at the requests only
}
BOOL Destroy(HANDLE) {
  return TRUE;
}
BOOL RecordGamma(const GammaParams* p, const BYTE* sensor, BYTE* curves) {
  gammas.push_back({*p, sensor});
  std::memset(curves, 0, GAMMA_BYTES);
  return TRUE;
}

class ColourData : public ::testing::Test {
 protected:
  void SetUp() override {
    creates.clear();
    gammas.clear();
    calls.create = RecordCreate;
    calls.copy = NoImage;
    calls.destroy = Destroy;
    calls.gamma = RecordGamma;
    job.ex = &dm.ex;
    job.cachePrefix = "C:\\CACHE\\VARNCMS";
  }
  vl::ui::ColourCacheCalls calls;
  VLDEVMODE dm{};
  vl::ui::ColourJob job;
};

// Two sets (the cover's media differs), 600 x 1200, correction tables on:
// each field as the parameter record's table gives it.
TEST_F(ColourData, EachSetGetsItsRecord) {
  VLDEVMODEEX& ex = dm.ex;
  ex.coloradjust = 1;
  ex.useCcmTables = 1;
  ex.mediaTypeCode = 0x27;  // main media 7, the nibble above is not the cover's
  ex.CoverPrint = 1;
  ex.CoverPrintThick = 0x12;
  ex.fDriverOption2 = 0x20 | 0x4;
  // A table longer than the record's 228 bytes, and a short one after it.
  ex.ccmTable1Length = 230;
  for (int i = 0; i < 230; ++i) ex.ccmTable1[i] = BYTE(0xA0 + i % 16);
  ex.ccmTable2Length = 3;
  ex.ccmTable2[0] = 1, ex.ccmTable2[1] = 2, ex.ccmTable2[2] = 3, ex.ccmTable2[3] = 9;
  job.dpi = 600;
  job.resOption = 1;
  vl::ui::SendColourTransforms(nullptr, calls, job);
  ASSERT_EQ(creates.size(), 4u);
  for (size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const Create& c = creates[k];
    const ColorCacheParams& p = c.params;
    EXPECT_EQ(c.file, "C:\\CACHE\\VARNCMS" + std::to_string(k) + ".BIN");
    EXPECT_EQ(c.kind, 3u);
    EXPECT_EQ(c.mode, 0u);
    EXPECT_EQ(p.colourAdjust, 1u);
    EXPECT_EQ(p.thickMedia, k < 2 ? 1u : 0u);
    EXPECT_EQ(p.xResolution, 600u);
    EXPECT_EQ(p.yResolution, 1200u);
    EXPECT_EQ(p.one, 1u);
    EXPECT_EQ(p.graphics, k % 2);
    EXPECT_EQ(p.three, 3u);
    EXPECT_EQ(p.option256, 1u);  // image sets: 0x4 set; graphics sets: 0x2 clear
    EXPECT_EQ(p.zero, 0u);
    EXPECT_EQ(p.option264, 1u);
    BYTE want[228] = {};
    if (k % 2 == 0)
      std::memcpy(want, ex.ccmTable1, 228);  // cut at the record's end
    else
      std::memcpy(want, ex.ccmTable2, 3);  // and nothing left of the longer table
    EXPECT_EQ(std::memcmp(p.correction, want, sizeof want), 0);
  }
}

TEST_F(ColourData, OneSetAt300DpiAndTheMultiColourMode) {
  dm.ex.CoverPrint = 1;
  dm.ex.mediaTypeCode = 0x3;
  dm.ex.CoverPrintThick = 0x3;  // the same media on the cover: one set
  dm.ex.coloradjust = 2;
  dm.ex.fDriverOption2 = VLDRVOPT2_ROPMULTICOLOR | 0x2;
  job.dpi = 300;
  job.resOption = 1;
  vl::ui::SendColourTransforms(nullptr, calls, job);
  ASSERT_EQ(creates.size(), 2u);
  EXPECT_EQ(creates[0].mode, 5u);
  EXPECT_EQ(creates[0].params.colourAdjust, 0u);
  EXPECT_EQ(creates[0].params.xResolution, 300u);
  EXPECT_EQ(creates[0].params.yResolution, 300u);
  EXPECT_EQ(creates[0].params.option256, 0u);  // image set without 0x4
  EXPECT_EQ(creates[1].params.option256, 0u);  // graphics set with 0x2
  EXPECT_EQ(creates[1].params.option264, 0u);

  const BYTE sensor[SENSOR_BYTES] = {};
  vl::ui::SendGammaCurves(nullptr, calls, job, sensor);
  ASSERT_EQ(gammas.size(), 1u);
  EXPECT_EQ(gammas[0].params.xResolution, 600);
  EXPECT_EQ(gammas[0].params.yResolution, 600);  // never 300
  EXPECT_EQ(gammas[0].sensor, sensor);
}

TEST_F(ColourData, GammaRequestsPerSet) {
  dm.ex.CoverPrint = 1;
  dm.ex.mediaTypeCode = 0x1;
  dm.ex.CoverPrintThick = 0x7;
  job.resOption = 1;
  vl::ui::SendGammaCurves(nullptr, calls, job, nullptr);
  ASSERT_EQ(gammas.size(), 2u);
  for (const Gamma& g : gammas) {
    EXPECT_EQ(g.params.yResolution, 1200);
    EXPECT_EQ(g.params.one, 1u);
    EXPECT_EQ(g.params.zero, 0u);
    EXPECT_EQ(g.params.one2, 1u);
    EXPECT_EQ(g.sensor, nullptr);
  }
  EXPECT_EQ(gammas[0].params.thickMedia, 0);  // main media 1
  EXPECT_EQ(gammas[1].params.thickMedia, 1);  // cover media 7
}

// Brightness and contrast with the toner-save lift, limited to 50.
TEST_F(ColourData, AdjustmentFollowsColourAndTonerSave) {
  struct Case {
    const char* name;
    SHORT colorOutput, colorBrightness, colorContrast, monoBrightness, monoContrast;
    SHORT tonerSave, density, modeChoice;
    bool office;
    LONG brightness, contrast;
  } cases[] = {
      {"colour, toner save", 1, 30, -4, 0, 0, 1, 0, 0, false, 50, -4},
      {"colour, no lift", 1, 30, 7, 0, 0, 0, 1, 3, false, 30, 7},
      {"mono at the middle", 8, 9, 9, 128, 128, 0, 0, 0, false, 0, 0},
      {"office, toner save", 1, -20, 0, 0, 0, 1, 0, 0, true, 10, 0},
      {"office, toner save and density", 1, -20, 0, 0, 0, 1, 1, 3, true, 25, 0},
      {"office, density only", 1, -20, 0, 0, 0, 0, 1, 3, true, 0, 0},
      {"office, nothing", 1, 70, 0, 0, 0, 0, 0, 3, true, 70, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    creates.clear();
    dm.ex.colorOutput = c.colorOutput;
    dm.ex.colorBrightness = c.colorBrightness;
    dm.ex.colorContrast = c.colorContrast;
    dm.ex.monoBrightness = c.monoBrightness;
    dm.ex.monoContrast = c.monoContrast;
    dm.ex.TonerSave = c.tonerSave;
    dm.ex.ColorDensity = c.density;
    dm.ex.colorModeChoice = c.modeChoice;
    job.officeDocument = c.office;
    vl::ui::SendColourTransforms(nullptr, calls, job);
    ASSERT_EQ(creates.size(), 2u);
    EXPECT_EQ(creates[0].adjust.brightness, c.brightness);
    EXPECT_EQ(creates[0].adjust.contrast, c.contrast);
  }
}

}  // namespace
