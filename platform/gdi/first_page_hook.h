// A call a printing application registers on a printer DC for its own job
// set-up: the DC makes it once, at the document's first StartPage, before
// the driver's page starts. A DC whose printer's interface DLL has the
// document events never makes it: the events do the set-up there.
#pragma once

#include <functional>

#include "platform/win/types.h"

struct HDC__;

namespace gdi {

using FirstPageHook = std::function<void(HDC__* hdc)>;

// Registers hook on a DC with a started document, replacing an earlier one
// (an empty hook removes it). The document's end or abort drops a hook that
// has not run. FALSE for an unknown DC, and with ERROR_INVALID_PARAMETER
// for one without a started document or inside a page.
BOOL SetFirstPageHook(HDC__* hdc, FirstPageHook hook);

}  // namespace gdi
