/*
 * Registers the window classes of the custom controls from one table and removes them again.
 * RegisterControlClasses fills in each name, from the language strings or else the built-in text,
 * and the registered flag records which classes UnregisterControlClasses has to remove. The table
 * is global state, so ControlClassName returns the same names that were registered.
 */
#include "ui/controls/registration.h"

#include <iterator>

#include "platform/user/draw/draw.h"
#include "platform/user/wm/load_resource.h"
#include "platform/win/wstr.h"
#include "ui/controls/bitmap_control.h"
#include "ui/controls/control_state.h"
#include "ui/controls/layout_preview.h"
#include "ui/controls/region_selector.h"
#include "ui/controls/watermark_preview.h"
#include "ui/lang/lang.h"

namespace {

struct ControlClass {
  UINT stringId;
  const char16_t* builtIn;
  WNDPROC proc;
  int background;  // system colour + 1, or 0 for none
  WCHAR name[64];
  bool registered;  // by this DLL, not yet unregistered
};

ControlClass g_classes[] = {
    {IDS_BITMAP_CLASS, u"VYRBITMAP_CTL", MemBmpWndProc, 0, {}, false},
    {IDS_REGION_CLASS, u"VYRPAGE_REGION_CTL", RgnSelectWndProc, 0, {}, false},
    {IDS_WATERMARK_CLASS, u"VYRPAGE_WATERMARK_CTL", WatermarkProc, COLOR_BTNFACE + 1, {}, false},
    {IDS_LAYOUT_CLASS, u"VYRLAYOUTPREVIEW_CTL", LayoutPreviewProc, COLOR_BTNFACE + 1, {}, false},
};

void copyName(WCHAR* dst, const char16_t* src) {
  int i = 0;
  for (; src[i] && i < 63; ++i) dst[i] = src[i];
  dst[i] = 0;
}

}  // namespace

BOOL RegisterControlClasses(HINSTANCE instance, HMODULE strings) {
  ControlClass* done[std::size(g_classes)];
  int count = 0;
  for (ControlClass& c : g_classes) {
    if (c.registered) continue;
    if (!strings || LoadLangString(strings, c.stringId, c.name, 64) <= 0)
      copyName(c.name, c.builtIn);
    WNDCLASSW wc{};
    wc.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = c.proc;
    wc.cbWndExtra = controls::kStateExtraBytes;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = c.background ? reinterpret_cast<HBRUSH>(uintptr_t(c.background)) : nullptr;
    wc.lpszClassName = c.name;
    if (RegisterClassW(&wc)) {
      c.registered = true;
      done[count++] = &c;
      continue;
    }
    // A class that already exists counts as success but is not flagged, so this DLL will not
    // unregister it.
    if (GetLastError() == ERROR_CLASS_ALREADY_EXISTS) continue;
    // Undoes only what this call registered, newest first; classes flagged by an earlier call
    // stay.
    while (count > 0) {
      ControlClass* undo = done[--count];
      UnregisterClassW(undo->name, instance);
      undo->registered = false;
    }
    return FALSE;
  }
  return TRUE;
}

void UnregisterControlClasses(HINSTANCE instance) {
  for (size_t i = std::size(g_classes); i-- > 0;) {
    ControlClass& c = g_classes[i];
    // The flag stays set when unregistering fails, as it does while a window of the class exists,
    // so a later call tries again.
    if (c.registered && UnregisterClassW(c.name, instance)) c.registered = false;
  }
}

LPCWSTR ControlClassName(UINT stringId) {
  // Until registration has filled in a name it is empty, and the built-in one is returned.
  for (const ControlClass& c : g_classes)
    if (c.stringId == stringId) return c.name[0] ? c.name : c.builtIn;
  return nullptr;
}
