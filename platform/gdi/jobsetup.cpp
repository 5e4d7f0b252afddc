// The job set-up escapes: OS version, job-ID handshake, job texts and the
// colour transforms and gamma curves of the colour-cache module.
#include "platform/gdi/jobsetup.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "outside/colourcache/colourcache.h"
#include "platform/eng/driver_host.h"
#include "platform/gdi/dc.h"
#include "platform/win/wstr.h"

namespace gdi {
namespace {

// Codes the driver tells the set-up steps apart by. The transform and gamma codes are also used by
// position, so their spacing matters as much as their values.
constexpr int ESC_OSVERSION = 10200;
constexpr int ESC_ACCOUNTID = 11020;
constexpr int ESC_ACCOUNTUSERID = 11021;
constexpr int ESC_ACCOUNTJOBNAME = 11024;
constexpr int ESC_ACCOUNTUSERNAME = 11025;
constexpr int ESC_AUXDOCUMENTNAME = 11030;
constexpr int ESC_AUXUSERNAME = 11031;
constexpr int ESC_AUXCOMPUTERNAME = 11032;
constexpr int ESC_AUXRECEPTIONTIME = 11033;
constexpr int ESC_AUXPORTNAME = 11034;
// Base of four codes: SendColorTables adds the transform's index, so 11040 to 11043 are taken and
// no other escape may be given one of them.
constexpr int ESC_COLORXFORM_IMAGE = 11040;
constexpr int ESC_GAMMA = 11044;
constexpr int ESC_GAMMA_FIRST = 11045;
constexpr int ESC_FIRSTPAGECOLORSET = 11046;
constexpr int ESC_PERMANENTOVERLAY = 11050;
constexpr int ESC_OVERLAYPARAMS = 11051;
constexpr int ESC_KEYCOMMAND = 11052;

// 192 is 64 UTF-16 units at up to 3 UTF-8 bytes each. ConvertJobText keeps one byte back for a
// terminator, so at most 191 bytes go out.
constexpr size_t kJobTextBytes = 192;
constexpr size_t kJobTextChars = 64;
constexpr size_t kAccountBytes = 80;
constexpr size_t kAccountUserIdBytes = 84;
constexpr size_t kCorrectionBytes = sizeof(ColorCacheParams::correction);
// Serialised transforms larger than this are not sent.
constexpr DWORD kMaxTransform = 64u << 20;

// The version record of escape 10200 (the ANSI OS version information).
struct OsVersionInfo {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  char szCSDVersion[128];
};
// Five 4-byte fields and 128 characters make 148. The record goes to the driver as raw bytes, so
// padding or a changed field would shift what it reads.
static_assert(sizeof(OsVersionInfo) == 148);

// Every escape of the set-up passes a 4-byte output; answers are not used.
void send(HDC hdc, int esc, const void* in, size_t cj) {
  DWORD out = 0;
  ExtEscape(hdc, esc, int(cj), static_cast<LPCSTR>(in), sizeof out, reinterpret_cast<LPSTR>(&out));
}

// An empty text still sends its escape, with a null pointer and length 0, so the driver hears of
// every text.
void sendText(HDC hdc, int esc, const std::string& text) {
  send(hdc, esc, text.empty() ? nullptr : text.data(), text.size());
}

// At most count UTF-16 units, without a high surrogate cut from its pair.
std::u16string_view head(std::u16string_view s, size_t count) {
  if (s.size() <= count) return s;
  s = s.substr(0, count);
  // With 65 units cut to 64 and a high surrogate in the last place kept, 63 remain; a lone half
  // could not be converted to a character.
  if (!s.empty() && s.back() >= 0xD800 && s.back() <= 0xDBFF) s.remove_suffix(1);
  return s;
}

// The length of s without a UTF-8 sequence left incomplete at its end.
size_t completeUtf8(const std::string& s) {
  // Example: the bytes 41 E3 81 end in a three-byte sequence with only two bytes present. The walk
  // stops behind E3, 2 is less than the wanted 3, and the answer is 1, which keeps just the 41.
  size_t n = s.size();
  size_t i = n;
  // Walk back over continuation bytes to the last lead byte.
  while (i > 0 && (BYTE(s[i - 1]) & 0xC0) == 0x80 && n - i < 3) --i;
  // No lead byte was reached, as with an empty string, so there is nothing to judge the end by and
  // the length stays.
  if (i == 0) return n;
  BYTE lead = BYTE(s[i - 1]);
  size_t want = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return n - (i - 1) < want ? i - 1 : n;
}

// Gives a view into dm, valid while the vector is unchanged, or null. The size and both length
// fields must match before any driver-private field is read.
const VLDEVMODE* fullDevmode(const std::vector<BYTE>& dm) {
  if (dm.size() < sizeof(VLDEVMODE)) return nullptr;
  auto* p = reinterpret_cast<const VLDEVMODE*>(dm.data());
  return p->dm.dmSize == VL_DM_PUBLICSIZE && p->dm.dmDriverExtra == VL_DM_DRIVEREXTRA ? p : nullptr;
}

// Owns the loaded module; the four function pointers are good only while this record lives. It
// must not be copied, since each copy would close the module again.
struct ColourCache {
  void* module = nullptr;
  PFN_CreateColorTransformCCMCache create = nullptr;
  PFN_CopyColorTransformHToM copy = nullptr;
  PFN_DeleteColorTransform destroy = nullptr;
  PFN_TDX_GetGammaResource2 gamma = nullptr;
  ~ColourCache() {
    if (module) dlclose(module);
  }
};

template <class F>
F bind(void* module, const char* name) {
  return reinterpret_cast<F>(dlsym(module, name));
}

// True only when the module and all four entry points are found. After a failure the caller's
// record still closes whatever was opened.
bool loadColourCache(const std::string& name, ColourCache* cc) {
  std::string file = name.empty() ? "VARNCOLC.DLL" : name;
  // A name without a slash is joined to the engine directory with no separator added, so the
  // directory string has to end in one.
  if (file.find('/') == std::string::npos) file = eng::DriverHost::EngineDirectory() + file;
  // RTLD_NOW makes an unresolved symbol fail here, where the colour data can still be left out,
  // rather than in the middle of a transform.
  cc->module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!cc->module) return false;
  cc->create = bind<PFN_CreateColorTransformCCMCache>(cc->module, "CreateColorTransformCCMCache");
  cc->destroy = bind<PFN_DeleteColorTransform>(cc->module, "DeleteColorTransform");
  cc->copy = bind<PFN_CopyColorTransformHToM>(cc->module, "CopyColorTransformHToM");
  cc->gamma = bind<PFN_TDX_GetGammaResource2>(cc->module, "TDX_GetGammaResource2");
  return cc->create && cc->destroy && cc->copy && cc->gamma;
}

// Brightness and contrast of the transforms, with the toner-save lift.
ColorCacheAdjust adjustOf(const VLDEVMODEEX& ex, bool officeDocument) {
  ColorCacheAdjust a{};
  if (ex.colorOutput == 1) {
    a.brightness = ex.colorBrightness;
    a.contrast = ex.colorContrast;
  } else {
    // The mono settings are centred on 128, so 128 becomes 0 and 138 becomes 10; the colour
    // settings are taken as they are.
    a.brightness = ex.monoBrightness - 128;
    a.contrast = ex.monoContrast - 128;
  }
  LONG lift = 0;
  bool dense = ex.ColorDensity != 0 && ex.colorModeChoice == 3;
  if (officeDocument)
    lift = ex.TonerSave ? (dense ? 45 : 30) : (dense ? 20 : 0);
  else if (ex.TonerSave)
    lift = 25;
  // The cap of 50 applies only with a lift: brightness 40 with a lift of 25 gives 50, not 65,
  // while without a lift the setting passes unchanged.
  if (lift) a.brightness = std::min<LONG>(a.brightness + lift, 50);
  return a;
}

}  // namespace

