// The icons the pages show, loaded once per sheet and kept in 24 slots.
#pragma once

#include "platform/user/wm/load_resource.h"

inline constexpr int VL_PAGE_ICONS = 24;

// The icon of slot (0-23) from the module, loaded at the first request; NULL
// for a slot outside the cache or an icon the module lacks.
HICON PageIcon(int slot, HMODULE module, WORD iconId);
// Forgets every cached icon; a sheet's context calls it when it is freed.
void DestroyPageIcons();
