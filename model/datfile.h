// The driver configuration file (<first four characters of the module>.DAT
// beside the driver modules) and the data-file names and versions it gives.
#pragma once

#include "platform/win/types.h"

// A value of the .DAT file holds at most 519 characters; with the driver
// directory in front a name fits VL_DATAPATH_CHARS.
inline constexpr DWORD VL_DATAVALUE_CHARS = 520;
inline constexpr DWORD VL_DATAPATH_CHARS = MAX_PATH + VL_DATAVALUE_CHARS;

// The path of the module the model layer works for: the interface DLL
// registers its own file at load, the rendering driver the driver file the
// engine names at enable time. A NULL path forgets it.
void VLSetModulePath(HMODULE module, const WCHAR* path);
// The module's path; FALSE when it is not known. A NULL module is the registered one; the
// user flavour asks the system for any other module's file.
BOOL VLGetModulePath(HMODULE module, WCHAR* out, DWORD size);
// The driver directory with its trailing backslash.
void VLGetDriverDirectory(WCHAR* out, DWORD size);
// The .DAT file beside the module.
BOOL VLGetDatFilePath(HMODULE module, WCHAR* out, DWORD size);

// [section] key of the .DAT file, behind the driver directory when
// withDirectory is set; out holds VL_DATAPATH_CHARS. Returns the value's length.
int VLGetDataFileName(const WCHAR* section, const WCHAR* key, WCHAR* out, BOOL withDirectory);

int GetCommonIniFileName(WCHAR* out, BOOL withDirectory);   // [Common] InitDataFile2
int GetShimukeIniFileName(WCHAR* out, BOOL withDirectory);  // [Common] InitDataFile3
int GetModelIniFileName(const WCHAR* model, WCHAR* out, BOOL withDirectory);    // DefaultFile
int GetModelIniFileName04(const WCHAR* model, WCHAR* out, BOOL withDirectory);  // CustomFile

// [VERSION] Ver of InitDataFile2, InitDataFile3, DefaultFile and CustomFile (0 when absent).
void GetInitDataFileVersion(const WCHAR* model, short versions[4]);

#ifndef VL_MODEL_KERNEL
int GetInitDataFile1Name(WCHAR* out, BOOL withDirectory);  // [Common] InitDataFile1

// Numbered items of the .DAT file, looked up in section (NULL: [General]) and
// then in [General]; at most size characters with the terminator.
int GetDATFileString(UINT itemId, HMODULE module, const WCHAR* section, WCHAR* out, int size);
// The key of a numbered item, NULL for an unknown ID.
const WCHAR* DatItemKey(UINT itemId);
#endif
