// The language resource DLLs and the help file of a sheet, and the
// process-wide record of the most recent ones that pages and dialogs share.
#pragma once

#include <string>

#include "ui/common/context.h"

namespace vl::ui {

// Loads the string and dialog DLLs named by the configuration (the built-in
// names when those do not load) into the context, the dialog DLL falling
// back to the string DLL, and sets the help file path.
void LoadSheetResources(SheetContext* context, const WCHAR* model);
// The help file of the last sheet opened (at most 260 characters).
const std::u16string& HelpFilePath();

}  // namespace vl::ui
