// Forms of the model's paper list and the device's dither table.
#pragma once

#include "colour/dither_types.h"
#include "model/records.h"
#include "render/pdev.h"

// Fills form from the first row of the model's paper list with paperId (263
// and 264 as the user size 256, with that ID and kind 1 or 7 and the model's
// user-size limits) and out with the ID and the printable size in 0.01 mm.
// FALSE when the list has no such row.
BOOL GetFormData(const WCHAR* modelName, const PRINFO* info, LONG paperId, FormInfo* form,
                 LONG* out);

// The threshold table of the resolution: the 600 x 1200 one in that mode,
// else the standard one (model name and dither choice do not change it).
const DitherPlane* GetDitherTable(const WCHAR* modelName, SHORT dpi, SHORT resOption, WORD dither);
