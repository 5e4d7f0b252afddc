// Adding the pages of a sheet to the common property-sheet UI.
#pragma once

#include "ui/common/context.h"

namespace vl::ui {

// A page of the dialog DLL's template (found with the language offset) and
// the string DLL's title; NULL when the template or the page cannot be made.
HPROPSHEETPAGE MakeSheetPage(SheetContext* context, WORD templateId, UINT titleId, DLGPROC proc,
                             DWORD flags, LPFNPSPCALLBACKW callback);
// Adds a made page through pfnComPropSheet; false (the page destroyed) when
// the host refuses it.
bool AddSheetPage(SheetContext* context, HPROPSHEETPAGE page);
// The document sheet's optional web-support page of the model's capability
// section; nothing when the model has none or its DLL does not load.
void AddWebSupportPage(SheetContext* context);
// What the custom controls and the common controls need before pages open.
void RegisterPageClasses(SheetContext* context);

}  // namespace vl::ui
