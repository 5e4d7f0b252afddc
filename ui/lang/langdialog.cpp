/*
 * Runs a modal dialog from a template in a language DLL, holding the loaded template just for the
 * length of the call.
 */
#include "ui/lang/langdialog.h"

#include "platform/user/dialog/dialog.h"
#include "ui/lang/lang.h"

INT_PTR LangDialogBox(HINSTANCE instance, HMODULE module, WORD templateId, HWND parent,
                      DLGPROC dialogProc, LPARAM initParam) {
  void* data = nullptr;
  HGLOBAL resource = LoadLangResource(module, MAKEINTRESOURCEW(templateId), RT_DIALOG, &data,
                                      FindLangModule(module));
  if (!resource) return 0;
  INT_PTR result = DialogBoxIndirectParamW(instance, static_cast<const DLGTEMPLATE*>(data), parent,
                                           dialogProc, initParam);
  // DialogBoxIndirectParamW returns once the dialog has closed, so the template must stay loaded
  // until here.
  FreeLangResource(resource);
  // A template that cannot be shown counts as not confirmed.
  return result < 0 ? 0 : result;
}
