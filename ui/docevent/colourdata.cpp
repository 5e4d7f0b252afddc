// Colour transforms and gamma curves, built by the colour-cache DLL and
// sent by escape.
#include "ui/docevent/colourdata.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"
#include "ui/docevent/escape.h"

namespace vl::ui {
namespace {

// Turns a job's settings into parameter blocks for the colour-cache DLL and passes what it builds
// to the driver by SendEscape. ColourSetCount decides for both senders whether a first-page set
// exists, so transforms and gamma curves agree on it. Each set gets two transforms but one block
// of curves.
constexpr size_t kCorrectionBytes = sizeof(ColorCacheParams::correction);
// Serialised transforms larger than this are not sent.
constexpr DWORD kMaxTransform = 64u << 20;

// Brightness and contrast of the transforms, with the toner-save lift.
ColorCacheAdjust AdjustOf(const VLDEVMODEEX& ex, bool officeDocument) {
  ColorCacheAdjust a{};
  if (ex.colorOutput == 1) {
    a.brightness = ex.colorBrightness;
    a.contrast = ex.colorContrast;
  } else {
    // Mono values are centred on 128, so 128 becomes 0; colour values are taken as stored.
    a.brightness = ex.monoBrightness - 128;
    a.contrast = ex.monoContrast - 128;
  }
  LONG lift = 0;
  const bool dense = ex.ColorDensity != 0 && ex.colorModeChoice == 3;
  if (officeDocument)
    lift = ex.TonerSave ? (dense ? 45 : 30) : (dense ? 20 : 0);
  else if (ex.TonerSave)
    lift = 25;
  // The cap of 50 applies only with a lift: brightness 20 with lift 45 gives 65 and ends at 50.
  if (lift) a.brightness = std::min<LONG>(a.brightness + lift, 50);
  return a;
}

bool Lines1200(const ColourJob& job) {
  return job.dpi != 300 && (job.resOption & 1);
}

// The media code of set i: the main media, or the cover's for the first-page set.
int MediaOf(const VLDEVMODEEX& ex, bool firstPageSet) {
  return firstPageSet ? ex.CoverPrintThick & 0xF : ex.mediaTypeCode & 0xF;
}

}  // namespace

// Only the low four bits are compared, so codes 0x13 and 0x03 count as the same media.
int ColourSetCount(const VLDEVMODEEX& ex) {
  return ex.CoverPrint != 0 && (ex.CoverPrintThick & 0xF) != (ex.mediaTypeCode & 0xF) ? 2 : 1;
}

void SendColourTransforms(HDC hdc, const ColourCacheCalls& cc, const ColourJob& job) {
  const VLDEVMODEEX& ex = *job.ex;
  const int sets = ColourSetCount(ex);
  const DWORD firstPageSet = sets == 2 ? 1 : 0;
  SendEscape(hdc, ESC_FIRSTPAGECOLORSET, &firstPageSet, sizeof firstPageSet);

  ColorCacheParams params{};
  params.colourAdjust = ex.coloradjust != 2 ? 1 : 0;
  params.xResolution = job.dpi == 300 ? 300 : 600;
  params.yResolution = job.dpi == 300 ? 300 : Lines1200(job) ? 1200 : 600;
  params.one = 1;
  params.three = 3;
  params.zero = 0;
  params.option264 = (ex.fDriverOption2 & 0x20) ? 1 : 0;
  const ColorCacheAdjust adjust = AdjustOf(ex, job.officeDocument);
  const DWORD mode = (ex.fDriverOption2 & VLDRVOPT2_ROPMULTICOLOR) ? 5 : 0;
  const bool tables = ex.useCcmTables == 1 && (ex.coloradjust == 1 || ex.coloradjust == 3);

  // Bit 0 of k picks graphics, k >= 2 the first-page set; k also numbers the cache file and the
  // escape. So k = 3 is the cover's graphics transform, cached in a file ending in 3.BIN.
  for (int k = 0; k < 2 * sets; ++k) {
    const bool graphics = k & 1;
    params.thickMedia = MediaOf(ex, k >= 2) == 7 ? 1 : 0;
    params.graphics = graphics ? 1 : 0;
    if (tables) {
      // The record holds 228 table bytes: a longer table is cut there, and
      // the rest of the area is zeroed, never left from an earlier set.
      const BYTE* table = graphics ? ex.ccmTable2 : ex.ccmTable1;
      const size_t room = graphics ? sizeof ex.ccmTable2 : sizeof ex.ccmTable1;
      const int len = graphics ? ex.ccmTable2Length : ex.ccmTable1Length;
      // A negative length becomes 0 here; cast directly to size_t it would turn huge and copy the
      // full table.
      const size_t n = std::min({size_t(std::max(len, 0)), kCorrectionBytes, room});
      std::memset(params.correction, 0, kCorrectionBytes);
      std::memcpy(params.correction, table, n);
    }
    // The two bits work in opposite senses: 0x2 clears the option for graphics, 0x4 sets it for
    // the other transform.
    params.option256 =
        graphics ? ((ex.fDriverOption2 & 0x2) ? 0 : 1) : ((ex.fDriverOption2 & 0x4) ? 1 : 0);
    const std::string file = job.cachePrefix + char('0' + k) + ".BIN";
    HANDLE h = cc.create(&params, &adjust, 3, mode, file.c_str());
    if (!h) continue;
    DWORD size = 0;
    // Without a buffer the call yields the size; the second call must report the same size or the
    // image is dropped.
    size = cc.copy(h, nullptr, &size);
    if (size > 0 && size <= kMaxTransform) {
      std::vector<BYTE> image(size);
      if (cc.copy(h, image.data(), &size) && size == image.size())
        SendEscape(hdc, ESC_COLORXFORM_IMAGE + ULONG(k), image.data(), image.size());
    }
    cc.destroy(h);
  }
}

void SendGammaCurves(HDC hdc, const ColourCacheCalls& cc, const ColourJob& job,
                     const BYTE* sensor) {
  const int sets = ColourSetCount(*job.ex);
  for (int i = 0; i < sets; ++i) {
    GammaParams gp{};
    gp.xResolution = 600;
    // At 300 dpi this gives 600 by 600, unlike the transforms' 300 by 300.
    gp.yResolution = Lines1200(job) ? 1200 : 600;
    gp.thickMedia = MediaOf(*job.ex, i == 1) == 7 ? 1 : 0;
    gp.one = 1;
    gp.one2 = 1;
    // Zeroed first, so whatever the DLL leaves unwritten is sent as 0.
    BYTE curves[GAMMA_BYTES] = {};
    cc.gamma(&gp, sensor, curves);
    SendEscape(hdc, i == 0 ? ESC_GAMMA : ESC_GAMMA_FIRST, curves, sizeof curves);
  }
}

}  // namespace vl::ui
