#include "ui/pageutil/pageicons.h"

#include <array>
#include <mutex>

namespace {
std::mutex g_lock;
std::array<HICON, VL_PAGE_ICONS> g_icons{};
}  // namespace

HICON PageIcon(int slot, HMODULE module, WORD iconId) {
  if (slot < 0 || slot >= VL_PAGE_ICONS) return nullptr;
  std::lock_guard<std::mutex> lock(g_lock);
  if (!g_icons[size_t(slot)]) g_icons[size_t(slot)] = LoadIconW(module, MAKEINTRESOURCEW(iconId));
  return g_icons[size_t(slot)];
}

void DestroyPageIcons() {
  std::lock_guard<std::mutex> lock(g_lock);
  g_icons.fill(nullptr);  // the stand-in's icons are handles without resources of their own
}