// Converts first and then escapes byte by byte, so the limit counts the bytes that go out, doubled
// backslashes included. A zero byte ends the text.
std::string ConvertJobText(std::u16string_view text, size_t size, bool japan,
                           bool dropLeadingBackslashes) {
  std::u16string_view in = head(text, kJobTextChars);
  std::string bytes = japan ? wstr::ToAnsi(in) : wstr::ToUtf8(in);
  std::string out;
  // One byte of size is left for a terminator; a size of 0 or 1 gives an empty text.
  size_t limit = size ? size - 1 : 0;
  size_t i = 0;
  // Done before the doubling, so a computer name with two leading backslashes comes out bare and
  // not with four.
  if (dropLeadingBackslashes)
    for (int k = 0; k < 2 && i < bytes.size() && bytes[i] == '\\'; ++k) ++i;
  bool cut = false;
  for (; i < bytes.size(); ++i) {
    BYTE b = BYTE(bytes[i]);
    if (b == 0) break;
    // A backslash is taken with both its bytes or not at all, so the limit can't leave a single
    // one at the end.
    size_t need = b == '\\' ? 2 : 1;
    if (out.size() + need > limit) {
      cut = true;
      break;
    }
    if (b == '\\')
      out += "\\\\";
    else if (b < 0x20 || b == '"')
      out += ' ';
    else
      out += char(b);
  }
  // Only a cut at the limit can split a UTF-8 sequence, so an uncut text needs no trimming.
  if (cut && !japan) out.resize(completeUtf8(out));
  return out;
}

