// Colour transforms and gamma curves for the rendering driver.
#include "ui/docevent/colortables.h"

#include <vector>

#include "model/printerlookup.h"
#include "model/records.h"
#include "platform/files/files.h"
#include "platform/res/res.h"
#include "platform/security/security.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/shell/shell.h"
#include "platform/win/wstr.h"
#include "platform/wts/wts.h"
#include "ui/common/globals.h"
#include "ui/docevent/colourdata.h"
#include "ui/extern/sensor.h"
#include "ui/lang/lang.h"
#include "ui/lang/resource_ids.h"
#include "ui/printer/datafolder.h"
#include "ui/printer/datitems.h"

namespace vl::ui {
namespace {

constexpr UINT DAT_TDX_LOAD_FILE = 23;
constexpr int IDTRYAGAIN = 10;
constexpr UINT DAT_COLOR_MODULE_COMMON = 31;
constexpr UINT DAT_COLOR_CACHE_FILE = 39;
constexpr int kDataFolderChars = 128;
// How long the job's owner has to answer the sensor-density prompt, in
// seconds; unanswered, the job goes on with what it has.
constexpr DWORD kPromptSeconds = 120;
// Answers to a sensor-density prompt asked again at most this often.
constexpr int kMaxRetries = 100;

template <class F>
F Bind(HMODULE m, const char* name) {
  return reinterpret_cast<F>(GetProcAddress(m, name));
}

// The colour-cache DLL of the model from the interface DLL's directory,
// held while the job's colour data are built.
struct ColourCache {
  HMODULE module = nullptr;
  ColourCacheCalls calls;
  ~ColourCache() {
    if (module) FreeLibrary(module);
  }
};

bool LoadColourCache(const std::u16string& model, ColourCache* cc) {
  const std::u16string name = DatFileItem(DAT_COLOR_MODULE_COMMON, model, u"VARNCOLC.DLL");
  cc->module = LoadLibraryW((ModuleDirectory() + name).c_str());
  if (!cc->module) return false;
  return cc->calls.Bind([&](const char* fn) { return GetProcAddress(cc->module, fn); });
}

// The sensor-density DLL's verdict and the data it left.
struct Sensor {
  DWORD result = 0;
  BYTE data[SENSOR_OUTPUT_BYTES] = {};
  bool cancelled = false;
};

void ReadSensorDensity(HANDLE printer, const PRINTER_INFO_2W& info, const std::u16string& model,
                       DWORD jobId, Sensor* s) {
  const std::u16string name = DatFileItem(DAT_TDX_LOAD_FILE, model, u"VARNSENS.DLL");
  HMODULE dll = LoadLibraryW((ModuleDirectory() + name).c_str());
  auto read = dll ? Bind<PFN_TDX_GetSensorDensityW>(dll, "TDX_GetSensorDensityW") : nullptr;
  if (!read) {
    if (dll) FreeLibrary(dll);
    return;  // nobody is asked; the curves go without sensor data
  }
  const WCHAR* printerName = info.pPrinterName ? info.pPrinterName : u"";
  // The buffer is zeroed once: a retry sees what the last call left.
  for (int round = 0;; ++round) {
    s->result = read(printerName, s->data, jobId) & 0xFFFF;
    if (s->result & SENSOR_READ) break;
    const int answer = SensorDensityPrompt(printer, model, jobId, s->result);
    if (answer == IDCANCEL || answer == IDABORT) {
      s->cancelled = true;
      break;
    }
    if ((answer != IDRETRY && answer != IDTRYAGAIN) || round + 1 >= kMaxRetries) break;
  }
  FreeLibrary(dll);
}

UINT MessageOf(DWORD result) {
  const bool alt = result & 0x10;
  if (result & 0x02) return alt ? 11404 : 11400;
  if (result & 0x04) return alt ? 11405 : 11401;
  if (result & 0x08) return alt ? 11406 : 11402;
  if (result & 0x10) return 11403;
  return 0;
}

std::vector<BYTE> ReadJob(HANDLE printer, DWORD jobId) {
  DWORD need = 0;
  GetJobW(printer, jobId, 1, nullptr, 0, &need);
  if (need < sizeof(JOB_INFO_1W)) return {};
  std::vector<BYTE> buf(need);
  if (!GetJobW(printer, jobId, 1, buf.data(), need, &need)) return {};
  return buf;
}

std::u16string SessionText(DWORD id, WTS_INFO_CLASS what) {
  LPWSTR text = nullptr;
  DWORD bytes = 0;
  if (!WTSQuerySessionInformationW(WTS_CURRENT_SERVER_HANDLE, id, what, &text, &bytes) || !text)
    return u"";
  std::u16string s(text);
  WTSFreeMemory(text);
  return s;
}

// The session of the job's owner: the first whose user name and domain both
// match the job's (the machine the job came from is the domain of a local
// account). false when the job cannot be read or no session matches.
bool OwnerSession(HANDLE printer, DWORD jobId, DWORD* session) {
  const std::vector<BYTE> job = ReadJob(printer, jobId);
  if (job.empty()) return false;
  auto* j = reinterpret_cast<const JOB_INFO_1W*>(job.data());
  const std::u16string user = j->pUserName ? j->pUserName : u"";
  std::u16string domain = j->pMachineName ? j->pMachineName : u"";
  while (!domain.empty() && domain[0] == u'\\') domain.erase(0, 1);
  if (user.empty()) return false;
  WTS_SESSION_INFOW* list = nullptr;
  DWORD count = 0;
  if (!WTSEnumerateSessionsW(WTS_CURRENT_SERVER_HANDLE, 0, 1, &list, &count)) return false;
  bool found = false;
  for (DWORD i = 0; i < count && !found; ++i) {
    if (wstr::EqualI(SessionText(list[i].SessionId, WTSUserName), user) &&
        wstr::EqualI(SessionText(list[i].SessionId, WTSDomainName), domain)) {
      *session = list[i].SessionId;
      found = true;
    }
  }
  WTSFreeMemory(list);
  return found;
}

}  // namespace

std::string GetColorCachePath(const std::u16string& model) {
  const std::u16string base = DatItem(DAT_COLOR_CACHE_FILE, model, u"VARNCMS", 64);
  // The user's own folder (the thread's identity, else the process's);
  // without a token the system directory.
  std::u16string folder = files::SystemDirectory();
  HANDLE token = nullptr;
  if (OpenThreadToken(GetCurrentThread(), TOKEN_READ, TRUE, &token) ||
      OpenProcessToken(GetCurrentProcess(), TOKEN_READ, &token)) {
    WCHAR profile[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    if (GetUserProfileDirectoryW(token, profile, &size))
      folder = MakeFolderBelow(profile, DataFolderItem(model, kDataFolderChars));
  }
  std::string path = wstr::ToAnsi(folder + u"\\" + base);
  if (path.size() > 259) path.resize(259);
  return path;
}

int SensorDensityPrompt(HANDLE printer, const std::u16string& model, DWORD jobId, DWORD result) {
  HMODULE strings =
      LoadResourceDllOrDefault(ModuleDirectory().c_str(),
                               DatFileItem(DAT_STRING_RES_DLL, model, u"").c_str(), u"VARNS%s.DLL");
  WCHAR title[64] = {};
  WCHAR message[520] = {};
  if (strings) {
    LoadLangString(strings, IDS_WARNING_CAPTION, title, 64);
    if (UINT id = MessageOf(result)) LoadLangString(strings, id, message, 520);
  }
  const UINT buttons = (result & 0x08) ? MB_OKCANCEL : MB_RETRYCANCEL;
  int answer = 0;
  DWORD session = 0;
  if (OwnerSession(printer, jobId, &session)) {
    DWORD response = 0;
    const DWORD titleBytes = DWORD(std::u16string_view(title).size() * sizeof(WCHAR));
    const DWORD messageBytes = DWORD(std::u16string_view(message).size() * sizeof(WCHAR));
    if (WTSSendMessageW(WTS_CURRENT_SERVER_HANDLE, session, title, titleBytes, message,
                        messageBytes, MB_ICONWARNING | buttons, kPromptSeconds, &response, TRUE))
      answer = int(response);
  }
  if (answer == 0)
    answer = MessageBoxW(nullptr, message, title, MB_TOPMOST | MB_ICONWARNING | buttons);
  if (strings) FreeResourceDll(strings);
  return answer;
}

int SendColorTables(HANDLE printer, HDC hdc, const PRINTER_INFO_2W& info, const VLDEVMODE& dm,
                    DWORD jobId) {
  const std::u16string model(wstr::Field(dm.ex.modelName));
  ColourCache cc;
  if (!LoadColourCache(model, &cc)) return 1;  // nothing at all is sent
  const PRINFO* pi = GetPrinterInfo(model.c_str());
  ColourJob job;
  job.ex = &dm.ex;
  job.officeDocument = pi && (pi->flags & PI_OFFICEDOCUMENT);
  job.dpi = pi ? GetInternalDPI(pi, dm.dm.dmPrintQuality) : 600;
  job.resOption = pi ? GetInternalResOption(pi, dm.dm.dmPrintQuality, dm.ex.true1200Request) : 0;
  job.cachePrefix = GetColorCachePath(model);
  SendColourTransforms(hdc, cc.calls, job);

  Sensor sensor;
  ReadSensorDensity(printer, info, model, jobId, &sensor);
  const bool useData = sensor.result & (SENSOR_READ | SENSOR_DATA_KEPT);
  SendGammaCurves(hdc, cc.calls, job, useData ? sensor.data : nullptr);
  return sensor.cancelled ? 0 : 1;
}

}  // namespace vl::ui
