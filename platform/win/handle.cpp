#include "platform/win/handle.h"

#include <mutex>
#include <unordered_set>

namespace {

struct Table {
  std::mutex lock;
  std::unordered_set<win::KernelObject*> live;
};

Table& table() {
  static Table* t = new Table;  // outlives every static destructor that may close handles
  return *t;
}

}  // namespace

namespace win {

HANDLE AddObject(KernelObject* object) {
  if (!object) return nullptr;
  Table& t = table();
  std::lock_guard g(t.lock);
  t.live.insert(object);
  return object;
}

KernelObject* FindObject(HANDLE h) {
  if (!h || h == INVALID_HANDLE_VALUE) return nullptr;
  Table& t = table();
  std::lock_guard g(t.lock);
  auto it = t.live.find(static_cast<KernelObject*>(h));
  return it == t.live.end() ? nullptr : *it;
}

}  // namespace win

BOOL CloseHandle(HANDLE h) {
  win::KernelObject* object = nullptr;
  if (h && h != INVALID_HANDLE_VALUE) {
    Table& t = table();
    std::lock_guard g(t.lock);
    auto it = t.live.find(static_cast<win::KernelObject*>(h));
    if (it != t.live.end()) {
      object = *it;
      t.live.erase(it);
    }
  }
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  delete object;
  return TRUE;
}
