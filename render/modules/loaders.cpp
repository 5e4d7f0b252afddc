#include "render/modules/loaders.h"

#include "platform/eng/eng.h"
#include "render/driver/globals.h"
#include "render/pdev.h"
#include "render/trace.h"

namespace {

template <class F>
bool Bind(HANDLE module, const char* name, F* slot) {
  PVOID p = EngFindImageProcAddress(module, const_cast<LPSTR>(name));
  *slot = reinterpret_cast<F>(p);
  return p != nullptr;
}

void Unload(HANDLE* module) {
  if (*module) EngUnloadImage(*module);
  *module = nullptr;
}

}  // namespace

bool IsPlainModuleName(const WCHAR* name) {
  if (!name || !name[0]) return false;
  for (const WCHAR* p = name; *p; ++p) {
    if (*p == u'\\' || *p == u'/' || *p == u':') return false;
    if (p[0] == u'.' && p[1] == u'.') return false;
  }
  return true;
}

HANDLE LoadModuleByName(const WCHAR* name) {
  if (!IsPlainModuleName(name)) {
    DbgPrintMask(DEBUG_ERROR, "Module name refused.\n");
    EngSetLastError(ERROR_INVALID_NAME);
    return nullptr;
  }
  WCHAR path[MAX_PATH];
  ULONG dirEnd = 0;  // one past the last '\' of the driver's path
  for (ULONG i = 0; i < MAX_PATH && szDriverName[i]; ++i)
    if (szDriverName[i] == u'\\') dirEnd = i + 1;
  ULONG len = 0;
  while (name[len]) ++len;
  if (dirEnd && dirEnd + len < MAX_PATH) {
    for (ULONG i = 0; i < dirEnd; ++i) path[i] = szDriverName[i];
    for (ULONG i = 0; i <= len; ++i) path[dirEnd + i] = name[i];
    if (HANDLE h = EngLoadImage(path)) return h;
  }
  if (len >= MAX_PATH) return nullptr;
  for (ULONG i = 0; i <= len; ++i) path[i] = name[i];
  return EngLoadImage(path);
}

BOOL LoadVyrJBIG(PDEV* pdev) {
  pdev->hJbigModule = LoadModuleByName(pdev->CompressModule2);
  if (!pdev->hJbigModule) return FALSE;
  HANDLE m = pdev->hJbigModule;
  return Bind(m, "JBIGlibInitEncode", &pdev->JBIGlibInitEncode) &&
         Bind(m, "JBIGlibDoEncode", &pdev->JBIGlibDoEncode) &&
         Bind(m, "JBIGlibEndEncode", &pdev->JBIGlibEndEncode);
}

void FreeVyrJBIG(PDEV* pdev) {
  Unload(&pdev->hJbigModule);
  pdev->JBIGlibInitEncode = nullptr;
  pdev->JBIGlibDoEncode = nullptr;
  pdev->JBIGlibEndEncode = nullptr;
}

BOOL LoadVyrColor2(PDEV* pdev) {
  pdev->hColorModule = LoadModuleByName(pdev->ColorModule2);
  if (!pdev->hColorModule) return FALSE;
  HANDLE m = pdev->hColorModule;
  if (!(Bind(m, "CopyColorTransformMToH", &pdev->CopyColorTransformMToH) &&
        Bind(m, "FreeColorTransform", &pdev->FreeColorTransform) &&
        Bind(m, "TranslateColors", &pdev->TranslateColors) &&
        Bind(m, "TranslateRGBBitmapBits", &pdev->TranslateRGBBitmapBits) &&
        Bind(m, "TranslateRGBBitmapToBinary", &pdev->TranslateRGBBitmapToBinary) &&
        Bind(m, "TranslateStretchRGBBitmapToBinary", &pdev->TranslateStretchRGBBitmapToBinary) &&
        Bind(m, "TranslateStretchRGBBitmapToGrayBinary",
             &pdev->TranslateStretchRGBBitmapToGrayBinary)))
    return FALSE;
  if (!Bind(m, "CopyColorTransformMToHSized", &pdev->CopyColorTransformMToHSized))
    pdev->CopyColorTransformMToHSized = nullptr;

  pdev->hEnhanceModule = nullptr;
  pdev->TranslateRGBBitmapBitsSC = nullptr;
  pdev->TranslateRGBBitmapToBinarySC = nullptr;
  pdev->TranslateStretchRGBBitmapToBinarySC = nullptr;
  if (!(IsColorPage(pdev) && pdev->dm.ex.SuperColorOn == 1)) return TRUE;

  pdev->hEnhanceModule = LoadModuleByName(pdev->SuperColor2);
  if (!pdev->hEnhanceModule) return TRUE;
  if (!(Bind(m, "TranslateRGBBitmapBitsSC", &pdev->TranslateRGBBitmapBitsSC) &&
        Bind(m, "TranslateRGBBitmapToBinarySC", &pdev->TranslateRGBBitmapToBinarySC) &&
        Bind(m, "TranslateStretchRGBBitmapToBinarySC",
             &pdev->TranslateStretchRGBBitmapToBinarySC))) {
    // Printing goes on through the plain conversions.
    Unload(&pdev->hEnhanceModule);
    pdev->TranslateRGBBitmapBitsSC = nullptr;
    pdev->TranslateRGBBitmapToBinarySC = nullptr;
    pdev->TranslateStretchRGBBitmapToBinarySC = nullptr;
  }
  return TRUE;
}

void FreeVyrColor2Mem(PDEV* pdev) {
  for (int i = 0; i < 4; ++i) {
    if (pdev->xformImage[i]) EngFreeMem(pdev->xformImage[i]);
    pdev->xformImage[i] = nullptr;
    pdev->cbXformImage[i] = 0;
  }
}

void FreeVyrColor2(PDEV* pdev) {
  // The handles are gone once freed, whatever the call answers.
  if (pdev->FreeColorTransform) {
    if (pdev->hXformImage) pdev->FreeColorTransform(pdev->hXformImage);
    if (pdev->hXformGraphics) pdev->FreeColorTransform(pdev->hXformGraphics);
  }
  pdev->hXformImage = nullptr;
  pdev->hXformGraphics = nullptr;
  FreeVyrColor2Mem(pdev);
  Unload(&pdev->hColorModule);
  Unload(&pdev->hEnhanceModule);
  pdev->CopyColorTransformMToH = nullptr;
  pdev->CopyColorTransformMToHSized = nullptr;
  pdev->FreeColorTransform = nullptr;
  pdev->TranslateColors = nullptr;
  pdev->TranslateRGBBitmapBits = nullptr;
  pdev->TranslateRGBBitmapToBinary = nullptr;
  pdev->TranslateStretchRGBBitmapToBinary = nullptr;
  pdev->TranslateStretchRGBBitmapToGrayBinary = nullptr;
  pdev->TranslateRGBBitmapBitsSC = nullptr;
  pdev->TranslateRGBBitmapToBinarySC = nullptr;
  pdev->TranslateStretchRGBBitmapToBinarySC = nullptr;
}
