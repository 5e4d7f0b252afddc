// The engine's side of a printer graphics driver: loads the driver DLL by
// name, enables it, keeps its function table and drives each device through
// the table in the order the engine does (enable and complete the PDEV,
// enable the surface, documents and pages, reset, disable).
#pragma once

#include <memory>
#include <string>

#include "platform/eng/ddi.h"

namespace eng {

class DriverHost {
 public:
  DriverHost() = default;
  DriverHost(const DriverHost&) = delete;
  DriverHost& operator=(const DriverHost&) = delete;
  ~DriverHost();

  // Loads the module through EngLoadImage (a Windows path such as
  // C:\...\VARNREND.DLL, a host path, or a bare file name looked up in the
  // engine's own folder) and calls its DrvEnableDriver. FALSE with the last
  // error set when the module, its entry point or the enable fails. The path
  // is what EngGetDriverName reports for the module's devices.
  BOOL Load(const std::string& module, ULONG engineVersion = DDI_DRIVER_VERSION_NT4);
  // Calls DrvDisableDriver (when the table has it) and unloads the module.
  void Unload();

  bool loaded() const { return module_ != nullptr; }
  // The driver file as EngGetDriverName reports it (a host path).
  const std::u16string& path() const { return path_; }
  const DRVENABLEDATA& enableData() const { return ded_; }
  // The driver's function for a DDI index, or NULL when the table lacks it.
  PFN Function(ULONG index) const;
  template <class F>
  F Fn(ULONG index) const {
    return FromPfn<F>(Function(index));
  }
  // The folder the engine library was loaded from, with a trailing '/'.
  static std::string EngineDirectory();

 private:
  HANDLE module_ = nullptr;
  std::u16string path_;
  DRVENABLEDATA ded_{};
};

// One device context's PDEV of a loaded driver.
class Device {
 public:
  struct Options {
    DEVMODEW* devmode = nullptr;
    std::u16string deviceName;  // the model name the driver looks its data up by
    std::u16string logAddress;  // the port
    HANDLE hPrinter = nullptr;
  };

  // DrvEnablePDEV then DrvCompletePDEV; NULL when the driver refuses.
  static std::unique_ptr<Device> Enable(const DriverHost& host, const Options& options);
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;
  // Disables the surface and the PDEV when still enabled.
  ~Device();

  // DrvEnableSurface; the surface is kept locked for the document calls.
  BOOL EnableSurface();
  void DisableSurface();
  // DrvDisableSurface (when enabled) and DrvDisablePDEV.
  void Disable();

  // A ResetDC: enables a PDEV for the new options, hands the job over with
  // DrvResetPDEV(old, new), enables the new surface when this device had
  // one, then disables this device. A refused reset disables the new PDEV
  // and leaves this device as it was (NULL).
  std::unique_ptr<Device> Reset(const Options& options);

  BOOL StartDoc(const std::u16string& docName, DWORD jobId);
  BOOL StartPage();
  BOOL SendPage();
  BOOL EndDoc(FLONG fl = 0);
  ULONG Escape(ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut);
  BOOL StartBanding(POINTL* pptl);
  BOOL NextBand(POINTL* pptl);

  const DriverHost& host() const { return host_; }
  DHPDEV dhpdev() const { return dhpdev_; }
  HDEV hdev() const { return hdev_; }
  HSURF hsurf() const { return hsurf_; }
  SURFOBJ* surface() const { return pso_; }
  const GDIINFO& gdiInfo() const { return gdi_; }
  const DEVINFO& devInfo() const { return devinfo_; }
  // The hooks the driver associated with its surface.
  FLONG hooks() const;
  // TRUE when the driver marked its surface for banding.
  bool banding() const;

 private:
  Device(const DriverHost& host, HDEV hdev) : host_(host), hdev_(hdev) {}
  static std::unique_ptr<Device> EnablePdev(const DriverHost& host, const Options& options);

  const DriverHost& host_;
  HDEV hdev_ = nullptr;
  DHPDEV dhpdev_ = nullptr;
  HSURF hsurf_ = nullptr;
  SURFOBJ* pso_ = nullptr;
  GDIINFO gdi_{};
  DEVINFO devinfo_{};
  HSURF patterns_[HS_DDI_MAX]{};
  std::u16string deviceName_;
  std::u16string logAddress_;
};

}  // namespace eng
