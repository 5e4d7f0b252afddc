// Colour-correction tables of the private DEVMODE: a record pair of the
// binary CCM file chosen by the colour-matching mode, or a user colour
// setting of the model's CCM info file. A table is its data bytes and one
// check byte; its length counts the data bytes only.
#pragma once

#include <string>

#include "model/devmode.h"

#ifndef VL_MODEL_KERNEL

inline constexpr int VL_CCM_RECORD = 256;
inline constexpr int VL_CCM_MAXDATA = 255;

// table[length] = 0x55 minus the sum of the data bytes.
void AddCCMCheckSum(BYTE* table, int length);

// Reads one keyword (Natural, Vivid, Light, DigitalCamera, sRGB) at *cursor
// and stores its record number; the model files' [COLORMATCHING_FILE] can
// renumber it. Stores nothing at ';', at the end or before a wrong word.
void GetColorMatchingNo(const WCHAR** cursor, int* record, const WCHAR* defaultFile,
                        const WCHAR* customFile);
// The two record numbers of a colour-matching mode (0..5); a mode outside
// writes nothing. Returns mode - 5.
int GetColorMatchingInfo(const WCHAR* model, int mode, int* recordNT, int* recordNV);

// The printer driver's first dependent file ending in ".CAP" (size: characters of out).
BOOL GetCapFileName(HANDLE printer, WCHAR* out, DWORD size, BOOL withDirectory);
// Keys of the model's capability section: the section that [Capability]
// of the capability file names for the model (a name of at most 511
// characters). The integer is 0 and the string (read into chars
// characters) empty when the file, the section or the key is missing.
int GetCapabilityInt(HANDLE printer, const WCHAR* model, const WCHAR* key);
std::u16string GetCapabilityString(HANDLE printer, const WCHAR* model, const WCHAR* key,
                                   DWORD chars);
// The CCM info file that the capability file names for the model.
BOOL GetCCMInfoFileName(HANDLE printer, const WCHAR* model, WCHAR* out, DWORD size,
                        BOOL withDirectory);
int GetColorSettingNum(HANDLE printer, const WCHAR* model);
int GetGammaSettingNum(HANDLE printer, const WCHAR* model);
// ids[n] and the setting's display name (nameChars of room); FALSE when setting n is absent.
BOOL GetColorSettingInfo(HANDLE printer, const WCHAR* model, int n, WCHAR* name, DWORD nameChars,
                         SHORT ids[]);
BOOL GetGammaSettingInfo(HANDLE printer, const WCHAR* model, int n, WCHAR* name, DWORD nameChars,
                         SHORT ids[]);
void ResetCCMInfoUpdate(HANDLE printer, const WCHAR* model);

// Fills both tables of dm from the source its colour settings choose, or
// empties them. printer is needed for the CCM info file only.
BOOL LoadCCMTable(HANDLE printer, VLDEVMODE* dm);
BOOL LoadCCMTableFile(VLDEVMODE* dm);
BOOL LoadCCMTableIni(HANDLE printer, VLDEVMODE* dm);

#endif
