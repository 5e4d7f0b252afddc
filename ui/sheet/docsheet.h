// The document (printing preferences) sheet and its call without a sheet.
#pragma once

#include "platform/spool/props/driver_ui.h"
#include "ui/common/exports.h"

// 1 success, -1 failure; without pPSUIInfo the DEVMODE size 1720 when only
// the size is asked for.
VL_PROP_EXPORT LONG DrvDocumentPropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam);
// The device (printer properties) sheet: 1 success, -1 failure, 0 when the
// printer's information cannot be read.
VL_PROP_EXPORT LONG DrvDevicePropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam);

// The settings without a sheet: the merged DEVMODE into the header's pdmOut
// as fMode asks (pdmIn and fMode as the call leaves them after the refresh
// of a stale stored record).
LONG DocumentPropertiesNoUI(DOCUMENTPROPERTYHEADER* header, DEVMODEW* pdmIn, DWORD fMode,
                            const DEVMODEW* stored, const WORD stamp[4]);
