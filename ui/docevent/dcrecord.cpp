// The list of device-context records.
#include "ui/docevent/dcrecord.h"

#include <map>
#include <mutex>

namespace vl::ui {
namespace {

// Maps each HDC to its record under one mutex. Mutex and map are allocated on first use and never
// deleted, so calls late in process exit still find them. A lookup copies the record out, while
// UpdateWith edits it in place.
std::mutex& Lock() {
  static auto* m = new std::mutex;
  return *m;
}

std::map<HDC__*, DcRecord>& Records() {
  static auto* r = new std::map<HDC__*, DcRecord>;
  return *r;
}

}  // namespace

void AddDcRecord(HDC__* hdc, const VLDEVMODE& dm) {
  std::lock_guard g(Lock());
  DcRecord r;
  r.devmode = dm;
  Records()[hdc] = r;
}

std::optional<DcRecord> FindDcRecord(HDC__* hdc) {
  std::lock_guard g(Lock());
  auto it = Records().find(hdc);
  if (it == Records().end()) return std::nullopt;
  return it->second;
}

void DeleteDcRecord(HDC__* hdc) {
  std::lock_guard g(Lock());
  Records().erase(hdc);
}

namespace detail {
bool UpdateWith(HDC__* hdc, void (*fn)(DcRecord&, void*), void* ctx) {
  std::lock_guard g(Lock());
  auto it = Records().find(hdc);
  if (it == Records().end()) return false;
  // Runs with the non-recursive mutex held, so fn must not call this list's functions.
  fn(it->second, ctx);
  return true;
}
}  // namespace detail

}  // namespace vl::ui
