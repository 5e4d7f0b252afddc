#include "render/modules/loaders.h"

#include "platform/eng/eng.h"
#include "platform/files/bare_name.h"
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
  return name && files::IsBareFileName(name);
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
  pdev->jbig.hJbigModule = LoadModuleByName(pdev->printerData.CompressModule2);
  if (!pdev->jbig.hJbigModule) return FALSE;
  HANDLE m = pdev->jbig.hJbigModule;
  return Bind(m, "JBIGlibInitEncode", &pdev->jbig.JBIGlibInitEncode) &&
         Bind(m, "JBIGlibDoEncode", &pdev->jbig.JBIGlibDoEncode) &&
         Bind(m, "JBIGlibEndEncode", &pdev->jbig.JBIGlibEndEncode);
}

void FreeVyrJBIG(PDEV* pdev) {
  Unload(&pdev->jbig.hJbigModule);
  pdev->jbig.JBIGlibInitEncode = nullptr;
  pdev->jbig.JBIGlibDoEncode = nullptr;
  pdev->jbig.JBIGlibEndEncode = nullptr;
}

BOOL LoadVyrColor2(PDEV* pdev) {
  pdev->colour.hColorModule = LoadModuleByName(pdev->printerData.ColorModule2);
  if (!pdev->colour.hColorModule) return FALSE;
  HANDLE m = pdev->colour.hColorModule;
  if (!(Bind(m, "CopyColorTransformMToH", &pdev->colour.CopyColorTransformMToH) &&
        Bind(m, "FreeColorTransform", &pdev->colour.FreeColorTransform) &&
        Bind(m, "TranslateColors", &pdev->colour.TranslateColors) &&
        Bind(m, "TranslateRGBBitmapBits", &pdev->colour.TranslateRGBBitmapBits) &&
        Bind(m, "TranslateRGBBitmapToBinary", &pdev->colour.TranslateRGBBitmapToBinary) &&
        Bind(m, "TranslateStretchRGBBitmapToBinary",
             &pdev->colour.TranslateStretchRGBBitmapToBinary) &&
        Bind(m, "TranslateStretchRGBBitmapToGrayBinary",
             &pdev->colour.TranslateStretchRGBBitmapToGrayBinary)))
    return FALSE;
  if (!Bind(m, "CopyColorTransformMToHSized", &pdev->colour.CopyColorTransformMToHSized))
    pdev->colour.CopyColorTransformMToHSized = nullptr;

  pdev->colour.hEnhanceModule = nullptr;
  pdev->colour.TranslateRGBBitmapBitsSC = nullptr;
  pdev->colour.TranslateRGBBitmapToBinarySC = nullptr;
  pdev->colour.TranslateStretchRGBBitmapToBinarySC = nullptr;
  if (!(IsColorPage(pdev) && pdev->dm.ex.SuperColorOn == 1)) return TRUE;

  pdev->colour.hEnhanceModule = LoadModuleByName(pdev->printerData.SuperColor2);
  if (!pdev->colour.hEnhanceModule) return TRUE;
  if (!(Bind(m, "TranslateRGBBitmapBitsSC", &pdev->colour.TranslateRGBBitmapBitsSC) &&
        Bind(m, "TranslateRGBBitmapToBinarySC", &pdev->colour.TranslateRGBBitmapToBinarySC) &&
        Bind(m, "TranslateStretchRGBBitmapToBinarySC",
             &pdev->colour.TranslateStretchRGBBitmapToBinarySC))) {
    // Printing goes on through the plain conversions.
    Unload(&pdev->colour.hEnhanceModule);
    pdev->colour.TranslateRGBBitmapBitsSC = nullptr;
    pdev->colour.TranslateRGBBitmapToBinarySC = nullptr;
    pdev->colour.TranslateStretchRGBBitmapToBinarySC = nullptr;
  }
  return TRUE;
}

void FreeVyrColor2Mem(PDEV* pdev) {
  for (int i = 0; i < 4; ++i) {
    if (pdev->colourSetup.xformImage[i]) EngFreeMem(pdev->colourSetup.xformImage[i]);
    pdev->colourSetup.xformImage[i] = nullptr;
    pdev->colourSetup.cbXformImage[i] = 0;
  }
}

void FreeVyrColor2(PDEV* pdev) {
  // The handles are gone once freed, whatever the call answers.
  if (pdev->colour.FreeColorTransform) {
    if (pdev->colour.hXformImage) pdev->colour.FreeColorTransform(pdev->colour.hXformImage);
    if (pdev->colour.hXformGraphics) pdev->colour.FreeColorTransform(pdev->colour.hXformGraphics);
  }
  pdev->colour.hXformImage = nullptr;
  pdev->colour.hXformGraphics = nullptr;
  FreeVyrColor2Mem(pdev);
  Unload(&pdev->colour.hColorModule);
  Unload(&pdev->colour.hEnhanceModule);
  pdev->colour.CopyColorTransformMToH = nullptr;
  pdev->colour.CopyColorTransformMToHSized = nullptr;
  pdev->colour.FreeColorTransform = nullptr;
  pdev->colour.TranslateColors = nullptr;
  pdev->colour.TranslateRGBBitmapBits = nullptr;
  pdev->colour.TranslateRGBBitmapToBinary = nullptr;
  pdev->colour.TranslateStretchRGBBitmapToBinary = nullptr;
  pdev->colour.TranslateStretchRGBBitmapToGrayBinary = nullptr;
  pdev->colour.TranslateRGBBitmapBitsSC = nullptr;
  pdev->colour.TranslateRGBBitmapToBinarySC = nullptr;
  pdev->colour.TranslateStretchRGBBitmapToBinarySC = nullptr;
}
