#include "ui/sheet/sheetcontext.h"

#include <mutex>
#include <set>

#include "platform/win/global_mem.h"
#include "ui/lang/lang.h"
#include "ui/pageutil/pageicons.h"

namespace {

std::mutex g_liveLock;
std::set<const SheetContext*> g_live;

void FreeResources(SheetContext* c) {
  DestroyPageIcons();
  if (c->strings) FreeResourceDll(c->strings);
  if (c->dialogs && c->dialogs != c->strings) FreeResourceDll(c->dialogs);
  c->strings = c->dialogs = nullptr;
}

void FreeBlock(SheetContext* c) {
  {
    std::lock_guard<std::mutex> lock(g_liveLock);
    g_live.erase(c);
  }
  c->active = 0;
  HGLOBAL block = c->block;
  GlobalUnlock(block);
  GlobalFree(block);
}

}  // namespace

SheetContext* AllocSheetContext() {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(SheetContext));
  if (!block) return nullptr;
  auto* c = static_cast<SheetContext*>(GlobalLock(block));
  if (!c) {
    GlobalFree(block);
    return nullptr;
  }
  c->block = block;
  std::lock_guard<std::mutex> lock(g_liveLock);
  g_live.insert(c);
  return c;
}

bool IsLiveSheetContext(const SheetContext* context) {
  std::lock_guard<std::mutex> lock(g_liveLock);
  return context && g_live.count(context) != 0;
}

void FreeSheetContext(SheetContext* c) {
  if (!c) return;
  if (c->printerInfo.flags & PI_RESIDENTFONT) {
    FreeResidentFonts(c->residentFonts);
    c->residentFonts = nullptr;
    HandleListFree(&c->fontList);
  }
  FreeResources(c);
  if (c->webSupport) FreeResourceDll(c->webSupport);
  c->webSupport = nullptr;
  HandleListFree(&c->overlayList);
  HandleListFree(&c->watermarkList);
  FreeBlock(c);
}

void FreeDeviceSheetContext(SheetContext* c) {
  if (!c) return;
  FreeResources(c);
  FreeBlock(c);
}
