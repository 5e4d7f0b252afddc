#include "ui/pageutil/capability.h"

#include "model/ccmtables.h"
#include "platform/profile/profile.h"

int GetCapabilityNewLogo(HANDLE printer, const WCHAR* model) {
  return GetCapabilityInt(printer, model, u"NewLogo");
}

int GetCapabilityInt(HANDLE printer, const WCHAR* model, const WCHAR* key) {
  WCHAR cap[MAX_PATH + 1] = {};
  if (!model || !GetCapFileName(printer, cap, MAX_PATH + 1, TRUE)) return 0;
  WCHAR section[512] = {};
  if (!GetPrivateProfileStringW(u"Capability", model, u"", section, 512, cap)) return 0;
  return int(GetPrivateProfileIntW(section, key, 0, cap));
}

int CheckMonochromeChange(HWND, SheetContext* context, int, int, int) {
  if (context) context->conflictMask = 0;
  return 1;
}
