// One record per device context created in this process: its settings,
// the pages started in its document, the colour step's result and the job
// it prints. Records are shared by the threads of the process, so every
// access goes through the list's lock and works on copies.
#pragma once

#include <optional>

#include "model/devmode.h"

struct HDC__;

namespace vl::ui {

struct DcRecord {
  VLDEVMODE devmode{};
  LONG pages = 0;         // started since the start of the document
  LONG colourResult = 1;  // 0 when the user cancelled the colour step
  DWORD jobId = 0;        // the job the set-up ran for, to cancel it by
};

// A record for the HDC (replacing one it had).
void AddDcRecord(HDC__* hdc, const VLDEVMODE& dm);
// A copy of the HDC's record.
std::optional<DcRecord> FindDcRecord(HDC__* hdc);
// Changes the HDC's record under the lock; false when it has none.
template <class F>
bool UpdateDcRecord(HDC__* hdc, F change);
void DeleteDcRecord(HDC__* hdc);

namespace detail {
bool UpdateWith(HDC__* hdc, void (*fn)(DcRecord&, void*), void* ctx);
}

template <class F>
bool UpdateDcRecord(HDC__* hdc, F change) {
  return detail::UpdateWith(
      hdc, [](DcRecord& r, void* c) { (*static_cast<F*>(c))(r); }, &change);
}

}  // namespace vl::ui
