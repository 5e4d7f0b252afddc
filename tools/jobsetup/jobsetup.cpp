// The application's job set-up: its own texts, account, colour-cache module
// and overlay data, sent through the interface DLL's escape steps.
#include "tools/jobsetup/jobsetup.h"

#include <dlfcn.h>

#include <memory>

#include "model/devmode.h"
#include "platform/eng/driver_host.h"
#include "platform/gdi/first_page_hook.h"
#include "platform/gdi/gdi.h"
#include "ui/docevent/colourdata.h"
#include "ui/docevent/escape.h"
#include "ui/docevent/jobinfo_escapes.h"
#include "ui/docevent/overlaydata.h"

namespace vl::jobsetup {
namespace {

const VLDEVMODE* FullDevmode(const std::vector<BYTE>& dm) {
  if (dm.size() < sizeof(VLDEVMODE)) return nullptr;
  auto* p = reinterpret_cast<const VLDEVMODE*>(dm.data());
  return p->dm.dmSize == VL_DM_PUBLICSIZE && p->dm.dmDriverExtra == VL_DM_DRIVEREXTRA ? p : nullptr;
}

// The colour-cache module, held while the colour data are built.
struct ColourCache {
  void* module = nullptr;
  ui::ColourCacheCalls calls;
  ~ColourCache() {
    if (module) dlclose(module);
  }
};

bool LoadColourCache(const std::string& name, ColourCache* cc) {
  std::string file = name.empty() ? "VARNCOLC.DLL" : name;
  if (file.find('/') == std::string::npos) file = eng::DriverHost::EngineDirectory() + file;
  cc->module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!cc->module) return false;
  return cc->calls.Bind([&](const char* fn) { return dlsym(cc->module, fn); });
}

void SendJobInfo(HDC hdc, const JobSetupInfo& info) {
  ui::JobInfoTexts texts;
  texts.document = info.document;
  texts.user = info.user;
  texts.machine = info.computer;
  texts.port = info.port;
  const JobTime& t = info.time;
  texts.time = ui::JobTimeText(t.year, t.month, t.day, t.hour, t.minute, t.second);
  ui::SendJobTexts(hdc, texts, info.japanModel);
  if (!info.accounting) {
    ui::SendNoAccount(hdc);
    return;
  }
  JobAccountRecord record{};
  record.accountId = info.accountId;
  info.accountUserId.copy(record.userId, sizeof record.userId - 1);
  ui::SendAccount(hdc, record);
}

void SendColourData(HDC hdc, const JobSetupInfo& info) {
  const VLDEVMODE* dm = FullDevmode(info.devmode);
  if (!dm) return;
  ColourCache cc;
  if (!LoadColourCache(info.colourCacheModule, &cc)) return;  // nothing at all is sent
  ui::ColourJob job;
  job.ex = &dm->ex;
  job.officeDocument = info.officeDocumentModel;
  job.dpi = info.dpi;
  job.resOption = info.resOption;
  job.cachePrefix = info.colourCachePrefix;
  ui::SendColourTransforms(hdc, cc.calls, job);
  // No sensor-density module: the curves are built without sensor data.
  ui::SendGammaCurves(hdc, cc.calls, job, nullptr);
}

void SendOverlay(HDC hdc, const JobSetupInfo& info) {
  if (!FullDevmode(info.devmode)) return;
  if (info.overlayImage) ui::SendOverlayBitmap(hdc, *info.overlayImage);
  if (info.overlayParams) ui::SendOverlayParamsEscape(hdc, *info.overlayParams);
  if (info.keyCommand) ui::SendKeyCommandEscape(hdc, *info.keyCommand);
}

// Everything after the handshake, in the document events' order.
void SendSteps(HDC hdc, const JobSetupInfo& info) {
  SendJobInfo(hdc, info);
  SendColourData(hdc, info);
  SendOverlay(hdc, info);
}

}  // namespace

BOOL SendJobSetup(HDC hdc, DWORD jobId, const JobSetupInfo& info) {
  // Only a DC with a started document takes the hook, so this checks the
  // state before any escape goes.
  if (!gdi::SetFirstPageHook(hdc, nullptr)) return FALSE;
  DWORD reported = 0;
  if (ui::QueryJobId(hdc, &reported) > 0 && reported == jobId) {
    ui::SendOSVersionEscape(hdc);
    SendSteps(hdc, info);
    return TRUE;
  }
  // Unconfirmed: at the first page, the OS version, the handshake again
  // (its answer unused), then the rest.
  auto kept = std::make_shared<const JobSetupInfo>(info);
  return gdi::SetFirstPageHook(hdc, [kept](HDC dc) {
    ui::SendOSVersionEscape(dc);
    DWORD id = 0;
    ui::QueryJobId(dc, &id);
    SendSteps(dc, *kept);
  });
}

}  // namespace vl::jobsetup
