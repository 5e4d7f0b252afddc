/*
 * Creates and frees the SheetContext that the pages of a sheet share. A context lives in one
 * zeroed global block that stays locked for its whole life, and its address is in g_live from
 * allocation to release. IsLiveSheetContext looks only at that set, so it can be asked about a
 * pointer whose memory is gone. The document and device sheets have separate free functions, and
 * both end in FreeBlock.
 */
#include "ui/common/sheetcontext.h"

#include <mutex>
#include <set>

#include "platform/win/global_mem.h"
#include "ui/common/dialogprocs.h"
#include "ui/lang/lang.h"
#include "ui/overlay/overlaydefs.h"
#include "ui/pageutil/pageicons.h"
#include "ui/printer/settingsini.h"

namespace {

// What the pages reach above their own layer (SheetCalls), for every sheet.
constexpr SheetCalls kSheetCalls = {.commit = CommitSheet, .layoutOptions = LayoutOptionsDlgProc};

std::mutex g_liveLock;
std::set<const SheetContext*> g_live;

void FreeResources(SheetContext* c) {
  DestroyPageIcons();
  if (c->strings) FreeResourceDll(c->strings);
  // Both handles may name the same DLL, which must then be freed only once.
  if (c->dialogs && c->dialogs != c->strings) FreeResourceDll(c->dialogs);
  c->strings = c->dialogs = nullptr;
}

void FreeBlock(SheetContext* c) {
  {
    std::lock_guard<std::mutex> lock(g_liveLock);
    g_live.erase(c);
  }
  c->active = 0;
  // The handle is copied out first because c lies inside the block and must not be read after the
  // unlock.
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
  c->calls = &kSheetCalls;
  std::lock_guard<std::mutex> lock(g_liveLock);
  g_live.insert(c);
  return c;
}

SheetContext* StartSheetContext(const WCHAR* printerName, HANDLE printer,
                                const PROPSHEETUI_INFO& ui) {
  SheetContext* c = AllocSheetContext();
  if (!c) return nullptr;
  // At most 63 characters are copied; the zeroed block supplies the terminator, so a longer name
  // is cut.
  if (printerName)
    for (int i = 0; i < 63 && printerName[i]; ++i) c->printerName[i] = printerName[i];
  c->printer = printer;
  c->hComPropSheet = ui.hComPropSheet;
  c->pfnComPropSheet = ui.pfnComPropSheet;
  c->word24 = 1;
  c->active = 1;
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
  // The lists are members of the context, so everything that takes their addresses has to run
  // before FreeBlock.
  ForgetSettingsBaseline(&c->fontList);
  ForgetSettingsBaseline(&c->watermarkList);
  FreeResources(c);
  if (c->webSupport) FreeResourceDll(c->webSupport);
  c->webSupport = nullptr;
  FreeOverlayDefinitions(c);
  HandleListFree(&c->watermarkList);
  FreeBlock(c);
}

void FreeDeviceSheetContext(SheetContext* c) {
  if (!c) return;
  // The font dialog of the device page keeps its table and list here too.
  FreeResidentFonts(c->residentFonts);
  c->residentFonts = nullptr;
  HandleListFree(&c->fontList);
  ForgetSettingsBaseline(&c->fontList);
  FreeResources(c);
  FreeBlock(c);
}
