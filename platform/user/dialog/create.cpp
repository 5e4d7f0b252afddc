// Making dialogs from templates: the window, the font and its base units,
// the controls, WM_INITDIALOG and the first focus; modal dialog boxes.
#include <cstring>
#include <memory>
#include <unordered_map>

#include "platform/res/res.h"
#include "platform/user/dialog/dialog_state.h"
#include "platform/user/dialog/template.h"
#include "platform/user/draw/draw.h"
#include "platform/user/wm/message.h"
#include "platform/user/wm/window_table.h"

namespace user {
namespace {

// The largest template read from memory that lies in no resource.
constexpr size_t kUnboundedTemplate = 0x10000;

LONG mulDiv(LONG a, LONG b, LONG c) {
  return LONG((LONGLONG(a) * b + (a >= 0 ? c / 2 : -c / 2)) / c);
}

struct Creation {
  DLGPROC proc;
  DialogState* state;
};

thread_local Creation* pendingCreation = nullptr;

LPCWSTR className(const NameOrOrdinal& n, std::u16string& storage) {
  if (n.ordinal) return MAKEINTATOM(n.id);
  storage = n.name;
  return storage.c_str();
}

HWND firstTabStop(HWND dialog) {
  return GetNextDlgTabItem(dialog, nullptr, FALSE);
}

void placeDialog(const DialogTemplate& t, HWND owner, bool child, RECT* r) {
  // r holds the window size at (0, 0); position it.
  LONG w = r->right - r->left, h = r->bottom - r->top;
  POINT at{0, 0};
  if (t.style & DS_CENTER) {
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (child && owner)
      GetClientRect(owner, &area);
    else if (owner)
      GetWindowRect(owner, &area);
    at = POINT{area.left + (area.right - area.left - w) / 2,
               area.top + (area.bottom - area.top - h) / 2};
  } else {
    at = POINT{r->left, r->top};
    if (owner && !child && !(t.style & DS_ABSALIGN)) ClientToScreen(owner, &at);
  }
  *r = RECT{at.x, at.y, at.x + w, at.y + h};
}

HWND create(const DialogTemplate& t, HINSTANCE instance, HWND owner, DLGPROC proc, LPARAM param,
            bool modal) {
  auto state = std::make_unique<DialogState>();
  if (t.hasFont) {
    LOGFONTW lf = draw::DialogLogFont();
    lf.lfHeight = -mulDiv(t.pointSize, 96, 72);
    if (t.extended) {
      lf.lfWeight = t.weight;
      lf.lfItalic = t.italic;
      lf.lfCharSet = t.charset;
    }
    size_t n = std::min<size_t>(t.face.size(), LF_FACESIZE - 1);
    std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), 0);
    std::copy_n(t.face.data(), n, lf.lfFaceName);
    state->font = CreateFontIndirectW(&lf);
    state->ownsFont = state->font != nullptr;
  }
  if (!state->font) state->font = draw::DialogFont();
  state->base = draw::DialogBaseUnits(state->font);
  if (state->base.cx <= 0 || state->base.cy <= 0) state->base = SIZE{6, 13};

  DWORD style = t.style;
  DWORD exStyle = t.exStyle;
  bool child = style & WS_CHILD;
  if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
  if (style & DS_CONTROL) {
    style &= ~(WS_CAPTION | WS_SYSMENU);
    exStyle |= WS_EX_CONTROLPARENT;
  }
  if (child && !owner) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  RECT r{t.x, t.y, t.x + t.cx, t.y + t.cy};
  r = RECT{mulDiv(r.left, state->base.cx, 4), mulDiv(r.top, state->base.cy, 8),
           mulDiv(r.right, state->base.cx, 4), mulDiv(r.bottom, state->base.cy, 8)};
  RECT frame{0, 0, r.right - r.left, r.bottom - r.top};
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  RECT at{r.left, r.top, r.left + frame.right - frame.left, r.top + frame.bottom - frame.top};
  placeDialog(t, owner, child, &at);