// Unlike ConvertJobText this keeps TAB, leaves backslashes single and stops at 0x7F. The limit is
// applied twice because a double-byte code page can make two bytes of one unit.
std::string AccountText(std::u16string_view text) {
  std::string bytes = wstr::ToAnsi(head(text, kAccountBytes));
  std::string out;
  for (size_t i = 0; i < bytes.size() && i < kAccountBytes; ++i) {
    BYTE b = BYTE(bytes[i]);
    if (b == '\t')
      out += '\t';
    else if (b < 0x20 || b == 0x7F)
      break;
    else
      out += b == '"' ? ' ' : char(b);
  }
  return out;
}

// The version is fixed at 4.0, build 1381, whatever the host runs; the zeroed record leaves the
// service-pack text empty.
void SendOsVersion(HDC hdc) {
  OsVersionInfo v{};
  v.dwOSVersionInfoSize = sizeof v;
  v.dwMajorVersion = 4;
  v.dwMinorVersion = 0;
  v.dwBuildNumber = 1381;
  v.dwPlatformId = 2;  // the NT platform
  send(hdc, ESC_OSVERSION, &v, sizeof v);
}

void SendJobInfo(HDC hdc, const JobSetupInfo& info) {
  bool jp = info.japanModel;
  char time[64];
  // Time first, then date, each field padded with zeros. The result is plain ASCII, so either
  // conversion below leaves it the same.
  std::snprintf(time, sizeof time, "%02d:%02d:%02d %04d/%02d/%02d", info.time.hour,
                info.time.minute, info.time.second, info.time.year, info.time.month, info.time.day);
  sendText(hdc, ESC_ACCOUNTJOBNAME, AccountText(info.document));
  sendText(hdc, ESC_ACCOUNTUSERNAME, AccountText(info.user));
  sendText(hdc, ESC_AUXDOCUMENTNAME, ConvertJobText(info.document, kJobTextBytes, jp, false));
  sendText(hdc, ESC_AUXUSERNAME, ConvertJobText(info.user, kJobTextBytes, jp, false));
  sendText(hdc, ESC_AUXCOMPUTERNAME, ConvertJobText(info.computer, kJobTextBytes, jp, true));
  sendText(hdc, ESC_AUXRECEPTIONTIME,
           ConvertJobText(wstr::FromUtf8(time), kJobTextBytes, jp, false));
  sendText(hdc, ESC_AUXPORTNAME, ConvertJobText(info.port, kJobTextBytes, jp, false));
  if (!info.accounting) {
    // No job-accounting module: both accounting texts go empty.
    send(hdc, ESC_ACCOUNTID, nullptr, 0);
    send(hdc, ESC_ACCOUNTUSERID, nullptr, 0);
    return;
  }
  char id[24];
  std::snprintf(id, sizeof id, "%d", int(info.accountId));
  // The accounting record's user ID: 84 bytes with the terminator.
  std::string user = info.accountUserId.substr(0, kAccountUserIdBytes - 1);
  // Ends the ID at its first zero byte, so that an embedded terminator neither goes out nor makes
  // an empty ID look filled.
  user.resize(std::strlen(user.c_str()));
  // With accounting on, an empty user ID sends neither escape. This differs from the branch above,
  // which sends both without data.
  if (user.empty()) return;
  sendText(hdc, ESC_ACCOUNTID, id);
  sendText(hdc, ESC_ACCOUNTUSERID, user);
}

