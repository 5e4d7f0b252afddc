// The model's default settings record, read from DefaultFile over the
// built-in record, then from CustomFile over that.
#pragma once

#include "model/records.h"

// The built-in defaults record.
const UIDEFAULT& UIDefaultDummy();

#ifndef VL_MODEL_KERNEL
// Fills entry's UIDEFAULT from one model file with defaults for absent keys.
// The entry's PRINFO must be read first (default paper, cover source).
void ReadUIDefault(UDDETAILTBL* entry, const WCHAR* model, const WCHAR* file,
                   const UIDEFAULT* defaults, BOOL secondPass);
#endif
