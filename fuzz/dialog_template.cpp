// A dialog template (DLGTEMPLATE or DLGTEMPLATEEX with its items) as a
// resource DLL holds it: the input is the RT_DIALOG resource "FUZZ" of a
// resource file that also carries the shipped dialog DLL's pictures. The
// dialog is created modeless, painted, worked with the keyboard through the
// dialog manager and destroyed; then run as a modal dialog box that the user
// closes with Escape; both in a window of their owner, as a page's template
// (a child dialog) needs one. Its controls may name the standard classes or
// the interface DLL's custom controls.
#include <cstdlib>
#include <vector>

#include "fuzz/machine.h"
#include "platform/res/res.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/draw/draw.h"
#include "platform/user/testing/scripted_user.h"
#include "platform/user/wm/message.h"
#include "platform/user/wm/paint.h"
#include "platform/user/wm/window.h"
#include "ui/controls/registration.h"

namespace {

std::vector<res::Entry> g_pictures;
// The window a page-like template (a child dialog) goes in.
HWND g_owner;

INT_PTR Proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string shipped = fuzz::Read(fuzz::BinDir() + "/VARNRLOC.DLL");
  std::vector<res::Entry> all;
  if (!res::Read(std::vector<BYTE>(shipped.begin(), shipped.end()), all)) std::abort();
  for (res::Entry& e : all)
    if (e.type.numeric && e.type.id != 5 && e.type.id != 6) g_pictures.push_back(std::move(e));
  fuzz::Write(fuzz::SystemFile("VARNSLOC.DLL"), fuzz::Read(fuzz::BinDir() + "/VARNSLOC.DLL"));
  HMODULE strings = LoadLibraryW(u"VARNSLOC.DLL");
  if (!strings) std::abort();
  if (!RegisterControlClasses(reinterpret_cast<HINSTANCE>(uintptr_t(0x5150000)), strings))
    std::abort();
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"FuzzOwner";
  wc.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_BTNFACE + 1));
  if (!RegisterClassW(&wc)) std::abort();
  g_owner = CreateWindowExW(0, u"FuzzOwner", u"Owner", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 640, 480,
                            nullptr, nullptr, nullptr, nullptr);
  if (!g_owner) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<res::Entry> entries = g_pictures;
  res::Entry dialog;
  dialog.type.id = 5;  // RT_DIALOG
  dialog.name.numeric = false;
  dialog.name.name = u"FUZZ";
  dialog.language = 1033;
  dialog.data.assign(data, data + size);
  entries.push_back(std::move(dialog));
  const std::vector<BYTE> file = res::Write(entries);
  fuzz::Write(fuzz::SystemFile("FUZZDLG.DLL"), file.data(), file.size());
  HMODULE module = LoadLibraryW(u"FUZZDLG.DLL");
  if (!module) std::abort();
  {
    user::ScriptedUser person;
    HWND dialog = CreateDialogParamW(module, u"FUZZ", g_owner, Proc, 0);
    if (dialog) {
      ShowWindow(dialog, SW_SHOWNORMAL);
      UpdateWindow(dialog);
      for (UINT vk : {VK_TAB, VK_TAB, VK_DOWN, VK_RIGHT, VK_SPACE, VK_TAB, VK_UP, VK_HOME}) {
        person.PressKey(vk, vk == VK_UP);
        if (!IsWindow(dialog)) break;
      }
      if (IsWindow(dialog)) {
        UpdateWindow(dialog);
        DestroyWindow(dialog);
      }
    }
    user::PumpMessages();
  }
  {
    user::ScriptedUser person;
    person.WhenIdle([](user::ScriptedUser& u) { u.PressKey(VK_ESCAPE); });
    DialogBoxParamW(module, u"FUZZ", g_owner, Proc, 0);
  }
  user::ResetMessageState();
  FreeLibrary(module);
  return 0;
}
