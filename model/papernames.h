// Names of the common tables' rows from the language resource DLL (the
// interface DLL loads them once the tables are loaded).
#pragma once

#include "model/records.h"

#ifndef VL_MODEL_KERNEL

// How a string of the language resource DLL is read: the interface side's
// language-aware loader (ID offsets, thread locale), installed by it. Until
// one is installed no name is loaded and the names from the data files stay.
using PaperNameLoader = int (*)(HMODULE module, UINT id, WCHAR* buffer, int cchMax);
void SetPaperNameLoader(PaperNameLoader loader);

// Each paper row's short name (64 characters; size templates keep their "%d").
void LoadPaperInfoName(HMODULE module);
// Each source row's name (24 characters), then the unit text from string 700.
void LoadPaperSourceName(HMODULE module);
// Each paper-type row's name (24 characters).
void LoadPaperTypeName(HMODULE module);
// The display name of a listed paper into out (bytes of room); the paper ID, 0 out of range.
SHORT LoadInternlPaperName(HMODULE module, const PRINFO* info, int index, WCHAR* out, DWORD bytes);

#endif
