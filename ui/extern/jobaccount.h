// Interface of the job-accounting DLL (VPLOGEXT.DLL): the record it fills
// and its one export.
#pragma once

#include <cstddef>

#include "platform/win/types.h"

// Filled by ReadJobAccountID, 88 bytes.
struct JobAccountRecord {
  LONG accountId;
  char userId[84];  // ANSI, NUL-terminated
};
static_assert(sizeof(JobAccountRecord) == 88);
static_assert(offsetof(JobAccountRecord, userId) == 4);

extern "C" {
// ANSI printer name, 0, the record -> non-zero when it filled the record.
using PFN_ReadJobAccountID = LONG (*)(const char* printer, DWORD reserved,
                                      JobAccountRecord* record);
}