  std::u16string classStorage;
  LPCWSTR cls = t.windowClass.ordinal || !t.windowClass.name.empty()
                    ? className(t.windowClass, classStorage)
                    : WC_DIALOG;
  state->owner = owner;
  DialogState* raw = state.release();  // the dialog owns it once adopted; freed at WM_NCDESTROY
  Creation creation{proc, raw};
  pendingCreation = &creation;
  HWND dialog =
      CreateWindowExW(exStyle, cls, t.title.c_str(), style & ~WS_VISIBLE, at.left, at.top,
                      at.right - at.left, at.bottom - at.top, owner, nullptr, instance, nullptr);
  bool adopted = pendingCreation == nullptr;
  pendingCreation = nullptr;
  if (!adopted) {
    // A class that does not hand its messages to DefDlgProcW.
    if (raw->ownsFont) DeleteObject(raw->font);
    delete raw;
    if (dialog) DestroyWindow(dialog);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!dialog) return nullptr;
  if (t.hasFont) SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(raw->font), FALSE);

  for (const auto& item : t.items) {
    if (!IsWindow(dialog)) return nullptr;
    RECT ir{mulDiv(item.x, raw->base.cx, 4), mulDiv(item.y, raw->base.cy, 8),
            mulDiv(item.x + item.cx, raw->base.cx, 4), mulDiv(item.y + item.cy, raw->base.cy, 8)};
    std::u16string itemClass;
    LPCWSTR icls = className(item.windowClass, itemClass);
    WCHAR ordinalText[3] = {0xFFFF, item.title.id, 0};
    LPCWSTR text = item.title.ordinal ? ordinalText : item.title.name.c_str();
    void* data = item.creationData.empty() ? nullptr : const_cast<BYTE*>(item.creationData.data());
    HWND control =
        CreateWindowExW(item.exStyle | WS_EX_NOPARENTNOTIFY, icls, text, item.style | WS_CHILD,
                        ir.left, ir.top, ir.right - ir.left, ir.bottom - ir.top, dialog,
                        reinterpret_cast<HMENU>(UINT_PTR(item.id)), instance, data);
    if (!control) {
      if (t.style & DS_NOFAILCREATE) continue;
      DWORD err = GetLastError();
      if (IsWindow(dialog)) DestroyWindow(dialog);
      SetLastError(err ? err : ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(raw->font), FALSE);
    if (!raw->defId && IsWindow(control) &&
        (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
      raw->defId = WORD(item.id);
  }
  if (!IsWindow(dialog)) return nullptr;
  HWND first = firstTabStop(dialog);
  if (SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) &&
      IsWindow(dialog)) {
    first = firstTabStop(dialog);
    SetDialogFocus(dialog, first ? first : dialog);
  }
  if (!IsWindow(dialog)) return nullptr;
  if ((modal && !raw->ended) || (t.style & WS_VISIBLE)) ShowWindow(dialog, SW_SHOWNORMAL);
  return IsWindow(dialog) ? dialog : nullptr;
}

bool parse(const void* tmpl, size_t size, DialogTemplate* t) {
  std::string error;
  if (!ParseDialogTemplate(static_cast<const BYTE*>(tmpl), size, t, &error)) {
    SetLastError(ERROR_INVALID_DATA);
    return false;
  }
  return true;
}

size_t boundOf(const void* tmpl) {
  size_t n = res::ResourceBytesFrom(tmpl);
  return n ? n : kUnboundedTemplate;
}

bool loadTemplate(HINSTANCE instance, LPCWSTR name, DialogTemplate* t) {
  HRSRC r = FindResourceW(instance, name, RT_DIALOG);
  if (!r) return false;
  HGLOBAL g = LoadResource(instance, r);
  const void* p = g ? LockResource(g) : nullptr;
  if (!p) return false;
  return parse(p, SizeofResource(instance, r), t);
}

INT_PTR runModal(const DialogTemplate& t, HINSTANCE instance, HWND owner, DLGPROC proc,
                 LPARAM param) {
  if (owner && !IsWindow(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  // The owner of a modal dialog is the top-level window of the given one.
  if (owner) owner = GetAncestor(owner, GA_ROOT);
  HWND dialog = create(t, instance, owner, proc, param, true);
  if (!dialog) return -1;
  DialogState* s = DialogOf(dialog);
  if (owner && !s->ended && IsWindowEnabled(owner)) {
    EnableWindow(owner, FALSE);
    s->ownerDisabled = true;
  }
  RunModalLoop(dialog, &s->ended);
  INT_PTR result = -1;
  if ((s = DialogOf(dialog)) != nullptr) {
    result = s->ended ? s->result : -1;
    if (s->ownerDisabled && IsWindow(owner)) EnableWindow(owner, TRUE);
    s->ownerDisabled = false;
    DestroyWindow(dialog);
  }
  if (owner && IsWindow(owner)) SetActiveWindow(owner);
  return result;
}

}  // namespace

HWND CreateDialogFromTemplate(const DialogTemplate& t, HINSTANCE instance, HWND owner, DLGPROC proc,
                              LPARAM param) {
  return create(t, instance, owner, proc, param, false);
}

bool LoadDialogTemplate(HINSTANCE instance, LPCWSTR name, DialogTemplate* t) {
  return loadTemplate(instance, name, t);
}

bool ReadDialogTemplate(const DLGTEMPLATE* tmpl, DialogTemplate* t) {
  return parse(tmpl, boundOf(tmpl), t);
}

namespace {

std::unordered_map<HWND, DialogState*>& dialogs() {
  static std::unordered_map<HWND, DialogState*> map;
  return map;
}

}  // namespace

DialogState* DialogOf(HWND hwnd) {
  auto& m = dialogs();
  auto it = m.find(hwnd);
  return it == m.end() || !Peek(hwnd) ? nullptr : it->second;
}

bool AdoptPendingDialog(HWND hwnd) {
  Creation* c = pendingCreation;
  if (!c || !Peek(hwnd)) return false;
  pendingCreation = nullptr;
  SetWindowLongPtrW(hwnd, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(c->proc));
  dialogs()[hwnd] = c->state;
  return true;
}

void ReleaseDialog(HWND hwnd) {
  auto& m = dialogs();
  auto it = m.find(hwnd);
  if (it == m.end()) return;
  DialogState* s = it->second;
  m.erase(it);
  if (s->ownsFont) DeleteObject(s->font);
  delete s;
}

}  // namespace user

using namespace user;

extern "C" {

INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR name, HWND owner, DLGPROC proc, LPARAM param) {
  DialogTemplate t;
  if (!loadTemplate(instance, name, &t)) return -1;
  return runModal(t, instance, owner, proc, param);
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, const DLGTEMPLATE* tmpl, HWND owner,
                                DLGPROC proc, LPARAM param) {
  DialogTemplate t;
  if (!parse(tmpl, boundOf(tmpl), &t)) return -1;
  return runModal(t, instance, owner, proc, param);
}

HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR name, HWND owner, DLGPROC proc, LPARAM param) {
  DialogTemplate t;
  if (!loadTemplate(instance, name, &t)) return nullptr;
  return create(t, instance, owner, proc, param, false);
}

HWND CreateDialogIndirectParamW(HINSTANCE instance, const DLGTEMPLATE* tmpl, HWND owner,
                                DLGPROC proc, LPARAM param) {
  DialogTemplate t;
  if (!parse(tmpl, boundOf(tmpl), &t)) return nullptr;
  return create(t, instance, owner, proc, param, false);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  DialogState* s = DialogOf(dialog);
  if (!s) {
    SetLastError(IsWindow(dialog) ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  s->ended = true;
  s->result = result;
  if (s->ownerDisabled && IsWindow(s->owner)) EnableWindow(s->owner, TRUE);
  s->ownerDisabled = false;
  ShowWindow(dialog, SW_HIDE);
  return TRUE;
}

}  // extern "C"
