/*
 * Measures the machine's spool space and memory and, if either falls below the DEVMODE's
 * thresholds, shows one message box. The string DLL is loaded only after a shortage is found, and
 * is freed once the box is closed.
 */
#include "ui/spoolenv/spoolcheck.h"

#include <string>

#include "platform/user/shell/shell.h"
#include "platform/win/wstr.h"
#include "ui/common/globals.h"
#include "ui/lang/lang.h"
#include "ui/lang/resource_ids.h"
#include "ui/printer/datitems.h"
#include "ui/spoolenv/spoolspace.h"

void CheckSpoolEnvironment(const VLDEVMODE* dm) {
  if (!dm) return;
  const SpoolShortage s = FindSpoolShortage(MeasureSpoolEnvironment(), dm->ex, dm->ex.DocContents);
  if (!s.any()) return;
  const std::u16string dir = vl::ui::ModuleDirectory();
  const std::u16string model(wstr::Field(dm->ex.modelName));
  const std::u16string configured =
      vl::ui::DatFileItem(vl::ui::DAT_STRING_RES_DLL, model, u"", 256);
  HMODULE strings = LoadResourceDllOrDefault(dir.c_str(), configured.c_str(), u"VARNS%s.DLL");
  // ShortageText ends each line with a break, so this extra one leaves an empty line before the
  // advice.
  std::u16string text = ShortageText(strings, s) + u"\r\n";
  WCHAR advice[512] = {};
  LoadLangString(strings, IDS_SPOOL_ADVICE, advice, 512);
  text += advice;
  MessageBoxW(nullptr, text.c_str(), nullptr, MB_ICONINFORMATION);
  if (strings) FreeResourceDll(strings);
}
