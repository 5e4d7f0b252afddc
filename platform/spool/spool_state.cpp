#include "platform/spool/spool_state.h"

#include "platform/win/wstr.h"

namespace spool {

State& ProcessState() {
  static State* s = new State;
  return *s;
}

Handle* HandleOf(HANDLE h) {
  State& s = ProcessState();
  std::lock_guard g(s.lock);
  auto it = s.handles.find(static_cast<Handle*>(h));
  if (it == s.handles.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return *it;
}

std::optional<Printer> PrinterOf(HANDLE h, Handle** out) {
  Handle* hd = HandleOf(h);
  if (out) *out = hd;
  if (!hd) return std::nullopt;
  if (hd->server) {
    SetLastError(ERROR_INVALID_HANDLE);
    return std::nullopt;
  }
  auto p = LoadPrinter(hd->name);
  if (!p) SetLastError(ERROR_INVALID_PRINTER_NAME);
  return p;
}

std::u16string Text(LPCWSTR s) {
  return std::u16string(wstr::View(s));
}

}  // namespace spool
