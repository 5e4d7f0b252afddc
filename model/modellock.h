// The lock of the process-wide model state that lookups and the settings
// routines write (the active paper set, a monochrome model's colour mode).
#pragma once

#include <mutex>

std::recursive_mutex& ModelStateLock();

using ModelStateGuard = std::lock_guard<std::recursive_mutex>;
