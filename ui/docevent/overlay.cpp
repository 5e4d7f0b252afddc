// Overlay bitmap, overlay parameters and key command from the language
// resource DLLs.
#include "ui/docevent/overlay.h"

#include "model/printerlookup.h"
#include "model/records.h"
#include "platform/gdi/gdi.h"
#include "platform/res/res.h"
#include "platform/spool/spool.h"
#include "ui/common/globals.h"
#include "ui/docevent/overlaydata.h"
#include "ui/lang/lang.h"
#include "ui/printer/datitems.h"

namespace vl::ui {
namespace {

// The model's own DLL name is looked up first, with an empty text when there is none, and
// defaultName is passed along as the alternative. A module returned here must go back through
// FreeResourceDll.
HMODULE ResourceModule(const std::u16string& model, UINT item, const char16_t* defaultName) {
  return LoadResourceDllOrDefault(ModuleDirectory().c_str(), DatFileItem(item, model, u"").c_str(),
                                  defaultName);
}

// On unless switched off: a value that is missing, unreadable or larger than four bytes counts as
// on, and only a stored 0 turns the step off.
bool SwitchOn(HANDLE printer, const char16_t* name) {
  DWORD type = 0, needed = 0, value = 0;
  if (GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, reinterpret_cast<LPBYTE>(&value),
                      sizeof value, &needed) != ERROR_SUCCESS)
    return true;
  return value != 0;
}

}  // namespace

int SendPermanentOverlay(HDC hdc, const std::u16string& model) {
  HMODULE dialogs = ResourceModule(model, DAT_DIALOG_RES_DLL, u"VARNR%s.DLL");
  if (!dialogs) return 0;
  const std::optional<std::vector<BYTE>> dib = OverlayBitmap(dialogs);
  // OverlayBitmap returns a copy, so the bitmap does not depend on the DLL being loaded. Without a
  // usable bitmap nothing is sent and the result is 0, the same as for a missing DLL.
  const int r = dib ? SendOverlayBitmap(hdc, *dib) : 0;
  FreeResourceDll(dialogs);
  return r;
}

int SendOverlayParams(HDC hdc, const std::u16string& model) {
  HMODULE strings = ResourceModule(model, DAT_STRING_RES_DLL, u"VARNS%s.DLL");
  if (!strings) return 0;
  const int r = SendOverlayParamsEscape(hdc, OverlayParams(strings));
  FreeResourceDll(strings);
  return r;
}

int SendKeyCommand(HDC hdc, const std::u16string& model) {
  HMODULE strings = ResourceModule(model, DAT_STRING_RES_DLL, u"VARNS%s.DLL");
  if (!strings) return 0;
  // The escape goes out for a disabled key command too, carrying 0; only a missing DLL suppresses
  // it.
  const int r = SendKeyCommandEscape(hdc, KeyCommand(strings));
  FreeResourceDll(strings);
  return r;
}

void SendOverlayStep(HANDLE printer, HDC hdc, const std::u16string& model) {
  const PRINFO* pi = GetPrinterInfo(model.c_str());
  // A model that is not found is treated like one without the flag: nothing is sent and the
  // printer data is not read.
  if (!pi || !(pi->flags & PI_PERMANENTOVERLAY)) return;
  if (SwitchOn(printer, u"PlexaCPermanentOverlay")) {
    // Results are ignored, so the parameters go out even when the bitmap is missing, and a failed
    // overlay does not hold back the key command. With PlexaCPermanentOverlay at 0, 11050 and
    // 11051 are skipped while 11052 still follows its own switch.
    SendPermanentOverlay(hdc, model);
    SendOverlayParams(hdc, model);
  }
  if (SwitchOn(printer, u"PlexaCKeyCommand")) SendKeyCommand(hdc, model);
}

}  // namespace vl::ui
