// The routines that make every private DEVMODE: the model's defaults, and
// the merge of a caller's record into a defaults record, validating each
// field against the model's lists. The rendering driver's copy (kernel
// flavour) reads the model only from the caches.
#pragma once

#include "model/devmode.h"
#include "model/records.h"

// Fills all 1720 bytes from the model's defaults. FALSE (record zeroed but for
// its header and names) when the model is not loaded.
BOOL AllDefaultVLDEVMODE(VLDEVMODE* dm, PRINFO* info, const WCHAR* deviceName,
                         const WCHAR* modelName);
// The defaults of the model that the printer's driver names; FALSE, dm
// untouched, when the driver information cannot be read.
BOOL SetDefaultVLDEVMODE(VLDEVMODE* dm, const WCHAR* deviceName, HANDLE printer);

// The bit of the capability masks (model/iniparse.h) that a paper source
// ID needs; sources without a tray bit of their own need VLCAP_AUTO.
DWORD GetSourceCapabilityBit(SHORT source);

// Takes over the caller's record source into target (a complete record).
// Reads only the bytes that source's dmSize and dmDriverExtra cover, and writes
// the normalised dmDuplex and dmTTOption back into source when dmSize covers them.
BOOL MergeEnvironment(VLDEVMODE* target, DEVMODEW* source);

// true1200Request, blackFinishMode and blackFinishLevel from fDriverOption2.
void MargeScreen_Black(VLDEVMODEEX* ex);
// DM_COLLATE, dmCollate and fCollate from a requested value (NULL: fCollate as it is).
void SetCollateStatus(VLDEVMODE* dm, VLDEVMODEEX* ex, const SHORT* requested);
// 1 portrait or 2 landscape tiles for the poster layout.
int PosterPaperDirection(const VLDEVMODE* dm, const PRINFO* info);
