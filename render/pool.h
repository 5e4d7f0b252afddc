// Pool tag of every allocation the rendering driver makes.
#pragma once

#include "platform/eng/memory.h"

inline constexpr ULONG RENDER_POOL_TAG = PoolTag("Dada");
