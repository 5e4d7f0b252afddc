/*
 * Loads a driver module, keeps the function table it returns, and makes each driver call by
 * looking its index up in that table. Load fills the host only once the driver has enabled itself;
 * a Device then takes a PDEV, a surface and its document calls from the same table. A Device holds
 * a reference to its host, so the host must outlive it and stay loaded until the Device is
 * disabled. Teardown runs in reverse: surface, PDEV, device record, and finally the driver.
 * Document calls need an enabled surface and return FALSE or 0 without one.
 */
#include "platform/eng/driver_host.h"

#include <dlfcn.h>

#include "platform/eng/eng.h"
#include "platform/eng/memory.h"
#include "platform/eng/objects.h"
#include "platform/win/wstr.h"

namespace eng {

DriverHost::~DriverHost() {
  Unload();
}

std::string DriverHost::EngineDirectory() {
  Dl_info info{};
  // Looks up the library that contains EngCreateBitmap, which is the engine itself. If that can't
  // be found, the current directory is used.
  if (!dladdr(reinterpret_cast<void*>(&EngCreateBitmap), &info) || !info.dli_fname) return "./";
  std::string path = info.dli_fname;
  auto slash = path.rfind('/');
  return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

BOOL DriverHost::Load(const std::string& module, ULONG engineVersion) {
  // The old driver goes first, so a failed Load leaves the host empty and not on its former
  // driver.
  Unload();
  if (module.empty()) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A Windows or host path from here on, so the image loader takes it as it stands.
  const bool windowsPath = module.size() > 2 && module[1] == ':' && module[2] == '\\';
  // Only a bare file name gets the engine's folder in front; a name with a slash is taken as
  // given, even when relative.
  std::string path =
      windowsPath || module.find('/') != std::string::npos ? module : EngineDirectory() + module;
  std::u16string wide = wstr::FromUtf8(path);
  HANDLE h = EngLoadImage(wide.data());
  if (!h) return FALSE;  // the loader set the last error
  auto enable = reinterpret_cast<PFN_DrvEnableDriver>(reinterpret_cast<void (*)()>(
      EngFindImageProcAddress(h, const_cast<char*>("DrvEnableDriver"))));
  if (!enable) {
    EngUnloadImage(h);
    EngSetLastError(ERROR_PROC_NOT_FOUND);
    return FALSE;
  }
  DRVENABLEDATA ded{};
  if (!enable(engineVersion, sizeof(ded), &ded)) {
    EngUnloadImage(h);
    return FALSE;  // the driver set the last error
  }
  // Function would read through this null pointer, so a table that claims entries but has none is
  // refused.
  if (ded.c > 0 && !ded.pdrvfn) {
    EngUnloadImage(h);
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Members are set only after all checks have passed. Until then Unload would find nothing to do,
  // which is why each failure above unloads the image itself.
  module_ = h;
  path_ = wide;
  ded_ = ded;
  return TRUE;
}

void DriverHost::Unload() {
  if (!module_) return;
  // The driver's code and its table lie in the module, so the lookup and the call must come before
  // the unload. Clearing ded_ afterwards drops the pointer into it.
  if (auto disable = Fn<PFN_DrvDisableDriver>(INDEX_DrvDisableDriver)) disable();
  EngUnloadImage(module_);
  module_ = nullptr;
  path_.clear();
  ded_ = {};
}

PFN DriverHost::Function(ULONG index) const {
  // A linear search in which the first entry for an index wins. An unloaded host has a count of 0
  // and so finds nothing.
  for (ULONG i = 0; i < ded_.c; ++i) {
    if (ded_.pdrvfn[i].iFunc == index) return ded_.pdrvfn[i].pfn;
  }
  return nullptr;
}

std::unique_ptr<Device> Device::EnablePdev(const DriverHost& host, const Options& options) {
  auto enable = host.Fn<PFN_DrvEnablePDEV>(INDEX_DrvEnablePDEV);
  if (!enable) {
    EngSetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  // The record has to exist before DrvEnablePDEV, which receives its handle and may call back into
  // the engine with it.
  HDEV hdev = CreateDevice(host.enableData());
  // The driver finds its own folder (and the modules beside it) through this name.
  SetDriverName(hdev, host.path());
  // From here the Device owns the record, so every return below releases it.
  std::unique_ptr<Device> d(new Device(host, hdev));
  // The driver gets writable pointers to these strings, so they are copied into the Device and
  // last as long as it does.
  d->deviceName_ = options.deviceName;
  d->logAddress_ = options.logAddress;
  d->dhpdev_ = enable(options.devmode, d->logAddress_.data(), HS_DDI_MAX, d->patterns_,
                      sizeof(GDIINFO), reinterpret_cast<ULONG*>(&d->gdi_), sizeof(DEVINFO),
                      &d->devinfo_, hdev, d->deviceName_.data(), options.hPrinter);
  if (!d->dhpdev_) return nullptr;  // the destructor drops the device record
  // The engine's record gets the handle and the capabilities only now, after the driver has filled
  // them in.
  SetDevicePdev(hdev, d->dhpdev_);
  SetDeviceInfo(hdev, d->devinfo_, d->gdi_);
  return d;
}

std::unique_ptr<Device> Device::Enable(const DriverHost& host, const Options& options) {
  auto d = EnablePdev(host, options);
  if (!d) return nullptr;
  // Optional: a driver without this entry is still enabled successfully.
  if (auto complete = host.Fn<PFN_DrvCompletePDEV>(INDEX_DrvCompletePDEV)) {
    complete(d->dhpdev_, d->hdev_);
  }
  return d;
}

Device::~Device() {
  // The driver's disable calls come first because they may still use the record deleted below.
  Disable();
  SetDriverName(hdev_, u"");
  DeleteDevice(hdev_);
}

BOOL Device::EnableSurface() {
  // A second call keeps the present surface and doesn't ask the driver for another.
  if (hsurf_) return TRUE;
  auto enable = host_.Fn<PFN_DrvEnableSurface>(INDEX_DrvEnableSurface);
  if (!dhpdev_ || !enable) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  HSURF hsurf = enable(dhpdev_);
  if (!hsurf) return FALSE;
  SURFOBJ* pso = EngLockSurface(hsurf);
  if (!pso) {
    // The driver has already made its surface at this point, so it is told to drop it before the
    // failure is reported.
    if (auto disable = host_.Fn<PFN_DrvDisableSurface>(INDEX_DrvDisableSurface)) disable(dhpdev_);
    EngSetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  hsurf_ = hsurf;
  pso_ = pso;
  return TRUE;
}

void Device::DisableSurface() {
  if (!hsurf_) return;
  // Unlocked first: the driver deletes its surface in DrvDisableSurface.
  EngUnlockSurface(pso_);
  pso_ = nullptr;
  hsurf_ = nullptr;
  if (auto disable = host_.Fn<PFN_DrvDisableSurface>(INDEX_DrvDisableSurface)) disable(dhpdev_);
}

void Device::Disable() {
  DisableSurface();
  // Makes a second call harmless, such as the destructor's after Reset has already disabled this
  // device.
  if (!dhpdev_) return;
  if (auto disable = host_.Fn<PFN_DrvDisablePDEV>(INDEX_DrvDisablePDEV)) disable(dhpdev_);
  dhpdev_ = nullptr;
  SetDevicePdev(hdev_, nullptr);
}

std::unique_ptr<Device> Device::Reset(const Options& options) {
  auto reset = host_.Fn<PFN_DrvResetPDEV>(INDEX_DrvResetPDEV);
  // The new PDEV is enabled while the old one is still alive, because DrvResetPDEV needs both
  // handles.
  auto d = Enable(host_, options);
  if (!d) return nullptr;
  // A driver without DrvResetPDEV skips the hand-over and simply continues on the new PDEV.
  if (reset && !reset(dhpdev_, d->dhpdev_)) {
    d->Disable();
    return nullptr;
  }
  bool hadSurface = hsurf_ != nullptr;
  if (hadSurface && !d->EnableSurface()) {
    d->Disable();
    return nullptr;
  }
  // The old device is given up last, once the new one is known to work.
  Disable();
  return d;
}

BOOL Device::StartDoc(const std::u16string& docName, DWORD jobId) {
  auto fn = host_.Fn<PFN_DrvStartDoc>(INDEX_DrvStartDoc);
  if (!fn || !pso_) return FALSE;
  // A local copy, since the driver's parameter is a writable string.
  std::u16string name = docName;
  return fn(pso_, name.data(), jobId);
}

BOOL Device::StartPage() {
  auto fn = host_.Fn<PFN_DrvStartPage>(INDEX_DrvStartPage);
  return fn && pso_ ? fn(pso_) : FALSE;
}

BOOL Device::SendPage() {
  auto fn = host_.Fn<PFN_DrvSendPage>(INDEX_DrvSendPage);
  return fn && pso_ ? fn(pso_) : FALSE;
}

BOOL Device::EndDoc(FLONG fl) {
  auto fn = host_.Fn<PFN_DrvEndDoc>(INDEX_DrvEndDoc);
  return fn && pso_ ? fn(pso_, fl) : FALSE;
}

ULONG Device::Escape(ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
  auto fn = host_.Fn<PFN_DrvEscape>(INDEX_DrvEscape);
  // The 0 for a missing entry or surface looks the same to the caller as a 0 returned by the
  // driver.
  return fn && pso_ ? fn(pso_, iEsc, cjIn, pvIn, cjOut, pvOut) : 0;
}

BOOL Device::StartBanding(POINTL* pptl) {
  auto fn = host_.Fn<PFN_DrvStartBanding>(INDEX_DrvStartBanding);
  return fn && pso_ ? fn(pso_, pptl) : FALSE;
}

BOOL Device::NextBand(POINTL* pptl) {
  auto fn = host_.Fn<PFN_DrvNextBand>(INDEX_DrvNextBand);
  return fn && pso_ ? fn(pso_, pptl) : FALSE;
}

FLONG Device::hooks() const {
  // Read from the surface record on each call and not cached, so it follows later changes; 0 when
  // no record is found.
  Surface* s = LookupSurface(hsurf_);
  return s ? s->hooks : 0;
}

bool Device::banding() const {
  Surface* s = LookupSurface(hsurf_);
  return s && s->banding;
}

}  // namespace eng
