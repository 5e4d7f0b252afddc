// The user flavour's table builder and cache writer, which the model table
// calls when a cache is missing or out of date.
#pragma once

#include "model/records.h"

#ifndef VL_MODEL_KERNEL

// Writes the caches from the loaded tables; a file that cannot be made is skipped.
void OutputCommonCacheFile();
void OutputModelCacheFile(const WCHAR* model, const UDDETAILTBL* entry);
// Rebuild from the data files. MakeCommonTable fails when the table-resource
// file or one of its gray tables is missing.
BOOL MakeCommonTable();
int MakeModelTable(const WCHAR* model, UDDETAILTBL* entry);

#endif
