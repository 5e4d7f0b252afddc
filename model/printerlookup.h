// Model-level lookups: the printer-information record of a model, memory
// options, print qualities and resolutions, user-size limits and the paper
// used for two-sided printing.
#pragma once

#include "model/records.h"

// {DPI, resolution option}, indexed by a model's QualityType entries.
struct QUALITYROW {
  SHORT dpi;
  SHORT resOption;
};
inline constexpr QUALITYROW QualityTBL[8] = {{300, 16}, {600, 0},  {600, 1},  {600, 2},
                                             {600, 32}, {1200, 0}, {600, 64}, {1200, 2}};

// The model's record, NULL for an unknown model. Clears bit 0 of InfoType; the
// interface DLL's copy also makes the inch or mm paper set the active one
// (unless the model is a Japan model).
PRINFO* GetPrinterInfo(const WCHAR* model);

// The spooler's printer information of a level in a block of the needed size;
// NULL on failure. Release with MyFreePrinterInfo.
void* MyGetPrinterInfo(HANDLE printer, DWORD level);
void MyFreePrinterInfo(void* block);

int ConvertPrintMemToIndex(int kilobytes);
int ConvertPrintMemToSizePN56(const PRINFO* info, int option, int dpi);
int ConvertPrintMemToSize(const PRINFO* info, int option, int dpi);

// The paper printed on both sides for paperId: itself when it can be, else the default paper.
SHORT MargePaperToDuplex(const PRINFO* info, SHORT paperId);

SHORT GetDefaultQuality(const PRINFO* info);
int GetInternalDPI(const PRINFO* info, int quality);
int GetInternalResOption(const PRINFO* info, int quality, BOOL true1200);
// The first print quality (-4 to -1) whose resolution is dpi; -1 when none.
SHORT SearchQuality(const PRINFO* info, int dpi);
// The size limits of the 1200-dpi rule (UDDPIChange_Portrait).
const FREESIZEINFO* GetUnPOPPaperInfo(const PRINFO* info);
// The user-size limits that apply to a record with these installed options:
// the finisher limits on A3 models with the finisher installed.
const FREESIZEINFO* GetFreePaperInfoForOptions(const PRINFO* info, WORD installedOptions);
// The size limits of a user-size paper (256, 263, 264) into *out: the
// user-size limits above, except that the long user size (263) reaches as
// long and as wide as its own entry in the paper list. FALSE when the model
// has no limits.
BOOL GetUserSizeLimits(const PRINFO* info, WORD installedOptions, LONG paperId, FREESIZEINFO* out);
