// The modal sheet behind PropertySheetW, with a hook for the common
// property-sheet UI: applied runs after every page accepted PSN_APPLY (OK
// or Apply), before the sheet closes.
#pragma once

#include <functional>

#include "platform/user/propsheet/propsheet.h"

namespace user {

INT_PTR RunPropertySheet(const PROPSHEETHEADERW& header, const std::function<void()>& applied);

}  // namespace user
