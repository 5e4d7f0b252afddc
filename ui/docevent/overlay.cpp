// Overlay bitmap, overlay parameters and key command from the language
// resource DLLs.
#include "ui/docevent/overlay.h"

#include <cstdlib>
#include <cstring>

#include "model/printerlookup.h"
#include "model/records.h"
#include "model/textnum.h"
#include "platform/gdi/gdi.h"
#include "platform/res/res.h"
#include "platform/spool/spool.h"
#include "ui/dll/globals.h"
#include "ui/docevent/escape.h"
#include "ui/lang/lang.h"
#include "ui/printer/datitems.h"

namespace vl::ui {
namespace {


HMODULE ResourceModule(const std::u16string& model, UINT item, const char16_t* defaultName) {
  return LoadResourceDllOrDefault(ModuleDirectory().c_str(), DatItem(item, model, u"").c_str(),
                                  defaultName);
}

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
  int r = 0;
  HRSRC res = FindResourceW(dialogs, MAKEINTRESOURCEW(420), RT_BITMAP);
  HGLOBAL g = res ? LoadResource(dialogs, res) : nullptr;
  const BYTE* data = g ? static_cast<const BYTE*>(LockResource(g)) : nullptr;
  size_t size = res ? SizeofResource(dialogs, res) : 0;
  // A resource kept with its file header starts at the DIB after it.
  if (data && size >= 14 && data[0] == 'B' && data[1] == 'M') data += 14, size -= 14;
  if (data && size >= 40) {
    int32_t width = 0, height = 0;
    uint16_t bits = 0;
    std::memcpy(&width, data + 4, 4);
    std::memcpy(&height, data + 8, 4);
    std::memcpy(&bits, data + 14, 2);
    const int64_t colours = bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
    const int64_t rowBytes = ((int64_t(bits) * width + 7) / 8 + 3) / 4 * 4;
    const int64_t need = 40 + 4 * colours + rowBytes * std::abs(int64_t(height));
    // A header claiming more than the resource holds is not sent.
    if (width >= 0 && need <= int64_t(size))
      r = ExtEscape(hdc, ESC_PERMANENTOVERLAY, int(need), reinterpret_cast<LPCSTR>(data), 0,
                    nullptr);
  }
  FreeResourceDll(dialogs);
  return r;
}

int SendOverlayParams(HDC hdc, const std::u16string& model) {
  HMODULE strings = ResourceModule(model, DAT_STRING_RES_DLL, u"VARNS%s.DLL");
  if (!strings) return 0;
  WCHAR a[16]{}, b[16]{};
  LoadLangString(strings, 11500, a, 16);
  LoadLangString(strings, 11501, b, 16);
  const int32_t params[2] = {StringToIntW(a), StringToIntW(b)};
  const int r =
      ExtEscape(hdc, ESC_OVERLAYPARAMS, sizeof params, reinterpret_cast<LPCSTR>(params), 0, nullptr);
  FreeResourceDll(strings);
  return r;
}

int SendKeyCommand(HDC hdc, const std::u16string& model) {
  HMODULE strings = ResourceModule(model, DAT_STRING_RES_DLL, u"VARNS%s.DLL");
  if (!strings) return 0;
  WCHAR key[64]{};
  LoadLangString(strings, 11502, key, 64);
  const DWORD on = std::u16string_view(key) == u"KeyCommandEnable" ? 1 : 0;
  const int r = ExtEscape(hdc, ESC_KEYCOMMAND, sizeof on, reinterpret_cast<LPCSTR>(&on), 0, nullptr);
  FreeResourceDll(strings);
  return r;
}

void SendOverlayStep(HANDLE printer, HDC hdc, const std::u16string& model) {
  const PRINFO* pi = GetPrinterInfo(model.c_str());
  if (!pi || !(pi->flags & PI_PERMANENTOVERLAY)) return;
  if (SwitchOn(printer, u"PlexaCPermanentOverlay")) {
    SendPermanentOverlay(hdc, model);
    SendOverlayParams(hdc, model);
  }
  if (SwitchOn(printer, u"PlexaCKeyCommand")) SendKeyCommand(hdc, model);
}

}  // namespace vl::ui