void SendOverlay(HDC hdc, const JobSetupInfo& info) {
  // None of the settings are read here; full settings are the condition for sending any overlay
  // data.
  if (!fullDevmode(info.devmode)) return;
  // These three pass no output buffer.
  if (info.overlayImage)
    ExtEscape(hdc, ESC_PERMANENTOVERLAY, int(info.overlayImage->size()),
              reinterpret_cast<LPCSTR>(info.overlayImage->data()), 0, nullptr);
  if (info.overlayParams)
    ExtEscape(hdc, ESC_OVERLAYPARAMS, int(sizeof *info.overlayParams),
              reinterpret_cast<LPCSTR>(info.overlayParams->data()), 0, nullptr);
  if (info.keyCommand)
    ExtEscape(hdc, ESC_KEYCOMMAND, int(sizeof *info.keyCommand),
              reinterpret_cast<LPCSTR>(&*info.keyCommand), 0, nullptr);
}

void SendColorTables(HDC hdc, const JobSetupInfo& info) {
  const VLDEVMODE* dm = fullDevmode(info.devmode);
  if (!dm) return;
  // Closes the module on leaving this function, so every transform handle has to be destroyed
  // before then.
  ColourCache cc;
  if (!loadColourCache(info.colourCacheModule, &cc)) return;  // nothing at all is sent
  const VLDEVMODEEX& ex = dm->ex;
  // The cover needs its own set only when its media code differs in the low four bits: cover 7
  // with body 0 gives two sets, 7 with 7 one. Two sets mean four transforms and two gamma curves.
  int sets = ex.CoverPrint != 0 && (ex.CoverPrintThick & 0xF) != (ex.mediaTypeCode & 0xF) ? 2 : 1;
  DWORD firstPageSet = sets == 2 ? 1 : 0;
  send(hdc, ESC_FIRSTPAGECOLORSET, &firstPageSet, sizeof firstPageSet);

  // Bit 0 of the resolution option doubles the vertical resolution to 1200, except at 300 dpi,
  // where it is ignored.
  bool y1200 = info.dpi != 300 && (info.resOption & 1);
  ColorCacheParams params{};
  params.colourAdjust = ex.coloradjust != 2 ? 1 : 0;
  params.xResolution = info.dpi == 300 ? 300 : 600;
  params.yResolution = info.dpi == 300 ? 300 : y1200 ? 1200 : 600;
  params.one = 1;
  params.three = 3;
  params.zero = 0;
  params.option264 = (ex.fDriverOption2 & 0x20) ? 1 : 0;
  ColorCacheAdjust adjust = adjustOf(ex, info.officeDocumentModel);
  DWORD mode = (ex.fDriverOption2 & VLDRVOPT2_ROPMULTICOLOR) ? 5 : 0;
  bool tables = ex.useCcmTables == 1 && (ex.coloradjust == 1 || ex.coloradjust == 3);

  // Bit 0 of k chooses the graphics variant and k of 2 or more the cover's media. So k = 3 is
  // graphics on the cover, sent as escape 11043 with cache file suffix 3.BIN.
  for (int k = 0; k < 2 * sets; ++k) {
    bool graphics = k & 1;
    int media = k < 2 ? ex.mediaTypeCode & 0xF : ex.CoverPrintThick & 0xF;
    params.thickMedia = media == 7 ? 1 : 0;
    params.graphics = graphics ? 1 : 0;
    if (tables) {
      const BYTE* table = graphics ? ex.ccmTable2 : ex.ccmTable1;
      int len = graphics ? ex.ccmTable2Length : ex.ccmTable1Length;
      // The parameter record holds the first 228 bytes of a table.
      std::memcpy(params.correction, table, size_t(std::clamp<int>(len, 0, kCorrectionBytes)));
    }
    // The two flags run opposite ways: bit 0x2 switches the option off for graphics, bit 0x4
    // switches it on for the rest.
    params.option256 =
        graphics ? ((ex.fDriverOption2 & 0x2) ? 0 : 1) : ((ex.fDriverOption2 & 0x4) ? 1 : 0);
    std::string file = info.colourCachePrefix + char('0' + k) + ".BIN";
    HANDLE h = cc.create(&params, &adjust, 3, mode, file.c_str());
    // A transform that can't be made is skipped on its own; the others and the gamma curves still
    // go.
    if (!h) continue;
    DWORD size = 0;
    // The call without a buffer asks for the size, the second fills the image. It is sent only if
    // that copy succeeds and reports the same size.
    size = cc.copy(h, nullptr, &size);
    if (size > 0 && size <= kMaxTransform) {
      std::vector<BYTE> image(size);
      if (cc.copy(h, image.data(), &size) && size == image.size())
        send(hdc, ESC_COLORXFORM_IMAGE + k, image.data(), image.size());
    }
    cc.destroy(h);
  }

  // No sensor-density module is installed: the curves are built without sensor data.
  for (int i = 0; i < sets; ++i) {
    GammaParams gp{};
    gp.xResolution = 600;
    // Gamma curves know no 300 dpi case: such a job gets 600 by 600 here, unlike the transforms
    // above.
    gp.yResolution = y1200 ? 1200 : 600;
    int media = i == 0 ? ex.mediaTypeCode & 0xF : ex.CoverPrintThick & 0xF;
    gp.thickMedia = media == 7 ? 1 : 0;
    gp.one = 1;
    gp.one2 = 1;
    BYTE curves[GAMMA_BYTES] = {};
    cc.gamma(&gp, nullptr, curves);
    send(hdc, i == 0 ? ESC_GAMMA : ESC_GAMMA_FIRST, curves, sizeof curves);
  }
}

