#include "platform/spool/publish.h"

#include <map>
#include <mutex>

#include "platform/win/wstr.h"

namespace spool {

namespace {
std::mutex lock;
std::map<std::u16string, DWORD>& actions() {
  static auto* m = new std::map<std::u16string, DWORD>;
  return *m;
}
}  // namespace

BOOL SetPublishing(const std::u16string& printer, const PRINTER_INFO_7W* info) {
  const DWORD a = info ? info->dwAction : 0;
  if (a != DSPRINT_PUBLISH && a != DSPRINT_UPDATE && a != DSPRINT_UNPUBLISH &&
      a != DSPRINT_REPUBLISH) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard g(lock);
  actions()[wstr::Upper(printer)] = a;
  return TRUE;
}

DWORD LastPublishAction(const std::u16string& printer) {
  std::lock_guard g(lock);
  auto it = actions().find(wstr::Upper(printer));
  return it == actions().end() ? 0 : it->second;
}

}  // namespace spool
