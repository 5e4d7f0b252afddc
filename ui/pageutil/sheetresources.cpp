/*
 * Loads a sheet's string and dialog DLLs into its context and works out its help file path. The
 * path is kept in one process-wide string, which HelpFilePath returns by reference until the next
 * load replaces it.
 */
#include "ui/pageutil/sheetresources.h"

#include "model/printerinfo.h"
#include "ui/common/globals.h"
#include "ui/lang/lang.h"
#include "ui/printer/datitems.h"

namespace vl::ui {

namespace {
std::u16string g_helpFile;
}

void LoadSheetResources(SheetContext* c, const WCHAR* model) {
  const std::u16string dir = ModuleDirectory();
  const std::u16string strings = DatFileItem(DAT_STRING_RES_DLL, model, u"");
  const std::u16string dialogs = DatFileItem(DAT_DIALOG_RES_DLL, model, u"");
  const std::u16string help = DatFileItem(DAT_HELP_FILE, model, u"");
  c->strings = LoadResourceDllOrDefault(dir.c_str(), strings.c_str(), u"VARNS%s.DLL");
  c->dialogs = LoadResourceDllOrDefault(dir.c_str(), dialogs.c_str(), u"VARNR%s.DLL");
  if (!c->dialogs) c->dialogs = c->strings;

  g_helpFile.clear();
  if (!help.empty()) {
    WCHAR path[MAX_PATH + 1] = {};
    const std::u16string full = dir + help;
    if (full.size() <= MAX_PATH) {
      full.copy(path, full.size());
      if (ResolveLangFileName(path, MAX_PATH + 1)) g_helpFile = path;
    }
  }
  // Reached when no help file is configured, when the joined path is longer than MAX_PATH, or when
  // its language name does not resolve.
  if (g_helpFile.empty()) g_helpFile = GetHelpFileName(c->printer);
  if (g_helpFile.size() > MAX_PATH - 1) g_helpFile.resize(MAX_PATH - 1);
}

const std::u16string& HelpFilePath() {
  return g_helpFile;
}

}  // namespace vl::ui