// TRUE means the set-up was taken, not that it was sent: setupPending tells whether it still has
// to go.
BOOL SendJobSetup(HDC hdc, const JobSetupInfo& info) {
  Dc* dc = LookupDc(hdc);
  if (!dc) return FALSE;
  if (dc->state != DocState::InDoc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Stored before the handshake, because a set-up that can't go yet is sent later from this copy.
  dc->setup = info;
  // If the caller brings no full settings, the DC's own are used, provided they are full;
  // otherwise the colour and overlay steps send nothing.
  if (!fullDevmode(dc->setup.devmode) && fullDevmode(dc->devmode)) dc->setup.devmode = dc->devmode;
  DWORD id = 0;
  int r = ExtEscape(hdc, ESC_GETJOBID, 0, nullptr, sizeof id, reinterpret_cast<LPSTR>(&id));
  // The driver must both answer and name this DC's job; an ID of another job counts as no
  // confirmation.
  if (r > 0 && id == dc->jobId) {
    SendOsVersion(hdc);
    SendJobInfo(hdc, dc->setup);
    SendColorTables(hdc, dc->setup);
    SendOverlay(hdc, dc->setup);
    dc->setupPending = false;
  } else {
    dc->setupPending = true;
  }
  return TRUE;
}

}  // namespace gdi
